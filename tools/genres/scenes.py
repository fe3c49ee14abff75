"""Card scenes: a far plane, the motif in the middle and a near plane, lit from a source in the scene."""
import math
import random

from mascot import star
from rose import leaf, rose_head
from scenery import cloud, cloud_bank, cumulus, glow, grass, peaks, rays, ridge, waves
from lib import MINCHO

RAINBOW = ["#ff5a7a", "#ffa050", "#ffe070", "#7ad87a", "#5ab8ff", "#6a78e8", "#b07aff"]   # seven bands


def crystal_ball():
    return [ridge(330, 12, "#2a1850", 1, op=0.8), glow(170, 215, 130),
            '<circle cx="170" cy="215" r="82" fill="url(#ball)" stroke="#e8f4ff" stroke-width="1.5"/>',
            star(150, 190, 14, "#ffffff"), star(196, 232, 8, "#fff3c0"), star(182, 176, 5, "#ffffff"),
            '<ellipse cx="142" cy="170" rx="26" ry="12" fill="#fff" opacity="0.45"/>',
            # table cloth in front, lit from the ball
            '<path d="M-10 350 Q170 320 350 350 L350 500 L-10 500 Z" fill="#3a1848"/>',
            '<path d="M-10 350 Q170 320 350 350" stroke="#f6dc98" stroke-width="1.5" fill="none" opacity="0.6"/>',
            '<ellipse cx="170" cy="344" rx="120" ry="14" fill="#f6dc98" opacity="0.18"/>',
            # the stand: a cup that cradles the ball, a slender neck and a stepped foot
            '<path d="M104 340 Q170 354 236 340 L230 354 Q170 368 110 354 Z" fill="#7a4a20"/>',
            '<ellipse cx="170" cy="340" rx="66" ry="12" fill="url(#gold)"/>',
            '<path d="M122 336 Q170 346 218 336" stroke="#fff6d0" stroke-width="1.2" fill="none" opacity="0.7"/>',
            '<path d="M150 312 Q170 318 190 312 L196 334 Q170 342 144 334 Z" fill="#b8843a"/>',
            '<path d="M158 316 L156 334" stroke="#fff2c0" stroke-width="2" opacity="0.5"/>',
            '<path d="M114 284 Q170 322 226 284 L218 304 Q170 330 122 304 Z" fill="url(#gold)" stroke="#8a5a2a" stroke-width="1"/>',
            '<path d="M122 292 Q170 322 218 292" stroke="#fff6d0" stroke-width="1.2" fill="none" opacity="0.8"/>',
            '<circle cx="146" cy="306" r="3.2" fill="#c8406a"/><circle cx="170" cy="311" r="3.6" fill="#6ac0ff"/>'
            '<circle cx="194" cy="306" r="3.2" fill="#c8406a"/>',
            # three claws over the ball's foot
            '<path d="M116 286 Q108 270 118 258 M224 286 Q232 270 222 258" stroke="url(#gold)" stroke-width="4" '
            'fill="none" stroke-linecap="round"/>',
            f'<text x="170" y="384" text-anchor="middle" font-family="{MINCHO}" font-size="20" fill="#fbe6a8" '
            'letter-spacing="4">Velmoracle</text>']


def bouquet():
    g = [ridge(360, 10, "#4a1a4a", 2, op=0.9)]
    for cx, cy, r, col in ((90, 120, 46, "#ffe08a"), (250, 100, 52, "#ff9ac8"), (170, 180, 34, "#b8f0ff")):
        g.append(rays(cx, cy, r * 0.3, r, 18, col, 0.9, 0.03))
        g.append(f'<circle cx="{cx}" cy="{cy}" r="{r * 0.25}" fill="{col}" opacity="0.7" filter="url(#blur)"/>')
    heads = ((150, 286), (192, 282), (170, 254), (128, 258), (212, 256), (172, 306))
    g.append('<g transform="translate(0 -36)">')
    for x, y in heads:
        g.append(f'<path d="M170 380 Q{(x + 170) / 2} 340 {x} {y}" stroke="#2a7a4a" stroke-width="3" fill="none"/>')
    g += [leaf(160, 340, 26, 200), leaf(182, 336, 26, -20)]
    g += [rose_head(x, y, 19, (x - 170) / 3) for x, y in heads]
    g += ['<path d="M140 350 L200 350 L184 390 L156 390 Z" fill="#f0a0c0" stroke="url(#gold)" stroke-width="1.5"/>',
          '<path d="M152 352 Q170 372 188 352" stroke="#ffe0ea" stroke-width="4" fill="none"/>', '</g>']
    return g


