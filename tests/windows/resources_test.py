#!/usr/bin/env python3
"""The Windows program's resources, as the resource compiler read them back from the
.exe (windres -O res): the main icon is the 32 x 32 16-colour icon made from the XPM
(and morvelin.ico is up to date with it), the manifest is src/win32/morvelin.manifest,
and the version information carries the project's version and name.

Usage: resources_test.py WINDRES EXE XPM ICO MANIFEST VERSION
"""

import importlib.util
import os
import struct
import subprocess
import sys
import tempfile

RT_ICON, RT_VERSION, RT_GROUP_ICON, RT_MANIFEST = 3, 16, 14, 24


def read_res(path):
    """{(type, name): data} of a .res file; names and types that are strings kept as str."""
    data = open(path, "rb").read()
    out, pos = {}, 0

    def ident(p):
        if struct.unpack_from("<H", data, p)[0] == 0xFFFF:
            return struct.unpack_from("<H", data, p + 2)[0], p + 4
        end = p
        while struct.unpack_from("<H", data, end)[0]:
            end += 2
        return data[p:end].decode("utf-16le"), end + 2

    while pos + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, pos)
        rtype, p = ident(pos + 8)
        name, p = ident(p)
        out[(rtype, name)] = data[pos + header:pos + header + size]
        pos += header + size
        pos = (pos + 3) & ~3
    return out


def main():
    windres, exe, xpm, ico, manifest, version = sys.argv[1:7]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        res = os.path.join(tmp, "morvelin.res")
        subprocess.run([windres, "-i", exe, "-O", "res", "-o", res], check=True)
        resources = read_res(res)

    # The icon as make-ico.py makes it from the XPM: in the exe, and in the committed .ico.
    found = importlib.util.spec_from_file_location(
        "make_ico", os.path.join(os.path.dirname(ico), "make-ico.py"))
    make_ico = importlib.util.module_from_spec(found)
    found.loader.exec_module(make_ico)
    expected_ico = make_ico.ico_bytes(*make_ico.read_xpm(xpm))
    if open(ico, "rb").read() != expected_ico:
        failures.append(f"{ico} is not what make-ico.py makes of {xpm}: run it again")
    image = expected_ico[6 + 16:]
    group = resources.get((RT_GROUP_ICON, 1))
    if group is None:
        failures.append("no icon group 1")
    else:
        count = struct.unpack_from("<H", group, 4)[0]
        width, height, colours, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6)
        if (count, width, height, colours, bits) != (1, 32, 32, 16, 4):
            failures.append(f"icon group 1: {count} images, the first {width}x{height}, {colours} colours, {bits} bits")
        elif resources.get((RT_ICON, icon_id)) != image:
            failures.append("the main icon's image differs from the XPM's")

    if resources.get((RT_MANIFEST, 1)) != open(manifest, "rb").read():
        failures.append(f"manifest 1 is not {manifest}")

    info = resources.get((RT_VERSION, 1))
    if info is None:
        failures.append("no version information")
    else:
        fixed = info.index(struct.pack("<I", 0xFEEF04BD))
        ms, ls, pms, pls = struct.unpack_from("<IIII", info, fixed + 8)
        numbers = [int(n) for n in version.split(".")] + [0]
        wanted = (numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3])
        if (ms, ls) != wanted or (pms, pls) != wanted:
            failures.append(f"file and product versions {ms:x}.{ls:x}, {pms:x}.{pls:x}")
        text = info.decode("utf-16le", errors="replace")
        for key, value in (("FileVersion", version), ("ProductVersion", version),
                           ("ProductName", "Morvelin 32 cartes"), ("CompanyName", "Équipe Morvelin"),
                           ("OriginalFilename", "morvelin.exe")):
            if f"{key}\0" not in text or f"{value}\0" not in text.split(f"{key}\0", 1)[1][:len(value) + 8]:
                failures.append(f"version string {key} is not {value}")

    for f in failures:
        print("FAIL:", f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
