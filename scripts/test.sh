#!/bin/sh
# Installs what is missing, then configures, builds and runs every test: the Linux
# program's, then the Windows program's (cross-built, run under Wine).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --workflow --preset default
cmake --workflow --preset windows
