"""Card faces C000-C009, hidden illustrations, the card back C999, the Quest tile and gallery pages."""
import math
import random

from PIL import Image

import layout as L
from base import sparkle_points, sparkle_reach, sparkles_svg
from lib import MINCHO, px, render_svg, svg_doc
from mascot import star
from rose import ROSE_DEFS
from scenes import scene

CW, CH = 340, 500
HIDDEN = (0, 1, 2, 3, 4, 5, 9)

# number: (Japanese title, English, sky top, sky bottom, accent)
CARDS = {
    0: ("ようこそ", "WELCOME", "#1b1446", "#5a2160", "#f6dc98"),
    1: ("月の舟", "THE MOON BOAT", "#0f1640", "#3a2a78", "#fff2c4"),
    2: ("流れ星", "THE FALLING STAR", "#10103a", "#40206a", "#ffe9a8"),
    3: ("太陽の冠", "THE CROWN OF THE SUN", "#5a1a3a", "#e0784a", "#ffe08a"),
    4: ("薔薇の誓い", "THE VOW OF THE ROSE", "#2a0c2a", "#8a2a54", "#ffb6c8"),
    5: ("金の鍵", "THE GOLDEN KEY", "#17183a", "#4a2a5a", "#f2cd6a"),
    6: ("夢見る蝶", "THE DREAMING BUTTERFLY", "#123040", "#5a3a7a", "#b8f0ff"),
    7: ("夜の黒猫", "THE BLACK CAT OF NIGHT", "#0c0a24", "#2c1c4c", "#ffe6a0"),
    8: ("砂時計", "THE HOURGLASS", "#2a1a30", "#7a4a4a", "#f4d49a"),
    9: ("虹の橋", "THE RAINBOW BRIDGE", "#1c2a5a", "#8a4a8a", "#ffffff"),
}
# sky top, sky bottom and accent of the hidden pictures; they keep their card's title, which the
# panel shows beside them, except the introduction card's, which greets whoever has seen them all
HIDDEN_SKY = {
    0: ("#3a0c3a", "#e0708a", "#fff0b0"),
    1: ("#1a2a5a", "#8a8ac8", "#ffffff"),
    2: ("#1a0a3a", "#c0508a", "#fff3c0"),
    3: ("#3a2a6a", "#ffb070", "#fff4c0"),
    4: ("#0a1a2a", "#2a5a6a", "#ffc0d0"),
    5: ("#20103a", "#6a3a2a", "#ffe8a0"),
    9: ("#3a5aa0", "#f0a0c0", "#ffffff"),
}
HIDDEN_GREETING = ("おめでとう", "CONGRATULATIONS")


def defs(top, bottom, accent):
    return (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>'
            '<linearGradient id="gold" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#fbe6a8"/>'
            '<stop offset="0.5" stop-color="#c8963e"/><stop offset="1" stop-color="#f3d690"/></linearGradient>'
            f'<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{accent}" stop-opacity="0.75"/>'
            f'<stop offset="1" stop-color="{accent}" stop-opacity="0"/></radialGradient>'
            '<radialGradient id="ball" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="0.3" stop-color="#c8e8ff"/><stop offset="1" stop-color="#4a4ab8"/></radialGradient>'
            '<linearGradient id="sand" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe6a8"/>'
            '<stop offset="1" stop-color="#d89a48"/></linearGradient>'
            '<linearGradient id="wing" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#c8f4ff"/>'
            '<stop offset="0.5" stop-color="#9a7ae8"/><stop offset="1" stop-color="#ff9ac8"/></linearGradient>'
            '<linearGradient id="edge" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#241032"/>'
            '<stop offset="1" stop-color="#3a1640"/></linearGradient>'
            '<linearGradient id="wall" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#4a2a3a" stop-opacity="0"/>'
            '<stop offset="0.5" stop-color="#4a2a3a" stop-opacity="0.8"/><stop offset="1" stop-color="#2a1420"/></linearGradient>'
            '<linearGradient id="floor" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3a1c28"/>'
            '<stop offset="1" stop-color="#1a0a12"/></linearGradient>'
            '<filter id="blur"><feGaussianBlur stdDeviation="3"/></filter>'
            '<filter id="soft"><feGaussianBlur stdDeviation="8"/></filter>' + ROSE_DEFS)


# Text on a card stands on these plates (left, top, width, height); no sparkle may touch them.
NUMBER_PLATE = (128, 27, 84, 24)
TITLE_PLATE = (36, 392, 268, 80)
TEXT_AREAS = (NUMBER_PLATE, TITLE_PLATE)
TEXT_LINES = ((134, 30, 72, 18), (60, 400, 220, 32), (60, 445, 220, 15))   # number, title, subtitle
INSIDE = (16, 16, 308, 468)   # the picture lies within the inner frame line


def plate(rect, r):
    x, y, w, h = rect
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="#160a22" '
            'stroke="url(#gold)" stroke-width="1.2"/>')


def frame_and_title(num, title, eng, hidden):
    s = ['<rect x="8" y="8" width="324" height="484" rx="14" fill="none" stroke="url(#gold)" stroke-width="3"/>',
         '<rect x="15" y="15" width="310" height="470" rx="10" fill="none" stroke="url(#gold)" stroke-width="1"/>']
    for cx, cy in ((26, 26), (314, 26), (26, 474), (314, 474)):
        s.append(star(cx, cy, 7, "url(#gold)"))
    s.append(plate(TITLE_PLATE, 14))
    s.append(plate(NUMBER_PLATE, 12))
    s.append(f'<text x="170" y="426" text-anchor="middle" font-family="{MINCHO}" font-size="25" '
             f'fill="#fbecc4">{title}</text>')
    s.append(f'<text x="170" y="457" text-anchor="middle" font-family="{MINCHO}" font-size="12" '
             f'letter-spacing="2" fill="#f4e2b8">{eng}</text>')
    label = "✦" if num == 0 else ("No.%d" % num)
    s.append(f'<text x="170" y="45" text-anchor="middle" font-family="{MINCHO}" font-size="15" '
             f'fill="#f6dc98">{label}{" ♥" if hidden else ""}</text>')
    return "".join(s)


