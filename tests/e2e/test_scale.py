"""The real program at a device pixel ratio of 2 (QT_SCALE_FACTOR): it draws the pictures made
at twice the size, its outline is the one it shows, a press on each drawn button at its place
on the doubled window acts, and the window follows a drag."""

import datetime
import os
import sys

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import xshape  # noqa: E402
from desktop import DesktopTest, mean_difference, picture, wait_for  # noqa: E402

RATIO = 2
SIZE = (737 * RATIO, 584 * RATIO)
ROOT_COLOUR = (40, 120, 90)
CARD = (36, 48, 340, 500)
INDEX = (458, 63, 238, 142)
# Units of the window, as the form places its buttons (x, y, w, h).
FORTUNE, RANDOM = (471, 233, 103, 39), (580, 233, 103, 39)
INDEX_NEXT, INDEX_PREV = (580, 2, 39, 37), (535, 2, 39, 37)
MINIMIZE, CLOSE = (674, 11, 23, 23), (703, 1, 33, 33)
MEMO = (560, 150)
FREE_PLACE = (420, 110)


def device(rect):
    return tuple(v * RATIO for v in rect)


def middle(rect):
    """A device pixel in the middle of a rectangle of units: the later of the two of its unit."""
    x, y, w, h = rect
    return (x + w // 2) * RATIO + 1, (y + h // 2) * RATIO + 1


def large_desktop(width, height):
    reason = desktop.missing_requirement()
    if reason:
        raise RuntimeError(reason)
    return desktop.Desktop(width, height).start()


class ScaledSession(desktop.Session):
    def env(self):
        env = super().env()
        env["QT_SCALE_FACTOR"] = str(RATIO)
        return env


class ScaleTest(DesktopTest):

    @classmethod
    def setUpClass(cls):
        cls.desktop = large_desktop(1800, 1300)

    def new_session(self, pulse=None):
        session = ScaledSession(self.desktop, desktop.PROGRAM, False)
        self.addCleanup(session.close)
        return session

    def start_scaled(self):
        session = self.new_session()
        today = datetime.date.today().strftime("%Y/%m/%d")
        # No mascot, gauge or sparks moving, the daily fate 0.
        session.write_settings({"Fate": 0, "OldDate": today, "MemDate": today, "NoMascot": 1, "NoHartGauge": 1,
                                "LightShow": 0})
        proc, wid = self.start_program(session)
        base = picture("JPG", "Base_2X")
        patches = [device(p) for p in desktop.FIRST_FRAME_PATCHES]
        first = lambda: all(mean_difference(self.desktop.screenshot(wid, session.path("first.png")), base, *p) < 6
                            for p in patches)
        self.assertTrue(wait_for(first, desktop.START_BOUND), "the window never showed the picture at twice the size")
        self.assertEqual(self.desktop.geometry(wid)[2:], SIZE)
        return session, proc, wid

    def press(self, wid, rect, button="1"):
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, middle(rect)), "click", button])

    def area_changes(self, session, wid, rect, before, threshold):
        x, y, w, h = device(rect)
        return wait_for(lambda: mean_difference(self.desktop.screenshot(wid, session.path("now.png")), before,
                                                x, y, w, h) > threshold, 10)

    def test_the_outline_is_the_doubled_mask_and_what_the_window_shows(self):
        self.desktop.run(["xsetroot", "-solid", "#%02x%02x%02x" % ROOT_COLOUR]).check_returncode()
        self.addCleanup(self.desktop.run, ["xsetroot", "-solid", "black"])
        session, proc, wid = self.start_scaled()
        white = picture("BMP", "BaseMsk").sum(axis=2) == 3 * 255
        doubled = white.repeat(RATIO, axis=0).repeat(RATIO, axis=1)
        shape = xshape.pixel_set(xshape.bounding_rectangles(self.desktop.display, wid), *SIZE)
        self.assertEqual(int((shape != doubled).sum()), 0, "device pixels where the shape and the doubled mask differ")
        x, y, w, h = self.desktop.geometry(wid)
        screen = self.desktop.root_shot(os.path.join(desktop.output_dir(), "scale-outline.png"))[y:y + h, x:x + w]
        desktop_shows = (abs(screen - numpy.array(ROOT_COLOUR)).max(axis=2) <= 2)
        self.assertEqual(int((~desktop_shows & ~shape).sum()), 0, "the window's picture outside its outline")
        self.assertLess(int((desktop_shows & shape).sum()), 0.001 * int(shape.sum()), "the desktop inside the outline")
        self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
        self.assertEnds(proc, 0)

    def stands_still(self, session, wid, rect):
        """The window's picture once the rectangle shows the same in two shots in turn."""
        x, y, w, h = device(rect)
        last = [self.desktop.screenshot(wid, session.path("still.png"))]

        def still():
            now = self.desktop.screenshot(wid, session.path("still.png"))
            same = mean_difference(now, last[0], x, y, w, h) < 0.5
            last[0] = now
            return same and [now]
        shown = wait_for(still, 10, 0.2)
        self.assertTrue(shown, "the window never stood still")
        return shown[0]

    def press_acting(self, wid, rect):
        """Presses the button and waits for its pressed face to come and go: the press was taken."""
        self.assertTrue(self.press_until_released(wid, device(rect), lambda: self.press(wid, rect)),
                        "no pressed face at %s" % (device(rect),))

    def test_presses_on_each_button_at_its_doubled_place_act(self):
        session, proc, wid = self.start_scaled()
        rest = self.stands_still(session, wid, CARD)
        with self.subTest(button="Random"):
            self.press_acting(wid, RANDOM)
            self.assertTrue(self.area_changes(session, wid, CARD, rest, 10), "the card did not turn")
        with self.subTest(button="Fortune"):
            self.press(wid, (MEMO[0], MEMO[1], 0, 0))
            self.desktop.type(wid, "abc", 60)
            before = self.stands_still(session, wid, CARD)
            self.press(wid, FORTUNE)
            self.assertTrue(self.area_changes(session, wid, CARD, before, 10), "no fortune")
        ix, iy, _, _ = device(INDEX)
        # the first cell, the first card's picture in small
        page = lambda name: lambda: mean_difference(self.desktop.screenshot(wid, session.path("page.png")),
                                                    picture("JPG", name), ix + 6, iy + 6, 80, 124, 6, 6) < 6
        with self.subTest(button="IndexNext"):
            self.stands_still(session, wid, CARD)
            # The gallery showing is the press taken: on two busy processors its pressed face came
            # and went between two shots (3 runs in 10). A program held up in the flip's last
            # steps looks still too, and a press then is not taken: a person presses again once
            # nothing has come of it for a long while.
            for _ in range(2):
                self.press(wid, INDEX_NEXT)
                if wait_for(page("Index00_2X"), 10):
                    break
            else:
                self.fail("no gallery after two presses 10 s apart")
        with self.subTest(button="IndexPrev"):
            # In the gallery the arrow turns the card to another; the gallery shows on.
            before = self.stands_still(session, wid, CARD)
            self.press(wid, INDEX_PREV)
            self.assertTrue(self.area_changes(session, wid, CARD, before, 10), "the card did not turn")
            self.stands_still(session, wid, CARD)
            base = picture("JPG", "Base_2X")
            self.assertGreater(mean_difference(self.desktop.screenshot(wid, session.path("page.png")), base,
                                               *device(INDEX)), 20)
        with self.subTest(button="Minimize"):
            self.press(wid, MINIMIZE)
            self.assertTrue(wait_for(lambda: self.desktop.window_state(wid)[0] == "Iconic", 5),
                            self.desktop.window_state(wid))
            self.desktop.run(["wmctrl", "-i", "-a", hex(wid)]).check_returncode()
            self.assertTrue(wait_for(lambda: self.desktop.window_state(wid)[0] == "Normal", 5))
        with self.subTest(button="Close"):
            self.stands_still(session, wid, CLOSE)
            self.press(wid, CLOSE)
            self.assertEnds(proc, 0)

    def test_the_window_follows_a_drag(self):
        # The form places the window in its units: a move by an odd number of device pixels
        # leaves the window one device pixel short of the pointer, never more.
        session, proc, wid = self.start_scaled()
        for dx, dy in ((150, 90), (-61, -33)):
            with self.subTest(by=(dx, dy)):
                x0, y0 = self.desktop.geometry(wid)[:2]
                self.drag(wid, dx, dy, at=tuple(v * RATIO + 1 for v in FREE_PLACE))
                near = lambda: (lambda x, y: abs(x - x0 - dx) < RATIO and abs(y - y0 - dy) < RATIO)(
                    *self.desktop.geometry(wid)[:2])
                self.assertTrue(wait_for(near, 5), "the window is at %s, the pointer moved it from %s by %s" % (
                    self.desktop.geometry(wid)[:2], (x0, y0), (dx, dy)))


