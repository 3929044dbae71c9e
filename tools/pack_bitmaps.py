#!/usr/bin/env python3
"""Packs the programs' bitmaps for their program files: resources/packed/<name>.bmz for every bitmap that
resources/Corvane.rc or resources/Setup.rc names, the bitmap file's size (4 bytes, little-endian) followed by the file deflated
with zlib at level 9. The program inflates them when it loads them (toolkit/Graphics.cpp), which keeps
the programs within their size budgets. Deterministic: the same bitmaps give the same packed files.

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


def packed(bitmap: bytes) -> bytes:
    return struct.pack("<I", len(bitmap)) + zlib.compress(bitmap, 9)


def unpacked(data: bytes) -> bytes:
    (size,) = struct.unpack_from("<I", data)
    bitmap = zlib.decompress(data[4:])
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
