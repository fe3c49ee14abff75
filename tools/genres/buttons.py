"""The "Button" picture: every face of every caption and button, plus the gallery frame pieces."""
from PIL import Image

import layout as L
from lib import GOTHIC, MINCHO, px, render_svg, svg_doc

DEFS = ('<linearGradient id="rose" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#ffd3e0"/><stop offset="0.45" stop-color="#e58aa6"/>'
        '<stop offset="1" stop-color="#b24f74"/></linearGradient>'
        '<linearGradient id="roseDown" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#9c3f63"/><stop offset="1" stop-color="#d9819e"/></linearGradient>'
        '<linearGradient id="dim" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#7a6272"/><stop offset="1" stop-color="#4b3a4a"/></linearGradient>'
        '<linearGradient id="gold" x1="0" y1="0" x2="1" y2="1">'
        '<stop offset="0" stop-color="#fbe6a8"/><stop offset="0.5" stop-color="#c8963e"/>'
        '<stop offset="1" stop-color="#f3d690"/></linearGradient>'
        '<radialGradient id="gem" cx="0.38" cy="0.32" r="0.75">'
        '<stop offset="0" stop-color="#f8e0ff"/><stop offset="0.35" stop-color="#9a6ad0"/>'
        '<stop offset="1" stop-color="#3a1f6a"/></radialGradient>'
        '<radialGradient id="gemDown" cx="0.5" cy="0.6" r="0.75">'
        '<stop offset="0" stop-color="#c9a0f0"/><stop offset="1" stop-color="#2a1450"/></radialGradient>'
        '<radialGradient id="heartOn" cx="0.4" cy="0.35" r="0.8">'
        '<stop offset="0" stop-color="#fff6c8"/><stop offset="0.4" stop-color="#ffb2c8"/>'
        '<stop offset="1" stop-color="#d0306a"/></radialGradient>'
        '<radialGradient id="heartOff" cx="0.4" cy="0.35" r="0.8">'
        '<stop offset="0" stop-color="#ffe4ee"/><stop offset="1" stop-color="#e0799c"/></radialGradient>'
        '<radialGradient id="halo" cx="0.5" cy="0.5" r="0.5">'
        '<stop offset="0" stop-color="#fff0c0" stop-opacity="0.7"/>'
        '<stop offset="1" stop-color="#fff0c0" stop-opacity="0"/></radialGradient>'
        '<filter id="blur"><feGaussianBlur stdDeviation="1.5"/></filter>')

TEXT_DARK = "#3a1428"


def pill(w, h, label, state, size=15):
    """state: 'idle', 'down' or 'off'."""
    r = (h - 6) / 2
    dy = 1 if state == "down" else 0
    fill = {"idle": "url(#rose)", "down": "url(#roseDown)", "off": "url(#dim)"}[state]
    ink = {"idle": TEXT_DARK, "down": "#fff0f4", "off": "#a8949f"}[state]
    s = [f'<rect x="3" y="{4 + dy}" width="{w - 6}" height="{h - 7}" rx="{r}" fill="#12061a" opacity="0.45" filter="url(#blur)"/>',
         f'<rect x="3" y="{2 + dy}" width="{w - 6}" height="{h - 6}" rx="{r}" fill="{fill}" '
         f'stroke="url(#gold)" stroke-width="1.4"/>']
    if state == "idle":
        s.append(f'<rect x="8" y="5" width="{w - 16}" height="{(h - 6) / 2 - 2}" rx="{r / 2}" fill="#ffffff" opacity="0.28"/>')
    s.append(f'<text x="{w / 2}" y="{h / 2 + size * 0.36 + dy}" text-anchor="middle" font-family="{GOTHIC}" '
             f'font-size="{size}" font-weight="bold" fill="{ink}">{label}</text>')
    return "".join(s)


def gem(w, h, glyph, state):
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 2.5
    down = state == "down"
    s = [f'<circle cx="{cx}" cy="{cy + 1}" r="{r}" fill="#0c0414" opacity="0.5" filter="url(#blur)"/>',
         f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{"url(#gemDown)" if down else "url(#gem)"}" '
         f'stroke="url(#gold)" stroke-width="1.5"/>']
    if not down:
        s.append(f'<ellipse cx="{cx - r * 0.3}" cy="{cy - r * 0.45}" rx="{r * 0.45}" ry="{r * 0.22}" fill="#fff" opacity="0.35"/>')
    d = 1 if down else 0
    k = r * 0.42
    col = "#fff6dc"
    if glyph == "left":
        s.append(f'<path d="M{cx - k + d} {cy + d} L{cx + k * 0.7 + d} {cy - k + d} L{cx + k * 0.7 + d} {cy + k + d} Z" fill="{col}"/>')
    elif glyph == "right":
        s.append(f'<path d="M{cx + k + d} {cy + d} L{cx - k * 0.7 + d} {cy - k + d} L{cx - k * 0.7 + d} {cy + k + d} Z" fill="{col}"/>')
    elif glyph == "close":
        s.append(f'<path d="M{cx - k} {cy - k} L{cx + k} {cy + k} M{cx + k} {cy - k} L{cx - k} {cy + k}" '
                 f'stroke="{col}" stroke-width="2.6" stroke-linecap="round"/>')
    elif glyph == "min":
        s.append(f'<path d="M{cx - k} {cy} L{cx + k} {cy}" stroke="{col}" stroke-width="2.4" stroke-linecap="round"/>')
    return "".join(s)


