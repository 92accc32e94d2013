# shellcheck shell=bash
# Shared by the tests that meet the real program through the accessibility bus; sourced.
# Builds on x_session.sh (fail and $failures; a scratch folder $work; the runtime folder
# and bus address; start_xvfb; clean-up on exit) and adds a home of the tests' own in one
# language, the session bus and the AT-SPI bus beside the X server (start_session); the
# program ($app, $window: start_program); and Orca in a process namespace of its own,
# logging what it speaks (start_orca, spoken). Everything started here ends, and $work is
# removed, when the test exits.
# A missing tool skips the test (status 77), except in CI, where it fails.

missing() {
    echo "missing: $1 (scripts/deps.sh test installs it)"
    exit "$([ -n "${CI:-}" ] && echo 1 || echo 77)"
}
for tool in Xvfb xdotool dbus-daemon gdbus /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || missing "$tool"
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    missing "the Python bindings of AT-SPI"

# shellcheck source-path=SCRIPTDIR source=x_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
orca_pid=
app=
# Orca's namespace ends with everything in it when its first process is killed.
before_cleanup() { if [ -n "$orca_pid" ]; then kill -KILL "$orca_pid" 2>/dev/null; fi; }
trap 'exit 1' INT TERM HUP

# The session a desktop gives its programs, private to this test, in one language.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset LANGUAGE AT_SPI_BUS_ADDRESS
mkdir -p "$HOME"

# The X server, a session bus, and the AT-SPI bus.
start_session() {
    start_xvfb -dpi 96
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/bus" ] && break; sleep 0.1; done
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    pids+=($!)
    timeout 10 gdbus wait --session org.a11y.Bus >/dev/null 2>&1 ||
        { fail "the AT-SPI bus did not start"; exit 1; }
}

# Turns assistive technologies on, as a desktop does in its accessibility settings: Qt
# then joins the AT-SPI bus. A screen reader does the same when it starts.
enable_accessibility() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null
}

# Starts the program, waits for its window and gives it the keyboard focus, as a window
# manager would.
start_program() {
    "$1" >"$work/out" 2>&1 </dev/null &
    app=$!
    window=$(find_window 30 --onlyvisible --name '^Morvelin 32 cartes$')
    [ -n "$window" ] || { fail "no window titled 'Morvelin 32 cartes'"; exit 1; }
    timeout 10 xdotool windowfocus --sync "$window"
}

# Orca refuses to start beside another Orca of the same user: in a process namespace of its
# own it sees none. No speech server is used; its debug log has each utterance.
start_orca() {
    command -v orca >/dev/null || missing orca
    # The namespace gets a /proc of its own, and only /proc is made private first: in a
    # chroot "/" is no mount point, so unshare's --mount-proc (which makes "/" private)
    # fails there; and a mount that stayed shared would reach the outside.
    local isolate=(unshare --pid --fork --mount --propagation unchanged --kill-child)
    [ "$(id -u)" -eq 0 ] || isolate=(unshare --user --map-root-user --pid --fork --mount
        --propagation unchanged --kill-child)
    isolate+=(sh -c 'mount --make-rprivate /proc && mount -t proc proc /proc && exec "$@"' orca)
    mkdir -p "$work/orca"
    orca_log=$work/orca/debug.log
    : >"$orca_log"
    # Read by Orca at start: its log is written line by line, so it can be read meanwhile.
    printf 'import orca.debug\norca.debug.debugFile.reconfigure(line_buffering=True)\n' \
        >"$work/orca/orca-customizations.py"
    SPEECHD_CMD=/bin/false "${isolate[@]}" timeout 600 \
        orca -u "$work/orca" --debug-file="$orca_log" -d braille >"$work/orca.err" 2>&1 </dev/null &
    orca_pid=$!
    for _ in $(seq 300); do [ -n "$(spoken 1)" ] && return 0; sleep 0.1; done
    tail -n 5 "$work/orca.err"
    fail "Orca did not speak within 30 s"
    exit 1
}

# What Orca spoke from line $1 of its log on, one utterance a line.
spoken() {
    tail -n +"$1" "$orca_log" 2>/dev/null | grep -a 'SPEECH OUTPUT:' |
        sed -E "s/^.*SPEECH OUTPUT: '//; s/'( voice=[a-z]+)? ?[[{].*$//; s/'$//"
}
log_end() { echo $(($(wc -l <"$orca_log") + 1)); }
