#!/usr/bin/env python3
"""Copies an OpenType font with its OS/2 weight class set from its style name.

Debian's Sora files declare weight classes of 32 to 190, which Windows reads literally, so every
face would be taken for Thin. The copy differs from its original in that field (and the
checksums, and the bold flags of the heavy faces); the Open Font License allows such a modified version, as Sora reserves no font name.
Usage: set_weight_class.py IN OUT
"""
import sys

from fontTools.ttLib import TTFont

WEIGHTS = {
    "thin": 100, "extralight": 200, "light": 300, "regular": 400, "medium": 500,
    "semibold": 600, "bold": 700, "extrabold": 800, "black": 900,
}


def main(source, target):
    font = TTFont(source)
    names = font["name"]
    style = names.getDebugName(17) or names.getDebugName(2) or ""
    key = style.replace(" ", "").lower()
    if key not in WEIGHTS:
        sys.exit(f"set_weight_class: {source}: no weight known for the style {style!r}")
    weight = WEIGHTS[key]
    os2 = font["OS/2"]
    os2.usWeightClass = weight
    if weight >= 600:
        # Marked bold as well, or Windows' font mapper takes the face for a regular one and
        # emboldens it once more when a heavy weight is asked for.
        os2.fsSelection = (os2.fsSelection | 0x20) & ~0x40  # BOLD, not REGULAR
        font["head"].macStyle |= 0x1
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    main(sys.argv[1], sys.argv[2])
