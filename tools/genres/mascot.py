"""The "Mascot" sheet: 12 x 3 cels of a little fortune-teller, and the heart gauge art."""
from PIL import Image

import layout as L
from lib import px, render_svg, svg_doc

CW, CH = L.MASCOT[2], L.MASCOT[3]

DEFS = ('<linearGradient id="robe" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#8a3f96"/><stop offset="1" stop-color="#42195a"/></linearGradient>'
        '<linearGradient id="hood" x1="0" y1="0" x2="1" y2="1">'
        '<stop offset="0" stop-color="#7c4bb8"/><stop offset="1" stop-color="#3b1f6e"/></linearGradient>'
        '<linearGradient id="gold" x1="0" y1="0" x2="1" y2="1">'
        '<stop offset="0" stop-color="#fbe6a8"/><stop offset="0.5" stop-color="#d0a048"/>'
        '<stop offset="1" stop-color="#f6dc98"/></linearGradient>'
        '<radialGradient id="skin" cx="0.45" cy="0.4" r="0.7">'
        '<stop offset="0" stop-color="#fff3ea"/><stop offset="1" stop-color="#f6cdbb"/></radialGradient>'
        '<radialGradient id="ball" cx="0.35" cy="0.3" r="0.8">'
        '<stop offset="0" stop-color="#ffffff"/><stop offset="0.3" stop-color="#bfe6ff"/>'
        '<stop offset="1" stop-color="#5a62c8"/></radialGradient>'
        '<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">'
        '<stop offset="0" stop-color="#d8f0ff" stop-opacity="0.8"/>'
        '<stop offset="1" stop-color="#d8f0ff" stop-opacity="0"/></radialGradient>'
        '<radialGradient id="shadow" cx="0.5" cy="0.5" r="0.5">'
        '<stop offset="0" stop-color="#0a0412" stop-opacity="0.5"/>'
        '<stop offset="1" stop-color="#0a0412" stop-opacity="0"/></radialGradient>'
        '<filter id="soft"><feGaussianBlur stdDeviation="1.2"/></filter>')

# the cushion of cloud the mascot stands on; it stays when the figure hops
CLOUD = ('<path d="M4 135 C12 119 30 123 38 129 C48 117 68 121 74 135 Z" fill="#f1c6d8" opacity="0.55" '
         'filter="url(#soft)"/>')

HAIR = "#3b2452"


def star(cx, cy, r, fill):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.2f},{cy + rr * math.sin(a):.2f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}"/>'


def face(expr):
    s = ['<ellipse cx="27" cy="70" rx="4.2" ry="2.6" fill="#ff8fb0" opacity="0.55"/>',
         '<ellipse cx="51" cy="70" rx="4.2" ry="2.6" fill="#ff8fb0" opacity="0.55"/>']
    if expr == 0:
        for x in (31, 47):
            s.append(f'<ellipse cx="{x}" cy="64" rx="3.4" ry="4.6" fill="#2a1640"/>'
                     f'<circle cx="{x + 1.2}" cy="62.2" r="1.4" fill="#fff"/>'
                     f'<circle cx="{x - 1}" cy="66" r="0.7" fill="#c9a8ff"/>')
        s.append('<path d="M35.5 72 Q39 75 42.5 72" stroke="#7a2a3a" stroke-width="1.3" fill="none" stroke-linecap="round"/>')
    elif expr == 1:
        for x in (31, 47):
            s.append(f'<path d="M{x - 4} 65 Q{x} 60 {x + 4} 65" stroke="#2a1640" stroke-width="1.8" fill="none" stroke-linecap="round"/>')
        s.append('<path d="M35 71.5 Q39 76.5 43 71.5" stroke="#7a2a3a" stroke-width="1.4" fill="#e06a80" stroke-linecap="round"/>')
    else:
        for x in (31, 47):
            s.append(f'<ellipse cx="{x}" cy="64" rx="3.8" ry="5" fill="#2a1640"/>'
                     + star(x, 64, 3.2, "#ffe9a8") + f'<circle cx="{x + 1.5}" cy="61.5" r="1" fill="#fff"/>')
        s.append('<path d="M35 71 Q39 78 43 71 Z" fill="#c03a5a" stroke="#7a2a3a" stroke-width="0.8"/>')
        s.append('<ellipse cx="27" cy="70" rx="5" ry="3" fill="#ff6f9a" opacity="0.6"/>'
                 '<ellipse cx="51" cy="70" rx="5" ry="3" fill="#ff6f9a" opacity="0.6"/>')
    return "".join(s)


