#!/bin/sh
# Installs the Debian packages that building, running or testing needs and that are
# missing. Usage: scripts/deps.sh run|test|windows|web|site
# The same names hold on Debian 12 and 13: no name carries a version, each one is the
# release's own default (clang, libclang-rt-dev, clang-format).
set -eu

# qt6-wayland: on a Wayland session the program is a Wayland client of its own. python3:
# cpack finishes the packages with it (cmake/normalise_package.py).
run_packages="g++ cmake ninja-build python3 qt6-base-dev qt6-qpa-plugins qt6-wayland libgl-dev
    libjpeg-dev fonts-dejavu-core fonts-liberation2"
test_packages="libgtest-dev libbenchmark-dev libjpeg-turbo-progs xvfb xauth xdotool
    x11-utils libx11-dev libxdamage-dev clang libclang-rt-dev valgrind strace
    desktop-file-utils appstream dpkg-dev file imagemagick binutils clang-format lintian
    libxtst-dev libxext-dev"
test_packages="$test_packages orca at-spi2-core dbus-daemon libglib2.0-bin python3-gi gir1.2-atspi-2.0"
# The Windows program, cross-built and tested on Debian (preset windows): mingw-w64 with
# the posix thread model (googletest needs std::mutex), Wine (wine64 alone has no
# /usr/bin/wine) with its fonts, nasm for libjpeg-turbo's SIMD code, whose source
# package dpkg-dev unpacks, googletest's source, NSIS for the installer (CPack's zip
# needs no program), an X server with openbox for window tests, and what the packaging
# tests read the program with.
windows_packages="cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 fonts-wine nasm
    dpkg-dev googletest nsis xvfb xauth x11-utils openbox binutils python3"
# The browser program (preset web): emscripten, which runs on node, libjpeg-turbo's source
# (dpkg-dev unpacks it) and Python for the site's zip; for its tests googletest's source,
# node's package manager, and headless Chromium driven through its DevTools protocol
# and Firefox ESR through its own WebDriver BiDi (both over python3-websocket), with djpeg
# as the pictures' oracle and fonts like the Linux program's. webkit2gtk-driver (WebKitGTK's
# WebDriver and MiniBrowser) and Xvfb for the third engine.
site_packages="cmake ninja-build emscripten nodejs dpkg-dev python3"
web_packages="$site_packages googletest npm chromium firefox-esr webkit2gtk-driver xvfb xauth
    python3-websocket libjpeg-turbo-progs fonts-liberation2 fonts-dejavu-core"

case "${1:-}" in
run) wanted=$run_packages ;;
test) wanted="$run_packages $test_packages $windows_packages $web_packages" ;;
windows) wanted=$windows_packages ;;
web) wanted=$web_packages ;;
site) wanted=$site_packages ;;
*) echo "usage: $0 run|test|windows|web|site" >&2; exit 2 ;;
esac

# A command that may come from elsewhere than a Debian package (node, npm): present is
# enough, and Debian's package is installed only where the command is missing (it may not
# install beside another build of node).
command_for() {
    case "$1" in
    nodejs) echo node ;;
    npm) echo npm ;;
    esac
}

missing=""
for p in $wanted; do
    command=$(command_for "$p")
    if [ -n "$command" ] && command -v "$command" >/dev/null 2>&1; then
        continue
    fi
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "morvelin: these Debian packages are missing:$missing" >&2
    echo "morvelin: install them as root (apt-get install$missing), or install sudo" >&2
    exit 1
fi

echo "Installing:$missing"
$as_root apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
