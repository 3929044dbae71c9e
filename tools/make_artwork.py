#!/usr/bin/python3
"""Draw Corvane's artwork: the keypad's key-face strips, the backgrounds, the memory slot and the icons.

Writes, relative to the repository root:
  resources/keys/<Key>.bmp          one strip per keypad key: its faces side by side, 24-bit BMP
  resources/2x/keys/<Key>.bmp       the same strips drawn at twice the size (each face 2 x its 1x size)
  resources/3x/keys/<Key>.bmp       and at three times the size
  resources/Background.bmp          the 321 by 233 cloudy blue-grey window background, 24-bit BMP
  resources/OptionsBackground.bmp   the 282 by 258 options dialog background, lighter clouds, 24-bit BMP
  resources/MemorySlot.bmp          a memory slot's two 185 by 25 frames, grey and cyan, 24-bit BMP
  resources/Corvane.ico             the calculator's icon: 16, 20, 24, 32, 40, 48, 64 and 256 pixels square
  resources/Setup.ico               the installer's icon (a teal vial), in the same sizes
  resources/SetupEmblem.bmp         the installer's 87 by 100 emblem: a glass vial of navy liquid on a
                                    deep blue tile, 24-bit BMP
  resources/2x/SetupEmblem.bmp      the emblem drawn at 174 by 200
  resources/3x/SetupEmblem.bmp      and at 261 by 300

At 1x every legend is drawn from the pixel fonts and shapes below, one pixel at a time, so the faces are
crisp at their real size and do not depend on the fonts installed. At 2x and 3x the faces are drawn again
at that size: bevels and lamp as many pixels wider, the legends filled from outlines of the same glyphs
with anti-aliasing. The backgrounds' noise and the memory slot's marbling use fixed seeds: running the tool
again gives byte-identical files.

The program draws the backgrounds and the memory slot itself at run time, for any DPI, from the same
rules (components/Artwork.cpp); the functions here take the DPI too, and --scaled writes those pictures
at 2x and 3x, the reference to compare the program's with.

    /usr/bin/python3 tools/make_artwork.py [--scales 1,2,3] [--preview FILE.png] [--scaled DIR]

--scales draws only the sets named (1: everything above without a 2x or 3x folder; 2, 3: that scale's
strips and emblem); all three by default.
--scaled also writes Background.bmp, OptionsBackground.bmp and MemorySlot.bmp drawn for 192 and 288 DPI
into DIR/2x and DIR/3x (not into resources/: the program draws them itself).
--preview also writes a picture of every strip enlarged and of the keypad on the background at 1x, one of
the memory slot and the options background, the 1x emblem enlarged, and one of every strip and the emblem
at 1x, 2x and 3x side by side at a common size.
"""

import argparse
import io
import math
import os
import random
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RES = os.path.join(ROOT, "resources")

# ---------------------------------------------------------------------------------------------------------
# Files


def write_bmp(path, img):
    """A 24-bit BI_RGB bottom-up BMP with a BITMAPINFOHEADER: what LoadImage and LoadBitmap read."""
    img = img.convert("RGB")
    w, h = img.size
    stride = (w * 3 + 3) & ~3
    px = img.load()
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = px[x, y]
            row += bytes((b, g, r))
        row += b"\0" * (stride - w * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + data)


def write_ico(path, images):
    """An icon file of 32-bit DIB images (colour plus alpha, with the 1-bit AND mask older Windows use); a
    256 by 256 image is stored as PNG, as Windows Vista and later read it, to keep the file small."""
    entries = []
    for img in images:
        img = img.convert("RGBA")
        w, h = img.size
        if w >= 256:
            png = io.BytesIO()
            img.save(png, "PNG", optimize=True)
            entries.append((w, h, png.getvalue()))
            continue
        px = img.load()
        xor = bytearray()
        for y in range(h - 1, -1, -1):
            for x in range(w):
                r, g, b, a = px[x, y]
                xor += bytes((b, g, r, a))
        mask_stride = ((w + 31) // 32) * 4
        mask = bytearray()
        for y in range(h - 1, -1, -1):
            row = bytearray(mask_stride)
            for x in range(w):
                if px[x, y][3] < 128:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += row
        info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        entries.append((w, h, info + bytes(xor) + bytes(mask)))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for w, h, blob in entries:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _, _, blob in entries:
        out += blob
    with open(path, "wb") as f:
        f.write(out)


# ---------------------------------------------------------------------------------------------------------
# Pixel fonts. Each glyph is a list of rows, top row first; '#' is ink. The rows of a font start at the
# capital height's top; a glyph with more rows than the font's height reaches below the base line.

WORD = {  # capitals 7 pixels high, for the words of the function keys
    "A": [".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"],
    "B": ["###.", "#..#", "#..#", "###.", "#..#", "#..#", "###."],
    "C": [".##.", "#..#", "#...", "#...", "#...", "#..#", ".##."],
    "E": ["####", "#...", "#...", "###.", "#...", "#...", "####"],
    "G": [".##.", "#..#", "#...", "#.##", "#..#", "#..#", ".###"],
    "H": ["#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "L": ["#...", "#...", "#...", "#...", "#...", "#...", "####"],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#.#.#", "#..##", "#...#"],
    "O": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "P": ["###.", "#..#", "#..#", "###.", "#...", "#...", "#..."],
    "R": ["###.", "#..#", "#..#", "###.", "#.#.", "#..#", "#..#"],
    "S": [".##.", "#..#", "#...", ".##.", "...#", "#..#", ".##."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "1": [".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"],
    "/": ["...#", "...#", "..#.", ".##.", ".#..", "#...", "#..."],
    "!": ["#", "#", "#", "#", "#", ".", "#"],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "y": ["....", "....", "#..#", "#..#", "#..#", "#..#", ".###", "...#", ".##."],
    "e": ["....", "....", ".##.", "#..#", "####", "#...", ".###"],
    " ": [".", ".", ".", ".", ".", ".", "."],
}

STACK = {  # capitals 6 pixels high, for the words written top to bottom on the tall keys
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#"],
    "B": ["####.", "#...#", "####.", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "####.", "#....", "#....", "#####"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", "###"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#..#.", "#...#"],
    "S": [".####", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
}

BIG = {  # bold figures 9 pixels high, for the digits and the exponent key
    "0": [".####.", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."],
    "1": ["..##", ".###", "####", "..##", "..##", "..##", "..##", "..##", "..##"],
    "2": [".####.", "##..##", "....##", "....##", "...##.", "..##..", ".##...", "##....", "######"],
    "3": [".####.", "##..##", "....##", "....##", "..###.", "....##", "....##", "##..##", ".####."],
    "4": ["....##", "...###", "..####", ".##.##", "##..##", "######", "....##", "....##", "....##"],
    "5": ["######", "##....", "##....", "#####.", "....##", "....##", "....##", "##..##", ".####."],
    "6": ["..###.", ".##...", "##....", "#####.", "##..##", "##..##", "##..##", "##..##", ".####."],
    "7": ["######", "....##", "....##", "...##.", "...##.", "..##..", "..##..", ".##...", ".##..."],
    "8": [".####.", "##..##", "##..##", "##..##", ".####.", "##..##", "##..##", "##..##", ".####."],
    "9": [".####.", "##..##", "##..##", "##..##", ".#####", "....##", "....##", "...##.", ".###.."],
    "E": ["######", "##....", "##....", "##....", "#####.", "##....", "##....", "##....", "######"],
}

SUP = {  # superscripts
    "x": ["#..#", ".##.", ".##.", "#..#"],
    "2": ["##.", "..#", ".#.", "#..", "###"],
}


# ---------------------------------------------------------------------------------------------------------
# Outlines of the same glyphs, for the faces drawn at two and three times the size. Coordinates are those of
# the pixel glyphs (a pixel's centre at whole numbers, y down), so a glyph's outline covers its pixels; the
# strokes run through the pixels' centres and are drawn with the font's pen: (1, 1) for the thin fonts, one
# pixel wide both ways, and (2, 1) for the bold figures, whose upright strokes are two pixels wide and whose
# level strokes one pixel high, as in the pixel figures. Items:
#   ("line", points, ends)  a stroke; ends "ss", "sb", "bs" or "bb": square (half the pen beyond the end
#                           point) or butt, for the start and the end
#   ("loop", points)        a closed stroke
#   ("slant", x0, y0, x1, y1, align0, align1)  a straight stroke from the top edge y0 to the bottom edge y1
#                           (edges, not centres), cut level at both; x0 and x1 are where its top and bottom
#                           edges lie: their left end ("l"), centre ("c") or right end ("r")
#   ("fill", points)        a polygon
#   ("dot", x, y, r)        a disc


def arc(cx, cy, rx, ry, a0, a1, step=5.0):
    """Points along an ellipse's arc from angle a0 to a1 (degrees; 0 is +x, 90 is +y, downward)."""
    n = max(2, int(math.ceil(abs(a1 - a0) / step)) + 1)
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / (n - 1))),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / (n - 1)))) for i in range(n)]


def rounded(x0, y0, x1, y1, rx, ry):
    """The centre line of a rounded rectangle, a closed path."""
    return (arc(x1 - rx, y0 + ry, rx, ry, 270, 360) + arc(x1 - rx, y1 - ry, rx, ry, 0, 90) +
            arc(x0 + rx, y1 - ry, rx, ry, 90, 180) + arc(x0 + rx, y0 + ry, rx, ry, 180, 270))


def box(x0, y0, x1, y1):
    """The polygon over the pixels x0..x1, y0..y1 (inclusive), as rect() gives them."""
    return ("fill", [(x0 - 0.5, y0 - 0.5), (x1 + 0.5, y0 - 0.5), (x1 + 0.5, y1 + 0.5), (x0 - 0.5, y1 + 0.5)])


