#!/bin/bash
# The built program over the AT-SPI bus, as a screen reader meets it (atspi_test.py).
# Usage: atspi_test.sh PROGRAM
set -u
program=$1
. "$(dirname "$0")/a11y_session.sh"
start_session
enable_accessibility
start_program "$program"
/usr/bin/python3 "$(dirname "$0")/atspi_test.py" || failures=$((failures + 1))
exit $((failures > 0))
