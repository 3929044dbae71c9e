#!/usr/bin/python3
"""Makes resources/OCRAExtended.ttf: the public-domain OCR-A font of Debian's fonts-ocr-a
package, renamed "OCR A Extended" so that the calculator can register it for its own process
under the name its display asks for when the system has no such font.

Needs python3-fonttools and fonts-ocr-a. The output is committed; builds only embed it."""
import os
import sys

from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/ocr-a/OCRA.ttf"
HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = os.path.join(HERE, "..", "resources", "OCRAExtended.ttf")

FAMILY = "OCR A Extended"


def main():
    font = TTFont(SOURCE)
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (16, 17):
            names.removeNames(nameID=record.nameID)
    for name_id, value in ((1, FAMILY), (2, "Regular"), (3, FAMILY), (4, FAMILY), (6, "OCRAExtended")):
        names.setName(value, name_id, 3, 1, 0x409)  # Windows, Unicode BMP, US English
        names.setName(value, name_id, 1, 0, 0)      # Macintosh, Roman, English
    font.save(TARGET)
    print("wrote", os.path.normpath(TARGET))


if __name__ == "__main__":
    sys.exit(main())
