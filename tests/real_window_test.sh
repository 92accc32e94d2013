#!/bin/bash
# The built program in a real X server: found by its caption, placed and sized as
# designed, driven by real clicks and keys, showing the cards' own pixels, counting the
# seconds while unmapped, deaf to command line options, closed like a window manager
# closes it; and with no display, one clear line and a failure status.
# Usage: real_window_test.sh PROGRAM XCLOSE CARDS DJPEG
#   CARDS: the folder of the card pictures; DJPEG: libjpeg-turbo's decoder, the oracle.
set -u
program=$1 xclose=$2 cards=$3 djpeg=$4
. "$(dirname "$0")/x_session.sh"
start_xvfb

# The cards as djpeg -dct float decodes them.
# shellcheck source=screen_cards.sh
. "$(dirname "$0")/screen_cards.sh"
reference() { "$djpeg" -dct float -ppm "$(ls "$(printf '%s/%02d-' "$cards" "$1")"*.jpg)"; }
know_cards reference

now() { date +%s%N; }
seconds_between() { echo $((($2 - $1) / 1000000000)); }

# Starts the program with the given arguments and sets $app and $window.
start() {
    local blank
    blank=$(screen)
    "$program" "$@" >"$work/out" 2>&1 &
    app=$!
    window=$(find_window 30 --onlyvisible --name '^Morvelin 32 cartes$')
    [ -n "$window" ] || { fail "no window titled 'Morvelin 32 cartes' (args: $*)"; return 1; }
    changed_from "$blank" || fail "the window never painted (args: $*)"
}

# Closes the window as a window manager would; the program must end with status 0.
stop() {
    "$xclose" "$window"
    local status
    for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app" 2>/dev/null && { fail "the program went on after its window was closed"; kill "$app"; }
    wait "$app"
    status=$?
    app=
    [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
}

expect_design_geometry() {
    local geometry
    geometry=$(xdotool getwindowgeometry "$window" | tr -d ' ' | tr '\n' ' ')
    case "$geometry" in
    *Position:204,128*Geometry:334x396*) ;;
    *) fail "window geometry ($1): $geometry" ;;
    esac
}

if start; then
    expect_design_geometry "plain start"
    xprop -id "$window" WM_CLASS | grep -q '"morvelin"' ||
        fail "the window system does not know the program as morvelin: $(xprop -id "$window" WM_CLASS)"
    xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32 x 32 window icon"
    empty=$(screen)
    xdotool mousemove --window "$window" 276 76 click 1 # "suivant"
    changed_from "$empty" || fail "a click on 'suivant' did not change the screen"
    expect_card "after a click on 'suivant'" 1
    first=$(screen)
    timeout 10 xdotool windowfocus --sync "$window" key Return
    changed_from "$first" || fail "Enter on 'suivant' did not change the screen"
    expect_card "after Enter on 'suivant'" 2
    stepped=$(screen)
    xdotool mousemove --window "$window" 272 124 click 1 # "Code"
    changed_from "$stepped" || fail "a click on 'Code' did not show the code lines"
    coded=$(screen)
    xdotool mousemove --window "$window" 272 124 click 1
    changed_from "$coded" || fail "a second click on 'Code' did not hide the code lines"
    stop
fi

# The hidden counter runs on while the window is unmapped: after a few seconds away,
# "Alea" shows the card of the seconds since start, and "suivant" the one after it.
before=$(now)
if start; then
    started=$(now)
    timeout 10 xdotool windowunmap --sync "$window" || fail "the window did not unmap"
    sleep 5
    timeout 10 xdotool windowmap --sync "$window" || fail "the window did not map again"
    pressing=$(now)
    xdotool mousemove --window "$window" 272 156 click 1 # "Alea"
    pressed=$(now)
    # The timer started between $before and $started, the press came between $pressing
    # and $pressed: the counter held one of the whole seconds in between, give or take
    # one for a tick or the click handled a little late, and shows it as the card of
    # that position, 1 to 32 and round again.
    first=$(($(seconds_between "$started" "$pressing") - 1))
    last=$(($(seconds_between "$before" "$pressed") + 1))
    cards=$(for s in $(seq "$first" "$last"); do echo $(((s + 31) % 32 + 1)); done)
    # shellcheck disable=SC2086 # one position a word
    if expect_card "after 'Alea' with the window unmapped for 5 s" $cards; then
        echo "real window: 'Alea' $first to $last s after start showed card $shown"
        xdotool mousemove --window "$window" 276 76 click 1 # "suivant"
        expect_card "after 'suivant' following 'Alea' on card $shown" $((shown % 32 + 1))
    fi
    stop
fi

# Qt's own options would load code, read files, open a port or move the window.
if start -platform offscreen -style windows -stylesheet /nonexistent.qss \
    -qwindowgeometry 50x50+0+0 -reverse --unknown option; then
    expect_design_geometry "with Qt options"
    grep -q . "$work/out" && fail "the program printed: $(head -3 "$work/out")"
    stop
fi

dead=900
while [ -e "/tmp/.X$dead-lock" ] || [ -e "/tmp/.X11-unix/X$dead" ]; do dead=$((dead + 1)); done
for display in "" ":$dead"; do
    out=$(DISPLAY=$display timeout 10 "$program" 2>&1)
    status=$?
    lines=$(printf '%s\n' "$out" | wc -l)
    if [ "$status" -eq 0 ] || [ "$status" -ge 124 ] || [ "$lines" -ne 1 ] ||
        ! printf '%s' "$out" | grep -q '^morvelin: cannot open a window: '; then
        fail "with DISPLAY='$display': status $status, output: $out"
    fi
done

if [ "$failures" -eq 0 ]; then echo "real window: all checks passed"; fi
exit $((failures > 0))
