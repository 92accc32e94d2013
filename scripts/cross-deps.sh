#!/bin/sh
# Cross-builds the libraries that the Windows program and the browser program link and
# Debian has no build of for them: libjpeg-turbo, from Debian's own source package,
# static. For Windows with mingw-w64 and its SIMD code (nasm); for the browser with
# emscripten and no SIMD (WebAssembly has none that libjpeg-turbo knows).
# Usage: scripts/cross-deps.sh windows|web DIR   (the windows and web presets' configure
# steps run it with build/deps). The source is fetched and unpacked once, into DIR/source,
# for both; each system's build goes into DIR/SYSTEM/build and is installed into
# DIR/SYSTEM/libjpeg-turbo. A second run with that in place does nothing.
#
# `apt-get source` needs deb-src entries. They are derived from the machine's own
# entries, one-line (sources.list, sources.list.d/*.list) and deb822
# (sources.list.d/*.sources), into a private sources list, with private package lists
# and cache (DIR/apt): the machine's apt set-up stays as it is. The source is fetched only
# from the archive that the machine is set up for, and checked against its signed indices.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 windows|web DIR" >&2; exit 2; }
system=$1
case "$system" in
windows | web) ;;
*) echo "usage: $0 windows|web DIR" >&2; exit 2 ;;
esac
mkdir -p "$2"
dir=$(cd "$2" && pwd)
prefix=$dir/$system/libjpeg-turbo
log=$dir/$system

# The way it is built, recorded with it: a tree built another way is built again.
recipe="hardened, paths relative to the sources (cmake/DependencyFlags.cmake, cmake/nasm-relative.sh)"
[ "$system" = web ] && recipe="$recipe, no environment"
if [ -f "$prefix/.built" ] && [ -f "$prefix/lib/libjpeg.a" ] &&
    [ "$(sed -n 2p "$prefix/.built")" = "$recipe" ]; then
    exit 0
fi

# Both systems' configure steps may run at once: one fetches, the other waits.
exec 9>"$dir/.lock"
flock 9