WORD_OUTLINE = {
    "A": [("line", [(0, 6), (0, 1.5)] + arc(1.5, 1.5, 1.5, 1.5, 180, 360) + [(3, 6)], "ss"),
          ("line", [(0, 3), (3, 3)], "ss")],
    "B": [("line", [(0, 3), (1.5, 3)] + arc(1.5, 1.5, 1.5, 1.5, 90, -90) + [(0, 0), (0, 6), (1.5, 6)] +
           arc(1.5, 4.5, 1.5, 1.5, 90, -90), "ss")],
    "C": [("line", arc(1.5, 1.5, 1.5, 1.5, -30, -180) + arc(1.5, 4.5, 1.5, 1.5, 180, 30), "bb")],
    "E": [("line", [(3, 0), (0, 0), (0, 6), (3, 6)], "ss"), ("line", [(0, 3), (2, 3)], "ss")],
    "G": [("line", arc(1.5, 1.5, 1.5, 1.5, -30, -180) + arc(1.5, 4.5, 1.5, 1.5, 180, 90) +
           [(3, 6), (3, 3), (2, 3)], "bs")],
    "H": [("line", [(0, 0), (0, 6)], "ss"), ("line", [(3, 0), (3, 6)], "ss"), ("line", [(0, 3), (3, 3)], "ss")],
    "I": [("line", [(0, 0), (2, 0)], "ss"), ("line", [(1, 0), (1, 6)], "ss"), ("line", [(0, 6), (2, 6)], "ss")],
    "L": [("line", [(0, 0), (0, 6), (3, 6)], "ss")],
    "N": [("line", [(0, 0), (0, 6)], "ss"), ("line", [(4, 0), (4, 6)], "ss"),
          ("slant", -0.5, -0.5, 4.5, 6.5, "l", "r")],
    "O": [("loop", rounded(0, 0, 3, 6, 1.5, 1.5))],
    "P": [("line", [(0, 6), (0, 0), (1.5, 0)] + arc(1.5, 1.5, 1.5, 1.5, -90, 90) + [(0, 3)], "ss")],
    "R": [("line", [(0, 6), (0, 0), (1.5, 0)] + arc(1.5, 1.5, 1.5, 1.5, -90, 90) + [(0, 3)], "ss"),
          ("slant", 1.6, 3.5, 3.5, 6.5, "c", "r")],
    "S": [("line", arc(1.5, 1.5, 1.5, 1.5, -25, -270) + arc(1.5, 4.5, 1.5, 1.5, -90, 155), "bb")],
    "T": [("line", [(0, 0), (4, 0)], "ss"), ("line", [(2, 0), (2, 6)], "ss")],
    "X": [("slant", -0.5, -0.5, 4.5, 6.5, "l", "r"), ("slant", 4.5, -0.5, -0.5, 6.5, "r", "l")],
    "Z": [("line", [(0, 0), (4, 0)], "ss"), ("line", [(0, 6), (4, 6)], "ss"),
          ("slant", 4.5, 0.5, -0.5, 5.5, "r", "l")],
    "0": [("loop", rounded(0, 0, 3, 6, 1.5, 1.5))],
    "1": [("line", [(0, 1), (1, 0), (1, 6)], "ss"), ("line", [(0, 6), (2, 6)], "ss")],
    "/": [("slant", 3.5, -0.5, -0.5, 6.5, "r", "l")],
    "!": [("line", [(0, 0), (0, 4)], "ss"), box(0, 6, 0, 6)],
    "x": [("slant", -0.5, 1.5, 4.5, 6.5, "l", "r"), ("slant", 4.5, 1.5, -0.5, 6.5, "r", "l")],
    "y": [("line", [(0, 2), (0, 4.5)] + arc(1.5, 4.5, 1.5, 1.5, 180, 90) + [(3, 6)], "ss"),
          ("line", [(3, 2), (3, 7)] + arc(2, 7, 1, 1, 0, 90) + [(1, 8)], "ss")],
    "e": [("line", [(0, 4), (3, 4)] + arc(1.5, 4, 1.5, 2, 0, -180) + [(0, 5)] + arc(1, 5, 1, 1, 180, 90) +
           [(3, 6)], "ss")],
    " ": [],
}

STACK_OUTLINE = {
    "A": [("line", [(0, 5), (0, 2)] + arc(2, 2, 2, 2, 180, 360) + [(4, 5)], "ss"), ("line", [(0, 3), (4, 3)], "ss")],
    "B": [("line", [(0, 2), (3, 2)] + arc(3, 1, 1, 1, 90, -90) + [(0, 0), (0, 5), (3, 5)] +
           arc(3, 3.5, 1, 1.5, 90, -90), "ss")],
    "E": [("line", [(4, 0), (0, 0), (0, 5), (4, 5)], "ss"), ("line", [(0, 2), (3, 2)], "ss")],
    "I": [("line", [(0, 0), (2, 0)], "ss"), ("line", [(1, 0), (1, 5)], "ss"), ("line", [(0, 5), (2, 5)], "ss")],
    "N": [("line", [(0, 0), (0, 5)], "ss"), ("line", [(4, 0), (4, 5)], "ss"),
          ("slant", -0.5, -0.5, 4.5, 5.5, "l", "r")],
    "O": [("loop", rounded(0, 0, 4, 5, 2, 2))],
    "P": [("line", [(0, 5), (0, 0), (3, 0)] + arc(3, 1.5, 1, 1.5, -90, 90) + [(0, 3)], "ss")],
    "R": [("line", [(0, 5), (0, 0), (3, 0)] + arc(3, 1.5, 1, 1.5, -90, 90) + [(0, 3)], "ss"),
          ("slant", 2.2, 3.5, 4.5, 5.5, "c", "r")],
    "S": [("line", [(4, 0), (1, 0)] + arc(1, 1, 1, 1, 270, 90) + arc(3, 3.5, 1, 1.5, -90, 90) + [(0, 5)], "ss")],
    "T": [("line", [(0, 0), (4, 0)], "ss"), ("line", [(2, 0), (2, 5)], "ss")],
    "U": [("line", [(0, 0), (0, 3)] + arc(2, 3, 2, 2, 180, 0) + [(4, 0)], "ss")],
}

BIG_OUTLINE = {
    "0": [("loop", rounded(0.5, 0, 4.5, 8, 2, 2.5))],
    "1": [("line", [(2.5, 0), (2.5, 8)], "ss"), ("fill", [(1.5, -0.5), (1.5, 1.2), (-0.5, 2.5), (-0.5, 1.3)])],
    "2": [("line", arc(2.5, 2.25, 2, 2.25, 195, 395) + [(0.5, 7.4), (0.5, 8), (4.5, 8)], "bs")],
    "3": [("line", arc(2.5, 2, 2, 2, 200, 450) + [(1.5, 4)], "bs"),
          ("line", [(1.5, 4)] + arc(2.5, 6, 2, 2, 270, 520), "sb")],
    "4": [("line", [(4.5, 0), (4.5, 8)], "ss"), ("line", [(4.5, 0), (0.5, 4.4), (0.5, 5), (4.5, 5)], "ss")],
    "5": [("line", [(4.5, 0), (0.5, 0), (0.5, 3), (2.5, 3)] + arc(2.5, 5.5, 2, 2.5, 270, 520), "sb")],
    "6": [("loop", rounded(0.5, 3, 4.5, 8, 2, 2.5)),
          ("line", [(4.5, 0), (3.5, 0)] + arc(3.5, 4.5, 3, 4.5, 270, 180), "sb")],
    "7": [("line", [(0.5, 0), (4.5, 0)], "ss"), ("slant", 5.5, 0.5, 1.5, 8.5, "r", "c")],
    "8": [("loop", rounded(0.7, 0, 4.3, 4, 1.8, 2)), ("loop", rounded(0.5, 4, 4.5, 8, 2, 2))],
    "9": [("loop", rounded(0.5, 0, 4.5, 5, 2, 2.5)),
          ("line", [(1.5, 8)] + arc(1.5, 3.5, 3, 4.5, 90, 0), "bb")],
    "E": [("line", [(4.5, 0), (0.5, 0), (0.5, 8), (4.5, 8)], "ss"), ("line", [(0.5, 4), (3.5, 4)], "ss")],
}

SUP_OUTLINE = {
    "x": [("slant", -0.5, -0.5, 3.5, 3.5, "l", "r"), ("slant", 3.5, -0.5, -0.5, 3.5, "r", "l")],
    "2": [("line", [(0, 0.2)] + arc(1, 1.1, 1, 1.1, 240, 400) + [(0, 4), (2, 4)], "ss")],
}

THIN, BOLD = (1.0, 1.0), (2.0, 1.0)  # pens: (width, height)


def _stroke(points, closed, ends, miter_limit=2.2):
    """Polygons covering a stroke one unit wide along points: a quadrilateral per segment, a mitre at each
    turn (a disc where the mitre would reach further than miter_limit half widths), the ends square or butt."""
    pts = [p for i, p in enumerate(points) if i == 0 or math.dist(p, points[i - 1]) > 1e-9]
    if closed and math.dist(pts[0], pts[-1]) <= 1e-9:
        pts.pop()
    hw = 0.5
    segs = list(zip(pts, pts[1:] + pts[:1])) if closed else list(zip(pts, pts[1:]))
    dirs = []
    for (ax, ay), (bx, by) in segs:
        n = math.hypot(bx - ax, by - ay)
        dirs.append(((bx - ax) / n, (by - ay) / n))
    polys = []
    for i, ((a, b), (dx, dy)) in enumerate(zip(segs, dirs)):
        (ax, ay), (bx, by) = a, b
        if not closed and i == 0 and ends[0] == "s":
            ax, ay = ax - dx * hw, ay - dy * hw
        if not closed and i == len(segs) - 1 and ends[1] == "s":
            bx, by = bx + dx * hw, by + dy * hw
        nx, ny = -dy * hw, dx * hw
        polys.append([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)])
    joins = range(len(segs)) if closed else range(1, len(segs))
    for i in joins:
        (d1x, d1y), (d2x, d2y) = dirs[i - 1], dirs[i]
        vx, vy = segs[i][0]
        cross = d1x * d2y - d1y * d2x
        dot = d1x * d2x + d1y * d2y
        if abs(cross) < 1e-9 and dot > 0:
            continue
        reach = 1.0 / max(math.sqrt(max((1.0 + dot) / 2.0, 0.0)), 1e-9)  # mitre length in half widths
        if reach > miter_limit:
            polys.append(arc(vx, vy, hw, hw, 0, 360, step=10))
            continue
        side = 1.0 if cross < 0 else -1.0  # the outside of the turn
        n1 = (-d1y * side * hw, d1x * side * hw)
        n2 = (-d2y * side * hw, d2x * side * hw)
        bx, by = n1[0] + n2[0], n1[1] + n2[1]
        bl = math.hypot(bx, by)
        m = (vx + bx / bl * hw * reach, vy + by / bl * hw * reach)
        polys.append([(vx, vy), (vx + n1[0], vy + n1[1]), m, (vx + n2[0], vy + n2[1])])
    return polys


