#!/bin/bash
# The built program in its own Xvfb, started, stepped through a few cards and closed,
#   valgrind: under memcheck: no memory error and no definite leak outside the system
#             libraries' own (valgrind.supp);
#   strace:   writes no file, starts no other program and opens none of its own files.
# The program runs as in a desktop session (x_session.sh), with a HOME and an
# XDG_RUNTIME_DIR of its own that must stay empty, and a session bus address where no
# bus answers. Outside one, Qt itself creates /tmp/runtime-$USER at start-up when
# XDG_RUNTIME_DIR is unset, and libdbus forks to run dbus-launch when no bus address is
# set: neither is our code's.
# Usage: clean_run_test.sh valgrind|strace PROGRAM XCLOSE [TREE...]
#   TREE: the source and build trees, none of whose files the program may open.
set -u
mode=$1 program=$(readlink -f "$2") xclose=$(readlink -f "$3")
shift 3
trees=()
for tree in "$@"; do trees+=("$(readlink -f "$tree")"); done
supp=$(cd "$(dirname "$0")" && pwd)/valgrind.supp
. "$(dirname "$0")/x_session.sh"

sanitized() { nm "$program" 2>/dev/null | grep -q __asan_init || ldd "$program" | grep -q libasan; }
case "$mode" in
valgrind)
    # ASan's shadow memory and valgrind's cannot share one process.
    if sanitized; then echo "SKIP: $program is built with AddressSanitizer"; exit 77; fi
    ;;
strace)
    # LeakSanitizer stops the threads with ptrace, which strace already holds.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
    ;;
*) echo "usage: $0 valgrind|strace PROGRAM XCLOSE [TREE...]" >&2; exit 2 ;;
esac

mkdir -m 700 "$work/home"
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME

start_xvfb
cd "$work" || exit 1

slow=60 # seconds for the screen to change: valgrind is slow
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# Runs the program under the given command: four steps, the code lines, a pick, close.
session() {
    status=1
    local blank before
    blank=$(screen)
    "$@" "$program" >"$work/out" 2>&1 &
    app=$!
    window=
    # Each search stands alone: one ended by a window vanishing meanwhile is made again.
    for _ in $(seq 900); do # up to three minutes, unless the program ends first
        window=$(xdotool search --onlyvisible --name '^Morvelin 32 cartes$' 2>/dev/null | head -1)
        [ -n "$window" ] || ! kill -0 "$app" 2>/dev/null && break
        sleep 0.2
    done
    [ -n "$window" ] || { fail "no window titled 'Morvelin 32 cartes': $(tail -3 "$work/out")"; return 1; }
    changed_from "$blank" $slow || fail "the window never painted"
    for step in 1 2 3 4; do
        before=$(screen)
        click 276 76 # "suivant"
        changed_from "$before" $slow || fail "step $step: 'suivant' changed nothing on screen"
    done
    before=$(screen)
    click 272 124 # "Code"
    changed_from "$before" $slow || fail "'Code' changed nothing on screen"
    click 272 154 # "Alea"
    sleep 2
    "$xclose" "$window"
    for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$app" 2>/dev/null; then
        fail "the program went on for two minutes after its window was closed"
        kill "$app"
    fi
    wait "$app"
    status=$?
    app=
}

if [ "$mode" = valgrind ]; then
    log=$work/valgrind.log
    session valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
        --errors-for-leak-kinds=definite --error-exitcode=99 --child-silent-after-fork=yes \
        --num-callers=40 --suppressions="$supp" --gen-suppressions=all --log-file="$log" || exit 1
    grep -E 'definitely lost:|indirectly lost:|possibly lost:|no leaks are possible|ERROR SUMMARY' \
        "$log" | sed 's/^==[0-9]*== */valgrind: /'
    case "$status" in
    0) ;;
    99) fail "memcheck found errors:"; sed -n '/^==[0-9]*== [A-Z0-9]/,/^}/p' "$log" | head -150 ;;
    *) fail "the program under valgrind ended with status $status"; tail -30 "$log" ;;
    esac
