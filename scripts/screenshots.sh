#!/bin/bash
# Takes the README's pictures of the window from the real program under Xvfb: as it
# first shows, focus frame on "suivant", and with the first card and the code lines.
# Usage: scripts/screenshots.sh [PROGRAM]   (build/default/src/morvelin unless given)
# Needs xvfb, xdotool and imagemagick (scripts/deps.sh test installs them).
set -eu
cd "$(dirname "$0")/.."
program=${1:-build/default/src/morvelin}
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }

# A session of its own (no bus answers), one X server, no window manager: the pictures show
# the window's inside, the same on every machine with the same fonts.
. tests/x_session.sh
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
start_xvfb -dpi 96

"$program" </dev/null >/dev/null 2>&1 &
app=$!
window=$(find_window 30 --onlyvisible --name '^Morvelin 32 cartes$')
xdotool windowfocus --sync "$window"

# Saves the window once its picture has stayed the same for a moment, without the dates
# that would make each run's file differ.
shoot() {
    local last="" now
    for _ in $(seq 50); do
        sleep 0.2
        now=$(import -window "$window" rgb:- | md5sum)
        [ "$now" = "$last" ] && break
        last=$now
    done
    import -window "$window" miff:- | convert - -strip -define png:exclude-chunks=date,time "$1"
    echo "wrote $1"
}

shoot docs/window-start.png
xdotool key Return Tab Return shift+Tab # the first card, the code lines, focus back on "suivant"
shoot docs/window-card-and-code.png