# The source, fetched and unpacked once.
fetch_source() {
    apt=$dir/apt
    rm -rf "$apt" "$dir/source"
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$dir/source"

    etc=/etc/apt
    {
        # One-line entries: "deb [options] uri suite components" becomes "deb-src ...".
        for f in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
            [ -f "$f" ] || continue
            sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
        done
        # deb822 stanzas: each one's Types become deb-src, everything else kept as it is.
        for f in "$etc"/sources.list.d/*.sources; do
            [ -f "$f" ] || continue
            sed 's/^Types:.*/Types: deb-src/' "$f"
            echo
        done
    } >"$apt/derived"
    # One-line and deb822 entries cannot share a file: the one-line ones stay in the list,
    # the stanzas go into the parts folder.
    grep '^deb-src ' "$apt/derived" >"$apt/sources.list" || true
    grep -v '^deb-src ' "$apt/derived" >"$apt/parts/derived.sources" || true
    if ! grep -q . "$apt/sources.list" && ! grep -q '^Types:' "$apt/parts/derived.sources"; then
        echo "cross-deps: no Debian archive set up in $etc to fetch libjpeg-turbo's source from" >&2
        exit 1
    fi

    aptget() {
        apt-get -q -o Dir::Etc::SourceList="$apt/sources.list" \
            -o Dir::Etc::SourceParts="$apt/parts" \
            -o Dir::State::Lists="$apt/lists" \
            -o Dir::Cache="$apt/cache" \
            -o Debug::NoLocking=true \
            -o APT::Sandbox::User=root \
            "$@"
    }
    echo "cross-deps: fetching libjpeg-turbo's source package"
    aptget update >"$dir/apt-update.log" 2>&1 || {
        # An archive without sources (a third-party one) fails the update; the Debian
        # archive's indices may still be there: apt-get source says whether they are.
        echo "cross-deps: apt-get update reported errors (see $dir/apt-update.log)" >&2
    }
    # Some archives serve a source package's tarballs but not its .dsc (seen for Debian
    # 13's libjpeg-turbo): then each tarball is fetched by itself, checked against its hash
    # from the signed Sources index, and unpacked as dpkg-source does: the upstream
    # tarball, the debian folder into it, then Debian's patches in their order.
    fetch_tarballs() {
        rm -rf "$dir/source" && mkdir -p "$dir/source"
        aptget source --print-uris libjpeg-turbo 2>>"$dir/apt-source.log" |
            sed -n "s/^'\([^']*\)' \([^ ]*\) [0-9]* \(SHA256:[0-9a-f]*\)\$/\1 \2 \3/p" >"$dir/uris"
        while read -r uri file hash; do
            case "$file" in *.dsc) continue ;; esac
            /usr/lib/apt/apt-helper download-file "$uri" "$dir/source/$file" "$hash" \
                >>"$dir/apt-source.log" 2>&1 || return 1
        done <"$dir/uris"
        orig=$(find "$dir/source" -maxdepth 1 -name '*.orig.tar.*' | head -n 1)
        debian=$(find "$dir/source" -maxdepth 1 -name '*.debian.tar.*' | head -n 1)
        [ -n "$orig" ] && [ -n "$debian" ] || return 1
        tar -C "$dir/source" -xf "$orig" || return 1
        src=$(find "$dir/source" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
        [ -n "$src" ] && tar -C "$src" -xf "$debian" || return 1
        [ -f "$src/debian/patches/series" ] || return 0
        for p in $(grep -v '^[[:space:]]*#' "$src/debian/patches/series"); do
            patch -d "$src" -p1 -s <"$src/debian/patches/$p" || return 1
        done
    }
    if ! (cd "$dir/source" && aptget source libjpeg-turbo >"$dir/apt-source.log" 2>&1); then
        echo "cross-deps: apt-get source failed; fetching the tarballs one by one" >&2
        fetch_tarballs || {
            cat "$dir/apt-source.log" >&2
            exit 1
        }
    fi
    touch "$dir/source/.unpacked"
}
[ -f "$dir/source/.unpacked" ] || fetch_source
src=$(find "$dir/source" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
[ -n "$src" ] || { echo "cross-deps: no unpacked source in $dir/source" >&2; exit 1; }
echo "cross-deps: building $(basename "$src") for $system"

rm -rf "$dir/$system/build" "$prefix"
mkdir -p "$dir/$system"
case "$system" in
windows)
    # Its own tests are not run (they would need Wine), so no emulator either.
    set -- -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_BUILD_TYPE=Release \
        -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER="$here/cmake/nasm-relative.sh"
    ;;
web)
    # The toolchain runs configure checks under node; -O2 as the program is built. A page
    # has no environment to read JPEGMEM from: without getenv the program's start sets up
    # none (the runtime's environment takes a twelfth of it on a slow phone). That branch
    # of its jinclude.h uses errno without including errno.h.
    set -- -DCMAKE_TOOLCHAIN_FILE="$here/cmake/emscripten.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG -DNO_GETENV -include errno.h" -DWITH_SIMD=OFF
    ;;
esac
cmake -S "$src" -B "$dir/$system/build" -G Ninja "$@" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PROJECT_INCLUDE="$here/cmake/DependencyFlags.cmake" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF >"$log/configure.log" 2>&1 || {
    cat "$log/configure.log" >&2
    exit 1
}
nice cmake --build "$dir/$system/build" >"$log/build.log" 2>&1 || {
    tail -50 "$log/build.log" >&2
    exit 1
}
cmake --install "$dir/$system/build" >"$log/install.log" 2>&1
{ basename "$src" && echo "$recipe"; } >"$prefix/.built"
echo "cross-deps: libjpeg-turbo for $system installed in $prefix"
