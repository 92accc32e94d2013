#!/bin/sh
# Installs what is missing, then configures, builds and runs every test: the Linux
# program's, then the Windows program's (cross-built, run under Wine), then the browser
# program's (built with emscripten, run under node and in headless Chromium).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --workflow --preset default
cmake --workflow --preset windows
cmake --workflow --preset web
