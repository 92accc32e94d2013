# shellcheck shell=bash
# Shared by the real-window tests; sourced. Tells which card a window shows, by its
# pixels: each card is known by a 200 x 250 part from its picture's (0, 8), away from the
# buttons and labels. Needs $window, $work and fail.
# know_cards COMMAND: COMMAND k prints card k's picture as the reference decoder gives it
# (PPM).
part=200x250
declare -a card_sums
know_cards() {
    local k
    for k in $(seq 32); do
        card_sums[k]=$("$@" "$k" | convert ppm:- -crop "$part+0+8" +repage -depth 8 rgb:- | md5sum)
    done
}

# The position of the card that the window shows, or 0 where none is.
card_on_screen() {
    import -window "$window" "ppm:$work/shot.ppm" 2>/dev/null || { echo 0; return; }
    local top sum k
    for top in 48 56; do # cards 1 and 2 sit 8 lower
        sum=$(convert "$work/shot.ppm" -crop "$part+16+$((top + 8))" +repage -depth 8 rgb:- | md5sum)
        for k in $(seq 32); do [ "$sum" = "${card_sums[k]}" ] && { echo "$k"; return; }; done
    done
    echo 0
}

# Waits up to 30 seconds for the card on screen to be one of the positions given; sets
# $shown to the card last seen, and $responded to the milliseconds the wait took.
responded=0
expect_card() {
    local context=$1 since
    shift
    since=$(date +%s%N)
    for _ in $(seq 150); do
        shown=$(card_on_screen)
        responded=$((($(date +%s%N) - since) / 1000000))
        case " $* " in *" $shown "*) return 0 ;; esac
        sleep 0.2
    done
    fail "$context: the window shows card $shown (0: none of the 32), not card $*"
    return 1
}

# Before checking that a key changed nothing: waits as long as the program took to show the
# last card asked for, three times over and at least half a second, so that on a busy
# machine the key has been handled by then as surely as on an idle one.
settle() {
    local ms=$((3 * responded > 500 ? 3 * responded : 500))
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
}
