"""The end of the program on the real program when its save cannot go as usual: a folder it may
not write, a full disk, a disk made read-only after the start, few descriptors. A signal ends it
within a bounded time without waiting for anyone, and nothing on disk is lost; kills in the
middle of saves leave nothing behind once it starts again; a folder swapped for a link after the
start is not written through; a FIFO as the desktop's list of applications does not keep a page
from opening; no free inode anywhere still gives one copy."""

import datetime
import itertools
import os
import pwd
import random
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from test_helpers import HelperTest  # noqa: E402
from test_menu import HOME_PAGE_BUTTON, card_page  # noqa: E402

SETTINGS = desktop.SETTINGS_NAME
END_BOUND = 3.0        # seconds from SIGTERM to the process's end, whatever the save does
LOOKUP_BOUND = 2.0     # seconds the program waits for the desktop's default browser
OLD = ("[Quorix.ini]\r\nCardNum=3\r\nMemDate=2020/01/01\r\nWish=old wish\r\n").encode("cp932")
KILLS = 50
SAVE_MOMENTS = 0.006   # kills land up to this long after SIGTERM: in the middle of the save


def nobody():
    return pwd.getpwnam("nobody")


def as_nobody():
    user = nobody()
    return ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups"]


def give(path):
    os.lchown(path, nobody().pw_uid, nobody().pw_gid)


def today():
    return datetime.date.today().strftime("%Y/%m/%d").encode()


def whole(data):
    """A settings file as the program writes it: its section, every line ended, a date."""
    return data.startswith(b"[Quorix.ini]\r\n") and data.endswith(b"\r\n") and b"\r\nMemDate=" in data


def read(path):
    with open(path, "rb") as f:
        return f.read()


