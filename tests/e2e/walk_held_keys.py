# SPDX-License-Identifier: GPL-3.0-or-later
"""The held-keys walk, under a window manager: remap E to K, press Ctrl+S and keep both keys down
until the "Profile 1 Saved" notification has the keyboard, release them there and click OK. A plain
Z afterwards undoes nothing; S remaps a selected key; the next Ctrl+S saves again (answered with
Enter this time, whose release goes back to the main window), and a plain Z still undoes nothing.
The saved layout file keeps the remap, byte for byte."""
# window manager: openbox

import os
import subprocess
import sys

import pyatspi

from quillmap_e2e import WalkFailed, poll, run, xdotool

EXPECTED = (b"[e]>[k]\r\n"
            b"[lwin]>[menu]\r\n")
TITLE = "Profile 1 Saved"
STEP = "Undo: E remapped on the Top layer"


def prepare(program):
    """The fixture hides the save notification; this walk needs it."""
    path = program.path("settings/app_settings.txt")
    with open(path, "rb") as file:
        lines = file.read().splitlines(keepends=True)
    with open(path, "wb") as file:
        file.write(b"".join(line for line in lines if not line.startswith(b"save_msg=")))


def focused_window():
    return subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()


def notification():
    """The notification's X window, when it shows."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE], capture_output=True,
                           text=True).stdout.split()
    return found[-1] if found else None


def walk(program):
    done = program.control("Accept current changes")
    cancel = program.control("Cancel current changes")
    undo = program.control("Undo")
    e = program.control("E", pyatspi.ROLE_LABEL)
    tab = program.control("Tab", pyatspi.ROLE_LABEL)
    layout = "layouts/layout1.txt"

    print("remapping E to K", flush=True)
    program.click(e)
    poll("E to be selected", lambda: program.enabled(done))
    program.keys("k")
    poll("E to show K", lambda: program.name(e) == "K")
    program.click(done)
    poll("E to be deselected", lambda: not program.enabled(done))
    poll("Undo to name the step", lambda: program.description(undo) == STEP)

    print("Ctrl+S held until the notification has the keyboard", flush=True)
    program.focus()
    xdotool("keydown", "Control_L", "keydown", "s")
    window = poll("the save notification", notification)
    poll("the window manager to give the notification the keyboard", lambda: focused_window() == window)
    xdotool("keyup", "s", "keyup", "Control_L")
    program.expect_file(layout, EXPECTED)
    program.click_placed(poll("the OK button", lambda: program.find("OK", root=program.app)), window)
    poll("the notification to close", lambda: notification() is None)
    poll("the window manager to give the main window the keyboard back",
         lambda: focused_window() == program.window)

    def z_undoes_nothing():
        print("a plain Z", flush=True)
        xdotool("key", "z")
        # Keys are handled in order: once Tab shows S, the Z before it has been handled too.
        program.click(tab)
        poll("Tab to be selected", lambda: program.enabled(done))
        xdotool("key", "s")
        poll("Tab to show S: the S key is pressed anew", lambda: program.name(tab) == "S")
        program.click(cancel)
        poll("Tab to show Tab again", lambda: program.name(tab) == "Tab")
        if program.name(e) != "K" or program.description(undo) != STEP:
            raise WalkFailed("a plain Z undid the remap of E")

    z_undoes_nothing()

    print("Ctrl+S once more, answered with Enter", flush=True)
    os.remove(program.path(layout))
    xdotool("key", "ctrl+s")
    window = poll("the save notification again", notification)
    poll("the notification to have the keyboard", lambda: focused_window() == window)
    program.expect_file(layout, EXPECTED)
    xdotool("key", "Return")
    poll("the notification to close", lambda: notification() is None)
    poll("the main window to have the keyboard back", lambda: focused_window() == program.window)
    z_undoes_nothing()
    program.expect_file(layout, EXPECTED)


if __name__ == "__main__":
    sys.exit(run(walk, prepare))
