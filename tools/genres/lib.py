"""Shared helpers: SVG rendering, JPEG/BMP/WAV writing."""
import io
import os
import struct
import subprocess

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RES = os.path.join(ROOT, "resources")
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "out")

# Font families as fontconfig knows them (fonts-ipafont-gothic / -mincho).
GOTHIC = "IPAPGothic, IPAGothic, sans-serif"
MINCHO = "IPAPMincho, IPAMincho, serif"


def svg_doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>')


# The scale the pictures are made at: 1, or 2 for screens of twice the density. Drawings keep
# the window's coordinates; pictures, and every place a picture is cut or pasted, are S times.
S = 1


def set_scale(scale):
    global S
    S = scale


def px(*v):
    """Window coordinates as picture pixels at the current scale."""
    return v[0] * S if len(v) == 1 else tuple(int(round(a * S)) for a in v)


def double(im):
    """A picture of single pixels (a frame strip, the outline mask, a star) at the current scale:
    each pixel becomes an S x S block, so that both scales agree pixel for pixel."""
    return im if S == 1 else im.resize((im.width * S, im.height * S), Image.NEAREST)


def render_svg(svg, w, h):
    """Render an SVG string drawn on w x h to an RGBA image of exactly w x h times the scale."""
    w, h = w * S, h * S
    png = subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png"],
                         input=svg.encode("utf-8"), stdout=subprocess.PIPE,
                         check=True).stdout
    im = Image.open(io.BytesIO(png)).convert("RGBA")
    assert im.size == (w, h), im.size
    return im


def jpeg_bytes(im, quality=95):
    buf = io.BytesIO()
    im.convert("RGB").save(buf, "JPEG", quality=quality, subsampling=0,
                           optimize=False, progressive=False)
    return buf.getvalue()


def decode_jpeg(data):
    return Image.open(io.BytesIO(data)).convert("RGB")


def bmp_bytes(im, bpp, palette):
    """Windows BMP (BITMAPFILEHEADER + BITMAPINFOHEADER), bottom-up.

    im is a mode 'P' or 'L' image whose values index palette [(r,g,b),...].
    """
    w, h = im.size
    px = im.load()
    ncol = 1 << bpp
    pal = list(palette) + [(0, 0, 0)] * (ncol - len(palette))
    stride = ((w * bpp + 31) // 32) * 4
    rows = []
    for y in range(h - 1, -1, -1):
        bits = 0
        nbits = 0
        row = bytearray()
        for x in range(w):
            bits = (bits << bpp) | px[x, y]
            nbits += bpp
            if nbits == 8:
                row.append(bits)
                bits = nbits = 0
        if nbits:
            row.append(bits << (8 - nbits))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    paldata = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in pal)
    offset = 14 + 40 + len(paldata)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, len(pixels),
                       2835, 2835, ncol, ncol)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + paldata + pixels


def wav_bytes(samples, rate=22050):
    """RIFF WAVE, PCM mono 16-bit, just the fmt and data chunks."""
    data = samples.astype("<i2").tobytes()
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write(rel, data):
    path = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return rel