def body_front(pose, expr):
    s = ['<ellipse cx="39" cy="134" rx="24" ry="4" fill="url(#shadow)"/>']
    # robe
    s.append('<path d="M39 80 C28 84 22 100 15 130 Q39 137 63 130 C56 100 50 84 39 80 Z" fill="url(#robe)"/>')
    s.append('<path d="M15.5 128 Q39 135 62.5 128" stroke="url(#gold)" stroke-width="2" fill="none"/>')
    s.append(star(39, 118, 4, "#f6dc98"))
    # hood back part
    s.append('<path d="M39 30 C18 34 12 52 14 72 C16 84 26 88 39 88 C52 88 62 84 64 72 C66 52 60 34 39 30 Z" fill="url(#hood)"/>')
    # pointed tip with a charm
    s.append('<path d="M30 36 C34 24 44 16 58 14 C52 20 50 27 50 36 Z" fill="url(#hood)"/>')
    s.append(star(58, 14, 4.5, "url(#gold)"))
    # head
    s.append('<circle cx="39" cy="63" r="19" fill="url(#skin)"/>')
    s.append(f'<path d="M20 62 C20 46 30 42 39 42 C50 42 58 46 58 62 C54 54 48 52 44 50 C40 56 30 56 24 56 Z" fill="{HAIR}"/>')
    s.append('<path d="M15 66 C14 48 24 36 39 35 C54 36 64 48 63 66" stroke="url(#gold)" stroke-width="2.2" fill="none"/>')
    s.append(star(39, 40, 3, "#fff3c0"))
    s.append(face(expr))
    if pose == 0:   # crystal ball held in front
        s.append('<circle cx="39" cy="104" r="16" fill="url(#glow)"/>')
        s.append('<path d="M24 96 Q28 110 33 108 M54 96 Q50 110 45 108" stroke="#5a2a78" stroke-width="7" stroke-linecap="round" fill="none"/>')
        s.append('<circle cx="39" cy="102" r="9.5" fill="url(#ball)" stroke="#e8f4ff" stroke-width="0.6"/>')
        s.append('<ellipse cx="39" cy="113" rx="8" ry="2.6" fill="url(#gold)"/>')
        s.append('<circle cx="31.5" cy="107" r="3.4" fill="url(#skin)"/><circle cx="46.5" cy="107" r="3.4" fill="url(#skin)"/>')
    elif pose == 1:  # wand raised
        s.append('<path d="M26 94 Q24 108 28 112" stroke="#5a2a78" stroke-width="7" stroke-linecap="round" fill="none"/>')
        s.append('<circle cx="28" cy="112" r="3.4" fill="url(#skin)"/>')
        s.append('<path d="M52 92 Q60 86 63 78" stroke="#5a2a78" stroke-width="7" stroke-linecap="round" fill="none"/>')
        s.append('<path d="M64 78 L68 58" stroke="url(#gold)" stroke-width="2"/>')
        s.append('<circle cx="68" cy="57" r="6" fill="url(#glow)"/>' + star(68, 57, 5.5, "#fff0b0"))
        s.append('<circle cx="64" cy="78" r="3.4" fill="url(#skin)"/>')
    else:            # one hand up, cheering, the other showing a little card below the wish panel
        s.append('<path d="M25 92 Q16 86 14 76 M53 92 Q60 94 62 98" stroke="#5a2a78" stroke-width="7" stroke-linecap="round" fill="none"/>')
        s.append('<g transform="rotate(10 65 89)"><rect x="59" y="81" width="12" height="17" rx="1.5" fill="#2a1a5a" stroke="url(#gold)" stroke-width="1.2"/>'
                 + star(65, 89.5, 3.6, "#f6dc98") + '</g>')
        s.append('<circle cx="14" cy="75" r="3.4" fill="url(#skin)"/><circle cx="62" cy="98" r="3.4" fill="url(#skin)"/>')
        s.append(star(10, 62, 2.5, "#fff3c0") + star(20, 56, 1.6, "#fff3c0"))
    return "".join(s)


