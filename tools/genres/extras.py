"""Cursors, the program icon, the contact sheet and the composed preview."""
import io
import struct
import subprocess

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

import layout as L
import lib
from lib import px, render_svg, svg_doc

SS = 8  # supersampling for the cursor shapes


def _shape(draw_fn, size=32):
    size = px(size)
    big = Image.new("L", (size * SS, size * SS), 0)
    draw_fn(ImageDraw.Draw(big), px(SS))
    return big.resize((size, size), Image.BOX).point(lambda v: 255 if v >= 128 else 0)


def _dilate(m):
    return m.filter(ImageFilter.MaxFilter(px(2) + 1))


def quill(d, s):
    # feather along the diagonal, nib at the top-left corner
    d.polygon([(0, 0), (5 * s, 2 * s), (3 * s, 4 * s), (2 * s, 5 * s)], fill=255)
    d.polygon([(4 * s, 4 * s), (14 * s, 7 * s), (24 * s, 14 * s), (29 * s, 22 * s), (30 * s, 30 * s),
               (22 * s, 29 * s), (14 * s, 24 * s), (7 * s, 14 * s)], fill=255)


def quill_vein(d, s):
    d.line([(3 * s, 3 * s), (27 * s, 27 * s)], fill=255, width=int(1.2 * s))


def hand(d, s):
    for i, (x, top) in enumerate(((2, 2), (7, 1), (12, 2), (17, 4))):
        d.rounded_rectangle([x * s, top * s, (x + 4) * s, 18 * s], 2 * s, fill=255)
    d.rounded_rectangle([2 * s, 12 * s, 21 * s, 28 * s], 5 * s, fill=255)
    d.polygon([(19 * s, 18 * s), (26 * s, 12 * s), (29 * s, 14 * s), (22 * s, 24 * s)], fill=255)


def hand_lines(d, s):
    for x in (6.5, 11.5, 16.5):
        d.line([(x * s, 5 * s), (x * s, 16 * s)], fill=255, width=int(0.9 * s))


def hourglass(d, s):
    d.rectangle([7 * s, 3 * s, 24 * s, 5 * s], fill=255)
    d.rectangle([7 * s, 26 * s, 24 * s, 28 * s], fill=255)
    d.polygon([(9 * s, 5 * s), (22 * s, 5 * s), (17 * s, 15.5 * s), (22 * s, 26 * s), (9 * s, 26 * s),
               (14 * s, 15.5 * s)], fill=255)


def sand(d, s):
    d.polygon([(11 * s, 8 * s), (20 * s, 8 * s), (15.5 * s, 14 * s)], fill=255)
    d.polygon([(15.5 * s, 19 * s), (20 * s, 25 * s), (11 * s, 25 * s)], fill=255)


def target(d, s):
    for box in ((7.5, 1, 9, 5.5), (7.5, 10.5, 9, 15), (1, 7.5, 5.5, 9), (10.5, 7.5, 15, 9)):
        d.rectangle([box[0] * s, box[1] * s, box[2] * s - 1, box[3] * s - 1], fill=255)


def cursor_picture(kind):
    """Return (colour, alpha) 32x32 'L' images: colour 255 white / 0 black; alpha 255 drawn."""
    if kind == "target":
        body, detail, white = _shape(target), None, True
    elif kind in ("quill_w", "quill_b"):
        body, detail, white = _shape(quill), _shape(quill_vein), kind == "quill_w"
    elif kind in ("hand_w", "hand_b"):
        body, detail, white = _shape(hand), _shape(hand_lines), kind == "hand_w"
    else:
        body, detail, white = _shape(hourglass), _shape(sand), True
    outline = ImageChops.subtract(_dilate(body), body)
    alpha = ImageChops.lighter(body, outline)
    fg, bg = (255, 0) if white else (0, 255)
    colour = Image.new("L", px(32, 32), bg)
    colour.paste(fg, mask=body)
    if detail is not None:
        inner = ImageChops.multiply(detail, body.filter(ImageFilter.MinFilter(px(2) + 1)))
        colour.paste(bg if kind != "hourglass" else 200, mask=inner)
        if kind == "hourglass":
            colour = colour.point(lambda v: 0 if v == 200 else v)  # dark sand in a white glass
    return colour, alpha


CURSORS = [("target", (8, 8)), ("quill_w", (0, 0)), ("quill_b", (0, 0)), ("quill_w_down", (4, 31)),
           ("quill_b_down", (4, 31)), ("hand_w", (3, 3)), ("hand_b", (3, 3)), ("hourglass", (15, 15))]


