"""Card faces C000-C009, hidden illustrations, the card back C999, the Quest tile and gallery pages."""
import math
import random

from PIL import Image, ImageDraw

import layout as L
from base import stars_svg
from lib import GOTHIC, MINCHO, render_svg, svg_doc
from buttons import heart_path
from mascot import star

CW, CH = 340, 500
HIDDEN = (0, 1, 2, 3, 4, 5, 9)

# number: (Japanese title, English, sky top, sky bottom, accent)
CARDS = {
    0: ("ようこそ", "WELCOME", "#1b1446", "#5a2160", "#f6dc98"),
    1: ("月の舟", "THE MOON BOAT", "#0f1640", "#3a2a78", "#fff2c4"),
    2: ("流れ星", "THE FALLING STAR", "#10103a", "#40206a", "#ffe9a8"),
    3: ("太陽の冠", "THE SUN CROWN", "#5a1a3a", "#e0784a", "#ffe08a"),
    4: ("薔薇の誓い", "THE ROSE", "#2a0c2a", "#8a2a54", "#ffb6c8"),
    5: ("金の鍵", "THE GOLDEN KEY", "#17183a", "#4a2a5a", "#f2cd6a"),
    6: ("夢見る蝶", "THE BUTTERFLY", "#123040", "#5a3a7a", "#b8f0ff"),
    7: ("夜の黒猫", "THE BLACK CAT", "#0c0a24", "#2c1c4c", "#ffe6a0"),
    8: ("砂時計", "THE HOURGLASS", "#2a1a30", "#7a4a4a", "#f4d49a"),
    9: ("虹の橋", "THE RAINBOW", "#1c2a5a", "#8a4a8a", "#ffffff"),
}
HIDDEN_SKY = {
    0: ("おめでとう", "CONGRATULATIONS", "#3a0c3a", "#e0708a", "#fff0b0"),
    1: ("月うさぎ", "THE MOON RABBIT", "#1a2a5a", "#8a8ac8", "#ffffff"),
    2: ("星降る丘", "STARFALL HILL", "#1a0a3a", "#c0508a", "#fff3c0"),
    3: ("夜明けの海", "DAWN SEA", "#3a2a6a", "#ffb070", "#fff4c0"),
    4: ("硝子の薔薇", "THE GLASS ROSE", "#0a1a2a", "#2a5a6a", "#ffc0d0"),
    5: ("光の扉", "THE DOOR OF LIGHT", "#20103a", "#6a3a2a", "#ffe8a0"),
    9: ("虹の城", "THE RAINBOW CASTLE", "#3a5aa0", "#f0a0c0", "#ffffff"),
}


def defs(top, bottom, accent):
    return (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>'
            '<linearGradient id="gold" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#fbe6a8"/>'
            '<stop offset="0.5" stop-color="#c8963e"/><stop offset="1" stop-color="#f3d690"/></linearGradient>'
            f'<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{accent}" stop-opacity="0.75"/>'
            f'<stop offset="1" stop-color="{accent}" stop-opacity="0"/></radialGradient>'
            '<radialGradient id="ball" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="0.3" stop-color="#c8e8ff"/><stop offset="1" stop-color="#4a4ab8"/></radialGradient>'
            '<radialGradient id="rose" cx="0.45" cy="0.4" r="0.7"><stop offset="0" stop-color="#ffb0c4"/>'
            '<stop offset="1" stop-color="#b01848"/></radialGradient>'
            '<linearGradient id="sand" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe6a8"/>'
            '<stop offset="1" stop-color="#d89a48"/></linearGradient>'
            '<linearGradient id="wing" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#c8f4ff"/>'
            '<stop offset="0.5" stop-color="#9a7ae8"/><stop offset="1" stop-color="#ff9ac8"/></linearGradient>'
            '<filter id="blur"><feGaussianBlur stdDeviation="3"/></filter>'
            '<filter id="soft"><feGaussianBlur stdDeviation="8"/></filter>')


