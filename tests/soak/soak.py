#!/usr/bin/python3
"""A soak of the real program on a private X desktop: random presses, drags, keys,
Japanese typing and long pastes for a given time, while the program's memory, CPU,
threads, file descriptors and windows are sampled.

    tests/soak/soak.py PROGRAM [--seconds 1800] [--growth-mb 40] [--seed N] [--report FILE]

It fails (status 1) on a crash or any unexpected exit, a sanitizer report in the program's
output, a message box or any other new top-level window, a second main window, or resident
memory that grows by more than --growth-mb after the first minute's warm-up (or a tenth of
the run when that is shorter). At the end it closes the window as the window manager's close
does and expects a clean exit. A sanitizer build of the program:

    cmake -S . -B build-asan -DVELMORACLE_SANITIZE=ON && cmake --build build-asan --target velmoracle
    tests/soak/soak.py build-asan/velmoracle --seconds 1800 --growth-mb 200

Under AddressSanitizer the resident memory climbs with its quarantine and its record of
allocation stacks, so give it a wider bound there: its LeakSanitizer reports what the
program really loses when it ends.
"""

import argparse
import collections
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import desktop  # noqa: E402

WINDOW_W, WINDOW_H = 737, 584
# Window-relative boxes never pressed: close, minimise and the home page (starts a browser).
KEEP_OFF = [(703, 1, 33, 33), (674, 11, 23, 23), (613, 549, 106, 35)]
MEMO = (463, 82, 228, 121)
JAPANESE = ["恋", "恋愛運", "しあわせになれますように", "明日の天気", "ｶﾀｶﾅ", "ＡＢＣ１２３", "㈱①Ⅻ"]
SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")
TICKS = os.sysconf("SC_CLK_TCK")


class SoakFailure(Exception):
    pass


def sample(pid):
    """RSS (kB), CPU seconds, threads and open descriptors of a running process."""
    status = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            status[key] = value.split()
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / TICKS
    return {"rss_kb": int(status["VmRSS"][0]), "cpu_s": cpu, "threads": int(status["Threads"][0]),
            "fds": len(os.listdir("/proc/%d/fd" % pid))}


def slope_per_minute(points):
    """Least-squares growth of (seconds, kB) points, in MB per minute."""
    if len(points) < 2:
        return 0.0
    n = len(points)
    mx = sum(t for t, _ in points) / n
    my = sum(v for _, v in points) / n
    den = sum((t - mx) ** 2 for t, _ in points)
    return 0.0 if den == 0 else sum((t - mx) * (v - my) for t, v in points) / den * 60 / 1024


