"""Scenery shared by the card scenes: ridges, clouds, waves and grass, drawn in planes."""
import math
import random


def ridge(y, amp, fill, seed, steps=6, op=1.0, bottom=500):
    """A soft ridge line across the card, filled down to the bottom edge."""
    rnd = random.Random(seed)
    pts = [(x, y + rnd.uniform(-amp, amp)) for x in [-20 + i * 380 / steps for i in range(steps + 1)]]
    d = f"M{pts[0][0]:.1f} {pts[0][1]:.1f}"
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        d += f" C{x0 + (x1 - x0) / 2:.1f} {y0:.1f} {x0 + (x1 - x0) / 2:.1f} {y1:.1f} {x1:.1f} {y1:.1f}"
    return f'<path d="{d} L360 {bottom} L-20 {bottom} Z" fill="{fill}" opacity="{op}"/>'


def peaks(y, height, fill, seed, n=5, op=1.0):
    rnd = random.Random(seed)
    d = f"M-20 {y}"
    w = 380 / n
    for i in range(n):
        x = -20 + i * w
        d += f" L{x + w * rnd.uniform(0.35, 0.65):.1f} {y - height * rnd.uniform(0.5, 1):.1f} L{x + w:.1f} {y}"
    return f'<path d="{d} L360 500 L-20 500 Z" fill="{fill}" opacity="{op}"/>'


def cloud(x, y, s, col="#ffffff", op=0.8):
    return (f'<g opacity="{op}" fill="{col}"><ellipse cx="{x}" cy="{y}" rx="{34 * s}" ry="{12 * s}"/>'
            f'<circle cx="{x - 12 * s}" cy="{y - 8 * s}" r="{12 * s}"/>'
            f'<circle cx="{x + 8 * s}" cy="{y - 12 * s}" r="{15 * s}"/></g>')


def cumulus(x, y, s, col="#ffffff", shade="#c8c0ee"):
    """A heaped cloud: round puffs over a shaded underside, no flat base."""
    puffs = ((-30, 2, 13), (-16, -8, 17), (4, -14, 20), (22, -6, 16), (34, 4, 11), (0, 4, 16), (-18, 6, 12), (18, 6, 13))
    under = "".join(f'<circle cx="{x + dx * s:.1f}" cy="{y + (dy + 5) * s:.1f}" r="{r * s:.1f}"/>' for dx, dy, r in puffs)
    over = "".join(f'<circle cx="{x + dx * s:.1f}" cy="{y + dy * s:.1f}" r="{r * s * 0.92:.1f}"/>' for dx, dy, r in puffs)
    return f'<g fill="{shade}">{under}</g><g fill="{col}">{over}</g>'


def cloud_bank(y, col, op, seed, s=1.0):
    rnd = random.Random(seed)
    puffs = "".join(f'<circle cx="{x:.1f}" cy="{y + rnd.uniform(-6, 6) * s:.1f}" r="{rnd.uniform(18, 30) * s:.1f}"/>'
                    for x in range(-10, 370, 34))
    return f'<g fill="{col}" opacity="{op}">{puffs}<rect x="-20" y="{y}" width="380" height="{500 - y}"/></g>'


def waves(y, col, op=0.7, amp=8):
    d = f"M-40 {y} " + " ".join(f"Q{x + 20} {y - amp} {x + 40} {y} T{x + 80} {y}" for x in range(-40, 380, 80))
    return f'<path d="{d} L380 500 L-40 500 Z" fill="{col}" opacity="{op}"/>'


def grass(y, col, seed, n=40, h=18):
    rnd = random.Random(seed)
    blades = []
    for i in range(n):
        x = -10 + i * 360 / n + rnd.uniform(-3, 3)
        t = h * rnd.uniform(0.5, 1.2)
        lean = rnd.uniform(-6, 6)
        blades.append(f"M{x - 2:.1f} {y} Q{x + lean / 2:.1f} {y - t / 2:.1f} {x + lean:.1f} {y - t:.1f} "
                      f"Q{x + lean / 2 + 1:.1f} {y - t / 2:.1f} {x + 3:.1f} {y} Z")
    return f'<path d="{" ".join(blades)}" fill="{col}"/><rect x="-10" y="{y - 1}" width="360" height="{501 - y}" fill="{col}"/>'


def glow(cx, cy, r, op=1.0):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#glow)" opacity="{op}"/>'


def rays(cx, cy, r1, r2, n, col, op, width=0.06):
    out = []
    for i in range(n):
        a = i * 2 * math.pi / n
        out.append(f'M{cx + r1 * math.cos(a - width):.1f} {cy + r1 * math.sin(a - width):.1f} '
                   f'L{cx + r2 * math.cos(a):.1f} {cy + r2 * math.sin(a):.1f} '
                   f'L{cx + r1 * math.cos(a + width):.1f} {cy + r1 * math.sin(a + width):.1f} Z')
    return f'<path d="{" ".join(out)}" fill="{col}" opacity="{op}"/>'
