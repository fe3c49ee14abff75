"""Presses with every button on the real window, on the wish memo and on the labels, again
and again as a person makes them: each ends where it began, the memo's right press opens only
its own edit menu, and the window is neither moved nor stuck to the mouse."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import RANDOM_BUTTON, DesktopTest, mean_difference  # noqa: E402

MEMO = (560, 150)
LABELS = {"LabelNo": (470, 296), "LabelTittle": (577, 315), "LabelKaisetu": (577, 458)}
FREE_PLACE = (420, 110)
CARD_AREA = (36, 48, 340, 500)
EXTRA_BUTTONS = ("8", "9")  # back and forward, on many mice
ROUNDS = 10


class PressTest(DesktopTest):
    def press(self, wid, point, button):
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, point), "click", button])

    def popups(self, proc, wid):
        """The sizes of the program's shown windows other than its own: its open menus."""
        out = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)]).stdout
        sizes = []
        for w in (int(w) for w in out.split() if int(w) != wid):
            try:
                sizes.append(self.desktop.geometry(w)[2:])
            except KeyError:
                pass  # gone between the search and the look: a menu closing
        return sizes

    def right_press(self, proc, wid, point):
        """Right-presses at point and closes what opened with Esc; the menus that opened."""
        self.press(wid, point, "3")
        opened = desktop.wait_for(lambda: self.popups(proc, wid), 5)
        self.assertTrue(opened, "no menu after a right press at %s" % (point,))
        self.desktop.run(["xdotool", "key", "Escape"])
        self.assertTrue(desktop.wait_for(lambda: not self.popups(proc, wid), 5), "a menu stayed open")
        return opened

    def test_presses_of_every_button_on_the_memo_and_the_labels_leave_the_window_free(self):
        session = self.new_session()
        proc, wid = self.start_program(session)
        where = self.desktop.geometry(wid)
        options_menu = self.right_press(proc, wid, FREE_PLACE)
        self.assertEqual(len(options_menu), 1)
        card = self.desktop.screenshot(wid, session.path("before.png"))

        memo_menus = []
        for target, point in [("memo", MEMO)] + list(LABELS.items()) + [("window", FREE_PLACE)]:
            for round_ in range(ROUNDS):
                with self.subTest(target=target, round=round_):
                    for button in ("2",) + (EXTRA_BUTTONS if round_ == 0 else ()):
                        self.press(wid, point, button)
                    if target == "window":
                        continue
                    opened = self.right_press(proc, wid, point)
                    if target == "memo":
                        memo_menus.append(opened)
                    else:
                        self.assertEqual(opened, options_menu, "not the options menu alone")
            self.assertEqual(self.desktop.geometry(wid), where, "the window moved after presses on the " + target)
        # The memo's menu alone, the same each time, and not the options menu.
        self.assertEqual(len(memo_menus[0]), 1)
        self.assertNotEqual(memo_menus[0], options_menu)
        self.assertEqual(memo_menus, [memo_menus[0]] * ROUNDS)

        self.press(wid, RANDOM_BUTTON, "1")
        x, y, w, h = CARD_AREA
        turned = lambda: mean_difference(self.desktop.screenshot(wid, session.path("after.png")), card, x, y, w, h) > 20
        self.assertTrue(desktop.wait_for(turned, 10), "the card did not turn")
        self.assertEqual(self.desktop.geometry(wid), where, "the window moved")


if __name__ == "__main__":
    desktop.main()
