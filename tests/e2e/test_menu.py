"""The popup menu on the real program: opened by a right press, its items chosen by their
mnemonics, the wallpaper it makes on a bare X session, and the illustrator's page in the
program the desktop names for web pages."""

import os
import shutil
import stat
import subprocess
import sys
import time

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import xgrab  # noqa: E402
import xlib  # noqa: E402
from desktop import CARD_AREA, DesktopTest, mean_difference  # noqa: E402
from desktop import output_dir  # noqa: E402

MENU_POINT = (470, 330)        # where the menu is opened, in window pixels: on the reading, where nothing moves
HOME_PAGE_BUTTON = (640, 565)
HOME_PAGE_RECT = (613, 549, 106, 35)
ROOT_COLOUR = (40, 120, 90)
WALL_FILE = "Wall2006.bmp"
ALL_SEEN = "lllllllll"


def card_page(card):
    with open(desktop.resource_file("TXT", "CardT"), "rb") as f:
        lines = f.read().decode("cp932").splitlines()
    return lines[7 * card + 4]


class MenuDesktopTest(DesktopTest):

    def setUp(self):
        self.grabber = xgrab.Grabber(self.desktop.display)
        self.addCleanup(self.grabber.close)
        self.root = self.desktop.root_id()

    def session_env(self, session):
        env = session.env()
        env.pop("XDG_CURRENT_DESKTOP", None)
        return env

    def start(self, session, settings=None):
        if settings:
            session.write_settings(settings)
        proc = session.start(env=self.session_env(session))
        wid = session.wait_window(desktop.START_BOUND)
        self.assertIsNotNone(wid, "no window")
        self.assertTrue(desktop.wait_for(lambda: self.shows_base(wid), desktop.START_BOUND),
                        "the window never showed its picture")
        self.desktop.still_geometry(wid)
        return proc, wid

    def open_menu(self, wid):
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, MENU_POINT), "click", "3"])
        if not desktop.wait_for(lambda: self.menu_shown(wid, MENU_POINT), 10):
            self.fail("no menu after a right press; the program:\n" + self.doing(wid))
        # Keys typed before the menu takes the keyboard would go to the wish.
        self.assertTrue(desktop.wait_for(lambda: xlib.keyboard_grabbed(self.desktop.display), 3),
                        "the menu did not take the keyboard")

    def choose(self, wid, *keys):
        self.open_menu(wid)
        for key in keys:
            self.desktop.run(["xdotool", "key", key])
            time.sleep(0.15)  # the pace of a hand between keys, not a wait
        self.assertTrue(desktop.wait_for(lambda: not self.menu_shown(wid, MENU_POINT), 3), "the menu stayed open")

    def close(self, proc, wid):
        self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
        self.assertEnds(proc, 0)