def moon_boat():
    # the crescent lies on its back, horns up, a hull under a mast and sail riding the clouds
    return [cloud_bank(372, "#4a3a8a", 0.6, 11, 1.2), glow(170, 230, 120),
            '<path d="M168 132 L168 300" stroke="#c8963e" stroke-width="3"/>',
            '<path d="M174 138 L174 282 Q214 270 246 262 Q212 200 174 138 Z" fill="#ffffff" opacity="0.9"/>',
            '<path d="M162 150 L162 274 Q134 266 112 258 Q136 206 162 150 Z" fill="#ffffff" opacity="0.75"/>',
            '<path d="M168 132 L190 139 L168 146 Z" fill="#ff9ac8"/>',
            '<mask id="cm"><rect width="340" height="500" fill="#fff"/><circle cx="170" cy="215" r="88" fill="#000"/></mask>',
            '<circle cx="170" cy="250" r="90" fill="#fff2c4" mask="url(#cm)"/>',
            '<path d="M100 300 Q170 330 240 300" stroke="#d8c08a" stroke-width="2" fill="none" opacity="0.8"/>',
            cloud(230, 120, 0.7, "#e0d8ff", 0.35), cloud_bank(340, "#8a7ad0", 0.55, 12),
            cloud(110, 330, 1.4), cloud(250, 345, 1.2, "#e0d8ff", 0.8), cloud_bank(388, "#d8d0ff", 0.85, 13, 0.9),
            star(262, 108, 8, "#fff")]


def moon_rabbit():
    # the rabbit in the moon, pounding rice with its mallet held in both paws
    shade = "#d8caa0"
    rabbit = (f'<g fill="{shade}"><ellipse cx="146" cy="204" rx="28" ry="23"/><circle cx="168" cy="176" r="15"/>'
              '<ellipse cx="152" cy="148" rx="5.5" ry="19" transform="rotate(-24 152 148)"/>'
              '<ellipse cx="165" cy="146" rx="5.5" ry="19" transform="rotate(-6 165 146)"/>'
              '<circle cx="120" cy="210" r="7"/><ellipse cx="160" cy="224" rx="12" ry="5"/>'
              '<path d="M160 196 Q176 192 186 186 L189 192 Q178 200 164 204 Z"/></g>'
              f'<path d="M184 190 L208 146" stroke="{shade}" stroke-width="4.5" stroke-linecap="round"/>'
              f'<rect x="196" y="132" width="26" height="13" rx="4" fill="{shade}" transform="rotate(-60 209 138.5)"/>'
              f'<path d="M196 212 L232 212 L227 236 L201 236 Z" fill="{shade}"/>'
              '<ellipse cx="214" cy="212" rx="16" ry="5.5" fill="#fffdf4"/>'
              '<circle cx="172" cy="173" r="2" fill="#b8a878"/>'
              # the boat it rides in, bow and stern raised, two planks
              '<path d="M88 214 Q100 236 122 236 L222 236 Q244 236 256 212 Q252 258 218 266 L124 266 Q92 258 88 214 Z" '
              'fill="#b8a274" stroke="#9a8458" stroke-width="1.5"/>'
              '<path d="M100 246 Q170 252 244 246 M110 256 Q170 262 234 256" stroke="#9a8458" stroke-width="1.2" fill="none"/>')
    return [glow(170, 180, 140), '<circle cx="170" cy="180" r="100" fill="#fffbe8"/>',
            '<circle cx="118" cy="140" r="10" fill="#f4ecd4"/><circle cx="236" cy="196" r="9" fill="#f4ecd4"/>', rabbit,
            cloud(70, 110, 0.8, "#ffffff", 0.5), ridge(320, 14, "#5a5aa8", 3, op=0.7),
            ridge(350, 10, "#34347a", 4), grass(392, "#1c1c4c", 5, 46, 16)]


