"""A fortune on the real program: the card turns on screen, the window follows a drag,
and what the program plays reaches the sound server."""

import os
import signal
import subprocess
import sys
import time
import unittest
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import test_desktop  # noqa: E402
from test_desktop import DesktopTest, mean_difference, picture, resource_file  # noqa: E402

CARD = (36, 48, 340, 500)
CENTRE_X = 206
WISH, WISH_CARD = "abc", "C009"   # with no saved settings the fate number is 0


def side_shown(shot, pictures):
    """Which card picture the middle column of the card area shows, or None."""
    column = shot[48:548, CENTRE_X]
    best, name = None, None
    for key, pic in pictures.items():
        d = float(abs(column - pic[:, 170]).mean())
        if best is None or d < best:
            best, name = d, key
    return name if best < 8 else None


def card_width(shot, nami):
    """Width of the card and its frame on row 300, told from the wave background."""
    row = shot[300, 32:380]
    plain = abs(row - nami[256, :348]).sum(axis=1) < 24
    inside = [i for i in range(348) if not plain[i]]
    return (inside[-1] - inside[0] + 1) if inside else 0


def type_wish(test, wid):
    test.desktop.run(["xdotool", "mousemove", "--window", str(wid), "560", "150", "click", "1"])
    time.sleep(0.3)
    test.desktop.run(["xdotool", "type", "--window", str(wid), "--delay", "60", WISH])
    time.sleep(0.3)


class FortuneTest(DesktopTest):

    def test_enter_turns_the_card_over_to_the_wished_card(self):
        session = self.new_session()
        _, wid = self.start_program(session)
        time.sleep(0.8)
        pictures = {"old": picture("JPG", "C000"), "back": picture("JPG", "C999"),
                    "new": picture("JPG", WISH_CARD)}
        nami = picture("JPG", "Nami")
        type_wish(self, wid)
        start = self.desktop.screenshot(wid, session.path("flip-start.png"))
        self.assertEqual(side_shown(start, pictures), "old")

        self.desktop.run(["xdotool", "key", "--window", str(wid), "Return"])
        pressed = time.monotonic()
        frames = []
        while time.monotonic() - pressed < 3.0:
            shot = self.desktop.screenshot(wid, session.path("flip-%02d.png" % len(frames)))
            frames.append((round(time.monotonic() - pressed, 3), side_shown(shot, pictures),
                           card_width(shot, nami)))
        sides = [s for _, s, _ in frames if s]
        order = [s for i, s in enumerate(sides) if i == 0 or s != sides[i - 1]]
        self.assertEqual(order, ["old", "back", "new"], frames)
        # Narrow frames on the way: the card really turns rather than jumping.
        self.assertTrue(any(w < 200 for _, s, w in frames if s == "back"), frames)

        end = self.desktop.screenshot(wid, session.path("flip-end.png"))
        self.assertLess(mean_difference(end, pictures["new"], *CARD, 0, 0), 6)
        full = [t for t, s, w in frames if s == "new" and w >= 340]
        self.assertTrue(full, frames)
        sys.stderr.write("\nflip on screen: full new face %.0f ms after Return (nominal 21 x 55 = 1155 ms)\n"
                         % (full[0] * 1000))

    def test_dragging_the_background_moves_the_window(self):
        session = self.new_session()
        _, wid = self.start_program(session)
        time.sleep(0.5)
        x0, y0, _, _ = self.desktop.geometry(wid)
        # The mouse moves over the screen; the window follows it.
        self.desktop.run(["xdotool", "mousemove", str(x0 + 420), str(y0 + 110), "mousedown", "1"])
        for step in range(1, 11):
            self.desktop.run(["xdotool", "mousemove", str(x0 + 420 + 6 * step), str(y0 + 110 + 4 * step)])
            time.sleep(0.03)
        self.desktop.run(["xdotool", "mouseup", "1"])
        moved = desktop.wait_for(lambda: (lambda g: g if (g[0], g[1]) != (x0, y0) else None)(
            self.desktop.geometry(wid)), 3)
        self.assertIsNotNone(moved)
        time.sleep(0.3)
        x1, y1, _, _ = self.desktop.geometry(wid)
        self.assertEqual((x1 - x0, y1 - y0), (60, 40))


def read_wave(path):
    import numpy
    with wave.open(path) as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1
        return w.getframerate(), numpy.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float)


def find(recording, sound):
    """Best normalised correlation of sound inside recording, and where (in samples)."""
    import numpy
    n = len(recording) + len(sound)
    size = 1 << (n - 1).bit_length()
    corr = numpy.fft.irfft(numpy.fft.rfft(recording, size) * numpy.conj(numpy.fft.rfft(sound, size)), size)
    corr = corr[:len(recording) - len(sound) + 1]
    energy = numpy.convolve(recording ** 2, numpy.ones(len(sound)), "valid")
    own = float((sound ** 2).sum())
    # Silence would divide noise by nothing: only places with some sound count.
    score = numpy.where(energy > 1e-3 * own, corr / numpy.sqrt(numpy.maximum(energy, 1e-9) * own), 0.0)
    at = int(score.argmax())
    return float(score[at]), at


class PlayedSoundTest(DesktopTest):
    pulse = True

    def test_opening_voice_then_the_fortune_sound(self):
        session = self.new_session()
        recording = session.path("played.wav")
        parec = subprocess.Popen(
            ["parec", "-d", "null.monitor", "--rate=22050", "--channels=1", "--format=s16le",
             "--file-format=wav", recording], env=session.env(),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(desktop.end_process, parec)
        time.sleep(0.5)
        _, wid = self.start_program(session)
        time.sleep(2.5)
        type_wish(self, wid)
        self.desktop.run(["xdotool", "key", "--window", str(wid), "Return"])
        time.sleep(4)
        parec.send_signal(signal.SIGINT)
        parec.wait(timeout=10)

        rate, played = read_wave(recording)
        self.assertEqual(rate, 22050)
        self.assertGreater(float(abs(played).max()), 1000, "nothing was played")
        _, opening = read_wave(resource_file("WAV", "A01"))
        _, fortune = read_wave(resource_file("WAV", "A02"))
        # The fortune sound cuts the opening voice off; a second of the voice is there
        # (the server drops the first moments of a stream, so not from its very start).
        opening_score, opening_at = find(played, opening[rate // 4:rate // 4 + rate])
        fortune_score, fortune_at = find(played, fortune)
        sys.stderr.write("\nopening %.2f at %.2f s, fortune %.2f at %.2f s\n" % (
            opening_score, opening_at / rate, fortune_score, fortune_at / rate))
        self.assertGreater(opening_score, 0.8)
        self.assertGreater(fortune_score, 0.8)
        self.assertGreater(fortune_at, opening_at + rate)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        test_desktop.PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