def heart_path(cx, cy, s):
    return (f'M{cx} {cy + s * 0.9} C{cx - s * 1.4} {cy - s * 0.1} {cx - s * 0.9} {cy - s * 1.2} {cx} {cy - s * 0.45} '
            f'C{cx + s * 0.9} {cy - s * 1.2} {cx + s * 1.4} {cy - s * 0.1} {cx} {cy + s * 0.9} Z')


def heart(w, h, state):
    cx, cy = w / 2, h / 2 + 1
    if state == 3:      # offered: soft pink heart, normal picture shown
        return (f'<path d="{heart_path(cx, cy + 1, 13)}" fill="#1a0818" opacity="0.45" filter="url(#blur)"/>'
                f'<path d="{heart_path(cx, cy, 13)}" fill="url(#heartOff)" stroke="url(#gold)" stroke-width="1.3"/>'
                f'<ellipse cx="{cx - 5}" cy="{cy - 6}" rx="4" ry="2.4" fill="#fff" opacity="0.6"/>')
    if state == 1:      # hidden picture shown: glowing heart with a sparkle
        return (f'<circle cx="{cx}" cy="{cy}" r="19" fill="url(#halo)"/>'
                f'<path d="{heart_path(cx, cy, 13)}" fill="url(#heartOn)" stroke="url(#gold)" stroke-width="1.5"/>'
                f'<path d="M{cx + 9} {cy - 14} l1.6 4 l4 1.6 l-4 1.6 l-1.6 4 l-1.6 -4 l-4 -1.6 l4 -1.6 z" fill="#fff8d0"/>')
    # pressed
    return (f'<path d="{heart_path(cx, cy + 1, 12)}" fill="#c2285e" stroke="#f3d690" stroke-width="1.2"/>'
            f'<path d="{heart_path(cx, cy + 1, 7)}" fill="#ffffff" opacity="0.25"/>')


def caption(w, h, text, size=13):
    return (f'<path d="M2 {h - 3} L{w - 2} {h - 3}" stroke="#7a2f4c" stroke-width="0.8" opacity="0.7"/>'
            f'<text x="{w / 2}" y="{h - 5}" text-anchor="middle" font-family="{GOTHIC}" font-size="{size}" '
            f'font-weight="bold" fill="#2a0c20">{text}</text>')


def face_art(name, state):
    _, _, w, h = L.face_rect(name, state)
    if name == "Fortune":
        return pill(w, h, "占い実行", {0: "off", 1: "idle", 2: "down"}[state], 16)
    if name == "Random":
        return pill(w, h, "ランダム", {0: "off", 1: "idle", 2: "down"}[state], 16)
    if name == "Creator":
        return pill(w, h, "作者のことば", {0: "off", 1: "idle", 2: "down"}[state], 14)
    if name == "HomePage":
        return pill(w, h, "ホームページ", {0: "off", 1: "idle", 2: "down"}[state], 12)
    if name in ("IndexPrev", "IndexNext", "Close", "Minimize"):
        glyph = {"IndexPrev": "left", "IndexNext": "right", "Close": "close", "Minimize": "min"}[name]
        return gem(w, h, glyph, "down" if state == 2 else "idle")
    if name == "Hidden":
        return heart(w, h, state)
    if name == "WishCaption":
        return caption(w, h, "願い事")
    if name == "ReadingCaption":
        return caption(w, h, "解説")
    raise KeyError(name)


def button_image(base_dec):
    img = Image.new("RGB", px(450, 222), (40, 14, 38))
    overlay = []
    for name, (x, y, w, h, sx, sy, used) in L.BUTTONS.items():
        nfaces = 4 if name == "Hidden" else (2 if "Caption" in name else 3)
        for s in range(nfaces):
            fx, fy, fw, fh = L.face_rect(name, s)
            if fx + fw > 450:
                continue
            img.paste(base_dec.crop(px(x, y, x + w, y + h)), px(fx, fy))
            if (name, s) in L.BASE_FACES:
                continue
            if name == "Hidden" and s == 0:
                continue
            overlay.append(f'<g transform="translate({fx},{fy})">'
                           f'<clipPath id="c{name}{s}"><rect width="{fw}" height="{fh}"/></clipPath>'
                           f'<g clip-path="url(#c{name}{s})">{face_art(name, s)}</g></g>')
    art = render_svg(svg_doc(450, 222, "".join(overlay), DEFS), 450, 222)
    img.paste(art, (0, 0), art)
    # gallery frame pieces: style 0 gold, style 1 rose
    for style, col in ((0, (236, 200, 112)), (1, (255, 120, 170))):
        x0 = 118 + 16 * style
        img.paste(col, px(x0, L.FRAME_TOP, x0 + 16, L.FRAME_TOP + 11))
    # faces standing for nothing: exactly Base beneath
    for name, s in L.BASE_FACES:
        x, y, w, h = L.BUTTONS[name][:4]
        fx, fy, _, _ = L.face_rect(name, s)
        img.paste(base_dec.crop(px(x, y, x + w, y + h)), px(fx, fy))
    return img