def _slant(x0, y0, x1, y1, a0, a1):
    """A straight stroke one unit wide between the level lines y0 and y1, cut level at both."""
    hw = 0.5
    for _ in range(8):  # the level cut's half length depends on the slope, which depends on it
        c0 = x0 + {"l": hw, "c": 0.0, "r": -hw}[a0]
        c1 = x1 + {"l": hw, "c": 0.0, "r": -hw}[a1]
        hw = 0.5 * math.hypot(c1 - c0, y1 - y0) / abs(y1 - y0)
    return [[(c0 - hw, y0), (c0 + hw, y0), (c1 + hw, y1), (c1 - hw, y1)]]


def outline_polygons(items, pen):
    """The polygons of an outline's items drawn with pen (width, height)."""
    pw, ph = pen
    out = []
    for item in items:
        kind = item[0]
        if kind == "fill":
            out.append(list(item[1]))
            continue
        if kind == "dot":
            _, x, y, r = item
            out.append(arc(x, y, r, r, 0, 360, step=6))
            continue
        # strokes are made one unit wide in a space squeezed by the pen, then stretched back
        if kind == "slant":
            _, x0, y0, x1, y1, a0, a1 = item
            polys = _slant(x0 / pw, y0 / ph, x1 / pw, y1 / ph, a0, a1)
        else:
            pts = [(x / pw, y / ph) for x, y in item[1]]
            polys = _stroke(pts, kind == "loop", item[2] if kind == "line" else "bb")
        out.extend([[(x * pw, y * ph) for x, y in p] for p in polys])
    return out


class Legend:
    """A legend twice over: its ink pixels on the face at 1x, and its outline, polygons in the same
    coordinates, for the faces at the larger scales. Placing uses the pixels, so each scale puts the legend
    at the same place."""

    def __init__(self, pixels, polygons=()):
        self.pixels = set(pixels)
        self.polygons = [list(p) for p in polygons]

    def __or__(self, other):
        return Legend(self.pixels | other.pixels, self.polygons + other.polygons)

    def moved(self, dx, dy):
        return Legend(shift(self.pixels, dx, dy), [[(x + dx, y + dy) for x, y in p] for p in self.polygons])


class Font:
    def __init__(self, rows, outline, pen):
        self.rows, self.outline, self.pen = rows, outline, pen

    def letter(self, ch, dx=0, dy=0):
        return Legend(glyph(self.rows[ch]), outline_polygons(self.outline[ch], self.pen)).moved(dx, dy)

    def width(self, ch):
        return width(self.rows[ch])

    def height(self, ch):
        return len(self.rows[ch])


WORD_FONT = Font(WORD, WORD_OUTLINE, THIN)
STACK_FONT = Font(STACK, STACK_OUTLINE, THIN)
BIG_FONT = Font(BIG, BIG_OUTLINE, BOLD)
SUP_FONT = Font(SUP, SUP_OUTLINE, THIN)


# ---------------------------------------------------------------------------------------------------------
# Legends: these helpers build and combine them.