def cursor_images():
    out = []
    for kind, hot in CURSORS:
        if kind.endswith("_down"):
            colour, alpha = cursor_picture(kind[:-5])
            # nib to the bottom left: flip vertically, then move right by 4
            colour = ImageChops.offset(colour.transpose(Image.FLIP_TOP_BOTTOM), px(4), 0)
            alpha = ImageChops.offset(alpha.transpose(Image.FLIP_TOP_BOTTOM), px(4), 0)
            alpha.paste(0, px(0, 0, 4, 32))
        else:
            colour, alpha = cursor_picture(kind)
        out.append((colour, alpha, px(*hot)))
    return out


def _mono_rows(bitfn, n):
    rows = b""
    for y in range(n - 1, -1, -1):
        v = 0
        for x in range(n):
            v = (v << 1) | bitfn(x, y)
        rows += v.to_bytes(n // 8, "big")
    return rows


def cur_bytes(colour, alpha, hot):
    n = colour.width
    xor = _mono_rows(lambda x, y: 1 if alpha.getpixel((x, y)) and colour.getpixel((x, y)) >= 128 else 0, n)
    andm = _mono_rows(lambda x, y: 0 if alpha.getpixel((x, y)) else 1, n)
    img = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 1, 0, 0, 0, 0, 0, 0)
    img += bytes([0, 0, 0, 0, 255, 255, 255, 0]) + xor + andm
    head = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", n, n, 2, 0, hot[0], hot[1], len(img), 22)
    return head + img


def cursors():
    return [cur_bytes(c, a, h) for c, a, h in cursor_images()]


ICON_SVG = ('<defs><radialGradient id="b" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="0.35" stop-color="#c8a8ff"/><stop offset="1" stop-color="#4a1a6a"/></radialGradient>'
            '<linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#fbe6a8"/>'
            '<stop offset="1" stop-color="#c8963e"/></linearGradient></defs>'
            '<circle cx="24" cy="21" r="17" fill="url(#b)" stroke="url(#g)" stroke-width="2"/>'
            '<path d="M10 44 Q24 34 38 44 Z" fill="url(#g)"/>'
            '<path d="M24 9 l3 8 l8 3 l-8 3 l-3 8 l-3 -8 l-8 -3 l8 -3 z" fill="#fff8d8"/>')


DESKTOP_ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def icon_svg():
    return svg_doc(48, 48, ICON_SVG)


def desktop_icons():
    """(path under resources/, bytes): the icon for a desktop's icon theme, outside the embedded set;
    at scale 2 the themes' NxN@2 sizes, up to 128."""
    out = [("icons/hicolor/scalable/apps/velmoracle.svg", icon_svg().encode("utf-8"))] if lib.S == 1 else []
    for size in DESKTOP_ICON_SIZES:
        if lib.S > 1 and size > 128:
            continue
        buf = io.BytesIO()
        render_svg(svg_doc(size, size, f'<g transform="scale({size / 48})">{ICON_SVG}</g>'), size, size).save(buf, "PNG")
        folder = f"{size}x{size}" + (f"@{lib.S}" if lib.S > 1 else "")
        out.append((f"icons/hicolor/{folder}/apps/velmoracle.png", buf.getvalue()))
    return out