class PopupMenuTest(MenuDesktopTest):

    def test_right_press_opens_the_menu_again_and_again_and_escape_closes_it(self):
        session = self.new_session()
        proc, wid = self.start(session)
        # Just above and left of the point the menu opens at, and just below and right of it.
        mx, my = MENU_POINT
        above, below = (mx - 30, my - 30, 30, 30), (mx + 2, my + 2, 28, 28)
        near = desktop.rect_mask(desktop.WINDOW_SIZE, above, below)
        window = self.still_screenshot(wid, session.path("window.png"), near)
        self.open_menu(wid)
        path = os.path.join(output_dir(), "menu-open.png")
        # A compositor fades the menu and its shadow in.
        _, shot = self.desktop.still_on_screen(wid, path, near)
        sys.stderr.write("\npopup menu: %s\n" % path)
        # Its top-left corner at the mouse: above and left of that point the window's picture,
        # in the menu's shadow where a compositor draws one (mutter's reaches some 30 pixels
        # out and darkens the window by up to 6 %), below and right of it the menu.
        x, y, w, h = above
        plain = desktop.shaded(shot[y:y + h, x:x + w], window[y:y + h, x:x + w])
        self.assertTrue(plain.all(), "%d pixels above and left of the menu's corner not the window's"
                        % int((~plain).sum()))
        self.assertGreater(mean_difference(shot, window, *below), 60)
        self.desktop.run(["xdotool", "key", "Escape"])
        self.assertTrue(desktop.wait_for(lambda: not self.menu_shown(wid, MENU_POINT), 3))
        for _ in range(8):
            self.open_menu(wid)
            self.desktop.run(["xdotool", "key", "Escape"])
            self.assertTrue(desktop.wait_for(lambda: not self.menu_shown(wid, MENU_POINT), 3))
        self.close(proc, wid)

    def test_mnemonics_change_the_options_and_they_are_saved(self):
        session = self.new_session()
        proc, wid = self.start(session)
        centred = self.desktop.geometry(wid)[:2]

        for on_top in (True, False, True):
            self.choose(wid, "t")
            above = lambda: ("_NET_WM_STATE_ABOVE" in self.desktop.window_state(wid)[1]) == on_top
            self.assertTrue(desktop.wait_for(above, 3), self.desktop.window_state(wid))

        # Dragged away, the centring item puts the window back.
        self.assertIsNotNone(self.drag(wid, -40, -25), "the window did not follow the drag")
        self.choose(wid, "c")
        self.assertTrue(desktop.wait_for(lambda: self.desktop.geometry(wid)[:2] == centred, 3))

        for keys in (["m"], ["m"], ["m"], ["s", "5"], ["s", "8"], ["s", "5"], ["b"], ["d"], ["l"], ["g"], ["n"],
                     ["a"], ["a"]):
            self.choose(wid, *keys)
        self.close(proc, wid)
        saved = session.read_settings()
        expected = {"stayontop": "1", "muteon": "1", "mascotspeed": "5", "fezpenblack": "1", "fezpendown": "1",
                    "lightshow": "0", "nohartgauge": "1", "resumeok": "1", "nomascot": "0", "mascotvoice": "1",
                    "left": str(centred[0]), "top": str(centred[1])}
        self.assertEqual({k: saved.get(k) for k in expected}, expected)

        # The next starts take the options up and change them further.
        for start, speed in enumerate(("0", "9")):
            with self.subTest(start=start):
                proc, wid = self.start(session)
                _, atoms = self.desktop.window_state(wid)
                self.assertEqual("_NET_WM_STATE_ABOVE" in atoms, start == 0, atoms)
                self.choose(wid, "t")
                self.choose(wid, "s", speed)
                self.close(proc, wid)
                saved = session.read_settings()
                self.assertEqual((saved["stayontop"], saved["mascotspeed"], saved["muteon"]),
                                 ("0" if start == 0 else "1", speed, "1"))


