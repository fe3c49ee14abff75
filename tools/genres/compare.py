#!/usr/bin/python3
"""Before/after sheet of the mended pictures: as committed at REV (left) and as now (right).

Usage: /usr/bin/python3 tools/genres/compare.py REV
"""
import io
import os
import subprocess
import sys

from PIL import Image, ImageDraw

from extras import _font
from lib import OUT, RES, ROOT

MENDED = ["C004", "C005", "C009", "HC000", "HC002", "HC003", "HC004", "HC005", "HC009"]
TITLE_BAR = (0, 0, 440, 48)   # where the caption sits in BASE


def old_picture(rev, name):
    blob = subprocess.run(["git", "-C", ROOT, "show", f"{rev}:resources/pictures/{name.lower()}.jpg"],
                          stdout=subprocess.PIPE, check=True).stdout
    return Image.open(io.BytesIO(blob)).convert("RGB")


def new_picture(name):
    return Image.open(os.path.join(RES, "pictures", name.lower() + ".jpg")).convert("RGB")


def sheet(rev):
    cw, ch, gap, cols = 255, 375, 12, 3
    pair_w = 2 * cw + gap
    rows = (len(MENDED) + cols - 1) // cols
    top = 2 * (TITLE_BAR[3] + 20) + 10
    out = Image.new("RGB", (cols * (pair_w + 3 * gap) + gap, top + rows * (ch + 30) + gap), (60, 60, 70))
    d = ImageDraw.Draw(out)
    font = _font(14)
    for i, pic in enumerate((old_picture(rev, "BASE"), new_picture("BASE"))):
        y = 10 + i * (TITLE_BAR[3] + 20)
        d.text((gap, y), ("before" if i == 0 else "after") + "  BASE title bar", fill=(255, 255, 255), font=font)
        out.paste(pic.crop(TITLE_BAR), (gap, y + 18))
    for i, name in enumerate(MENDED):
        x = gap + (i % cols) * (pair_w + 3 * gap)
        y = top + (i // cols) * (ch + 30)
        d.text((x, y), f"{name}: before / after", fill=(255, 255, 255), font=font)
        for k, pic in enumerate((old_picture(rev, name), new_picture(name))):
            out.paste(pic.resize((cw, ch), Image.LANCZOS), (x + k * (cw + gap), y + 20))
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    sheet(sys.argv[1]).save(os.path.join(OUT, "before-after.png"), optimize=False)
