#!/bin/sh
# The program is one self-contained .exe: every DLL it imports is one of Windows' own
# (one that Wine, which implements them, has), none of a compiler's or a library's
# runtime (libstdc++-6, libgcc_s_seh-1, libwinpthread-1, libjpeg-8...).
# Usage: imports_test.sh OBJDUMP EXE
set -u
objdump=$1
exe=$2
system=$(find /usr/lib /usr/lib64 -type d -path '*wine/x86_64-windows' 2>/dev/null | head -n 1)
[ -n "$system" ] || { echo "FAIL: Wine's Windows DLLs not found"; exit 1; }

dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || { echo "FAIL: $objdump found no imports in $exe"; exit 1; }
failures=0
for dll in $dlls; do
    if ls "$system" | grep -qix "$dll"; then
        echo "system: $dll"
    else
        echo "FAIL: imports $dll, not a Windows DLL"
        failures=$((failures + 1))
    fi
done
echo "$failures failures"
[ "$failures" -eq 0 ]
