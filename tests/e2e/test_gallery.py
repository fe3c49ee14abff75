"""The gallery on the real program: entered by a page arrow, uncovered by Ctrl+Shift on the
introduction card's cell, left by a right press, by a key or by the fortune button; the hidden
wish takes no key."""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audio  # noqa: E402
import desktop  # noqa: E402
from desktop import CARET_INK, DesktopTest, ink_mask, mean_difference, output_dir, picture  # noqa: E402
from desktop import resource_file  # noqa: E402

INDEX_X, INDEX_Y, INDEX_W, INDEX_H = 458, 63, 238, 142
CELL_W, CELL_H = 46, 68
NEXT_ARROW = (599, 20)
FORTUNE_BUTTON = (522, 252)
CARD = (36, 48, 340, 500)
MEMO = (463, 82, 228, 121)
WISH_CAPTION = (552, 60, 51, 19, 310, 113)  # x, y, w, h and its face in the button picture
ARROWS = (535, 2, 84, 37)
INDEX = desktop.rect_mask(desktop.WINDOW_SIZE, (INDEX_X, INDEX_Y, INDEX_W, INDEX_H))
CARD_ONLY = desktop.rect_mask(desktop.WINDOW_SIZE, CARD)


def cell_origin(cell):
    return INDEX_X + cell % 5 * 48, INDEX_Y + (0 if cell < 5 else 74)


def cell_faces(shot, index, quest):
    """What each cell shows: "cover", "thumbnail" or None for neither."""
    faces = []
    for cell in range(10):
        x, y = cell_origin(cell)
        inner = (x + 3, y + 3, CELL_W - 6, CELL_H - 6)
        if mean_difference(shot, quest, *inner, 3, 3) < 6:
            faces.append("cover")
        elif mean_difference(shot, index, *inner, x + 3 - INDEX_X, y + 3 - INDEX_Y) < 6:
            faces.append("thumbnail")
        else:
            faces.append(None)
    return faces


def steady_frame(shot, button):
    """Whether cell 0 has the frame of a page at rest: its yellow corner pieces."""
    return (mean_difference(shot, button, INDEX_X, INDEX_Y, 3, 11, 118, 58) < 12
            and mean_difference(shot, button, INDEX_X + 35, INDEX_Y + 65, 9, 3, 122, 58) < 12)


def memo_back(shot, base, button):
    """Whether the memo is back on its plain panel, under its caption."""
    x, y, w, h = MEMO
    cx, cy, cw, ch, sx, sy = WISH_CAPTION
    return (mean_difference(shot, base, x, y + 10, w, h - 20) < 8
            and mean_difference(shot, button, cx, cy, cw, ch, sx, sy) < 8)


