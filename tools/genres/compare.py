#!/usr/bin/python3
"""Before/after sheet of every picture changed since REV: as committed there (left) and as now (right).

Usage: /usr/bin/python3 tools/genres/compare.py REV
"""
import io
import os
import subprocess
import sys

from PIL import Image, ImageDraw

from extras import _font
from lib import OUT, RES, ROOT

def changed(rev):
    """The pictures whose files differ from those committed at rev."""
    out = subprocess.run(["git", "-C", ROOT, "diff", "--name-only", rev, "--", "resources/pictures"],
                         stdout=subprocess.PIPE, check=True, text=True).stdout.split()
    return [os.path.basename(path) for path in out]


def old_picture(rev, name):
    blob = subprocess.run(["git", "-C", ROOT, "show", f"{rev}:resources/pictures/{name}"],
                          stdout=subprocess.PIPE, check=True).stdout
    return Image.open(io.BytesIO(blob)).convert("RGB")


def new_picture(name):
    return Image.open(os.path.join(RES, "pictures", name)).convert("RGB")


def fitted(pic, w, h):
    """pic scaled to fit w x h; a tiny picture is enlarged by whole pixels so that it stays sharp."""
    k = min(w / pic.width, h / pic.height)
    if k >= 2:
        k = int(k)
        return pic.resize((pic.width * k, pic.height * k), Image.NEAREST)
    return pic.resize((max(1, round(pic.width * k)), max(1, round(pic.height * k))), Image.LANCZOS)


def sheet(rev):
    names = changed(rev)
    cw, ch, gap, cols = 255, 375, 12, 3
    pair_w = 2 * cw + gap
    rows = (len(names) + cols - 1) // cols
    out = Image.new("RGB", (cols * (pair_w + 3 * gap) + gap, rows * (ch + 30) + gap), (60, 60, 70))
    d = ImageDraw.Draw(out)
    font = _font(14)
    for i, name in enumerate(names):
        x = gap + (i % cols) * (pair_w + 3 * gap)
        y = gap + (i // cols) * (ch + 30)
        d.text((x, y), f"{name}: before / after", fill=(255, 255, 255), font=font)
        for k, pic in enumerate((old_picture(rev, name), new_picture(name))):
            out.paste(fitted(pic, cw, ch), (x + k * (cw + gap), y + 20))
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    sheet(sys.argv[1]).save(os.path.join(OUT, "before-after.png"), optimize=False)
