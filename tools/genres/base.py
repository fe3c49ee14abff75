"""Window picture "Base", its outline mask, the card background and frame strips."""
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import layout as L
from lib import GOTHIC, MINCHO, double, px, render_svg, svg_doc

PLUM = (74, 28, 64)
PLUM_DARK = (40, 14, 38)
GOLD = (226, 186, 104)
GOLD_PALE = (250, 226, 160)


def mask_image():
    """White = window, black = outside. Rounded body, title tab, a notch between the tabs."""
    m = Image.new("L", (L.W, L.H), 0)
    d = ImageDraw.Draw(m)
    d.rounded_rectangle([4, 40, 736, 556], 24, fill=255)     # body
    d.rounded_rectangle([14, 6, 424, 80], 18, fill=255)      # title tab
    d.rounded_rectangle([516, 0, 736, 80], 16, fill=255)     # button tab
    d.rounded_rectangle([690, 0, 736, 60], 3, fill=255)      # square corner for the close button
    d.rounded_rectangle([440, 500, 736, 583], 12, fill=255)  # lower button tab
    return double(m)


def sparkle_points(w, h, n, seed, x0=0, y0=0):
    """(x, y, radius, opacity, with a cross of rays) for n sparkles, the same for the same seed."""
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x, y = rnd.uniform(0, w) + x0, rnd.uniform(0, h) + y0
        r = rnd.choice([0.5, 0.6, 0.7, 0.8, 1.0, 1.3])
        o = rnd.uniform(0.35, 1.0)
        out.append((x, y, r, o, r >= 1.3 and rnd.random() < 0.6))
    return out


def sparkle_reach(r, cross):
    return r * 4 if cross else r


def sparkles_svg(points):
    out = []
    for x, y, r, o, cross in points:
        out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r}" fill="#fff8e8" opacity="{o:.2f}"/>')
        if cross:
            s = sparkle_reach(r, cross)
            out.append(f'<path d="M{x:.1f} {y - s:.1f} L{x + 0.6:.1f} {y:.1f} L{x:.1f} {y + s:.1f} '
                       f'L{x - 0.6:.1f} {y:.1f} Z M{x - s:.1f} {y:.1f} L{x:.1f} {y + 0.6:.1f} '
                       f'L{x + s:.1f} {y:.1f} L{x:.1f} {y - 0.6:.1f} Z" fill="#fff3d0" opacity="{o:.2f}"/>')
    return "".join(out)


def stars_svg(w, h, n, seed, x0=0, y0=0):
    return sparkles_svg(sparkle_points(w, h, n, seed, x0, y0))


