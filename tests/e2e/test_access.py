"""The program as a screen reader finds it: every control drawn on the window in the
accessible tree with its name, role, place and state, presses through it, and the card
said once it has turned."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accessible  # noqa: E402
import desktop  # noqa: E402
from desktop import CARET_INK, DesktopTest, mean_difference, picture  # noqa: E402
from test_fortune import WISH, WISH_CARD, fate_zero_today  # noqa: E402

# name, role, rectangle in the window, whether a press acts at start (a fresh start: no wish,
# no hidden picture offered, card 0 shown with its page)
AT_START = [
    ("ギャラリー（前へ）", "push button", (535, 2, 39, 37), True),
    ("ギャラリー（次へ）", "push button", (580, 2, 39, 37), True),
    ("最小化", "push button", (674, 11, 23, 23), True),
    ("閉じる", "push button", (703, 1, 33, 33), True),
    ("占い実行", "push button", (471, 233, 103, 39), False),
    ("ランダム", "push button", (580, 233, 103, 39), True),
    ("隠し絵", "push button", (686, 232, 47, 40), False),
    ("作者のことば", "push button", (457, 549, 150, 35), True),
    ("ホームページ", "push button", (613, 549, 106, 35), True),
    ("マスコット", "image", (390, 177, 58, 138), True),
    ("ハートゲージ", "progress bar", (402, 128, 40, 19), True),
]


class Heard:
    """The program started on a bus of accessibility, with what a screen reader hears of it."""

    def start(self):
        session = self.new_session()
        fate_zero_today(session)
        session.start_accessibility()
        proc, wid = self.start_program(session, first_frame=True)
        env = session.env()
        self.assertTrue(desktop.wait_for(lambda: self.named(env, "ランダム"), 20), "no drawn control on the bus")
        self.listener = accessible.Listener(env, ["object:state-changed", "object:children-changed"])
        self.addCleanup(self.listener.close)
        return session, proc, wid, env

    def named(self, env, name):
        objects = accessible.tree(env) or []
        return next((o for o in objects if o["name"] == name), None)


class AccessibleTreeTest(Heard, DesktopTest):

    def cards_said(self, number):
        """The announcements of the card, as heard."""
        return [a for a in self.listener.announcements() if a.startswith("No.%d\n" % number)]

    def named_with(self, env, role, prefix):
        objects = accessible.tree(env) or []
        return next((o for o in objects if o["role"] == role and o["name"].startswith(prefix)), None)

    def test_every_drawn_control_is_there_with_its_name_role_place_and_state(self):
        _, _, wid, env = self.start()
        x0, y0, _, _ = self.desktop.geometry(wid)
        objects = accessible.tree(env)
        frame = objects[1]
        self.assertEqual((frame["role"], frame["name"]), ("frame", "Velmoracle"))
        for name, role, (x, y, w, h), available in AT_START:
            with self.subTest(control=name):
                found = [o for o in objects if o["name"] == name]
                self.assertEqual(len(found), 1)
                o = found[0]
                self.assertEqual(o["role"], role)
                self.assertEqual(o["rect"], [x0 + x, y0 + y, w, h])
                self.assertEqual("sensitive" in o["states"], available)
                if role != "progress bar":
                    self.assertEqual(o["actions"], ["Press"])
        gauge = self.named(env, "ハートゲージ")
        self.assertEqual(gauge["value"], [0.0, 32.0])
        memo = [o for o in objects if o["role"] == "text"]
        self.assertEqual([m["name"] for m in memo], ["願い事"])

    def test_presses_turn_the_card_say_it_and_close_with_the_settings_saved(self):
        session, proc, wid, env = self.start()
        # A wish typed makes the fortune button available; its press turns the card.
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), "560", "150", "click", "1"])
        self.desktop.type(wid, WISH, 60)
        self.assertTrue(desktop.wait_for(lambda: "sensitive" in (self.named(env, "占い実行") or {"states": []})["states"], 10))
        self.assertTrue(accessible.press(env, "占い実行"))
        said = desktop.wait_for(lambda: self.cards_said(int(WISH_CARD[1:])), 10)
        self.assertTrue(said, "the card was not said: %s" % self.listener.announcements())
        label = self.named_with(env, "label", "No.")
        self.assertEqual(label["name"], "No.%d" % int(WISH_CARD[1:]))
        self.assertGreater(len(said[-1].split("\n")), 2, "the title and the reading are not said")
        # Told, the fortune needs a new wish: further presses do nothing and say nothing.
        for _ in range(2):
            self.assertTrue(accessible.press(env, "占い実行"))
        self.assertTrue(accessible.press(env, "閉じる"))
        self.assertEnds(proc)
        self.assertEqual(len(self.cards_said(int(WISH_CARD[1:]))), 1, self.listener.announcements())
        self.assertEqual(session.read_settings()["wish"], WISH)

    def test_the_gallery_shows_its_cells_and_arrows(self):
        _, _, wid, env = self.start()
        self.assertTrue(accessible.press(env, "ギャラリー（次へ）"))
        gallery_cells = lambda: [o for o in accessible.tree(env) or [] if o["name"].startswith("No.")
                                 and o["role"] == "push button"]
        # All ten cells, not the first one to be there.
        cells = desktop.wait_for(lambda: (lambda found: found if len(found) >= 10 else None)(gallery_cells()), 10)
        cells = cells or gallery_cells()
        self.assertTrue(cells, "no gallery cell in the tree")
        x0, y0, _, _ = self.desktop.geometry(wid)
        # Page 0: card 0 uncovered, cards 1 to 9 not met yet.
        self.assertEqual([c["name"].split(" ")[0] for c in cells], ["No.%d" % n for n in range(10)])
        self.assertTrue(all(c["name"].endswith("まだ出会っていないカード") for c in cells[1:]))
        self.assertFalse(cells[0]["name"].endswith("まだ出会っていないカード"))
        self.assertEqual(cells[0]["rect"], [x0 + 458, y0 + 63, 46, 68])
        self.assertEqual(cells[6]["rect"], [x0 + 458 + 48, y0 + 63 + 74, 46, 68])
        for arrow in ("ギャラリー（前へ）", "ギャラリー（次へ）"):
            self.assertIsNotNone(self.named(env, arrow))
        # The fortune button leaves the gallery; the cells go.
        self.assertTrue(desktop.wait_for(lambda: "sensitive" in self.named(env, "占い実行")["states"], 10))
        self.assertTrue(accessible.press(env, "占い実行"))
        self.assertTrue(desktop.wait_for(lambda: not any(o["name"].startswith("No.") and o["role"] == "push button"
                                                         for o in accessible.tree(env) or []), 10))

    def menu_walk(self, env, wid, press_name=None, keys=18):
        """Opens the menu with a right press and walks down its items with the arrow key, as a
        keyboard user does; what a screen reader heard take the focus, up to the press of the
        item named press_name if given."""
        watcher = accessible.Watcher(env, seconds=20, press_name=press_name)
        self.addCleanup(watcher.close)
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), "420", "110", "click", "3"])
        for _ in range(keys):
            if watcher.proc.poll() is not None:
                break
            self.desktop.run(["xdotool", "key", "Down"])
            time.sleep(0.2)  # the pace of a hand, not a wait
        if press_name is None:
            self.desktop.run(["xdotool", "key", "Escape"])
        return watcher.focused(stop=press_name is None)

    def test_the_menu_names_its_items_as_said_and_every_option_is_checkable(self):
        session, proc, wid, env = self.start()
        heard = {o["name"]: o for o in self.menu_walk(env, wid)}
        # caption, role, checked (a fresh start: no option set; the light shown, the mascot
        # allowed; the arrow key passes the items that are not available)
        for name, role, checked in [("常に一番上に配置する", "check box", False),
                                    ("音声を消す", "check box", False),
                                    ("羽根ペンを黒くする", "check box", False),
                                    ("光効果を絵の上でも表示する", "check box", True),
                                    ("ちびアニメのスピード", "menu item", False),
                                    ("ちびアニメ許可 + クリックボイス変更", "check box", True),
                                    ("次回起動時に最後の占いを再現する", "check box", False)]:
            with self.subTest(item=name):
                self.assertIn(name, heard)
                self.assertEqual(heard[name]["role"], role)
                self.assertEqual("checked" in heard[name]["states"], checked)
        self.assertFalse([n for n in heard if "(" in n], "a mnemonic is said")
        for attempt in range(3):
            with self.subTest(press=attempt):
                pressed = self.menu_walk(env, wid, "常に一番上に配置する")
                self.assertTrue(pressed and pressed[-1]["name"] == "常に一番上に配置する")
                self.assertEqual("checked" in pressed[-1]["states"], attempt % 2 == 1)
                above = attempt % 2 == 0
                self.assertTrue(desktop.wait_for(
                    lambda: ("_NET_WM_STATE_ABOVE" in self.desktop.window_state(wid)[1]) == above, 5))
        self.assertTrue(accessible.press(env, "閉じる"))
        self.assertEnds(proc)
        self.assertEqual(session.read_settings()["stayontop"], "1")

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


class KeyboardHands:
    """A keyboard user's hands and eyes on the program's window."""

    def key(self, *keys):
        self.desktop.run(["xdotool", "key", "--delay", "120", *keys])

    def marked(self, wid, rect):
        """Whether the keyboard's mark stands on both sides of the rectangle of the window: a
        light ring and a dark one within 6 pixels of each side, outside or (at the window's
        edge) inside; the mark of a neighbour stands on one side only."""
        import xgrab
        x, y, w, h = rect
        grabber = xgrab.Grabber(self.desktop.display)
        try:
            sides = []
            for left in (x - 6, x + w - 6):
                left = max(0, min(left, 737 - 12))
                sides.append({tuple(p) for p in grabber.grab(wid, left, y + h // 2, 12, 1)[0]})
        finally:
            grabber.close()
        return all(WHITE in side and BLACK in side for side in sides)

    def key_taken(self, wid):
        """The time of the last key press the window took: Qt notes it there for the window manager."""
        out = self.desktop.run(["xprop", "-id", str(wid), "_NET_WM_USER_TIME"]).stdout
        return out.split("=")[-1].strip() if "=" in out else None

    def tab_to(self, wid, rect):
        # One Tab at a time: one more sent while the last was still on its way (a loaded machine
        # took over a second) passed the rectangle just as the mark showed there.
        for _ in range(20):
            before = self.key_taken(wid)
            self.key("Tab")
            if not desktop.wait_for(lambda: self.key_taken(wid) != before, 10):
                self.fail("the window did not take a Tab in 10 s")
            if desktop.wait_for(lambda: self.marked(wid, rect), 2):
                return
        self.fail("Tab never reached %s" % (rect,))

    def windows_of(self, proc):
        """The program's windows on screen, its menus among them."""
        return self.desktop.run(["xdotool", "search", "--onlyvisible", "--classname", "velmoracle"]).stdout.split()


