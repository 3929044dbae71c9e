#!/usr/bin/python3
"""Draw Corvane's artwork: the keypad's key-face strips, the backgrounds, the memory slot and the icons.

Writes, relative to the repository root:
  resources/keys/<Key>.bmp          one strip per keypad key: its faces side by side, 24-bit BMP
  resources/Background.bmp          the 321 by 233 cloudy blue-grey window background, 24-bit BMP
  resources/OptionsBackground.bmp   the 282 by 258 options dialog background, lighter clouds, 24-bit BMP
  resources/MemorySlot.bmp          a memory slot's two 185 by 25 frames, grey and cyan, 24-bit BMP
  resources/Corvane.ico             the calculator's icon: 16, 20, 24, 32, 40, 48, 64 and 256 pixels square
  resources/Setup.ico               the installer's icon (a teal vial), in the same sizes
  resources/SetupEmblem.bmp         the installer's 87 by 100 emblem: a glass vial of navy liquid on a
                                    deep blue tile, 24-bit BMP

Every legend is drawn from the pixel fonts and shapes below, one pixel at a time, so the faces are crisp
at their real size and do not depend on the fonts installed. The backgrounds' noise and the memory slot's
marbling use fixed seeds: running the tool again gives byte-identical files.

    /usr/bin/python3 tools/make_artwork.py [--preview FILE.png]

--preview also writes a picture of every strip enlarged and of the keypad on the background at 1x, and one
of the memory slot and the options background.
"""

import argparse
import io
import math
import os
import random
import struct

from PIL import Image, ImageDraw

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
# Legends are sets of ink pixels; these helpers build and combine them.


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
    out, x = set(), 0
    for ch in s:
        out |= glyph(font[ch], x, 0)
        x += width(font[ch]) + gap
    return out


def beside(*parts, gap=1):
    """Parts side by side, each keeping its own vertical position."""
    out, x = set(), 0
    for p in parts:
        x0, _, x1, _ = bbox(p)
        out |= shift(p, x - x0, 0)
        x += x1 - x0 + 1 + gap
    return out


def with_superscript(base, sup, raise_to=-2, gap=1):
    """base with sup set to its upper right, the superscript's top at raise_to."""
    _, _, x1, _ = bbox(base)
    sx0, sy0, _, _ = bbox(sup)
    return base | shift(sup, x1 + 1 + gap - sx0, raise_to - sy0)