def frame_and_title(num, title, eng, hidden):
    s = ['<rect x="8" y="8" width="324" height="484" rx="14" fill="none" stroke="url(#gold)" stroke-width="3"/>',
         '<rect x="15" y="15" width="310" height="470" rx="10" fill="none" stroke="url(#gold)" stroke-width="1"/>']
    for cx, cy in ((26, 26), (314, 26), (26, 474), (314, 474)):
        s.append(star(cx, cy, 7, "url(#gold)"))
    s.append('<path d="M40 398 L300 398 Q310 420 300 442 L40 442 Q30 420 40 398 Z" fill="#160a22" '
             'opacity="0.72" stroke="url(#gold)" stroke-width="1.2"/>')
    s.append(f'<text x="170" y="428" text-anchor="middle" font-family="{MINCHO}" font-size="24" '
             f'fill="#fbecc4">{title}</text>')
    s.append(f'<text x="170" y="462" text-anchor="middle" font-family="{MINCHO}" font-size="11" '
             f'letter-spacing="2" fill="#f0d8a8">{eng}</text>')
    label = "✦" if num == 0 else ("No.%d" % num)
    s.append(f'<text x="170" y="44" text-anchor="middle" font-family="{MINCHO}" font-size="15" '
             f'fill="#f6dc98">{label}{" ♥" if hidden else ""}</text>')
    return "".join(s)


def cloud(x, y, s, col="#ffffff", op=0.8):
    return (f'<g opacity="{op}" fill="{col}"><ellipse cx="{x}" cy="{y}" rx="{34 * s}" ry="{12 * s}"/>'
            f'<circle cx="{x - 12 * s}" cy="{y - 8 * s}" r="{12 * s}"/><circle cx="{x + 8 * s}" cy="{y - 12 * s}" r="{15 * s}"/></g>')


def waves(y, col, op=0.7, amp=8):
    d = f"M0 {y} " + " ".join(f"Q{x + 20} {y - amp} {x + 40} {y} T{x + 80} {y}" for x in range(0, 340, 80))
    return f'<path d="{d} L340 500 L0 500 Z" fill="{col}" opacity="{op}"/>'