def trail(p0, c, p1, w):
    """A tail along the quadratic curve p0-c-p1, from a point at p0 to w wide at p1."""
    left, right = [], []
    for i in range(21):
        t = i / 20
        x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0]
        y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1]
        dx = 2 * (1 - t) * (c[0] - p0[0]) + 2 * t * (p1[0] - c[0])
        dy = 2 * (1 - t) * (c[1] - p0[1]) + 2 * t * (p1[1] - c[1])
        n = math.hypot(dx, dy)
        half = w * t ** 1.5 / 2
        left.append(f"{x - dy / n * half:.1f} {y + dx / n * half:.1f}")
        right.append(f"{x + dy / n * half:.1f} {y - dx / n * half:.1f}")
    return f'<path d="M{" L".join(left + right[::-1])} Z" fill="#fff3c0" opacity="0.9"/>'


def shooting_star():
    return [peaks(350, 60, "#2a1a5a", 6, op=0.8), ridge(372, 12, "#1c1240", 7),
            '<path d="M70 320 Q150 262 240 148" stroke="#fff3c0" stroke-width="22" fill="none" opacity="0.22" filter="url(#blur)"/>',
            trail((70, 320), (150, 262), (240, 148), 7),
            glow(240, 148, 46), star(240, 148, 34, "#fff3c0"),
            star(100, 130, 6, "#fff"), star(280, 300, 5, "#fff"), star(120, 220, 4, "#fff"),
            # a lone fir on the near hill
            ridge(398, 8, "#120a2c", 8),
            '<path d="M266 318 L280 344 L273 344 L286 366 L277 366 L290 390 L242 390 L255 366 L246 366 L259 344 '
            'L252 344 Z M263 388 L269 388 L269 402 L263 402 Z" fill="#120a2c"/>']