def stacked(font, word, gap):
    """A word written top to bottom, each letter centred on the column."""
    out, y = set(), 0
    widest = max(width(font[c]) for c in word)
    for ch in word:
        w = width(font[ch])
        out |= glyph(font[ch], (widest - w) // 2, y)
        y += len(font[ch]) + gap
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
    return rect(0, a, size - 1, a + stroke - 1) | rect(a, 0, a + stroke - 1, size - 1)


def minus(size=10, stroke=2):
    return rect(0, 0, size - 1, stroke - 1)


def times(size=8):
    out = set()
    for i in range(size):
        out |= {(i, i), (size - 1 - i, i)}
        if i + 1 < size:
            out |= {(i + 1, i), (size - 2 - i, i)}
    return out


def divide():
    return rect(4, 0, 5, 1) | rect(0, 4, 9, 5) | rect(4, 8, 5, 9)


def point():
    return glyph([".##.", "####", "####", ".##."])


def down_arrow():
    return rect(3, 0, 4, 5) | glyph(["########", ".######.", "..####..", "...##..."], 0, 6)


def plus_minus():
    return plus(8, 2) | rect(0, 10, 7, 11)


def pi():
    return glyph([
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


def root_x():
    """The root sign over x: a tick, the long stroke up and the bar over the radicand."""
    x = glyph(WORD["x"], 7, 1)  # lowercase x: rows 3..7
    sign = {(0, 5), (1, 5)} | line(2, 6, 3, 8) | line(4, 8, 6, 0) | rect(6, 0, 13, 0)
    return sign | x


def exchange():
    """x, the arrows of an exchange (right over left), y."""
    arrows = glyph([
        ".....#.",
        "#######",
        ".....#.",
        ".......",
        ".#.....",
        "#######",
        ".#.....",
    ], 0, 1)
    return beside(glyph(WORD["x"]), arrows, glyph(WORD["y"]), gap=2)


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
        put_legend(img, legend, colour, LILAC)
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


def strip(faces):
    w, h = faces[0].size
    out = Image.new("RGB", (w * len(faces), h))
    for i, f in enumerate(faces):
        out.paste(f, (i * w, 0))
    return out


def word(s):
    return text(WORD, s)


def big(s):
    return text(BIG, s, gap=2)


# name: (size, [face 1 legend, face 2 legend]); None for the second face means a single-face key.
def key_table():
    x = glyph(WORD["x"])
    sup_x = glyph(SUP["x"])
    return [
        ("Log", KEY_SIZE, word("LOG"), with_superscript(word("10"), sup_x, raise_to=-2)),
        ("Inverse", KEY_SIZE, word("1/x"), with_superscript(glyph(WORD["y"]), sup_x, raise_to=-1)),
        ("Root", KEY_SIZE, root_x(), with_superscript(x, glyph(SUP["2"]), raise_to=0)),
        ("SIN", KEY_SIZE, word("SIN"), word("ASIN")),
        ("COS", KEY_SIZE, word("COS"), word("ACOS")),
        ("TAN", KEY_SIZE, word("TAN"), word("ATAN")),
        ("Ln", KEY_SIZE, word("LN"), with_superscript(glyph(WORD["e"]), sup_x, raise_to=-1)),
        ("Neg", KEY_SIZE, plus_minus(), pi()),
        ("Exp", KEY_SIZE, big("E"), word("N!")),
        ("Exchange", KEY_SIZE, exchange(), word("LAST X")),
        ("Store", KEY_SIZE, word("STO"), None),
        ("PopOff", KEY_SIZE, down_arrow(), None),
        ("Recall", KEY_SIZE, word("RCL"), None),
        ("NumLock", KEY_SIZE, None, None),
        ("Divide", KEY_SIZE, divide(), text(WORD, "ON TOP")),
        ("Multiply", KEY_SIZE, times(), None),
        ("Subtract", KEY_SIZE, minus(), word("SIZE")),
        ("Seven", KEY_SIZE, big("7"), None),
        ("Eight", KEY_SIZE, big("8"), None),
        ("Nine", KEY_SIZE, big("9"), None),
        ("Add", TALL_SIZE, plus(12, 2), stacked(STACK, "OPTIONS", 1)),
        ("Four", KEY_SIZE, big("4"), None),
        ("Five", KEY_SIZE, big("5"), None),
        ("Six", KEY_SIZE, big("6"), None),
        ("Three", KEY_SIZE, big("3"), None),
        ("Two", KEY_SIZE, big("2"), None),
        ("One", KEY_SIZE, big("1"), None),
        ("Enter", TALL_SIZE, stacked(STACK, "ENTER", 2), stacked(STACK, "ABOUT", 2)),
        ("Zero", ZERO_SIZE, big("0"), word("HELP")),
        ("Decimal", KEY_SIZE, point(), None),
    ]


def make_strips():
    strips = {}
    for name, size, first, second in key_table():
        if name == "NumLock":
            off = numlock_face(False)
            faces = [off, off.copy(), numlock_face(True)]
        else:
            faces = [lilac_face(size, first)]
            if second is not None:
                faces.append(lilac_face(size, second, SECOND))
        strips[name] = strip(faces)
    return strips


# ---------------------------------------------------------------------------------------------------------
# Background: soft clouds of value noise in blue-grey


def value_noise(w, h, cell, rng):
    gw, gh = w // cell + 3, h // cell + 3
    grid = [[rng.random() for _ in range(gw)] for _ in range(gh)]

    def smooth(t):
        return t * t * (3 - 2 * t)

    out = [[0.0] * w for _ in range(h)]
    for y in range(h):
        gy, fy = divmod(y / cell, 1.0)
        gy = int(gy)
        sy = smooth(fy)
        for x in range(w):
            gx, fx = divmod(x / cell, 1.0)
            gx = int(gx)
            sx = smooth(fx)
            a = grid[gy][gx] + (grid[gy][gx + 1] - grid[gy][gx]) * sx
            b = grid[gy + 1][gx] + (grid[gy + 1][gx + 1] - grid[gy + 1][gx]) * sx
            out[y][x] = a + (b - a) * sy
    return out


def make_background(w=321, h=233, seed=1998, dark=(98, 110, 132), light=(164, 176, 196), span=(0.12, 0.76)):
    """Clouds of five octaves of value noise between the dark and light colours.

    The noise is stretched to 0..1, then kept to span[0]..span[0] + span[1] of the way from dark to light,
    with half a level of dither."""
    rng = random.Random(seed)
    total = [[0.0] * w for _ in range(h)]
    amp, norm = 1.0, 0.0
    for cell in (96, 48, 24, 12, 6):
        layer = value_noise(w, h, cell, rng)
        for y in range(h):
            row, lrow = total[y], layer[y]
            for x in range(w):
                row[x] += amp * lrow[x]
        norm += amp
        amp *= 0.55
    flat = [v / norm for row in total for v in row]
    lo, hi = min(flat), max(flat)
    img = Image.new("RGB", (w, h))
    px = img.load()
    dither = random.Random(seed + 1)
    for y in range(h):
        for x in range(w):
            t = (total[y][x] / norm - lo) / (hi - lo)
            t = span[0] + span[1] * t  # keep it soft: never the full range
            c = [dark[i] + (light[i] - dark[i]) * t + dither.random() - 0.5 for i in range(3)]
            px[x, y] = tuple(int(round(v)) for v in c)
    return img


def make_options_background():
    """The options dialog's 282 by 258 background: the window's clouds, lighter and calmer, so black dialog
    text and the standard controls stay easy to read on it."""
    return make_background(282, 258, seed=2024, dark=(176, 186, 204), light=(214, 221, 234), span=(0.1, 0.8))


# ---------------------------------------------------------------------------------------------------------
# Memory slot: one strip, two frames side by side (normal, focused), each a marbled bar with a thin bevel and
# a sunken box at its right end for the slot's quick-key letter. The program writes the slot's text in white
# with a black shadow from x 8, and the letter at x 185 - 23, y 2 of the frame.

SLOT_SIZE = (185, 25)
SLOT_BOX = (160, 2, 181, 22)  # the letter's box, inclusive

SLOT_GREY = {"dark": (86, 88, 96), "light": (164, 166, 174), "vein": (52, 54, 62)}  # the normal look
SLOT_CYAN = {"dark": (14, 110, 128), "light": (84, 186, 200), "vein": (6, 66, 82)}  # the focused look


def marble(w, h, seed=7):
    """Marbling: for each pixel its tone in 0..1 (1 the lightest) and how much a dark vein covers it (0..1).

    Soft bands along the strip, bent by turbulence, with thin veins that fade out at their edges."""
    rng = random.Random(seed)
    turb = [[0.0] * w for _ in range(h)]
    amp = 1.0
    for cell in (40, 20, 10, 5):
        layer = value_noise(w, h, cell, rng)
        for y in range(h):
            row, lrow = turb[y], layer[y]
            for x in range(w):
                row[x] += amp * (lrow[x] - 0.5)
        amp *= 0.5
    fine = value_noise(w, h, 3, rng)
    out = [[None] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            phase = x * 0.045 + y * 0.16 + 5.0 * turb[y][x]
            tone = 0.2 + 0.6 * (0.5 + 0.5 * math.sin(phase)) + 0.2 * fine[y][x]
            near = abs(math.sin(phase * 1.7 + 1.3))  # 0 on a vein's centre line
            vein = max(0.0, 1.0 - near / 0.16) ** 1.5
            out[y][x] = (tone, vein)
    return out


def slot_frame(marb, pal):
    w, h = SLOT_SIZE
    img = Image.new("RGB", SLOT_SIZE)
    px = img.load()
    for y in range(h):
        for x in range(w):
            tone, vein = marb[y][x]
            px[x, y] = mix(mix(pal["dark"], pal["light"], tone), pal["vein"], 0.7 * vein)
    white, black = (255, 255, 255), (0, 0, 0)

    def bevel(x0, y0, x1, y1, lit, shade, lit_t, shade_t):
        """One ring of a bevel: top and left mixed toward lit, bottom and right toward shade; the two corners
        where they meet go half way."""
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

    # the letter's box: a darker, calmer patch of the same stone, sunk with a two-step bevel
    bx0, by0, bx1, by1 = SLOT_BOX
    for y in range(by0, by1 + 1):
        for x in range(bx0, bx1 + 1):
            tone, vein = marb[y][x]
            c = mix(mix(pal["dark"], pal["light"], 0.2 + 0.35 * tone), pal["vein"], 0.3 * vein)
            px[x, y] = mix(c, black, 0.3)
    bevel(bx0, by0, bx1, by1, black, white, 0.6, 0.55)
    bevel(bx0 + 1, by0 + 1, bx1 - 1, by1 - 1, black, white, 0.3, 0.2)
    # the frame's thin raised bevel: a lit outer ring, a softer one inside it
    bevel(0, 0, w - 1, h - 1, white, black, 0.6, 0.6)
    bevel(1, 1, w - 2, h - 2, white, black, 0.25, 0.25)
    return img


def make_memory_slot():
    marb = marble(*SLOT_SIZE)
    return strip([slot_frame(marb, SLOT_GREY), slot_frame(marb, SLOT_CYAN)])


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


def make_emblem():
    """A glass vial half full of navy liquid, seen slightly from above like the installer's gauge, on a
    tile that shades from deep blue at the top to teal at the bottom, with a thin raised frame. Drawn four
    times larger and reduced, for smooth curves; no randomness."""
    s = 4
    w, h = EMBLEM_SIZE
    W, H = w * s, h * s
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

    left, right = 24 * s, 63 * s
    rim_h = 7 * s  # the rim ellipse's full height
    y_top, y_bottom = 16 * s, 90 * s
    level = 52 * s  # the liquid's surface line
    glass = (200, 224, 236)
    outline = (8, 14, 40)
    navy, navy_bottom, navy_top = (0, 0, 128), (0, 0, 64), (127, 127, 191)
    # the glass body behind the liquid, faintly tinted
    d.rectangle((left, y_top + rim_h // 2, right, y_bottom - rim_h // 2), fill=mix(glass, top, 0.55))
    d.ellipse((left, y_bottom - rim_h, right, y_bottom), fill=navy_bottom)
    # the liquid: its side, its lighter surface
    d.rectangle((left, level, right, y_bottom - rim_h // 2), fill=navy)
    d.ellipse((left, y_bottom - rim_h, right, y_bottom), fill=navy, outline=None)
    d.ellipse((left, level - rim_h // 2, right, level + rim_h // 2), fill=navy_top, outline=outline, width=s)
    # bubbles rising in the liquid
    for bx, by, r in ((34, 80, 2.2), (44, 70, 1.6), (52, 84, 2.6), (40, 62, 1.2), (56, 66, 1.4)):
        d.ellipse(((bx - r) * s, (by - r) * s, (bx + r) * s, (by + r) * s), outline=(150, 170, 230), width=s)
    # the glass's outline: sides, bottom and the open rim
    d.line((left, y_top + rim_h // 2, left, y_bottom - rim_h // 2), fill=outline, width=s + 2)
    d.line((right, y_top + rim_h // 2, right, y_bottom - rim_h // 2), fill=outline, width=s + 2)
    d.arc((left, y_bottom - rim_h, right, y_bottom), 0, 180, fill=outline, width=s + 2)
    d.ellipse((left, y_top, right, y_top + rim_h), fill=mix(glass, top, 0.3), outline=outline, width=s + 2)
    # three thin reflections down the glass, as the gauge draws them
    for x0, x1, y0 in ((0.14, 0.17, 1.8), (0.3, 0.38, 1.95), (0.49, 0.52, 2.0)):
        gx0 = left + (right - left) * x0
        gx1 = left + (right - left) * x1
        d.rectangle((gx0, y_top + rim_h * y0 / 2 + 2 * s, gx1, y_bottom - 3 * s), fill=(236, 244, 250))
    # a raised frame round the tile
    small = img.resize(EMBLEM_SIZE, Image.LANCZOS)
    sp = small.load()
    for x in range(w):
        sp[x, 0] = mix(sp[x, 0], (255, 255, 255), 0.6)
        sp[x, h - 1] = mix(sp[x, h - 1], (0, 0, 0), 0.6)
    for y in range(h):
        sp[0, y] = mix(sp[0, y], (255, 255, 255), 0.6)
        sp[w - 1, y] = mix(sp[w - 1, y], (0, 0, 0), 0.6)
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
        ink_with_shadow(frame, big(value), 8, 6)
        ink_with_shadow(frame, text(WORD, letter), fw - 23 + 4, 2 + 5)
        slots.paste(frame, (0, i * fh))
    strip_w, strip_h = memory_slot.size[0] * scale, memory_slot.size[1] * scale
    out_w = max(strip_w, fw * scale + pad + options_background.size[0])
    out_h = strip_h + pad + max(fh * 4 * scale, options_background.size[1])
    out = Image.new("RGB", (out_w, out_h), (60, 60, 60))
    out.paste(memory_slot.resize((strip_w, strip_h), Image.NEAREST), (0, 0))
    out.paste(slots.resize((fw * scale, fh * 4 * scale), Image.NEAREST), (0, strip_h + pad))
    out.paste(options_background, (fw * scale + pad, strip_h + pad))
    out.save(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--preview", help="also write a preview picture (PNG) to this path")
    args = ap.parse_args()

    os.makedirs(os.path.join(RES, "keys"), exist_ok=True)
    strips = make_strips()
    for name, img in strips.items():
        write_bmp(os.path.join(RES, "keys", name + ".bmp"), img)
    background = make_background()
    write_bmp(os.path.join(RES, "Background.bmp"), background)
    options_background = make_options_background()
    write_bmp(os.path.join(RES, "OptionsBackground.bmp"), options_background)
    memory_slot = make_memory_slot()
    write_bmp(os.path.join(RES, "MemorySlot.bmp"), memory_slot)
    write_ico(os.path.join(RES, "Corvane.ico"), [calculator_icon(size) for size in sorted(ICON_SIZES, reverse=True)])
    write_ico(os.path.join(RES, "Setup.ico"), [vial_icon(size) for size in sorted(ICON_SIZES, reverse=True)])
    emblem = make_emblem()
    write_bmp(os.path.join(RES, "SetupEmblem.bmp"), emblem)
    if args.preview:
        emblem.resize((EMBLEM_SIZE[0] * 4, EMBLEM_SIZE[1] * 4), Image.NEAREST).save(
            os.path.splitext(args.preview)[0] + "_emblem.png")
        preview(args.preview, strips, background)
        preview_dialogs(os.path.splitext(args.preview)[0] + "_dialogs.png", options_background, memory_slot)


if __name__ == "__main__":
    main()
