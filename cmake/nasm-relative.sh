#!/bin/sh
# nasm as scripts/cross-deps.sh has the cross-built libraries assemble with it: the file
# assembled (the last argument) named relative to the working folder, as the object's file
# symbol keeps that name, so that no build path is in it.
[ $# -gt 0 ] || exec nasm
last=$(eval "printf '%s' \"\${$#}\"")
case "$last" in
/*) if [ -f "$last" ]; then
        relative=$(realpath --relative-to=. "$last")
        # All arguments but the last, then the relative name.
        n=$#
        i=0
        for arg; do
            i=$((i + 1))
            [ "$i" -lt "$n" ] && set -- "$@" "$arg"
        done
        shift "$n"
        exec nasm "$@" "$relative"
    fi ;;
esac
exec nasm "$@"
