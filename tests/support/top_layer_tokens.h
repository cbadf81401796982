// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The top layer's default keys in position order, named by file token, written out independently
// of the program's own table so that tests can check it.
#include <QStringList>

namespace quillmap::testing {

inline const QStringList TopLayerTokens{
    "hk0",  "esc",   "F1",   "F2",    "F3",   "F4",   "F5",   "F6",    "F7",    "F8",    "F9",  "F10",
    "F11",  "F12",   "prnt", "pause", "del",  "hk1",  "hk2",  "tilde", "1",     "2",     "3",   "4",
    "5",    "6",     "7",    "8",     "9",    "0",    "hyph", "=",     "bspc",  "home",  "hk3", "hk4",
    "tab",  "q",     "w",    "e",     "r",    "t",    "y",    "u",     "i",     "o",     "p",   "obrk",
    "cbrk", "\\",    "end",  "hk5",   "hk6",  "caps", "a",    "s",     "d",     "f",     "g",   "h",
    "j",    "k",     "l",    "colon", "apos", "ent",  "pup",  "hk7",   "hk8",   "lshft", "z",   "x",
    "c",    "v",     "b",    "n",     "m",    "com",  "per",  "/",     "rshft", "up",    "pdn", "hk9",
    "hk10", "lctrl", "lwin", "lalt",  "lspc", "rspc", "ralt", "rctrl", "lft",   "dwn",   "rght"};

} // namespace quillmap::testing
