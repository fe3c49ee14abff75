"""Pasting into the wish: with nothing selected or copied anywhere on the desktop, and a long
text that the wish cannot hold."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import test_desktop  # noqa: E402


class PasteTest(test_desktop.DesktopTest):

    memo_ink = test_desktop.MemoTest.memo_ink

    def click_memo(self, wid, button=1):
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), "560", "150", "click", str(button)])

    def test_paste_with_nothing_to_paste_keeps_the_program(self):
        for name, paste in [("middle click", lambda wid: self.click_memo(wid, 2)),
                            ("ctrl+v", lambda wid: self.desktop.run(["xdotool", "key", "ctrl+v"]))]:
            with self.subTest(name):
                session = self.new_session()
                proc, wid = self.start_program(session)
                self.click_memo(wid)
                time.sleep(0.3)
                paste(wid)
                time.sleep(1)
                self.assertIsNone(proc.poll(), "the program ended")
                self.assertEqual(self.desktop.windows(), [wid])
                session.close()

    def test_long_paste_is_refused_and_a_short_one_arrives(self):
        session = self.new_session()
        proc, wid = self.start_program(session)
        self.click_memo(wid)
        time.sleep(0.3)
        for text, shows in [("恋" * 300, False), ("lucky", True)]:
            clip = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                                    env=session.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(desktop.end_process, clip)
            clip.stdin.write(text.encode("utf-8"))
            clip.stdin.close()
            time.sleep(0.2)
            self.desktop.run(["xdotool", "key", "ctrl+v"])
            time.sleep(0.5)
            ink, _ = self.memo_ink(session, wid, "pasted-%d" % len(text))
            self.assertEqual(ink > test_desktop.CARET_INK + 40, shows, "%d characters" % len(text))
            desktop.end_process(clip)
        self.assertIsNone(proc.poll())


if __name__ == "__main__":
    unittest.main()
