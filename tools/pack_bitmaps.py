#!/usr/bin/env python3
"""Packs the programs' bitmaps for their program files: resources/packed/<name>.bmz for every bitmap that
resources/Corvane.rc or resources/Setup.rc names (a name may hold folders: packed/2x/keys/Log.bmz is packed
from resources/2x/keys/Log.bmp). The program inflates them when it loads them (toolkit/Graphics.cpp),
which keeps the programs within their size budgets.

A packed file is a 4-byte little-endian field, then zlib data (level 9). The field's low 31 bits are the
bitmap file's size. With its top bit clear the zlib data is the bitmap file itself; with it set, the
file's pixel rows are filtered as PNG filters its rows: each row (as stored, bottom row first, with its
padding) is preceded by a filter type byte, 0 none, 1 sub, 2 up, 3 average, 4 Paeth, which predicts each
byte from the byte one pixel to the left (3 bytes back for 24 bits per pixel, 4 for 32, else 1), the byte
above (in the row stored before) and the one above that left; the headers and anything after the rows are
as in the file. The packer keeps whichever is smallest of the plain file, rows filtered by the PNG rule
(each row by the filter whose output has the least sum of absolute values) and every row by one filter.
Deterministic: the same bitmaps give the same packed files.

    /usr/bin/python3 tools/pack_bitmaps.py          # write what changed
    /usr/bin/python3 tools/pack_bitmaps.py --check  # exit 1 if a packed file is missing or stale
"""
import pathlib
import re
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
RESOURCES = ROOT / "resources"
PACKED_LINE = re.compile(r'^\s*\w+\s+ZBITMAP\s+"packed/([^"]+)\.bmz"', re.M)
FILTERED = 0x80000000


def pixel_rows(bitmap: bytes):
    """Where the pixel rows start, their length with padding, how many and the bytes per pixel that the
    filters step back by; None if the file is not a bitmap whose rows can be filtered."""
    if len(bitmap) < 54 or bitmap[:2] != b"BM":
        return None
    (offset,) = struct.unpack_from("<I", bitmap, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", bitmap, 18)
    stride = (width * bits + 31) // 32 * 4
    rows = abs(height)
    if width <= 0 or rows == 0 or offset + stride * rows > len(bitmap):
        return None
    return offset, stride, rows, max(1, bits // 8)


def predictor(kind: int, a: int, b: int, c: int) -> int:
    if kind == 0:
        return 0
    if kind == 1:
        return a
    if kind == 2:
        return b
    if kind == 3:
        return (a + b) // 2
    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def filtered_rows(bitmap: bytes, layout):
    """For each pixel row, its five filtered forms."""
    offset, stride, rows, bpp = layout
    above = bytes(stride)
    out = []
    for r in range(rows):
        row = bitmap[offset + r * stride:offset + (r + 1) * stride]
        forms = []
        for kind in range(5):
            forms.append(bytes((row[i] - predictor(kind, row[i - bpp] if i >= bpp else 0, above[i],
                                                   above[i - bpp] if i >= bpp else 0)) & 255
                               for i in range(stride)))
        out.append(forms)
        above = row
    return out


def packed(bitmap: bytes) -> bytes:
    best = struct.pack("<I", len(bitmap)) + zlib.compress(bitmap, 9)
    layout = pixel_rows(bitmap)
    if layout is None:
        return best
    offset, stride, rows, _ = layout
    forms = filtered_rows(bitmap, layout)

    def cost(data):
        return sum(v if v < 128 else 256 - v for v in data)

    choices = [[min(range(5), key=lambda k: cost(f[k])) for f in forms]] + [[k] * rows for k in range(5)]
    for kinds in choices:
        body = b"".join(bytes((k,)) + f[k] for k, f in zip(kinds, forms))
        data = bitmap[:offset] + body + bitmap[offset + stride * rows:]
        candidate = struct.pack("<I", len(bitmap) | FILTERED) + zlib.compress(data, 9)
        if len(candidate) < len(best):
            best = candidate
    return best


def unpacked(data: bytes) -> bytes:
    (field,) = struct.unpack_from("<I", data)
    size = field & ~FILTERED
    bitmap = zlib.decompress(data[4:])
    if field & FILTERED:
        layout = pixel_rows(bitmap[:size])
        if layout is None:
            raise ValueError("filtered rows in something that is not a bitmap")
        offset, stride, rows, bpp = layout
        if len(bitmap) != size + rows:
            raise ValueError("size field does not match")
        out = bytearray(bitmap[:offset])
        above = bytes(stride)
        at = offset
        for _ in range(rows):
            kind, body = bitmap[at], bitmap[at + 1:at + 1 + stride]
            if kind > 4:
                raise ValueError("unknown row filter")
            row = bytearray(stride)
            for i in range(stride):
                a = row[i - bpp] if i >= bpp else 0
                c = above[i - bpp] if i >= bpp else 0
                row[i] = (body[i] + predictor(kind, a, above[i], c)) & 255
            out += row
            above = row
            at += 1 + stride
        bitmap = bytes(out) + bitmap[at:]
    if len(bitmap) != size:
        raise ValueError("size field does not match")
    return bitmap


def main() -> int:
    check = "--check" in sys.argv[1:]
    names = [n for rc in ("Corvane.rc", "Setup.rc") for n in PACKED_LINE.findall((RESOURCES / rc).read_text())]
    stale = []
    for name in names:
        source = RESOURCES / f"{name}.bmp"
        target = RESOURCES / "packed" / f"{name}.bmz"
        bitmap = source.read_bytes()
        if target.exists() and unpacked(target.read_bytes()) == bitmap:
            continue
        stale.append(str(target.relative_to(ROOT)))
        if not check:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(packed(bitmap))
    if check and stale:
        print("stale or missing:", *stale, sep="\n  ")
        return 1
    print(f"{len(names)} bitmaps, {len(stale)} {'stale' if check else 'written'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
