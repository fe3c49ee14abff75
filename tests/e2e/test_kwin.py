"""The window under KDE Plasma's compositor on Wayland (KWin's virtual output, with Xwayland):
after a drag, a stay-on-top toggle and the centring command it stays mapped, listed and active,
keeps the keys, and its cut-out parts show the window behind, in KWin's own pictures."""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import xlib  # noqa: E402
from desktop import DesktopTest, picture  # noqa: E402

KWIN = "/usr/bin/kwin_wayland"
BEHIND = (32, 96, 192)   # the solid window behind, in every cut-out
MEMO = (560, 150)
MENU_POINT = (470, 330)  # on the reading, where nothing moves
WATCH = 1.0              # seconds the X state is watched after each step
SHOT_AT = 0.5            # seconds after the step, KWin's picture is asked for


class KWinDesktop(desktop.Desktop):
    """kwin_wayland with a virtual output and Xwayland, on a session bus of its own. The copy
    it runs from has no file capabilities, which a container may not grant."""

    def __init__(self, width=1024, height=768):
        # Neither an Xvfb nor one of the window managers the base class starts.
        self.size = (width, height)
        self.wm_name = "kwin"
        self.xvfb = self.wm = self.display = None
        self.root = self.bus = None

    def start(self, xvfb_args=()):
        self.root = tempfile.mkdtemp(prefix="velmoracle-kwin-")
        runtime = os.path.join(self.root, "run")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(os.path.join(self.root, "home"))
        kwin = os.path.join(self.root, "kwin_wayland")
        shutil.copy(KWIN, kwin)  # the file alone, without its extended attributes
        # KWin starts this once Xwayland is up: it tells the X display.
        inner = os.path.join(self.root, "inner.sh")
        with open(inner, "w") as f:
            f.write('#!/bin/sh\necho "$DISPLAY" > "%s/display.new"\nmv "%s/display.new" "%s/display"\n'
                    % ((self.root,) * 3))
        os.chmod(inner, 0o755)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(XDG_RUNTIME_DIR=runtime, HOME=os.path.join(self.root, "home"), NO_AT_BRIDGE="1",
                   KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1")
        script = 'echo "$DBUS_SESSION_BUS_ADDRESS" > "%s/bus"; exec "%s" --virtual --xwayland --width %d --height %d ' \
                 '--socket velmoracle-wayland "%s"' % (self.root, kwin, self.size[0], self.size[1], inner)
        self.log = open(os.path.join(self.root, "kwin.log"), "wb")
        self.wm = subprocess.Popen(["dbus-run-session", "--", "sh", "-c", script], env=env, stdout=self.log,
                                   stderr=self.log, start_new_session=True)
        shown = os.path.join(self.root, "display")
        if not desktop.wait_for(lambda: self.wm.poll() is not None or os.path.exists(shown), 60, 0.05) \
                or self.wm.poll() is not None:
            said = open(os.path.join(self.root, "kwin.log"), errors="replace").read()[-3000:]
            self.stop()
            raise RuntimeError("kwin_wayland did not start: %s" % said)
        with open(shown) as f:
            self.display = f.read().strip()
        with open(os.path.join(self.root, "bus")) as f:
            self.bus = f.read().strip()
        if not desktop.wait_for(lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout,
                                30, 0.05):
            self.stop()
            raise RuntimeError("KWin does not manage Xwayland's windows")
        return self

    def stop(self):
        if self.wm is not None:
            desktop.end_group(self.wm.pid)
            desktop.end_process(self.wm)
        if self.root:
            self.log.close()
            shutil.rmtree(self.root, ignore_errors=True)

    def shot(self, x, y, w, h):
        """KWin's own picture of a rectangle of its output, as an RGB numpy array: what the user
        sees. KWin paints it with its next frame."""
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        bus = Gio.DBusConnection.new_for_address_sync(
            self.bus, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        try:
            read_end, write_end = os.pipe()
            fds = Gio.UnixFDList.new()
            index = fds.append(write_end)
            os.close(write_end)
            data = []
            reader = threading.Thread(target=lambda: data.append(b"".join(iter(lambda: os.read(read_end, 1 << 20), b""))))
            reader.start()
            try:
                result, _ = bus.call_with_unix_fd_list_sync(
                    "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
                    GLib.Variant("(iiuua{sv}h)", (x, y, w, h, {"native-resolution": GLib.Variant("b", True)}, index)),
                    None, Gio.DBusCallFlags.NONE, 10000, fds, None)
            finally:
                for fd in fds.steal_fds():
                    os.close(fd)
                reader.join(10)
                os.close(read_end)
        finally:
            bus.close_sync(None)
        meta = result.unpack()[0]
        rows = numpy.frombuffer(data[0], dtype=numpy.uint8)[:meta["stride"] * meta["height"]]
        bgra = rows.reshape(meta["height"], meta["stride"])[:, :4 * meta["width"]].reshape(meta["height"], meta["width"], 4)
        return bgra[:, :, 2::-1].astype(int)


class XState:
    """What a task bar and the keyboard see of a window, read straight from the X server."""

    def __init__(self, display_name):
        import ctypes
        self.c = ctypes
        self.x, self.display = xlib.open_display(display_name)
        x = self.x
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                         ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
        # XWindowAttributes up to map_state, the rest as room.
        fields = [("ints", ctypes.c_int * 6), ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                  ("ints2", ctypes.c_int * 4), ("planes", ctypes.c_ulong), ("pixel", ctypes.c_ulong),
                  ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                  ("map_state", ctypes.c_int), ("rest", ctypes.c_byte * 64)]
        self.attributes = type("XWindowAttributes", (ctypes.Structure,), {"_fields_": fields})
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(self.attributes)]
        # A window that is gone answers with an error: seen as not viewable, not as the end.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        x.XSetErrorHandler.argtypes = [handler_type]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        self.ignore = handler_type(lambda display, event: 0)
        self.previous = x.XSetErrorHandler(self.ignore)
        self.root = x.XDefaultRootWindow(self.display)
        self.clients = x.XInternAtom(self.display, b"_NET_CLIENT_LIST", 0)
        self.active = x.XInternAtom(self.display, b"_NET_ACTIVE_WINDOW", 0)

    def windows(self, atom):
        c = self.c
        kind, form, count, after, data = c.c_ulong(), c.c_int(), c.c_ulong(), c.c_ulong(), c.c_void_p()
        self.x.XGetWindowProperty(self.display, self.root, atom, 0, 1024, 0, 33, c.byref(kind), c.byref(form),
                                  c.byref(count), c.byref(after), c.byref(data))
        if not data:
            return []
        found = [c.cast(data, c.POINTER(c.c_ulong))[i] for i in range(count.value)]
        self.x.XFree(data)
        return found

    def of(self, wid):
        """(viewable, in _NET_CLIENT_LIST, _NET_ACTIVE_WINDOW, holds the keyboard focus)."""
        c = self.c
        attributes = self.attributes()
        viewable = bool(self.x.XGetWindowAttributes(self.display, wid, c.byref(attributes))) and attributes.map_state == 2
        focus, revert = c.c_ulong(), c.c_int()
        self.x.XGetInputFocus(self.display, c.byref(focus), c.byref(revert))
        return (viewable, wid in self.windows(self.clients), self.windows(self.active) == [wid], focus.value == wid)

    def close(self):
        self.x.XCloseDisplay(self.display)
        self.x.XSetErrorHandler.argtypes = [self.c.c_void_p]
        self.x.XSetErrorHandler(self.previous)


def missing_kwin():
    if not os.path.exists(KWIN):
        return "no %s (package kwin-wayland)" % KWIN
    try:
        import gi  # noqa: F401
    except ImportError:
        return "no GObject introspection for Python (package python3-gi)"
    return desktop.missing_requirement()


class KWinWaylandTest(DesktopTest):

    @classmethod
    def setUpClass(cls):
        reason = missing_kwin()
        if reason:
            raise RuntimeError(reason)
        cls.desktop = KWinDesktop().start()

    def solid_window_behind(self):
        colour = "#%02x%02x%02x" % BEHIND
        proc = subprocess.Popen(["xlogo", "-bg", colour, "-fg", colour, "-geometry", "%dx%d+0+0" % self.desktop.size],
                                env=self.desktop.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(desktop.end_process, proc)
        self.assertTrue(desktop.wait_for(lambda: self.desktop.windows("^xlogo$"), desktop.START_BOUND), "no xlogo")

    def watch(self, wid, state, keys):
        """Polls the window's X state for WATCH seconds from now, types keys 0.15 s in and takes
        KWin's picture of the window SHOT_AT s in: the states seen that were not all true, and
        how many cut-out pixels the picture shows other than the window behind (or what went
        wrong taking it)."""
        start = time.monotonic()
        bad, typist = [], None
        pictures = []

        def take():
            time.sleep(SHOT_AT)  # the moment of the picture, not a wait for a state
            try:
                x, y, w, h = self.desktop.geometry(wid)
                pictures.append(self.desktop.shot(x, y, w, h))
            except Exception as e:  # noqa: BLE001 - told in the assertion
                pictures.append(repr(e))
        taker = threading.Thread(target=take)
        taker.start()
        while time.monotonic() - start < WATCH:
            seen = state.of(wid)
            if not all(seen):
                bad.append((round(time.monotonic() - start, 3), seen))
            if typist is None and time.monotonic() - start > 0.15:
                typist = subprocess.Popen(["xdotool", "type", "--delay", "20", keys], env=self.desktop.env())
            time.sleep(0.003)
        typist.wait(10)
        taker.join(20)
        shot = pictures[0] if pictures else "no picture within 20 s"
        if isinstance(shot, str):
            return bad, shot
        cut = ~(picture("BMP", "BaseMsk").sum(axis=2) == 3 * 255)
        return bad, int(((numpy.abs(shot - numpy.array(BEHIND)).max(axis=2) > 8) & cut).sum())

    def test_drags_the_stacking_and_centring_keep_the_window_and_leave_no_trail(self):
        self.solid_window_behind()
        session = self.new_session()
        proc, wid = self.start_program(session, first_frame=True)
        self.desktop.run(["xdotool", "windowactivate", str(wid)])
        state = XState(self.desktop.display)
        self.addCleanup(state.close)
        self.assertTrue(desktop.wait_for(lambda: all(state.of(wid)), 10), state.of(wid))
        self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, MEMO), "click", "1"])
        self.desktop.run(["xdotool", "key", "--window", str(wid), "Escape"])
        typed = ""

        def drag(dx, dy):
            x0, y0, _, _ = self.desktop.geometry(wid)
            x, y = x0 + 420, y0 + 110
            self.desktop.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"])
            for step in range(1, 6):
                self.desktop.run(["xdotool", "mousemove", str(x + dx * step // 5), str(y + dy * step // 5)])
                time.sleep(0.03)  # the pace of a hand, not a wait
            time.sleep(0.25)  # a hand that rests before it lets go
            self.desktop.run(["xdotool", "mouseup", "1"])

        def menu(key):
            self.desktop.run(["xdotool", "mousemove", "--window", str(wid), *map(str, MENU_POINT), "click", "3"])
            # Open, the menu holds the keyboard (a grab of the rootless root window's picture fails).
            self.assertTrue(desktop.wait_for(lambda: xlib.keyboard_grabbed(self.desktop.display), 3), "no menu")
            self.desktop.run(["xdotool", "key", key])

        steps = [("drag 1", lambda: drag(120, 40)), ("drag 2", lambda: drag(-90, 60)), ("drag 3", lambda: drag(60, -80)),
                 ("stay on top", lambda: menu("t")), ("centring", lambda: menu("c"))]
        for number, (name, step) in enumerate(steps):
            with self.subTest(step=name):
                step()
                keys = "k%d" % number
                bad, trail = self.watch(wid, state, keys)
                typed += keys
                self.assertEqual(bad, [], "(viewable, listed, active, focused) not all true after the %s" % name)
                self.assertEqual(self.desktop.windows(), [wid])
                self.assertEqual(trail, 0, "cut-out pixels showing other than the window behind")
        self.assertIn("_NET_WM_STATE_ABOVE", self.desktop.window_state(wid)[1])
        # Return tells the fortune of the wish, which the settings keep: every key went into it.
        self.assertIsNotNone(self.change_card(wid, lambda: self.desktop.run(["xdotool", "key", "Return"])))
        self.desktop.run(["wmctrl", "-i", "-c", hex(wid)]).check_returncode()
        self.assertEnds(proc, 0)
        self.assertEqual(session.read_settings()["wish"], typed)


if __name__ == "__main__":
    desktop.main()
