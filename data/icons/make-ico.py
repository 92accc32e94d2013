#!/usr/bin/env python3
"""Writes the Windows icon morvelin.ico from the 32 x 32 window icon morvelin-32.xpm.

Usage: make-ico.py [XPM [ICO]]  (default: the two files next to this script)

One image, 32 x 32 in 16 colours (4 bits a pixel, the classic Windows palette), with its
transparency mask: the colours of the XPM are all from that palette. Deterministic: the
same XPM gives the same bytes.
"""

import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16-colour palette in Windows' order (black, maroon, ..., white).
PALETTE = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]


def read_xpm(path):
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"([^"]*)"', f.read())
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        colours[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    rows = strings[1 + ncolours:1 + ncolours + height]
    pixels = [[colours[row[x * cpp:(x + 1) * cpp]] for x in range(width)] for row in rows]
    return width, height, pixels


def ico_bytes(width, height, pixels):
    if (width, height) != (32, 32):
        sys.exit(f"make-ico: the icon is {width} x {height}, not 32 x 32")
    xor, mask = bytearray(), bytearray()
    for row in reversed(pixels):  # a DIB's rows run bottom-up
        indices = []
        bits = 0
        for x, colour in enumerate(row):
            if colour is None:
                indices.append(0)
                bits |= 0x80000000 >> x
            elif colour in PALETTE:
                indices.append(PALETTE.index(colour))
            else:
                sys.exit(f"make-ico: colour #{colour:06X} is not in the 16-colour palette")
        xor += bytes(indices[i] << 4 | indices[i + 1] for i in range(0, width, 2))
        mask += struct.pack(">I", bits)
    palette = b"".join(struct.pack("<BBBB", c & 0xFF, c >> 8 & 0xFF, c >> 16, 0) for c in PALETTE)
    # BITMAPINFOHEADER: the height counts the colour image and the mask.
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 16, 0)
    image = header + palette + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    xpm = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "morvelin-32.xpm")
    ico = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "morvelin.ico")
    data = ico_bytes(*read_xpm(xpm))
    with open(ico, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
