#!/bin/bash
# The built morvelin.exe under Wine, in the Wine session's X server with openbox (run by
# wine_session.sh): found by its caption, driven by real keys, showing the cards' own
# pixels, counting the seconds while minimised, scrolling when made small, ending with
# status 0 when closed; and opening no file and writing no registry key of its own.
# Usage: real_window_test.sh PROGRAM.exe REFERENCE_DIR FOCUSED.exe
#   REFERENCE_DIR: djpeg -dct float's decode of each card, NN.ppm (tests/windows/window.cmake).
#   FOCUSED.exe: prints the caption of the control with the focus (tests/windows/focused.cpp).
set -u
program=$1 references=$2 focused=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The cards as djpeg -dct float decoded them at build time.
# shellcheck source=../screen_cards.sh
. "$(dirname "$0")/../screen_cards.sh"
reference() { cat "$(printf '%s/%02d.ppm' "$references" "$1")"; }
know_cards reference
# shellcheck source=../find_window.sh
. "$(dirname "$0")/../find_window.sh"

# Activating a window that is active already moves Wine's focus off it and back: a key
# typed meanwhile would be lost.
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
key() {
    active || timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers "$@"
}
# Waits up to 30 s for the button captioned $1 to have the keyboard focus. A window that
# shows, or is activated or restored, takes its focus a moment after the window manager
# says it is active: a key typed before reaches no button (Return goes to the window
# itself, as a dialog's default key, and does nothing).
wait_focus() {
    local now end=$(($(date +%s) + 30))
    while :; do
        now=$(timeout 10 wine "$focused" 2>/dev/null | tr -d '\r')
        [ "$now" = "$1" ] && return 0
        [ "$(date +%s)" -lt "$end" ] || break
        sleep 0.2
    done
    fail "$2: the focus is on '$now', not on '$1'"
    return 1
}
# Waits up to 30 s for the window to be viewable (yes) or not (no); xwininfo asks about the
# window alone, not the whole tree.
wait_viewable() {
    for _ in $(seq 150); do
        if xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; then
            [ "$1" = yes ] && return 0
        else
            [ "$1" = no ] && return 0
        fi
        sleep 0.2
    done
    return 1
}
# What the code lines' corner shows, and a wait of up to 30 s for it to differ from $1.
lines() { import -window "$window" -crop 160x40+0+0 rgb:- | md5sum; }
lines_change_from() {
    for _ in $(seq 150); do [ "$(lines)" != "$1" ] && return 0; sleep 0.2; done
    return 1
}

# A hive as text, without the times Wine stamps on its keys.
registry() {
    wine reg export "$1" "$work/$2.reg" /y >/dev/null 2>&1
    # Less Wine's own cache of system parameters, which asking one fills.
    iconv -f utf-16 -t utf-8 "$work/$2.reg" | tr -d '\r' | grep -v -e '^#time=' -e '^$' | sed 's/\] [0-9]*$/]/' |
        grep -v '^\[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters'
}
registry HKCU hkcu >"$work/hkcu-before"
registry HKLM hklm >"$work/hklm-before"

# Traced: the file channel logs every CreateFileW, the call through which a program opens
# a file; Wine's loader and font code open theirs below it, so what shows is the
# program's own.
start=$(date +%s%N)
WINEDEBUG=-all,trace+file wine "$program" >"$work/out" 2>"$work/trace" &
app=$!
window=$(find_window 60 --onlyvisible --name '^Morvelin 32 cartes$')
started=$(date +%s%N)
[ -n "$window" ] || { fail "no window titled 'Morvelin 32 cartes'"; exit 1; }

expect_card "at start" 0
wait_focus suivant "at start"
key Return
expect_card "after Enter on 'suivant'" 1
key Return
expect_card "after a second Enter" 2
key shift+Return
settle
expect_card "after Shift+Enter, which does nothing" 2
key space
expect_card "after Space on 'suivant'" 3
code_before=$(lines)
key Tab Return
lines_change_from "$code_before" || fail "Tab then Enter did not press 'Code' (no code lines)"
key Tab # to "Alea"
wait_focus Alea "after Tab from 'Code'"

# Minimised for 4 s, restored: the hidden counter ran on, and "Alea" shows the card of
# the seconds since start. The main window minimises with the application's window, the
# task bar entry, named with the title; activating that one, as the task bar does,
# restores it, and gives "Alea" the focus back: the press waits for that, as a user waits
# for the window to show again.
minimised=$(date +%s)
xdotool windowminimize "$window" || fail "the window did not minimise"
wait_viewable no || fail "the window still shows once minimised"
left=$((minimised + 4 - $(date +%s)))
[ "$left" -gt 0 ] && sleep "$left"
entry=$(find_window 30 --name '^morvelin$')
[ -n "$entry" ] || fail "no application window named 'morvelin'"
xdotool windowmap "$entry"
xdotool windowactivate "$entry" 2>/dev/null
wait_viewable yes || fail "the window did not show again once restored"
wait_focus Alea "restored"
# The window manager makes the main window active within a fraction of a second, or, a
# few times in a hundred on a busy machine, leaves no window active for good: the entry,
# of no size, cannot take the focus openbox offers it, so Wine sets the X focus on the
# main window instead, and when each such offer comes before the window manager has
# mapped the main window again, that focus is refused, and nothing offers it again (Wine
# leaves the X focus of a managed window to the window manager). Keys then reach no
# window until the user clicks one: the test activates the window, as that click would,
# and the focus must still be on "Alea". Another window active is a failure.
for _ in $(seq 50); do active && break; sleep 0.2; done
if ! active; then
    other=$(xdotool getactivewindow 2>/dev/null)
    if [ -n "$other" ] && [ "$other" != 0 ]; then
        fail "another window is active once restored: $other" \
            "($(xdotool getwindowname "$other" 2>/dev/null); the main window is $window, the entry $entry)"
    else
        echo "real window: no window active once restored (the window manager's focus came too early); activated"
        timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null ||
            fail "the restored window could not be activated"
        wait_focus Alea "restored and activated"
    fi