def glyph(rows, dx=0, dy=0):
    return {(x + dx, y + dy) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"}


def width(rows):
    return max(len(r) for r in rows)


def shift(pixels, dx, dy):
    return {(x + dx, y + dy) for x, y in pixels}


def bbox(pixels):
    xs = [p[0] for p in pixels]
    ys = [p[1] for p in pixels]
    return min(xs), min(ys), max(xs), max(ys)


def text(font, s, gap=1):
    """A line of text; y 0 is the top of the capitals."""
    out, x = Legend(()), 0
    for ch in s:
        out |= font.letter(ch, x, 0)
        x += font.width(ch) + gap
    return out


def beside(*parts, gap=1):
    """Parts side by side, each keeping its own vertical position."""
    out, x = Legend(()), 0
    for p in parts:
        x0, _, x1, _ = bbox(p.pixels)
        out |= p.moved(x - x0, 0)
        x += x1 - x0 + 1 + gap
    return out


def with_superscript(base, sup, raise_to=-2, gap=1):
    """base with sup set to its upper right, the superscript's top at raise_to."""
    _, _, x1, _ = bbox(base.pixels)
    sx0, sy0, _, _ = bbox(sup.pixels)
    return base | sup.moved(x1 + 1 + gap - sx0, raise_to - sy0)


def stacked(font, word, gap):
    """A word written top to bottom, each letter centred on the column."""
    out, y = Legend(()), 0
    widest = max(font.width(c) for c in word)
    for ch in word:
        out |= font.letter(ch, (widest - font.width(ch)) // 2, y)
        y += font.height(ch) + gap
    return out


def rect(x0, y0, x1, y1):
    return {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}


def line(x0, y0, x1, y1):
    """The pixels of a one-pixel line (Bresenham)."""
    out = set()
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        out.add((x0, y0))
        if (x0, y0) == (x1, y1):
            return out
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


# Symbols, drawn rather than taken from a font, in the weight of the bold figures.


def plus(size=10, stroke=2):
    a = (size - stroke) // 2
    return Legend(rect(0, a, size - 1, a + stroke - 1) | rect(a, 0, a + stroke - 1, size - 1),
                  outline_polygons([box(0, a, size - 1, a + stroke - 1), box(a, 0, a + stroke - 1, size - 1)], THIN))


def minus(size=10, stroke=2):
    return Legend(rect(0, 0, size - 1, stroke - 1), outline_polygons([box(0, 0, size - 1, stroke - 1)], THIN))


def times(size=8):
    out = set()
    for i in range(size):
        out |= {(i, i), (size - 1 - i, i)}
        if i + 1 < size:
            out |= {(i + 1, i), (size - 2 - i, i)}
    # two bars 1.5 pixels wide, their square ends reaching the pixels' corners
    e, f = -0.5 + 0.75 / math.sqrt(2), size - 0.5 - 0.75 / math.sqrt(2)
    pen = (1.5, 1.5)
    return Legend(out, outline_polygons([("line", [(e, e), (f, f)], "bb"), ("line", [(f, e), (e, f)], "bb")], pen))


def divide():
    return Legend(rect(4, 0, 5, 1) | rect(0, 4, 9, 5) | rect(4, 8, 5, 9),
                  outline_polygons([("dot", 4.5, 0.5, 1.2), box(0, 4, 9, 5), ("dot", 4.5, 8.5, 1.2)], THIN))


def point():
    return Legend(glyph([".##.", "####", "####", ".##."]), outline_polygons([("dot", 1.5, 1.5, 2.0)], THIN))


def down_arrow():
    return Legend(rect(3, 0, 4, 5) | glyph(["########", ".######.", "..####..", "...##..."], 0, 6),
                  outline_polygons([box(3, 0, 4, 6), ("fill", [(-0.5, 5.5), (7.5, 5.5), (3.5, 9.5)])], THIN))


def plus_minus():
    return plus(8, 2) | Legend(rect(0, 10, 7, 11), outline_polygons([box(0, 10, 7, 11)], THIN))


def pi():
    pixels = glyph([
        ".#########",
        "##########",
        "..##..##..",
        "..##..##..",
        "..##..##..",
        "..##..##..",
        "..##..##..",
        ".##...##..",
        "##.....##.",
    ])
    shape = [
        ("fill", [(0.5, -0.5), (9.5, -0.5), (9.5, 1.5), (-0.5, 1.5), (-0.5, 0.5)]),
        ("line", [(2.5, 1)] + arc(0.5, 1, 2, 7, 0, 90), "sb"),
        ("line", [(6.5, 1), (6.5, 6.2)] + arc(8.3, 6.2, 1.8, 1.8, 180, 90), "sb"),
    ]
    return Legend(pixels, outline_polygons(shape, BOLD))


def root_x():
    """The root sign over x: a tick, the long stroke up and the bar over the radicand."""
    x = WORD_FONT.letter("x", 7, 1)  # lowercase x: rows 3..7
    pixels = {(0, 5), (1, 5)} | line(2, 6, 3, 8) | line(4, 8, 6, 0) | rect(6, 0, 13, 0)
    sign = [("line", [(0, 5.2), (1.2, 5.2), (3.3, 8), (6.1, 0), (13, 0)], "ss")]
    return Legend(pixels, outline_polygons(sign, THIN)) | x


def exchange():
    """x, the arrows of an exchange (right over left), y."""
    arrows = Legend(glyph([
        ".....#.",
        "#######",
        ".....#.",
        ".......",
        ".#.....",
        "#######",
        ".#.....",
    ], 0, 1), outline_polygons([
        ("line", [(0, 2), (5.6, 2)], "sb"), ("line", [(4.4, 0.6), (6, 2), (4.4, 3.4)], "bb"),
        ("line", [(0.4, 6), (6, 6)], "bs"), ("line", [(1.6, 4.6), (0, 6), (1.6, 7.4)], "bb"),
    ], THIN))
    return beside(WORD_FONT.letter("x"), arrows, WORD_FONT.letter("y"), gap=2)


# ---------------------------------------------------------------------------------------------------------
# Key faces

WHITE = (255, 255, 255)
SECOND = (255, 236, 150)  # the legends of the second faces: a warm, pale yellow
KEY_SIZE = (33, 25)
ZERO_SIZE = (73, 25)
TALL_SIZE = (33, 57)

LILAC = {
    "edge": (70, 50, 104),  # the outline round the key
    "light": (232, 220, 250),  # top and left bevel
    "light2": (200, 182, 232),
    "dark": (104, 78, 148),  # bottom and right bevel
    "dark2": (128, 102, 172),
    "top": (170, 144, 214),  # face gradient, top to bottom
    "bottom": (138, 110, 190),
    "shadow": (74, 48, 112),  # under the legends
}

TEAL = {
    "edge": (16, 66, 70),
    "light": (170, 232, 226),
    "light2": (120, 200, 196),
    "dark": (20, 92, 96),
    "dark2": (34, 112, 116),
    "top": (72, 170, 168),
    "bottom": (42, 134, 136),
    "shadow": (12, 70, 72),
}


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def key_face(size, pal):
    """A blank key: outline, two-step bevel lit from the top left, a softly shaded face."""
    w, h = size
    img = Image.new("RGB", size)
    px = img.load()
    for y in range(h):
        c = mix(pal["top"], pal["bottom"], y / (h - 1))
        for x in range(w):
            px[x, y] = c
    for x in range(1, w - 1):
        px[x, 1] = pal["light"]
        px[x, 2] = mix(pal["light2"], px[x, 2], 0.5)
        px[x, h - 2] = pal["dark"]
        px[x, h - 3] = pal["dark2"]
    for y in range(1, h - 1):
        px[1, y] = pal["light"]
        if 2 <= y <= h - 3:
            px[2, y] = mix(pal["light2"], px[2, y], 0.5)
        px[w - 2, y] = pal["dark"]
        if 2 <= y <= h - 3:
            px[w - 3, y] = pal["dark2"]
    # where the bevels meet, the corner pixels take the darker side
    px[w - 2, 1] = px[1, h - 2] = mix(pal["light"], pal["dark"], 0.5)
    for x in range(w):
        px[x, 0] = px[x, h - 1] = pal["edge"]
    for y in range(h):
        px[0, y] = px[w - 1, y] = pal["edge"]
    # soften the outline's corners a little
    for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        px[x, y] = mix(pal["edge"], (0, 0, 0), 0.35)
    return img


def put_legend(img, legend, colour, pal):
    """Ink the legend centred on the face, over a one-pixel shadow below right.

    The ink itself is centred (half a pixel rounds right and down); the shadow falls outside that."""
    w, h = img.size
    x0, y0, x1, y1 = bbox(legend)
    lw, lh = x1 - x0 + 1, y1 - y0 + 1
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0
    ox = int(cx - (lw - 1) / 2.0 + 0.5) - x0
    oy = int(cy - (lh - 1) / 2.0 + 0.5) - y0
    px = img.load()
    for x, y in legend:
        px[x + ox + 1, y + oy + 1] = pal["shadow"]
    for x, y in legend:
        px[x + ox, y + oy] = colour
    return img


def lilac_face(size, legend, colour=WHITE):
    img = key_face(size, LILAC)
    if legend:
        put_legend(img, legend.pixels, colour, LILAC)
    return img


def numlock_face(lit):
    """The teal Num Lock key with its indicator lamp: dark, or lit with a glow round it."""
    pal = dict(TEAL)
    if lit:
        pal["top"] = mix(TEAL["top"], (255, 255, 255), 0.18)
        pal["bottom"] = mix(TEAL["bottom"], (255, 255, 255), 0.14)
    img = key_face(KEY_SIZE, pal)
    px = img.load()
    w, h = KEY_SIZE
    lx0, ly0, lx1, ly1 = 11, 9, 21, 14  # the lamp, 11 by 6 with its rim, centred
    if lit:
        for y in range(3, h - 3):
            for x in range(3, w - 3):
                dx = max(lx0 - x, 0, x - lx1)
                dy = max(ly0 - y, 0, y - ly1)
                d = (dx * dx + dy * dy) ** 0.5
                if d > 0:
                    px[x, y] = mix(px[x, y], (190, 255, 225), 0.55 * 0.5 ** (d / 1.6))
    for y in range(ly0, ly1 + 1):
        for x in range(lx0, lx1 + 1):
            rim = x in (lx0, lx1) or y in (ly0, ly1)
            corner = x in (lx0, lx1) and y in (ly0, ly1)
            if lit:
                c = (120, 220, 170) if rim else mix((210, 255, 230), (150, 250, 190), (y - ly0 - 1) / 3.0)
                if corner:
                    c = mix(c, px[x, y], 0.5)
            else:
                c = (18, 74, 72) if rim else mix((30, 96, 88), (44, 118, 104), (y - ly0 - 1) / 3.0)
                if corner:
                    c = mix(c, px[x, y], 0.5)
            px[x, y] = c
    if lit:
        px[lx0 + 2, ly0 + 1] = px[lx0 + 3, ly0 + 1] = (255, 255, 255)
    else:
        px[lx0 + 2, ly0 + 1] = (70, 140, 128)
    # a pale lip under the lamp, as if it were set into the key
    for x in range(lx0 + 1, lx1):
        px[x, ly1 + 1] = mix(px[x, ly1 + 1], (255, 255, 255), 0.25)
    return img


# Faces at two and three times the size (for displays at 200 % and 300 %): the same keys drawn at that
# size, not the 1x faces enlarged. The outline and each bevel step are `scale` pixels wide, the shading
# runs over the taller face, the legends are filled from their outlines with anti-aliasing, and their
# shadow falls `scale` pixels below right.

SUPERSAMPLE = 16  # samples across each pixel when filling outlines


def coverage(size, polygons, ss=SUPERSAMPLE):
    """How much of each pixel of an image of size the polygons cover (their union), 0..255. Polygon
    coordinates are in pixels of that image, a pixel spanning x..x+1."""
    w, h = size
    mask = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(mask)
    for p in polygons:
        d.polygon([(x * ss, y * ss) for x, y in p], fill=255)
    # close the pinholes PIL leaves where many polygons meet; PIL also fills a polygon's right and bottom
    # edges inclusively, one sample too far: take that sample back
    mask = mask.filter(ImageFilter.MaxFilter(3)).filter(ImageFilter.MinFilter(3))
    mask = ImageChops.darker(mask, ImageChops.offset(mask, -1, 0))
    mask = ImageChops.darker(mask, ImageChops.offset(mask, 0, -1))
    return mask.reduce(ss)


def paint(img, alpha, colour):
    """img with colour laid over it where alpha (0..255) says."""
    return Image.composite(Image.new("RGB", img.size, colour), img, alpha)


def key_face_scaled(size, pal, scale):
    """key_face at scale times the size: rings `scale` pixels wide, where light and dark meet on the
    diagonal at the top right and bottom left corners (half and half on it)."""
    w, h = size[0] * scale, size[1] * scale
    img = Image.new("RGB", (w, h))
    px = img.load()
    corner = mix(pal["edge"], (0, 0, 0), 0.35)
    for y in range(h):
        face = mix(pal["top"], pal["bottom"], y / (h - 1))
        for x in range(w):
            left, top, right, bottom = x, y, w - 1 - x, h - 1 - y
            ring = min(left, top, right, bottom) // scale
            if ring == 0:
                near_corner = min(left, right) < scale and min(top, bottom) < scale
                px[x, y] = corner if near_corner else pal["edge"]
                continue
            if ring >= 3:
                px[x, y] = face
                continue
            lit = min(left, top)
            shaded = min(right, bottom)
            if ring == 1:
                light, dark = pal["light"], pal["dark"]
            else:
                light, dark = mix(pal["light2"], face, 0.5), pal["dark2"]
            if lit < shaded:
                px[x, y] = light
            elif shaded < lit:
                px[x, y] = dark
            else:
                px[x, y] = mix(light, dark, 0.5)
    return img


def put_legend_scaled(img, legend, colour, pal, scale):
    """put_legend for a face at scale times the size: the legend at the same place as on the 1x face,
    filled from its outline, over its shadow `scale` pixels below right."""
    w, h = img.size[0] // scale, img.size[1] // scale
    x0, y0, x1, y1 = bbox(legend.pixels)
    lw, lh = x1 - x0 + 1, y1 - y0 + 1
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0
    ox = int(cx - (lw - 1) / 2.0 + 0.5) - x0
    oy = int(cy - (lh - 1) / 2.0 + 0.5) - y0
    # a pixel (x, y) of the 1x face spans x..x+1: its centre, where the outlines have x, is at x + 0.5
    polys = [[((x + ox + 0.5) * scale, (y + oy + 0.5) * scale) for x, y in p] for p in legend.polygons]
    ink = coverage(img.size, polys)
    img = paint(img, ImageChops.offset(ink, scale, scale), pal["shadow"])
    return paint(img, ink, colour)


def lilac_face_scaled(size, legend, scale, colour=WHITE):
    img = key_face_scaled(size, LILAC, scale)
    return put_legend_scaled(img, legend, colour, LILAC, scale) if legend else img


def numlock_face_scaled(lit, scale):
    """numlock_face at scale times the size: the lamp's rim `scale` pixels wide with rounded corners, its
    glass shaded top to bottom, the glow and the lip beneath drawn at that size."""
    pal = dict(TEAL)
    if lit:
        pal["top"] = mix(TEAL["top"], (255, 255, 255), 0.18)
        pal["bottom"] = mix(TEAL["bottom"], (255, 255, 255), 0.14)
    img = key_face_scaled(KEY_SIZE, pal, scale)
    px = img.load()
    w, h = img.size
    lx0, ly0, lx1, ly1 = 11, 9, 21, 14  # the lamp's pixels at 1x
    if lit:
        for y in range(3 * scale, h - 3 * scale):
            v = (y + 0.5) / scale - 0.5  # where the pixel's centre lies on the 1x face
            for x in range(3 * scale, w - 3 * scale):
                u = (x + 0.5) / scale - 0.5
                dx = max(lx0 - u, 0, u - lx1)
                dy = max(ly0 - v, 0, v - ly1)
                d = (dx * dx + dy * dy) ** 0.5
                if d > 0:
                    px[x, y] = mix(px[x, y], (190, 255, 225), 0.55 * 0.5 ** (d / 1.6))
    # a pale lip under the lamp, as if it were set into the key
    for y in range((ly1 + 1) * scale, (ly1 + 2) * scale):
        for x in range((lx0 + 1) * scale, lx1 * scale):
            px[x, y] = mix(px[x, y], (255, 255, 255), 0.25)

    def lamp_shape(inset, radius):
        x0, y0, x1, y1 = lx0 + inset, ly0 + inset, lx1 + 1 - inset, ly1 + 1 - inset
        return [[(x * scale, y * scale) for x, y in arc(x1 - radius, y0 + radius, radius, radius, 270, 360) +
                 arc(x1 - radius, y1 - radius, radius, radius, 0, 90) +
                 arc(x0 + radius, y1 - radius, radius, radius, 90, 180) +
                 arc(x0 + radius, y0 + radius, radius, radius, 180, 270)]]

    rim = (120, 220, 170) if lit else (18, 74, 72)
    top, bottom = ((210, 255, 230), (150, 250, 190)) if lit else ((30, 96, 88), (44, 118, 104))
    img = paint(img, coverage(img.size, lamp_shape(0, 0.8)), rim)
    glass = Image.new("RGB", img.size)
    gp = glass.load()
    for y in range(h):
        t = min(max(((y + 0.5) / scale - 0.5 - ly0 - 1) / 3.0, 0.0), 1.0)
        c = mix(top, bottom, t)
        for x in range(w):
            gp[x, y] = c
    img = Image.composite(glass, img, coverage(img.size, lamp_shape(1, 0.4)))
    # the glint on the glass: a short white bar when lit, a dull spot when dark
    gx0, gy0 = lx0 + 2, ly0 + 1
    if lit:
        glint = [(gx0 + 0.1, gy0 + 0.15), (gx0 + 1.9, gy0 + 0.15), (gx0 + 1.9, gy0 + 0.85), (gx0 + 0.1, gy0 + 0.85)]
        colour = (255, 255, 255)
    else:
        glint = arc(gx0 + 0.5, gy0 + 0.5, 0.45, 0.4, 0, 360, step=10)
        colour = (70, 140, 128)
    return paint(img, coverage(img.size, [[(x * scale, y * scale) for x, y in glint]]), colour)


def strip(faces):
    w, h = faces[0].size
    out = Image.new("RGB", (w * len(faces), h))
    for i, f in enumerate(faces):
        out.paste(f, (i * w, 0))
    return out


def word(s):
    return text(WORD_FONT, s)


def big(s):
    return text(BIG_FONT, s, gap=2)


# name: (size, [face 1 legend, face 2 legend]); None for the second face means a single-face key.
def key_table():
    x = WORD_FONT.letter("x")
    sup_x = SUP_FONT.letter("x")
    return [
        ("Log", KEY_SIZE, word("LOG"), with_superscript(word("10"), sup_x, raise_to=-2)),
        ("Inverse", KEY_SIZE, word("1/x"), with_superscript(WORD_FONT.letter("y"), sup_x, raise_to=-1)),
        ("Root", KEY_SIZE, root_x(), with_superscript(x, SUP_FONT.letter("2"), raise_to=0)),
        ("SIN", KEY_SIZE, word("SIN"), word("ASIN")),
        ("COS", KEY_SIZE, word("COS"), word("ACOS")),
        ("TAN", KEY_SIZE, word("TAN"), word("ATAN")),
        ("Ln", KEY_SIZE, word("LN"), with_superscript(WORD_FONT.letter("e"), sup_x, raise_to=-1)),
        ("Neg", KEY_SIZE, plus_minus(), pi()),
        ("Exp", KEY_SIZE, big("E"), word("N!")),
        ("Exchange", KEY_SIZE, exchange(), word("LAST X")),
        ("Store", KEY_SIZE, word("STO"), None),
        ("PopOff", KEY_SIZE, down_arrow(), None),
        ("Recall", KEY_SIZE, word("RCL"), None),
        ("NumLock", KEY_SIZE, None, None),
        ("Divide", KEY_SIZE, divide(), word("ON TOP")),
        ("Multiply", KEY_SIZE, times(), None),
        ("Subtract", KEY_SIZE, minus(), word("SIZE")),
        ("Seven", KEY_SIZE, big("7"), None),
        ("Eight", KEY_SIZE, big("8"), None),
        ("Nine", KEY_SIZE, big("9"), None),
        ("Add", TALL_SIZE, plus(12, 2), stacked(STACK_FONT, "OPTIONS", 1)),
        ("Four", KEY_SIZE, big("4"), None),
        ("Five", KEY_SIZE, big("5"), None),
        ("Six", KEY_SIZE, big("6"), None),
        ("Three", KEY_SIZE, big("3"), None),
        ("Two", KEY_SIZE, big("2"), None),
        ("One", KEY_SIZE, big("1"), None),
        ("Enter", TALL_SIZE, stacked(STACK_FONT, "ENTER", 2), stacked(STACK_FONT, "ABOUT", 2)),
        ("Zero", ZERO_SIZE, big("0"), word("HELP")),
        ("Decimal", KEY_SIZE, point(), None),
    ]


def make_strips(scale=1):
    """Every key's strip, its faces drawn at scale (1, 2 or 3) times the size."""
    strips = {}
    for name, size, first, second in key_table():
        if name == "NumLock":
            if scale == 1:
                off, on = numlock_face(False), numlock_face(True)
            else:
                off, on = numlock_face_scaled(False, scale), numlock_face_scaled(True, scale)
            faces = [off, off.copy(), on]
        else:
            legends = [(first, WHITE)] + ([(second, SECOND)] if second is not None else [])
            if scale == 1:
                faces = [lilac_face(size, legend, colour) for legend, colour in legends]
            else:
                faces = [lilac_face_scaled(size, legend, scale, colour) for legend, colour in legends]
        strips[name] = strip(faces)
    return strips


# ---------------------------------------------------------------------------------------------------------
# Background: soft clouds of value noise in blue-grey


def md(v, dpi):
    """v pixels at 96 DPI in pixels at dpi, rounded as Windows' MulDiv rounds (halves away from zero)."""
    return (v * dpi + 48) // 96


def value_noise(w, h, cell, rng, dpi=96, W=None, H=None):
    """One octave of value noise for a w by h picture at 96 DPI with a lattice of cells `cell` pixels wide,
    drawn W by H pixels (md(w) by md(h) unless given) for dpi.

    The lattice has the 96 DPI picture's size and values at every scale; a pixel at x samples it at
    x * 96 / dpi, so a cell spans cell * dpi / 96 pixels (at 96 DPI exactly x / cell)."""
    gw, gh = w // cell + 3, h // cell + 3
    grid = [[rng.random() for _ in range(gw)] for _ in range(gh)]
    W = md(w, dpi) if W is None else W
    H = md(h, dpi) if H is None else H
    span = cell * dpi

    def smooth(t):
        return t * t * (3 - 2 * t)

    def axis(count):
        cells, weights = [], []
        for i in range(count):
            whole, frac = divmod(i * 96 / span, 1.0)
            cells.append(int(whole))
            weights.append(smooth(frac))
        return cells, weights

    across, down = axis(W), axis(H)
    out = [[0.0] * W for _ in range(H)]
    for y in range(H):
        gy, sy = down[0][y], down[1][y]
        above, below, row = grid[gy], grid[gy + 1], out[y]
        for x in range(W):
            gx, sx = across[0][x], across[1][x]
            a = above[gx] + (above[gx + 1] - above[gx]) * sx
            b = below[gx] + (below[gx + 1] - below[gx]) * sx
            row[x] = a + (b - a) * sy
    return out


def quick_draw(seed, n):
    """SplitMix64's draw number n + 1 from seed: 64 random bits, found for any n; the dither of the
    pictures drawn at other than 96 DPI takes draw y * width + x for the pixel at (x, y)."""
    z = (seed + (n + 1) * 0x9E3779B97F4A7C15) % 2**64
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) % 2**64
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) % 2**64
    return z ^ (z >> 31)