class GalleryTest(DesktopTest):

    def click(self, wid, x, y, button=1):
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), str(x), str(y), "click", str(button)])

    def shot(self, session, wid, name, region=None):
        """The window's picture, once still over region if given; also kept."""
        path = session.path(name)
        picture_ = self.desktop.screenshot(wid, path) if region is None else self.still_screenshot(wid, path, region)
        shutil.copyfile(path, os.path.join(output_dir(), name))
        return picture_

    def wait_shot(self, session, wid, name, shows, timeout=10):
        """The window's picture once shows(picture) holds, or the last one taken."""
        last = []

        def taken():
            last[:] = [self.shot(session, wid, name)]
            return shows(last[0])
        desktop.wait_for(taken, timeout, 0.05)
        return last[0]

    def enter(self, wid):
        """Enters the gallery by the next-page arrow; back once the entry has ended."""
        self.assertTrue(self.press_until_released(wid, ARROWS, lambda: self.click(wid, *NEXT_ARROW)),
                        "the entry did not end")

    def test_keys_reach_the_form_while_the_memo_is_hidden(self):
        index = picture("JPG", "Index00")
        session = self.new_session()
        _, wid = self.start_program(session, first_frame=True)
        first_thumbnail = lambda shot: mean_difference(shot, index, INDEX_X + 3, INDEX_Y + 3, 40, 62, 3, 3)
        for key in ("BackSpace", "Down"):
            with self.subTest(key=key):
                self.enter(wid)
                shot = self.shot(session, wid, "in.png", INDEX)
                self.assertLess(first_thumbnail(shot), 6)
                self.desktop.run(["xdotool", "key", key])
                shot = self.wait_shot(session, wid, "out.png", lambda shot: first_thumbnail(shot) > 20)
                self.assertGreater(first_thumbnail(shot), 20)

    def test_first_run_gallery_uncovered_by_ctrl_shift_and_left_by_a_right_press(self):
        index, quest = picture("JPG", "Index00"), picture("JPG", "Quest")
        button, base = picture("JPG", "Button"), picture("JPG", "Base")
        session = self.new_session()
        _, wid = self.start_program(session, first_frame=True)

        self.enter(wid)
        shot = self.shot(session, wid, "gallery-first-run.png", INDEX)
        self.assertEqual(cell_faces(shot, index, quest), ["thumbnail"] + ["cover"] * 9)
        self.assertTrue(steady_frame(shot, button))

        self.desktop.run(["xdotool", "keydown", "ctrl+shift"])
        try:
            self.click(wid, INDEX_X + 20, INDEX_Y + 30)
        finally:
            self.desktop.run(["xdotool", "keyup", "ctrl+shift"])
        # The card change has ended once the page shows its frame at rest again.
        uncovered = lambda shot: cell_faces(shot, index, quest) == ["thumbnail"] * 10 and steady_frame(shot, button)
        shot = self.wait_shot(session, wid, "gallery-uncovered.png", uncovered)
        self.assertEqual(cell_faces(shot, index, quest), ["thumbnail"] * 10)
        self.assertTrue(steady_frame(shot, button))

        self.click(wid, 200, 300, button=3)
        shot = self.wait_shot(session, wid, "gallery-left.png", lambda shot: memo_back(shot, base, button))
        # The memo is back on its plain panel, under its caption; no thumbnail is left.
        self.assertTrue(memo_back(shot, base, button))
        for cell in (0, 4, 9):
            cx, cy = cell_origin(cell)
            self.assertGreater(mean_difference(shot, index, cx + 3, cy + 3, 40, 62, cx + 3 - INDEX_X, cy + 3 - INDEX_Y),
                               20)

    def test_typed_keys_change_nothing_in_the_gallery_and_the_fortune_button_leaves_it(self):
        index = picture("JPG", "Index00")
        session = self.new_session(pulse=True)
        recorder = audio.Recorder(session)
        self.addCleanup(recorder.stop)
        proc, wid = self.start_program(session, first_frame=True)
        self.click(wid, 560, 150)
        self.desktop.type(wid, "wish", 60)
        memo_ink = lambda: int(ink_mask(self.desktop.screenshot(wid, session.path("memo.png")), *MEMO).sum())
        wish = desktop.wait_for(lambda: (lambda ink: ink if ink > CARET_INK + 40 else None)(memo_ink()), 5)
        self.assertTrue(wish, "the wish does not show")
        card = self.still_screenshot(wid, session.path("card.png"), CARD_ONLY)
        page_shown = lambda: mean_difference(self.desktop.screenshot(wid, session.path("gallery.png")), index,
                                             INDEX_X + 3, INDEX_Y + 3, 40, 62, 3, 3) < 6
        for round_, leave in enumerate(["fortune button", "backspace"] * 2):
            with self.subTest(round=round_, leave=leave):
                self.enter(wid)
                self.assertTrue(page_shown(), "no gallery")
                self.desktop.type(wid, "abcQQ", 60)
                if leave == "backspace":
                    self.desktop.run(["xdotool", "key", "--window", str(wid), "BackSpace"])
                else:
                    self.click(wid, *FORTUNE_BUTTON)
                self.assertTrue(desktop.wait_for(lambda: not page_shown(), 5), "the gallery stayed")
                # The wish as it was: nothing typed in the gallery got in, nothing was deleted.
                self.assertTrue(desktop.wait_for(lambda: abs(memo_ink() - wish) <= CARET_INK, 5),
                                "the wish changed in the gallery")
        x, y, w, h = CARD
        shot = self.still_screenshot(wid, session.path("left.png"), CARD_ONLY)
        self.assertLess(mean_difference(shot, card, x, y, w, h), 4, "a card was chosen")
        samples, _ = recorder.stop()
        # A sound's start: the next press may cut it.
        start = lambda name: audio.read_wave(resource_file("WAV", name))[1][:audio.RATE // 5]
        left, _ = audio.find(samples, start("A06"))
        self.assertGreater(left, 0.8, "sound 6 not heard")
        self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
        self.assertEnds(proc, 0)
        # No card was chosen, so no wish is kept.
        self.assertNotIn("wish", session.read_settings())


if __name__ == "__main__":
    desktop.main()