def motif(num, hidden):
    g = []
    if num == 0 and not hidden:   # crystal ball on a stand
        g += ['<circle cx="170" cy="220" r="120" fill="url(#glow)"/>',
              '<circle cx="170" cy="215" r="82" fill="url(#ball)" stroke="#e8f4ff" stroke-width="1.5"/>',
              star(150, 190, 14, "#ffffff"), star(196, 232, 8, "#fff3c0"), star(182, 176, 5, "#ffffff"),
              '<ellipse cx="142" cy="170" rx="26" ry="12" fill="#fff" opacity="0.45"/>',
              '<path d="M112 300 Q170 270 228 300 L244 336 Q170 356 96 336 Z" fill="url(#gold)"/>',
              '<path d="M96 336 Q170 356 244 336 L236 352 Q170 370 104 352 Z" fill="#8a5a2a"/>',
              f'<text x="170" y="385" text-anchor="middle" font-family="{MINCHO}" font-size="22" fill="#fbe6a8" letter-spacing="4">Velmoracle</text>']
    elif num == 0:                # congratulations: bouquet and fireworks
        rnd = random.Random(100)
        for cx, cy, r, col in ((90, 120, 46, "#ffe08a"), (250, 100, 52, "#ff9ac8"), (170, 170, 40, "#b8f0ff")):
            for i in range(18):
                a = i * math.pi / 9
                g.append(f'<path d="M{cx + r * 0.3 * math.cos(a):.1f} {cy + r * 0.3 * math.sin(a):.1f} '
                         f'L{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}" stroke="{col}" stroke-width="2.4" stroke-linecap="round"/>')
            g.append(f'<circle cx="{cx}" cy="{cy}" r="{r * 0.25}" fill="{col}" opacity="0.7" filter="url(#blur)"/>')
        for i, (x, y) in enumerate(((150, 280), (190, 280), (170, 250), (130, 250), (210, 250), (170, 300))):
            g.append(f'<path d="M170 380 Q{(x + 170) / 2} 340 {x} {y}" stroke="#2a7a4a" stroke-width="3" fill="none"/>')
        for i, (x, y) in enumerate(((150, 280), (190, 280), (170, 250), (130, 250), (210, 250), (170, 300))):
            g.append(rose_head(x, y, 19))
        g.append('<path d="M140 350 L200 350 L184 390 L156 390 Z" fill="#f0a0c0" stroke="url(#gold)" stroke-width="1.5"/>')
        g.append('<path d="M152 352 Q170 372 188 352" stroke="#ffe0ea" stroke-width="4" fill="none"/>')
    elif num == 1 and not hidden:  # crescent moon as a boat on clouds
        g += ['<circle cx="170" cy="210" r="110" fill="url(#glow)"/>',
              '<mask id="cm"><rect width="340" height="500" fill="#fff"/><circle cx="206" cy="188" r="84" fill="#000"/></mask>',
              '<circle cx="168" cy="222" r="96" fill="#fff2c4" mask="url(#cm)"/>',
              '<path d="M150 238 L150 150 L204 226 Z" fill="#ffffff" opacity="0.85"/>',
              '<path d="M150 150 L150 250" stroke="#c8963e" stroke-width="2.5"/>',
              cloud(110, 330, 1.4), cloud(240, 345, 1.2, "#e0d8ff", 0.7), star(250, 120, 8, "#fff")]
    elif num == 1:                 # moon rabbit
        g += ['<circle cx="170" cy="190" r="130" fill="url(#glow)"/>',
              '<circle cx="170" cy="190" r="100" fill="#fffbe8"/>',
              '<circle cx="130" cy="160" r="14" fill="#f0e6c8"/><circle cx="210" cy="230" r="18" fill="#f0e6c8"/>',
              '<g fill="#3a3a7a"><ellipse cx="170" cy="330" rx="38" ry="30"/><circle cx="196" cy="300" r="19"/>'
              '<ellipse cx="194" cy="266" rx="6" ry="22" transform="rotate(-12 194 266)"/>'
              '<ellipse cx="208" cy="268" rx="6" ry="22" transform="rotate(14 208 268)"/>'
              '<circle cx="132" cy="336" r="9"/></g>',
              '<path d="M60 365 Q170 345 280 365 L280 390 L60 390 Z" fill="#2a2a6a"/>',
              cloud(80, 120, 0.8, "#ffffff", 0.5)]
    elif num == 2 and not hidden:  # shooting star
        g += ['<path d="M60 330 Q150 260 240 150" stroke="url(#glow)" stroke-width="40" fill="none" opacity="0.6" filter="url(#blur)"/>',
              '<path d="M70 320 Q150 262 232 158" stroke="#fff3c0" stroke-width="4" fill="none" stroke-linecap="round" opacity="0.9"/>',
              '<circle cx="240" cy="148" r="46" fill="url(#glow)"/>', star(240, 148, 34, "#fff3c0"),
              star(100, 130, 6, "#fff"), star(280, 300, 5, "#fff"), star(120, 220, 4, "#fff")]
    elif num == 2:                 # starfall over hills
        g += ['<path d="M0 330 Q90 270 190 320 T340 300 L340 400 L0 400 Z" fill="#2a1a4a"/>',
              '<path d="M0 360 Q120 320 220 360 T340 350 L340 400 L0 400 Z" fill="#1a0e30"/>']
        for i in range(7):
            x, y = 60 + i * 40, 80 + (i * 37) % 120
            g.append(f'<path d="M{x} {y} L{x - 40} {y + 50}" stroke="#fff3c0" stroke-width="2" stroke-linecap="round" opacity="0.8"/>')
            g.append(star(x, y, 7, "#fff6d0"))
        g.append('<path d="M168 318 l-6 -26 q6 -10 12 0 z" fill="#f6dc98"/><circle cx="168" cy="286" r="6" fill="#f6dc98"/>')
    elif num == 3 and not hidden:  # sun crown
        g.append('<circle cx="170" cy="210" r="140" fill="url(#glow)"/>')
        for i in range(16):
            a = i * math.pi / 8
            r1, r2 = 72, 118 if i % 2 == 0 else 98
            g.append(f'<path d="M{170 + r1 * math.cos(a - 0.12):.1f} {210 + r1 * math.sin(a - 0.12):.1f} '
                     f'L{170 + r2 * math.cos(a):.1f} {210 + r2 * math.sin(a):.1f} '
                     f'L{170 + r1 * math.cos(a + 0.12):.1f} {210 + r1 * math.sin(a + 0.12):.1f} Z" fill="#ffd66a"/>')
        g += ['<circle cx="170" cy="210" r="66" fill="#ffb44a" stroke="url(#gold)" stroke-width="3"/>',
              '<path d="M130 196 L144 170 L158 190 L170 160 L182 190 L196 170 L210 196 Z" fill="url(#gold)"/>',
              '<path d="M142 226 Q150 220 158 226 M182 226 Q190 220 198 226" stroke="#7a3a1a" stroke-width="3" fill="none" stroke-linecap="round"/>',
              '<path d="M156 244 Q170 256 184 244" stroke="#7a3a1a" stroke-width="3" fill="none" stroke-linecap="round"/>']
    elif num == 3:                 # dawn over the sea
        g += ['<circle cx="170" cy="300" r="150" fill="url(#glow)"/>', '<circle cx="170" cy="310" r="64" fill="#ffd080"/>',
              waves(312, "#5a4a9a", 0.95, 10), waves(340, "#3a2a7a", 0.95, 8), waves(368, "#24185a", 1, 6),
              '<path d="M120 320 L220 320" stroke="#fff0c0" stroke-width="3" opacity="0.7"/>',
              '<path d="M140 340 L200 340" stroke="#fff0c0" stroke-width="2" opacity="0.5"/>',
              cloud(90, 150, 1.1, "#ffd8e8", 0.6), cloud(250, 110, 0.9, "#ffe8d0", 0.6),
              '<path d="M230 200 q10 -8 20 0 q10 -8 20 0" stroke="#2a1a4a" stroke-width="2.5" fill="none"/>']
    elif num == 4 and not hidden:  # rose
        g += ['<circle cx="170" cy="190" r="120" fill="url(#glow)"/>',
              '<path d="M170 250 Q160 320 172 380" stroke="#2a7a4a" stroke-width="6" fill="none"/>',
              '<path d="M166 300 Q120 280 110 310 Q140 326 166 306 Z" fill="#3a9a5a"/>',
              '<path d="M172 330 Q220 310 232 336 Q200 352 172 336 Z" fill="#3a9a5a"/>',
              rose_head(170, 200, 64)]
    elif num == 4:                 # rose under a glass dome
        g += ['<circle cx="170" cy="220" r="130" fill="url(#glow)"/>',
              '<path d="M90 350 L90 200 A80 80 0 0 1 250 200 L250 350 Z" fill="#d8f4ff" opacity="0.18" stroke="#e8f8ff" stroke-width="2"/>',
              '<path d="M110 200 A60 60 0 0 1 150 144" stroke="#fff" stroke-width="5" fill="none" opacity="0.5" stroke-linecap="round"/>',
              '<path d="M170 260 L170 340" stroke="#2a7a4a" stroke-width="5"/>', rose_head(170, 240, 38),
              '<rect x="76" y="346" width="188" height="20" rx="6" fill="url(#gold)"/>']
        for i in range(5):
            g.append(f'<ellipse cx="{130 + i * 20}" cy="{330 - (i % 2) * 6}" rx="6" ry="3" fill="#ff6a8a" transform="rotate({i * 30} {130 + i * 20} 330)"/>')
    elif num == 5 and not hidden:  # golden key
        g += ['<circle cx="170" cy="200" r="120" fill="url(#glow)"/>',
              '<g transform="rotate(-30 170 210)"><circle cx="170" cy="120" r="44" fill="none" stroke="url(#gold)" stroke-width="14"/>',
              star(170, 120, 18, "#ffe9a8"),
              '<rect x="162" y="160" width="16" height="170" rx="4" fill="url(#gold)"/>',
              '<rect x="178" y="290" width="34" height="14" rx="3" fill="url(#gold)"/><rect x="178" y="314" width="24" height="12" rx="3" fill="url(#gold)"/></g>',
              star(90, 300, 6, "#fff"), star(260, 110, 7, "#fff")]
    elif num == 5:                 # door of light
        g += ['<rect x="40" y="60" width="260" height="330" fill="#120a1a" opacity="0.4"/>',
              '<path d="M110 380 L110 170 A60 60 0 0 1 230 170 L230 380 Z" fill="#3a1a2a" stroke="url(#gold)" stroke-width="4"/>',
              '<path d="M150 380 L150 180 A20 30 0 0 1 190 180 L190 380 Z" fill="#fff2c0"/>',
              '<path d="M150 380 L60 400 L280 400 L190 380 Z" fill="#fff2c0" opacity="0.5"/>',
              '<circle cx="170" cy="250" r="90" fill="url(#glow)"/>',
              '<circle cx="212" cy="290" r="5" fill="url(#gold)"/>']
    elif num == 6:                 # butterfly
        g += ['<circle cx="170" cy="210" r="120" fill="url(#glow)"/>',
              '<path d="M170 200 C120 110 50 130 70 190 C80 230 130 230 170 210 Z" fill="url(#wing)" stroke="#fff" stroke-width="1.5"/>',
              '<path d="M170 200 C220 110 290 130 270 190 C260 230 210 230 170 210 Z" fill="url(#wing)" stroke="#fff" stroke-width="1.5"/>',
              '<path d="M170 214 C130 230 90 280 120 300 C145 312 165 270 170 222 Z" fill="url(#wing)" stroke="#fff" stroke-width="1.5"/>',
              '<path d="M170 214 C210 230 250 280 220 300 C195 312 175 270 170 222 Z" fill="url(#wing)" stroke="#fff" stroke-width="1.5"/>',
              '<ellipse cx="170" cy="220" rx="6" ry="40" fill="#2a1a3a"/>',
              '<path d="M168 184 Q150 150 140 140 M172 184 Q190 150 200 140" stroke="#2a1a3a" stroke-width="2" fill="none"/>',
              '<circle cx="110" cy="180" r="10" fill="#fff" opacity="0.5"/><circle cx="230" cy="180" r="10" fill="#fff" opacity="0.5"/>',
              star(100, 340, 5, "#fff"), star(250, 330, 4, "#fff")]
    elif num == 7:                 # black cat under the moon
        g += ['<circle cx="220" cy="140" r="90" fill="url(#glow)"/>', '<circle cx="220" cy="140" r="52" fill="#fff0c0"/>',
              '<path d="M40 380 L300 380 L300 360 Q170 340 40 360 Z" fill="#1a1030"/>',
              '<g fill="#0a0614"><ellipse cx="160" cy="320" rx="52" ry="48"/><circle cx="160" cy="248" r="36"/>'
              '<path d="M130 226 L136 192 L154 216 Z"/><path d="M190 226 L184 192 L166 216 Z"/>'
              '<path d="M208 340 Q260 330 250 280 Q246 264 258 256" stroke="#0a0614" stroke-width="12" fill="none" stroke-linecap="round"/></g>',
              '<ellipse cx="146" cy="246" rx="6" ry="8" fill="#ffe070"/><ellipse cx="174" cy="246" rx="6" ry="8" fill="#ffe070"/>',
              '<ellipse cx="146" cy="246" rx="2" ry="6" fill="#0a0614"/><ellipse cx="174" cy="246" rx="2" ry="6" fill="#0a0614"/>',
              '<path d="M150 280 Q160 290 170 280" stroke="#d04a6a" stroke-width="5" fill="none"/>', star(168, 288, 6, "url(#gold)")]
    elif num == 8:                 # hourglass
        g += ['<circle cx="170" cy="220" r="120" fill="url(#glow)"/>',
              '<rect x="100" y="100" width="140" height="16" rx="6" fill="url(#gold)"/>',
              '<rect x="100" y="340" width="140" height="16" rx="6" fill="url(#gold)"/>',
              '<path d="M118 116 Q118 200 166 228 Q118 256 118 340 L222 340 Q222 256 174 228 Q222 200 222 116 Z" '
              'fill="#e8f4ff" opacity="0.3" stroke="#f0f8ff" stroke-width="2"/>',
              '<path d="M136 160 Q160 200 168 226 L172 226 Q180 200 204 160 Z" fill="url(#sand)"/>',
              '<path d="M170 228 L170 330" stroke="#ffe0a0" stroke-width="2"/>',
              '<path d="M128 338 Q170 280 212 338 Z" fill="url(#sand)"/>',
              '<rect x="104" y="116" width="8" height="224" fill="url(#gold)"/><rect x="228" y="116" width="8" height="224" fill="url(#gold)"/>',
              star(80, 150, 5, "#fff"), star(270, 300, 6, "#fff")]
    elif num == 9 and not hidden:  # rainbow bridge
        cols = ["#ff6a8a", "#ffa860", "#ffe070", "#8ae08a", "#6ac0ff", "#9a7aff"]
        for i, c in enumerate(cols):
            r = 150 - i * 12
            g.append(f'<path d="M{170 - r} 320 A{r} {r} 0 0 1 {170 + r} 320" stroke="{c}" stroke-width="12" fill="none" opacity="0.9"/>')
        g += [cloud(60, 330, 1.3), cloud(285, 330, 1.3), star(170, 130, 10, "#fff"), star(120, 200, 5, "#fff")]
    elif num == 9:                 # rainbow castle
        cols = ["#ff6a8a", "#ffa860", "#ffe070", "#8ae08a", "#6ac0ff", "#9a7aff"]
        for i, c in enumerate(cols):
            r = 160 - i * 9
            g.append(f'<path d="M{170 - r} 300 A{r} {r} 0 0 1 {170 + r} 300" stroke="{c}" stroke-width="9" fill="none" opacity="0.6"/>')
        g += ['<g fill="#f8f0ff" stroke="#c8a0d8" stroke-width="1.5">'
              '<rect x="110" y="250" width="120" height="120"/><rect x="96" y="200" width="36" height="170"/>'
              '<rect x="208" y="200" width="36" height="170"/><rect x="150" y="180" width="40" height="190"/></g>',
              '<path d="M92 202 L114 156 L136 202 Z M204 202 L226 156 L248 202 Z M146 182 L170 120 L194 182 Z" fill="#ff8ab8"/>',
              '<path d="M156 370 L156 320 A14 14 0 0 1 184 320 L184 370 Z" fill="#6a3a8a"/>',
              cloud(60, 370, 1.4), cloud(290, 370, 1.3), star(170, 110, 6, "#fff")]
    return "".join(g)


