#!/bin/sh
# The shipped program carries the protections the build gives it (cmake/Hardening.cmake).
# Usage: hardening_test.sh elf PROGRAM        the Linux program, as the .deb holds it
#        hardening_test.sh pe OBJDUMP NM EXE  the Windows program, before it is stripped
# (Which calls the Windows program has fortified depends on what sizes the compiler knows:
# no symbol tells.)
set -u
failures=0
check() { # <what> <command...>: passes when the command succeeds
    what=$1
    shift
    if "$@" >/dev/null 2>&1; then echo "yes: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

case "$1" in
elf)
    program=$2
    readelf -lW "$program" >"${TMPDIR:-/tmp}/hardening.$$.l" || exit 1
    readelf -dW "$program" >"${TMPDIR:-/tmp}/hardening.$$.d"
    readelf --dyn-syms -W "$program" >"${TMPDIR:-/tmp}/hardening.$$.s"
    l=${TMPDIR:-/tmp}/hardening.$$.l d=${TMPDIR:-/tmp}/hardening.$$.d s=${TMPDIR:-/tmp}/hardening.$$.s
    trap 'rm -f "$l" "$d" "$s"' EXIT
    check "position-independent executable" grep -qE 'Flags:.* PIE' "$d"
    check "read-only relocations" grep -q GNU_RELRO "$l"
    check "immediate binding" grep -qE 'BIND_NOW|Flags: NOW' "$d"
    check "stack protector" grep -q ' __stack_chk_fail' "$s"
    check "fortified C library calls" grep -qE ' __[a-z_]+_chk(@|$)' "$s"
    if [ "$(uname -m)" = x86_64 ]; then
        check "indirect branch targets marked (endbr64)" sh -c "objdump -d '$program' | grep -q endbr64"
    fi
    ;;
pe)
    objdump=$2 nm=$3 exe=$4
    for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
        check "$flag" sh -c "'$objdump' -p '$exe' | grep -qw $flag"
    done
    check "stack protector (libssp linked in)" sh -c "'$nm' '$exe' | grep -q ' T __stack_chk_fail\$'"
    check "no link time in the header" sh -c "'$objdump' -p '$exe' | grep -q '^Time/Date.*1970'"
    ;;
*)
    echo "usage: $0 elf PROGRAM | pe OBJDUMP NM EXE" >&2
    exit 2
    ;;
esac
echo "$failures failures"
[ "$failures" -eq 0 ]