class Soak:
    def __init__(self, session, proc, wid, rng):
        self.session, self.desktop = session, session.desktop
        self.proc, self.wid, self.rng = proc, wid, rng
        self.clipboard = None
        self.actions = {}
        self.recent = collections.deque(maxlen=40)  # the last input, told with a failure
        self.samples = []

    def xdotool(self, *args):
        self.recent.append(" ".join(str(a) for a in args))
        self.desktop.run(["xdotool"] + [str(a) for a in args], env=self.session.env())

    def point(self):
        while True:
            x, y = self.rng.randrange(WINDOW_W), self.rng.randrange(WINDOW_H)
            if not any(bx <= x < bx + bw and by <= y < by + bh for bx, by, bw, bh in KEEP_OFF):
                return x, y

    def in_memo(self):
        x, y, w, h = MEMO
        return self.rng.randrange(x + 4, x + w - 4), self.rng.randrange(y + 4, y + h - 4)

    # ---- actions ----

    def press(self):
        x, y = self.point()
        self.xdotool("mousemove", "--window", self.wid, x, y, "click", self.rng.choice([1, 1, 1, 3]))

    def drag(self):
        x, y = self.point()
        button = self.rng.choice([1, 2])
        self.xdotool("mousemove", "--window", self.wid, x, y, "mousedown", button)
        for _ in range(self.rng.randrange(1, 6)):
            x = max(0, min(WINDOW_W - 1, x + self.rng.randrange(-40, 41)))
            y = max(0, min(WINDOW_H - 1, y + self.rng.randrange(-40, 41)))
            self.xdotool("mousemove", "--window", self.wid, x, y)
        self.xdotool("mouseup", button)
        self.keep_on_screen()

    def keys(self):
        keys = [self.rng.choice(["Return", "Escape", "BackSpace", "Left", "Right", "Delete", "space",
                                 "a", "z", "Home", "End", "ctrl+a"]) for _ in range(self.rng.randrange(1, 5))]
        self.xdotool("key", *keys)

    def type_japanese(self):
        self.xdotool("mousemove", "--window", self.wid, *self.in_memo(), "click", 1)
        self.xdotool("type", "--delay", 120, self.rng.choice(JAPANESE))

    def type_ascii(self):
        self.xdotool("mousemove", "--window", self.wid, *self.in_memo(), "click", 1)
        text = "".join(self.rng.choice("abcdefghijklmnopqrstuvwxyz 0123456789") for _ in range(20))
        self.xdotool("type", "--delay", 15, text)

    def paste(self):
        # Mostly more than the wish holds (refused whole), now and then a piece that fits.
        pieces = self.rng.choice([self.rng.randrange(1, 6), self.rng.randrange(50, 400)])
        text = "".join(self.rng.choice(JAPANESE + ["lucky ", "\n", "\t", "x" * 50]) for _ in range(pieces))
        self.set_clipboard(text)
        self.xdotool("mousemove", "--window", self.wid, *self.in_memo(), "click", 1)
        self.xdotool("key", "ctrl+v")

    def set_clipboard(self, text):
        desktop.end_process(self.clipboard)
        self.clipboard = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"],
                                          stdin=subprocess.PIPE, env=self.session.env(),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.recent.append("clipboard: %d characters" % len(text))
        self.clipboard.stdin.write(text.encode("utf-8"))
        self.clipboard.stdin.close()
        time.sleep(0.1)

    def keep_on_screen(self):
        x, y, _, _ = self.desktop.geometry(self.wid)
        w, h = self.desktop.size
        if x < -WINDOW_W // 2 or y < 0 or x > w - WINDOW_W // 2 or y > h - 40:
            self.xdotool("windowmove", self.wid, 100, 50)

    def act(self):
        action = self.rng.choices(
            [self.press, self.drag, self.keys, self.type_japanese, self.type_ascii, self.paste],
            weights=[40, 15, 20, 8, 10, 7])[0]
        self.actions[action.__name__] = self.actions.get(action.__name__, 0) + 1
        action()

    # ---- checks ----

    def check_windows(self):
        mains = self.desktop.windows()
        if len(mains) != 1:
            self.check_alive()
            state = self.desktop.run(["xwininfo", "-id", str(self.wid)]).stdout
            shown = re.findall(r"(Map State: \w+|Absolute upper-left [XY]: +-?\d+)", state)
            raise SoakFailure("%d main windows: %s; ours: %s, %s" % (len(mains), mains, shown,
                                                                 self.desktop.window_state(self.wid)))
        out = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)]).stdout
        for wid in (int(w) for w in out.split()):
            if wid == self.wid:
                continue
            answer = self.desktop.run(["xwininfo", "-id", str(wid)])
            info = answer.stdout
            if answer.returncode != 0 or "IsViewable" not in info:  # closed since the search
                continue
            if "Override Redirect State: yes" in info:  # a menu, a tooltip: closed again
                self.xdotool("key", "Escape")
                continue
            title = self.desktop.title(wid)
            raise SoakFailure("a new top-level window %d named %r" % (wid, title))

    def check_log(self):
        text = self.session.output(0)
        if SANITIZER.search(text):
            raise SoakFailure("sanitizer report:\n" + text[-4000:])

    def check_alive(self):
        if self.proc.poll() is not None:
            self.check_log()
            raise SoakFailure("the program ended with status %s" % self.proc.returncode)

    def close(self):
        desktop.end_process(self.clipboard)
        self.desktop.run(["wmctrl", "-i", "-c", str(self.wid)])
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise SoakFailure("the program did not end after its window was closed")
        self.check_log()
        if self.proc.returncode != 0:
            raise SoakFailure("the program ended with status %s after closing" % self.proc.returncode)


