// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Profiles that fill the sheet: many macros over both layers, and a near-full profile.
#include <QStringList>

namespace quillmap::testing {

// A layout with count macros of a dozen items each, spread over both layers.
inline QStringList ManyMacros(int count)
{
    // Keys of both layers (the Fn layer's F1 to F6 are media keys).
    static const char* const triggers[] = {"esc", "1",   "2",   "3",   "4", "5", "6", "F7", "F8", "F9",
                                           "F10", "F11", "F12", "tab", "q", "w", "e", "r",  "t",  "y",
                                           "u",   "i",   "o",   "p",   "a", "s", "d", "f",  "g",  "h",
                                           "j",   "k",   "l",   "z",   "x", "c", "v", "b",  "n",  "m"};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const QString prefix = (i / 3) % 2 ? QStringLiteral("fn ") : QString();
        const QString coTrigger = QStringList{"", "{lctrl}", "{lalt}"}[i % 3];
        lines << prefix + coTrigger + "{" + triggers[(i / 6) % 40] + "}>" +
                     QStringLiteral("{-lctrl}{c}{+lctrl}{d050}{w}{o}{r}{d}{spc}{%1}")
                         .arg(QChar('a' + i % 26))
                         .repeated(3);
    }
    return lines;
}

// A near-full layout: 100 long macros and ten tap-and-hold actions on both layers. Its PNG sheet is
// over 4 MiB.
inline QStringList NearFullLayout()
{
    static const QStringList actions{"esc", "tab", "F13", "F14", "home", "end", "pup", "pdn", "ins", "del"};
    QStringList layout;
    for (const QString& line : ManyMacros(100)) {
        QString longer = line;
        for (int j = 0; j < 6; ++j)
            longer += QStringLiteral("{-lshft}{%1}{+lshft}{d%2}{%3}")
                          .arg(QChar('a' + j))
                          .arg(10 + j * 7, 3, 10, QChar('0'))
                          .arg(actions[j]);
        layout << longer;
    }
    for (int i = 0; i < 10; ++i)
        layout << QStringLiteral("%1[F%2]>[%3][t&h%4][lctrl]")
                      .arg(i % 2 ? "" : "fn ")
                      .arg(7 + i / 2)
                      .arg(actions[i])
                      .arg(100 + i * 10);
    return layout;
}

// Per-key colours under Breathe on the top layer.
inline QStringList PerKeyLighting()
{
    QStringList lighting{"[breathe]>[spd4]", "fn [mono]>[255][128][0]"};
    for (const char* token :
         {"esc", "q", "w", "e", "r", "a", "s", "d", "f", "z", "x", "c", "v", "tab", "caps"})
        lighting << QStringLiteral("[%1]>[%2][40][200]").arg(token).arg(qstrlen(token) * 60);
    return lighting;
}

} // namespace quillmap::testing
