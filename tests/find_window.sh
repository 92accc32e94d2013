# shellcheck shell=sh
# Shared by the tests that wait for a window to show; sourced (by sh or bash).
# find_window SECONDS SEARCH...: prints the first window that `xdotool search SEARCH...`
# finds, searching again until one is found or SECONDS have passed (then status 1).
# A window destroyed while xdotool walks the window tree ends its search with an X error
# (BadWindow in QueryTree, GetWindowAttributes or GetProperty), whatever else it would
# have found, and with --sync the whole wait; a program closing, Wine's own short-lived
# windows or a screen reader's make that happen on a busy machine. Each search here
# stands alone: the next one walks the tree anew.
find_window() {
    _find_seconds=$1
    shift
    _find_end=$(($(date +%s) + _find_seconds))
    while :; do
        _find_found=$(xdotool search "$@" 2>/dev/null | head -n 1)
        if [ -n "$_find_found" ]; then
            echo "$_find_found"
            return 0
        fi
        [ "$(date +%s)" -lt "$_find_end" ] || return 1
        sleep 0.1
    done
}
