#!/usr/bin/env python3
"""Prints a digest of the colours the screen shows in a rectangle of the X display
($DISPLAY), read straight from the server with libX11:
    screen_region.py X Y WIDTH HEIGHT
Two equal digests mean the same pixels were on screen."""
import ctypes
import hashlib
import sys


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


def main():
    x, y, width, height = (int(value) for value in sys.argv[1:5])
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("screen_region: cannot open the display")
    image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), x, y, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        sys.exit("screen_region: cannot read the screen")
    if image.contents.bits_per_pixel != 32:
        sys.exit("screen_region: the screen must have 32 bits per pixel")
    digest = hashlib.sha1()
    for row in range(height):
        pixels = ctypes.string_at(image.contents.data + row * image.contents.bytes_per_line, width * 4)
        # The colour only: the fourth byte of a depth-24 pixel is whatever its last writer left.
        digest.update(pixels[0::4] + pixels[1::4] + pixels[2::4])
    print(digest.hexdigest())


main()
