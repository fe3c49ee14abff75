"""One copy per user: a later start raises the first, also when two start at the same instant,
when the runtime folder cannot be used and when the first copy is stopped; and a start
without a display says why in one line."""

import glob
import itertools
import os
import pwd
import resource
import shutil
import signal
import socket
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import xgrab  # noqa: E402
from test_mascot import MASCOT  # noqa: E402
from desktop import DesktopTest, EXIT_BOUND  # noqa: E402

SETTLE = 1.5   # seconds in which a second window would have shown
TYPIST = desktop.TYPIST


def deep_folder(path, length):
    """A folder whose path is `length` bytes long, in folders of 200 bytes."""
    while len(path) + 201 < length:
        path = os.path.join(path, "d" * 200)
        os.mkdir(path, 0o700)
    path = os.path.join(path, "e" * (length - len(path) - 1))
    os.mkdir(path, 0o700)
    return path


class SingleInstanceTest(DesktopTest):

    def test_second_start_hands_over_and_exits(self):
        # case: minimise the first window before the second start
        for minimised in (False, True):
            with self.subTest(minimised=minimised):
                session = self.new_session()
                first, wid = self.start_program(session)
                if minimised:
                    self.desktop.run(["xdotool", "windowminimize", str(wid)])
                    self.assertTrue(desktop.wait_for(
                        lambda: self.desktop.window_state(wid)[0] == "Iconic", 5))
                second = session.start()
                self.assertEnds(second, 0)
                state = desktop.wait_for(
                    lambda: (lambda s: s if s[0] == "Normal" and "_NET_WM_STATE_HIDDEN" not in s[1]
                             else None)(self.desktop.window_state(wid)), 5)
                self.assertIsNotNone(state, "first window not restored: %s" % (self.desktop.window_state(wid),))
                self.assertEqual(self.desktop.windows(), [wid])
                self.assertIsNone(first.poll())
                desktop.end_process(first)


    def test_start_after_a_crash_takes_over_the_stale_socket(self):
        session = self.new_session()
        crashed, _ = self.start_program(session)
        desktop.end_process(crashed, signal.SIGKILL)
        self.assertTrue(desktop.wait_for(lambda: not self.desktop.windows(), 5))
        self.assertTrue(os.listdir(session.runtime), "no socket was left behind to test with")
        restarted, wid = self.start_program(session)
        later = session.start()
        self.assertEnds(later, 0)
        self.assertEqual(self.desktop.windows(), [wid])
        self.assertIsNone(restarted.poll())

    def test_thirty_double_starts_at_the_same_instant_open_one_window(self):
        for trial in range(30):
            with self.subTest(trial=trial):
                session = self.new_session()
                procs = [session.start(), session.start()]
                wid = session.wait_window(desktop.START_BOUND)
                self.assertIsNotNone(wid)
                ended = desktop.wait_for(lambda: [p for p in procs if p.poll() is not None], EXIT_BOUND)
                self.assertEqual(len(ended or []), 1, "both copies ran on, or both ended")
                self.assertEqual(ended[0].returncode, 0)
                desktop.wait_for(lambda: len(self.desktop.windows()) > 1, SETTLE)
                self.assertEqual(self.desktop.windows(), [wid])
                session.close()

    def test_a_runtime_folder_that_cannot_be_used_still_allows_one_copy_only(self):
        def missing(session):
            return os.path.join(session.root, "gone", "run")

        def not_creatable(session):
            open(session.path("a-file"), "w").close()
            return session.path("a-file", "run")

        def not_private(session):
            os.chmod(session.runtime, 0o755)
            return session.runtime

        def someone_elses(session):
            shutil.chown(session.runtime, "nobody")
            return session.runtime

        # case, the folder that must then hold the lock
        cases = [(missing, lambda s: s.path("gone", "run"))] + [
            (case, lambda s: os.path.join(s.tmp, "velmoracle-%d" % os.getuid()))
            for case in (not_creatable, not_private, someone_elses)]
        for case, folder in cases:
            with self.subTest(runtime=case.__name__):
                session = self.new_session()
                try:
                    env = session.env()
                    env["XDG_RUNTIME_DIR"] = case(session)
                    first = session.start(env=env)
                    wid = session.wait_window(desktop.START_BOUND)
                    self.assertIsNotNone(wid)
                    second = session.start(env=env)
                    self.assertEnds(second, 0)
                    self.assertEqual(self.desktop.windows(), [wid])
                    self.assertIsNone(first.poll())
                    self.assertEqual(os.stat(folder(session)).st_mode & 0o777, 0o700)
                    self.assertIn("velmoracle.lock", os.listdir(folder(session)))
                finally:
                    session.close()

    def test_every_folder_that_fails_still_gives_one_window(self):
        nobody = pwd.getpwnam("nobody")
        as_nobody = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups"]

        def others_temporary_folder(session, env):
            del env["XDG_RUNTIME_DIR"]
            taken = os.path.join(session.tmp, "velmoracle-%d" % os.getuid())
            os.mkdir(taken, 0o700)
            os.chown(taken, nobody.pw_uid, nobody.pw_gid)
            return (), lambda: glob.glob(os.path.join(session.tmp, "velmoracle-%d-*" % os.getuid()))

        def read_only_runtime_folder(session, env):
            for d in (session.home, session.runtime, session.tmp):
                os.chown(d, nobody.pw_uid, nobody.pw_gid)
            os.chmod(session.root, 0o755)
            os.chmod(session.bin, 0o777)
            os.chmod(session.runtime, 0o500)
            return as_nobody, lambda: [os.path.join(session.tmp, "velmoracle-%d" % nobody.pw_uid)]

        def runtime_folder_without_a_free_inode(session, env):
            full = session.path("full")
            os.mkdir(full)
            subprocess.run(["mount", "-t", "tmpfs", "-o", "nr_inodes=8,mode=0700", "tmpfs", full], check=True)
            self.addCleanup(subprocess.run, ["umount", "-l", full])
            for n in itertools.count():
                try:
                    open(os.path.join(full, "f%d" % n), "w").close()
                except OSError:
                    break
            env["XDG_RUNTIME_DIR"] = full
            return (), lambda: [os.path.join(session.tmp, "velmoracle-%d" % os.getuid())]

        def runtime_path_of_4085_bytes(session, env):
            path = deep_folder(session.runtime, 4085)
            env["XDG_RUNTIME_DIR"] = path
            return (), lambda: [path]

        for case in (others_temporary_folder, read_only_runtime_folder, runtime_folder_without_a_free_inode,
                     runtime_path_of_4085_bytes):
            with self.subTest(case.__name__):
                session = self.new_session()
                env = session.env()
                prefix, folders = case(session, env)
                first = session.start(prefix, env=env)
                wid = session.wait_window(desktop.START_BOUND)
                self.assertIsNotNone(wid, session.output())
                self.assertEnds(session.start(prefix, env=env), 0)
                desktop.wait_for(lambda: len(self.desktop.windows()) > 1, SETTLE)
                self.assertEqual(self.desktop.windows(), [wid], "a second window, or a message")
                self.assertIsNone(first.poll())
                self.assertEqual(len(folders()), 1, folders())
                self.assertIn("velmoracle.lock", os.listdir(folders()[0]))
                self.assertEqual(os.stat(folders()[0]).st_mode & 0o777, 0o700)
                desktop.end_process(first)
                session.close()

    def test_with_no_folder_to_be_had_the_abstract_name_keeps_one_copy_without_a_word(self):
        session = self.new_session()
        env = session.env()
        del env["XDG_RUNTIME_DIR"]
        env["TMPDIR"] = deep_folder(session.tmp, 4090)  # no name in it fits in a path
        proc = session.start(env=env)
        wid = session.wait_window(desktop.START_BOUND)
        self.assertIsNotNone(wid, session.output())
        self.assertEnds(session.start(env=env), 0)
        desktop.wait_for(lambda: len(self.desktop.windows()) > 1, SETTLE)
        self.assertEqual(self.desktop.windows(), [wid], "a second window, or a message")
        self.assertIsNone(proc.poll())
        self.assertEqual(self.desktop.windows(), [wid])

    def test_a_stopped_first_copy_does_not_hold_up_a_second_start(self):
        session = self.new_session()
        first, wid = self.start_program(session)
        os.kill(first.pid, signal.SIGSTOP)
        self.addCleanup(lambda: first.poll() is None and os.kill(first.pid, signal.SIGCONT))
        second = session.start()
        self.assertEnds(second, 0, bound=8)
        os.kill(first.pid, signal.SIGCONT)
        self.assertEqual(self.desktop.windows(), [wid])