class KeyboardTest(KeyboardHands, DesktopTest):
    """The program played with the keyboard alone, through the window's real focus."""

    def test_a_wish_a_draw_an_option_the_gallery_and_the_close_with_the_keyboard_alone(self):
        session = self.new_session()
        fate_zero_today(session)
        proc, wid = self.start_program(session, first_frame=True)
        self.desktop.type(None, WISH, 60)
        self.assertTrue(desktop.wait_for(lambda: self.memo_ink(wid) > CARET_INK + 40, 5), "the wish does not show")
        self.assertFalse(self.marked(wid, RANDOM_RECT), "a mark before any Tab")

        self.tab_to(wid, RANDOM_RECT)
        self.key("space")
        self.assertTrue(desktop.wait_for(lambda: self.shown_card(wid) not in (None, 0), 10),
                        "Space did not turn the card")
        self.assertTrue(self.marked(wid, RANDOM_RECT), "the mark went with the press")

        # Shift+F10 opens the options menu where the keyboard is; its mnemonic sets an option.
        shown = len(self.windows_of(proc))
        self.key("shift+F10")
        self.assertTrue(desktop.wait_for(lambda: len(self.windows_of(proc)) > shown, 5), "no menu")
        self.key("m")
        self.assertTrue(desktop.wait_for(lambda: len(self.windows_of(proc)) == shown, 5), "the menu stayed")

        # The gallery, entered by its arrow and left as by a right press there.
        self.tab_to(wid, NEXT_RECT)
        self.key("space")
        self.assertTrue(desktop.wait_for(lambda: self.memo_ink(wid) > 10000, 5), "the gallery did not open")
        # Once the gallery has opened, its arrow is released.
        self.assertTrue(desktop.wait_for(lambda: self.shows_face(wid, NEXT_RECT, (39, 37)), 5))
        self.key("shift+F10")
        self.assertTrue(desktop.wait_for(lambda: CARET_INK + 40 < self.memo_ink(wid) < 5000, 5),
                        "the gallery was not left")

        self.tab_to(wid, CLOSE_RECT)
        self.key("space")
        self.assertEnds(proc)
        saved = session.read_settings()
        self.assertEqual((saved["wish"], saved["muteon"]), (WISH, "1"))
        self.assertNotEqual(saved["cardnum"], "0")

    def shows_face(self, wid, rect, face):
        import xgrab
        grabber = xgrab.Grabber(self.desktop.display)
        try:
            area = grabber.grab(wid, *rect)
        finally:
            grabber.close()
        # Inside the keyboard's mark, which comes over the face where the window's edge is near.
        inset = 4
        return mean_difference(area, picture("JPG", "Button"), inset, inset, rect[2] - 2 * inset, rect[3] - 2 * inset,
                               face[0] + inset, face[1] + inset) < 6

    def shown_card(self, wid):
        """The card whose face the window shows whole, or None (while it turns)."""
        import xgrab
        grabber = xgrab.Grabber(self.desktop.display)
        try:
            area = grabber.grab(wid, 36, 48, 340, 500)
        finally:
            grabber.close()
        for card in range(10):
            if mean_difference(area, picture("JPG", "C%03d" % card), 0, 0, 340, 500) < 6:
                return card
        return None


