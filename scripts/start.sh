#!/bin/sh
# Installs what is missing, builds the program and starts it.
#   scripts/start.sh       the Linux program
#   scripts/start.sh web   the browser program: builds the site and serves it on this
#                          machine (127.0.0.1, port $PORT or 8000) until stopped (Ctrl+C);
#                          ADDRESS=0.0.0.0 serves it to the local network too
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = web ]; then
    scripts/deps.sh site
    cmake --preset web -DMORVELIN_TESTS=OFF
    cmake --build --preset web --target site
    port=${PORT:-8000}
    address=${ADDRESS:-127.0.0.1}
    echo "Morvelin 32 cartes: http://127.0.0.1:$port/ (the site: build/web/site/)"
    if [ "$address" != 127.0.0.1 ]; then
        echo "also served on $address: other machines open http://THIS-MACHINE:$port/" \
            "(offline use and installing need HTTPS there)"
    fi
    cd build/web/site
    exec /usr/bin/python3 -m http.server --bind "$address" "$port"
fi
scripts/deps.sh run
# Only the program: its tests and benchmarks need the test packages.
cmake --preset default -DMORVELIN_TESTS=OFF -DMORVELIN_BENCHMARKS=OFF
cmake --build --preset default --target morvelin
exec build/default/src/morvelin
