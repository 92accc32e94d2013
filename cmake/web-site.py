#!/usr/bin/python3
"""Assembles the browser program's site and its zip, the same bytes from the same commit.

Usage: web-site.py SITE_DIR ZIP SW_TEMPLATE MANIFEST_TEMPLATE TITLE_FILE FILE...
Copies each FILE into SITE_DIR (a FILE of the form pictures/SETx=FOLDER: each .jpg of FOLDER
into SITE_DIR/pictures/SETx/, in the digest but not in the list the service worker keeps
at once), writes SITE_DIR/manifest.webmanifest from MANIFEST_TEMPLATE
with the application's title (read from TITLE_FILE) as its short name, and SITE_DIR/sw.js
from SW_TEMPLATE with the list of
files and a digest of their contents (the service worker's cache name: a new build gets a
cache of its own), then zips the folder into ZIP under a folder named after it: files in
sorted order, each dated SOURCE_DATE_EPOCH (else the last commit's time), mode 644.
"""

import hashlib
import os
import shutil
import subprocess
import sys
import time
import zipfile


def source_date(source_dir):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", source_dir, "log", "-1", "--format=%ct"],
                             capture_output=True, text=True, check=True).stdout.strip()
        return int(out)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return 315532800  # 1980-01-01, the earliest time a zip can hold


def main():
    site, archive, template, manifest, title_file, *files = sys.argv[1:]
    os.makedirs(site, exist_ok=True)
    with open(title_file, encoding="utf-8") as f:
        title = f.read().strip()
    with open(manifest, encoding="utf-8") as f:
        text = f.read().replace("@SHORT_NAME@", title)
    generated = os.path.join(os.path.dirname(archive), "manifest.webmanifest")
    with open(generated, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    files.append(generated)
    names = []
    pictures = []
    sources = {}
    for path in files:
        if "=" in path:
            folder, source = path.split("=", 1)
            shutil.rmtree(os.path.join(site, folder), ignore_errors=True)
            os.makedirs(os.path.join(site, folder))
            for picture in sorted(os.listdir(source)):
                if picture.endswith(".jpg"):
                    sources[folder + "/" + picture] = os.path.join(source, picture)
                    pictures.append(folder + "/" + picture)
        else:
            sources[os.path.basename(path)] = path
            names.append(os.path.basename(path))
    digest = hashlib.sha256()
    for name in sorted(sources):
        shutil.copyfile(sources[name], os.path.join(site, name))
        with open(sources[name], "rb") as f:
            digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    names.sort()
    with open(template, encoding="utf-8") as f:
        sw = f.read()
    # "./" too: the site's folder is asked for as itself, not as index.html.
    listed = ", ".join('"%s"' % n for n in ["./"] + names)
    sw = sw.replace("@SITE_DIGEST@", digest.hexdigest()[:16]).replace("@SITE_FILES@", listed)
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8", newline="\n") as f:
        f.write(sw)
    names = sorted(names + ["sw.js"] + pictures)

    stamp = time.gmtime(max(source_date(os.path.dirname(os.path.abspath(template))), 315532800))
    folder = os.path.splitext(os.path.basename(archive))[0]
    tmp = archive + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for name in names:
            info = zipfile.ZipInfo(folder + "/" + name, date_time=stamp[:6])
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o100644 << 16
            info.create_system = 3  # Unix, so that the mode above is read
            with open(os.path.join(site, name), "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(tmp, archive)


if __name__ == "__main__":
    main()