def cloud_octaves(w, h, seed, dpi):
    """The clouds' five octaves drawn for dpi summed with their weights, and the sum of the weights."""
    rng = random.Random(seed)
    W, H = md(w, dpi), md(h, dpi)
    total = [[0.0] * W for _ in range(H)]
    amp, norm = 1.0, 0.0
    for cell in (96, 48, 24, 12, 6):
        layer = value_noise(w, h, cell, rng, dpi, W, H)
        for y in range(H):
            row, lrow = total[y], layer[y]
            for x in range(W):
                row[x] += amp * lrow[x]
        norm += amp
        amp *= 0.55
    return total, norm


def byte(v):
    """A colour level rounded half to even and kept to 0..255."""
    return min(255, max(0, int(round(v))))


def make_background(w=321, h=233, seed=1998, dark=(98, 110, 132), light=(164, 176, 196), span=(0.12, 0.76),
                    dpi=96):
    """Clouds of five octaves of value noise between the dark and light colours, w by h at 96 DPI and
    md(w) by md(h) for dpi.

    The noise is stretched to 0..1 over the 96 DPI picture at every scale (a larger picture, sampling
    between its pixels, may reach a little beyond), then kept to span[0]..span[0] + span[1] of the way
    from dark to light, with half a level of dither. At 96 DPI the dither is a Mersenne Twister's, one draw
    per colour in red, green, blue order. At other scales it is in 16-bit fixed point: the place between
    dark and light once a pixel, and one SplitMix64 draw a pixel (quick_draw) split into 16 bits for red,
    the next 16 for green and the next for blue."""
    total, norm = cloud_octaves(w, h, seed, 96)
    flat = [v / norm for row in total for v in row]
    lo, hi = min(flat), max(flat)
    W, H = md(w, dpi), md(h, dpi)
    img = Image.new("RGB", (W, H))
    px = img.load()
    if dpi == 96:
        dither = random.Random(seed + 1).random
        for y in range(H):
            for x in range(W):
                t = (total[y][x] / norm - lo) / (hi - lo)
                t = span[0] + span[1] * t  # keep it soft: never the full range
                c = [dark[i] + (light[i] - dark[i]) * t + dither() - 0.5 for i in range(3)]
                px[x, y] = tuple(byte(v) for v in c)
        return img
    total, norm = cloud_octaves(w, h, seed, dpi)
    rng = hi - lo
    scale = span[1] / (norm * rng) * 65536.0
    shift = (span[0] - span[1] * lo / rng) * 65536.0
    for y in range(H):
        for x in range(W):
            t = math.floor(total[y][x] * scale + shift)
            draws = quick_draw(seed + 1, y * W + x)
            px[x, y] = tuple(min(255, max(0, (dark[i] * 65536 + (light[i] - dark[i]) * t +
                                              ((draws >> (16 * i)) & 0xFFFF)) >> 16)) for i in range(3))
    return img