class ToldTest(KeyboardHands, Heard, DesktopTest):
    """What a screen reader hears while the keyboard plays: the control with the keyboard after
    a menu, each change once, the controls that come with the gallery."""

    def said(self, text):
        return [a for a in self.listener.announcements() if a == text]

    def test_after_the_menu_the_control_with_the_keyboard_is_told_and_alone_focused(self):
        _, proc, wid, env = self.start()
        self.tab_to(wid, RANDOM_RECT)
        # Each Tab tells the control it reached, not the one it left.
        self.assertTrue(desktop.wait_for(lambda: [f["name"] for f in self.listener.focused()][-1:] == ["ランダム"], 5),
                        [f["name"] for f in self.listener.focused()])
        shown = len(self.windows_of(proc))
        self.key("shift+F10")
        self.assertTrue(desktop.wait_for(lambda: len(self.windows_of(proc)) > shown, 5), "no menu")
        # Opened from the keyboard, the menu is on its first item that acts, and says so.
        self.assertTrue(desktop.wait_for(lambda: [f["name"] for f in self.listener.focused()][-1:]
                                         == ["常に一番上に配置する"], 5),
                        [f["name"] for f in self.listener.focused()])
        heard = len(self.listener.heard)
        self.key("Escape")
        self.assertTrue(desktop.wait_for(lambda: len(self.windows_of(proc)) == shown, 5), "the menu stayed")
        told = desktop.wait_for(lambda: [e for e in self.listener.heard[heard:]
                                         if e["type"] == "object:state-changed:focused" and e["detail1"] == 1
                                         and e["source"] and e["source"]["name"] == "ランダム"], 5)
        self.assertTrue(told, "no focus event for ランダム after Escape: %s" % self.listener.heard[heard:])
        focused = [o["name"] for o in accessible.tree(env) if "focused" in o["states"]]
        self.assertEqual(focused, ["ランダム"])

        # Space on ランダム turns a card: the keyboard stays there, and is told again before the
        # card is said.
        heard = len(self.listener.heard)
        self.key("space")

        def told_then_said():
            events = self.listener.heard[heard:]
            told = [i for i, e in enumerate(events) if e["type"] == "object:state-changed:focused"
                    and e["detail1"] == 1 and e["source"] and e["source"]["name"] == "ランダム"]
            said = [i for i, e in enumerate(events) if e["type"] == "object:state-changed:showing"
                    and e["detail1"] == 1 and e["source"] and e["source"]["role"] == "notification"
                    and e["source"]["name"].startswith("No.")]
            return told, said

        self.assertTrue(desktop.wait_for(lambda: all(told_then_said()), 10),
                        "after Space on ランダム: %s" % self.listener.heard[heard:])
        told, said = told_then_said()
        self.assertLess(told[0], said[0], "the card said before the place was told")
        met = self.listener.heard[heard:][said[0]]["source"]["name"].split("\n")[0]
        self.assertEqual([o["name"] for o in accessible.tree(env) if "focused" in o["states"]], ["ランダム"])

        # The option set by its mnemonic is said once, with its new state.
        self.key("shift+F10")
        self.assertTrue(desktop.wait_for(lambda: len(self.windows_of(proc)) > shown, 5), "no menu")
        self.key("m")
        self.assertTrue(desktop.wait_for(lambda: self.said("音声を消す オン"), 5), self.listener.announcements())
        self.assertTrue(desktop.wait_for(lambda: len(self.windows_of(proc)) == shown, 5), "the menu stayed")
        # The gallery, opened from its arrow: its cells come, each a button named as its card.
        heard = len(self.listener.heard)
        self.tab_to(wid, NEXT_RECT)
        self.key("space")
        self.assertTrue(desktop.wait_for(lambda: self.said("ギャラリーを開きました"), 5),
                        self.listener.announcements())
        # The events come one by one: wait for all ten cells, not the first.
        cells_added = lambda: sorted(e["child"]["name"].split(" ")[0] for e in self.listener.heard[heard:]
                                     if e["type"] == "object:children-changed:add" and e["child"]
                                     and e["child"]["name"].startswith("No."))
        every_cell = sorted("No.%d" % n for n in range(10))
        desktop.wait_for(lambda: cells_added() == every_cell, 10)
        self.assertEqual(cells_added(), every_cell, "the cells told as added")
        cells = [o for o in accessible.tree(env) if o["name"].startswith("No.") and o["depth"] == 2
                 and o["role"] != "label"]
        self.assertEqual([(c["role"], c["name"].split(" ")[0]) for c in cells],
                         [("push button", "No.%d" % n) for n in range(10)])
        self.assertTrue(all(c["name"].endswith("まだ出会っていないカード") != (c["name"].split(" ")[0] == met)
                            for c in cells[1:]), (met, [c["name"] for c in cells]))
        self.tab_to(wid, CLOSE_RECT)
        self.key("space")
        self.assertEnds(proc)
        self.assertEqual(len(self.said("音声を消す オン")), 1, self.listener.announcements())
        self.assertEqual(len(self.said("ギャラリーを開きました")), 1, self.listener.announcements())

    def test_space_held_on_the_illustrators_button_shows_the_words_and_says_them_once(self):
        import xgrab
        _, proc, wid, env = self.start()
        self.tab_to(wid, CREATOR_RECT)
        x, y, w, h = CREATOR_LABEL

        def words_shown():
            grabber = xgrab.Grabber(self.desktop.display)
            try:
                area = grabber.grab(wid, x, y, w, h)
            finally:
                grabber.close()
            return mean_difference(area, before, 0, 0, w, h) > 3

        grabber = xgrab.Grabber(self.desktop.display)
        try:
            before = grabber.grab(wid, x, y, w, h)
        finally:
            grabber.close()
        self.desktop.run(["xdotool", "keydown", "space"])
        try:
            self.assertTrue(desktop.wait_for(words_shown, 5), "the words do not show while Space is held")
            time.sleep(2)  # the key held, as a hand holds it; the server repeats it meanwhile
            self.assertTrue(words_shown(), "the words went while Space was still held")
        finally:
            self.desktop.run(["xdotool", "keyup", "space"])
        self.assertTrue(desktop.wait_for(lambda: not words_shown(), 5), "the words stay after Space is let go")
        said = [a for a in self.listener.announcements() if not a.startswith("ハートゲージ")]
        self.assertEqual(len(said), 1, said)
        self.assertGreater(len(said[0].split("\n")), 1, said)


CREATOR_RECT = (457, 549, 150, 35)
CREATOR_LABEL = (463, 378, 228, 12)
RANDOM_RECT = (580, 233, 103, 39)
NEXT_RECT = (580, 2, 39, 37)
CLOSE_RECT = (703, 1, 33, 33)


if __name__ == "__main__":
    desktop.main()
