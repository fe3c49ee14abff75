"""Desktop helpers that do not answer: stand-ins for the programs and the session bus the
program asks for the wallpaper and the illustrator's page, that never answer, or close their
output and stay. The window goes on drawing and answering presses meanwhile, and the wallpaper's
wait ends at its bound with one message."""

import os
import signal
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from test_menu import ALL_SEEN, HOME_PAGE_BUTTON, MenuDesktopTest, card_page  # noqa: E402

LIGHT_AREA = (160, 252, 87, 87)       # the star and its sparks, at the star's home
CREATOR_BUTTON = (457, 549, 150, 35)  # drawn pressed while held
PRESS_BOUND = 1.0                     # seconds for a press to show (a stuck helper would hold it for its 5)
WALLPAPER_BOUND = 5                   # seconds the program waits for the desktop
SLACK = 3                             # seconds more before the message counts as late

NEVER_ANSWERS = "exec sleep 1000\n"
CLOSES_AND_STAYS = "exec >&- 2>&- <&-\nexec sleep 1000\n"


class HelperTest(MenuDesktopTest):

    def stand_in(self, session, name, body):
        """A program of that name first on the program's PATH, noting each start. The program
        starts a browser detached, so the test ends what its stand-ins left running."""
        folder = session.path("stand-ins")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        pids = session.path(name + ".pids")
        with open(path, "w") as f:
            f.write("#!/bin/sh\necho $$ >> '%s'\nprintf '%%s\\n' \"$*\" >> '%s'\n%s"
                    % (pids, session.path(name + ".starts"), body))
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        self.addCleanup(end_listed, pids)

    def starts(self, session, name):
        path = session.path(name + ".starts")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return f.read().splitlines()

    def session_env(self, session):
        env = super().session_env(session)
        env["PATH"] = session.path("stand-ins") + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        env.update(getattr(self, "extra_env", {}))
        return env

    def grab(self, wid, area):
        x, y, _, _ = self.desktop.geometry(wid)
        ax, ay, w, h = area
        return self.grabber.grab(self.root, x + ax, y + ay, w, h).astype(int)

    def start(self, session, settings=None):
        """The program and its window, once it draws."""
        if settings:
            session.write_settings(settings)
        self.others = set(self.desktop.windows())
        proc = session.start(env=self.session_env(session))
        self.addCleanup(desktop.end_process, proc)
        wid = desktop.wait_for(lambda: next((w for w in self.desktop.windows() if w not in self.others), None),
                               desktop.START_BOUND)
        self.assertIsNotNone(wid, "no window")
        self.others.add(wid)
        self.desktop.still_geometry(wid)
        first = self.grab(wid, LIGHT_AREA)
        self.assertTrue(desktop.wait_for(lambda: abs(self.grab(wid, LIGHT_AREA) - first).mean() > 0.1, 5),
                        "the window does not draw")
        return proc, wid

    def boxes(self, wid):
        """The program's message boxes."""
        return [w for w in self.desktop.windows() if w not in self.others]

    def assertLively(self, wid, until):
        """Until until() holds: the light area keeps changing, and a press on the creator
        button shows within PRESS_BOUND each time."""
        frames = presses = 0
        last = self.grab(wid, LIGHT_AREA)
        released = self.grab(wid, CREATOR_BUTTON)
        while not until():
            self.assertTrue(desktop.wait_for(lambda: abs(self.grab(wid, CREATOR_BUTTON) - released).mean() < 1, 2),
                            "the button stayed pressed")
            pressed_from = self.grab(wid, CREATOR_BUTTON)
            self.desktop.run(["xdotool", "mousemove", "--window", str(wid), "530", "565", "mousedown", "1"])
            pressed = time.monotonic()
            shown = desktop.wait_for(lambda: (abs(self.grab(wid, CREATOR_BUTTON) - pressed_from).mean() > 2)
                                     and time.monotonic(), 2, 0.005)
            self.desktop.run(["xdotool", "mouseup", "1"])
            if shown is None and until():
                break  # the message came up over the window as it was pressed
            self.assertIsNotNone(shown, "a press did not show")
            self.assertLess(shown - pressed, PRESS_BOUND, "a press showed late")
            presses += 1
            light = desktop.wait_for(lambda: (lambda g: [g] if abs(g - last).mean() > 0.1 else None)(
                self.grab(wid, LIGHT_AREA)), 1, 0.01)
            self.assertIsNotNone(light, "the light stood still")
            last = light[0]
            frames += 1
        return frames, presses

    def wait_out_the_wallpaper(self, session, proc, wid):
        chosen = time.monotonic()
        self.choose(wid, "w")
        # Past the bound and its slack the wait is over, message or none.
        frames, presses = self.assertLively(
            wid, lambda: self.boxes(wid) or time.monotonic() - chosen > WALLPAPER_BOUND + 2 * SLACK)
        waited = time.monotonic() - chosen
        self.assertGreater(presses, 5, "%.1f s, %s" % (time.monotonic() - chosen, self.boxes(wid)))
        self.assertGreater(waited, WALLPAPER_BOUND - 0.5)
        self.assertLess(waited, WALLPAPER_BOUND + SLACK)
        # One message, and no second one after it.
        boxes = self.boxes(wid)
        self.assertEqual(len(boxes), 1)
        self.assertIsNone(desktop.wait_for(lambda: len(self.boxes(wid)) > 1, 2))
        self.answer_box(boxes[0])
        self.assertTrue(os.path.isfile(os.path.join(session.bin, "Wall2006.bmp")))
        self.close(proc, wid)

    def close(self, proc, wid):
        desktop.end_process(proc)
        self.assertEqual(proc.wait(timeout=desktop.EXIT_BOUND), 0)


