#!/bin/bash
# Runs a command in a Wine session of its own, with a display: a private Xvfb with the
# openbox window manager (without one, keys reach a Wine window only under the pointer
# and windows cannot be activated), a private copy of the build's Wine prefix, and its
# own persistent wineserver and desktop process, all started with that display.
# Usage: wine_session.sh STATE_DIR [--dpi N] -- COMMAND [ARGS...]
#   STATE_DIR  the build's wine/ folder (cmake/wine-run.sh makes its prefix if needed)
#   --dpi N    the prefix's resolution (LogPixels), for the programs started in it
# COMMAND runs Windows programs with cmake/wine-run.sh (it sees MORVELIN_WINE_SESSION
# and uses this session) or with wine itself; DISPLAY, WINEPREFIX and the rest are set.
# The exit status is COMMAND's.
set -u
here=$(cd "$(dirname "$0")" && pwd)
state=$1
shift
dpi=""
while [ $# -gt 0 ]; do
    case "$1" in
    --dpi) dpi=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 STATE_DIR [--dpi N] -- COMMAND [ARGS...]" >&2; exit 2; }

wine_run=$here/../../cmake/wine-run.sh
"$wine_run" "$state" --prefix || exit 1

# $work, its clean-up on exit (the X server), the session environment, start_xvfb.
# shellcheck source=../x_session.sh
. "$here/../x_session.sh"

export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d;mscoree,mshtml="
export WINEPREFIX=$work/prefix
export MORVELIN_WINE_SESSION=$work
cp -a "$state/prefix" "$WINEPREFIX"

end_session() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    [ -n "${openbox:-}" ] && kill "$openbox" 2>/dev/null
    cleanup
}
trap end_session EXIT

# A screen of a higher resolution has as many more pixels: the window fits as it does at 96.
start_xvfb ${dpi:+-screen 0 $((800 * dpi / 96))x$((600 * dpi / 96))x24}
openbox --sm-disable </dev/null >"$work/openbox.log" 2>&1 &
openbox=$!
# The window manager is in charge once it has set its check window on the root.
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# Server and desktop process detached from the command's output (see wine-run.sh); the
# keeper ends with the server at the session's end.
setsid wineserver -p </dev/null >/dev/null 2>&1
if [ -n "$dpi" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        </dev/null >/dev/null 2>&1
fi
if [ -f "$state/keeper" ]; then
    setsid wine "$(cat "$state/keeper")" 3600 </dev/null >/dev/null 2>&1 &
    wine "$(cat "$state/keeper")" 0 </dev/null >/dev/null 2>&1
fi

"$@"