fi
pressing=$(date +%s%N)
key Return # on "Alea"
pressed=$(date +%s%N)
# The timer started between $start and $started, the press came between $pressing and
# $pressed: the counter held one of the whole seconds in between, give or take one, and
# shows it as the card of that position, 1 to 32 and round again.
first=$(((pressing - started) / 1000000000 - 1))
last=$(((pressed - start) / 1000000000 + 1))
cards=$(for s in $(seq "$first" "$last"); do echo $(((s + 31) % 32 + 1)); done)
# shellcheck disable=SC2086 # one position a word
if expect_card "after 'Alea' with the window minimised for 4 s, $first to $last s after start" $cards; then
    echo "real window: 'Alea' $first to $last s after start showed card $shown"
fi

# Made smaller than its controls reach: the scroll bars draw where the client's bottom and
# right were, and nothing else moved.
timeout 10 xdotool windowsize --sync "$window" 200 200 2>/dev/null || xdotool windowsize "$window" 200 200
for _ in $(seq 150); do
    geometry=$(xdotool getwindowgeometry "$window" | tr -d '\n ')
    import -window "$window" "ppm:$work/small.ppm"
    case "$geometry" in *Geometry:200x200*)
        [ "$(convert "$work/small.ppm" -crop 16x200+184+0 -format '%k' info:)" -gt 1 ] && break ;;
    esac
    sleep 0.2
done
bar=$(convert "$work/small.ppm" -crop 1x1+5+199 -depth 8 txt:- | tail -1)
case "$geometry" in *Geometry:200x200*) ;; *) fail "the window was not made 200 x 200: $geometry" ;; esac
[ "$(convert "$work/small.ppm" -crop 16x200+184+0 -format '%k' info:)" -gt 1 ] ||
    fail "no vertical scroll bar drawn at the right edge"
echo "real window: bottom-left pixel of the small window: $bar"

key alt+F4
for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
    fail "the program went on after its window was closed"
    kill "$app"
fi
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"

# Wine's own DLLs open system files of theirs (time zone resources); anything else would
# be the program's.
grep 'CreateFileW L"' "$work/trace" | grep -vi 'L"C:\\\\windows\\\\' >"$work/opened"
[ ! -s "$work/opened" ] || fail "the program opened files: $(head -3 "$work/opened")"
registry HKCU hkcu >"$work/hkcu-after"
registry HKLM hklm >"$work/hklm-after"
for hive in hkcu hklm; do
    diff "$work/$hive-before" "$work/$hive-after" >"$work/$hive.diff" ||
        fail "the registry ($hive) changed: $(head -8 "$work/$hive.diff")"
done

# A renamed copy: its task bar entry is titled by the rule (MORVELIN.EXE gives
# "Morvelin"). Driven by the mouse: a click on "suivant", then the whole cycle of 33
# presses, and "Code" on and off.
cp "$program" "$work/MORVELIN.EXE"
wine "$work/MORVELIN.EXE" >"$work/out-renamed" 2>&1 &
app=$!
window=$(find_window 60 --onlyvisible --name '^Morvelin 32 cartes$')
[ -n "$window" ] || { fail "MORVELIN.EXE opened no window titled 'Morvelin 32 cartes'"; exit 1; }
# xdotool's search ignores case: the name is compared whole.
entry=$(find_window 30 --name '^morvelin$')
entry_name=$([ -n "$entry" ] && xdotool getwindowname "$entry")
[ "$entry_name" = "Morvelin" ] ||
    fail "the application window of MORVELIN.EXE is titled '$entry_name', not 'Morvelin'"
click() {
    timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
click 276 76 # on "suivant", 240,48 73 x 57
expect_card "after a click on 'suivant'" 1
for _ in $(seq 2 32); do key Return; done
expect_card "after 32 presses" 32
key Return
settle
expect_card "after the 33rd press, which changes nothing" 32
key Return
expect_card "after the 34th press" 1
no_lines=$(lines)
click 272 124 # on "Code", 240,112 65 x 25
lines_change_from "$no_lines" || fail "a click on 'Code' showed no code lines"
coded=$(lines)
click 272 124
lines_change_from "$coded" && [ "$(lines)" = "$no_lines" ] ||
    fail "a second click on 'Code' did not hide the code lines"
key alt+F4
wait "$app" || fail "MORVELIN.EXE ended with status $?"

if [ "$failures" -eq 0 ]; then echo "real window: all checks passed"; fi
exit $((failures > 0))
