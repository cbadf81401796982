# SPDX-License-Identifier: GPL-3.0-or-later
"""The history walk: remap a key and save, open Profile History, restore the version the save
replaced, save again, and compare the layout file byte for byte with what it held at the start."""

import os
import sys

import pyatspi

from quillmap_e2e import WalkFailed, poll, run


def walk(program):
    layout = program.path("layouts/layout1.txt")
    with open(layout, "rb") as file:
        original = file.read()
    history = program.path("History/layout1")

    def versions():
        return sorted(os.listdir(history)) if os.path.isdir(history) else []

    # Remap Tab to the left Shift and save: the replaced bytes go to the history.
    done = program.control("Accept current changes")
    tab = program.control("Tab", pyatspi.ROLE_LABEL)
    program.click(tab)
    poll("Tab to be selected", lambda: program.enabled(done))
    program.keys("Shift_L")
    poll("Tab to show Left Shift", lambda: program.name(tab) == "Left Shift")
    program.click(done)
    poll("the key to be deselected", lambda: not program.enabled(done))
    save = program.control("Save changes to Profile")
    program.click(save)
    program.expect_file("layouts/layout1.txt", b"[tab]>[lshft]\r\n" + original)
    poll("one version in the history", lambda: len(versions()) == 1)
    with open(os.path.join(history, versions()[0]), "rb") as file:
        if file.read() != original:
            raise WalkFailed("the kept version is not the file the save replaced")

    # The window lists that version first and selected; Restore loads it into the editor only.
    program.click(program.control("Profile History"))
    window = poll("the Profile History window",
                  lambda: next((w for w in program.app if w is not None and w.name == "Profile History"
                                and w.getState().contains(pyatspi.STATE_SHOWING)), None))
    restore = poll("the Restore button", lambda: program.find("Restore", root=window))
    poll("Restore to be enabled", lambda: program.enabled(restore))
    program.click(restore)
    poll("the window to close", lambda: not window.getState().contains(pyatspi.STATE_SHOWING))
    poll("Tab to show its own caption again", lambda: program.name(tab) == "Tab")
    with open(layout, "rb") as file:
        if file.read() != b"[tab]>[lshft]\r\n" + original:
            raise WalkFailed("Restore wrote the layout file before Save")

    program.click(save)
    program.expect_file("layouts/layout1.txt", original)
    poll("two versions in the history", lambda: len(versions()) == 2)


if __name__ == "__main__":
    sys.exit(run(walk))