class TwoMonitorTest(MenuDesktopTest):
    """An 800 by 600 monitor on the left of the primary, 1024 by 768: RandR monitors on one Xvfb
    screen."""

    LEFT = (0, 0, 800, 600)
    PRIMARY = (800, 0, 1024, 768)
    CENTRED = (800 + (1024 - 737) // 2, (768 - 584) // 2 - 6)
    ITEM_ROW = (4, 2, 200, 22)  # the centring item, the menu's first row

    @classmethod
    def setUpClass(cls):
        reason = desktop.missing_requirement()
        if reason:
            raise RuntimeError(reason)
        cls.desktop = desktop.Desktop(width=1824, height=768).start()
        # The window manager's connection keeps the server, and so the monitors, from a reset.
        for name, (x, y, w, h), output in (("*right", cls.PRIMARY, "screen"), ("left", cls.LEFT, "none")):
            cls.desktop.run(["xrandr", "--setmonitor", name, "%d/%dx%d/%d+%d+%d" % (w, w // 4, h, h // 4, x, y),
                             output]).check_returncode()

    def item_row(self, wid):
        x, y, _, _ = self.desktop.geometry(wid)
        dx, dy, w, h = self.ITEM_ROW
        return self.grabber.grab(self.root, x + MENU_POINT[0] + dx, y + MENU_POINT[1] + dy, w, h)

    def centring_row(self, wid):
        self.open_menu(wid)
        row = self.item_row(wid)
        self.desktop.run(["xdotool", "key", "Escape"])
        self.assertTrue(desktop.wait_for(lambda: not self.menu_shown(wid, MENU_POINT), 3))
        return row

    def test_window_centres_on_the_primary_and_the_centring_item_agrees(self):
        listed = self.desktop.run(["xrandr", "--listmonitors"]).stdout
        self.assertIn("*right 1024/256x768/192+800+0", listed)
        session = self.new_session()
        proc, wid = self.start(session)
        self.assertEqual(self.desktop.geometry(wid), (*self.CENTRED, 737, 584))
        for round_ in range(3):
            with self.subTest(round=round_):
                greyed = self.centring_row(wid)
                # The drag starts where the window stands, centred on the primary.
                self.assertEqual(self.desktop.geometry(wid)[:2], self.CENTRED)
                self.assertIsNotNone(self.drag(wid, -60, 10), "the window did not follow the drag")
                enabled = self.centring_row(wid)
                # Pale gold letters where the greyed item had muted mauve ones only.
                self.assertGreater(int(enabled[:, :, 0].max()), 220)
                self.assertLess(int(greyed[:, :, 0].max()), 190)
                self.choose(wid, "c")
                self.assertTrue(desktop.wait_for(lambda: self.desktop.geometry(wid)[:2] == self.CENTRED, 3),
                                self.desktop.geometry(wid))
        self.close(proc, wid)
        saved = session.read_settings()
        self.assertEqual((saved["left"], saved["top"]), tuple(map(str, self.CENTRED)))


class WallpaperTest(MenuDesktopTest):

    def setUp(self):
        super().setUp()
        if shutil.which("feh") is None:
            self.fail("feh is not installed")
        self.desktop.run(["xsetroot", "-solid", "#%02x%02x%02x" % ROOT_COLOUR]).check_returncode()
        self.addCleanup(self.desktop.run, ["xsetroot", "-solid", "black"])

    def test_item_waits_for_every_card(self):
        session = self.new_session()
        proc, wid = self.start(session, {"CardOK": "llll.llll"})
        self.open_menu(wid)
        self.desktop.run(["xdotool", "key", "w"])
        # A greyed item leaves the menu open and writes nothing: no state tells that nothing
        # will come, so a while goes by in which the picture must not appear.
        time.sleep(0.8)
        self.assertTrue(self.menu_shown(wid, MENU_POINT), "a greyed item closed the menu")
        self.assertFalse(os.path.exists(os.path.join(session.bin, WALL_FILE)))
        self.desktop.run(["xdotool", "key", "Escape"])
        self.assertTrue(desktop.wait_for(lambda: not self.menu_shown(wid, MENU_POINT), 3))
        self.close(proc, wid)

    def test_wallpaper_written_and_shown_on_the_root_window(self):
        session = self.new_session()
        proc, wid = self.start(session, {"CardOK": ALL_SEEN})
        window = self.desktop.screenshot(wid, session.path("window.png"))
        wall_file = os.path.join(session.bin, WALL_FILE)
        for run in range(3):
            with self.subTest(run=run):
                before = os.stat(wall_file).st_mtime_ns if os.path.exists(wall_file) else None
                self.choose(wid, "w")
                self.assertTrue(desktop.wait_for(
                    lambda: os.path.exists(wall_file) and os.stat(wall_file).st_mtime_ns != before, 10))
        from PIL import Image
        with Image.open(wall_file) as im:
            self.assertEqual(im.size, self.desktop.size)
            self.assertEqual(im.mode, "RGB")
            wall = numpy.asarray(im).astype(int)
        with open(wall_file, "rb") as f:
            header = f.read(30)
        self.assertEqual(header[:2], b"BM")
        self.assertEqual(int.from_bytes(header[28:30], "little"), 24)
        # The card panel in the middle of the starry sky, as the window shows it.
        left, top = (1024 - 412) // 2, (768 - 572) // 2 - 7
        x, y, w, h = CARD_AREA
        self.assertLess(mean_difference(wall, window, left + x, top + y - 12, w, h, x, y), 3)
        self.assertFalse([n for n in os.listdir(session.bin) if n not in ("velmoracle", "Quorix.ini", WALL_FILE)])

        self.close(proc, wid)
        path = os.path.join(output_dir(), "wallpaper-root.png")
        shown = lambda: float(abs(self.desktop.root_shot(path) - wall).mean()) < 1
        sys.stderr.write("\nroot window with the wallpaper: %s\n" % path)
        self.assertTrue(desktop.wait_for(shown, 10), "the root window does not show the wallpaper")


class GnomeWallpaperTest(MenuDesktopTest):
    """GNOME's own setting through the real gsettings, kept by dconf as on a GNOME desktop. With
    GLib's key-file store instead, one key written now and then came back as its default (1 run
    in 36 on a busy machine; none in 36 with dconf)."""

    def session_env(self, session):
        env = super().session_env(session)
        env.update(XDG_CURRENT_DESKTOP="GNOME", GSETTINGS_BACKEND="dconf")
        return env

    def new_session(self):
        session = super().new_session()
        session.start_bus()
        return session

    def setting(self, session, key):
        out = subprocess.run(["gsettings", "get", "org.gnome.desktop.background", key],
                             env=self.session_env(session), capture_output=True, text=True, check=True).stdout
        return out.strip().strip("'")

    def test_both_pictures_change_on_every_run(self):
        session = self.new_session()
        proc, wid = self.start(session, {"CardOK": ALL_SEEN})
        wall_file = os.path.join(session.bin, WALL_FILE)
        plain = "file://" + wall_file
        other = "file://" + os.path.join(session.bin, ".", WALL_FILE)
        for run, expected in enumerate((plain, other, plain)):
            with self.subTest(run=run):
                self.choose(wid, "w")
                # The two keys are written one after the other: wait for both.
                both = lambda: [self.setting(session, key) for key in ("picture-uri", "picture-uri-dark")]
                self.assertIsNotNone(desktop.wait_for(lambda: both() == [expected] * 2, 10), both())
        self.assertTrue(os.path.isfile(wall_file))
        self.close(proc, wid)


class BrowserTest(MenuDesktopTest):

    def register_recorder(self, session):
        """A stand-in browser that notes its arguments, made the default for web pages."""
        record = session.path("browser-record")
        recorder = session.path("recorder")
        with open(recorder, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$#\" \"$@\" >> '%s'\n" % record)
        os.chmod(recorder, os.stat(recorder).st_mode | stat.S_IXUSR)
        env = self.session_env(session)
        apps = os.path.join(env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps)
        with open(os.path.join(apps, "recorder.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%u\n" % recorder)
        os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
        subprocess.run(["xdg-mime", "default", "recorder.desktop", "x-scheme-handler/https", "text/html"],
                       env=env, check=True)
        return record

    def test_page_button_starts_the_desktops_browser_with_the_address(self):
        session = self.new_session()
        record = self.register_recorder(session)
        proc, wid = self.start(session)
        page = card_page(0)
        self.assertTrue(page.startswith("https://"))
        for times in range(1, 4):
            click = lambda: self.desktop.run(["xdotool", "mousemove", "--window", str(wid),
                                              *map(str, HOME_PAGE_BUTTON), "click", "1"])
            # Released again once the page is opened: the next press is taken.
            self.assertTrue(self.press_until_released(wid, HOME_PAGE_RECT, click), "the button stayed pressed")
            expected = ["1", page] * times
            got = desktop.wait_for(lambda: (lambda r: r if r == expected else None)(self.read(record)), 5)
            self.assertEqual(got, expected, self.read(record))
        self.close(proc, wid)

    @staticmethod
    def read(path):
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return f.read().splitlines()


if __name__ == "__main__":
    desktop.main()
