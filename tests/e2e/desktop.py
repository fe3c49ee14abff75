"""The harness of the end-to-end tests: a private X desktop (Xvfb and a window manager), a
home of its own, optionally a PulseAudio server with a null sink; the program's start, the
pictures it is compared with, and the test case every test file builds on. Every process
started here is ended by its own PID."""

import functools
import operator
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOOLS = ("Xvfb", "openbox", "mutter", "xfwm4", "dbus-run-session", "xdotool", "xdpyinfo", "xwd", "xprop", "wmctrl",
         "pulseaudio", "pactl", "parec",
         "xsetroot", "import", "setpriv", "xclip", "xmodmap")
CONVERT = "/usr/bin/convert"
WINDOW_NAME = "^Velmoracle$"
SETTINGS_NAME = "Quorix.ini"


def missing_tools():
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if not os.path.exists(CONVERT):
        missing.append(CONVERT)
    return missing


# A round of a wait that takes this much longer than its interval means the whole machine
# was held up (a busy virtual machine is, now and then), this process too.
HELD_UP = 1.0


def wait_for(predicate, timeout, interval=0.02):
    """The first true value of predicate() within timeout seconds, else None. Time the
    machine was held up does not count against the timeout."""
    last = time.monotonic()
    end = last + timeout
    while True:
        value = predicate()
        if value:
            return value
        now = time.monotonic()
        if now - last > interval + HELD_UP:
            end += now - last - interval
        last = now
        if now >= end:
            return None
        time.sleep(interval)


# What a check reads (a window's place, a picture of the screen) is read again until two reads
# in a row agree: a window manager's placement, a move and a compositor's fade have ended.
STILL_BOUND = 10       # seconds
STILL_INTERVAL = 0.1   # seconds between the two reads


def still(read, same=operator.eq, timeout=STILL_BOUND, interval=STILL_INTERVAL, ready=None,
          describe=lambda a, b: "%r then %r" % (a, b)):
    """The second of two reads in a row that same() finds alike (and ready() takes, if given),
    within timeout seconds; else an AssertionError with describe() of the last two reads."""
    seen = []

    def settled():
        seen[:] = seen[-1:] + [read()]
        return len(seen) == 2 and same(*seen) and (ready is None or ready(seen[1]))
    if wait_for(settled, timeout, interval):
        return seen[1]
    if len(seen) < 2:
        raise AssertionError("read once in %g s" % timeout)
    if same(*seen):
        raise AssertionError("still but never ready within %g s: %s" % (timeout, describe(*seen)))
    raise AssertionError("not still within %g s: %s" % (timeout, describe(*seen)))


def differing(a, b, region=None, tolerance=3):
    """How many pixels of region (a boolean mask; every pixel when None) differ by more than
    tolerance between two pictures; None when their sizes differ."""
    if a.shape != b.shape:
        return None
    differs = abs(a - b).max(axis=2) > tolerance
    return int((differs if region is None else differs & region).sum())


def threads(pid):
    """(id, name, state, utime + stime in clock ticks, kernel wait) of each of a process's
    threads that is still there."""
    found = []
    for tid in sorted(os.listdir("/proc/%d/task" % pid), key=int):
        base = "/proc/%d/task/%s/" % (pid, tid)
        try:
            with open(base + "stat") as f:
                stat = f.read()
            with open(base + "wchan") as f:
                wchan = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        found.append((tid, stat[stat.index("(") + 1:stat.rindex(")")], fields[0],
                      int(fields[11]) + int(fields[12]), wchan))
    return found


def describe_process(pid):
    """What a process that keeps a test waiting is doing: each thread's state and the call
    it is blocked in, and the threads' stacks where gdb can take them."""
    try:
        lines = ["thread %s %s: state %s, %s ticks, in %s" % (tid, name, state, ticks, wchan or "-")
                 for tid, name, state, ticks, wchan in threads(pid)]
    except OSError as e:
        lines = ["no process to describe: %s" % e]
    if shutil.which("gdb"):
        stacks = subprocess.run(["gdb", "-batch", "-p", str(pid), "-ex", "thread apply all bt 8"],
                                capture_output=True, text=True, timeout=60)
        lines += [l for l in stacks.stdout.splitlines() if l.startswith(("Thread ", "#"))]
    with open("/proc/loadavg") as f:
        lines.append("load: " + f.read().strip())
    return "\n".join(lines)


