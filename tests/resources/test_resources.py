"""Checks the committed resources against what the program expects of them.

Run from the repository root:
    /usr/bin/python3 -m unittest discover -s tests/resources -v
"""
import io
import os
import struct
import sys
import unittest
import wave

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RES = os.path.join(ROOT, "resources")
sys.path.insert(0, os.path.join(ROOT, "tools", "genres"))
import layout as L  # noqa: E402

JPEG_TOLERANCE = 2       # per channel, for flat label colour after JPEG decoding
FACE_TOLERANCE = 4       # per channel, a face re-encoded from decoded Base pixels
TAIL_LEVEL = 0.01        # of full scale, the loudest sample allowed in a sound's last 20 ms
STEP_LEVEL = 0.08        # of full scale, the loudest sample allowed in the first and last ms of a sound

JPEGS = {"BASE": (737, 584), "BUTTON": (450, 222), "NAMI": (348, 508), "MASCOT": (936, 414),
         "QUEST": (46, 68), "INDEX00": (238, 142), "INDEX01": (238, 142), "INDEX02": (238, 142)}
JPEGS.update({"C%03d" % n: (340, 500) for n in list(range(10)) + [999]})
JPEGS.update({"HC%03d" % n: (340, 500) for n in (0, 1, 2, 3, 4, 5, 9)})
# name: (size, bits per pixel, palette or None)
BMPS = {"BASEMSK": ((737, 584), 1, [(0, 0, 0), (255, 255, 255)]),
        "WAKUTATE": ((8, 504), 4, None),
        "WAKUYOKO": ((348, 8), 4, None),
        "STAR": ((3, 3), 1, None)}
WAVS = {"A%02d" % i: (0.1, 6.0) for i in range(1, 14)}
WAVS.update({"B%02d" % i: (0.6, 2.6) for i in range(26)})
CURSORS = {"CR1": (8, 8), "CR2": (0, 0), "CR3": (0, 0), "CR4": (4, 31), "CR5": (4, 31),
           "CR6": (3, 3), "CR7": (3, 3), "CR8": (15, 15)}
EXPECTED = ({("JPG", n) for n in JPEGS} | {("BMP", n) for n in BMPS} | {("TXT", "CARDT")}
            | {("WAV", n) for n in WAVS} | {("CURSOR", n) for n in CURSORS} | {("ICON", "MAINICON")})
# Every picture, cursor and icon again for screens of twice the density, drawn twice the size.
TWICE = "_2X"
EXPECTED_TWICE = {(k, n + TWICE) for k, n in EXPECTED if k in ("JPG", "BMP", "CURSOR", "ICON")}


