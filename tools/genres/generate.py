#!/usr/bin/python3
"""Regenerate every resource of the program into resources/ and write the manifest.

Usage (from anywhere): /usr/bin/python3 tools/genres/generate.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

import layout as L  # noqa: E402
import lib  # noqa: E402
from lib import OUT, RES, bmp_bytes, decode_jpeg, double, jpeg_bytes, write  # noqa: E402
import base  # noqa: E402

manifest = []
pictures = []   # (name, PIL image as the program decodes it) for the contact sheet

# The pictures are made at each scale from the same drawings; those at 2 are resources of their
# own, named with this suffix, beside the ones at 1 (whose names, sizes and formats are fixed).
SCALES = ((1, "", ""), (2, "_2X", "2x/"))


def add(kind, name, rel, data, picture=None):
    write(rel, data)
    manifest.append((kind, name, rel))
    if picture is not None and lib.S == 1:
        pictures.append((name, picture))


def add_jpeg(name, rel, im, quality=95):
    data = jpeg_bytes(im, quality)
    dec = decode_jpeg(data)
    add("JPG", name, rel, data, dec)
    return dec


def make_pictures(suffix, folder):
    """Every picture at the current scale; returns the decoded base and pictures for the preview."""
    def pic(name, file):
        return name + suffix, file.replace("pictures/", "pictures/" + folder)
    nami = base.nami_image()
    nami_dec = add_jpeg(*pic("NAMI", "pictures/nami.jpg"), nami)
    tate, yoko, pal = base.waku_images()
    add("BMP", *pic("WAKUTATE", "pictures/wakutate.bmp"), bmp_bytes(double(tate), 4, pal), base._p2rgb(tate, pal))
    add("BMP", *pic("WAKUYOKO", "pictures/wakuyoko.bmp"), bmp_bytes(double(yoko), 4, pal), base._p2rgb(yoko, pal))
    base_img = base.base_image(nami_dec, (tate, yoko, pal))
    base_dec = add_jpeg(*pic("BASE", "pictures/base.jpg"), base_img, 95)
    mask = base.mask_image().point(lambda v: 1 if v else 0)
    add("BMP", *pic("BASEMSK", "pictures/basemsk.bmp"), bmp_bytes(mask, 1, [(0, 0, 0), (255, 255, 255)]),
        mask.point(lambda v: 255 * v).convert("RGB"))
    # the sparks' pixels: white, cross and dot alike
    star = Image.new("L", (3, 3), 1)
    star_pal = [(0, 0, 0), (255, 255, 255)]
    add("BMP", *pic("STAR", "pictures/star.bmp"), bmp_bytes(double(star), 1, star_pal),
        base._p2rgb(star.convert("P"), star_pal))

    import buttons
    import mascot
    import cards

    add_jpeg(*pic("BUTTON", "pictures/button.jpg"), buttons.button_image(base_dec), 100)
    add_jpeg(*pic("MASCOT", "pictures/mascot.jpg"), mascot.mascot_image(base_dec), 100)
    card_dec = {}
    for num, hidden, im in cards.all_cards():
        name = ("HC%03d" if hidden else "C%03d") % num
        card_dec[name] = add_jpeg(*pic(name, f"pictures/{name.lower()}.jpg"), im, 92)
    add_jpeg(*pic("QUEST", "pictures/quest.jpg"), cards.quest_image(), 95)
    for p in range(3):
        add_jpeg(*pic("INDEX%02d" % p, "pictures/index%02d.jpg" % p), cards.index_page(p, card_dec), 95)
    return base_dec


def make_cursors_and_icons(suffix, folder):
    import extras
    for i, data in enumerate(extras.cursors(), 1):
        add("CURSOR", "CR%d%s" % (i, suffix), "cursors/%scr%d.cur" % (folder, i), data)
    add("ICON", "MAINICON" + suffix, "icons/%smainicon.ico" % folder, extras.icon())
    for rel, data in extras.desktop_icons():
        write(rel, data)


def main():
    import extras
    import cardtext
    import sounds
    os.makedirs(OUT, exist_ok=True)
    base_dec = None
    for scale, suffix, folder in SCALES:
        lib.set_scale(scale)
        made = make_pictures(suffix, folder)
        base_dec = base_dec or made
        lib.set_scale(1)
    add("TXT", "CARDT", "text/cardt.txt", cardtext.card_text_bytes())
    for name, data in sounds.all_sounds():
        add("WAV", name, f"sounds/{name.lower()}.wav", data)
    for scale, suffix, folder in SCALES:
        lib.set_scale(scale)
        make_cursors_and_icons(suffix, folder)
        lib.set_scale(1)

    with open(os.path.join(RES, "manifest.txt"), "w", encoding="ascii", newline="\n") as f:
        f.write("# TYPE\tNAME\tFILE (relative to this folder); written by tools/genres/generate.py\n")
        for kind, name, rel in manifest:
            f.write(f"{kind}\t{name}\t{rel}\n")
    extras.contact_sheet(pictures, os.path.join(OUT, "contact-sheet.png"))
    extras.preview(base_dec, dict(pictures), os.path.join(OUT, "preview.png"))


if __name__ == "__main__":
    main()
