"""The settings file and the wallpaper picture on the real program, run as root in a folder that
another user owns and has filled with what a hostile user would: a setuid program as the settings,
planted links and names, pipes where files belong, links; and as that user with a folder it may
not write."""

import datetime
import os
import pwd
import signal
import stat
import subprocess
import sys
import time

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from test_menu import ALL_SEEN, WALL_FILE, MenuDesktopTest  # noqa: E402

SETTINGS = desktop.SETTINGS_NAME
OLD_DATE = "2020/01/01"
SIGTERM_BOUND = 1.0      # seconds from SIGTERM to the end, with the settings written
PRESS_BOUND = 2.0        # seconds for a press on the box's button to show


def today():
    return datetime.date.today().strftime("%Y/%m/%d")


def other_user():
    return pwd.getpwnam("nobody")


def as_other_user():
    user = other_user()
    return ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups"]


def session_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def give(path):
    user = other_user()
    os.lchown(path, user.pw_uid, user.pw_gid)


class FilesTest(MenuDesktopTest):

    def hostile_session(self, program_user=False):
        """A session whose program folder belongs to the other user; with program_user its home
        and runtime folder too, for a program run as that user."""
        session = self.new_session()
        os.chmod(session.root, 0o755)
        os.chmod(session.bin, 0o755)
        give(session.bin)
        if program_user:
            for d in (session.home, session.runtime):
                give(d)
        return session

    def write_settings(self, session, path=None, **keys):
        session.write_settings(dict({"ResumeOk": 1, "CardOK": ALL_SEEN, "MemDate": OLD_DATE}, **keys))
        if path:
            os.rename(session.settings_file, path)

    def launch(self, session, prefix=()):
        proc = session.start(prefix, env=self.session_env(session))
        wid = session.wait_window(desktop.START_BOUND)
        self.assertIsNotNone(wid, "no window; the program said:\n" + session.output()[-3000:])
        return proc, wid

    def boxes(self, wid):
        return set(self.desktop.windows()) - {wid}

    def wait_box(self, wid, name):
        """The one message box beside the window, kept as a picture for a person to look at."""
        found = desktop.wait_for(lambda: self.boxes(wid), 10)
        self.assertTrue(found, "no message box")
        self.assertEqual(len(found), 1)
        box = found.pop()
        self.assertTrue(self.desktop.is_dialog(box), "the window beside the program's is no message box")
        shots = os.environ.get("VELMORACLE_SHOTS") or desktop.output_dir()
        os.makedirs(shots, exist_ok=True)
        path = os.path.join(shots, name + ".png")
        # The box is drawn a moment after it is mapped.
        desktop.wait_for(lambda: self.desktop.screenshot(box, path).std() > 10, 5)
        sys.stderr.write("\nmessage box: %s\n" % path)
        return box

    def close_window(self, wid):
        """The user's close: the message of a failed save shows then (a signal's end shows none)."""
        self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()

    def terminate(self, proc):
        started = time.monotonic()
        os.kill(proc.pid, signal.SIGTERM)
        self.assertEnds(proc, 0, desktop.EXIT_BOUND)
        self.assertLess(time.monotonic() - started, SIGTERM_BOUND)

    def terminate_saying_why(self, session, proc):
        """SIGTERM: the end waits for no one, and the save's failure goes to standard error."""
        self.terminate(proc)
        self.assertIn("設定ファイルを書き込めませんでした", session.output())

    def make_wallpaper(self, session, wid):
        wall = os.path.join(session.bin, WALL_FILE)
        before = os.lstat(wall).st_mtime_ns if os.path.lexists(wall) else None
        self.choose(wid, "w")
        self.assertTrue(desktop.wait_for(lambda: os.path.lexists(wall) and stat.S_ISREG(os.lstat(wall).st_mode)
                                         and os.lstat(wall).st_mtime_ns != before, 10), "no wallpaper made")
        with open(wall, "rb") as f:
            self.assertEqual(f.read(2), b"BM")
        return wall

    def assertSaved(self, path):
        """The settings of this run are in the file: its last-seen date is today's."""
        with open(path, "rb") as f:
            text = f.read()
        self.assertIn(b"\r\nMemDate=%s\r\n" % today().encode(), text)

    def folder_names(self, session):
        return sorted(os.listdir(session.bin))


