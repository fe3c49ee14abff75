"""A rose head seen from the front and a little above: cupped petals round a spiralled bud."""

ROSE_DEFS = ('<radialGradient id="petal" cx="0.5" cy="0.2" r="0.9"><stop offset="0" stop-color="#ff8db0"/>'
             '<stop offset="1" stop-color="#c21c50"/></radialGradient>'
             '<radialGradient id="petaldark" cx="0.5" cy="0.8" r="0.9"><stop offset="0" stop-color="#d8306a"/>'
             '<stop offset="1" stop-color="#7a0a30"/></radialGradient>'
             '<linearGradient id="petalfront" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff9cbc"/>'
             '<stop offset="0.5" stop-color="#e23a6e"/><stop offset="1" stop-color="#9a1040"/></linearGradient>')

RIM = "#ffc4d6"


def rose_head(cx, cy, r, turn=0):
    """r is half the width of the flower."""
    k = r / 50
    return "".join([
        f'<g transform="translate({cx:.1f} {cy:.1f}) rotate({turn}) scale({k:.3f})">',
        '<path d="M-6 36 L-36 52 L-24 32 Z M6 36 L36 52 L24 32 Z M0 38 L-3 58 L5 38 Z" fill="#2f7a44"/>',
        # far rim of the cup, the darkest petals
        '<path d="M-48 -2 C-54 -30 -30 -50 -10 -42 C-4 -52 4 -52 10 -42 C30 -50 54 -30 48 -2 '
        'C40 24 -40 24 -48 -2 Z" fill="url(#petaldark)"/>',
        # the tight bud and its spiral
        '<ellipse cx="0" cy="-20" rx="27" ry="19" fill="url(#petal)"/>',
        '<path d="M3 -22 C-5 -27 -12 -18 -5 -12 C4 -6 15 -14 12 -24 C8 -34 -10 -36 -19 -27" '
        'stroke="#8a0c34" stroke-width="2.6" fill="none" stroke-linecap="round"/>',
        # a cup petal hugging the bud, then two petals wrapping round the front
        '<path d="M-29 -19 C-24 -2 24 -2 29 -19 C34 10 18 24 0 24 C-18 24 -34 10 -29 -19 Z" fill="url(#petalfront)"/>',
        f'<path d="M-29 -19 C-24 -2 24 -2 29 -19" stroke="{RIM}" stroke-width="2" fill="none"/>',
        '<path d="M-48 -6 C-54 24 -26 42 8 40 C-10 34 -22 20 -20 2 C-28 -8 -40 -12 -48 -6 Z" fill="url(#petalfront)"/>',
        '<path d="M48 -6 C54 24 26 42 -8 40 C10 34 22 20 20 2 C28 -8 40 -12 48 -6 Z" fill="url(#petalfront)"/>',
        f'<path d="M-48 -6 C-40 -12 -28 -8 -20 2 M48 -6 C40 -12 28 -8 20 2" stroke="{RIM}" stroke-width="2" '
        'fill="none" stroke-linecap="round"/>',
        '</g>'])


def leaf(x, y, length, angle, fill="#3a8a52"):
    return (f'<g transform="translate({x} {y}) rotate({angle})"><path d="M0 0 Q{length * 0.5} {-length * 0.35} '
            f'{length} 0 Q{length * 0.5} {length * 0.35} 0 0 Z" fill="{fill}"/>'
            f'<path d="M2 0 L{length * 0.9} 0" stroke="#1f5a34" stroke-width="1.2"/></g>')
