"""What survives a restart of the real program, how it ends, and the window's outline."""

import datetime
import os
import pwd
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import xshape  # noqa: E402
from desktop import CARET_INK, DesktopTest, mean_difference, picture  # noqa: E402

CARD = desktop.CARD_AREA
CARD_ONLY = desktop.rect_mask(desktop.WINDOW_SIZE, CARD)
CLOSE_BUTTON = (719, 17)
MEMO = (560, 150)
ROOT_COLOUR = (40, 120, 90)


def today():
    return datetime.date.today().strftime("%Y/%m/%d")


def mask_white():
    mask = picture("BMP", "BaseMsk")
    return mask.sum(axis=2) == 3 * 255


def card_shown(shot):
    """The card picture the card area shows: 0 to 9, or None."""
    x, y, w, h = CARD
    return desktop.card_face(shot[y:y + h, x:x + w])


CUT_OUT = (480, 20)   # window pixels in the notch between the title and the buttons
BESIDE_IT = (400, 20)  # and in the title beside it


class ShapeTest(DesktopTest):

    def shape(self, wid):
        """Where the window shows and takes presses: inside both its bounding shape and its input
        shape."""
        bounding, input_ = (xshape.pixel_set(xshape.bounding_rectangles(self.desktop.display, wid, kind),
                                             *desktop.WINDOW_SIZE) for kind in ("bounding", "input"))
        return bounding & input_

    def depth(self, wid):
        return int(self.desktop.run(["xwininfo", "-id", str(wid)]).stdout.split("Depth:")[1].split()[0])

    def client_rect(self, wid):
        """A framed window's client area on the screen (xdotool counts the frame in)."""
        out = self.desktop.run(["xwininfo", "-id", str(wid)]).stdout
        value = lambda name: int(out.split(name + ":")[1].split()[0])
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))

    def test_see_through_exactly_where_a_compositor_runs(self):
        session = self.new_session()
        proc, wid = self.start_program(session, first_frame=True)
        composited = self.desktop.wm_name in desktop.Desktop.COMPOSITING
        self.assertEqual(self.depth(wid), 32 if composited else 24)
        desktop.end_process(proc)

    def test_a_press_in_a_cut_out_reaches_the_window_behind(self):
        white = mask_white()
        self.assertFalse(white[CUT_OUT[1], CUT_OUT[0]])
        self.assertTrue(white[BESIDE_IT[1], BESIDE_IT[0]])
        session = self.new_session()
        presses = session.path("typist.log")
        with open(presses, "wb") as log:
            typist = subprocess.Popen([desktop.TYPIST], env=self.desktop.env(), stdout=log,
                                      stderr=subprocess.DEVNULL)
        self.addCleanup(desktop.end_process, typist)
        typed = desktop.wait_for(lambda: self.desktop.windows("^typist$"), desktop.START_BOUND)
        self.assertTrue(typed, "the typist's window did not show")
        twid = typed[0]
        before = desktop.still(lambda: self.client_rect(twid))
        self.desktop.run(["xdotool", "windowmove", str(twid), "400", "100"])
        tx, ty, tw, th = desktop.still(lambda: self.client_rect(twid), ready=lambda rect: rect != before)
        # The window opens over the typist, its notch on the typist's middle.
        session.write_settings(dict(OPTIONS, Left=str(tx + tw // 2 - CUT_OUT[0]), Top=str(ty + th // 2 - CUT_OUT[1])))
        proc, wid = self.start_program(session, first_frame=True)
        x, y, _, _ = self.desktop.still_geometry(wid)
        points = [(x + px, y + py) for px, py in (BESIDE_IT, CUT_OUT)]
        for px, py in points:
            self.assertTrue(tx <= px < tx + tw and ty <= py < ty + th, (points, (tx, ty, tw, th)))
        # The press beside the notch is the window's; a press that reached the typist would be
        # written before the one in the notch.
        for px, py in points:
            self.desktop.run(["xdotool", "mousemove", str(px), str(py), "click", "1"])

        def written():
            with open(presses) as f:
                return f.read().splitlines()
        self.assertTrue(desktop.wait_for(written, 5), "the typist got no press")
        self.assertEqual(written(), ["press %d %d" % points[1]])
        desktop.end_process(proc)

    def test_x_shape_is_the_white_of_the_mask_with_and_without_stay_on_top(self):
        white = mask_white()
        for on_top in (False, True):
            with self.subTest(stay_on_top=on_top):
                session = self.new_session()
                session.write_settings({"StayOnTop": int(on_top)})
                proc, wid = self.start_program(session, first_frame=True)
                inside = self.shape(wid)
                self.assertEqual(int((inside != white).sum()), 0, "pixels where shape and mask differ")
                self.assertTrue(white.any() and not white.all())
                above = lambda: ("_NET_WM_STATE_ABOVE" in self.desktop.window_state(wid)[1]) == on_top
                self.assertTrue(desktop.wait_for(above, 5), self.desktop.window_state(wid))
                self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
                self.assertEnds(proc, 0)
                self.assertEqual(session.read_settings()["stayontop"], str(int(on_top)))

    def test_shaped_window_over_a_coloured_desktop(self):
        self.desktop.run(["xsetroot", "-solid", "#%02x%02x%02x" % ROOT_COLOUR]).check_returncode()
        self.addCleanup(self.desktop.run, ["xsetroot", "-solid", "black"])
        session = self.new_session()
        proc, wid = self.start_program(session, first_frame=True)
        white = mask_white()
        patch = desktop.FIRST_FRAME_PATCHES[0]
        px, py, pw, ph = patch
        # Outside the outline (the desktop, a compositor's shadow) and in the patch nothing moves.
        steady = ~white
        steady[py:py + ph, px:px + pw] = True
        shot = os.path.join(desktop.output_dir(), "shaped-window.png")
        # The screen, a compositor's too, shows the window's first frame.
        (x, y, w, h), window = self.desktop.still_on_screen(
            wid, shot, steady, ready=lambda window: mean_difference(window, desktop.base_picture(), *patch) < 6)
        self.assertEqual(window.shape[:2], white.shape, "the window is not wholly on the screen")
        # A compositing window manager such as mutter shows a background of its own, and a
        # shadow: the desktop as it shows once the window has gone, in full.
        self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
        self.assertEnds(proc, 0)
        bare_path = os.path.join(desktop.output_dir(), "bare-desktop.png")
        bare = self.desktop.still_root_shot(bare_path)[y:y + h, x:x + w]
        # Outside the outline the desktop shows; inside, the window's own picture.
        outside = int((~desktop.shaded(window, bare) & ~white).sum())
        self.assertEqual(outside, 0, "pixels of the window's picture outside its outline (window at %s)" % ((x, y),))
        self.assertLess(int((desktop.shaded(window, bare) & white).sum()), 0.01 * int(white.sum()))
        sys.stderr.write("\nshaped window over the desktop: %s\n" % shot)


OPTIONS = {"ResumeOk": "1", "IndexMode": "0", "StayOnTop": "0", "MuteOn": "1", "FezPenBlack": "1",
           "FezPenDown": "1", "LightShow": "0", "MascotSpeed": "7", "NoMascot": "1", "NoHartGauge": "1",
           "MascotVoice": "2"}


class RestartTest(DesktopTest):

    def end(self, how, proc, wid):
        if how == "close button":
            self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, CLOSE_BUTTON), "click", "1"])
        elif how == "window manager":
            self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
        else:
            os.kill(proc.pid, how)
        self.assertEnds(proc, 0)

    def tell_fortune(self, wid, wish):
        # The keys come after the press in the same queue: nothing to wait for between them.
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, MEMO), "click", "1"])
        self.desktop.run(["xdotool", "key", "--window", str(wid), "Escape"])
        self.desktop.type(wid, wish, 40)
        self.assertTrue(desktop.wait_for(lambda: self.memo_ink(wid) > CARET_INK + 10, 5), "the wish does not show")
        self.assertIsNotNone(self.change_card(wid, lambda: self.desktop.run(
            ["xdotool", "key", "--window", str(wid), "Return"])), "Return told no fortune")

    def test_state_survives_every_way_of_ending_again_and_again(self):
        session = self.new_session()
        expected = dict(OPTIONS, Left="60", Top="50", CardNum="5", Wish="恋", CardOK="....l....",
                        Fate="3", OldDate=today(), MemDate=today())
        session.write_settings(expected)
        ends = ["close button", "window manager", signal.SIGTERM, signal.SIGINT, signal.SIGHUP]
        runs = 15
        for run in range(runs):
            how = ends[run % len(ends)]
            with self.subTest(run=run, end=str(how)):
                proc, wid = self.start_program(session, first_frame=True)
                self.assertEqual(self.desktop.geometry(wid)[:2], (int(expected["Left"]), int(expected["Top"])))
                shot = self.still_screenshot(wid, session.path("run-%d.png" % run), CARD_ONLY)
                self.assertEqual(card_shown(shot), int(expected["CardNum"]))
                place = self.drag(wid, 7, 3)
                self.assertIsNotNone(place, "the window did not follow the drag")
                left, top = place
                if run % 3 == 1:
                    wish = "run%d" % run
                    self.tell_fortune(wid, wish)
                    shot = self.still_screenshot(wid, session.path("told-%d.png" % run), CARD_ONLY)
                    told = card_shown(shot)
                    self.assertIsNotNone(told)
                    expected.update(CardNum=str(told), Wish=wish)
                    seen = list(expected["CardOK"])
                    seen[told - 1] = "l"
                    expected["CardOK"] = "".join(seen)
                expected.update(Left=str(left), Top=str(top))
                self.end(how, proc, wid)
                saved = session.read_settings()
                for key, value in expected.items():
                    self.assertEqual(saved.get(key.lower()), value, key)
        self.assertFalse([n for n in os.listdir(session.bin) if n not in ("velmoracle", "Quorix.ini")])

    def test_a_place_partly_off_the_screen_is_kept_where_the_window_manager_allows(self):
        session = self.new_session()
        for left, top in ((-300, 20), (500, 400), (-300, 20)):
            with self.subTest(left=left, top=top):
                session.write_settings(dict(OPTIONS, Left=str(left), Top=str(top)))
                proc, wid = self.start_program(session)
                # Some of the window is off the screen, where no grab reaches: wait for it to be
                # mapped in the window manager's place.
                mapped = lambda: self.desktop.window_state(wid)[0] == "Normal"
                self.assertTrue(desktop.wait_for(mapped, 10), self.desktop.window_state(wid))
                place = self.desktop.still_geometry(wid)[:2]
                # mutter keeps a window wholly on the screen whoever moves it; openbox does not.
                if self.desktop.wm_name == "openbox":
                    self.assertEqual(place, (left, top))
                self.end("window manager", proc, wid)
                saved = session.read_settings()
                self.assertEqual((int(saved["left"]), int(saved["top"])), place)

    def test_kill_in_the_middle_leaves_the_previous_file_whole(self):
        session = self.new_session()
        session.write_settings(dict(OPTIONS, Left="70", Top="40", CardNum="5", CardOK="....l....",
                                    Fate="0", OldDate=today(), MemDate=today()))
        with open(session.settings_file, "rb") as f:
            before = f.read()
        proc, wid = self.start_program(session, first_frame=True)
        self.assertIsNotNone(self.drag(wid, 11, 4), "the window did not follow the drag")
        self.tell_fortune(wid, "abc")
        desktop.end_process(proc, signal.SIGKILL)
        with open(session.settings_file, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(sorted(os.listdir(session.bin)), ["Quorix.ini", "velmoracle"])
        # The next start takes up the old file.
        proc, wid = self.start_program(session)
        self.assertEqual(self.desktop.geometry(wid)[:2], (70, 40))
        desktop.end_process(proc)


class UnwritableFolderTest(DesktopTest):
    """The program run as a user who may not write its folder (the tests run as root)."""

    def test_one_message_at_a_close_and_the_old_file_left_as_it_was(self):
        # A close by the user shows why the save failed and waits for the answer; an end asked
        # for by a signal waits for no one (test_ending.py).
        user = pwd.getpwnam("nobody")
        session = self.new_session()
        for d in (session.home, session.runtime):
            os.chown(d, user.pw_uid, user.pw_gid)
        os.chmod(session.root, 0o755)
        os.chmod(session.bin, 0o755)
        session.write_settings(dict(OPTIONS, Left="80", Top="30", Fate="2", OldDate="2020/01/01",
                                    MemDate="2020/01/01"))
        os.chmod(session.settings_file, 0o644)
        with open(session.settings_file, "rb") as f:
            before = f.read()
        as_nobody = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups"]
        proc, wid = self.start_program(session, as_nobody, first_frame=True)
        self.assertEqual(self.desktop.geometry(wid)[:2], (80, 30))
        # The user's close: a signal's end shows no message.
        close = ["wmctrl", "-i", "-c", hex(wid)]
        self.desktop.run(close).check_returncode()

        boxes = set()

        def answer_boxes():
            for box in set(self.desktop.windows()) - {wid} - boxes:
                boxes.add(box)
                if len(boxes) == 1:
                    # Further closes while the message is up start no second shutdown: a second
                    # box would have no state to wait for, so a while goes by for it to show.
                    self.desktop.run(close)
                    self.desktop.run(close)
                    time.sleep(0.5)
                self.desktop.run(["xdotool", "key", "--window", str(box), "Return"])
            return proc.poll() is not None
        desktop.wait_for(answer_boxes, 20, 0.1)
        self.assertEnds(proc, 0)
        self.assertEqual(len(boxes), 1, "messages shown at exit")
        with open(session.settings_file, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(sorted(os.listdir(session.bin)), ["Quorix.ini", "velmoracle"])


if __name__ == "__main__":
    desktop.main()