class HostileFolderTest(FilesTest):

    def test_a_setuid_program_as_the_settings_comes_back_without_setuid_and_still_its_owners(self):
        session = self.hostile_session()
        self.write_settings(session, Left=70, Top=40)
        give(session.settings_file)
        os.chmod(session.settings_file, 0o4755)
        for run in range(2):
            with self.subTest(run=run):
                proc, wid = self.launch(session)
                self.terminate(proc)
                st = os.lstat(session.settings_file)
                self.assertEqual(stat.S_IMODE(st.st_mode), 0o755)
                self.assertEqual((st.st_uid, st.st_gid), (other_user().pw_uid, other_user().pw_gid))
                self.assertSaved(session.settings_file)
        self.assertEqual(self.folder_names(session), [SETTINGS, "velmoracle"])

    def test_planted_links_and_names_change_nothing_outside_and_the_wallpaper_is_still_made(self):
        session = self.hostile_session()
        self.write_settings(session)
        elsewhere = session.path("root-only")
        with open(elsewhere, "wb") as f:
            f.write(b"root's own")
        os.chmod(elsewhere, 0o600)
        planted = {WALL_FILE + ".new": "link", "." + WALL_FILE + ".new": "fifo",
                   "." + WALL_FILE + ".0000000000000000": "link", WALL_FILE + ".tmp": "fifo"}
        for name, kind in planted.items():
            path = os.path.join(session.bin, name)
            os.symlink(elsewhere, path) if kind == "link" else os.mkfifo(path)
            give(path)
        proc, wid = self.launch(session)
        for run in range(3):
            with self.subTest(run=run):
                wall = self.make_wallpaper(session, wid)
                st = os.lstat(wall)
                self.assertEqual(stat.S_IMODE(st.st_mode), 0o666 & ~session_umask())
        with open(elsewhere, "rb") as f:
            self.assertEqual(f.read(), b"root's own")
        for name, kind in planted.items():
            mode = os.lstat(os.path.join(session.bin, name)).st_mode
            self.assertTrue(stat.S_ISLNK(mode) if kind == "link" else stat.S_ISFIFO(mode), name)
        self.terminate(proc)
        self.assertSaved(session.settings_file)
        self.assertEqual(self.folder_names(session), sorted([SETTINGS, WALL_FILE, "velmoracle", *planted]))

    def test_a_fifo_as_the_settings_starts_says_why_and_ends_at_sigterm_with_the_settings_saved(self):
        session = self.hostile_session()
        os.mkfifo(session.settings_file)
        give(session.settings_file)
        proc, wid = self.launch(session)
        self.wait_box(wid, "settings-fifo-at-start")
        # The message holds up nothing: the end of the session ends the program with the box up.
        self.terminate(proc)
        self.assertTrue(stat.S_ISREG(os.lstat(session.settings_file).st_mode))
        self.assertSaved(session.settings_file)
        self.assertEqual(self.folder_names(session), [SETTINGS, "velmoracle"])

    def test_a_fifo_as_the_wallpaper_is_replaced_by_the_picture_and_sigterm_still_ends_it(self):
        session = self.hostile_session()
        self.write_settings(session)
        wall = os.path.join(session.bin, WALL_FILE)
        os.mkfifo(wall)
        give(wall)
        proc, wid = self.launch(session)
        self.make_wallpaper(session, wid)
        self.assertFalse(self.boxes(wid))
        self.terminate(proc)
        self.assertSaved(session.settings_file)

    def test_a_link_of_the_other_user_is_refused_with_a_message_and_nothing_is_written_through(self):
        session = self.hostile_session()
        target = session.path("root-only.ini")
        self.write_settings(session, target, Left=90, Top=60)
        with open(target, "rb") as f:
            before = f.read()
        os.symlink(target, session.settings_file)
        give(session.settings_file)
        proc, wid = self.launch(session)
        self.answer_box(self.wait_box(wid, "settings-foreign-link-at-start"))
        self.assertNotEqual(self.desktop.still_geometry(wid)[:2], (90, 60), "the settings were read through the link")
        self.terminate_saying_why(session, proc)
        self.assertTrue(os.path.islink(session.settings_file))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), before)

    def test_a_link_to_an_endless_device_is_not_read_and_not_written_through(self):
        session = self.hostile_session()
        os.symlink("/dev/zero", session.settings_file)
        proc, wid = self.launch(session)
        self.answer_box(self.wait_box(wid, "settings-device-at-start"))
        self.terminate_saying_why(session, proc)
        self.assertEqual(os.readlink(session.settings_file), "/dev/zero")
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/zero").st_mode))

    def test_a_huge_settings_file_is_not_read_and_kept_whole(self):
        session = self.hostile_session()
        self.write_settings(session)
        give(session.settings_file)
        os.truncate(session.settings_file, 20 * 1024 * 1024)
        proc, wid = self.launch(session)
        self.answer_box(self.wait_box(wid, "settings-huge-at-start"))
        self.terminate_saying_why(session, proc)
        self.assertEqual(os.lstat(session.settings_file).st_size, 20 * 1024 * 1024)

    def test_a_byte_order_mark_is_read_past_and_kept_with_one_section(self):
        session = self.hostile_session()
        self.write_settings(session, Left=70, Top=40)
        with open(session.settings_file, "rb") as f:
            text = f.read()
        with open(session.settings_file, "wb") as f:
            f.write(b"\xef\xbb\xbf" + text)
        proc, wid = self.launch(session)
        self.assertTrue(desktop.wait_for(lambda: self.desktop.geometry(wid)[:2] == (70, 40), 3),
                        "the settings after the mark were not read")
        self.terminate(proc)
        with open(session.settings_file, "rb") as f:
            saved = f.read()
        self.assertTrue(saved.startswith(b"\xef\xbb\xbf[" + SETTINGS.encode() + b"]\r\n"))
        self.assertEqual(saved.count(b"[" + SETTINGS.encode() + b"]"), 1)
        self.assertSaved(session.settings_file)

    def test_a_wallpaper_that_cannot_be_written_says_so_and_names_the_picture(self):
        session = self.hostile_session()
        self.write_settings(session)
        os.makedirs(os.path.join(session.bin, WALL_FILE, "inside"))
        proc, wid = self.launch(session)
        self.open_menu(wid)
        self.desktop.run(["xdotool", "key", "w"])
        self.answer_box(self.wait_box(wid, "wallpaper-folder-in-the-way"))
        self.assertTrue(os.path.isdir(os.path.join(session.bin, WALL_FILE, "inside")))
        self.terminate(proc)
        self.assertSaved(session.settings_file)