class WallpaperHelperTest(HelperTest):

    def test_feh_that_never_answers_or_closes_its_output_and_stays(self):
        for what, body in (("never answers", NEVER_ANSWERS), ("closes its output and stays", CLOSES_AND_STAYS)):
            with self.subTest(what):
                session = self.new_session()
                self.stand_in(session, "feh", body)
                proc, wid = self.start(session, {"CardOK": ALL_SEEN})
                self.wait_out_the_wallpaper(session, proc, wid)
                self.assertEqual(len(self.starts(session, "feh")), 1)


def end_listed(pids_path):
    if not os.path.exists(pids_path):
        return
    with open(pids_path) as f:
        pids = list(map(int, f.read().split()))
    for pid in pids:
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if f.read() == b"sleep\x001000\x00":  # still the stand-in, not a pid used again
                    os.kill(pid, signal.SIGKILL)
        except (FileNotFoundError, ProcessLookupError):
            pass


class StoppedBus:
    """A session bus of its own, stopped once the window is up: it takes connections and
    messages and never answers."""

    def __init__(self):
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             capture_output=True, text=True, check=True).stdout.split()
        self.address, self.pid = out[0], int(out[1])

    def stop(self):
        os.kill(self.pid, signal.SIGSTOP)

    def close(self):
        os.kill(self.pid, signal.SIGKILL)
        os.kill(self.pid, signal.SIGCONT)


class BusWallpaperTest(HelperTest):
    """Xfce's xfconf and GNOME's settings store, both behind a session bus that never answers."""

    def test_a_bus_that_never_answers(self):
        for current, backend in (("XFCE", None), ("GNOME", "dconf")):
            with self.subTest(current):
                session = self.new_session()
                bus = StoppedBus()
                self.addCleanup(bus.close)
                self.extra_env = {"XDG_CURRENT_DESKTOP": current, "DBUS_SESSION_BUS_ADDRESS": bus.address}
                if backend:
                    self.extra_env["GSETTINGS_BACKEND"] = backend
                proc, wid = self.start(session, {"CardOK": ALL_SEEN})
                bus.stop()
                self.wait_out_the_wallpaper(session, proc, wid)


class BrowserHelperTest(HelperTest):

    def test_default_action_and_browser_that_never_answer(self):
        for what, helper, body in (("xdg-open never answers", "xdg-open", NEVER_ANSWERS),
                                   ("xdg-open closes its output and stays", "xdg-open", CLOSES_AND_STAYS),
                                   ("the browser closes its output and stays", "web", CLOSES_AND_STAYS)):
            with self.subTest(what):
                session = self.new_session()
                self.extra_env = {"XDG_DATA_DIRS": session.path("no-data")}  # no browser of the system's
                self.stand_in(session, helper, body)
                self.stand_in(session, "xdg-mime", NEVER_ANSWERS)  # GIO reads the desktop's lists itself
                if helper == "web":
                    self.make_default(session)
                proc, wid = self.start(session)
                page = card_page(0)
                for times in range(1, 4):
                    self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, HOME_PAGE_BUTTON),
                                      "click", "1"])
                    self.assertTrue(desktop.wait_for(lambda: len(self.starts(session, helper)) >= times, 5))
                    pressed = [0]
                    self.assertLively(wid, lambda: pressed.append(0) or len(pressed) > 4)
                self.assertEqual(self.starts(session, helper), [page] * 3)
                self.assertEqual(self.starts(session, "xdg-mime"), [])
                self.close(proc, wid)

    def make_default(self, session):
        env = self.session_env(session)
        apps = os.path.join(env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps)
        with open(os.path.join(apps, "web.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Web\nExec=web %u\n")
        os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
        with open(os.path.join(env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/https=web.desktop\n")


if __name__ == "__main__":
    desktop.main()
