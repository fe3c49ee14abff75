"""A fortune on the real program: the card turns on screen and the window follows a drag."""

import datetime
import os
import sys
import time

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import xgrab  # noqa: E402
from desktop import CARET_INK, DesktopTest, mean_difference, picture  # noqa: E402

CARD = (36, 48, 340, 500)
CENTRE_X = 206
GRAB = (32, 48, 348, 500)  # the card area with its frame: x, y, width, height
WISH, WISH_CARD = "abc", "C009"   # with the daily fate 0
# The card with its frame on row 300 at each width of a flip: 100, 90, 78, 60, 35 and 0 %.
FRAMED_WIDTHS = {348, 312, 270, 210, 124, 10}
FLIP_BOUND = 10  # seconds for a flip to end, however late the steps come


def fate_zero_today(session):
    today = datetime.date.today().strftime("%Y/%m/%d")
    session.write_settings({"Fate": 0, "OldDate": today, "MemDate": today})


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
    test.desktop.type(wid, WISH, 60)
    test.assertTrue(desktop.wait_for(lambda: test.memo_ink(wid) > CARET_INK + 40, 5), "the wish does not show")


class FortuneTest(DesktopTest):

    def test_enter_turns_the_card_over_to_the_wished_card(self):
        session = self.new_session()
        fate_zero_today(session)
        _, wid = self.start_program(session, first_frame=True)
        pictures = {"old": picture("JPG", "C000"), "back": picture("JPG", "C999"),
                    "new": picture("JPG", WISH_CARD)}
        nami = picture("JPG", "Nami")
        type_wish(self, wid)
        whole_card = desktop.rect_mask(desktop.WINDOW_SIZE, GRAB)
        start = self.still_screenshot(wid, session.path("flip-start.png"), whole_card)
        self.assertEqual(side_shown(start, pictures), "old")

        grabber = xgrab.Grabber(self.desktop.display)
        self.addCleanup(grabber.close)
        self.desktop.run(["xdotool", "key", "--window", str(wid), "Return"])
        pressed = time.monotonic()
        frames = []
        # Grabs of the card area only come every few milliseconds: no step of the flip is missed.
        # Until the new face stands at full width.
        while not (frames and frames[-1][1] == "new" and frames[-1][2] >= 340):
            self.assertLess(time.monotonic() - pressed, FLIP_BOUND, frames)
            area = grabber.grab(wid, *GRAB)
            shot = numpy.zeros((584, 737, 3), dtype=int)
            shot[GRAB[1]:GRAB[1] + GRAB[3], GRAB[0]:GRAB[0] + GRAB[2]] = area
            frames.append((round(time.monotonic() - pressed, 3), side_shown(shot, pictures),
                           card_width(shot, nami)))
        sides = [s for _, s, _ in frames if s]
        order = [s for i, s in enumerate(sides) if i == 0 or s != sides[i - 1]]
        self.assertEqual(order, ["old", "back", "new"], frames)
        # Narrow frames on the way: the card really turns rather than jumping.
        self.assertTrue(any(w < 200 for _, s, w in frames if s == "back"), frames)
        self.assertTrue(any(w < 200 for _, s, w in frames if s == "new"), frames)

        end = self.still_screenshot(wid, session.path("flip-end.png"), whole_card)
        self.assertLess(mean_difference(end, pictures["new"], *CARD, 0, 0), 6)
        full = [t for t, s, w in frames if s == "new" and w >= 340]
        self.assertTrue(full, frames)
        sys.stderr.write("\nflip on screen: %d grabs, full new face %.0f ms after Return (nominal 21 x 55 = 1155 ms)\n"
                         % (len(frames), full[0] * 1000))

    def test_flip_after_flip_leaves_no_trace_of_a_wider_frame(self):
        # Each step shows only the columns its card changed: in every grab of many flips the card
        # and its frame stand alone on plain waves, at one of the flip's widths.
        session = self.new_session()
        fate_zero_today(session)
        _, wid = self.start_program(session, first_frame=True)
        nami = picture("JPG", "Nami")
        grabber = xgrab.Grabber(self.desktop.display)
        self.addCleanup(grabber.close)
        type_wish(self, wid)
        shot = numpy.zeros((584, 737, 3), dtype=int)
        for flip in range(8):
            if flip > 0:  # a changed wish may be told again
                self.desktop.run(["xdotool", "key", "--window", str(wid), "x"])
            self.desktop.run(["xdotool", "key", "--window", str(wid), "Return"])
            pressed = time.monotonic()
            widths = []
            # Until the card has been at its narrowest and stands at full width again.
            while not (min(FRAMED_WIDTHS) in widths and widths[-1] == max(FRAMED_WIDTHS)):
                self.assertLess(time.monotonic() - pressed, FLIP_BOUND, (flip, widths))
                shot[GRAB[1]:GRAB[1] + GRAB[3], GRAB[0]:GRAB[0] + GRAB[2]] = grabber.grab(wid, *GRAB)
                width = card_width(shot, nami)
                if not widths or widths[-1] != width:
                    widths.append(width)
            self.assertTrue(set(widths) <= FRAMED_WIDTHS, (flip, widths))
            self.assertIn(min(FRAMED_WIDTHS), widths, (flip, widths))
            self.assertEqual(widths[-1], max(FRAMED_WIDTHS), (flip, widths))

    def test_dragging_the_background_moves_the_window(self):
        session = self.new_session()
        _, wid = self.start_program(session, first_frame=True)
        # The mouse moves over the screen; the window follows it.
        self.assertIsNotNone(self.drag(wid, 60, 40, steps=10), "the window did not follow the drag")


if __name__ == "__main__":
    desktop.main()