class OtherUsersProgramTest(FilesTest):
    """The program run as the other user, on files of its own."""

    def test_a_settings_link_to_the_users_own_file_is_updated_through_the_link(self):
        session = self.hostile_session(program_user=True)
        dotfiles = session.path("dotfiles")
        os.makedirs(dotfiles)
        give(dotfiles)
        target = os.path.join(dotfiles, SETTINGS)
        self.write_settings(session, target, Left=90, Top=60)
        give(target)
        os.symlink(target, session.settings_file)
        give(session.settings_file)
        for run in range(2):
            with self.subTest(run=run):
                proc, wid = self.launch(session, as_other_user())
                self.assertTrue(desktop.wait_for(lambda: self.desktop.geometry(wid)[:2] == (90, 60), 3),
                                "the settings were not read through the link")
                self.terminate(proc)
                self.assertTrue(os.path.islink(session.settings_file))
                self.assertSaved(target)
                self.assertEqual(os.listdir(dotfiles), [SETTINGS])

    def test_a_folder_it_may_not_write_with_a_file_it_may_keeps_the_settings_without_a_word(self):
        session = self.hostile_session(program_user=True)
        os.chown(session.bin, 0, 0)
        self.write_settings(session, Left=80, Top=30)
        give(session.settings_file)
        os.chmod(session.settings_file, 0o644)
        for run in range(2):
            with self.subTest(run=run):
                proc, wid = self.launch(session, as_other_user())
                self.assertTrue(desktop.wait_for(lambda: self.desktop.geometry(wid)[:2] == (80, 30), 3))
                self.terminate(proc)
                self.assertFalse(self.boxes(wid))
                self.assertSaved(session.settings_file)
        self.assertEqual(self.folder_names(session), [SETTINGS, "velmoracle"])


