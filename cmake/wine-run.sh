#!/bin/sh
# Runs a Windows program of the build under Wine, in a Wine prefix of the build's own:
# the build's CMAKE_CROSSCOMPILING_EMULATOR (cmake/mingw-w64-x86_64.cmake). Usage:
#   wine-run.sh STATE_DIR PROGRAM.exe [ARGS...]  runs it; the exit status is the program's
#   wine-run.sh STATE_DIR --prefix               only makes the prefix, if not made yet
#   wine-run.sh STATE_DIR --start                makes the prefix, starts the session
#   wine-run.sh STATE_DIR --stop                 ends the session and all its programs
# STATE_DIR (the build's wine/ folder) holds the prefix, the session's runtime folder and
# its lock. Inside a session of tests/windows/wine_session.sh (MORVELIN_WINE_SESSION set)
# the program runs in that session's own prefix and display instead.
#
# The session: ctest waits until every process that holds a test's output is gone, and
# Wine's helpers (wineserver, services.exe, the desktop process) would, each test ending
# only once they leave, seconds later. So a persistent wineserver and a small program
# that keeps the desktop process alive are started once, detached from every
# descriptor, and every test program joins them.
set -eu

state=$1
shift
[ $# -gt 0 ] || { echo "usage: $0 STATE_DIR PROGRAM.exe [ARGS...]|--prefix|--start|--stop" >&2; exit 2; }

export WINEDEBUG=-all
# No menu entries or file associations written to the home folder, no debugger (a crash
# then exits non-zero every time, and never waits in a dialog), no Mono or Gecko installer.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d;mscoree,mshtml="

# Runs the program and ends with its status. A failure names the status: a program that
# crashes, or that Wine cannot start, prints nothing of its own (WINEDEBUG is off, and what
# the program had buffered is lost), and ctest would show a failed test with no output.
run() {
    status=0
    wine "$@" || status=$?
    [ "$status" -eq 0 ] || echo "wine-run.sh: $(basename "$1") ended with status $status" >&2
    exit "$status"
}

if [ -n "${MORVELIN_WINE_SESSION:-}" ]; then
    # wine_session.sh has set WINEPREFIX, DISPLAY and the rest, and runs the session.
    run "$@"
fi

mkdir -p "$state"
state=$(cd "$state" && pwd)
export WINEPREFIX="$state/prefix"
# A session environment of its own: a runtime folder (without one, Wine says
# XDG_RUNTIME_DIR is invalid) and a session bus address where no bus answers. No display:
# console programs need none, and a desktop process started with the developer's display
# would open windows there. Window tests run in wine_session.sh.
mkdir -p -m 700 "$state/runtime"
export XDG_RUNTIME_DIR="$state/runtime"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$state/runtime/bus"
unset DISPLAY WAYLAND_DISPLAY

# Every process started below closes the lock's descriptor (9>&-) and has no descriptor
# of ours: a wineserver holding the lock or a test's output would hold up the next
# caller, or ctest.
make_prefix() {
    [ -f "$WINEPREFIX/.morvelin-ready" ] && return 0
    rm -rf "$WINEPREFIX"
    wineboot -i </dev/null >"$state/wineboot.log" 2>&1 9>&-
    # A crashing program exits non-zero at once, with no dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >>"$state/wineboot.log" 2>&1 9>&-
    # Wine's own fonts (MS Sans Serif, Tahoma...) as Windows has them, in C:\windows\Fonts.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    wineserver -w 9>&-
    touch "$WINEPREFIX/.morvelin-ready"
}

# The keeper named in keeper.pid still runs, in this prefix: a number left from a keeper
# that ended may belong to another process by now.
keeper_alive() {
    local pid
    pid=$(cat "$state/keeper.pid" 2>/dev/null) || return 1
    [ -n "$pid" ] && tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
        grep -q keep_session "/proc/$pid/cmdline" 2>/dev/null
}

start_session() {
    keeper_alive && return 0
    # -p60: the server stays while the session's programs run, and a minute after the last.
    # It may still run without its keeper (ended, or killed): then wineserver says so with
    # status 2, and the session is started again around it.
    status=0
    setsid wineserver -p60 </dev/null >/dev/null 2>&1 9>&- || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 2 ] || return "$status"
    # The keeper (tests/windows/keep_session.cpp) ends by itself after two hours, so that
    # a run that never stopped its session leaves nothing behind for long.
    if [ -f "$state/keeper" ]; then
        keeper=$(cat "$state/keeper")
        setsid wine "$keeper" 7200 </dev/null >/dev/null 2>&1 9>&- &
        echo $! >"$state/keeper.pid"
        # Returns once the session is up (services, desktop process): started by a test
        # instead, they would hold its output, and the test would never end for ctest.
        wine "$keeper" 0 </dev/null >/dev/null 2>&1 9>&-
    fi
}

# A runner that fails before the program starts says so: ctest would show a test that
# ended at once with nothing printed. (It is cleared before the program runs.)
trap 'status=$?; [ "$status" -eq 0 ] || echo "wine-run.sh: the Wine session in $state could not be set up (status $status)" >&2' EXIT

exec 9>"$state/lock"
flock 9
case "$1" in
--prefix) make_prefix; exit 0 ;;
--start) make_prefix; start_session; exit 0 ;;
--stop)
    wineserver -k 9>&- 2>/dev/null || true
    wineserver -w 9>&- 2>/dev/null || true
    rm -f "$state/keeper.pid"
    exit 0
    ;;
esac
make_prefix
start_session
flock -u 9
exec 9>&-
trap - EXIT
run "$@"