class HardEndsTest(DesktopTest):

    def start_held(self, session, **popen):
        """The program with the usual limit of 1,024 descriptors."""
        def usual_limit():
            resource.setrlimit(resource.RLIMIT_NOFILE, (1024, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
        proc = subprocess.Popen([session.program], env=popen.pop("env", session.env()), cwd=session.root,
                                preexec_fn=usual_limit, **popen)
        session.procs.append(proc)
        wid = session.wait_window(desktop.START_BOUND)
        self.assertIsNotNone(wid)
        return proc, wid

    def assertSavesWithinASecond(self, session, proc):
        proc.send_signal(signal.SIGTERM)
        self.assertTrue(desktop.wait_for(lambda: os.path.exists(session.settings_file), 1.0),
                        "no settings a second after the close")
        self.assertEqual(proc.wait(timeout=EXIT_BOUND), 0)

    def test_held_connections_and_a_flood_of_requests_hold_up_neither_a_raise_nor_a_close(self):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, 4096), hard))
        self.addCleanup(resource.setrlimit, resource.RLIMIT_NOFILE, (soft, hard))
        session = self.new_session()
        proc, wid = self.start_held(session, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        path = os.path.join(session.runtime, "velmoracle.socket")
        held = []
        self.addCleanup(lambda: [c.close() for c in held])
        for _ in range(1100):
            c = socket.socket(socket.AF_UNIX)
            c.setblocking(False)
            try:
                c.connect(path)
            except BlockingIOError:
                pass
            held.append(c)
        flood = socket.socket(socket.AF_UNIX)
        held.append(flood)
        flood.connect(path)
        flood.settimeout(5)
        with self.assertRaises(OSError, msg="a megabyte of requests was read whole"):
            flood.sendall(b"raise\n" * ((1 << 20) // 6 + 1))
        # The mascot goes on moving.
        grabber = xgrab.Grabber(self.desktop.display)
        self.addCleanup(grabber.close)
        seen = [grabber.grab(wid, *MASCOT)]
        moved = lambda: (seen.append(grabber.grab(wid, *MASCOT)) or
                         len({s.tobytes() for s in seen}) >= 3)
        self.assertTrue(desktop.wait_for(moved, 5), "the window stopped drawing")
        # A person starts it again meanwhile: the window is raised, the second start ends.
        self.desktop.run(["xdotool", "windowminimize", str(wid)])
        self.assertTrue(desktop.wait_for(lambda: self.desktop.window_state(wid)[0] == "Iconic", 5))
        self.assertEnds(session.start(), 0)
        self.assertTrue(desktop.wait_for(lambda: self.desktop.window_state(wid)[0] == "Normal", 5))
        self.assertFalse(os.path.exists(session.settings_file))
        self.assertSavesWithinASecond(session, proc)

    def test_a_closed_pipe_for_output_and_sigpipe_end_nothing(self):
        session = self.new_session()
        env = session.env()
        del env["XDG_RUNTIME_DIR"]  # something to warn about before any window
        reader, writer = os.pipe()
        os.close(reader)
        try:
            proc, wid = self.start_held(session, env=env, stdout=writer, stderr=writer)
        finally:
            os.close(writer)
        os.kill(proc.pid, signal.SIGPIPE)
        self.assertIsNone(desktop.wait_for(lambda: proc.poll(), SETTLE), "SIGPIPE ended it")
        self.assertSavesWithinASecond(session, proc)

    def test_the_settings_are_saved_when_the_x_server_goes(self):
        d = desktop.Desktop().start()
        self.addCleanup(d.stop)
        session = desktop.Session(d, desktop.PROGRAM)
        self.addCleanup(session.close)
        proc = session.start()
        self.assertIsNotNone(session.wait_window(desktop.START_BOUND))
        self.assertFalse(os.path.exists(session.settings_file))
        d.xvfb.kill()
        self.assertEqual(proc.wait(timeout=EXIT_BOUND), 1)
        self.assertIn("left", session.read_settings())
        self.assertEqual(session.output().count("velmoracle:"), 0, session.output())


class SecondStartUnderEveryWindowManagerTest(unittest.TestCase):
    """A person types in another program, then starts the toy again from it: the toy's window
    comes to the front, also from minimised, whatever the window manager thinks of focus."""

    def active(self, d):
        out = d.run(["xdotool", "getactivewindow"]).stdout.strip()
        return int(out) if out.isdigit() else None

    def user_time(self, d, wid):
        """The typist's last user time, on the window Qt keeps it on."""
        out = d.run(["xprop", "-id", str(wid), "_NET_WM_USER_TIME_WINDOW"]).stdout
        holder = out.rsplit("#", 1)[-1].strip() if "#" in out else str(wid)
        out = d.run(["xprop", "-id", holder, "_NET_WM_USER_TIME"]).stdout
        return int(out.rsplit("=", 1)[-1]) if "=" in out else None

    def urgent(self, d, wid):
        return "urgency hint bit is set" in d.run(["xprop", "-id", str(wid), "WM_HINTS"]).stdout

    def scene(self, wm):
        """The toy running, then a person typing in another program: (desktop, session, toy, its window)."""
        d = desktop.Desktop(wm=wm).start()
        self.addCleanup(d.stop)
        session = desktop.Session(d, desktop.PROGRAM)
        self.addCleanup(session.close)
        first = session.start()
        wid = session.wait_window(desktop.START_BOUND)
        self.assertIsNotNone(wid)
        typist = subprocess.Popen([TYPIST], env=d.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(desktop.end_process, typist)
        typed = desktop.wait_for(lambda: d.windows("^typist$"), desktop.START_BOUND)
        self.assertTrue(typed, "the typist's window did not show")
        self.twid = typed[0]
        return d, session, first, wid

    def type_elsewhere(self, d):
        d.run(["xdotool", "windowactivate", str(self.twid)])
        self.assertTrue(desktop.wait_for(lambda: self.active(d) == self.twid, 5), "typist not active")
        before = self.user_time(d, self.twid)
        d.run(["xdotool", "key", "--delay", "20", "a", "b", "c"])
        self.assertTrue(desktop.wait_for(lambda: self.user_time(d, self.twid) != before, 5),
                        "the typist stamped no user time")

    def test_the_window_comes_forward_after_keys_to_another_program(self):
        for wm in desktop.Desktop.WINDOW_MANAGERS:
            with self.subTest(wm=wm):
                d, session, first, wid = self.scene(wm)
                self.assertIn('"Velmoracle"', d.run(["xprop", "-id", str(wid), "_NET_WM_ICON_NAME"]).stdout)
                for minimised in (False, True, False, True):
                    with self.subTest(minimised=minimised):
                        if minimised:
                            d.run(["xdotool", "windowminimize", str(wid)])
                            self.assertTrue(desktop.wait_for(lambda: d.window_state(wid)[0] == "Iconic", 5))
                        self.type_elsewhere(d)
                        self.assertEqual(session.start().wait(timeout=EXIT_BOUND), 0)
                        shown = desktop.wait_for(
                            lambda: self.active(d) == wid and d.window_state(wid)[0] == "Normal"
                            and "_NET_WM_STATE_HIDDEN" not in d.window_state(wid)[1], 5)
                        self.assertTrue(shown, "active %s, toy %s in state %s" % (
                            self.active(d), wid, d.window_state(wid)))
                        # Marked while the window manager was slow to let it forward, the mark
                        # goes at the program's next look, once the window is active.
                        self.assertTrue(desktop.wait_for(lambda: not self.urgent(d, wid), 5),
                                        "still marked urgent though active")
                self.assertIsNone(first.poll())

    def test_a_raise_from_before_the_keys_is_shown_in_the_taskbar_where_it_is_refused(self):
        def without_a_time(session):
            asking = socket.socket(socket.AF_UNIX)
            asking.connect(os.path.join(session.runtime, "velmoracle.socket"))
            asking.sendall(b"raise\n")
            asking.close()

        def from_a_click_before_the_keys(session):
            env = session.env()
            env["DESKTOP_STARTUP_ID"] = "launcher-1_TIME1"
            self.assertEqual(session.start(env=env).wait(timeout=EXIT_BOUND), 0)

        for wm in desktop.Desktop.WINDOW_MANAGERS:
            d, session, first, wid = self.scene(wm)
            for ask in (without_a_time, from_a_click_before_the_keys):
                with self.subTest(wm=wm, request=ask.__name__):
                    self.type_elsewhere(d)
                    ask(session)
                    if wm == "mutter":  # it weighs the time against the typist's keys
                        noticed = desktop.wait_for(lambda: self.urgent(d, wid), 5)
                        self.assertEqual(self.active(d), self.twid)
                    else:
                        noticed = desktop.wait_for(lambda: self.active(d) == wid or self.urgent(d, wid), 5)
                    self.assertTrue(noticed, "neither active nor urgent")
                    # The person comes to it: the hint goes.
                    d.run(["xdotool", "windowactivate", str(wid)])
                    self.assertTrue(desktop.wait_for(lambda: self.active(d) == wid and not self.urgent(d, wid), 5))


class NoDisplayTest(unittest.TestCase):

    def test_a_start_without_a_usable_display_says_why_and_ends_with_status_1(self):
        program = os.path.abspath(desktop.PROGRAM)
        work = self.enterContext(__import__("tempfile").TemporaryDirectory())
        silent = os.path.join(work, "wayland-0")
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(silent)  # a Wayland socket nobody serves
        self.addCleanup(listener.close)
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        base.update(HOME=work, XDG_RUNTIME_DIR=work, TMPDIR=work)
        cases = [
            ("no DISPLAY", {}, "DISPLAY is not set"),
            ("a dead display", {"DISPLAY": ":97"}, 'cannot open the X display ":97"'),
            ("a Wayland socket with no compositor", {"WAYLAND_DISPLAY": silent}, "needs XWayland"),
        ]
        for name, extra, words in cases:
            with self.subTest(name):
                run = subprocess.run([program], env=dict(base, **extra), capture_output=True, text=True,
                                     timeout=EXIT_BOUND, cwd=work)
                self.assertEqual(run.returncode, 1, run.stderr)
                lines = run.stderr.splitlines()
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertIn(words, lines[0])
                self.assertFalse([f for f in os.listdir(work) if f.startswith("core")])


if __name__ == "__main__":
    desktop.main()