def make_options_background(dpi=96):
    """The options dialog's 282 by 258 background (at 96 DPI): the window's clouds, lighter and calmer, so
    black dialog text and the standard controls stay easy to read on it."""
    return make_background(282, 258, seed=2024, dark=(176, 186, 204), light=(214, 221, 234), span=(0.1, 0.8),
                           dpi=dpi)


# ---------------------------------------------------------------------------------------------------------
# Memory slot: one strip, two frames side by side (normal, focused), each a marbled bar with a thin bevel and
# a sunken box at its right end for the slot's quick-key letter. The program writes the slot's text in white
# with a black shadow from x 8, and the letter at x 185 - 23, y 2 of the frame.

SLOT_SIZE = (185, 25)
SLOT_BOX = (160, 2, 181, 22)  # the letter's box, inclusive

SLOT_GREY = {"dark": (86, 88, 96), "light": (164, 166, 174), "vein": (52, 54, 62)}  # the normal look
SLOT_CYAN = {"dark": (14, 110, 128), "light": (84, 186, 200), "vein": (6, 66, 82)}  # the focused look


def marble(W, H, dpi=96, seed=7):
    """Marbling drawn W by H pixels for dpi: for each pixel its tone in 0..1 (1 the lightest) and how much a
    dark vein covers it (0..1).

    Soft bands along the strip, bent by turbulence, with thin veins that fade out at their edges. The
    lattices are a 185 by 25 frame's at every scale, and a pixel at x, y lies at x * 96 / dpi, y * 96 / dpi
    of the 96 DPI frame."""
    w, h = SLOT_SIZE
    rng = random.Random(seed)
    turb = [[0.0] * W for _ in range(H)]
    amp = 1.0
    for cell in (40, 20, 10, 5):
        layer = value_noise(w, h, cell, rng, dpi, W, H)
        for y in range(H):
            row, lrow = turb[y], layer[y]
            for x in range(W):
                row[x] += amp * (lrow[x] - 0.5)
        amp *= 0.5
    fine = value_noise(w, h, 3, rng, dpi, W, H)
    out = [[None] * W for _ in range(H)]
    for y in range(H):
        ys = y * 96 / dpi
        for x in range(W):
            phase = (x * 96 / dpi) * 0.045 + ys * 0.16 + 5.0 * turb[y][x]
            tone = 0.2 + 0.6 * (0.5 + 0.5 * math.sin(phase)) + 0.2 * fine[y][x]
            near = abs(math.sin(phase * 1.7 + 1.3))  # 0 on a vein's centre line
            vein = max(0.0, 1.0 - near / 0.16) ** 1.5
            out[y][x] = (tone, vein)
    return out


def slot_box(dpi=96):
    """The letter's box in a frame drawn for dpi, inclusive: its 96 DPI edges (160, 2) and (182, 23),
    right and bottom excluded, scaled."""
    x0, y0, x1, y1 = SLOT_BOX
    return md(x0, dpi), md(y0, dpi), md(x1 + 1, dpi) - 1, md(y1 + 1, dpi) - 1


def slot_frame(marb, pal, dpi=96):
    """One frame of the strip for dpi, from marbling drawn at its size."""
    h, w = len(marb), len(marb[0])
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            tone, vein = marb[y][x]
            px[x, y] = mix(mix(pal["dark"], pal["light"], tone), pal["vein"], 0.7 * vein)
    white, black = (255, 255, 255), (0, 0, 0)

    def bevel(x0, y0, x1, y1, lit, shade, lit_t, shade_t):
        """One ring of a bevel: top and left mixed toward lit, bottom and right toward shade; the two corners
        where they meet go half way."""
        if x0 > x1 or y0 > y1:
            return
        corners = [(x1, y0), (x0, y1)]
        plain = {p: px[p] for p in corners}
        for x in range(x0, x1 + 1):
            px[x, y0] = mix(px[x, y0], lit, lit_t)
            px[x, y1] = mix(px[x, y1], shade, shade_t)
        for y in range(y0 + 1, y1):
            px[x0, y] = mix(px[x0, y], lit, lit_t)
            px[x1, y] = mix(px[x1, y], shade, shade_t)
        for p in corners:
            px[p] = mix(mix(plain[p], lit, lit_t), mix(plain[p], shade, shade_t), 0.5)

    def thick_bevel(x0, y0, x1, y1, inner, lit, shade, lit_t, shade_t):
        """The ring `inner` pixels in from the edges at 96 DPI, as many pixels thick as one pixel at 96 DPI
        covers at dpi, each of its pixel rings mixed as bevel() mixes one."""
        for k in range(md(inner, dpi), md(inner + 1, dpi)):
            bevel(x0 + k, y0 + k, x1 - k, y1 - k, lit, shade, lit_t, shade_t)

    # the letter's box: a darker, calmer patch of the same stone, sunk with a two-step bevel
    bx0, by0, bx1, by1 = slot_box(dpi)
    for y in range(by0, by1 + 1):
        for x in range(bx0, bx1 + 1):
            tone, vein = marb[y][x]
            c = mix(mix(pal["dark"], pal["light"], 0.2 + 0.35 * tone), pal["vein"], 0.3 * vein)
            px[x, y] = mix(c, black, 0.3)
    thick_bevel(bx0, by0, bx1, by1, 0, black, white, 0.6, 0.55)
    thick_bevel(bx0, by0, bx1, by1, 1, black, white, 0.3, 0.2)
    # the frame's thin raised bevel: a lit outer ring, a softer one inside it
    thick_bevel(0, 0, w - 1, h - 1, 0, white, black, 0.6, 0.6)
    thick_bevel(0, 0, w - 1, h - 1, 1, white, black, 0.25, 0.25)
    return img


def make_memory_slot(dpi=96):
    """The strip for dpi: two frames of md(185) by md(25) pixels side by side, grey and cyan."""
    marb = marble(md(SLOT_SIZE[0], dpi), md(SLOT_SIZE[1], dpi), dpi)
    return strip([slot_frame(marb, SLOT_GREY, dpi), slot_frame(marb, SLOT_CYAN, dpi)])


# ---------------------------------------------------------------------------------------------------------
# Icons

ICON_LILAC = (170, 146, 214)
ICON_LILAC_DARK = (96, 70, 140)
ICON_LILAC_LIGHT = (226, 214, 246)
ICON_BLUE = (123, 154, 191)
ICON_TEAL = (50, 150, 150)


ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)  # the frames of both icons, for every display scale


def calculator_icon_smooth(size):
    """The calculator of the 32 by 32 icon, drawn four times larger than size and reduced with filtering:
    the frames other than 16 and 32, which are drawn pixel by pixel."""
    s = 4
    big = size * s
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = big / 32.0

    def box(x0, y0, x1, y1):
        return (x0 * u, y0 * u, x1 * u - 1, y1 * u - 1)

    edge = max(1, round(0.7 * u))
    d.rounded_rectangle(box(3, 0, 29, 32), radius=3 * u, fill=ICON_LILAC + (255,), outline=(52, 36, 82, 255),
                        width=edge)
    d.rectangle(box(4.2, 1.2, 27.8, 2), fill=ICON_LILAC_LIGHT + (255,))
    d.rectangle(box(27, 3, 27.8, 29.8), fill=ICON_LILAC_DARK + (255,))
    d.rectangle(box(6, 3, 26, 11), fill=ICON_BLUE + (255,))
    d.rectangle(box(6, 3, 26, 3.6), fill=(60, 76, 110, 255))
    d.rectangle(box(6, 3, 6.6, 11), fill=(60, 76, 110, 255))
    if size >= 40:  # the number on the display, its pixels as small squares
        digits = glyph([".#..##..##.", "##....#...#", ".#...#...#.", ".#..#.....#", "###.###.##."], 12, 4)
        for x, y in digits:
            d.rectangle(box(x + 0.1, y + 0.2, x + 0.9, y + 1), fill=(255, 255, 255, 255))
    for r in range(4):
        for c in range(4):
            x0, y0 = 6 + c * 5, 13 + r * 4
            face = ICON_TEAL if (r, c) == (0, 0) else (255, 236, 150) if (r, c) == (0, 3) else (236, 228, 250)
            d.rectangle(box(x0, y0, x0 + 4, y0 + 3), fill=face + (255,))
            d.rectangle(box(x0, y0 + 2.4, x0 + 4, y0 + 3), fill=(84, 58, 124, 255))
    return img.resize((size, size), Image.LANCZOS)


