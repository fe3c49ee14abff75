"""Counts the X server's bells (XKB bell notifications), whoever rang them."""

import ctypes

import xlib

_USE_CORE_KBD = 0x100
_BELL_NOTIFY_MASK = 1 << 8


class BellCounter:
    def __init__(self, display_name):
        x, self._display = xlib.open_display(display_name)
        self._x = x
        x.XkbQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 5
        x.XkbSelectEvents.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        opcode, event, error = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        major, minor = ctypes.c_int(1), ctypes.c_int(0)
        if not x.XkbQueryExtension(self._display, ctypes.byref(opcode), ctypes.byref(event), ctypes.byref(error),
                                   ctypes.byref(major), ctypes.byref(minor)):
            raise RuntimeError("no XKB on %s" % display_name)
        self._event_type = event.value
        x.XkbSelectEvents(self._display, _USE_CORE_KBD, _BELL_NOTIFY_MASK, _BELL_NOTIFY_MASK)
        x.XSync(self._display, 0)
        self.rung = 0

    def count(self):
        """The bells rung since this counter was made."""
        event = ctypes.create_string_buffer(192)  # an XEvent
        while self._x.XPending(self._display):
            self._x.XNextEvent(self._display, event)
            if ctypes.c_int.from_buffer(event).value == self._event_type:
                self.rung += 1
        return self.rung

    def close(self):
        if self._display:
            self._x.XCloseDisplay(self._display)
            self._display = None
