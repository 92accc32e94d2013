#!/usr/bin/env python3
"""Rewrites a package CPack made so that its bytes follow from its contents alone.

Usage: normalise_package.py EPOCH PACKAGE...   (run by cmake/CPackNormalise.cmake)

- .zip: CPack stores the files in the order the file system lists the staging folder
  (creation order on ext4, the reverse on tmpfs), in the builder's local time and with
  the builder's user and group ids. Rewritten in name order, every entry at EPOCH in
  UTC, with its Unix mode and no ids.
- .deb: CPack counts each folder's size on disk in Installed-Size (4 KiB each on ext4,
  less on tmpfs). Counted as dpkg-gencontrol does: each file's size rounded up to a
  KiB, one KiB for each other entry. Every other byte stays as CPack wrote it.
"""
import gzip
import io
import os
import re
import sys
import tarfile
import time
import zipfile


def normalise_zip(path, epoch):
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # a zip time is 1980 or later
    with zipfile.ZipFile(path) as old:
        entries = [(info, old.read(info)) for info in old.infolist()]
    entries.sort(key=lambda entry: entry[0].filename)
    with zipfile.ZipFile(path + ".new", "w") as new:
        for info, content in entries:
            fresh = zipfile.ZipInfo(info.filename, stamp)
            fresh.create_system = 3  # Unix: the mode below is read
            fresh.external_attr = info.external_attr & 0xFFFF0000
            fresh.compress_type = zipfile.ZIP_DEFLATED
            new.writestr(fresh, content, compresslevel=9)
    os.replace(path + ".new", path)


def ar_members(data):
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("not an ar archive")
    offset = 8
    while offset < len(data):
        header = data[offset : offset + 60]
        size = int(header[48:58])
        yield header, data[offset + 60 : offset + 60 + size]
        offset += 60 + size + (size & 1)


def installed_size(data_tar):
    kib = 0
    with tarfile.open(fileobj=io.BytesIO(data_tar)) as tar:
        for member in tar:
            kib += (member.size + 1023) // 1024 if member.isfile() else 1
    return kib


def decompress(name, payload):
    if name.endswith(".gz"):
        return gzip.decompress(payload)
    if name.endswith(".xz"):
        import lzma

        return lzma.decompress(payload)
    if name.endswith(".tar"):
        return payload
    raise ValueError(f"cannot read {name}")


def normalise_deb(path, epoch):
    with open(path, "rb") as f:
        members = list(ar_members(f.read()))
    names = [header[:16].decode().strip().rstrip("/") for header, _ in members]
    data_index = next(i for i, n in enumerate(names) if n.startswith("data.tar"))
    control_index = next(i for i, n in enumerate(names) if n.startswith("control.tar"))
    if not names[control_index].endswith(".gz"):
        raise ValueError(f"{names[control_index]}: only a gzip control member is rewritten")
    size = installed_size(decompress(names[data_index], members[data_index][1]))

    old = io.BytesIO(gzip.decompress(members[control_index][1]))
    new = io.BytesIO()
    with tarfile.open(fileobj=old) as source, tarfile.open(
        fileobj=new, mode="w", format=tarfile.GNU_FORMAT
    ) as target:
        for member in source:
            content = source.extractfile(member).read() if member.isfile() else None
            if member.name.lstrip("./") == "control":
                text = content.decode()
                text = re.sub(r"(?m)^Installed-Size: .*$", f"Installed-Size: {size}", text)
                content = text.encode()
                member.size = len(content)
            target.addfile(member, io.BytesIO(content) if content is not None else None)
    packed = io.BytesIO()
    with gzip.GzipFile(fileobj=packed, mode="wb", compresslevel=9, mtime=epoch) as z:
        z.write(new.getvalue())
    header, _ = members[control_index]
    payload = packed.getvalue()
    members[control_index] = (header[:48] + str(len(payload)).ljust(10).encode() + header[58:], payload)

    out = bytearray(b"!<arch>\n")
    for header, payload in members:
        out += header + payload + (b"\n" if len(payload) & 1 else b"")
    with open(path + ".new", "wb") as f:
        f.write(out)
    os.replace(path + ".new", path)


def main():
    epoch = int(sys.argv[1])
    for path in sys.argv[2:]:
        if path.endswith(".zip"):
            normalise_zip(path, epoch)
        elif path.endswith(".deb"):
            normalise_deb(path, epoch)


if __name__ == "__main__":
    main()
