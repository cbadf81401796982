# SPDX-License-Identifier: GPL-3.0-or-later
"""The macro walk: record Ctrl+C, H and I into F1 with real key presses, add a Double-Click from
the mouse menu and a 40 ms delay from the timing dialog, accept; hold A down for 1.5 s over F2's
macro with the X server's own auto-repeat, which must give one item; give Caps Lock a tap-and-hold
action through its dialog with real keys; save, and compare the saved layout file byte for byte."""

import subprocess
import sys
import time

import pyatspi

from quillmap_e2e import WalkFailed, poll, run, xdotool

EXPECTED = (b"{F1}>{s5}{x1}{-lctrl}{c}{+lctrl}{h}{i}{lmous}{d125}{lmous}{d040}\r\n"
            b"{F2}>{s5}{x1}{a}\r\n"
            b"[caps]>[F5][t&h180][lctrl]\r\n"
            b"[lwin]>[menu]\r\n")


def walk(program):
    done = program.control("Accept current changes")

    def select(box_name):
        box = program.control(box_name, pyatspi.ROLE_LABEL)
        program.click(box)
        poll(box_name + " to be selected", lambda: program.enabled(done))
        return box

    def focus_dialog(title):
        """Gives the dialog's X window the keyboard, as a window manager would on opening it."""
        found = poll("the window " + repr(title),
                     lambda: subprocess.run(["xdotool", "search", "--name", title],
                                            capture_output=True, text=True).stdout.split())
        xdotool("windowfocus", "--sync", found[-1])

    def in_dialog(name, role=None):
        return poll("the dialog control " + repr(name), lambda: program.find(name, role, root=program.app))

    def field_in_dialog(name):
        """The text field named after its label (the label itself carries the same name)."""
        return (program.find(name, pyatspi.ROLE_TEXT, root=program.app)
                or in_dialog(name, pyatspi.ROLE_ENTRY))

    def text_of(accessible):
        return accessible.queryText().getText(0, -1)

    # Record into F1's first macro.
    select("F1")
    program.click(program.control("Macro", pyatspi.ROLE_LABEL))
    memo_name = "Select a key above and input macro content here (300 keystrokes max)"
    memo = program.control(memo_name)
    program.keys("ctrl+c", "h", "i")
    poll("the macro text", lambda: "hi" in text_of(memo))

    # A Double-Click from the mouse menu.
    program.click(program.control("Assign a single or double mouse click"))
    program.click(program.control("Double-Click"))
    poll("the clicks in the macro text", lambda: "{lmous}" in text_of(memo))

    # A custom delay of 40 ms from the timing dialog.
    program.click(program.control("Insert a delay within a macro"))
    field = field_in_dialog("Custom Delay (1-999ms)")
    focus_dialog("Macro Timing Delays")
    program.click(field)
    xdotool("type", "--delay", "50", "40")
    poll("the typed delay", lambda: text_of(field) == "40")
    program.click(in_dialog("Accept"))
    poll("the delay in the macro text", lambda: "{d040}" in text_of(memo))
    program.click(program.control("Accept macro changes"))
    poll("F1 to be deselected", lambda: not program.enabled(done))

    # A held key with the server's auto-repeat (some 20 repeats in 1.5 s) is one item, as on the layout.
    select("F2")
    memo = program.find(memo_name)
    if memo is None:
        program.click(program.control("Macro", pyatspi.ROLE_LABEL))
        memo = program.control(memo_name)
    program.click(memo)
    program.hold("a", 1.5)
    try:
        poll("the held key in the macro text", lambda: text_of(memo) == "a", timeout=5)
        time.sleep(0.5)  # repeats still queued would show by now
    except WalkFailed:
        pass
    if text_of(memo) != "a":
        raise WalkFailed("holding A gave the macro text %r, expected 'a'" % text_of(memo))
    program.click(program.control("Accept macro changes"))
    poll("F2 to be deselected", lambda: not program.enabled(done))

    # A tap-and-hold action on Caps Lock: F5 on a tap, left Ctrl when held, 180 ms.
    select("Caps Lock")
    program.click(program.control("Tap and Hold Action", pyatspi.ROLE_LABEL))
    tap = field_in_dialog("Tap Action")
    hold = field_in_dialog("Hold Action")
    delay = field_in_dialog("Delay (1-999ms)")
    focus_dialog("Assign Tap and Hold Action")
    poll("the tap field to have the focus", lambda: tap.getState().contains(pyatspi.STATE_FOCUSED))
    xdotool("key", "F5")
    poll("the tap action", lambda: text_of(tap) != "")
    program.click(hold)
    poll("the hold field to have the focus", lambda: hold.getState().contains(pyatspi.STATE_FOCUSED))
    xdotool("key", "Control_L")
    poll("the hold action", lambda: text_of(hold) != "")
    program.click(delay)
    poll("the delay field to have the focus", lambda: delay.getState().contains(pyatspi.STATE_FOCUSED))
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "50", "180")
    poll("the typed delay", lambda: text_of(delay) == "180")
    program.click(in_dialog("Accept"))
    poll("Caps Lock to show its two actions", lambda: program.find("Caps Lock", pyatspi.ROLE_LABEL) is None)
    program.click(done)
    poll("Caps Lock to be deselected", lambda: not program.enabled(done))

    program.click(program.control("Save changes to Profile"))
    program.expect_file("layouts/layout1.txt", EXPECTED)


if __name__ == "__main__":
    sys.exit(run(walk))
