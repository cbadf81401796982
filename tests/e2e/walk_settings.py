# SPDX-License-Identifier: GPL-3.0-or-later
"""The settings and preset walk: open the global settings window, tick "Disable Global Macro Playback
Speed", switch Game Mode on and save, and compare kbd_settings.txt byte for byte; then apply the Dvorak
layout to the top layer from the action panel, save, and compare the saved layout file."""

import sys

import pyatspi

from quillmap_e2e import poll, run

EXPECTED_SETTINGS = (b"startup_file=layout1.txt\r\nled_mode=led1.txt\r\nmacro_speed=0\r\n"
                     b"status_play_speed=3\r\nv_drive=auto\r\ngame_mode=ON\r\nprogram_key_lock=OFF\r\n"
                     b"thumb_keys=standard\r\nsleep_timer=30\r\n")

DVORAK = [("hyph", "obrk"), ("=", "cbrk"), ("q", "apos"), ("w", "com"), ("e", "per"), ("r", "p"),
          ("t", "y"), ("y", "f"), ("u", "g"), ("i", "c"), ("o", "r"), ("p", "l"), ("obrk", "/"),
          ("cbrk", "="), ("s", "o"), ("d", "e"), ("f", "u"), ("g", "i"), ("h", "d"), ("j", "h"),
          ("k", "t"), ("l", "n"), ("colon", "s"), ("apos", "hyph"), ("z", "colon"), ("x", "q"),
          ("c", "j"), ("v", "k"), ("b", "x"), ("n", "b"), ("com", "w"), ("per", "v"), ("/", "z")]


def expected_layout():
    lines = ["[%s]>[%s]" % pair for pair in DVORAK] + ["[lwin]>[menu]"]
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def walk(program):
    # The settings window is modal: its controls are found among all of the program's windows.
    def in_window(name, role=None):
        return poll("the control " + repr(name), lambda: program.find(name, role, root=program.app))

    program.click(program.control("Customize Global Keyboard Settings"))
    disable = in_window("Disable Global Macro Playback Speed", pyatspi.ROLE_CHECK_BOX)
    game_mode = in_window("Game Mode", pyatspi.ROLE_CHECK_BOX)
    program.click(disable)
    poll("Disable to be ticked", lambda: program.checked(disable))
    program.click(game_mode)
    poll("Game Mode to be on", lambda: program.checked(game_mode))
    program.click(in_window("Save Global Keyboard Settings"))
    program.expect_file("settings/kbd_settings.txt", EXPECTED_SETTINGS)
    poll("the settings window to close",
         lambda: program.find("Save Global Keyboard Settings", root=program.app) is None)

    # Dvorak on the top layer: the list entry, then the layer question's "Top Layer".
    program.click(program.control("Alternate Layouts", pyatspi.ROLE_LABEL))
    program.click(in_window("Dvorak"))
    program.click(in_window("Top Layer"))
    poll("the layer question to close", lambda: program.find("Top Layer", root=program.app) is None)
    program.click(program.control("Save changes to Profile"))
    program.expect_file("layouts/layout1.txt", expected_layout())


if __name__ == "__main__":
    sys.exit(run(walk))
