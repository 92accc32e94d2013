#!/bin/bash
# What the Orca screen reader says of the built program, pressed with real keys: each
# card on top after "suivant" and "Alea", the code lines after "Code", hidden code lines
# never; the card in flat review; with Orca started before the program, and with Orca
# started once a card shows.
# Usage: orca_test.sh PROGRAM
set -u
program=$1
here=$(dirname "$0")
. "$here/a11y_session.sh"
start_session

suit="PI COE TRE CAR" values="10 8 ROI N9 VAL pAS 7 DAME"
lines="$suit, $values"

# press KEY EXPECTED [UNWANTED]: presses KEY and waits up to 10 s for Orca to say
# EXPECTED, then a little longer for the rest of what that press makes it say, which must
# not contain UNWANTED. The code lines are unwanted unless expected.
press() {
    local key=$1 expected=$2 unwanted=${3:-} from
    from=$(log_end)
    xdotool key "$key"
    for _ in $(seq 100); do spoken "$from" | grep -qF -- "$expected" && break; sleep 0.1; done
    sleep 1
    said=$(spoken "$from" | paste -sd '|')
    echo "$phase, after $key: $said"
    case "$said" in *"$expected"*) ;; *) fail "$phase: after $key, Orca said '$said', not '$expected'" ;; esac
    [ -n "$unwanted" ] && case "$said" in *"$unwanted"*) fail "$phase: after $key, Orca said '$unwanted'" ;; esac
    [ "$expected" != "$lines" ] && case "$said" in *"$suit"*) fail "$phase: after $key, Orca read hidden code lines" ;; esac
}

# "Alea" picks the card at the hidden counter: which one, the accessibility bus says.
press_alea() {
    local before after from
    before=$(/usr/bin/python3 "$here/atspi_test.py" top-card)
    from=$(log_end)
    xdotool key Return
    after=$(/usr/bin/python3 "$here/atspi_test.py" top-card)
    [ -n "$after" ] || { fail "$phase: no card shows after 'Alea'"; return; }
    if [ "$after" = "$before" ]; then
        echo "$phase: 'Alea' picked the card already on top ($after)"
        return
    fi
    # The whole utterance, so that no longer name that starts with it passes; Orca 43 ends
    # it with a full stop, Orca 48 does not.
    heard() { spoken "$from" | grep -qxF -e "$after" -e "$after."; }
    for _ in $(seq 100); do heard && break; sleep 0.1; done
    said=$(spoken "$from" | paste -sd '|')
    echo "$phase, after Return: $said"
    heard || fail "$phase: after 'Alea', Orca said '$said', not '$after'"
    case "$said" in *"$suit"*) fail "$phase: after 'Alea', Orca read hidden code lines" ;; esac
}

# Flat review, first read while the cards are hidden, must find a card shown since, once
# the focus has moved off and back.
flat_review_finds() {
    press KP_Up "suivant" # the current line, read at start
    press Return "$1"
    press Tab "Code"
    press shift+Tab "suivant"
    press KP_Up "suivant"
    press KP_Page_Up "$1" # the next line: the card's
}

# Waits for Orca to present the window and its focused button: from then on it listens to
# the program, and a press is not lost in what it says on meeting the window.
presented() {
    for _ in $(seq 100); do
        spoken 1 | grep -A99 -F "Morvelin 32 cartes" | grep -qF "suivant" && return
        sleep 0.1
    done
    fail "$phase: Orca did not present the window and its focused button"
}

# Orca started beside a running program tells the AT-SPI registry the events it wants only
# as it meets the program, and the program sends an event only once it has heard that some
# screen reader wants it: waits for the registry to list announcements (Orca 48 and later;
# Orca 43 never does), then a moment for the program to hear of them.
listening() {
    local bus
    bus=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.a11y.Bus.GetAddress | sed -E "s/^\('(.*)',\)$/\1/")
    for _ in $(seq 50); do
        gdbus call --address "$bus" --dest org.a11y.atspi.Registry \
            --object-path /org/a11y/atspi/registry \
            --method org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null |
            grep -q 'object:announcement' && break
        sleep 0.1
    done
    sleep 1
}

phase="Orca first"
start_orca
start_program "$program"
presented
flat_review_finds "dix de pique"
press Return "huit de cœur" "dix de pique"
press Tab "Code"
press Return "$lines"
press Tab "Alea"
press_alea
kill "$app"; wait "$app"; app=
kill -KILL "$orca_pid"; wait "$orca_pid" 2>/dev/null; orca_pid=

phase="Orca later"
# As after Orca ends: assistive technologies off, so the program starts without them.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled '<false>' >/dev/null
start_program "$program"
xdotool key Return # "dix de pique" shows
start_orca
presented
listening
press Return "huit de cœur" "dix de pique"
press Return "roi de trèfle" "huit de cœur"
press Tab "Code"
press Return "$lines"
press Tab "Alea"
press_alea

[ "$failures" -eq 0 ] && echo "Orca: all checks passed"
exit $((failures > 0))