def soak(program, seconds, growth_mb, seed, report=None, sample_every=5.0, log=print):
    """Runs the soak; returns its figures, raising SoakFailure on a fault."""
    missing = desktop.missing_tools() + [t for t in ("xclip", "xwininfo") if shutil.which(t) is None]
    if missing:
        raise SoakFailure("no desktop to soak on (missing %s)" % ", ".join(missing))
    rng = random.Random(seed)
    screen = desktop.Desktop().start()
    session = desktop.Session(screen, program)
    env_opts = {"ASAN_OPTIONS": "detect_leaks=1:quarantine_size_mb=16:malloc_context_size=20",
                "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1"}
    os.environ.update({k: v for k, v in env_opts.items() if k not in os.environ})
    s = None
    try:
        proc = session.start()
        wid = session.wait_window(60)
        if wid is None:
            raise SoakFailure("no window")
        s = Soak(session, proc, wid, rng)
        try:
            return run_checked(s, proc, seconds, growth_mb, rng, sample_every, log)
        except SoakFailure as e:
            raise SoakFailure("%s\nlast input:\n  %s" % (e, "\n  ".join(s.recent))) from None
    finally:
        session.close()
        screen.stop()
        if report and s:
            with open(report, "w") as f:
                json.dump({"seed": seed, "samples": s.samples}, f, indent=1)


def run_checked(s, proc, seconds, growth_mb, rng, sample_every, log):
    """The soak proper, on a started program; its figures and samples (kept in s.samples)."""
    start = time.monotonic()
    warmup = min(60.0, seconds / 10)
    samples, next_sample = s.samples, start
    while time.monotonic() - start < seconds:
        s.act()
        time.sleep(rng.uniform(0.02, 0.3))
        s.check_alive()
        if time.monotonic() >= next_sample:
            s.check_windows()
            s.check_log()
            figures = sample(proc.pid)
            figures["t"] = round(time.monotonic() - start, 1)
            samples.append(figures)
            next_sample += sample_every
            baseline = next((p for p in samples if p["t"] >= warmup), None)
            if baseline and figures["rss_kb"] - baseline["rss_kb"] > growth_mb * 1024:
                raise SoakFailure("memory grew from %d kB to %d kB" % (baseline["rss_kb"], figures["rss_kb"]))
    elapsed = time.monotonic() - start
    s.close()
    after = [(p["t"], p["rss_kb"]) for p in samples if p["t"] >= warmup]
    result = {
        "seconds": round(elapsed, 1), "actions": s.actions, "samples": len(samples),
        "rss_start_kb": samples[0]["rss_kb"], "rss_after_warmup_kb": after[0][1] if after else None,
        "rss_end_kb": samples[-1]["rss_kb"], "rss_peak_kb": max(p["rss_kb"] for p in samples),
        "growth_mb_per_min": round(slope_per_minute(after), 3),
        "cpu_s": round(samples[-1]["cpu_s"], 1),
        "cpu_percent": round(100 * samples[-1]["cpu_s"] / max(samples[-1]["t"], 1), 1),
        "threads": [min(p["threads"] for p in samples), max(p["threads"] for p in samples)],
        "fds": [min(p["fds"] for p in samples), max(p["fds"] for p in samples)],
    }
    log(json.dumps(result))
    return result, samples


def main():
    # Ended from outside, it still closes the program and its desktop.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    signal.signal(signal.SIGINT, signal.default_int_handler)
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--seconds", type=float, default=1800)
    parser.add_argument("--growth-mb", type=float, default=40)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--report", help="write every sample here as JSON")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print("seed", seed, flush=True)
    try:
        soak(os.path.abspath(args.program), args.seconds, args.growth_mb, seed, args.report)
    except SoakFailure as e:
        print("SOAK FAILED (seed %d): %s" % (seed, e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
