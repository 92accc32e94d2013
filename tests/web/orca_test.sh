#!/bin/bash
# What the Orca screen reader says of the site in chromium, pressed with real keys: the
# card newly on top after "suivant", the code lines after "Code", hidden code lines never.
# Headless chromium has no accessibility bridge: this one runs with a window, on the
# test's own X server, beside the AT-SPI bus and Orca of tests/a11y_session.sh.
# Usage: orca_test.sh SITE_DIR
set -u
site=$1
here=$(dirname "$0")
chromium=/usr/lib/chromium/chromium
. "$here/../a11y_session.sh"
[ -x "$chromium" ] || missing chromium
/usr/bin/python3 -c 'import websocket' 2>/dev/null || missing python3-websocket
start_session

# The site on a free port of 127.0.0.1, served until the test ends.
/usr/bin/python3 -c "
import sys, time
sys.path.insert(0, sys.argv[1])
import cdp
server = cdp.Server(sys.argv[2])
print(server.port, flush=True)
time.sleep(3600)" "$here" "$site" >"$work/port" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { fail "the site's server did not start"; exit 1; }

suit="PI COE TRE CAR" values="10 8 ROI N9 VAL pAS 7 DAME"
lines="$suit, $values"

# press KEY EXPECTED: as in tests/orca_test.sh, waits up to 10 s for Orca to say EXPECTED
# after KEY, then a little longer for the rest, which must not hold the code lines unless
# they are expected.
quiet() {
    local before
    for _ in $(seq 30); do
        before=$(log_end)
        sleep 1
        [ "$(spoken "$before")" = "" ] && return
    done
}

# Each key once Orca has said all it had to: what it says next is that key's.
press() {
    local key=$1 expected=$2 from
    quiet
    from=$(log_end)
    xdotool key "$key"
    for _ in $(seq 100); do spoken "$from" | grep -qF -- "$expected" && break; sleep 0.1; done
    sleep 1
    said=$(spoken "$from" | paste -sd '|')
    echo "after $key: $said"
    case "$said" in *"$expected"*) ;; *) fail "after $key, Orca said '$said', not '$expected'" ;; esac
    [ "$expected" != "$lines" ] && case "$said" in *"$suit"*) fail "after $key, Orca read hidden code lines" ;; esac
}

start_orca
# A window of its own profile; accessibility is on for the session (as Orca turns it on),
# which chromium reads from the AT-SPI bus.
"$chromium" $([ "$(id -u)" -eq 0 ] && echo --no-sandbox) --user-data-dir="$work/profile" --no-first-run \
    --no-default-browser-check --disable-background-networking --disable-component-update --disable-sync \
    --password-store=basic --ozone-platform=x11 --window-position=0,0 --window-size=600,500 \
    "http://127.0.0.1:$(cat "$work/port")/index.html" >"$work/chromium.log" 2>&1 </dev/null &
app=$!
window=$(find_window 30 --onlyvisible --name '^Morvelin 32 cartes')
[ -n "$window" ] || { fail "no chromium window titled 'Morvelin 32 cartes'"; tail -5 "$work/chromium.log"; exit 1; }
xdotool windowfocus --sync "$window"

# Orca has met the page once it read the focused button.
for _ in $(seq 300); do
    spoken 1 | grep -A99 -F "Morvelin 32 cartes" | grep -qxF "suivant" && break
    sleep 0.1
done
# And has said all it says on meeting it: a second of silence.
quiet
echo "at start: $(spoken 1 | paste -sd '|')"
spoken 1 | grep -A99 -F "Morvelin 32 cartes" | grep -qxF "suivant" ||
    fail "Orca did not present the page and its focused button 'suivant'"
case "$(spoken 1 | paste -sd '|')" in *"$suit"*) fail "Orca read the hidden code lines at start" ;; esac

# Whether an earlier card is said again is left to web_accessibility, which reads the live
# region itself: here Chromium sends the page's load-complete again a few seconds after the
# load (as its tab's name gains the memory it uses), and Orca then reads the whole page anew,
# the picture's name with it.
press Return "dix de pique"
press Return "huit de cœur"
press Tab "Code"
press Return "$lines"
press shift+Tab "suivant"
press Return "roi de trèfle"

[ "$failures" -eq 0 ] && echo "Orca in chromium: all checks passed"
exit $((failures > 0))