def touches(point, rect, margin=2):
    x, y, r, _, cross = point
    reach = sparkle_reach(r, cross) + margin
    rx, ry, rw, rh = rect
    return rx - reach < x < rx + rw + reach and ry - reach < y < ry + rh + reach


def card_sparkles(num, hidden):
    """Background sparkles of a card, kept off every text plate."""
    x, y, w, h = INSIDE
    points = sparkle_points(w, h, 110, 1000 + num * 7 + hidden, x, y)
    return [p for p in points if not any(touches(p, a) for a in TEXT_AREAS)]


def card_image(num, hidden):
    title, eng, top, bottom, accent = CARDS[num]
    if hidden:
        top, bottom, accent = HIDDEN_SKY[num]
        title, eng = (title, eng) if num else HIDDEN_GREETING
    x, y, w, h = INSIDE
    body = (f'<rect width="{CW}" height="{CH}" fill="url(#edge)"/>'
            f'<clipPath id="inside"><rect x="{x}" y="{y}" width="{w}" height="{h}" rx="9"/></clipPath>'
            f'<g clip-path="url(#inside)"><rect width="{CW}" height="{CH}" fill="url(#sky)"/>'
            + sparkles_svg(card_sparkles(num, hidden)) + scene(num, hidden) + '</g>'
            + frame_and_title(num, title, eng, hidden))
    return render_svg(svg_doc(CW, CH, body, defs(top, bottom, accent)), CW, CH).convert("RGB")


def back_image():
    """Card back: mirror-symmetric star mandala."""
    s = [f'<rect width="{CW}" height="{CH}" fill="url(#sky)"/>',
         '<rect x="8" y="8" width="324" height="484" rx="14" fill="none" stroke="url(#gold)" stroke-width="3"/>',
         '<rect x="18" y="18" width="304" height="464" rx="10" fill="none" stroke="url(#gold)" stroke-width="1"/>',
         '<circle cx="170" cy="250" r="150" fill="url(#glow)"/>']
    for r in (120, 96, 60):
        s.append(f'<circle cx="170" cy="250" r="{r}" fill="none" stroke="url(#gold)" stroke-width="{1.5 if r != 96 else 3}"/>')
    for i in range(16):
        a = i * math.pi / 8
        s.append(f'<path d="M{170 + 60 * math.cos(a):.2f} {250 + 60 * math.sin(a):.2f} L{170 + 120 * math.cos(a):.2f} '
                 f'{250 + 120 * math.sin(a):.2f}" stroke="url(#gold)" stroke-width="1"/>')
        s.append(star(170 + 108 * math.cos(a), 250 + 108 * math.sin(a), 5, "#fff3c0"))
    s.append(star(170, 250, 44, "url(#gold)"))
    s.append(star(170, 250, 18, "#fff8e0"))
    rnd = random.Random(999)
    pts = [(rnd.uniform(24, 170), rnd.uniform(24, 250), rnd.choice([0.8, 1.1, 1.6])) for _ in range(50)]
    for x, y, r in pts:   # one quadrant, mirrored four ways
        for mx, my in ((x, y), (340 - x, y), (x, 500 - y), (340 - x, 500 - y)):
            if (mx - 170) ** 2 + (my - 250) ** 2 > 125 ** 2:
                s.append(f'<circle cx="{mx:.2f}" cy="{my:.2f}" r="{r}" fill="#fff8e8" opacity="0.8"/>')
    for cx, cy in ((30, 30), (310, 30), (30, 470), (310, 470), (170, 60), (170, 440)):
        s.append(star(cx, cy, 8, "url(#gold)"))
    return render_svg(svg_doc(CW, CH, "".join(s), defs("#101038", "#101038", "#f0c0e0")), CW, CH).convert("RGB")


def all_cards():
    for n in range(10):
        yield n, False, card_image(n, False)
    yield 999, False, back_image()
    for n in HIDDEN:
        yield n, True, card_image(n, True)


def quest_image():
    w, h = 46, 68
    s = ('<rect width="46" height="68" fill="url(#sky)"/>'
         '<rect x="2" y="2" width="42" height="64" rx="4" fill="none" stroke="url(#gold)" stroke-width="1.5"/>'
         f'<text x="23" y="46" text-anchor="middle" font-family="{MINCHO}" font-size="32" fill="#f6dc98">？</text>')
    return render_svg(svg_doc(w, h, s, defs("#3a1a5a", "#1a0e36", "#f6dc98")), w, h).convert("RGB")


def index_page(page, card_dec):
    img = Image.new("RGB", px(L.INDEX[2], L.INDEX[3]), L.LABEL_BACK)
    empty = render_svg(svg_doc(46, 68, '<rect x="1.5" y="1.5" width="43" height="65" rx="4" fill="#b05a70" '
                               'stroke="#7a2f4c" stroke-width="1" stroke-dasharray="3 2"/>'
                               + star(23, 34, 7, "#e8a0b4")), 46, 68)
    for i in range(10):
        n = page * 10 + i
        x, y = (i % 5) * 48, (0 if i < 5 else 74)
        if n <= 9:
            thumb = card_dec["C%03d" % n].resize(px(46, 68), Image.LANCZOS)
            img.paste(thumb, px(x, y))
        else:
            img.paste(empty, px(x, y), empty)
    return img
