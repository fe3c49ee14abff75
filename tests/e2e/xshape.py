"""A window's shapes straight from the X server (the X Shape extension): the bounding shape,
where it shows, and the input shape, where it takes presses."""

import ctypes
import ctypes.util

_KINDS = {"bounding": 0, "input": 2}


class _XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


def _library(name):
    path = ctypes.util.find_library(name)
    if not path:
        raise RuntimeError("lib%s not found" % name)
    return ctypes.CDLL(path)


def bounding_rectangles(display_name, wid, kind="bounding"):
    """The rectangles (x, y, width, height) whose union is the window's shape of that kind: a
    window without one has its own rectangle."""
    x, ext = _library("X11"), _library("Xext")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    ext.XShapeGetRectangles.restype = ctypes.POINTER(_XRectangle)
    ext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open display %s" % display_name)
    try:
        count, ordering = ctypes.c_int(), ctypes.c_int()
        rects = ext.XShapeGetRectangles(display, wid, _KINDS[kind], ctypes.byref(count),
                                        ctypes.byref(ordering))
        result = [(r.x, r.y, r.width, r.height) for r in rects[:count.value]]
        if rects:
            x.XFree(rects)
        return result
    finally:
        x.XCloseDisplay(display)


def pixel_set(rectangles, width, height):
    """A boolean numpy array, True inside the union of the rectangles."""
    import numpy
    inside = numpy.zeros((height, width), dtype=bool)
    for rx, ry, rw, rh in rectangles:
        inside[max(ry, 0):ry + rh, max(rx, 0):rx + rw] = True
    return inside
