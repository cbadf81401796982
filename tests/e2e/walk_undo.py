# SPDX-License-Identifier: GPL-3.0-or-later
"""The history walk: remap two keys, undo one with the Undo button and the other with Ctrl+Z,
redo with Ctrl+Y, take Reset All back with Undo, save with Ctrl+S, and compare the saved layout
file byte for byte."""

import sys

import pyatspi

from quillmap_e2e import poll, run

EXPECTED = (b"[tab]>[b]\r\n"
            b"[lwin]>[menu]\r\n")


def walk(program):
    done = program.control("Accept current changes")
    undo = program.control("Undo")
    redo = program.control("Redo")

    def remap(box_name, caption, key):
        print("remapping " + box_name + " to " + caption, flush=True)
        box = program.control(box_name, pyatspi.ROLE_LABEL)
        program.click(box)
        poll(box_name + " to be selected", lambda: program.enabled(done))
        program.keys(key)
        poll(box_name + " to show " + caption, lambda: program.name(box) == caption)
        program.click(done)
        poll("the key to be deselected", lambda: not program.enabled(done))
        return box

    def shows(box, caption):
        poll(caption + " on the keyboard", lambda: program.name(box) == caption)

    tab = remap("Tab", "B", "b")
    caps = remap("Caps Lock", "C", "c")
    poll("Undo to name the last step",
         lambda: program.description(undo) == "Undo: Caps Lock remapped on the Top layer")

    program.click(undo)
    shows(caps, "Caps Lock")
    program.keys("ctrl+z")
    shows(tab, "Tab")
    poll("Redo to name the step", lambda: program.description(redo) == "Redo: Tab remapped on the Top layer")
    program.keys("ctrl+y")
    shows(tab, "B")

    print("Reset All, then Undo", flush=True)
    program.click(program.control("Reset layout to default"))
    program.click(poll("the Yes button", lambda: program.find("Yes", root=program.app)))
    shows(tab, "Tab")
    poll("Undo to name Reset All", lambda: program.description(undo) == "Undo: Reset All")
    program.click(undo)
    shows(tab, "B")

    program.keys("ctrl+s")
    program.expect_file("layouts/layout1.txt", EXPECTED)


if __name__ == "__main__":
    sys.exit(run(walk))
