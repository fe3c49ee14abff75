"""A paste into the wish memo on the real program: what passes the 380-byte limit is cut
off, a paste of nothing is harmless, and the memo shows its text as a plain edit box does.
What Shift-JIS cannot hold is refused with the bell as it is typed or pasted, so the wish
shown is the wish kept."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import xbell  # noqa: E402
from desktop import CARET_INK, MEMO, DesktopTest, ink_mask, mean_difference  # noqa: E402

LIMIT = 380
GLYPH = "明"   # two bytes in Shift-JIS
CARD = (36, 48, 340, 500)
MEMO_ONLY = desktop.rect_mask(desktop.WINDOW_SIZE, MEMO)
# Typed or pasted, each with the characters that Shift-JIS cannot hold (a heart, emoji, the
# numeral twelve) and what is kept: a wave dash is kept as the full-width tilde, which is the
# same character to Shift-JIS, and shown as kept.
WISHES = [("typed", "恋♡が😀叶う〜", "恋が叶う～", 2), ("pasted", "♡Ⅻ願い😀♪", "願い♪", 1)]


def lines(ink):
    """How many lines of text an ink mask shows."""
    rows = ink.any(axis=1)
    return sum(1 for y in range(1, len(rows)) if rows[y] and not rows[y - 1]) + int(rows[0])


class PasteTest(DesktopTest):

    def put_on_clipboard(self, text):
        # xclip stays in the foreground and serves the clipboard until it is ended.
        proc = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], env=self.desktop.env(),
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(desktop.end_process, proc)
        proc.stdin.write(text.encode("utf-8"))
        proc.stdin.close()
        self.assertTrue(desktop.wait_for(lambda: self.desktop.run(
            ["xclip", "-selection", "clipboard", "-o"]).stdout == text, 5), "clipboard not set")
        return proc

    def paste(self, session, wid, text, name, shows):
        """The window's picture after text was pasted into the memo, once the memo's ink (a
        mask of its pixels) shows(ink) or a generous while has gone by."""
        owner = self.put_on_clipboard(text)
        self.desktop.run(["xdotool", "key", "--window", str(wid), "ctrl+v"])
        self.wait_area(wid, MEMO, lambda area: shows(ink_mask(area, 0, 0, MEMO[2], MEMO[3])), 5)
        desktop.end_process(owner)
        return self.still_screenshot(wid, session.path(name + ".png"), MEMO_ONLY)

    def wait_memo_empty(self, wid):
        return desktop.wait_for(lambda: self.memo_ink(wid) <= CARET_INK, 5)

    def start_in_memo(self):
        session = self.new_session()
        _, wid = self.start_program(session, first_frame=True)
        # The memo shows its caret before the press too: the keys that follow come after the
        # press in the same queue, so there is nothing to wait for.
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), "560", "150", "click", "1"])
        return session, wid

    def test_a_paste_with_nothing_to_paste_keeps_the_program(self):
        # Qt 6.4 ended the program on a paste from an empty selection or clipboard.
        for name, keys in [("middle click", ["mousemove", "--window", "WID", "560", "150", "click", "2"]),
                           ("ctrl+v", ["key", "--window", "WID", "ctrl+v"])]:
            with self.subTest(name):
                session, wid = self.start_in_memo()
                proc = session.procs[-1]
                self.desktop.run(["xdotool"] + [str(wid) if k == "WID" else k for k in keys])
                # A letter typed after the paste shows once the paste has been dealt with.
                self.desktop.run(["xdotool", "type", "--window", str(wid), "W"])
                desktop.wait_for(lambda: proc.poll() is not None or self.memo_ink(wid) > CARET_INK, 5)
                self.assertIsNone(proc.poll(), "the program ended")
                self.assertGreater(self.memo_ink(wid), CARET_INK, "the memo takes no letter after the paste")
                self.assertEqual(self.desktop.windows(), [wid])
                session.close()

    def test_a_paste_past_the_limit_is_cut_to_what_fits(self):
        session, wid = self.start_in_memo()
        # Spaces leave no ink: what shows is only what of the glyphs got in.
        one = int(ink_mask(self.paste(session, wid, GLYPH, "one", lambda ink: ink.sum() > 20), *MEMO).sum())
        self.assertGreater(one, 20, "a short paste does not show")
        self.desktop.run(["xdotool", "key", "--window", str(wid), "Escape"])
        self.assertTrue(self.wait_memo_empty(wid), "Esc left the wish")
        near_one = lambda ink: abs(int(ink.sum()) - one) <= one // 4
        cut = ink_mask(self.paste(session, wid, " " * (LIMIT - 2) + GLYPH * 5, "cut", near_one), *MEMO)
        self.assertTrue(near_one(cut), "not cut to one glyph: %d pixels against %d" % (cut.sum(), one))
        # The memo is full: a typed letter is refused, so the next key takes out the glyph.
        self.desktop.type(wid, "W", 60)
        self.desktop.run(["xdotool", "key", "--window", str(wid), "BackSpace"])
        self.assertTrue(self.wait_memo_empty(wid), "a letter got into the full memo")

    def test_a_long_word_fills_the_memo_line_by_line_with_no_scroll_bars(self):
        session, wid = self.start_in_memo()
        shot = self.paste(session, wid, "W" * LIMIT, "word", lambda ink: lines(ink) >= 9)
        word = ink_mask(shot, *MEMO)
        columns = word.any(axis=0).nonzero()[0]
        self.assertGreaterEqual(lines(word), 9, "a long word is not broken over lines")
        self.assertLess(int(columns.min()), 6, "the start of the line is hidden")
        x, y, w, h = MEMO
        light = (shot[y:y + h, x:x + w] > 200).all(axis=2)
        self.assertEqual(int(light.sum()), 0, "a scroll bar shows")

    def test_what_is_shown_is_what_is_kept_and_comes_back(self):
        for way, wish, kept, bells_rung in WISHES:
            with self.subTest(way):
                bells = xbell.BellCounter(self.desktop.display)
                self.addCleanup(bells.close)
                session = self.new_session()
                session.write_settings({"ResumeOk": "1"})
                proc, wid = self.start_program(session, first_frame=True)
                self.desktop.run(["xdotool", "mousemove", "--window", str(wid), "560", "150", "click", "1"])
                if way == "typed":
                    self.desktop.type(wid, wish, 150)
                else:
                    owner = self.put_on_clipboard(wish)
                    self.desktop.run(["xdotool", "key", "--window", str(wid), "ctrl+v"])
                self.assertTrue(desktop.wait_for(lambda: bells.count() >= bells_rung, 10), "no bell")
                if way == "pasted":
                    desktop.end_process(owner)
                card = self.still_screenshot(wid, session.path("card.png"), desktop.rect_mask(desktop.WINDOW_SIZE, CARD))
                # The fortune makes the wish one to keep; the card turns once it has been read.
                self.desktop.run(["xdotool", "key", "--window", str(wid), "Return"])
                turned = lambda: mean_difference(self.desktop.screenshot(wid, session.path("told.png")), card,
                                                 *CARD) > 20
                self.assertTrue(desktop.wait_for(turned, 10), "no fortune")
                shown_path = os.path.join(desktop.output_dir(), "wish-%s.png" % way)
                shown = ink_mask(self.still_screenshot(wid, shown_path, MEMO_ONLY), *MEMO)
                self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
                self.assertEnds(proc, 0)
                self.assertEqual(session.read_settings()["wish"], kept)
                self.assertEqual(bells.count(), bells_rung)

                _, wid = self.start_program(session, first_frame=True)
                back = lambda shot: ink_mask(shot, *MEMO).sum() > CARET_INK
                restored = ink_mask(self.still_screenshot(wid, session.path("back.png"), MEMO_ONLY, back), *MEMO)
                # The same pixels, but for where the caret stood.
                self.assertLessEqual(int((restored != shown).sum()), 2 * CARET_INK)
                session.close()


if __name__ == "__main__":
    desktop.main()