def load_manifest():
    entries = {}
    with open(os.path.join(RES, "manifest.txt"), encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            kind, name, rel = line.split("\t")
            entries[(kind, name)] = rel
    return entries


MANIFEST = load_manifest()


def data(kind, name):
    with open(os.path.join(RES, MANIFEST[(kind, name)]), "rb") as f:
        return f.read()


def picture(name):
    return Image.open(io.BytesIO(data("JPG", name))).convert("RGB")


def jpeg_frame(raw):
    """(marker, precision, height, width, components) of the first SOF segment."""
    i = 2
    while i < len(raw):
        assert raw[i] == 0xFF
        marker = raw[i + 1]
        length = struct.unpack(">H", raw[i + 2:i + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            p, h, w, nc = struct.unpack(">BHHB", raw[i + 4:i + 10])
            return marker, p, h, w, nc
        i += 2 + length
    raise AssertionError("no frame header")


def bmp_header(raw):
    magic, size, _, _, offset = struct.unpack("<2sIHHI", raw[:14])
    hsize, w, h, planes, bpp, comp, _, _, _, ncol, _ = struct.unpack("<IiiHHIIiiII", raw[14:54])
    return magic, size, offset, hsize, w, h, planes, bpp, comp, ncol


def max_diff(a, b):
    pa, pb = a.load(), b.load()
    return max(abs(c1 - c2) for y in range(a.size[1]) for x in range(a.size[0])
               for c1, c2 in zip(pa[x, y], pb[x, y]))


class ManifestTest(unittest.TestCase):
    def test_names_and_types_match_the_inventory(self):
        self.assertEqual(set(MANIFEST), EXPECTED | EXPECTED_TWICE)

    def test_files_exist_and_names_are_upper_case(self):
        for (kind, name), rel in MANIFEST.items():
            with self.subTest(name=name):
                self.assertEqual(name, name.upper())
                self.assertFalse(os.path.isabs(rel))
                self.assertTrue(os.path.isfile(os.path.join(RES, rel)))

    def test_hidden_pictures_exactly_for_marked_cards(self):
        lines = data("TXT", "CARDT").split(b"\r\n")
        marked = {n for n in range(10) if lines[7 * n][:2] == "Ｈ".encode("cp932")}
        hidden = {int(n[2:]) for k, n in MANIFEST if n.startswith("HC") and not n.endswith(TWICE)}
        self.assertEqual(marked, hidden)
        self.assertEqual(marked, {0, 1, 2, 3, 4, 5, 9})


class JpegTest(unittest.TestCase):
    def test_baseline_8bit_three_components_and_size(self):
        for name, (w, h) in JPEGS.items():
            with self.subTest(name=name):
                raw = data("JPG", name)
                self.assertEqual(raw[:2], b"\xff\xd8")
                self.assertEqual(jpeg_frame(raw), (0xC0, 8, h, w, 3))
                self.assertEqual(picture(name).size, (w, h))


class BmpTest(unittest.TestCase):
    def test_headers_sizes_and_depths(self):
        for name, ((w, h), bpp, pal) in BMPS.items():
            with self.subTest(name=name):
                raw = data("BMP", name)
                magic, size, offset, hsize, bw, bh, planes, bbpp, comp, ncol = bmp_header(raw)
                self.assertEqual((magic, size, hsize, planes, comp), (b"BM", len(raw), 40, 1, 0))
                self.assertEqual((bw, bh, bbpp), (w, h, bpp))   # positive height: bottom-up
                stride = ((w * bpp + 31) // 32) * 4
                self.assertEqual(len(raw) - offset, stride * h)
                entries = [tuple(raw[54 + 4 * i:57 + 4 * i][::-1]) for i in range(ncol or 1 << bpp)]
                if pal:
                    self.assertEqual(entries[:len(pal)], pal)

    def test_star_is_all_white(self):
        im = Image.open(io.BytesIO(data("BMP", "STAR"))).convert("RGB")
        self.assertEqual(set(im.getdata()), {(255, 255, 255)})

    def test_frame_strips_are_16_colour(self):
        for name in ("WAKUTATE", "WAKUYOKO"):
            with self.subTest(name=name):
                im = Image.open(io.BytesIO(data("BMP", name)))
                self.assertEqual(im.mode, "P")
                self.assertLessEqual(len(im.getcolors()), 16)


class MaskTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        im = Image.open(io.BytesIO(data("BMP", "BASEMSK"))).convert("RGB")
        cls.size = im.size
        cls.px = im.load()

    def opaque(self, x, y):
        return self.px[x, y] == (255, 255, 255)

    def test_only_black_and_white(self):
        w, h = self.size
        colours = {self.px[x, y] for y in range(h) for x in range(w)}
        self.assertEqual(colours, {(0, 0, 0), (255, 255, 255)})

    def test_has_transparent_corners(self):
        for x, y in ((0, 0), (0, 583), (736, 583), (470, 10)):
            with self.subTest(x=x, y=y):
                self.assertFalse(self.opaque(x, y))

    def test_everything_drawn_lies_inside_the_window(self):
        rects = dict((n, b[:4]) for n, b in L.BUTTONS.items())
        rects.update(L.LABELS)
        rects.update({"card panel": (L.NAMI[0] - 4, L.NAMI[1] - 4, L.NAMI[2] + 8, L.NAMI[3] + 8),
                      "mascot": L.MASCOT, "gauge": L.GAUGE, "gallery": L.INDEX})
        for name, (x, y, w, h) in rects.items():
            with self.subTest(name=name):
                outside = [(i, j) for j in range(y, y + h) for i in range(x, x + w)
                           if not (0 <= i < 737 and 0 <= j < 584) or not self.opaque(i, j)]
                self.assertEqual(outside[:5], [])

    def test_window_is_one_4_connected_piece(self):
        w, h = self.size
        seen = set()
        pieces = 0
        for y in range(h):
            for x in range(w):
                if self.opaque(x, y) and (x, y) not in seen:
                    pieces += 1
                    stack = [(x, y)]
                    seen.add((x, y))
                    while stack:
                        cx, cy = stack.pop()
                        for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                            if 0 <= nx < w and 0 <= ny < h and (nx, ny) not in seen and self.opaque(nx, ny):
                                seen.add((nx, ny))
                                stack.append((nx, ny))
        self.assertEqual(pieces, 1)


class ButtonPictureTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base = picture("BASE")
        cls.button = picture("BUTTON")

    def test_captions_stand_out_from_the_panel(self):
        # the text's core, the darkest twentieth of the face, against the panel colour: 4.5 : 1 at least
        for name in ("WishCaption", "ReadingCaption"):
            x, y, w, h = L.face_rect(name, 0)
            lum = sorted(luminance(p) for p in self.button.crop((x, y, x + w, y + h)).getdata())
            with self.subTest(name=name):
                self.assertGreaterEqual((luminance(L.LABEL_BACK) + 0.05) / (lum[len(lum) // 20] + 0.05), 4.5)

    def test_every_face_lies_inside(self):
        for name, row in L.BUTTONS.items():
            for s in row[6]:
                fx, fy, fw, fh = L.face_rect(name, s)
                with self.subTest(name=name, state=s):
                    self.assertTrue(0 <= fx and fx + fw <= 450 and 0 <= fy and fy + fh <= 222)

    def test_widest_faces_end_at_the_edges(self):
        self.assertEqual(sum(L.face_rect("Creator", 2)[::2]), 450)
        self.assertEqual(sum(L.face_rect("HomePage", 0)[1::2]), 222)

    def test_gallery_frame_pieces_inside(self):
        for style in (0, 1):
            for sx, w, h in L.FRAME_PIECES:
                x = sx + 16 * style
                with self.subTest(style=style, left=x):
                    self.assertTrue(x + w <= 450 and L.FRAME_TOP + h <= 222)

    def test_faces_of_one_row_differ(self):
        for name, row in L.BUTTONS.items():
            faces = [self.button.crop(self._box(L.face_rect(name, s))).tobytes() for s in row[6]]
            with self.subTest(name=name):
                self.assertEqual(len(set(faces)), len(faces))

    def test_faces_standing_for_nothing_are_base(self):
        for name, s in L.BASE_FACES:
            x, y, w, h = L.BUTTONS[name][:4]
            with self.subTest(name=name, state=s):
                face = self.button.crop(self._box(L.face_rect(name, s)))
                under = self.base.crop((x, y, x + w, y + h))
                self.assertLessEqual(max_diff(face, under), FACE_TOLERANCE)

    def test_shown_faces_are_not_base(self):
        for name, s in (("WishCaption", 0), ("ReadingCaption", 0), ("Hidden", 3), ("Fortune", 1)):
            x, y, w, h = L.BUTTONS[name][:4]
            with self.subTest(name=name):
                face = self.button.crop(self._box(L.face_rect(name, s)))
                self.assertGreater(max_diff(face, self.base.crop((x, y, x + w, y + h))), 40)

    @staticmethod
    def _box(r):
        return (r[0], r[1], r[0] + r[2], r[1] + r[3])


class BasePanelTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base = picture("BASE")

    def assert_flat(self, rect, colour):
        x, y, w, h = rect
        px = self.base.load()
        worst = max(abs(a - b) for j in range(y, y + h) for i in range(x, x + w)
                    for a, b in zip(px[i, j], colour))
        self.assertLessEqual(worst, JPEG_TOLERANCE)

    def test_label_back_colour_under_labels_and_memo(self):
        for name, rect in L.LABELS.items():
            with self.subTest(name=name):
                self.assert_flat(rect, L.LABEL_BACK)

    def test_memo_panel_matches_the_stretch_copied_over_it(self):
        self.assert_flat(L.INDEX, L.LABEL_BACK)
        self.assert_flat(L.PANEL_STRETCH, L.LABEL_BACK)


class MascotTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base = picture("BASE")
        cls.sheet = picture("MASCOT")
        x, y, w, h = L.MASCOT
        cls.under = cls.base.crop((x, y, x + w, y + h))

    def cel(self, col, row):
        return self.sheet.crop((col * 78, row * 138, col * 78 + 78, row * 138 + 138))

    def test_blank_cel_is_base(self):
        for row in (0, 2):
            with self.subTest(row=row):
                self.assertLessEqual(max_diff(self.cel(10, row), self.under), FACE_TOLERANCE)

    def test_cels_blend_at_their_edges(self):
        # the top rows and side columns of every cel are background, so a cel never shows a seam
        for col in range(12):
            for row in range(3):
                for box in ((0, 0, 78, 4), (0, 0, 2, 138), (76, 0, 78, 138)):
                    with self.subTest(col=col, row=row, edge=box):
                        edge = self.cel(col, row).crop(box)
                        self.assertLessEqual(max_diff(edge, self.under.crop(box)), FACE_TOLERANCE)

    def test_cels_show_the_character(self):
        for col in set(range(12)) - {10}:
            for row in range(3):
                with self.subTest(col=col, row=row):
                    self.assertGreater(max_diff(self.cel(col, row), self.under), 60)

    def test_gauge_frames(self):
        gx, gy, gw, gh = L.GAUGE
        under = self.base.crop((gx, gy, gx + gw, gy + gh))
        frames = [self.sheet.crop((786, 144 + 19 * k, 826, 163 + 19 * k)) for k in range(4)]
        self.assertLessEqual(max_diff(frames[0], under), FACE_TOLERANCE)
        bx, by, bw, bh = L.GAUGE_BAR
        hx, hy, hw, hh = L.GAUGE_HEART
        bar = lambda f: f.crop((bx, by, bx + bw, by + bh))  # noqa: E731
        icon = lambda f: f.crop((hx, hy, hx + hw, hy + hh))  # noqa: E731
        self.assertGreater(max_diff(bar(frames[1]), bar(frames[2])), 60)   # empty vs full bar
        icons = [icon(f).tobytes() for f in frames]
        self.assertEqual(len(set(icons)), 4)                                # four heart levels


class IndexTest(unittest.TestCase):
    def test_page_0_cells_are_card_thumbnails(self):
        page = picture("INDEX00")
        for i in range(10):
            x, y = (i % 5) * 48, (0 if i < 5 else 74)
            thumb = picture("C%03d" % i).resize((46, 68), Image.LANCZOS)
            with self.subTest(cell=i):
                cell = page.crop((x, y, x + 46, y + 68))
                mean = sum(abs(a - b) for p, q in zip(cell.getdata(), thumb.getdata())
                           for a, b in zip(p, q)) / (46 * 68 * 3)
                self.assertLess(mean, 6)

    def test_gaps_between_cells_are_panel_colour(self):
        page = picture("INDEX00")
        for x, y in ((46, 30), (95, 100), (100, 69), (100, 72)):
            with self.subTest(x=x, y=y):
                self.assertTrue(all(abs(a - b) <= 6 for a, b in zip(page.getpixel((x, y)), L.LABEL_BACK)))


def luminance(rgb):
    def lin(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


class CardTextAreaTest(unittest.TestCase):
    FACES = [(n, False) for n in range(10)] + [(n, True) for n in (0, 1, 2, 3, 4, 5, 9)]

    @staticmethod
    def name(num, hidden):
        return ("HC%03d" if hidden else "C%03d") % num

    def test_no_sparkle_touches_a_text_area(self):
        import cards
        from base import sparkle_reach
        for num, hidden in self.FACES:
            for x, y, r, _, cross in cards.card_sparkles(num, hidden):
                reach = sparkle_reach(r, cross)
                for ax, ay, aw, ah in cards.TEXT_AREAS:
                    with self.subTest(card=self.name(num, hidden), sparkle=(round(x), round(y))):
                        self.assertFalse(ax - reach < x < ax + aw + reach and ay - reach < y < ay + ah + reach)

    def test_text_areas_lie_inside_the_frame(self):
        import cards
        fx, fy, fw, fh = cards.INSIDE
        for x, y, w, h in cards.TEXT_AREAS:
            with self.subTest(area=(x, y, w, h)):
                self.assertTrue(fx <= x and x + w <= fx + fw and fy <= y and y + h <= fy + fh)

    def test_text_stands_out_from_its_plate(self):
        # the darkest tenth of a text line against its brightest strokes: at least 4.5 : 1
        import cards
        for num, hidden in self.FACES:
            im = picture(self.name(num, hidden))
            for x, y, w, h in cards.TEXT_LINES:
                lum = sorted(luminance(p) for p in im.crop((x, y, x + w, y + h)).getdata())
                dark, bright = lum[len(lum) // 10], lum[-len(lum) // 200]
                with self.subTest(card=self.name(num, hidden), area=(x, y)):
                    self.assertGreaterEqual((bright + 0.05) / (dark + 0.05), 4.5)


class CardTextTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.raw = data("TXT", "CARDT")
        cls.lines = cls.raw.split(b"\r\n")

    def test_encoding_and_line_structure(self):
        self.raw.decode("cp932")
        self.assertEqual(len(self.lines), 72)
        self.assertFalse(self.raw.endswith(b"\r\n"))
        self.assertNotIn(b"\n", self.raw.replace(b"\r\n", b""))
        self.assertNotIn(b"\r", self.raw.replace(b"\r\n", b""))

    def test_trailer(self):
        self.assertEqual(self.lines[70], b"")
        self.assertNotEqual(self.lines[71], b"")

    def test_voice_lines(self):
        for n in range(10):
            line = self.lines[7 * n + 3]
            with self.subTest(card=n):
                self.assertTrue(line[:2].isdigit())
                self.assertLessEqual(int(line[:2]), 25)
                self.assertGreater(len(line), 2)
        self.assertEqual(self.lines[3][:2], b"00")

    def test_half_width_h_is_no_mark(self):
        for n in range(10):
            with self.subTest(card=n):
                self.assertNotEqual(self.lines[7 * n][:1], b"H")

    def test_records_have_their_texts(self):
        for n in range(10):
            rec = [line.decode("cp932") for line in self.lines[7 * n:7 * n + 7]]
            with self.subTest(card=n):
                self.assertTrue(rec[2] and rec[5])
                self.assertLessEqual(len(rec[2]), 150)
                if n:
                    self.assertTrue(rec[1])
                self.assertTrue(rec[4] == "" or rec[4].startswith("https://"))
        self.assertEqual(self.lines[1], b"")          # card 0 has no title
        self.assertTrue(self.lines[6])                # card 0 has its congratulation

    def test_some_card_has_no_web_page_and_some_no_hidden_comment(self):
        self.assertIn(b"", [self.lines[7 * n + 4] for n in range(10)])
        self.assertIn(b"", [self.lines[7 * n + 6] for n in range(10)])


def samples(name):
    import array
    with wave.open(io.BytesIO(data("WAV", name))) as w:
        return array.array("h", w.readframes(w.getnframes()))


def edge_levels(a, quiet=0.01 * 32768):
    """The loudest sample in the first and in the last millisecond of the sounding part (from the
    first to the last sample above 1 %), in full scale: a cut into a sound is loud at once."""
    loud = [i for i, v in enumerate(a) if abs(v) > quiet]
    first, last = a[loud[0]:loud[0] + 22], a[loud[-1] - 21:loud[-1] + 1]
    return [max(abs(v) for v in part) / 32768 for part in (first, last)]


class WaveTest(unittest.TestCase):
    def test_format_and_duration(self):
        for name, (lo, hi) in WAVS.items():
            raw = data("WAV", name)
            with self.subTest(name=name):
                self.assertEqual((raw[:4], raw[8:12]), (b"RIFF", b"WAVE"))
                self.assertEqual(struct.unpack("<I", raw[4:8])[0], len(raw) - 8)
                self.assertEqual(struct.unpack("<HH", raw[20:24]), (1, 1))  # PCM, mono
                with wave.open(io.BytesIO(raw)) as w:
                    self.assertEqual((w.getnchannels(), w.getframerate(), w.getsampwidth()), (1, 22050, 2))
                    dur = w.getnframes() / 22050
                self.assertGreaterEqual(dur, lo)
                self.assertLessEqual(dur, hi)

    def test_opening_voice_is_about_six_seconds(self):
        with wave.open(io.BytesIO(data("WAV", "A01"))) as w:
            self.assertGreater(w.getnframes() / 22050, 5.0)

    def test_every_sound_fades_out_at_its_end(self):
        # a voice cut mid-word or a sound stopped without a fade ends loud: a click
        import array
        last = int(0.02 * 22050)
        for name in WAVS:
            with wave.open(io.BytesIO(data("WAV", name))) as w:
                a = array.array("h", w.readframes(w.getnframes()))
            with self.subTest(name=name):
                self.assertLess(max(abs(v) for v in a[-last:]), 32768 * TAIL_LEVEL)

    def test_no_sound_starts_or_stops_with_a_step(self):
        for name in WAVS:
            with self.subTest(name=name):
                start, end = edge_levels(samples(name))
                self.assertLessEqual(start, STEP_LEVEL)
                self.assertLessEqual(end, STEP_LEVEL)

    def test_step_measure_tells_a_cut_from_a_fade(self):
        import array
        import math
        n, fade = 2205, 154   # a 0.1 s tone at half scale; a 7 ms fade
        ramp = [math.sin(math.pi / 2 * min(1, i / fade, (n - 1 - i) / fade)) ** 2 for i in range(n)]
        for shape, gains, low in (("cut", [1] * n, False), ("faded", ramp, True)):
            a = array.array("h", (round(16384 * g * math.sin(2 * math.pi * 220 * i / 22050))
                                  for i, g in enumerate(gains)))
            with self.subTest(shape=shape):
                for level in edge_levels(a):
                    self.assertEqual(level <= STEP_LEVEL, low, level)

    def test_levels_are_even(self):
        import array
        peaks = {}
        for name in WAVS:
            with wave.open(io.BytesIO(data("WAV", name))) as w:
                a = array.array("h", w.readframes(w.getnframes()))
            peaks[name] = max(abs(v) for v in a)
        self.assertGreater(min(peaks.values()), 32768 * 0.25, peaks)
        self.assertLess(max(peaks.values()), 32768 * 0.95)


VOICES = [n for n in WAVS if n not in ("A08", "A09", "A10", "A11")]
VOICE_SPREAD = 1.5        # LU either side of the voices' median integrated loudness
MOMENTARY_SPREAD = 3.0    # LU either side of the median momentary maximum of all sounds
TRUE_PEAK = -1.0          # dBTP
LEAD = 0.020              # seconds before a sound is heard


def wav_array(raw):
    import numpy as np
    with wave.open(io.BytesIO(raw)) as w:
        return np.frombuffer(w.readframes(w.getnframes()), "<i2") / 32768.0


def sound_faults(sounds, rate=22050):
    """What is wrong with a set of sounds (name: samples in full scale), as readable lines."""
    import numpy as np
    import loudness
    faults = []
    for name, x in sounds.items():
        where = loudness.clicks(x, rate)
        if where.size:
            faults.append(f"{name}: click at {', '.join('%.4f s' % t for t in where[:3])}")
        if loudness.lead(x, rate) > LEAD:
            faults.append(f"{name}: heard only after {loudness.lead(x, rate) * 1000:.0f} ms")
        if loudness.true_peak(x, rate) > TRUE_PEAK:
            faults.append(f"{name}: true peak {loudness.true_peak(x, rate):.1f} dBTP")
    voices = {n: loudness.integrated(x, rate) for n, x in sounds.items() if n in VOICES}
    mid = np.median(list(voices.values()))
    faults += [f"{n}: {v:.1f} LUFS, the voices' median {mid:.1f}" for n, v in voices.items()
               if abs(v - mid) > VOICE_SPREAD]
    peaks = {n: loudness.momentary_max(x, rate) for n, x in sounds.items()}
    mid = np.median(list(peaks.values()))
    faults += [f"{n}: momentary maximum {v:.1f} LUFS, the median {mid:.1f}" for n, v in peaks.items()
               if abs(v - mid) > MOMENTARY_SPREAD]
    return faults


class LoudnessTest(unittest.TestCase):
    """No click, heard at once, voices at one loudness, nothing far louder or softer than the rest."""

    @classmethod
    def setUpClass(cls):
        cls.sounds = {name: wav_array(data("WAV", name)) for name in WAVS}

    def test_every_sound_passes(self):
        self.assertEqual(sound_faults(self.sounds), [])

    def test_the_check_finds_a_planted_fault(self):
        import numpy as np
        rate = 22050

        def click(x):           # the line cut off at its loudest, as a shortening after the fade did
            x = x.copy()
            x[np.argmax(np.abs(x)):] = 0
            return x

        def late(x):            # 60 ms of silence in front
            return np.concatenate([np.zeros(int(0.06 * rate)), x])

        def loud(x):            # 3 LU up
            return x * 10 ** (3 / 20)
        for plant, victim, fault in ((click, "A06", "A06: click at"), (late, "B03", "B03: heard only after"),
                                     (loud, "B12", "B12: -1")):
            with self.subTest(fault=plant.__name__):
                doctored = dict(self.sounds, **{victim: plant(self.sounds[victim])})
                found = sound_faults(doctored)
                self.assertTrue(any(f.startswith(fault) for f in found), found)

    def test_measures_agree_with_hand_figures(self):
        # a full-scale 997 Hz sine reads -3.01 LUFS (BS.1770's calibration); a sine at a quarter of the
        # rate sampled 45 degrees off its peaks shows 0.707 of it in the samples and all of it as true peak
        import numpy as np
        import loudness
        rate = 48000
        t = np.arange(5 * rate) / rate
        self.assertAlmostEqual(loudness.integrated(np.sin(2 * np.pi * 997 * t), rate), -3.01, delta=0.05)
        self.assertAlmostEqual(loudness.momentary_max(0.1 * np.sin(2 * np.pi * 997 * t), rate), -23.01, delta=0.05)
        quarter = np.sin(np.pi / 2 * np.arange(4800) + np.pi / 4)
        self.assertAlmostEqual(20 * np.log10(np.max(np.abs(quarter))), -3.01, delta=0.01)
        self.assertAlmostEqual(loudness.true_peak(quarter, rate), 0.0, delta=0.1)
        # a quiet start then a tone: the lead is where -40 dBFS is first passed
        lead = np.concatenate([np.full(480, 0.005), np.sin(2 * np.pi * 440 * t[:4800])])
        self.assertAlmostEqual(loudness.lead(lead, rate), 0.010, delta=0.0002)


class CursorTest(unittest.TestCase):
    def test_layout_and_hot_spots(self):
        for name, hot in CURSORS.items():
            raw = data("CURSOR", name)
            with self.subTest(name=name):
                self.assertEqual(struct.unpack("<HHH", raw[:6]), (0, 2, 1))
                w, h, ncol, res, hx, hy, size, off = struct.unpack("<BBBBHHII", raw[6:22])
                self.assertEqual((w, h, ncol, res, off), (32, 32, 2, 0, 22))
                self.assertEqual((hx, hy), hot)
                self.assertEqual(size, len(raw) - 22)
                self.assertEqual(struct.unpack("<IiiHHI", raw[22:42]), (40, 32, 64, 1, 1, 0))
                self.assertEqual(raw[62:70], bytes([0, 0, 0, 0, 255, 255, 255, 0]))
                self.assertEqual(size, 40 + 8 + 128 + 128)

    def masks(self, name):
        raw = data("CURSOR", name)
        xor, andm = raw[70:198], raw[198:326]
        bit = lambda m, x, y: (m[(31 - y) * 4 + x // 8] >> (7 - x % 8)) & 1  # noqa: E731
        return (lambda x, y: bit(xor, x, y)), (lambda x, y: bit(andm, x, y))

    def test_hot_spot_lies_on_the_picture_except_for_the_target(self):
        for name, (hx, hy) in CURSORS.items():
            xor, andm = self.masks(name)
            with self.subTest(name=name):
                near = [andm(x, y) for x in range(max(0, hx - 1), min(32, hx + 2))
                        for y in range(max(0, hy - 1), min(32, hy + 2))]
                if name == "CR1":
                    self.assertEqual(andm(hx, hy), 1)      # empty centre
                else:
                    self.assertIn(0, near)

    def test_every_cursor_has_black_and_white(self):
        for name in CURSORS:
            xor, andm = self.masks(name)
            drawn = [xor(x, y) for y in range(32) for x in range(32) if not andm(x, y)]
            with self.subTest(name=name):
                self.assertIn(0, drawn)
                self.assertIn(1, drawn)
                self.assertFalse(any(xor(x, y) and andm(x, y) for y in range(32) for x in range(32)))

    def test_white_and_black_variants_differ(self):
        for a, b in (("CR2", "CR3"), ("CR4", "CR5"), ("CR6", "CR7")):
            with self.subTest(pair=a + b):
                self.assertNotEqual(data("CURSOR", a), data("CURSOR", b))


class IconTest(unittest.TestCase):
    def test_three_256_colour_images(self):
        raw = data("ICON", "MAINICON")
        self.assertEqual(struct.unpack("<HHH", raw[:6]), (0, 1, 3))
        sizes = []
        for i in range(3):
            w, h, ncol, res, planes, bpp, size, off = struct.unpack("<BBBBHHII", raw[6 + 16 * i:22 + 16 * i])
            hdr = struct.unpack("<IiiHH", raw[off:off + 16])
            sizes.append(w)
            with self.subTest(size=w):
                self.assertEqual((h, bpp), (w, 8))
                self.assertEqual(hdr, (40, w, 2 * w, 1, 8))
                self.assertLessEqual(off + size, len(raw))
        self.assertEqual(sizes, [48, 32, 16])
        im = Image.open(io.BytesIO(raw))
        self.assertEqual(im.size, (48, 48))

    def test_desktop_icon_sizes_and_their_drawing(self):
        # not embedded: the icon theme files an installation puts in place
        theme = os.path.join(RES, "icons", "hicolor")
        for n in (16, 22, 24, 32, 48, 64, 128, 256):
            with self.subTest(size=n):
                im = Image.open(os.path.join(theme, "%dx%d" % (n, n), "apps", "velmoracle.png"))
                self.assertEqual((im.format, im.size, im.mode), ("PNG", (n, n), "RGBA"))
                self.assertEqual(im.getpixel((0, 0))[3], 0)
                self.assertEqual(im.getpixel((n // 2, n // 2))[3], 255)
        with open(os.path.join(theme, "scalable", "apps", "velmoracle.svg"), encoding="utf-8") as f:
            self.assertTrue(f.read().startswith("<svg "))


class TwiceTest(unittest.TestCase):
    """The pictures at twice the size are the same drawings as those at the window's size."""

    def test_pictures_are_twice_the_size_in_the_same_format(self):
        for name, (w, h) in JPEGS.items():
            with self.subTest(name=name):
                self.assertEqual(jpeg_frame(data("JPG", name + TWICE))[1:], (8, 2 * h, 2 * w, 3))
        for name, ((w, h), bpp, _) in BMPS.items():
            with self.subTest(name=name):
                one, two = bmp_header(data("BMP", name)), bmp_header(data("BMP", name + TWICE))
                self.assertEqual(two[4:8], (2 * w, 2 * h, 1, bpp))
                self.assertEqual(two[9], one[9])

    def test_mask_frames_and_star_are_theirs_doubled_pixel_for_pixel(self):
        # the window's outline at twice the size must be the outline's own doubled, so that the
        # shape and the picture agree at every scale
        for name in BMPS:
            with self.subTest(name=name):
                one = Image.open(io.BytesIO(data("BMP", name))).convert("RGB")
                two = Image.open(io.BytesIO(data("BMP", name + TWICE))).convert("RGB")
                self.assertEqual(two.tobytes(), one.resize((one.width * 2, one.height * 2), Image.NEAREST).tobytes())

    def test_pictures_halved_are_the_pictures(self):
        for name in JPEGS:
            with self.subTest(name=name):
                one = picture(name)
                half = picture(name + TWICE).resize(one.size, Image.BOX)
                diff = [abs(a - b) for a, b in zip(one.tobytes(), half.tobytes())]
                # a few edge pixels differ by more (anti-aliasing at a finer grid), the rest match
                self.assertLess(sum(diff) / len(diff), 4.0)
                self.assertLess(sorted(diff)[len(diff) * 99 // 100], 40)

    def test_cursors_are_twice_the_size_with_their_hot_spots_doubled(self):
        for name, (hx, hy) in CURSORS.items():
            raw = data("CURSOR", name + TWICE)
            with self.subTest(name=name):
                w, h, ncol, _, x, y, size, off = struct.unpack("<BBBBHHII", raw[6:22])
                self.assertEqual((w, h, ncol, x, y, off), (64, 64, 2, 2 * hx, 2 * hy, 22))
                self.assertEqual(struct.unpack("<IiiHHI", raw[22:42]), (40, 64, 128, 1, 1, 0))
                self.assertEqual(size, len(raw) - 22)
                self.assertEqual(size, 40 + 8 + 2 * 64 * 8)

    def test_icon_and_theme_icons_at_twice_the_size(self):
        raw = data("ICON", "MAINICON" + TWICE)
        sizes = [raw[6 + 16 * i] for i in range(struct.unpack("<HHH", raw[:6])[2])]
        self.assertEqual(sizes, [96, 64, 32])
        theme = os.path.join(RES, "icons", "hicolor")
        for n in (16, 22, 24, 32, 48, 64, 128):
            with self.subTest(size=n):
                im = Image.open(os.path.join(theme, "%dx%d@2" % (n, n), "apps", "velmoracle.png"))
                self.assertEqual((im.format, im.size, im.mode), ("PNG", (2 * n, 2 * n), "RGBA"))


if __name__ == "__main__":
    unittest.main()
