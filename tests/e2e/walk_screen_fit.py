# SPDX-License-Identifier: GPL-3.0-or-later
"""The walk of a laptop screen: the whole main window is on a 1366 by 768 screen (the close button,
the right-hand key columns, the macro counter and the bottom line), maximise fills the screen and
restore brings the window back whole. With QUILLMAP_E2E_SHOTS set it saves screenshots there;
scripts/screenshots runs it on other screen sizes for the README."""
# screen: 1366x768

import re
import sys

import pyatspi

from quillmap_e2e import WalkFailed, poll, run

BOTTOM_LINE = ("Keyboard does not update dynamically. Save changes then Refresh (Quillmap + Profile) or "
               "disconnect v-Drive (Quillmap + F8) to implement.")


def walk(program):
    width, height = program.screen_size()

    def inside(rectangle, area):
        x, y, w, h = rectangle
        ax, ay, aw, ah = area
        return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah

    def expect_on_screen(name, role=None):
        control = program.control(name, role)
        rectangle = program.extents(control)
        if not inside(rectangle, (0, 0, width, height)):
            raise WalkFailed("%r lies at %r, outside the %dx%d screen" % (name, rectangle, width, height))
        return rectangle

    def expect_whole_window():
        window = program.extents(program.frame)
        if not inside(window, (0, 0, width, height)):
            raise WalkFailed("the main window lies at %r, outside the %dx%d screen" % (window, width, height))
        for name, role in (("Close", None), ("Minimize", None), ("Home", pyatspi.ROLE_LABEL),
                           ("End", pyatspi.ROLE_LABEL), ("Macro", pyatspi.ROLE_LABEL),
                           (BOTTOM_LINE, None), ("Get help", None)):
            expect_on_screen(name, role)
        counter = poll("the macro counter", lambda: pyatspi.findDescendant(
            program.frame, lambda a: a is not None and re.match(r"\d+/100 ", a.name or "") is not None))
        if not inside(program.extents(counter), window):
            raise WalkFailed("the macro counter lies outside the window")
        return window

    size = "%dx%d" % (width, height)
    print("the window on a %s screen" % size, flush=True)
    before = expect_whole_window()
    program.screenshot("main_window_" + size)

    print("maximise fills the screen", flush=True)
    program.click(program.control("Maximize"))
    poll("the window to fill the screen", lambda: program.extents(program.frame) == (0, 0, width, height))
    expect_whole_window()
    program.screenshot("main_window_" + size + "_maximised")

    print("restore brings it back whole", flush=True)
    program.click(program.control("Restore window"))
    poll("the window to return", lambda: program.extents(program.frame) == before)
    expect_whole_window()


if __name__ == "__main__":
    sys.exit(run(walk))