def nami_image():
    w, h = L.NAMI[2], L.NAMI[3]
    parts = []
    rows = range(-2, h // 12 + 4)
    for j in rows:
        y = j * 12
        off = 24 if j % 2 else 0
        for i in range(-1, w // 48 + 2):
            x = i * 48 + off
            for k, r in enumerate((23, 17, 11, 5)):
                fill = "url(#wa)" if k % 2 == 0 else "url(#wb)"
                parts.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{fill}" '
                             f'stroke="#d8b46a" stroke-opacity="0.35" stroke-width="0.8"/>')
    defs = ('<linearGradient id="wa" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#3b2a6e"/><stop offset="1" stop-color="#1c1740"/></linearGradient>'
            '<linearGradient id="wb" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#6a3a78"/><stop offset="1" stop-color="#2e1d52"/></linearGradient>'
            '<radialGradient id="glow" cx="0.5" cy="0.45" r="0.7">'
            '<stop offset="0" stop-color="#ffd6e6" stop-opacity="0.20"/>'
            '<stop offset="1" stop-color="#120c28" stop-opacity="0.55"/></radialGradient>')
    body = "".join(parts) + f'<rect width="{w}" height="{h}" fill="url(#glow)"/>'
    return render_svg(svg_doc(w, h, body, defs), w, h).convert("RGB")


# Frame strips: 4 pixels from outside to inside.
WAKU_COLOURS = [PLUM_DARK, GOLD, PLUM, (20, 10, 30)]


def waku_images():
    """WakuTate 8x504 (left cols 0-3, right 4-7) and WakuYoko 348x8 (top rows 0-3, bottom 4-7)."""
    pal = [(0, 0, 0)] + WAKU_COLOURS + [GOLD_PALE]
    idx = {c: i for i, c in enumerate(pal)}
    order = [idx[c] for c in WAKU_COLOURS]
    def strip(length):
        """8 columns wide: the colours from the edge inwards, then back; glints along it."""
        img = Image.new("P", (8, length))
        for y in range(length):
            for x in range(8):
                k = order[x] if x < 4 else order[7 - x]
                # sparse pale glints on the gold line
                if k == idx[GOLD] and y % 24 == 12:
                    k = idx[GOLD_PALE]
                img.putpixel((x, y), k)
        return img

    tate = strip(504)
    yoko = strip(348).transpose(Image.Transpose.TRANSPOSE)
    return tate, yoko, pal


def draw_frame(img, waku_tate, waku_yoko, pal, x=36, y=48, w=340, h=500):
    """The card frame at 100 percent, as the program draws it."""
    t = double(waku_tate.convert("RGB") if waku_tate.mode != "P" else _p2rgb(waku_tate, pal))
    yk = double(_p2rgb(waku_yoko, pal))
    h2 = w // 2
    img.paste(t.crop(px(0, 0, 4, h + 4)), px(x - 4, y - 2))
    img.paste(t.crop(px(4, 0, 8, h + 4)), px(x + w, y - 2))
    img.paste(yk.crop(px(2, 0, 2 + h2 + 2, 4)), px(x - 2, y - 4))
    img.paste(yk.crop(px(174, 0, 174 + h2 + 2, 4)), px(206, y - 4))
    img.paste(yk.crop(px(2, 4, 2 + h2 + 2, 8)), px(x - 2, y + h))
    img.paste(yk.crop(px(174, 4, 174 + h2 + 2, 8)), px(206, y + h))
    for sx, sy, dx, dy in ((1, 1, x - 3, y - 3), (346, 1, x + w + 2, y - 3),
                           (1, 6, x - 3, y + h + 2), (346, 6, x + w + 2, y + h + 2)):
        img.paste(yk.crop(px(sx, sy, sx + 1, sy + 1)), px(dx, dy))


def _p2rgb(im, pal):
    flat = []
    for c in pal:
        flat += list(c)
    flat += [0] * (768 - len(flat))
    q = im.copy()
    q.putpalette(flat)
    return q.convert("RGB")


def panel_svg(rect, r=12):
    x, y, w, h = rect
    lb = "rgb(%d,%d,%d)" % L.LABEL_BACK
    return (f'<rect x="{x - 9}" y="{y - 9}" width="{w + 18}" height="{h + 18}" rx="{r + 6}" '
            f'fill="url(#plum)" stroke="#120818" stroke-width="1"/>'
            f'<rect x="{x - 5.5}" y="{y - 5.5}" width="{w + 11}" height="{h + 11}" rx="{r + 2}" '
            f'fill="none" stroke="url(#gold)" stroke-width="1.2"/>'
            f'<rect x="{x - 3}" y="{y - 3}" width="{w + 6}" height="{h + 6}" rx="{r}" fill="{lb}"/>')


def base_image(nami, waku):
    W, H = L.W, L.H
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0.3" y2="1">'
            '<stop offset="0" stop-color="#140f33"/><stop offset="0.55" stop-color="#2c1747"/>'
            '<stop offset="1" stop-color="#4a1d4a"/></linearGradient>'
            '<radialGradient id="neb1" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="#e07aa0" stop-opacity="0.35"/>'
            '<stop offset="1" stop-color="#e07aa0" stop-opacity="0"/></radialGradient>'
            '<radialGradient id="neb2" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="#7a6ae0" stop-opacity="0.30"/>'
            '<stop offset="1" stop-color="#7a6ae0" stop-opacity="0"/></radialGradient>'
            '<radialGradient id="moonglow" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="#fff0c8" stop-opacity="0.45"/>'
            '<stop offset="1" stop-color="#fff0c8" stop-opacity="0"/></radialGradient>'
            '<linearGradient id="plum" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#5c2450"/><stop offset="1" stop-color="#3a1434"/></linearGradient>'
            '<linearGradient id="gold" x1="0" y1="0" x2="1" y2="1">'
            '<stop offset="0" stop-color="#f6dc98"/><stop offset="0.5" stop-color="#c8963e"/>'
            '<stop offset="1" stop-color="#f3d690"/></linearGradient>'
            '<filter id="soft"><feGaussianBlur stdDeviation="1.2"/></filter>')
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>',
            '<ellipse cx="420" cy="120" rx="170" ry="110" fill="url(#neb1)"/>',
            '<ellipse cx="600" cy="560" rx="200" ry="90" fill="url(#neb2)"/>',
            '<ellipse cx="120" cy="30" rx="140" ry="60" fill="url(#neb2)"/>',
            stars_svg(W, H, 260, 7),
            # moon glow behind the mascot; its cloud is drawn with the mascot, off the wallpaper's strip
            '<circle cx="419" cy="200" r="58" fill="url(#moonglow)"/>',
            # card panel surround
            '<rect x="22" y="34" width="368" height="528" rx="10" fill="url(#plum)" stroke="#120818"/>',
            '<rect x="26.5" y="38.5" width="359" height="519" rx="7" fill="none" stroke="url(#gold)" stroke-width="1.2"/>',
            # title on the upper tab
            f'<text x="210" y="29" text-anchor="middle" font-family="{MINCHO}" font-size="22" '
            'fill="url(#gold)" letter-spacing="3">Velmoracle</text>',
            f'<text x="316" y="29" font-family="{GOTHIC}" font-size="13" fill="#fbe2ec">星と薔薇の占い</text>',
            '<path d="M60 22 l3 -7 l3 7 l-3 7 z M304 17 l2 -4 l2 4 l-2 4 z" fill="#f6dc98"/>',
            panel_svg(L.PANEL_TOP), panel_svg(L.PANEL_BOTTOM),
            # a thin rose rule between title and reading inside the lower panel is drawn by labels;
            # button beds: soft darker wells under the buttons
            '<rect x="466" y="228" width="222" height="49" rx="12" fill="#1a0d26" opacity="0.45"/>',
            '<rect x="452" y="546" width="272" height="38" rx="10" fill="#1a0d26" opacity="0.35"/>']
    img = render_svg(svg_doc(W, H, "".join(body), defs), W, H).convert("RGB")
    img.paste(nami, px(L.NAMI[0], L.NAMI[1]))
    draw_frame(img, *waku)
    # exact label colour on the flat panels
    for x, y, w, h in (L.PANEL_TOP, L.PANEL_BOTTOM):
        img.paste(L.LABEL_BACK, px(x, y, x + w, y + h))
    return apply_outline(img, mask_image())


def apply_outline(img, mask):
    """Plum rim with a fine gold line following the window outline; black outside."""
    def erode(m, n):
        # the picture's own edges are outline too: erode a copy with black around it
        padded = Image.new("L", (m.width + 2 * n, m.height + 2 * n), 0)
        padded.paste(m, (n, n))
        return padded.filter(ImageFilter.MinFilter(2 * n + 1)).crop((n, n, n + m.width, n + m.height))
    e2, e3, e5 = erode(mask, px(2)), erode(mask, px(3)), erode(mask, px(5))
    rim = ImageChops.subtract(mask, e5).filter(ImageFilter.GaussianBlur(px(0.4)))
    gold = ImageChops.subtract(e2, e3).filter(ImageFilter.GaussianBlur(px(0.5)))
    out = Image.composite(Image.new("RGB", img.size, PLUM), img, rim)
    out = Image.composite(Image.new("RGB", img.size, GOLD), out, gold)
    return Image.composite(out, Image.new("RGB", img.size, (0, 0, 0)), mask)
