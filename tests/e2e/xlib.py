"""libX11 through ctypes for the test helpers that talk to the X server themselves."""

import ctypes
import ctypes.util


def open_display(display_name):
    """libX11 with the calls every helper uses declared, and a connection to the display."""
    path = ctypes.util.find_library("X11")
    if not path:
        raise RuntimeError("libX11 not found")
    x = ctypes.CDLL(path)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open display %s" % display_name)
    return x, display


def keyboard_grabbed(display_name):
    """Whether a client holds the keyboard, as a menu does once it takes the keys: a grab of our
    own is refused then (and is let go at once when it is not)."""
    x, display = open_display(display_name)
    try:
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_ulong]
        x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        grab_mode_async, current_time, grab_success = 1, 0, 0
        if x.XGrabKeyboard(display, x.XDefaultRootWindow(display), 0, grab_mode_async, grab_mode_async,
                           current_time) == grab_success:
            x.XUngrabKeyboard(display, current_time)
            x.XSync(display, 0)
            return False
        return True
    finally:
        x.XCloseDisplay(display)