else
    log=$work/strace.log
    traced=execve,execveat,open,openat,openat2,creat,write,writev,pwrite64,pwritev,pwritev2
    traced+=,truncate,ftruncate,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,rmdir
    traced+=,link,linkat,symlink,symlinkat,chmod,fchmodat,mknod,mknodat
    # One log a thread (-ff): in a shared log a call another thread makes can cut a line
    # in two ("<unfinished ...>" ... "resumed>"). Joined after the run, each line led by
    # its thread's id, as -f alone would write it.
    session strace -ff -y -qq -o "$log" -e trace="$traced" || exit 1
    for part in "$log".*; do sed "s/^/${part##*.} /" "$part"; done >"$log"
    [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
    calls() { grep -E "^[0-9]+ +($1)\(" "$log"; }
    # Writes go to the X server's socket, pipes, eventfds, devices or stdout/stderr only.
    bad_writes=$(calls 'write|writev|pwrite64|pwritev2?|ftruncate' |
        grep -vE '\((1|2)<|\([0-9]+<(socket|pipe):\[|\([0-9]+<anon_inode:\[eventfd\]|\([0-9]+</dev/|\([0-9]+</memfd:')
    [ -z "$bad_writes" ] || fail "writes to files: $(head -5 <<<"$bad_writes")"
    bad=$(calls 'open|openat|openat2|creat' | grep -E 'creat\(|O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND' |
        grep -vE '"/dev/')
    [ -z "$bad" ] || fail "opens for writing: $(head -5 <<<"$bad")"
    # Qt makes sure the runtime directory exists by creating it: EEXIST changes nothing.
    bad=$(calls 'truncate|rename|renameat2?|unlink|unlinkat|mkdir|mkdirat|rmdir|link|linkat|symlink|symlinkat|chmod|fchmodat|mknod|mknodat' |
        grep -vE '^[0-9]+ +mkdir(at)?\(.* = -1 EEXIST ')
    [ -z "$bad" ] || fail "changes to the file system: $(head -5 <<<"$bad")"
    execs=$(calls 'execve|execveat' | wc -l)
    [ "$execs" -eq 1 ] || fail "starts other programs: $(calls 'execve|execveat' | sed -n 2,4p)"

    # Every path opened, even in vain, made absolute. Qt looks for plugins beside the
    # executable too (platforms/, styles/, ...): absent directories there are Qt's probes,
    # not our files.
    opened=$(calls 'open|openat|openat2' | sed -nE \
        -e 's/^[0-9]+ +open\("([^"]*)".*/\1/p; t' \
        -e 's/^[0-9]+ +openat2?\([^<]*<[^>]*>, "(\/[^"]*)".*/\1/p; t' \
        -e 's/^[0-9]+ +openat2?\([^<]*<([^>]*)>, "([^"]*)".*/\1\/\2/p')
    paths=$(sort -u <<<"$opened")
    plugins="^$(dirname "$(readlink -f "$program")")/[a-z]+\$"
    probes=$(calls 'open|openat' | grep -E 'O_DIRECTORY.*= -1 ENOENT' |
        sed -nE 's/^[0-9]+ +open[a-z]*\([^"]*"([^"]*)".*/\1/p' | grep -E "$plugins" | sort -u)
    own=$(grep -iE '\.jpe?g$' <<<"$paths")
    for tree in "${trees[@]}"; do
        own+=$'\n'$(grep -F "$tree/" <<<"$paths" | grep -vxF "$probes")
    done
    own=$(grep -v '^$' <<<"$own" | sort -u)
    [ -z "$own" ] || fail "opens its own files: $(head -5 <<<"$own")"
    count() { if [ -z "$1" ]; then echo 0; else wc -l <<<"$1"; fi; }
    echo "strace: $(wc -l <"$log") calls; $(count "$opened") opens of $(count "$paths")" \
        "paths, $(count "$own") of ours; writes:" \
        "$(calls 'write|writev' | grep -cE '<socket:') to sockets," \
        "$(calls 'write|writev' | grep -cE '<anon_inode:\[eventfd\]>') to eventfds," \
        "$(calls 'write|writev' | grep -cE '<pipe:') to pipes, $(count "$bad_writes") to files"
    [ -z "$probes" ] || echo "strace: Qt looked for plugins in: $(tr '\n' ' ' <<<"$probes")"
fi

left=$(find "$HOME" "$XDG_RUNTIME_DIR" -mindepth 1 | head -5)
[ -z "$left" ] || fail "the program left files behind: $left"
if [ "$failures" -eq 0 ]; then echo "clean run ($mode): all checks passed"; fi
exit $((failures > 0))