def icon():
    entries, images = [], []
    for size in (48, 32, 16):
        im = render_svg(svg_doc(size, size, f'<g transform="scale({size / 48})">{ICON_SVG}</g>'), size, size)
        size = im.width
        rgb = Image.new("RGB", im.size, (0, 0, 0))
        rgb.paste(im, mask=im.split()[3])
        q = rgb.quantize(colors=256, method=Image.MEDIANCUT, dither=Image.NONE)
        pal = q.getpalette()[:768]
        pal += [0] * (768 - len(pal))
        stride = (size + 3) // 4 * 4
        px = b"".join(bytes(q.getpixel((x, y)) for x in range(size)) + b"\0" * (stride - size)
                      for y in range(size - 1, -1, -1))
        astride = ((size + 31) // 32) * 4
        amask = b""
        for y in range(size - 1, -1, -1):
            bits = 0
            for x in range(size):
                bits = (bits << 1) | (0 if im.getpixel((x, y))[3] >= 128 else 1)
            bits <<= astride * 8 - size
            amask += bits.to_bytes(astride, "big")
        paldata = b"".join(bytes([pal[3 * i + 2], pal[3 * i + 1], pal[3 * i], 0]) for i in range(256))
        data = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 8, 0, len(px) + len(amask), 0, 0, 256, 0)
        data += paldata + px + amask
        images.append(data)
        entries.append(size)
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(entries, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 8, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def _font(size, family="IPAGothic"):
    path = subprocess.run(["fc-match", "-f", "%{file}", family], stdout=subprocess.PIPE,
                          check=True).stdout.decode()
    return ImageFont.truetype(path, size)


def contact_sheet(pictures, path):
    cell_w, cell_h = 250, 210
    cols = 8
    extra = [("CR%d" % (i + 1), _cursor_preview(c, a)) for i, (c, a, h) in enumerate(cursor_images())]
    items = list(pictures) + extra
    rows = (len(items) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * cell_w, rows * cell_h), (60, 60, 70))
    d = ImageDraw.Draw(sheet)
    font = _font(13)
    for i, (name, im) in enumerate(items):
        x0, y0 = (i % cols) * cell_w, (i // cols) * cell_h
        w, h = im.size
        if w > 8 * h or h > 8 * w:   # frame strips: show a piece, enlarged
            im = im.crop((0, 0, min(w, 56), min(h, 40)))
            w, h = im.size
        k = min((cell_w - 10) / w, (cell_h - 30) / h)
        if k >= 1:
            k = max(1, int(k)) if max(w, h) < 100 else 1
        t = im.resize((max(1, int(w * k)), max(1, int(h * k))),
                      Image.NEAREST if k >= 1 else Image.LANCZOS)
        sheet.paste(t, (x0 + 5, y0 + 5))
        d.text((x0 + 5, y0 + cell_h - 22), f"{name} {w}x{h}", fill=(255, 255, 255), font=font)
    sheet.save(path, optimize=False)


def _cursor_preview(colour, alpha):
    im = Image.new("RGB", (32, 32), (128, 160, 128))
    im.paste(colour.convert("RGB"), mask=alpha)
    return im


def preview(base, pics, path):
    """Base with every button in its start face, card 0 in its frame, the mascot and the gauge."""
    import base as B
    import cardtext
    img = base.copy()
    img.paste(pics["C000"], (L.CARD[0], L.CARD[1]))
    tate, yoko, pal = B.waku_images()
    B.draw_frame(img, tate, yoko, pal)
    img.paste(pics["MASCOT"].crop((0, 0, 78, 138)), (L.MASCOT[0], L.MASCOT[1]))
    gs = pics["MASCOT"].crop((786, 163, 826, 182))
    img.paste(gs, (L.GAUGE[0], L.GAUGE[1]))
    start = {"Fortune": 0, "WishCaption": 0, "ReadingCaption": 0, "Hidden": 3}
    for name, (x, y, w, h, sx, sy, used) in L.BUTTONS.items():
        fx, fy, fw, fh = L.face_rect(name, start.get(name, 1))
        img.paste(pics["BUTTON"].crop((fx, fy, fx + fw, fy + fh)), (x, y))
    d = ImageDraw.Draw(img)
    f12, f24 = _font(12), _font(24)
    lines = cardtext.card_text_lines()
    d.text((445 + 25, 290 + 6), "CARD.000", font=f12, fill=(0, 0, 0), anchor="mm")
    d.text((439 + 138, 303 + 12), lines[1] or "", font=f24, fill=L.TITLE_FONT, anchor="mm")
    text, x, y, row = lines[2], 463, 398, ""
    for ch in text:
        if d.textlength(row + ch, font=f12) > 228:
            d.text((x, y), row, font=f12, fill=(0, 0, 0))
            y, row = y + 12, ""
        row += ch
    d.text((x, y), row, font=f12, fill=(0, 0, 0))
    gallery = img.copy()
    gallery.paste(pics["INDEX00"], (L.INDEX[0], L.INDEX[1]))
    for i in range(1, 10):
        gallery.paste(pics["QUEST"], (L.INDEX[0] + (i % 5) * 48, L.INDEX[1] + (0 if i < 5 else 74)))
    for px, py in ((0, 0), (43, 0), (0, 57), (43, 57)):
        gallery.paste(pics["BUTTON"].crop((118, 58, 121, 69)), (458 + px, 63 + py))
    for px, py in ((2, 0), (2, 65)):
        gallery.paste(pics["BUTTON"].crop((124, 58, 133, 61)), (458 + px, 63 + py))
    for px, py in ((35, 0), (35, 65)):
        gallery.paste(pics["BUTTON"].crop((122, 58, 131, 61)), (458 + px, 63 + py))
    mask = B.mask_image()
    both = Image.new("RGB", (L.W * 2 + 10, L.H), (90, 200, 90))
    both.paste(Image.composite(img, Image.new("RGB", img.size, (90, 200, 90)), mask), (0, 0))
    both.paste(Image.composite(gallery, Image.new("RGB", img.size, (90, 200, 90)), mask), (L.W + 10, 0))
    both.save(path, optimize=False)
