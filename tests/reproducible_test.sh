#!/bin/sh
# Builds what the build tree ships a second time, from a copy of the sources at another
# path, at another time, with fresh file times, and checks that every artefact has the
# same bytes. Names the first artefact that differs and, where it can be unpacked, the
# first file in it that differs.
# Usage: reproducible_test.sh <build dir> <source dir> [--shipped FILE]... [--with DIR]...
#                             -- <configure args>
#   Artefacts: every package `cpack` makes of the build tree (where it has any), and each
#   FILE given with --shipped (relative to the build tree, made by its default build). Each DIR given with
#   --with (relative to the source folder: libraries built beforehand) is copied into the
#   copy. In the configure arguments, @source@ stands for the copy's source folder. The
#   copy's build folder lies where the first one does: inside its sources at the same
#   place, or outside them.
set -eu

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
shift 2
shipped=""
with=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    [ $# -ge 2 ] || { echo "usage: see $0" >&2; exit 2; }
    case "$1" in
    --shipped) shipped="$shipped $2" ;;
    --with) with="$with $2" ;;
    *) echo "usage: see $0" >&2; exit 2 ;;
    esac
    shift 2
done
[ "${1:-}" = "--" ] && shift

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/elsewhere/morvelin-sources

# The sources as the developer has them (tracked, and new files not ignored), copied now:
# each file gets the time of the copy, not the checkout's.
mkdir -p "$copy"
if git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard) >"$tmp/list"
    (cd "$source" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh \
        <"$tmp/list" | xargs -0 cp --parents -t "$copy")
else
    (cd "$source" && find . -path './build*' -prune -o -type f -print0 | xargs -0 cp --parents -t "$copy")
fi

for dir in $with; do
    mkdir -p "$copy/$(dirname "$dir")"
    cp -a "$source/$dir" "$copy/$dir" || fail "no $dir in $source"
done

# The copy has no history: it gets the time the first tree's packages take from it.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct 2>/dev/null || true)}

# Its own build tree, configured as the first one was, without tests or benchmarks, and
# built with the first tree's time for what its build dates (the site's zip).
[ -n "$epoch" ] && export SOURCE_DATE_EPOCH="$epoch"
for arg; do
    shift
    set -- "$@" "$(printf '%s' "$arg" | sed "s|@source@|$copy|g")"
done
case "$build/" in
"$source"/*) again=$copy/${build#"$source"/} ;;
*) again=$tmp/elsewhere/build ;;
esac
cmake -S "$copy" -B "$again" "$@" -DMORVELIN_TESTS=OFF -DMORVELIN_BENCHMARKS=OFF \
    >"$tmp/configure.log" 2>&1 || { tail -30 "$tmp/configure.log" >&2; fail "the second configure failed"; }
nice cmake --build "$again" >"$tmp/build.log" 2>&1 ||
    { tail -30 "$tmp/build.log" >&2; fail "the second build failed"; }

# Packages from each tree; the first one's without SOURCE_DATE_EPOCH from outside.
package() { # <build tree> <output folder>
    mkdir -p "$2"
    if [ -f "$1/CPackConfig.cmake" ]; then
        cpack --config "$1/CPackConfig.cmake" -B "$2" >"$2.log" 2>&1 ||
            { cat "$2.log" >&2; fail "cpack failed in $1"; }
    fi
    for f in $shipped; do
        cp "$1/$f" "$2/" || fail "$1 has no $f"
    done
}
package "$build" "$tmp/first"
if [ -n "$epoch" ]; then
    SOURCE_DATE_EPOCH=$epoch package "$again" "$tmp/second"
else
    package "$again" "$tmp/second"
fi

# Where two artefacts differ: the first file inside that does, when it can be unpacked.
unpack() { # <artefact> <folder>
    mkdir -p "$2"
    case "$1" in
    *.deb)
        dpkg-deb -x "$1" "$2" && dpkg-deb -e "$1" "$2/DEBIAN" &&
            { dpkg-deb --ctrl-tarfile "$1" && dpkg-deb --fsys-tarfile "$1"; } |
            tar -tv --full-time >"$2.list"
        ;;
    *.zip) unzip -q "$1" -d "$2" && zipinfo -lT "$1" | sed 1d >"$2.list" ;;
    *) return 1 ;;
    esac
}
first_difference() { # <artefact name>
    if unpack "$tmp/first/$1" "$tmp/u1" 2>/dev/null && unpack "$tmp/second/$1" "$tmp/u2" 2>/dev/null; then
        inner=$(diff -rq "$tmp/u1" "$tmp/u2" 2>&1 | head -n 1 | sed "s|$tmp/u[12]/||g")
        [ -n "$inner" ] && { echo "first difference inside: $inner"; return; }
        if ! diff "$tmp/u1.list" "$tmp/u2.list" >"$tmp/list.diff"; then
            echo "same files, listed differently (times, modes, order):"
            head -n 6 "$tmp/list.diff"
            return
        fi
    fi
    cmp "$tmp/first/$1" "$tmp/second/$1" || true
}

(cd "$tmp/first" && find . -maxdepth 1 -type f ! -name '*.log' | sort) >"$tmp/first.list"
(cd "$tmp/second" && find . -maxdepth 1 -type f ! -name '*.log' | sort) >"$tmp/second.list"
[ -s "$tmp/first.list" ] || fail "no artefact made"
diff "$tmp/first.list" "$tmp/second.list" >&2 || fail "the two builds make different artefacts"
while read -r name; do
    name=${name#./}
    if ! cmp -s "$tmp/first/$name" "$tmp/second/$name"; then
        first_difference "$name" >&2
        fail "$name differs between $build and a build at $again"
    fi
    echo "same bytes: $name $(sha256sum <"$tmp/first/$name" | cut -c1-16)"
done <"$tmp/first.list"