class MessageBoxMouseTest(FilesTest):
    """The message box's OK button under the mouse, as a push button: only the left button's
    release over it gives it; the box stays through anything else."""

    def ok_button(self, box, path):
        """The OK button's rectangle in the box: its rose face."""
        shot = self.desktop.screenshot(box, path)
        r, g, b = shot[..., 0], shot[..., 1], shot[..., 2]
        ys, xs = numpy.nonzero((r > 170) & (g > 90) & (g < 200) & (b > 110) & (r > g + 40))
        self.assertGreater(len(xs), 500, "no rose button in the box")
        return xs.min(), ys.min(), xs.max() + 1 - xs.min(), ys.max() + 1 - ys.min()

    def button_face(self, box, rect, path):
        """The button's pixels, or None once the box is gone."""
        x, y, w, h = rect
        try:
            shot = self.desktop.screenshot(box, path)
        except subprocess.CalledProcessError:
            return None
        return shot[y:y + h, x:x + w]

    def wait_face(self, box, rect, path, pressed, released, after):
        """Until the button looks pressed (or released again): what was done before was taken by
        then, so the box's staying says it did not give OK."""
        def looks():
            face = self.button_face(box, rect, path)
            if face is None:
                return "gone"
            return abs(face - released).mean() > 10 if pressed else abs(face - released).mean() < 2
        seen = desktop.wait_for(looks, PRESS_BOUND)
        self.assertNotEqual(seen, "gone", "the box went after " + after)
        self.assertTrue(seen, "the button never looked %s after %s" % ("pressed" if pressed else "released", after))
        self.assertIn(box, self.desktop.windows(), "the box went after " + after)

    def mouse(self, *args):
        self.desktop.run(["xdotool", *args]).check_returncode()

    def test_only_a_left_click_on_ok_closes_the_box(self):
        mouse = self.mouse
        for run in range(3):
            with self.subTest(run=run):
                session = self.hostile_session()
                os.symlink("/dev/zero", session.settings_file)
                proc, wid = self.launch(session)
                try:
                    box = self.wait_box(wid, "ok-by-mouse")
                    shot = session.path("box.png")
                    rect = self.ok_button(box, shot)
                    released = self.button_face(box, rect, shot)
                    cx, cy = rect[0] + rect[2] // 2, rect[1] + rect[3] // 2
                    mouse("mousemove", "--window", str(box), str(cx), str(cy))
                    for button in ("3", "2"):
                        mouse("mousedown", button)
                        mouse("mouseup", button)
                    mouse("mousedown", "1")
                    self.wait_face(box, rect, shot, True, released, "a right and a middle click on OK")
                    mouse("mousemove", "--window", str(box), str(cx), str(rect[1] - 30))
                    self.wait_face(box, rect, shot, False, released, "a left press taken off OK")
                    mouse("mouseup", "1")
                    mouse("mousemove", "--window", str(box), str(cx), str(cy), "mousedown", "1")
                    self.wait_face(box, rect, shot, True, released, "a release beside OK")
                    mouse("mouseup", "1")
                    self.assertTrue(desktop.wait_for(lambda: box not in self.desktop.windows(), desktop.BOX_ANSWER_BOUND),
                                    "the box stayed after a click on OK")
                    self.terminate(proc)
                finally:
                    # A failed round must not leave the button held for the next one.
                    self.desktop.run(["xdotool", "mouseup", "1"])
                    desktop.end_process(proc)


if __name__ == "__main__":
    desktop.main()
