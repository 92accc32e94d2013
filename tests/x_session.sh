# Shared by the tests that run the real program in an X server of their own, and by
# scripts/screenshots.sh and a11y_session.sh; sourced.
# Gives: fail and $failures, find_window, a scratch folder $work removed on exit with the program
# ($app), the processes in $pids (newest first) and the server, a session environment of
# the program's own, an Xvfb on $DISPLAY, and screen comparisons.

failures=0
# find_window: waits for a window, whatever other windows vanish meanwhile.
# shellcheck source=find_window.sh
. "$(dirname "${BASH_SOURCE[0]}")/find_window.sh"
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
pids=() # started beside the server, after it
# What a sourcing script ends before the program; it may define its own.
before_cleanup() { :; }
# Waits for the server to be gone: one still closing down can remove the socket of the
# next server given its display number, which its program then cannot reach.
cleanup() {
    before_cleanup
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The environment a desktop session gives a program, of its own: a runtime folder and a
# session bus address where no bus answers. Without the folder Qt creates
# /tmp/runtime-$USER; without an address libdbus starts dbus-launch (from dbus-x11),
# whose bus daemon outlives the test. Only the X server started here is used: no
# Wayland compositor of the desktop the tests may run in.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/runtime/bus
unset WAYLAND_DISPLAY XDG_SESSION_TYPE QT_QPA_PLATFORM

# -displayfd lets the server pick a free display itself, so parallel tests cannot clash.
# -noreset: by default the server resets when its last client leaves, and hangs up on a
# client that connects meanwhile; the tests' own xdotool and import calls come and go.
# Arguments are passed on to Xvfb.
# The server is in use once a client has reached it; one that never writes its display,
# or ends before a client reaches it, is started again. Without a server every test would
# fail on its own, far from the cause (Wine then refuses every window, with no error code).
start_xvfb() {
    local attempt
    for attempt in 1 2 3; do
        : >"$work/display"
        exec 3>"$work/display"
        Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset "$@" >"$work/xvfb.log" 2>&1 &
        xvfb=$!
        exec 3>&-
        for _ in $(seq 600); do
            [ -s "$work/display" ] && xprop -display ":$(cat "$work/display")" -root >/dev/null 2>&1 &&
                break
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        DISPLAY=":$(cat "$work/display")"
        export DISPLAY
        [ "$DISPLAY" != ":" ] && xprop -root >/dev/null 2>&1 && return 0
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    done
    echo "FAIL: the X server did not start: $(tail -3 "$work/xvfb.log" | paste -sd' ')" >&2
    exit 1
}

screen() { import -window root rgb:- | md5sum; }
# Waits up to $2 seconds (10 unless given) for the screen to differ from $1.
changed_from() {
    for _ in $(seq $((${2:-10} * 5))); do [ "$(screen)" != "$1" ] && return 0; sleep 0.2; done
    return 1
}
