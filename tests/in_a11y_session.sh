#!/bin/bash
# Runs a command in a session of its own with the AT-SPI bus and assistive technologies
# on, as a program of the desktop: for the window tests that need Qt's accessibility
# active, which the offscreen platform never is.
# Usage: in_a11y_session.sh COMMAND [ARG...]
set -u
. "$(dirname "$0")/a11y_session.sh"
start_session
enable_accessibility
export QT_QPA_PLATFORM=xcb
"$@"
