#!/usr/bin/env python3
"""makensis as cpack runs it (CPACK_NSIS_EXECUTABLE, set in cmake/WindowsPackage.cmake).

CPack writes the uninstaller's list of files and folders to remove in the order the file
system lists the staging folder (creation order on ext4, the reverse on tmpfs), and the
installer holds that list. Each run of such lines is put in a fixed order first: files
by name, folders deepest first, then by name. makensis itself adds a folder's files in
name order.
"""
import os
import re
import sys

FILE = re.compile(r'^\s*Delete "\$INSTDIR\\')
FOLDER = re.compile(r'^\s*RMDir "\$INSTDIR\\')


def ordered(lines):
    out, run, kind = [], [], None

    def flush():
        if kind is FILE:
            run.sort()
        elif kind is FOLDER:
            run.sort(key=lambda line: (-line.count("\\"), line))
        out.extend(run)
        run.clear()

    for line in lines:
        this = FILE if FILE.match(line) else FOLDER if FOLDER.match(line) else None
        if this is not kind:
            flush()
            kind = this
        if this is None:
            out.append(line)
        else:
            run.append(line)
    flush()
    return out


for arg in sys.argv[1:]:
    if arg.endswith(".nsi") and os.path.isfile(arg):
        with open(arg, encoding="utf-8") as f:
            lines = f.read().split("\n")
        with open(arg, "w", encoding="utf-8") as f:
            f.write("\n".join(ordered(lines)))
os.execvp("makensis", ["makensis"] + sys.argv[1:])