def end_process(proc, sig=signal.SIGTERM, timeout=5):
    if proc is None or proc.poll() is not None:
        return
    try:
        os.kill(proc.pid, sig)
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.kill(proc.pid, signal.SIGKILL)
        proc.wait(timeout=timeout)
    except ProcessLookupError:
        pass


def end_group(pgid, timeout=5):
    def signal_group(sig):
        try:
            os.killpg(pgid, sig)
            return True
        except ProcessLookupError:
            return False
    if signal_group(signal.SIGTERM) and not wait_for(lambda: not signal_group(0), timeout, 0.02):
        signal_group(signal.SIGKILL)


class Desktop:
    """Xvfb on the first free display number, managed by a window manager: openbox, GNOME's
    mutter (its X11 mode, on a session bus of its own) or Xfce's xfwm4 with its compositor (on a
    bus of its own too). VELMORACLE_WM chooses when the caller does not."""

    WINDOW_MANAGERS = ("openbox", "mutter", "xfwm4")
    # The window managers that composite: the window is see-through under them, shaped elsewhere.
    COMPOSITING = ("mutter", "xfwm4")

    def __init__(self, width=1024, height=768, wm=None):
        self.size = (width, height)
        self.wm_name = wm or os.environ.get("VELMORACLE_WM", "openbox")
        if self.wm_name not in self.WINDOW_MANAGERS:
            raise ValueError("unknown window manager %r" % self.wm_name)
        self.xvfb = self.wm = None
        self.display = None
        self.keyed = set()

    def wm_command(self):
        if self.wm_name == "mutter":
            return ["dbus-run-session", "--", "mutter", "--x11", "--replace", "--sm-disable"]
        if self.wm_name == "xfwm4":
            return ["dbus-run-session", "--", "xfwm4", "--compositor=on", "--sm-client-disable"]
        return ["openbox"]

    def start(self, xvfb_args=()):
        self.xvfb, number = self.start_xvfb(xvfb_args)
        if not number:
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        if not wait_for(lambda: self.run(["xdpyinfo"]).returncode == 0, 10, 0.05):
            self.stop()
            raise RuntimeError("X server does not answer")
        # A window manager has been seen to end at once on a busy machine, now and then: start
        # it again. (The server keeps running through every client's goodbye: -noreset.)
        log = tempfile.TemporaryFile()
        env = self.env()
        # mutter must not look for the tests' own session bus or an accessibility bus.
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env["NO_AT_BRIDGE"] = "1"
        for _ in range(3):
            self.wm = subprocess.Popen(self.wm_command(), env=env, stdout=log, stderr=log,
                                       start_new_session=True)
            managing = lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout
            wait_for(lambda: self.wm.poll() is not None or managing(), 30, 0.05)
            if self.wm.poll() is None and managing():
                log.close()
                return self
            end_process(self.wm)
        log.seek(0)
        said = log.read().decode(errors="replace")
        log.close()
        self.stop()
        raise RuntimeError("%s did not start on %s (Xvfb %s): %s" % (
            self.wm_name, self.display, "running" if self.xvfb.poll() is None else "ended", said))

    def start_xvfb(self, xvfb_args):
        """Xvfb and its display number: the first free one from VELMORACLE_DISPLAY_BASE up, or
        Xvfb's own choice, from :0 up, when that is not set."""
        base = os.environ.get("VELMORACLE_DISPLAY_BASE")
        for display in [None] if base is None else [":%d" % n for n in range(int(base), int(base) + 100)]:
            read_fd, write_fd = os.pipe()
            xvfb = subprocess.Popen(
                # Without -noreset the server resets when its last client leaves (xdpyinfo, xprop
                # before the window manager is there) and turns away whoever connects meanwhile.
                ["Xvfb", *([display] if display else []), "-displayfd", str(write_fd), "-nolisten", "tcp", "-noreset",
                 "-screen", "0", "%dx%dx24" % self.size, *xvfb_args],
                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_fd)
            with os.fdopen(read_fd) as f:
                number = f.readline().strip()
            if number:
                return xvfb, number
            end_process(xvfb)  # that display is taken
        return None, ""

    def stop(self):
        if self.wm is not None:
            # The window manager's whole group: dbus-run-session, its bus and mutter.
            end_group(self.wm.pid)
        end_process(self.wm)
        end_process(self.xvfb)

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        env["QT_QPA_PLATFORM"] = "xcb"
        return env

    def run(self, args, env=None, timeout=20):
        return subprocess.run(args, env=env or self.env(), capture_output=True, text=True,
                              timeout=timeout)

    def type(self, wid, text, delay=60):
        """Types text into the window, or where the keyboard is when wid is None. Every character first gets a key of its own in the keymap:
        xdotool types any other by binding a spare key for a moment and taking it back at once, so
        a program that reads the keymap a moment late finds nothing on the key it was sent."""
        wanted = sorted({c for c in text if ord(c) > 0x7e} - self.keyed)
        if wanted:
            table = self.run(["xmodmap", "-pke"]).stdout
            free = [int(code) for code, keys in re.findall(r"^keycode\s+(\d+) =(.*)$", table, re.M) if not keys.strip()]
            if len(free) < len(wanted):
                raise RuntimeError("no spare keys left for %r" % "".join(wanted))
            bindings = []
            for code, c in zip(free, wanted):
                bindings += ["-e", "keycode %d = U%04X" % (code, ord(c))]
            self.run(["xmodmap"] + bindings).check_returncode()
            self.keyed |= set(wanted)
        window = ["--window", str(wid)] if wid is not None else []
        return self.run(["xdotool", "type"] + window + ["--delay", str(delay), text])

    def windows(self, name=WINDOW_NAME):
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", name]).stdout
        return [int(w) for w in out.split()]

    def geometry(self, wid):
        out = self.run(["xdotool", "getwindowgeometry", "--shell", str(wid)]).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def still_geometry(self, wid, timeout=STILL_BOUND):
        """The window's geometry once two reads agree: where the window manager has placed it."""
        return still(lambda: self.geometry(wid), timeout=timeout)

    def still_on_screen(self, wid, path, region=None, ready=None, timeout=STILL_BOUND):
        """The window's geometry and the screen's picture of it (as the root window shows it,
        a compositor's too), once the window stood still through two shots of the screen that
        agree over region (a mask of the window's size; all of it when None) and ready(picture)
        takes the second. The shot is kept in path."""
        def read():
            place = self.geometry(wid)
            shot = self.root_shot(path)
            x, y, w, h = place
            return place, self.geometry(wid), shot[max(y, 0):y + h, max(x, 0):x + w]

        def same(a, b):
            return a[0] == a[1] == b[0] == b[1] and differing(a[2], b[2], region) == 0

        def describe(a, b):
            return "window at %s, %s, %s, %s across two shots; %s pixels differ" % (
                a[0], a[1], b[0], b[1], differing(a[2], b[2], region))
        place, _, picture = still(read, same, timeout, ready=ready and (lambda value: ready(value[2])),
                                  describe=describe)
        return place, picture

    def still_root_shot(self, path, region=None, ready=None, timeout=STILL_BOUND):
        """The whole screen once two shots agree over region (a mask of the screen's size)."""
        return still(lambda: self.root_shot(path), lambda a, b: differing(a, b, region) == 0, timeout,
                     ready=ready, describe=lambda a, b: "two shots, %s pixels differ" % differing(a, b, region))

    def is_dialog(self, wid):
        """Whether wid is a dialog (the program's message box) rather than a main window."""
        out = self.run(["xprop", "-id", str(wid), "_NET_WM_WINDOW_TYPE"]).stdout
        return "_NET_WM_WINDOW_TYPE_DIALOG" in out

    def focus(self):
        """The window with the keyboard focus, or None."""
        out = self.run(["xdotool", "getwindowfocus"]).stdout.strip()
        return int(out) if out.isdigit() else None

    def title(self, wid):
        return self.run(["xdotool", "getwindowname", str(wid)]).stdout.rstrip("\n")

    def window_state(self, wid):
        """(WM_STATE as 'Normal'/'Iconic'/..., the _NET_WM_STATE atoms)."""
        out = self.run(["xprop", "-id", str(wid), "_NET_WM_STATE", "WM_STATE"]).stdout
        wm_state, atoms = None, []
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("window state:"):
                wm_state = line.split(":", 1)[1].strip()
            elif line.startswith("_NET_WM_STATE(ATOM)"):
                atoms = [a.strip() for a in line.split("=", 1)[1].split(",") if a.strip()]
        return wm_state, atoms

    def root_id(self):
        out = self.run(["xwininfo", "-root"]).stdout
        return int(out.split("Window id:")[1].split()[0], 16)

    def root_shot(self, png_path):
        """The whole screen as the window manager shows it, as an RGB numpy array; also saved."""
        import numpy
        from PIL import Image
        subprocess.run(["/usr/bin/import", "-display", self.display, "-window", "root", png_path], check=True,
                       capture_output=True)
        with Image.open(png_path) as im:
            return numpy.asarray(im.convert("RGB")).astype(int)

    def screenshot(self, wid, png_path):
        """The window's pixels as an RGB numpy array; also saved as a PNG."""
        import numpy
        from PIL import Image
        xwd_path = png_path + ".xwd"
        self.run(["xwd", "-silent", "-id", str(wid), "-out", xwd_path]).check_returncode()
        subprocess.run([CONVERT, "xwd:" + xwd_path, png_path], check=True, capture_output=True)
        os.unlink(xwd_path)
        with Image.open(png_path) as im:
            return numpy.asarray(im.convert("RGB")).astype(int)


