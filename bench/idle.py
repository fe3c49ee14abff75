"""What the program costs at rest, against bare Qt windows (bench/bare_window: a 10 ms timer;
bench/bare_window_60: a timer armed for each 60 ms step), in alternating runs on one private X
desktop: CPU over 20 s at rest (all threads), wake-ups at rest (voluntary context switches a
second, of the main thread and of all threads), resident and anonymous memory, and the time from
process start to the window mapped.

    /usr/bin/python3 bench/idle.py build/velmoracle build/bench/bare_window [build/bench/bare_window_60] [--pairs 5] [--rest 20]
        [--build OTHER/velmoracle ...] [--scale 2]

--build adds another build of the program to the alternation; --scale runs every window at that
device pixel ratio (QT_SCALE_FACTOR) on a screen large enough for it.
"""

import argparse
import ctypes
import ctypes.util
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402

SETTLE_S = 2.0  # the opening sound and the first steps are start-up, not rest


class _Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class MapWatch:
    """Finds a managed window by its title and tells when it is viewable, polled every 2 ms
    straight from the X server (a tool process per poll would cost more than it measures)."""

    def __init__(self, display):
        x = self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_Attributes)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        # A window that goes away between two calls is not an error here.
        self._ignore = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        x.XSetErrorHandler(ctypes.cast(self._ignore, ctypes.c_void_p))
        self.d = x.XOpenDisplay(display.encode())
        self.root = x.XDefaultRootWindow(self.d)
        self.clients = x.XInternAtom(self.d, b"_NET_CLIENT_LIST", 0)

    def close(self):
        self.x.XCloseDisplay(self.d)

    def _client_list(self):
        kind, fmt, n, after, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if self.x.XGetWindowProperty(self.d, self.root, self.clients, 0, 1024, 0, 33, ctypes.byref(kind),
                                     ctypes.byref(fmt), ctypes.byref(n), ctypes.byref(after),
                                     ctypes.byref(data)) != 0 or not data.value:
            return []
        ids = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:n.value])
        self.x.XFree(data)
        return ids

    def _title(self, wid):
        name = ctypes.c_char_p()
        if not self.x.XFetchName(self.d, wid, ctypes.byref(name)) or not name.value:
            return None
        value = name.value
        return value

    def _viewable(self, wid):
        a = _Attributes()
        return self.x.XGetWindowAttributes(self.d, wid, ctypes.byref(a)) and a.map_state == 2

    def wait_mapped(self, title, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for wid in self._client_list():
                if self._title(wid) == title and self._viewable(wid):
                    return wid
            time.sleep(0.002)
        raise RuntimeError("no window %r" % title)


def proc_cpu_s(pid):
    """Time on a CPU of every thread, in nanoseconds from schedstat (the clock ticks of
    /proc/PID/stat are too coarse for a process at rest)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


def status_values(path, *keys):
    values = {}
    with open(path) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in keys:
                values[key] = int(rest.split()[0])
    return [values.get(k, 0) for k in keys]


def proc_status_kib(pid, *keys):
    return status_values("/proc/%d/status" % pid, *keys)


def wakeups(pid):
    """Voluntary context switches of the main thread and of all threads: each is a sleep that
    ended, so a wake-up."""
    main = total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            n, = status_values("/proc/%d/task/%s/status" % (pid, task), "voluntary_ctxt_switches")
        except FileNotFoundError:
            continue
        total += n
        if task == str(pid):
            main = n
    return main, total


def measure(d, watch, program, title, rest_s):
    s = desktop.Session(d, program)
    try:
        t0 = time.monotonic()
        proc = s.start()
        watch.wait_mapped(title)
        mapped = time.monotonic() - t0
        time.sleep(SETTLE_S)
        cpu0, wake0, w0 = proc_cpu_s(proc.pid), wakeups(proc.pid), time.monotonic()
        time.sleep(rest_s)
        cpu1, wake1, w1 = proc_cpu_s(proc.pid), wakeups(proc.pid), time.monotonic()
        rss, anon, hwm = proc_status_kib(proc.pid, "VmRSS", "RssAnon", "VmHWM")
        if proc.poll() is not None:
            raise RuntimeError("%s ended early" % program)
        return {"cpu %": 100 * (cpu1 - cpu0) / (w1 - w0),
                "wake/s main": (wake1[0] - wake0[0]) / (w1 - w0), "wake/s all": (wake1[1] - wake0[1]) / (w1 - w0),
                "RSS MiB": rss / 1024, "anon MiB": anon / 1024, "HWM MiB": hwm / 1024, "map ms": 1000 * mapped}
    finally:
        s.close()


def summary(values):
    return "median %8.2f  range %8.2f .. %8.2f" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("bare", nargs="+", help="the bare windows to measure against")
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--rest", type=float, default=20.0, help="seconds at rest measured")
    parser.add_argument("--build", action="append", default=[], help="another build of the program")
    parser.add_argument("--scale", type=float, default=1.0)
    args = parser.parse_args()
    if args.scale != 1:
        os.environ["QT_SCALE_FACTOR"] = "%g" % args.scale
    # Each run of the program is followed or preceded by one of each bare window, in turn.
    kinds = [("program", os.path.abspath(args.program), b"Velmoracle")]
    kinds += [("build %d" % (i + 1), os.path.abspath(b), b"Velmoracle") for i, b in enumerate(args.build)]
    kinds += [(os.path.basename(b), os.path.abspath(b), b"BareWindow") for b in args.bare]
    d = desktop.Desktop(int(1024 * max(1, args.scale)), int(768 * max(1, args.scale))).start()
    watch = MapWatch(d.display)
    runs = {name: [] for name, _, _ in kinds}
    try:
        for i in range(args.pairs):
            order = kinds if i % 2 == 0 else kinds[::-1]
            for name, path, title in order:
                runs[name].append(measure(d, watch, path, title, args.rest))
                print("round %d %-14s %s" % (i + 1, name, "  ".join(
                    "%s %.2f" % kv for kv in runs[name][-1].items())), flush=True)
    finally:
        watch.close()
        d.stop()
    print()
    program = runs["program"]
    for key in program[0]:
        p = [r[key] for r in program]
        print("%-12s program        %s" % (key, summary(p)))
        for name, _, _ in kinds[1:]:
            b = [r[key] for r in runs[name]]
            print("%-12s %-14s %s" % ("", name, summary(b)))
            if key == "map ms":
                print("%-12s %-14s %s" % ("", "later", summary([x - y for x, y in zip(p, b)])))
            else:
                print("%-12s %-14s %s" % ("", "ratio", summary([x / y for x, y in zip(p, b)])))


if __name__ == "__main__":
    main()
