# SPDX-License-Identifier: GPL-3.0-or-later
"""The lighting walk: on the top layer choose Starlight and type the effect and base colours as hex;
switch to the Fn layer, choose Marlowind, paint two keys and erase one of them by painting it black;
save, and compare the saved lighting file byte for byte."""

import sys

import pyatspi

from quillmap_e2e import poll, run, xdotool

EXPECTED = (b"[star]>[255][128][0][spd5]\r\n"
            b"[mono]>[0][0][64]\r\n"
            b"fn [F1]>[0][255][0]\r\n")


def walk(program):
    def type_hex(field_name, text):
        field = program.control(field_name)
        program.click(field)
        poll(field_name + " to have the focus", lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "30", text)
        xdotool("key", "Return")
        poll(field_name + " to show the colour",
             lambda: field.queryText().getText(0, -1).upper() == "#" + text.upper())

    program.click(program.control("Lighting"))
    program.click(program.control("Starlight", pyatspi.ROLE_LABEL))
    type_hex("Hex", "ff8000")
    type_hex("Base Hex", "000040")

    program.click(program.control("Toggle Keyboard Layers"))
    program.click(program.control("Marlowind", pyatspi.ROLE_LABEL))
    type_hex("Hex", "00ff00")
    program.click(program.control("F1", pyatspi.ROLE_LABEL))
    program.click(program.control("Esc", pyatspi.ROLE_LABEL))
    type_hex("Hex", "000000")
    program.click(program.control("Esc", pyatspi.ROLE_LABEL))

    program.click(program.control("Save changes to Profile"))
    program.expect_file("lighting/led1.txt", EXPECTED)


if __name__ == "__main__":
    sys.exit(run(walk))