def calculator_icon(size):
    if size not in (16, 32):
        return calculator_icon_smooth(size)
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if size == 32:
        d.rounded_rectangle((3, 0, 28, 31), radius=3, fill=ICON_LILAC + (255,), outline=(52, 36, 82, 255))
        d.line((5, 1, 26, 1), fill=ICON_LILAC_LIGHT + (255,))
        d.line((4, 2, 4, 28), fill=ICON_LILAC_LIGHT + (255,))
        d.line((5, 30, 26, 30), fill=ICON_LILAC_DARK + (255,))
        d.line((27, 3, 27, 29), fill=ICON_LILAC_DARK + (255,))
        # display: sunk, blue, with a white number
        d.rectangle((6, 3, 25, 10), fill=ICON_BLUE + (255,))
        d.line((6, 3, 25, 3), fill=(60, 76, 110, 255))
        d.line((6, 3, 6, 10), fill=(60, 76, 110, 255))
        d.line((7, 10, 25, 10), fill=(200, 214, 236, 255))
        d.line((25, 4, 25, 10), fill=(200, 214, 236, 255))
        digits = glyph([".#..##..##.", "##....#...#", ".#...#...#.", ".#..#.....#", "###.###.##."], 12, 4)
        d.point(sorted(digits), fill=(255, 255, 255, 255))
        # keys: a 4 by 4 grid, the top left one teal
        for r in range(4):
            for c in range(4):
                x0, y0 = 6 + c * 5, 13 + r * 4
                face = ICON_TEAL if (r, c) == (0, 0) else (236, 228, 250)
                if (r, c) in ((0, 3),):
                    face = (255, 236, 150)
                d.rectangle((x0, y0, x0 + 3, y0 + 2), fill=face + (255,))
                d.line((x0, y0 + 2, x0 + 3, y0 + 2), fill=(84, 58, 124, 255))
    else:
        d.rectangle((2, 0, 13, 15), fill=ICON_LILAC + (255,), outline=(52, 36, 82, 255))
        d.point([(2, 0), (13, 0), (2, 15), (13, 15)], fill=(0, 0, 0, 0))
        d.rectangle((4, 2, 11, 5), fill=ICON_BLUE + (255,))
        d.line((4, 2, 11, 2), fill=(60, 76, 110, 255))
        d.point([(9, 4), (10, 4), (7, 4)], fill=(255, 255, 255, 255))
        for r in range(3):
            for c in range(3):
                x0, y0 = 4 + c * 3, 7 + r * 3
                face = ICON_TEAL if (r, c) == (0, 0) else (240, 234, 252)
                d.rectangle((x0, y0, x0 + 1, y0 + 1), fill=face + (255,))
    return img


VIAL_16 = [  # the small vial, drawn pixel by pixel: o outline, n the neck's lip, g glass, w glint,
    # L the liquid's lit surface, l liquid, b bubble
    ".....oooooo.....",
    ".....onnnno.....",
    "......owgo......",
    "......owgo......",
    "......owgo......",
    ".....owgggo.....",
    ".....owgggo.....",
    "....oLLLLLLo....",
    "....ollllllo....",
    "...ollblllllo...",
    "...olllllbllo...",
    "..ollllllllllo..",
    "..olllbllllllo..",
    ".ollllllllllllo.",
    ".oooooooooooooo.",
    "................",
]


