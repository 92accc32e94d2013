#!/bin/sh
# Installs what is missing, then configures, builds and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --workflow --preset default
