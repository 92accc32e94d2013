#!/bin/sh
# Installs what is missing, builds the program and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset default
cmake --build --preset default --target morvelin
exec build/default/src/morvelin
