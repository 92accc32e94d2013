#!/usr/bin/env python3
"""Regenerates the program icons in this folder.

Writes, next to this script:
  morvelin-32.xpm  32 x 32 window icon, pixel art drawn in GRID below
  morvelin.svg     the same drawing as a scalable image (SVG below)
  morvelin-48.png  the SVG rendered at 48 x 48 (needs rsvg-convert, from librsvg2-bin)
  icon-192.png, icon-512.png  the SVG rendered at 192 and 512, for the browser
                   program's web app manifest (an installed page's icon)

The drawing: three fanned cards, a face-down blue card at the back, a card
with a black spade index in the middle and an ace of hearts in front, each
with a black outline so the icon reads on light and dark panels.

Output is deterministic: running the script again gives identical files.
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Every colour comes from the classic 16-colour palette.
PALETTE = {
    ".": "None",     # transparent
    "#": "#000000",  # black: outlines, spade
    "n": "#000080",  # navy: back of the rear card
    "b": "#0000FF",  # blue: frame on the back of the rear card
    "w": "#FFFFFF",  # white: card faces
    "r": "#FF0000",  # red: ace index and heart
}

GRID = [
    "................................",
    "................................",
    "................................",
    "................................",
    "..........#############.........",
    ".........#wwwwwwwwwwwww#........",
    ".........#www#wwww######........",
    "......####ww###ww#wwwww#####....",
    "...###nnn#w#####w#wwrwwwwwww##..",
    "..#nnnbbb#w#####w#wrwrwwwwwwww#.",
    "..#nbbnnn#www#www#wrrrwwwwwwww#.",
    "..#nbnnnn#ww###w#wwrwrwwwwwwww#.",
    "..#nbnnnn#wwwwww#wwrwrwwwwwwww#.",
    "...#nbnnn#wwwwww#wwwwwwwwwwww#..",
    "...#nbnnn#wwwwww#wwwwwwwwwwww#..",
    "...#nbnnnn#wwwww#wwrrrwrrrwww#..",
    "...#nbnnnn#wwww#wwrrrrrrrrrww#..",
    "....#nbnnn#wwww#wwrrrrrrrrrww#..",
    "....#nbnnn#wwww#wwrrrrrrrrrw#...",
    "....#nbnnn#wwww#wwwrrrrrrrww#...",
    "....#nbnnn#wwww#wwwwrrrrrwww#...",
    ".....#nbnn#www#wwwwwwrrrwwww#...",
    ".....#nbnn#www#wwwwwwwrwwwww#...",
    ".....#nbnn#www#wwwwwwwwwwww#....",
    ".....#nbnn#www#wwwwwwwwwwww#....",
    "......#nbbn####wwwwwwwwwwww#....",
    "......#nnn#########wwwwwwww#....",
    ".......###.........#####www#....",
    "........................###.....",
    "................................",
    "................................",
    "................................",
]

SVG = """\
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     width="48" height="48" viewBox="0 0 48 48">
  <title>morvelin</title>
  <defs>
    <path id="heart" d="M0,6 C-4,2.5 -7,-0.5 -7,-3.2 C-7,-5.6 -5.2,-7 -3.4,-7 C-1.9,-7 -0.6,-6.1 0,-4.8 C0.6,-6.1 1.9,-7 3.4,-7 C5.2,-7 7,-5.6 7,-3.2 C7,-0.5 4,2.5 0,6 Z"/>
    <path id="spade" d="M0,-7 C-4,-3.5 -7,-0.8 -7,1.8 C-7,4.2 -5.2,5.4 -3.4,5.4 C-2.2,5.4 -1.1,4.8 -0.5,3.9 L-1.8,7 L1.8,7 L0.5,3.9 C1.1,4.8 2.2,5.4 3.4,5.4 C5.2,5.4 7,4.2 7,1.8 C7,-0.8 4,-3.5 0,-7 Z"/>
    <rect id="card" x="-10" y="-15.25" width="20" height="30.5" rx="2.5" stroke="#000000" stroke-width="1.5"/>
  </defs>
  <!-- rear card, face down -->
  <g transform="translate(16.5,25.3) rotate(-14)">
    <use xlink:href="#card" fill="#000080"/>
    <rect x="-7" y="-12.25" width="14" height="24.5" rx="1" fill="none" stroke="#0000FF" stroke-width="1.5"/>
  </g>
  <!-- middle card, spade index -->
  <g transform="translate(25.1,22.5) rotate(-3)">
    <use xlink:href="#card" fill="#FFFFFF"/>
    <use xlink:href="#spade" transform="translate(-5.5,-9.5) scale(0.5)" fill="#000000"/>
  </g>
  <!-- front card, ace of hearts -->
  <g transform="translate(33.4,26) rotate(11.5)">
    <use xlink:href="#card" fill="#FFFFFF"/>
    <path d="M-7.6,-7.8 L-6.1,-12.8 L-4.6,-7.8 M-7,-9.5 L-5.2,-9.5" fill="none" stroke="#FF0000" stroke-width="1.3" stroke-linejoin="round"/>
    <use xlink:href="#heart" transform="translate(-6.1,-4.4) scale(0.28)" fill="#FF0000"/>
    <use xlink:href="#heart" transform="translate(0.3,1.6) scale(0.9)" fill="#FF0000"/>
  </g>
</svg>
"""


def xpm_text():
    if len(GRID) != 32 or any(len(row) != 32 for row in GRID):
        sys.exit("GRID must be 32 rows of 32 characters")
    used = sorted({c for row in GRID for c in row})
    unknown = [c for c in used if c not in PALETTE]
    if unknown:
        sys.exit("GRID uses characters with no colour: %r" % unknown)
    lines = ["/* XPM */", "static const char *const morvelin_32_xpm[] = {"]
    lines.append('"32 32 %d 1",' % len(used))
    lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
    lines += ['"%s",' % row for row in GRID]
    lines[-1] = lines[-1].rstrip(",")
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    with open(os.path.join(HERE, "morvelin-32.xpm"), "w", newline="\n") as f:
        f.write(xpm_text())
    svg_path = os.path.join(HERE, "morvelin.svg")
    with open(svg_path, "w", newline="\n") as f:
        f.write(SVG)
    for name, size in (("morvelin-48.png", 48), ("icon-192.png", 192), ("icon-512.png", 512)):
        subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                        "--format", "png", "--output", os.path.join(HERE, name), svg_path],
                       check=True)


if __name__ == "__main__":
    main()