def vial_icon(size):
    """An Erlenmeyer flask, glass with teal liquid."""
    outline = (20, 60, 66, 255)
    glass = (226, 240, 242, 230)
    liquid = (40, 168, 164, 255)
    liquid_top = (120, 214, 206, 255)
    bubble = (200, 250, 240, 255)
    lip = (200, 226, 230, 255)
    if size == 16:
        colours = {"o": outline, "n": lip, "g": glass, "w": (255, 255, 255, 255), "L": liquid_top,
                   "l": liquid, "b": bubble}
        img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
        px = img.load()
        for y, row in enumerate(VIAL_16):
            for x, c in enumerate(row):
                if c in colours:
                    px[x, y] = colours[c]
        return img
    # the large one is drawn four times larger and reduced, for smooth slopes
    s = 4
    big_size = size * s
    img = Image.new("RGBA", (big_size, big_size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = big_size / 32.0

    def P(x, y):
        return (x * u, y * u)

    body = [P(12, 3), P(20, 3), P(20, 11), P(29, 27), P(29, 30), P(3, 30), P(3, 27), P(12, 11)]
    d.polygon(body, fill=glass)
    level = 18
    # the liquid: the body's outline cut at the level
    lx_left = 12 - (level - 11) * 9 / 16.0
    lx_right = 20 + (level - 11) * 9 / 16.0
    d.polygon([P(lx_left, level), P(lx_right, level), P(29, 27), P(29, 30), P(3, 30), P(3, 27)], fill=liquid)
    d.line([P(lx_left + 0.5, level), P(lx_right - 0.5, level)], fill=liquid_top, width=int(2 * u))
    # bubbles and a glint on the glass
    d.ellipse((*P(13, 22), *P(15, 24)), fill=bubble)
    d.ellipse((*P(18, 25), *P(19.5, 26.5)), fill=bubble)
    d.line([P(14, 5), P(14, 11), P(8, 23)], fill=(255, 255, 255, 255), width=int(1.2 * u))
    d.line(body + [body[0]], fill=outline, width=int(1.6 * u), joint="curve")
    # the lip of the neck
    d.rectangle((*P(10.5, 1.5), *P(21.5, 4)), fill=lip, outline=outline, width=int(1.2 * u))
    small = img.resize((size, size), Image.LANCZOS)
    # no faint fringe where an old Windows shows only the mask: clip weak alpha
    px = small.load()
    for y in range(size):
        for x in range(size):
            if px[x, y][3] < 40:
                px[x, y] = (0, 0, 0, 0)
    return small


# ---------------------------------------------------------------------------------------------------------
# The installer's emblem

EMBLEM_SIZE = (87, 100)


def make_emblem(scale=1):
    """A glass vial half full of navy liquid, seen slightly from above like the installer's gauge, on a
    tile that shades from deep blue at the top to teal at the bottom, with a thin raised frame. Drawn four
    times larger and reduced, for smooth curves; no randomness. At scale 2 or 3 the same picture is drawn
    that much larger (its outlines as many pixels wider), with a frame `scale` pixels wide."""
    s = 4
    u = s * scale  # drawing pixels per pixel of the 1x emblem
    w, h = EMBLEM_SIZE
    W, H = w * u, h * u
    img = Image.new("RGB", (W, H))
    px = img.load()
    top, bottom = (18, 30, 84), (28, 112, 128)
    cx, cy = W * 0.5, H * 0.42
    for y in range(H):
        t = y / (H - 1)
        base = mix(top, bottom, t)
        for x in range(W):
            # a soft light behind the vial
            d = math.hypot((x - cx) / W, (y - cy) / H)
            px[x, y] = mix(base, (120, 170, 210), max(0.0, 0.55 - 1.6 * d))
    d = ImageDraw.Draw(img)

    left, right = 24 * u, 63 * u
    rim_h = 7 * u  # the rim ellipse's full height
    y_top, y_bottom = 16 * u, 90 * u
    level = 52 * u  # the liquid's surface line
    thin, thick = u, u + 2 * scale  # outline widths
    glass = (200, 224, 236)
    outline = (8, 14, 40)
    navy, navy_bottom, navy_top = (0, 0, 128), (0, 0, 64), (127, 127, 191)
    # the glass body behind the liquid, faintly tinted
    d.rectangle((left, y_top + rim_h // 2, right, y_bottom - rim_h // 2), fill=mix(glass, top, 0.55))
    d.ellipse((left, y_bottom - rim_h, right, y_bottom), fill=navy_bottom)
    # the liquid: its side, its lighter surface
    d.rectangle((left, level, right, y_bottom - rim_h // 2), fill=navy)
    d.ellipse((left, y_bottom - rim_h, right, y_bottom), fill=navy, outline=None)
    d.ellipse((left, level - rim_h // 2, right, level + rim_h // 2), fill=navy_top, outline=outline, width=thin)
    # bubbles rising in the liquid
    for bx, by, r in ((34, 80, 2.2), (44, 70, 1.6), (52, 84, 2.6), (40, 62, 1.2), (56, 66, 1.4)):
        d.ellipse(((bx - r) * u, (by - r) * u, (bx + r) * u, (by + r) * u), outline=(150, 170, 230), width=thin)
    # the glass's outline: sides, bottom and the open rim
    d.line((left, y_top + rim_h // 2, left, y_bottom - rim_h // 2), fill=outline, width=thick)
    d.line((right, y_top + rim_h // 2, right, y_bottom - rim_h // 2), fill=outline, width=thick)
    d.arc((left, y_bottom - rim_h, right, y_bottom), 0, 180, fill=outline, width=thick)
    d.ellipse((left, y_top, right, y_top + rim_h), fill=mix(glass, top, 0.3), outline=outline, width=thick)
    # three thin reflections down the glass, as the gauge draws them
    for x0, x1, y0 in ((0.14, 0.17, 1.8), (0.3, 0.38, 1.95), (0.49, 0.52, 2.0)):
        gx0 = left + (right - left) * x0
        gx1 = left + (right - left) * x1
        d.rectangle((gx0, y_top + rim_h * y0 / 2 + 2 * u, gx1, y_bottom - 3 * u), fill=(236, 244, 250))
    # a raised frame round the tile, `scale` pixels wide: lit along the top and left, shaded along the
    # bottom and right, the two meeting on the diagonal at the other corners (both there, as at 1x)
    w, h = w * scale, h * scale
    small = img.resize((w, h), Image.LANCZOS)
    sp = small.load()
    lit, shaded = (255, 255, 255), (0, 0, 0)
    for y in range(h):
        for x in range(w):
            across = min(y, h - 1 - y)  # from the nearer of the top and bottom edges
            along = min(x, w - 1 - x)  # from the nearer of the left and right edges
            if min(across, along) >= scale:
                continue
            if across <= along:
                sp[x, y] = mix(sp[x, y], lit if y < h / 2 else shaded, 0.6)
            if along <= across:
                sp[x, y] = mix(sp[x, y], lit if x < w / 2 else shaded, 0.6)
    return small


# ---------------------------------------------------------------------------------------------------------
# Preview (not committed): every strip enlarged, and the keypad laid out on the background at 1x


PLACES = {
    "Log": (16, 16), "Inverse": (56, 16), "Root": (96, 16), "SIN": (16, 64), "COS": (56, 64),
    "TAN": (96, 64), "Ln": (16, 96), "Neg": (56, 96), "Exp": (96, 96), "Exchange": (56, 160),
    "Store": (16, 192), "PopOff": (56, 192), "Recall": (96, 192), "NumLock": (152, 64),
    "Divide": (192, 64), "Multiply": (232, 64), "Subtract": (272, 64), "Seven": (152, 96),
    "Eight": (192, 96), "Nine": (232, 96), "Add": (272, 96), "Four": (152, 128), "Five": (192, 128),
    "Six": (232, 128), "Three": (232, 160), "Two": (192, 160), "One": (152, 160), "Enter": (272, 160),
    "Zero": (152, 192), "Decimal": (232, 192),
}


def window_mock(strips, background, second):
    img = background.copy()
    d = ImageDraw.Draw(img)
    for x0, y0, w, h in ((8, 8, 129, 217), (144, 56, 169, 169)):
        d.line((x0, y0 + h - 1, x0, y0, x0 + w - 1, y0), fill=(128, 128, 128))
        d.line((x0 + w - 1, y0, x0 + w - 1, y0 + h - 1, x0, y0 + h - 1), fill=(255, 255, 255))
    d.rectangle((144, 8, 144 + 168, 8 + 40), fill=(123, 154, 191))
    d.line((144, 48, 144, 8, 312, 8), fill=(128, 128, 128))
    d.line((312, 8, 312, 48, 144, 48), fill=(255, 255, 255))
    for name, (x, y) in PLACES.items():
        s = strips[name]
        faces = 3 if name == "NumLock" else s.size[0] // {"Zero": 73}.get(name, 33)
        if name == "NumLock":
            face = 3 if second else 1
        else:
            face = 2 if second and faces >= 2 else 1
        fw = s.size[0] // faces
        img.paste(s.crop(((face - 1) * fw, 0, face * fw, s.size[1])), (x, y))
    return img


def preview(path, strips, background):
    """Every strip at three times its size, packed in rows, then the window with first and second faces."""
    scale, pad, max_w = 3, 6, 990
    names = [k[0] for k in key_table()]
    placed, x, y, row_h = [], 0, 0, 0
    for n in names:
        w, h = strips[n].size[0] * scale, strips[n].size[1] * scale
        if x + w > max_w:
            x, y, row_h = 0, y + row_h + pad, 0
        placed.append((n, x, y))
        x += w + pad
        row_h = max(row_h, h)
    strips_h = y + row_h
    mock1 = window_mock(strips, background, False)
    mock2 = window_mock(strips, background, True)
    out = Image.new("RGB", (max_w, strips_h + 2 * pad + 233), (60, 60, 60))
    for n, x, y in placed:
        s = strips[n]
        out.paste(s.resize((s.size[0] * scale, s.size[1] * scale), Image.NEAREST), (x, y))
    out.paste(mock1, (0, strips_h + pad))
    out.paste(mock2, (321 + pad, strips_h + pad))
    out.save(path)
    pair = Image.new("RGB", (321 * 2 + pad, 233), (60, 60, 60))
    pair.paste(mock1, (0, 0))
    pair.paste(mock2, (321 + pad, 0))
    pair.resize((pair.size[0] * 2, pair.size[1] * 2), Image.NEAREST).save(
        os.path.splitext(path)[0] + "_window2x.png")


def ink_with_shadow(img, pixels, x, y, drop=2):
    """White pixels at (x, y) over black ones moved drop pixels right and down, as the program writes."""
    px = img.load()
    for a, b in pixels:
        px[a + x + drop, b + y + drop] = (0, 0, 0)
    for a, b in pixels:
        px[a + x, b + y] = (255, 255, 255)


def preview_dialogs(path, options_background, memory_slot):
    """The memory slot strip at three times its size; under it four slots, normal and focused in turn, with
    sample text at three times their size, and the options background at 1x."""
    scale, pad = 3, 6
    fw, fh = SLOT_SIZE
    slots = Image.new("RGB", (fw, fh * 4))
    for i, (value, letter) in enumerate((("1998", "A"), ("42", "B"), ("3141", "C"), ("0", "E"))):
        frame = memory_slot.crop(((i % 2) * fw, 0, (i % 2 + 1) * fw, fh))
        ink_with_shadow(frame, big(value).pixels, 8, 6)
        ink_with_shadow(frame, word(letter).pixels, fw - 23 + 4, 2 + 5)
        slots.paste(frame, (0, i * fh))
    strip_w, strip_h = memory_slot.size[0] * scale, memory_slot.size[1] * scale
    out_w = max(strip_w, fw * scale + pad + options_background.size[0])
    out_h = strip_h + pad + max(fh * 4 * scale, options_background.size[1])
    out = Image.new("RGB", (out_w, out_h), (60, 60, 60))
    out.paste(memory_slot.resize((strip_w, strip_h), Image.NEAREST), (0, 0))
    out.paste(slots.resize((fw * scale, fh * 4 * scale), Image.NEAREST), (0, strip_h + pad))
    out.paste(options_background, (fw * scale + pad, strip_h + pad))
    out.save(path)


def preview_scales(path, strips_at, emblems_at):
    """Each key's strip at 1x, 2x and 3x side by side, all at six times the 1x size (pixels enlarged, not
    smoothed, to show what each set holds); then the emblem at the three scales, likewise."""
    pad, max_w = 6, 2448  # two blocks of 33 by 25 keys to a row
    blocks = []
    for name in [k[0] for k in key_table()] + [None]:
        row = [strips_at[k][name] if name else emblems_at[k] for k in (1, 2, 3)]
        blocks.append([im.resize((im.size[0] * 6 // k, im.size[1] * 6 // k), Image.NEAREST)
                       for k, im in zip((1, 2, 3), row)])
    placed, x, y, row_h, out_w = [], 0, 0, 0, 0
    for block in blocks:
        bw = sum(im.size[0] for im in block) + pad * len(block)
        if x and x + bw > max_w:
            x, y, row_h = 0, y + row_h + pad, 0
        placed.append((block, x, y))
        out_w = max(out_w, x + bw)
        x += bw + 3 * pad
        row_h = max(row_h, max(im.size[1] for im in block))
    out = Image.new("RGB", (out_w, y + row_h), (60, 60, 60))
    for block, x, y in placed:
        for im in block:
            out.paste(im, (x, y))
            x += im.size[0] + pad
    out.save(path)


def scale_dir(scale):
    """Where the sets for a scale go: resources/ for 1x, resources/<scale>x/ for the others."""
    return RES if scale == 1 else os.path.join(RES, f"{scale}x")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--preview", help="also write preview pictures (PNG) to this path and beside it")
    ap.add_argument("--scales", default="1,2,3",
                    help="the sets to draw, of 1, 2 and 3, comma separated (default all); 2 and 3 are the "
                         "key strips and the emblem at that scale")
    ap.add_argument("--scaled", metavar="DIR",
                    help="also write the backgrounds and the memory slot drawn for 192 and 288 DPI, as the "
                         "program draws them, into DIR/2x and DIR/3x")
    args = ap.parse_args()
    scales = sorted({int(v) for v in args.scales.split(",")})
    if not scales or not set(scales) <= {1, 2, 3}:
        ap.error("--scales takes 1, 2 and 3")

    strips_at, emblems_at = {}, {}
    for scale in scales:
        folder = scale_dir(scale)
        os.makedirs(os.path.join(folder, "keys"), exist_ok=True)
        strips_at[scale] = make_strips(scale)
        for name, img in strips_at[scale].items():
            write_bmp(os.path.join(folder, "keys", name + ".bmp"), img)
        emblems_at[scale] = make_emblem(scale)
        write_bmp(os.path.join(folder, "SetupEmblem.bmp"), emblems_at[scale])
    if 1 in scales:
        background = make_background()
        write_bmp(os.path.join(RES, "Background.bmp"), background)
        options_background = make_options_background()
        write_bmp(os.path.join(RES, "OptionsBackground.bmp"), options_background)
        memory_slot = make_memory_slot()
        write_bmp(os.path.join(RES, "MemorySlot.bmp"), memory_slot)
        write_ico(os.path.join(RES, "Corvane.ico"),
                  [calculator_icon(size) for size in sorted(ICON_SIZES, reverse=True)])
        write_ico(os.path.join(RES, "Setup.ico"), [vial_icon(size) for size in sorted(ICON_SIZES, reverse=True)])
    if args.scaled:
        for scale in (2, 3):
            folder = os.path.join(args.scaled, f"{scale}x")
            os.makedirs(folder, exist_ok=True)
            dpi = 96 * scale
            write_bmp(os.path.join(folder, "Background.bmp"), make_background(dpi=dpi))
            write_bmp(os.path.join(folder, "OptionsBackground.bmp"), make_options_background(dpi))
            write_bmp(os.path.join(folder, "MemorySlot.bmp"), make_memory_slot(dpi))
    if args.preview:
        stem = os.path.splitext(args.preview)[0]
        for scale in (1, 2, 3):
            if scale not in strips_at:
                strips_at[scale], emblems_at[scale] = make_strips(scale), make_emblem(scale)
        emblems_at[1].resize((EMBLEM_SIZE[0] * 4, EMBLEM_SIZE[1] * 4), Image.NEAREST).save(stem + "_emblem.png")
        preview_scales(stem + "_scales.png", strips_at, emblems_at)
        if 1 in scales:
            preview(args.preview, strips_at[1], background)
            preview_dialogs(stem + "_dialogs.png", options_background, memory_slot)


if __name__ == "__main__":
    main()
