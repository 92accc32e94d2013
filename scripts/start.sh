#!/bin/sh
# Installs what is missing, builds the program and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh run
# Only the program: its tests and benchmarks need the test packages.
cmake --preset default -DMORVELIN_TESTS=OFF -DMORVELIN_BENCHMARKS=OFF
cmake --build --preset default --target morvelin
exec build/default/src/morvelin
