#!/bin/bash
# The installer and the portable zip, made by CPack from the build, in a Wine session of
# their own (wine_session.sh): a silent install puts the program under Program Files, its
# Start-menu shortcut and its Apps & features entry in place; a silent uninstall removes
# them; the zip holds the program.
# Usage: installer_test.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

pkg=$MORVELIN_WINE_SESSION/pkg
cpack --config "$build/CPackConfig.cmake" -B "$pkg" >"$pkg.log" 2>&1 || {
    cat "$pkg.log"
    exit 1
}
setup=$pkg/morvelin-$version-win64.exe
zip=$pkg/morvelin-$version-win64.zip

# The zip: the program and its licence in a folder of their own.
listing=$(cmake -E tar tf "$zip" 2>&1)
[ "$(echo "$listing" | sort)" = "$(printf '%s\n' "morvelin-$version-win64/COPYING.txt" \
    "morvelin-$version-win64/morvelin.exe")" ] || fail "the zip holds: $listing"

c=$WINEPREFIX/drive_c
dir="$c/Program Files/Morvelin 32 cartes"
link="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Morvelin 32 cartes/Morvelin 32 cartes.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvelin 32 cartes'
value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }

wine "$setup" /S || fail "setup.exe /S exited with $?"
[ -f "$dir/morvelin.exe" ] || fail "no morvelin.exe in $dir"
# The Start-menu shortcut names the installed program (its link information holds the
# full path in 8-bit characters, its other strings are UTF-16).
link_strings() { strings -a "$link"; strings -a -el "$link"; }
if [ -f "$link" ]; then
    link_strings | grep -qx 'C:\\Program Files\\Morvelin 32 cartes\\morvelin.exe' ||
        fail "the shortcut does not point at morvelin.exe: $(link_strings | tr '\n' ' ')"
else
    fail "no Start-menu shortcut $link"
fi
[ "$(value DisplayName)" = "Morvelin 32 cartes" ] || fail "DisplayName: $(value DisplayName)"
[ "$(value DisplayVersion)" = "$version" ] || fail "DisplayVersion: $(value DisplayVersion)"
case "$(value Publisher)" in *"quipe Morvelin") ;; *) fail "Publisher: $(value Publisher)" ;; esac
case "$(value DisplayIcon)" in *'\Morvelin 32 cartes\morvelin.exe') ;;
*) fail "DisplayIcon: $(value DisplayIcon)" ;; esac
case "$(value UninstallString)" in *'\Morvelin 32 cartes\Uninstall.exe'*) ;;
*) fail "UninstallString: $(value UninstallString)" ;; esac

# _?= runs the uninstaller in place, to its end (without it, it copies itself to %TEMP%,
# starts that copy and returns at once); it then leaves itself and its folder. NSIS takes
# _?= only unquoted, and Wine quotes an argument holding spaces: hence one word a piece.
wine "$dir/Uninstall.exe" /S '_?=C:\Program' 'Files\Morvelin' 32 cartes ||
    fail "Uninstall.exe /S exited with $?"
[ ! -e "$dir/morvelin.exe" ] || fail "morvelin.exe is still installed"
[ ! -e "$link" ] || fail "the Start-menu shortcut is still there"
wine reg query "$key" >/dev/null 2>&1 && fail "the Apps & features entry is still there"

echo "$failures failures"
[ "$failures" -eq 0 ]
