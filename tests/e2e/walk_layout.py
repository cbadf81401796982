# SPDX-License-Identifier: GPL-3.0-or-later
"""The layout editor walk: select keys on both layers, remap them with real key presses (a
modifier alone, Shift with a letter, keypad Enter, the right Ctrl, Print Screen, a held letter),
confirm with Done or undo with Cancel, save, and compare the saved layout file byte for byte."""

import sys

import pyatspi

from quillmap_e2e import poll, run

EXPECTED = (b"[esc]>[kpent]\r\n"
            b"[del]>[prnt]\r\n"
            b"[bspc]>[rctrl]\r\n"
            b"[home]>[b]\r\n"
            b"[tab]>[lshft]\r\n"
            b"[caps]>[a]\r\n"
            b"[lwin]>[menu]\r\n"
            b"fn [tab]>[ent]\r\n")


def walk(program):
    done = program.control("Accept current changes")
    cancel = program.control("Cancel current changes")

    def remap(box_name, caption, press):
        print("remapping " + box_name + " to " + caption, flush=True)
        box = program.control(box_name, pyatspi.ROLE_LABEL)
        program.click(box)
        poll(box_name + " to be selected", lambda: program.enabled(done))
        press()
        poll(box_name + " to show " + caption, lambda: program.name(box) == caption)
        return box

    def confirm(button):
        program.click(button)
        poll("the key to be deselected", lambda: not program.enabled(done))

    remap("Tab", "Left Shift", lambda: program.keys("Shift_L"))
    confirm(done)
    remap("Caps Lock", "A", lambda: program.keys("shift+a"))
    confirm(done)
    remap("Esc", "Kp Enter", lambda: program.keys("KP_Enter"))
    confirm(done)
    remap("Back Space", "Right Ctrl", lambda: program.press_alone("Control_R"))
    confirm(done)
    remap("Delete", "Print Scrn", lambda: program.keys("Print"))
    confirm(done)
    remap("Home", "B", lambda: program.hold("b", 1.5))
    confirm(done)
    end = remap("End", "C", lambda: program.keys("c"))
    confirm(cancel)
    poll("End to show its own caption again", lambda: program.name(end) == "End")

    switch = program.control("Toggle Keyboard Layers")
    program.click(switch)
    poll("the Fn layer", lambda: not program.checked(switch))
    remap("Tab", "Enter", lambda: program.keys("Return"))
    confirm(done)

    program.click(program.control("Save changes to Profile"))
    program.expect_file("layouts/layout1.txt", EXPECTED)


if __name__ == "__main__":
    sys.exit(run(walk))
