"""The real program on a private X desktop: its window, its first picture, the single
instance, the font pages it lets go, closing, and running without a sound server."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audio  # noqa: E402
import desktop  # noqa: E402
from desktop import CARET_INK, MEMO, SCREENSHOT_COPY, WINDOW_SIZE, RANDOM_BUTTON, READING, picture, mean_difference, ink_mask, DesktopTest  # noqa: E402

MENU_POINT = (200, 300)
# A second of the opening voice, from a quarter second in.
OPENING_VOICE = audio.read_wave(desktop.resource_file("WAV", "A01"))[1][audio.RATE // 4:audio.RATE // 4 + audio.RATE]

# Rectangles of the base picture that the first picture shows, and its labels: name, rectangle,
# whether card 0 gives it a caption.
FIRST_PICTURE_PATCHES = [(400, 60, 40, 60), (20, 560, 300, 18), (440, 335, 20, 40)]
FIRST_LABELS = [
    ("LabelNo", (445, 290, 50, 12), True),
    ("LabelTittle", (439, 303, 276, 24), False),
    ("LabelKaisetu", READING, True),
]


class StartTest(DesktopTest):

    def test_one_frameless_window_of_the_form_size(self):
        session = self.new_session()
        _, wid = self.start_program(session, first_frame=True)
        self.assertEqual(self.desktop.windows(), [wid])
        self.assertEqual(self.desktop.title(wid), "Velmoracle")
        x, y, w, h = self.desktop.geometry(wid)
        self.assertEqual((w, h), WINDOW_SIZE)
        # Without saved settings the window is centred, 6 pixels above the middle.
        sw, sh = self.desktop.size
        self.assertEqual((x, y), ((sw - w) // 2, (sh - h) // 2 - 6))
        # The icon comes just after the window: the task bar shows the program's own.
        icon = lambda: "_NET_WM_ICON(CARDINAL)" in self.desktop.run(["xprop", "-id", str(wid), "_NET_WM_ICON"]).stdout
        self.assertTrue(desktop.wait_for(icon, 5))

    def test_first_picture_shows_base_card_and_labels(self):
        session = self.new_session()
        _, wid = self.start_program(session, first_frame=True)
        judged = desktop.rect_mask(WINDOW_SIZE, *FIRST_PICTURE_PATCHES, desktop.CARD_AREA, *(r for _, r, _ in FIRST_LABELS))
        shot = self.still_screenshot(wid, session.path("start.png"), judged)
        if SCREENSHOT_COPY:
            shutil.copyfile(session.path("start.png"), SCREENSHOT_COPY)
        self.assertEqual(shot.shape[:2], (WINDOW_SIZE[1], WINDOW_SIZE[0]))

        base = picture("JPG", "Base")
        for patch in FIRST_PICTURE_PATCHES:
            with self.subTest(base_patch=patch):
                self.assertLess(mean_difference(shot, base, *patch), 6)

        card = picture("JPG", "C000")
        self.assertLess(mean_difference(shot, card, 36, 48, 340, 500, 0, 0), 6)

        for name, (x, y, w, h), has_text in FIRST_LABELS:
            with self.subTest(label=name):
                ink = ink_mask(shot, x, y, w, h)
                self.assertGreater(1.0 - ink.mean(), 0.4, "label background is not LabelBackColor")
                if has_text:
                    self.assertGreater(int(ink.sum()), 20)
                else:
                    self.assertEqual(int(ink.sum()), 0)

        # The reading wraps over several lines of 12-pixel text.
        ink = ink_mask(shot, *READING)
        rows = ink.any(axis=1)
        lines = sum(1 for i in range(1, len(rows)) if rows[i] and not rows[i - 1]) + int(rows[0])
        self.assertGreaterEqual(lines, 3)
        self.assertGreater(int(ink.any(axis=0).sum()), 150, "text does not fill the label's width")




class MemoTest(DesktopTest):

    def memo_shot(self, session, wid, name, shows):
        """The memo's ink and its first and last rows once the memo's ink count shows(count)."""
        self.assertTrue(desktop.wait_for(lambda: shows(self.memo_ink(wid)), 5), name)
        shot = self.still_screenshot(wid, session.path(name + ".png"), desktop.rect_mask(WINDOW_SIZE, MEMO))
        ink = ink_mask(shot, *MEMO)
        rows = ink.any(axis=1).nonzero()[0]
        return int(ink.sum()), (int(rows.min()), int(rows.max())) if len(rows) else None

    def test_typing_reaches_the_memo_and_keys_reach_the_form(self):
        session = self.new_session()
        _, wid = self.start_program(session, first_frame=True)
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), "560", "150", "click", "1"])
        blank, _ = self.memo_shot(session, wid, "blank", lambda ink: ink <= CARET_INK)
        self.assertLessEqual(blank, CARET_INK)

        self.desktop.type(wid, "wish", 60)
        wish, _ = self.memo_shot(session, wid, "wish", lambda ink: ink > CARET_INK + 40)
        self.desktop.type(wid, "恋", 120)
        typed, typed_rows = self.memo_shot(session, wid, "typed", lambda ink: ink > wish + 25)
        self.assertLess(typed_rows[1] - typed_rows[0], 16, "text is not on one line")

        # Return is not a line break in the wish (it tells the fortune, and the memo is
        # read-only while the card turns); typing then goes on on the same line.
        self.assertIsNotNone(self.change_card(wid, lambda: self.desktop.run(
            ["xdotool", "key", "--window", str(wid), "Return"])), "Return told no fortune")
        self.desktop.type(wid, "more", 60)
        more, more_rows = self.memo_shot(session, wid, "more", lambda ink: ink > typed + 30)
        self.assertLess(more_rows[1] - more_rows[0], 16, "Return made a new line")

        # Escape goes to the form first, which clears the wish.
        self.desktop.run(["xdotool", "key", "--window", str(wid), "Escape"])
        self.memo_shot(session, wid, "cleared", lambda ink: ink <= CARET_INK)


def font_pages_kib(pid):
    """KiB of font files the process holds in memory."""
    held, font = 0, False
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            parts = line.split()
            if not parts[0].endswith(":"):
                font = len(parts) > 5 and parts[5].lower().endswith((".ttf", ".otf", ".ttc"))
            elif font and parts[0] == "Rss:":
                held += int(parts[1])
    return held


class FontPagesTest(DesktopTest):

    def test_texts_drawn_leave_no_font_pages_behind(self):
        session = self.new_session()
        proc, wid = self.start_program(session, first_frame=True)
        # The pages are let go just after the texts are drawn: a wait for none left, with a bound.
        let_go = lambda: font_pages_kib(proc.pid) == 0
        self.assertTrue(desktop.wait_for(let_go, 5), "after start-up")
        random = lambda: self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, RANDOM_BUTTON),
                                           "click", "1"])
        for change in range(6):
            self.assertIsNotNone(self.change_card(wid, random), "no card change %d" % change)
            shows_reading = lambda area: int(ink_mask(area, 0, 0, *READING[2:]).sum()) > 20
            self.assertIsNotNone(self.wait_area(wid, READING, shows_reading, 5), "no reading after change %d" % change)
            self.assertTrue(desktop.wait_for(let_go, 5), "after change %d" % change)
        for opening in range(3):
            self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, MENU_POINT), "click", "3"])
            self.assertTrue(desktop.wait_for(lambda: self.menu_shown(wid, MENU_POINT), 5), "no menu, %d" % opening)
            self.desktop.run(["xdotool", "key", "Escape"])
            self.assertTrue(desktop.wait_for(lambda: not self.menu_shown(wid, MENU_POINT), 5), "menu stays, %d" % opening)
            self.assertTrue(desktop.wait_for(let_go, 5), "after the menu, %d" % opening)


class CloseTest(DesktopTest):

    def test_window_manager_close_ends_the_program(self):
        session = self.new_session()
        proc, wid = self.start_program(session, first_frame=True)
        self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
        self.assertEnds(proc, 0)
        self.assertEqual(self.desktop.windows(), [])


class SoundServerTest(DesktopTest):

    def test_runs_quietly_with_and_without_a_sound_server(self):
        for pulse in (False, True):
            with self.subTest(pulse=pulse):
                session = self.new_session(pulse=pulse)
                try:
                    recorder = audio.Recorder(session) if pulse else None
                    if recorder:
                        self.addCleanup(recorder.stop)
                        self.assertTrue(recorder.wait_started(), "nothing recorded")
                    proc, wid = self.start_program(session, first_frame=True)
                    # The opening voice starts on the first tick; any failure would show a box.
                    if recorder:
                        self.assertTrue(recorder.wait_heard(OPENING_VOICE), "opening voice not heard")
                    else:
                        # No sound server, so nothing to hear: a while in which no box may appear.
                        time.sleep(3)
                    self.assertIsNone(proc.poll())
                    self.assertEqual(self.desktop.windows(), [wid])
                finally:
                    session.close()


if __name__ == "__main__":
    desktop.main()