class Session:
    """One user's start of the program: its own home, runtime folder, settings and a
    copy of the program in a folder of its own (the settings file lives beside it)."""

    def __init__(self, desktop, program, pulse=False):
        self.desktop = desktop
        self.root = tempfile.mkdtemp(prefix="velmoracle-e2e-")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "run")
        self.bin = os.path.join(self.root, "bin")
        self.tmp = os.path.join(self.root, "tmp")
        for d in (self.home, self.runtime, self.bin, self.tmp):
            os.makedirs(d)
        os.chmod(self.runtime, 0o700)
        self.program = os.path.join(self.bin, os.path.basename(program))
        shutil.copy2(program, self.program)
        self.procs = []
        self.pulse = None
        self.bus = None  # the session bus, when started
        self.accessible = False  # whether the accessibility bus is on it
        self.services = []
        if pulse:
            self.start_pulse()

    def env(self):
        env = self.desktop.env()
        env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"), TMPDIR=self.tmp,
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.root, "bus" if self.bus else "no-bus"))
        if self.accessible:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.pop("PULSE_SERVER", None)
        return env

    def start_pulse(self):
        socket = os.path.join(self.runtime, "pulse", "native")
        self.pulse = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
             "--load=module-null-sink sink_name=null rate=22050"],
            env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: subprocess.run(["pactl", "info"], env=self.env(),
                                               capture_output=True).returncode == 0, 15, 0.1):
            raise RuntimeError("PulseAudio did not start")

    def start_bus(self):
        """A session bus of the session's own. The services it starts (dconf's writer) get the
        session's environment, so they keep their files in the session's home."""
        address = os.path.join(self.root, "bus")
        with open(self.path("bus.log"), "ab") as log:
            daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--address=unix:path=" + address],
                                      env=self.env(), stdout=log, stderr=log)
        self.services.append(daemon)
        if not wait_for(lambda: os.path.exists(address), 10):
            raise RuntimeError("the session bus did not start")
        self.bus = daemon

    def start_accessibility(self):
        """A session bus of the session's own with the accessibility bus on it: the program
        started afterwards shows its accessible tree there."""
        self.start_bus()
        self.accessible = True
        with open(self.path("bus.log"), "ab") as log:
            self.services.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                                  env=self.env(), stdout=log, stderr=log))

    def start(self, prefix=(), env=None):
        """The program, run through prefix (for instance a change of user) if given."""
        log = open(self.output_path(len(self.procs)), "wb")
        proc = subprocess.Popen([*prefix, self.program], env=env or self.env(), cwd=self.root,
                                stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.procs.append(proc)
        return proc

    def wait_window(self, timeout=15):
        """The id of the program's window, never the message it may show at start: the two come
        up together, and on a busy machine the message was found first."""
        ids = wait_for(lambda: [w for w in self.desktop.windows() if not self.desktop.is_dialog(w)], timeout, 0.02)
        return ids[0] if ids else None

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def output_path(self, start):
        return self.path("program-%d.log" % start)

    def output(self, start=-1):
        """What the program printed in one of its starts (the last by default)."""
        with open(self.output_path(start % len(self.procs)), errors="replace") as f:
            return f.read()

    @property
    def settings_file(self):
        return os.path.join(self.bin, SETTINGS_NAME)

    def write_settings(self, keys):
        """A settings file beside the program: its section with the keys in their order."""
        lines = ["[%s]" % SETTINGS_NAME] + ["%s=%s" % kv for kv in keys.items()]
        with open(self.settings_file, "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))

    def read_settings(self):
        """The keys of the settings file's section, by lower-case name (the first one wins)."""
        with open(self.settings_file, "rb") as f:
            text = f.read().decode("cp932")
        keys, inside = {}, False
        for line in text.split("\r\n"):
            if line.startswith("["):
                inside = line.strip().lower() == "[%s]" % SETTINGS_NAME.lower()
            elif inside and "=" in line:
                key, value = line.split("=", 1)
                keys.setdefault(key.strip().lower(), value)
        return keys

    def close(self):
        for proc in self.procs:
            end_process(proc)
        for proc in reversed(self.services):
            end_process(proc)
        end_process(self.pulse)
        shutil.rmtree(self.root, ignore_errors=True)


PROGRAM = os.environ.get("VELMORACLE_PROGRAM", "")
# A window another program keeps (tests/e2e/typist).
TYPIST = os.environ.get("VELMORACLE_TYPIST") or os.path.join(
    os.path.dirname(os.path.abspath(PROGRAM)), "tests", "e2e", "velmoracle_e2e_typist")
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RESOURCES = os.path.join(SOURCE_DIR, "resources")
# Where the first screenshot is kept for a person to look at.
SCREENSHOT_COPY = os.environ.get("VELMORACLE_SCREENSHOT", "")

WINDOW_SIZE = (737, 584)
LABEL_BACK = (196, 107, 127)
START_BOUND = 20      # seconds for the window to appear
LATE_BOUND = 30       # more seconds, to tell a late window from none
EXIT_BOUND = 10       # seconds for the program to end
BOX_FOCUS_BOUND = 1.0   # seconds for a drawn message box to have the keyboard (it had it within 38 ms of its map)
BOX_ANSWER_BOUND = 1.0  # seconds from Return to the box gone (at most 0.121 s in 224, four files on two busy processors)
RANDOM_BUTTON = (631, 252)
MEMO = (463, 82, 228, 121)
CARET_INK = 20  # a blinking caret alone is at most this many pixels of the memo
READING = (463, 398, 228, 121)  # LabelKaisetu
CARD_AREA = (36, 48, 340, 500)
MENU_AREA = (4, 4, 260, 290)   # a part of the menu below and right of the point it opens at
MENU_BACK = (40, 14, 38)       # the menu's plum, from the window picture
# What moves on the window all the time: the star with its sparks, at its home, and the mascot.
RESTLESS = [(160, 252, 87, 87), (380, 147, 78, 138)]


def output_dir():
    """Where the screenshots are kept for a person to look at: beside the program unless
    VELMORACLE_OUTPUT names a folder. Tests run again under another window manager, side by
    side with the first run, keep theirs in a folder of its name: a shot is read back from its
    file."""
    path = os.environ.get("VELMORACLE_OUTPUT") or os.path.join(
        os.path.dirname(os.path.abspath(PROGRAM)), "e2e-output")
    if os.environ.get("VELMORACLE_WM"):
        path = os.path.join(path, os.environ["VELMORACLE_WM"])
    os.makedirs(path, exist_ok=True)
    return path


def resource_file(type_, name):
    with open(os.path.join(RESOURCES, "manifest.txt"), encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\r\n").split("\t")
            if len(parts) == 3 and parts[0] == type_ and parts[1].upper() == name.upper():
                return os.path.join(RESOURCES, parts[2])
    raise LookupError("%s %s not in the manifest" % (type_, name))


def picture(type_, name):
    import numpy
    from PIL import Image
    with Image.open(resource_file(type_, name)) as im:
        return numpy.asarray(im.convert("RGB")).astype(int)


def mean_difference(shot, pic, x, y, w, h, px=None, py=None):
    """Mean absolute difference of shot's rectangle and pic's at (px, py)."""
    px, py = (x, y) if px is None else (px, py)
    a = shot[y:y + h, x:x + w]
    b = pic[py:py + h, px:px + w]
    return float(abs(a - b).mean())


def rect_mask(size, *rects):
    """A mask of a picture of size (width, height) that is true in the rectangles (x, y, w, h)."""
    import numpy
    mask = numpy.zeros((size[1], size[0]), dtype=bool)
    for x, y, w, h in rects:
        mask[y:y + h, x:x + w] = True
    return mask


def shaded(shot, under):
    """Where the shot shows the picture under, plain or darkened by a compositor's shadow (a
    shadow scales every channel alike and never brightens)."""
    import numpy
    shade = shot.sum(axis=2, keepdims=True) / numpy.maximum(under.sum(axis=2, keepdims=True), 1)
    return (shade[..., 0] <= 1.03) & (abs(shot - shade * under).max(axis=2) <= 4)


def ink_mask(shot, x, y, w, h, back=LABEL_BACK, threshold=60):
    import numpy
    area = shot[y:y + h, x:x + w]
    return abs(area - numpy.array(back)).sum(axis=2) > threshold


# Rectangles of the base picture that the window's first frame shows and nothing covers.
FIRST_FRAME_PATCHES = [(400, 60, 40, 60), (20, 560, 300, 18)]


@functools.lru_cache(maxsize=None)
def base_picture():
    return picture("JPG", "Base")


def card_face(area):
    """The card, 0 to 9, whose picture a grab of the card area shows at full width, or None."""
    w, h = CARD_AREA[2:]
    for card in range(10):
        if mean_difference(area, card_picture(card), 0, 0, w, h) < 6:
            return card
    return None


@functools.lru_cache(maxsize=None)
def card_picture(card):
    return picture("JPG", "C%03d" % card)


def missing_requirement():
    missing = missing_tools()
    if missing:
        return "no desktop to test on (missing %s)" % ", ".join(missing)
    if not PROGRAM or not os.path.exists(PROGRAM):
        return "program not built (set VELMORACLE_PROGRAM)"
    return None


class DesktopTest(unittest.TestCase):
    """One X desktop for the class; each test starts the program in a session of its own."""

    pulse = False

    @classmethod
    def setUpClass(cls):
        # A missing tool fails the run: a skipped end-to-end test would pass unseen.
        reason = missing_requirement()
        if reason:
            raise RuntimeError(reason)
        cls.desktop = Desktop().start()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def new_session(self, pulse=None):
        session = Session(self.desktop, PROGRAM, self.pulse if pulse is None else pulse)
        self.addCleanup(session.close)
        return session

    def start_program(self, session, prefix=(), first_frame=False):
        """The program's process and its window's id; with first_frame, once the window shows
        its picture."""
        proc = session.start(prefix)
        started = time.monotonic()
        wid = session.wait_window(START_BOUND)
        if wid is None:
            status = proc.poll()
            doing = describe_process(proc.pid) if status is None else ""
            late = session.wait_window(LATE_BOUND) if status is None else None
            end_process(proc)
            self.fail("no window within %d s; exit status %s; %s\n%s\nthe program said:\n%s" % (
                START_BOUND, status,
                "window after %.1f s" % (time.monotonic() - started) if late else "no window after all",
                doing, session.output()[-4000:]))
        if first_frame:
            self.assertTrue(wait_for(lambda: self.shows_base(wid), START_BOUND),
                            "the window never showed its picture")
        self.desktop.still_geometry(wid)
        return proc, wid

    def drag(self, wid, dx, dy, steps=5, at=(420, 110), button=1):
        """Presses at the window's point at, moves the mouse by (dx, dy) in steps as a hand
        does, releases, and returns the window's place once it is (dx, dy) from where it was,
        or None when it never gets there."""
        x0, y0, _, _ = self.desktop.still_geometry(wid)
        x, y = x0 + at[0], y0 + at[1]
        self.desktop.run(["xdotool", "mousemove", str(x), str(y), "mousedown", str(button)])
        for step in range(1, steps + 1):
            self.desktop.run(["xdotool", "mousemove", str(x + dx * step // steps), str(y + dy * step // steps)])
            time.sleep(0.03)  # the pace of a hand, not a wait
        self.desktop.run(["xdotool", "mouseup", str(button)])
        target = (x0 + dx, y0 + dy)
        return wait_for(lambda: self.desktop.geometry(wid)[:2] == target and target, 3)

    def still_screenshot(self, wid, path, region=None, ready=None, timeout=STILL_BOUND):
        """The window's own picture once two shots agree over region (a mask of the window's
        size; all of it when None) but for what never rests, and ready(picture), if given,
        takes the second."""
        region = ~rect_mask(WINDOW_SIZE, *RESTLESS) & (True if region is None else region)
        return still(lambda: self.desktop.screenshot(wid, path), lambda a, b: differing(a, b, region) == 0,
                     timeout, ready=ready, describe=lambda a, b: "two shots, %s pixels differ" % differing(a, b, region))

    def memo_ink(self, wid):
        """How many pixels of the memo show text (a caret alone shows at most CARET_INK)."""
        import xgrab
        grabber = xgrab.Grabber(self.desktop.display)
        try:
            return int(ink_mask(grabber.grab(wid, *MEMO), 0, 0, MEMO[2], MEMO[3]).sum())
        finally:
            grabber.close()

    def wait_area(self, wid, rect, predicate, timeout):
        """The first grab of the window's rectangle (x, y, w, h) that predicate takes within
        timeout seconds, else None."""
        import xgrab
        grabber = xgrab.Grabber(self.desktop.display)

        def taken():
            try:
                area = grabber.grab(wid, *rect)
            except RuntimeError:
                return None  # the window went away
            return [area] if predicate(area) else None
        try:
            found = wait_for(taken, timeout)
            return found[0] if found else None
        finally:
            grabber.close()

    def press_until_released(self, wid, rect, press, timeout=10):
        """Runs press(), which presses the button shown in the window's rectangle, then waits
        for the button to show pressed and then as before: the animation the press started
        has ended and presses are taken again. Whether it did."""
        before = self.wait_area(wid, rect, lambda area: True, timeout)
        press()
        changed = lambda area: float(abs(area - before).mean()) > 2
        return (before is not None and self.wait_area(wid, rect, changed, timeout) is not None
                and self.wait_area(wid, rect, lambda area: not changed(area), timeout) is not None)

    def change_card(self, wid, press, timeout=10):
        """Runs press(), which starts a card change, and waits for the card to turn and stand
        at full width again: the card it shows, or None."""
        before = self.wait_area(wid, CARD_AREA, lambda area: True, timeout)
        press()
        if before is None or self.wait_area(wid, CARD_AREA, lambda area: float(abs(area - before).mean()) > 6,
                                            timeout) is None:
            return None
        face = self.wait_area(wid, CARD_AREA, lambda area: card_face(area) is not None, timeout)
        return None if face is None else card_face(face)

    def menu_shown(self, wid, at):
        """Whether the plum menu opened at the window's point at covers most of MENU_AREA."""
        import numpy
        import xgrab
        x, y, _, _ = self.desktop.geometry(wid)  # still since the window was placed
        dx, dy, w, h = MENU_AREA
        grabber = xgrab.Grabber(self.desktop.display)
        try:
            area = grabber.grab(self.desktop.root_id(), x + at[0] + dx, y + at[1] + dy, w, h)
        finally:
            grabber.close()
        return float((numpy.abs(area - MENU_BACK).max(axis=2) <= 6).mean()) > 0.5

    def shows_base(self, wid):
        """Whether the window shows the base picture where no card, label or mascot covers it:
        its first frame has been drawn."""
        import xgrab
        grabber = xgrab.Grabber(self.desktop.display)
        try:
            return all(mean_difference(grabber.grab(wid, *patch), base_picture(), 0, 0, w, h, x, y) < 6
                       for patch in FIRST_FRAME_PATCHES for x, y, w, h in [patch])
        except RuntimeError:
            return False  # the window went away
        finally:
            grabber.close()

    def answer_box(self, box):
        """Return, once, as a person presses it on seeing a message box: the window manager gives
        a new box the keyboard as it maps it."""
        self.assertTrue(wait_for(lambda: self.desktop.focus() == box, BOX_FOCUS_BOUND),
                        "the box never had the keyboard; %s had it" % self.desktop.focus())
        pressed = time.monotonic()
        self.desktop.run(["xdotool", "key", "Return"]).check_returncode()
        gone = wait_for(lambda: box not in self.desktop.windows() and time.monotonic(), BOX_ANSWER_BOUND)
        self.assertIsNotNone(gone, "the box stayed after Return; %s has the keyboard" % self.desktop.focus())
        sys.stderr.write("the box went %.3f s after Return\n" % (gone - pressed))

    def doing(self, wid):
        """What the program that owns the window is doing, for a wait that ran out."""
        pid = self.desktop.run(["xdotool", "getwindowpid", str(wid)]).stdout.strip()
        return describe_process(int(pid)) if pid.isdigit() else "no process for window %s" % wid

    def assertEnds(self, proc, status=0, bound=EXIT_BOUND):
        try:
            code = proc.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            self.fail("still running after %d s" % bound)
        self.assertEqual(code, status)


def main():
    """The main block of every test file: an optional path of the program, then unittest's
    own arguments."""
    global PROGRAM
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