def rose_head(cx, cy, r):
    s = [f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#rose)"/>']
    for i, k in enumerate((0.85, 0.65, 0.45, 0.25)):
        rr = r * k
        s.append(f'<path d="M{cx - rr} {cy + rr * 0.1} Q{cx - rr * 0.2} {cy - rr * 1.1} {cx + rr} {cy - rr * 0.1} '
                 f'Q{cx + rr * 0.3} {cy + rr * 0.9} {cx - rr} {cy + rr * 0.1} Z" fill="none" '
                 f'stroke="#7a0a30" stroke-width="{max(1.0, r / 22):.1f}" opacity="0.7" '
                 f'transform="rotate({i * 47} {cx} {cy})"/>')
    return "".join(s)


def card_image(num, hidden):
    title, eng, top, bottom, accent = (HIDDEN_SKY if hidden else CARDS)[num]
    body = (f'<rect width="{CW}" height="{CH}" fill="url(#sky)"/>' + stars_svg(CW, CH, 90, 1000 + num * 7 + hidden)
            + motif(num, hidden) + frame_and_title(num, title, eng, hidden))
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
    img = Image.new("RGB", (L.INDEX[2], L.INDEX[3]), L.LABEL_BACK)
    empty = render_svg(svg_doc(46, 68, '<rect x="1.5" y="1.5" width="43" height="65" rx="4" fill="#b05a70" '
                               'stroke="#7a2f4c" stroke-width="1" stroke-dasharray="3 2"/>'
                               + star(23, 34, 7, "#e8a0b4")), 46, 68)
    for i in range(10):
        n = page * 10 + i
        x, y = (i % 5) * 48, (0 if i < 5 else 74)
        if n <= 9:
            thumb = card_dec["C%03d" % n].resize((46, 68), Image.LANCZOS)
            img.paste(thumb, (x, y))
        else:
            img.paste(empty, (x, y), empty)
    return img
