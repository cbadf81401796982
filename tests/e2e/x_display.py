# SPDX-License-Identifier: GPL-3.0-or-later
"""Asks an X server, as a client, whether it is there: the display a server reported may still refuse
clients for a moment on a busy machine, and a server may end while a walk runs. Talks to the server
through the X library itself (ctypes), so no extra tool is needed.

As a program: x_display.py DISPLAY [SECONDS] waits up to SECONDS (5) for the display to accept a
client, switches the keyboard's auto-repeat on (as `xset r on` does) and exits 0; 1 when it never
accepted one."""

import ctypes
import ctypes.util
import sys
import time

_library = None


def _xlib():
    global _library
    if _library is None:
        name = ctypes.util.find_library("X11") or "libX11.so.6"
        _library = ctypes.CDLL(name)
        _library.XOpenDisplay.restype = ctypes.c_void_p
        _library.XOpenDisplay.argtypes = [ctypes.c_char_p]
        _library.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _library.XAutoRepeatOn.argtypes = [ctypes.c_void_p]
        _library.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return _library


def accepts_client(display, auto_repeat=False):
    """Whether a client can connect to the display now; optionally switches auto-repeat on."""
    try:
        xlib = _xlib()
    except OSError:
        return False
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        return False
    if auto_repeat:
        xlib.XAutoRepeatOn(connection)
        xlib.XSync(connection, 0)
    xlib.XCloseDisplay(connection)
    return True


def wait_for(display, seconds, auto_repeat=False):
    deadline = time.monotonic() + seconds
    while True:
        if accepts_client(display, auto_repeat):
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)


if __name__ == "__main__":
    limit = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    sys.exit(0 if wait_for(sys.argv[1], limit, auto_repeat=True) else 1)
