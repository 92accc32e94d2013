#!/bin/sh
# Checks what `cmake --install` puts on a system, and the .deb that CPack makes of it.
# Usage: install_test.sh <build dir> <source dir> [deb]
#   without "deb": installs into a temporary prefix, validates the desktop entry and the
#   AppStream data, checks the program carries no RPATH and opens its window there;
#   with "deb": builds the package in a temporary directory and checks its control
#   fields and contents (the package is never installed);
#   with "lintian": builds the package and has Debian's checker find no error or warning.
set -eu

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
mode=${3:-tree}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Everything installed, relative to the prefix; nothing else may be installed.
expected_files="bin/morvelin
share/applications/morvelin.desktop
share/icons/hicolor/32x32/apps/morvelin.png
share/icons/hicolor/48x48/apps/morvelin.png
share/icons/hicolor/scalable/apps/morvelin.svg
share/metainfo/org.morvelin.Morvelin.metainfo.xml
share/man/man1/morvelin.1.gz
share/doc/morvelin/changelog.gz
share/doc/morvelin/copyright"

version=$(sed -n 's/^project(morvelin VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in $source/CMakeLists.txt"

# Fails when the ELF file $1 asks the loader for extra library paths.
check_no_rpath() {
    readelf -d "$1" >"$tmp/dynamic" || fail "readelf cannot read $1"
    if grep -E 'RPATH|RUNPATH' "$tmp/dynamic" >&2; then
        fail "$1 carries an RPATH/RUNPATH; a system install must not"
    fi
}

# Fails unless the list of files in $1 is the expected list.
check_file_list() {
    sort "$1" >"$tmp/got"
    echo "$expected_files" | sort >"$tmp/want"
    diff -u "$tmp/want" "$tmp/got" >&2 || fail "$2 installs other files than expected (- missing, + extra)"
}

# The value of key $2 in the [Desktop Entry] of $1 (untranslated).
desktop_value() {
    sed -n "s/^$2=//p" "$1"
}

# Builds the package in $tmp and sets $deb and $arch.
build_deb() {
    arch=$(dpkg --print-architecture)
    cpack --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
        { cat "$tmp/cpack.log" >&2; fail "cpack could not build the package"; }
    deb=$tmp/morvelin_${version}_$arch.deb
    [ -f "$deb" ] || { ls "$tmp" >&2; fail "no package named $(basename "$deb")"; }
}

if [ "$mode" = lintian ]; then
    command -v lintian >/dev/null || { echo "SKIP: lintian is not installed"; exit 77; }
    build_deb
    # Informational tags are shown but pass; errors and warnings fail.
    lintian --fail-on error,warning --info "$deb" >"$tmp/lintian" 2>&1
    status=$?
    grep -v '^running with root privileges' "$tmp/lintian" || true
    [ "$status" -eq 0 ] || fail "lintian finds errors or warnings in $(basename "$deb")"
    echo "lintian: $(basename "$deb") OK"
    exit 0
fi

if [ "$mode" = deb ]; then
    build_deb
    # Control fields that must hold exactly. A trainer, installed in bin/: not games.
    for pair in "Package=morvelin" "Version=$version" "Architecture=$arch" "Section=education"; do
        got=$(dpkg-deb -f "$deb" "${pair%%=*}")
        [ "$got" = "${pair#*=}" ] || fail "control field ${pair%%=*} is '$got', not '${pair#*=}'"
    done
    case $(dpkg-deb -f "$deb" Maintainer) in
    *?' <'?*@?*'>') ;;
    *) fail "control field Maintainer is not 'Name <address>'" ;;
    esac
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "control field Description is empty"

    # Contents: the install list under /usr, owned by root, the program executable.
    dpkg-deb -c "$deb" >"$tmp/contents"
    grep -v '^d' "$tmp/contents" | sed 's|.* \./usr/||' >"$tmp/files"
    check_file_list "$tmp/files" "the package"
    if grep -v ' root/root ' "$tmp/contents" >&2; then fail "package files not owned by root"; fi
    grep -q '^-rwxr-xr-x .* \./usr/bin/morvelin$' "$tmp/contents" ||
        fail "usr/bin/morvelin is not mode 755 in the package"

    dpkg-deb -x "$deb" "$tmp/root"
    check_no_rpath "$tmp/root/usr/bin/morvelin"

    # dpkg-shlibdeps must have turned every shared library the program needs into a
    # dependency; the platform plugin, loaded at run time, is named by hand.
    depends=$(dpkg-deb -f "$deb" Depends | tr -d ' ' | tr '|' ',' | tr ',' '\n' | sed 's/(.*//')
    echo "$depends" | grep -qx qt6-qpa-plugins || fail "Depends lacks qt6-qpa-plugins"
    # On a Wayland session, the Wayland plugin; xcb (through XWayland) does without it.
    dpkg-deb -f "$deb" Recommends | tr -d ' ' | tr ',' '\n' | grep -qx qt6-wayland ||
        fail "Recommends lacks qt6-wayland"
    readelf -d "$tmp/root/usr/bin/morvelin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' >"$tmp/needed"
    [ -s "$tmp/needed" ] || fail "the packaged program needs no shared library?"
    while read -r lib; do
        owners=$(dpkg -S "*/$lib" 2>/dev/null | sed 's/[:,].*//' | sort -u)
        [ -n "$owners" ] || fail "no installed package holds $lib"
        found=""
        for p in $owners; do
            if echo "$depends" | grep -qx "$p"; then found=$p; fi
        done
        [ -n "$found" ] || fail "Depends names none of '$(echo "$owners" | tr '\n' ' ')', which hold $lib"
    done <"$tmp/needed"
    echo "package $(basename "$deb") OK"
    exit 0