class EndingTest(HelperTest):

    def mount_tmpfs(self, path, options):
        os.makedirs(path, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", path], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", path])

    def program_in(self, session, folder):
        """The program moved into folder, which becomes its program folder."""
        program = os.path.join(folder, os.path.basename(session.program))
        shutil.copy2(session.program, program)
        session.program = program
        return os.path.join(folder, SETTINGS)

    def others_session(self):
        """A session for a program run as the other user: its own home, runtime and temporary
        folder, the program folder root's."""
        session = self.new_session()
        os.chmod(session.root, 0o755)
        for d in (session.home, session.runtime, session.tmp):
            give(d)
        return session

    def launch(self, session, prefix=(), env=None):
        proc = session.start(prefix, env=env or self.session_env(session))
        self.addCleanup(desktop.end_process, proc)
        wid = session.wait_window(desktop.START_BOUND)
        self.assertIsNotNone(wid, "no window; the program said:\n" + session.output()[-3000:])
        return proc, wid

    def assertEndsSoonAfterSigterm(self, proc, session):
        started = time.monotonic()
        os.kill(proc.pid, signal.SIGTERM)
        try:
            status = proc.wait(timeout=END_BOUND)
        except subprocess.TimeoutExpired:
            doing = desktop.describe_process(proc.pid)
            self.fail("still running %.0f s after SIGTERM; windows %s\n%s\nthe program said:\n%s"
                      % (END_BOUND, self.desktop.windows(), doing, session.output()[-3000:]))
        took = time.monotonic() - started
        sys.stderr.write("\nended %.3f s after SIGTERM with status %d\n" % (took, status))
        self.assertLess(took, END_BOUND)
        return status

    def test_a_sigterm_ends_it_within_the_bound_whatever_keeps_the_save_from_the_disk(self):
        def unwritable_folder(session):
            settings = session.settings_file
            return settings, as_nobody(), None

        def full_disk(session):
            disk = session.path("disk")
            self.mount_tmpfs(disk, "size=%dk" % (os.path.getsize(session.program) // 1024 + 256))
            settings = self.program_in(session, disk)
            return settings, (), lambda: fill(disk)

        def read_only_remount(session):
            disk = session.path("disk")
            self.mount_tmpfs(disk, "size=64m")
            settings = self.program_in(session, disk)
            return settings, (), lambda: subprocess.run(["mount", "-o", "remount,ro", disk], check=True)

        def sixteen_descriptors(session):
            limited = ["sh", "-c", 'ulimit -n 16; exec "$0" 5</dev/null 6</dev/null']
            return session.settings_file, limited, None

        for case, saved in ((unwritable_folder, False), (full_disk, False), (read_only_remount, False),
                            (sixteen_descriptors, True)):
            with self.subTest(case.__name__):
                session = self.others_session() if case is unwritable_folder else self.new_session()
                settings, prefix, after_start = case(session)
                with open(settings, "wb") as f:
                    f.write(OLD)
                proc, wid = self.launch(session, prefix)
                if after_start:
                    after_start()
                self.assertEndsSoonAfterSigterm(proc, session)
                data = read(settings)
                if saved:
                    self.assertTrue(whole(data) and b"MemDate=" + today() in data, data)
                else:
                    self.assertEqual(data, OLD)
                    self.assertIn("設定ファイルを書き込めませんでした", session.output())
                self.assertEqual(self.desktop.windows(), [], "a window stayed")

    def test_the_x_server_going_with_a_folder_it_may_not_write_ends_it_saying_why(self):
        d = desktop.Desktop().start()
        self.addCleanup(d.stop)
        session = desktop.Session(d, desktop.PROGRAM)
        self.addCleanup(session.close)
        os.chmod(session.root, 0o755)
        for folder in (session.home, session.runtime, session.tmp):
            give(folder)
        with open(session.settings_file, "wb") as f:
            f.write(OLD)
        proc = session.start(as_nobody())
        self.addCleanup(desktop.end_process, proc)
        self.assertIsNotNone(session.wait_window(desktop.START_BOUND), session.output())
        started = time.monotonic()
        d.xvfb.kill()
        self.assertEqual(proc.wait(timeout=desktop.EXIT_BOUND), 1)
        self.assertLess(time.monotonic() - started, END_BOUND)
        self.assertEqual(read(session.settings_file), OLD)
        self.assertIn("設定ファイルを書き込めませんでした", session.output())

    def test_a_close_by_the_user_still_shows_the_message_and_a_sigterm_then_ends_without_it(self):
        session = self.others_session()
        with open(session.settings_file, "wb") as f:
            f.write(OLD)
        self.others = set(self.desktop.windows())
        proc, wid = self.launch(session, as_nobody())
        self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
        box = desktop.wait_for(lambda: [w for w in self.desktop.windows() if w != wid], 10)
        self.assertTrue(box, "no message after a close by the user")
        self.assertIsNone(proc.poll(), "the message did not wait for the user")
        # The end asked for now does not wait for the box.
        self.assertEndsSoonAfterSigterm(proc, session)
        self.assertEqual(read(session.settings_file), OLD)

    def test_a_notification_service_that_answers_after_3_s_gets_the_notice_and_holds_up_nothing(self):
        session = self.new_session()
        session.start_accessibility()  # a session bus of the session's own
        noted = session.path("notices")
        service = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                     "slow_notices.py"), "3", noted],
                                   env=self.session_env(session))
        session.services.append(service)
        self.assertTrue(desktop.wait_for(lambda: os.path.exists(noted + ".ready"), 10), "no notification service")
        disk = session.path("disk")
        self.mount_tmpfs(disk, "size=64m")
        settings = self.program_in(session, disk)
        with open(settings, "wb") as f:
            f.write(OLD)
        proc, wid = self.launch(session)
        subprocess.run(["mount", "-o", "remount,ro", disk], check=True)
        self.assertEndsSoonAfterSigterm(proc, session)
        self.assertEqual(read(settings), OLD)
        self.assertTrue(desktop.wait_for(lambda: os.path.exists(noted) and "設定ファイルを書き込めませんでした" in
                                         read(noted).decode(), 5), "no notice came")

    def test_kills_in_the_middle_of_saves_leave_nothing_once_it_starts_again(self):
        session = self.new_session()
        rounds = random.Random(33)
        left = lefts = 0
        for kill in range(KILLS):
            proc, wid = self.launch(session)
            os.kill(proc.pid, signal.SIGTERM)
            time.sleep(rounds.uniform(0, SAVE_MOMENTS))  # a random moment, not a wait
            os.kill(proc.pid, signal.SIGKILL)
            proc.wait(timeout=desktop.EXIT_BOUND)
            self.assertTrue(desktop.wait_for(lambda: not self.desktop.windows(), 5), "the window stayed")
            leftovers = len([n for n in os.listdir(session.bin) if n.startswith(".")])
            left = max(left, leftovers)
            lefts += leftovers > 0
            if os.path.exists(session.settings_file):
                self.assertTrue(whole(read(session.settings_file)), "kill %d: %r" % (kill, read(session.settings_file)))
        sys.stderr.write("\n%d of %d kills left a new file beside the settings (at most %d at once)\n"
                         % (lefts, KILLS, left))
        proc, wid = self.launch(session)
        self.close(proc, wid)
        self.assertEqual(sorted(os.listdir(session.bin)), sorted([SETTINGS, os.path.basename(session.program)]))
        self.assertTrue(whole(read(session.settings_file)))

    def test_a_program_folder_swapped_for_a_link_after_the_start_is_not_written_through(self):
        session = self.new_session()
        os.chmod(session.root, 0o755)
        theirs = session.path("theirs")
        os.mkdir(theirs, 0o755)
        give(theirs)
        bin_ = os.path.join(theirs, "bin")
        os.mkdir(bin_, 0o755)
        give(bin_)
        self.program_in(session, bin_)
        victim = session.path("victim")
        os.mkdir(victim, 0o700)
        victims = os.path.join(victim, SETTINGS)
        with open(victims, "wb") as f:
            f.write(b"root's own")
        os.chmod(victims, 0o600)
        before = os.stat(victims)
        proc, wid = self.launch(session)
        subprocess.run([*as_nobody(), "sh", "-c", 'cd "$0" && mv bin bin.real && ln -s "$1" bin', theirs, victim],
                       check=True)
        self.assertEndsSoonAfterSigterm(proc, session)
        self.assertEqual(read(victims), b"root's own")
        after = os.stat(victims)
        self.assertEqual((after.st_mode, after.st_uid, after.st_ino), (before.st_mode, before.st_uid, before.st_ino))
        self.assertEqual(os.listdir(victim), [SETTINGS])
        self.assertIn(b"MemDate=" + today(), read(os.path.join(theirs, "bin.real", SETTINGS)))

    def test_descriptors_a_limit_of_sixteen_still_saves_and_a_lower_one_says_so_before_a_window(self):
        session = self.new_session()
        for inherited in ("", "5</dev/null", "5</dev/null 6</dev/null 7</dev/null 8</dev/null 9</dev/null"):
            with self.subTest(inherited=inherited):
                if os.path.exists(session.settings_file):
                    os.remove(session.settings_file)
                limited = ["sh", "-c", 'ulimit -n 16; exec "$0" %s' % inherited]
                proc, wid = self.launch(session, limited)
                status = self.assertEndsSoonAfterSigterm(proc, session)
                self.assertEqual(status, 0)
                self.assertIn(b"MemDate=" + today(), read(session.settings_file))
        proc = session.start(["sh", "-c", 'ulimit -n 15; exec "$0"'], env=self.session_env(session))
        self.assertEnds(proc, 3)
        self.assertEqual(self.desktop.windows(), [])
        self.assertIn("ulimit -n", session.output())

    def test_a_fifo_as_the_list_of_default_applications_still_opens_the_page_through_xdg_open(self):
        session = self.new_session()
        self.extra_env = {"XDG_DATA_DIRS": session.path("no-data")}  # no browser of the system's
        self.stand_in(session, "xdg-open", "exit 0\n")
        config = self.session_env(session)["XDG_CONFIG_HOME"]
        os.makedirs(config, exist_ok=True)
        os.mkfifo(os.path.join(config, "mimeapps.list"))
        proc, wid = self.start(session)
        for times in (1, 2):
            pressed = time.monotonic()
            self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, HOME_PAGE_BUTTON), "click", "1"])
            self.assertTrue(desktop.wait_for(lambda: len(self.starts(session, "xdg-open")) >= times,
                                             LOOKUP_BOUND + 3), "no xdg-open %d" % times)
            sys.stderr.write("\npage %d through xdg-open %.2f s after the press\n" % (times, time.monotonic() - pressed))
        self.assertEqual(self.starts(session, "xdg-open"), [card_page(0)] * 2)
        self.assertEqual(self.boxes(wid), [])
        self.close(proc, wid)

    def test_no_free_inode_for_the_runtime_and_temporary_folders_still_gives_one_copy(self):
        session = self.new_session()
        full = session.path("full")
        self.mount_tmpfs(full, "nr_inodes=8,mode=0700")
        for n in itertools.count():
            try:
                open(os.path.join(full, "f%d" % n), "w").close()
            except OSError:
                break
        env = self.session_env(session)
        env.update(XDG_RUNTIME_DIR=full, TMPDIR=full)
        proc, wid = self.launch(session, env=env)
        second = session.start(env=env)
        self.assertEnds(second, 0)
        desktop.wait_for(lambda: len(self.desktop.windows()) > 1, 2)
        self.assertEqual(self.desktop.windows(), [wid], "a second window, or a message")
        self.close(proc, wid)

    def test_a_rewrite_that_could_not_restore_only_the_cleared_setuid_bits_is_no_error(self):
        session = self.others_session()
        with open(session.settings_file, "wb") as f:
            f.write(OLD)
        os.chmod(session.settings_file, 0o6777)
        self.others = set(self.desktop.windows())
        proc, wid = self.launch(session, as_nobody())
        self.others.add(wid)
        self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
        try:
            status = proc.wait(timeout=desktop.EXIT_BOUND)
        except subprocess.TimeoutExpired:
            self.fail("still running; windows beside it: %s\n%s" % (self.boxes(wid), session.output()))
        self.assertEqual(status, 0)
        self.assertNotIn("velmoracle:", session.output())
        self.assertIn(b"MemDate=" + today(), read(session.settings_file))
        self.assertEqual(os.stat(session.settings_file).st_mode & 0o7777, 0o777)


def fill(folder):
    """Takes every free block of the file system that holds folder."""
    with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
        try:
            while f.write(b"\0" * 65536):
                pass
        except OSError:
            pass


if __name__ == "__main__":
    desktop.main()