def body_back(expr):
    # seen from behind: the hood over a round head, hair at its sides, a bow at the neck, the tip drooping
    s = ['<ellipse cx="39" cy="134" rx="24" ry="4" fill="url(#shadow)"/>',
         '<path d="M39 80 C28 84 22 100 15 130 Q39 137 63 130 C56 100 50 84 39 80 Z" fill="url(#robe)"/>',
         '<path d="M15.5 128 Q39 135 62.5 128" stroke="url(#gold)" stroke-width="2" fill="none"/>',
         '<path d="M39 92 L39 130" stroke="#42195a" stroke-width="1.2" opacity="0.7"/>',
         '<path d="M24 94 Q18 106 20 116 M54 94 Q60 106 58 116" stroke="#5a2a78" stroke-width="7" stroke-linecap="round" fill="none"/>',
         '<circle cx="20" cy="117" r="3.2" fill="url(#skin)"/><circle cx="58" cy="117" r="3.2" fill="url(#skin)"/>',
         f'<path d="M20 70 Q18 84 24 90 L30 84 Z M58 70 Q60 84 54 90 L48 84 Z" fill="{HAIR}"/>',
         '<path d="M39 40 C22 40 16 54 17 68 C18 80 28 86 39 86 C50 86 60 80 61 68 C62 54 56 40 39 40 Z" fill="url(#hood)"/>',
         '<path d="M18 72 C22 84 30 87 39 87 C48 87 56 84 60 72" stroke="url(#gold)" stroke-width="1.8" fill="none"/>',
         '<path d="M46 44 C48 30 40 18 24 16 C30 22 30 32 28 42 Z" fill="url(#hood)"/>',
         star(24, 16, 4.5, "url(#gold)"),
         '<path d="M39 88 L31 84 L31 94 Z M39 88 L47 84 L47 94 Z" fill="#d04a6a"/><circle cx="39" cy="89" r="2.2" fill="#f6dc98"/>',
         '<path d="M37 90 L33 102 M41 90 L45 102" stroke="#d04a6a" stroke-width="2" stroke-linecap="round"/>']
    if expr == 2:
        from buttons import heart_path
        s.append(f'<path d="{heart_path(64, 40, 5)}" fill="#ff7aa8"/><path d="{heart_path(12, 52, 3.6)}" fill="#ff9ec0"/>')
    elif expr == 0:
        s.append(star(66, 44, 2.2, "#fff3c0"))
    return "".join(s)


def cel_svg(pose, expr, row):
    art = body_back(expr) if pose == 3 else body_front(pose, expr)
    if row == 2:      # crouch before the hop
        tr = "translate(39 136) scale(1.07 0.92) translate(-39 -136)"
    elif row == 1:    # up in the air
        tr = "translate(0 -4) translate(39 136) scale(0.96 1.04) translate(-39 -136)"
    else:
        tr = ""
    # the figure keeps clear of the cel edges so every frame blends into the background
    fit = "translate(39 136) scale(0.88) translate(-39 -136)"
    return svg_doc(CW, CH, f'{CLOUD}<g transform="{tr}"><g transform="{fit}">{art}</g></g>', DEFS)


def gauge_frames(bg):
    """Four 40x19 frames over the Base pixels at the gauge: empty, empty bar + 1 heart,
    full bar + 2 hearts, 3 hearts."""
    from buttons import heart_path
    frames = [bg.copy()]
    bx, by, bw, _ = L.GAUGE_BAR
    hx, hy, hw, hh = L.GAUGE_HEART
    for k in (1, 2, 3):
        parts = []
        # the bar uses rows 1..3 only, so the heart icon area (from row 4) never cuts it
        rows = ("#ffd6e4", "#ff6f9f", "#c8407a") if k >= 2 else ("#b86a8c", "#2a1030", "#b86a8c")
        for i, col in enumerate(rows):
            parts.append(f'<rect x="{bx}" y="{by + i}" width="{bw}" height="1" fill="{col}"/>')
        cy = hy + hh / 2 + 1
        # the hearts keep left of the wish panel's frame, which begins 3 pixels before the gauge's end
        xs = {1: [hx + 10], 2: [hx + 5.5, hx + 14], 3: [hx + 4, hx + 10, hx + 16]}[k]
        sz = {1: 5.5, 2: 4.2, 3: 3.2}[k]
        for x in xs:
            parts.append(f'<path d="{heart_path(x, cy, sz)}" fill="#ff5f93" stroke="#ffe3ec" stroke-width="0.8"/>')
        art = render_svg(svg_doc(40, 19, "".join(parts)), 40, 19)
        f = bg.copy()
        f.paste(art, (0, 0), art)
        frames.append(f)
    return frames


def mascot_image(base_dec):
    x, y, w, h = L.MASCOT
    bg = base_dec.crop(px(x, y, x + w, y + h))
    sheet = Image.new("RGB", px(12 * CW, 3 * CH))
    for col in range(12):
        pose, expr = divmod(col, 3)
        for row in range(3):
            cel = bg.copy()
            if col != 10:
                art = render_svg(cel_svg(pose, expr, row), CW, CH)
                cel.paste(art, (0, 0), art)
            sheet.paste(cel, px(col * CW, row * CH))
    gx, gy, gw, gh = L.GAUGE
    for k, f in enumerate(gauge_frames(base_dec.crop(px(gx, gy, gx + gw, gy + gh)))):
        sheet.paste(f, px(L.GAUGE_SRC[0], L.GAUGE_SRC[1] + 19 * k))
    return sheet