def tail(x0, y0, x1, y1, w):
    """A meteor's tail: as wide as w at the head (x0, y0), to a point at (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    nx, ny = -dy / n * w, dx / n * w
    return (f'<path d="M{x0 + nx:.1f} {y0 + ny:.1f} L{x1:.1f} {y1:.1f} L{x0 - nx:.1f} {y0 - ny:.1f} Z" '
            'fill="#fff3c0" opacity="0.7"/>')


def starfall_hill():
    g = [peaks(320, 50, "#3a2260", 9, op=0.7)]
    rnd = random.Random(40)
    for i in range(9):
        x, y = 50 + i * 32 + rnd.uniform(-8, 8), 70 + rnd.uniform(0, 170)
        size, reach, angle = rnd.uniform(3, 10), rnd.uniform(30, 90), rnd.uniform(-10, 10)
        g.append(f'<g transform="rotate({angle:.1f} {x:.1f} {y:.1f})" opacity="{rnd.uniform(0.6, 1):.2f}">'
                 + tail(x, y, x - reach * 0.62, y + reach * 0.78, size * 0.45)
                 + star(x, y, size, "#fff6d0") + '</g>')
    g += [ridge(340, 16, "#2a1a4a", 10), ridge(372, 12, "#1a0e30", 11),
          # a watcher on the hill top
          '<g fill="#1a0e30"><path d="M160 346 L165 318 Q168 314 171 318 L176 346 Z"/><circle cx="168" cy="310" r="6"/>'
          '<path d="M171 320 L184 302 L186 304 L174 324 Z"/></g>',
          '<path d="M163 306 A6 6 0 0 1 172 304" stroke="#fff3c0" stroke-width="1.2" fill="none"/>',
          grass(404, "#0e0820", 12, 44, 14)]
    return g


# a crown of five points with gems, its base (128..212, 156)
CROWN = ('<path d="M128 156 L134 110 L152 134 L170 98 L188 134 L206 110 L212 156 Q170 166 128 156 Z" '
         'fill="url(#gold)" stroke="#8a5a2a" stroke-width="1.5"/>'
         '<path d="M130 150 Q170 160 210 150" stroke="#c8406a" stroke-width="5" fill="none"/>'
         '<circle cx="134" cy="108" r="4" fill="#fff2c0"/><circle cx="170" cy="96" r="5" fill="#fff2c0"/>'
         '<circle cx="206" cy="108" r="4" fill="#fff2c0"/><circle cx="170" cy="138" r="5" fill="#6ac0ff"/>')


def sun_crown():
    # the sun stands high, so that the sparks' home lies below its face
    g = ['<g transform="translate(0 -40)">', glow(170, 210, 150), rays(170, 210, 72, 118, 8, "#ffd66a", 1, 0.12),
         '<g transform="rotate(11.25 170 210)">' + rays(170, 210, 72, 98, 8, "#ffd66a", 1, 0.12) + '</g>',
         '<circle cx="170" cy="210" r="66" fill="#ffb44a" stroke="url(#gold)" stroke-width="3"/>',
         '<g transform="rotate(-8 170 150)">' + CROWN + '</g>',
         '<path d="M142 226 Q150 220 158 226 M182 226 Q190 220 198 226" stroke="#7a3a1a" stroke-width="3" fill="none" stroke-linecap="round"/>',
         '<path d="M156 244 Q170 256 184 244" stroke="#7a3a1a" stroke-width="3" fill="none" stroke-linecap="round"/>',
         '</g>', ridge(340, 14, "#c8604a", 13, op=0.75), ridge(364, 10, "#8a3a3a", 14), ridge(392, 8, "#5a1e34", 15)]
    return g


def dawn_sea():
    return [glow(170, 300, 160), '<circle cx="170" cy="312" r="64" fill="#ffd080"/>',
            # the crown on the sun's head as it rises
            '<g transform="translate(170 254) scale(0.8) translate(-170 -158)">' + CROWN + '</g>',
            cloud(90, 150, 1.1, "#ffd8e8", 0.6), cloud(250, 110, 0.9, "#ffe8d0", 0.6),
            '<path d="M230 200 q10 -8 20 0 q10 -8 20 0" stroke="#2a1a4a" stroke-width="2.5" fill="none"/>',
            waves(312, "#6a5aa8", 0.95, 6), '<path d="M120 322 L220 322" stroke="#fff0c0" stroke-width="3" opacity="0.7"/>',
            waves(340, "#4a3a8a", 0.95, 8), '<path d="M136 346 L204 346" stroke="#fff0c0" stroke-width="2" opacity="0.5"/>',
            waves(372, "#2c2068", 1, 10), '<path d="M150 380 L190 380" stroke="#fff0c0" stroke-width="2" opacity="0.35"/>',
            waves(404, "#1a1248", 1, 12)]


def rose():
    return [ridge(330, 20, "#4a1a3a", 16, op=0.8), glow(170, 190, 130),
            '<path d="M170 240 Q160 320 172 400" stroke="#2a7a4a" stroke-width="6" fill="none"/>',
            leaf(166, 300, 52, 200), leaf(172, 334, 50, -18),
            '<path d="M166 276 l-8 -4 l6 8 z M170 360 l9 -3 l-6 8 z" fill="#2a7a4a"/>',
            rose_head(170, 196, 62),
            # a hedge of roses far behind and leaves close in front
            rose_head(48, 356, 16, -10), rose_head(296, 346, 18, 12),
            ridge(380, 10, "#2a0e22", 17), leaf(6, 392, 70, -30, "#1e4a30"), leaf(334, 396, 70, 210, "#1e4a30")]


def glass_rose():
    g = [ridge(360, 8, "#0e2430", 18, op=0.8), glow(170, 220, 130),
         '<path d="M90 350 L90 200 A80 80 0 0 1 250 200 L250 350 Z" fill="#d8f4ff" opacity="0.18" stroke="#e8f8ff" stroke-width="2"/>',
         '<path d="M110 200 A60 60 0 0 1 150 144" stroke="#fff" stroke-width="5" fill="none" opacity="0.5" stroke-linecap="round"/>',
         '<path d="M170 270 L170 344" stroke="#2a7a4a" stroke-width="5"/>', leaf(170, 310, 30, -25),
         rose_head(170, 244, 40)]
    for i in range(5):
        g.append(f'<ellipse cx="{130 + i * 20}" cy="{336 - (i % 2) * 6}" rx="6" ry="3" fill="#ff6a8a" '
                 f'transform="rotate({i * 30} {130 + i * 20} 336)"/>')
    g += ['<rect x="76" y="346" width="188" height="20" rx="6" fill="url(#gold)"/>',
          '<path d="M-10 366 L350 366 L350 500 L-10 500 Z" fill="#0a1820"/>',
          '<ellipse cx="170" cy="368" rx="110" ry="8" fill="#ffc0d0" opacity="0.15"/>']
    return g


def golden_key():
    return [glow(170, 200, 130),
            # a castle far away, the lock the key belongs to
            '<g fill="#3a2e62" opacity="0.9"><rect x="40" y="300" width="60" height="60"/><rect x="36" y="284" width="14" height="76"/>'
            '<rect x="90" y="284" width="14" height="76"/><path d="M36 284 l7 -14 l7 14 z M90 284 l7 -14 l7 14 z"/></g>',
            ridge(352, 10, "#22183e", 19),
            '<g transform="rotate(-30 170 210)"><circle cx="170" cy="120" r="44" fill="none" stroke="url(#gold)" stroke-width="14"/>',
            star(170, 120, 18, "#ffe9a8"),
            '<rect x="162" y="160" width="16" height="170" rx="4" fill="url(#gold)"/>',
            '<rect x="178" y="290" width="34" height="14" rx="3" fill="url(#gold)"/>'
            '<rect x="178" y="314" width="24" height="12" rx="3" fill="url(#gold)"/></g>',
            star(90, 150, 6, "#fff"), star(264, 110, 7, "#fff"),
            ridge(378, 8, "#140e28", 20), grass(388, "#0c0818", 21, 40, 14)]


def door_of_light():
    return [ridge(300, 18, "#3a2238", 22, op=0.8),
            # a stone wall fading into the dusk, the door in it glowing
            '<rect x="-10" y="100" width="360" height="290" fill="url(#wall)"/>',
            ''.join(f'<path d="M-10 {y} L350 {y}" stroke="#1e0e18" stroke-width="1" opacity="0.5"/>' for y in range(180, 380, 26)),
            glow(170, 270, 120),
            # the doorway cut deep into the wall: its reveal, the light beyond, a path leading away in it
            '<path d="M110 380 L110 170 A60 60 0 0 1 230 170 L230 380 Z" fill="#2a1420" stroke="url(#gold)" stroke-width="4"/>',
            '<path d="M230 170 L230 380 L214 368 L214 184 Z" fill="#6a3a44"/>',
            '<path d="M110 170 A60 60 0 0 1 230 170 L214 184 A45 45 0 0 0 124 184 Z" fill="#4a2430"/>',
            '<path d="M124 368 L124 184 A45 45 0 0 1 214 184 L214 368 Z" fill="#fff2c0"/>',
            '<path d="M124 318 L214 318 L214 368 L124 368 Z" fill="#ffd890" opacity="0.7"/>',
            '<path d="M160 368 L167 318 L171 318 L178 368 Z" fill="#ffffff" opacity="0.9"/>',
            '<path d="M132 368 L132 192 A38 38 0 0 1 206 192 L206 300 Z" fill="#ffffff" opacity="0.6" filter="url(#blur)"/>',
            '<path d="M110 380 L124 368 L214 368 L230 380 Z" fill="#8a5a4a" stroke="url(#gold)" stroke-width="1"/>',
            '<path d="M110 380 L110 170 Q96 120 60 126 L60 414 Z" fill="#4a2030" stroke="url(#gold)" stroke-width="3"/>',
            '<path d="M110 176 Q98 136 72 138 L72 400 L110 378 Z" fill="#6a3040"/>',
            ''.join(f'<path d="M{x} {140 + (110 - x) * 0.4:.0f} L{x} {398 - (110 - x) * 0.2:.0f}" stroke="#3a1624" '
                    'stroke-width="1.5"/>' for x in (82, 96)),
            '<path d="M110 200 L110 370 L100 372 L100 196 Z" fill="#fff2c0" opacity="0.35"/>',
            # the golden key turned in the lock of the opened door, its star bow catching the light
            '<path d="M84 286 L84 298" stroke="#2a1018" stroke-width="3"/>',
            '<rect x="58" y="288" width="28" height="8" rx="2" fill="url(#gold)" stroke="#8a5a2a" stroke-width="1"/>',
            '<circle cx="48" cy="292" r="12" fill="none" stroke="url(#gold)" stroke-width="5"/>',
            star(48, 292, 6, "#fff2c0"),
            '<rect x="-10" y="378" width="360" height="122" fill="url(#floor)"/>',
            '<path d="M150 380 L40 440 L300 440 L190 380 Z" fill="#fff2c0" opacity="0.35" filter="url(#blur)"/>',
            '<path d="M150 380 L110 410 L230 410 L190 380 Z" fill="#fff2c0" opacity="0.5"/>']


def butterfly():
    wings = ''.join(f'<path d="{d}" fill="url(#wing)" stroke="#fff" stroke-width="1.5"/>' for d in (
        "M170 200 C120 110 50 130 70 190 C80 230 130 230 170 210 Z",
        "M170 200 C220 110 290 130 270 190 C260 230 210 230 170 210 Z",
        "M170 214 C130 230 90 280 120 300 C145 312 165 270 170 222 Z",
        "M170 214 C210 230 250 280 220 300 C195 312 175 270 170 222 Z"))
    flowers = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}"/><circle cx="{x}" cy="{y}" r="{r / 3}" fill="#ffe070"/>'
                      for x, y, r, c in ((40, 364, 9, "#b8a0ff"), (92, 376, 7, "#ff9ac8"), (262, 370, 9, "#ff9ac8"),
                                         (306, 360, 7, "#b8f0ff"), (214, 380, 6, "#b8a0ff")))
    return [ridge(330, 14, "#3a4a7a", 23, op=0.6), ridge(360, 12, "#2a3058", 24), glow(170, 210, 120), wings,
            '<ellipse cx="170" cy="220" rx="6" ry="40" fill="#2a1a3a"/>',
            '<path d="M168 184 Q150 150 140 140 M172 184 Q190 150 200 140" stroke="#2a1a3a" stroke-width="2" fill="none"/>',
            '<circle cx="110" cy="180" r="10" fill="#fff" opacity="0.5"/><circle cx="230" cy="180" r="10" fill="#fff" opacity="0.5"/>',
            grass(386, "#16203a", 25, 44, 22), flowers]


def black_cat():
    roofs = ('<g fill="#2e2456"><path d="M-10 330 L30 300 L70 330 Z M60 340 L110 296 L160 340 Z M230 336 L270 304 L310 336 Z"/>'
             '<rect x="-10" y="330" width="360" height="40"/></g>'
             '<path d="M-10 330 L30 300 L70 330 M60 340 L110 296 L160 340 M230 336 L270 304 L310 336" stroke="#fff0c0" stroke-width="1.2" fill="none" opacity="0.35"/>'
             '<g fill="#ffe6a0" opacity="0.7"><rect x="26" y="338" width="8" height="10"/><rect x="104" y="344" width="8" height="10"/>'
             '<rect x="266" y="342" width="8" height="10"/></g>')
    # the cat sits to the left, off the sparks' home, and looks up at the moon in profile
    cat = ('<g fill="#0a0614"><ellipse cx="88" cy="334" rx="44" ry="42"/><ellipse cx="98" cy="296" rx="20" ry="24"/>'
           '<circle cx="104" cy="268" r="27"/><ellipse cx="126" cy="258" rx="12" ry="9" transform="rotate(-30 126 258)"/>'
           '<path d="M80 256 L76 222 L98 246 Z"/><path d="M100 244 L112 214 L122 250 Z"/>'
           '<path d="M122 300 Q132 330 126 370 L112 372 Q118 334 110 304 Z"/></g>'
           '<path d="M126 368 Q172 372 170 338 Q168 316 184 308" stroke="#0a0614" stroke-width="11" fill="none" '
           'stroke-linecap="round"/>'
           '<path d="M104 262 Q112 251 122 254 Q114 266 104 262 Z" fill="#ffe070"/>'
           '<ellipse cx="113" cy="258.5" rx="1.6" ry="4" fill="#0a0614" transform="rotate(-25 113 258.5)"/>'
           '<circle cx="117" cy="256" r="1" fill="#fff"/>'
           '<path d="M82 290 Q98 300 116 286" stroke="#d04a6a" stroke-width="5" fill="none" stroke-linecap="round"/>'
           + star(100, 300, 6, "url(#gold)"))
    return [glow(230, 130, 90), '<circle cx="230" cy="130" r="52" fill="#fff0c0"/>', roofs,
            '<path d="M-10 372 L350 372 L350 500 L-10 500 Z" fill="#0e0a1e"/>',
            '<path d="M-10 372 L350 372" stroke="#fff0c0" stroke-width="1.2" opacity="0.4"/>', cat]


def hourglass():
    return [ridge(330, 18, "#8a5a5a", 26, op=0.6), ridge(360, 14, "#6a3a44", 27), glow(170, 220, 120),
            '<rect x="100" y="100" width="140" height="16" rx="6" fill="url(#gold)"/>',
            '<rect x="100" y="340" width="140" height="16" rx="6" fill="url(#gold)"/>',
            '<path d="M118 116 Q118 200 166 228 Q118 256 118 340 L222 340 Q222 256 174 228 Q222 200 222 116 Z" '
            'fill="#e8f4ff" opacity="0.3" stroke="#f0f8ff" stroke-width="2"/>',
            '<path d="M136 160 Q160 200 168 226 L172 226 Q180 200 204 160 Z" fill="url(#sand)"/>',
            '<path d="M170 228 L170 330" stroke="#ffe0a0" stroke-width="2"/>',
            '<path d="M128 338 Q170 280 212 338 Z" fill="url(#sand)"/>',
            '<rect x="104" y="116" width="8" height="224" fill="url(#gold)"/><rect x="228" y="116" width="8" height="224" fill="url(#gold)"/>',
            ridge(372, 10, "#4a2434", 28), star(80, 150, 5, "#fff"), star(270, 300, 6, "#fff")]


def rainbow():
    arcs = "".join(f'<path d="M{170 - r} 330 A{r} {r} 0 0 1 {170 + r} 330" stroke="{c}" stroke-width="12" fill="none" opacity="0.9"/>'
                   for r, c in zip(range(150, 66, -12), RAINBOW))
    # the lake below mirrors the bands, squashed and broken by ripples; the clouds hide the rainbow's feet
    mirror = "".join(f'<path d="M{170 - r} 348 A{r} {r * 0.32} 0 0 0 {170 + r} 348" stroke="{c}" stroke-width="5" '
                     f'fill="none" opacity="0.5"/>' for r, c in zip(range(150, 66, -12), RAINBOW))
    mirror += "".join(f'<path d="M-10 {y} L350 {y}" stroke="#34306e" stroke-width="{1.2 + (y - 350) * 0.03:.2f}" '
                      'opacity="0.85"/>' for y in range(352, 400, 5))
    rnd = random.Random(35)
    mirror += "".join(f'<path d="M{x:.0f} {y} l{w:.0f} 0" stroke="#e8e4ff" stroke-width="1" opacity="0.5"/>'
                      for x, y, w in ((rnd.uniform(20, 300), rnd.choice(range(354, 398, 5)), rnd.uniform(8, 24))
                                      for _ in range(14)))
    return [peaks(330, 40, "#4a4a8a", 29, op=0.6), arcs, ridge(338, 10, "#3a3470", 30),
            '<path d="M-10 346 Q170 340 350 346 L350 400 L-10 400 Z" fill="#34306e"/>', mirror,
            cumulus(40, 326, 1.3), cumulus(300, 326, 1.3), star(170, 130, 10, "#fff"), star(120, 200, 5, "#fff"),
            ridge(388, 8, "#2a2050", 31), grass(408, "#1a1438", 32, 40, 12)]


def rainbow_castle():
    arcs = "".join(f'<path d="M{170 - r} 300 A{r} {r} 0 0 1 {170 + r} 300" stroke="{c}" stroke-width="9" fill="none" opacity="0.6"/>'
                   for r, c in zip(range(150, 87, -9), RAINBOW))
    return [arcs, cloud_bank(330, "#f8d0e8", 0.6, 33),
            '<g fill="#f8f0ff" stroke="#c8a0d8" stroke-width="1.5">'
            '<rect x="110" y="250" width="120" height="120"/><rect x="96" y="200" width="36" height="170"/>'
            '<rect x="208" y="200" width="36" height="170"/><rect x="150" y="180" width="40" height="190"/></g>',
            '<path d="M92 202 L114 156 L136 202 Z M204 202 L226 156 L248 202 Z M146 182 L170 120 L194 182 Z" fill="#ff8ab8"/>',
            '<g fill="#ffe070" opacity="0.8"><rect x="108" y="230" width="10" height="14" rx="5"/>'
            '<rect x="220" y="230" width="10" height="14" rx="5"/><rect x="164" y="214" width="12" height="16" rx="6"/></g>',
            '<path d="M156 370 L156 320 A14 14 0 0 1 184 320 L184 370 Z" fill="#6a3a8a"/>',
            cloud_bank(372, "#ffffff", 0.9, 34), cloud(70, 372, 1.4), cloud(280, 372, 1.3), star(170, 104, 6, "#fff")]


SCENES = {(0, False): crystal_ball, (0, True): bouquet, (1, False): moon_boat, (1, True): moon_rabbit,
          (2, False): shooting_star, (2, True): starfall_hill, (3, False): sun_crown, (3, True): dawn_sea,
          (4, False): rose, (4, True): glass_rose, (5, False): golden_key, (5, True): door_of_light,
          (6, False): butterfly, (7, False): black_cat, (8, False): hourglass,
          (9, False): rainbow, (9, True): rainbow_castle}


def scene(num, hidden):
    return "".join(SCENES[(num, hidden)]())