fi

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
(cd "$prefix" && find . -type f -o -type l) | sed 's|^\./||' >"$tmp/files"
check_file_list "$tmp/files" "cmake --install"

check_no_rpath "$prefix/bin/morvelin"

# Icons: each size directory holds a PNG of that size, with transparency.
for size in 32 48; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/morvelin.png
    file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
        fail "$icon is not a $size x $size PNG with alpha: $(file -b "$icon")"
done
svg=$prefix/share/icons/hicolor/scalable/apps/morvelin.svg
file -b "$svg" | grep -q '^SVG' || fail "$svg is not SVG: $(file -b "$svg")"

# Desktop entry: the validator prints every error and warning and exits 0 regardless.
desktop=$prefix/share/applications/morvelin.desktop
desktop-file-validate "$desktop" >"$tmp/validate" 2>&1 || true
[ ! -s "$tmp/validate" ] || { cat "$tmp/validate" >&2; fail "desktop-file-validate complains"; }
for pair in "Type=Application" "Name=Morvelin 32 cartes" "Terminal=false" \
    "Categories=Game;CardGame;"; do
    got=$(desktop_value "$desktop" "${pair%%=*}")
    [ "$got" = "${pair#*=}" ] || fail "desktop entry ${pair%%=*} is '$got', not '${pair#*=}'"
done
for key in GenericName Comment; do
    [ -n "$(desktop_value "$desktop" "${key}\[fr\]")" ] || fail "desktop entry has no ${key}[fr]"
done
# What the entry names must be installed: the program on PATH, the icon in every size.
exec_name=$(desktop_value "$desktop" Exec)
[ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
icon_name=$(desktop_value "$desktop" Icon)
for icon in 32x32/apps/$icon_name.png 48x48/apps/$icon_name.png scalable/apps/$icon_name.svg; do
    [ -f "$prefix/share/icons/hicolor/$icon" ] || fail "Icon=$icon_name: no hicolor/$icon"
done

# AppStream: errors, warnings and infos fail (--strict: a missing content rating is only
# an info); pedantic notes, such as the upper-case letter in the id, do not. AppStream
# 1.0 asks for <developer>, which 0.16 (Debian 12) does not know yet: that one info passes.
metainfo=$prefix/share/metainfo/org.morvelin.Morvelin.metainfo.xml
if ! appstreamcli validate --no-net --strict "$metainfo" >"$tmp/validate" 2>&1; then
    older='^I: [^ ]+ unknown-tag developer$'
    if ! grep -qE "$older" "$tmp/validate" ||
        grep -vE "$older" "$tmp/validate" | grep -qE '^[EWI]: '; then
        cat "$tmp/validate" >&2
        fail "appstreamcli validate rejects the metainfo"
    fi
fi
# What the validator lets pass but software centres show: the licence, the French text.
for element in '<project_license>' '<summary xml:lang="fr">' '<p xml:lang="fr">'; do
    grep -qF "$element" "$metainfo" || fail "metainfo has no $element"
done
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$id.metainfo.xml" = "$(basename "$metainfo")" ] || fail "metainfo id '$id' does not match its file name"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ "$launchable" = "$(basename "$desktop")" ] ||
    fail "metainfo launches '$launchable', but the desktop entry is $(basename "$desktop")"
newest=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] || fail "newest metainfo release is '$newest', the project is $version"

# The installed program opens a window titled as its menu entry, and tells the window
# manager the desktop file's name, which is how docks match the two.
name=$(desktop_value "$desktop" Name)
desktop_id=$(basename "$desktop" .desktop)
# It runs with a session environment of its own: a runtime folder, and a bus address where
# no bus answers, so that libdbus starts no dbus-launch whose daemon would outlive the test.
mkdir -m 700 "$tmp/runtime"
# shellcheck disable=SC2016 # expanded by the inner shell
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$tmp/runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/runtime/bus" xvfb-run -a sh -c '
    . "$4"
    "$1" & pid=$!
    window=$(find_window 30 --name "^$2\$") || true
    [ -n "$window" ] && xprop -id "$window" WM_CLASS >"$3"
    kill "$pid" 2>/dev/null
    [ -n "$window" ]
' sh "$prefix/bin/$exec_name" "$name" "$tmp/wmclass" "$(cd "$(dirname "$0")" && pwd)/find_window.sh" ||
    fail "the installed program showed no window titled '$name' within 30 s"
grep -q "\"$desktop_id\"" "$tmp/wmclass" ||
    fail "window class is not '$desktop_id': $(cat "$tmp/wmclass")"

echo "install tree OK"
