"""Grabs small rectangles of a window straight from the X server (a few milliseconds each),
fast enough that no frame of a 55 ms animation step is missed."""

import ctypes

import xlib


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_ZPIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(-1 & 0xFFFFFFFFFFFFFFFF)


class Grabber:
    def __init__(self, display_name):
        x, self._display = xlib.open_display(display_name)
        self._x = x
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]

    def close(self):
        if self._display:
            self._x.XCloseDisplay(self._display)
            self._display = None

    def grab(self, wid, x, y, w, h):
        """The rectangle's pixels as an RGB numpy array of shape (h, w, 3)."""
        import numpy
        image = self._x.XGetImage(self._display, wid, x, y, w, h, _ALL_PLANES, _ZPIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise RuntimeError("unexpected %d bits per pixel" % im.bits_per_pixel)
            raw = numpy.ctypeslib.as_array(im.data, shape=(im.height * im.bytes_per_line,)).copy()
            rows = raw.reshape(im.height, im.bytes_per_line)[:, :im.width * 4].reshape(im.height, im.width, 4)
            return rows[:, :, 2::-1].astype(int)  # BGRX in memory
        finally:
            # What XDestroyImage (a macro) would do: data and struct both came from malloc.
            self._x.XFree(image.contents.data)
            self._x.XFree(image)