class TwoRatiosTest(DesktopTest):
    """A monitor at ratio 1 on the left of one at 2 (RandR monitors on one Xvfb screen,
    QT_SCREEN_SCALE_FACTORS): the window started on the first and dragged onto the second."""

    MONITORS = (("A", (0, 0, 1000, 1300)), ("B", (1000, 0, 2000, 1300)))

    @classmethod
    def setUpClass(cls):
        cls.desktop = large_desktop(3000, 1300)
        output = [line.split()[0] for line in cls.desktop.run(["xrandr"]).stdout.splitlines() if " connected" in line][0]
        for name, (x, y, w, h) in cls.MONITORS:
            cls.desktop.run(["xrandr", "--setmonitor", name, "%d/%dx%d/%d+%d+%d" % (w, w // 4, h, h // 4, x, y),
                             output if name == "A" else "none"]).check_returncode()

    def test_the_outline_follows_the_window_onto_a_screen_of_twice_the_ratio(self):
        session = self.new_session()
        proc = session.start(env=dict(session.env(), QT_SCREEN_SCALE_FACTORS="A=1;B=2"))
        wid = session.wait_window(desktop.START_BOUND)
        self.assertIsNotNone(wid, "no window")
        self.assertTrue(wait_for(lambda: self.shows_base(wid), desktop.START_BOUND), "no first frame")
        white = picture("BMP", "BaseMsk").sum(axis=2) == 3 * 255
        shape = lambda w, h: xshape.pixel_set(xshape.bounding_rectangles(self.desktop.display, wid), w, h)
        self.assertEqual(int((shape(*desktop.WINDOW_SIZE) != white).sum()), 0)
        x, y, _, _ = self.desktop.geometry(wid)
        self.desktop.run(["xdotool", "mousemove", str(x + FREE_PLACE[0]), str(y + FREE_PLACE[1]), "mousedown", "1"])
        for step in range(1, 11):
            self.desktop.run(["xdotool", "mousemove", str(x + FREE_PLACE[0] + 120 * step), str(y + FREE_PLACE[1])])
        self.desktop.run(["xdotool", "mouseup", "1"])
        self.assertTrue(wait_for(lambda: self.desktop.geometry(wid)[2:] == SIZE, 5), self.desktop.geometry(wid))
        doubled = white.repeat(RATIO, axis=0).repeat(RATIO, axis=1)
        same = lambda: int((shape(*SIZE) != doubled).sum()) == 0
        self.assertTrue(wait_for(same, 5), "device pixels where the shape and the doubled mask differ: %d" % int(
            (shape(*SIZE) != doubled).sum()))
        self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
        self.assertEnds(proc, 0)


if __name__ == "__main__":
    desktop.main()
