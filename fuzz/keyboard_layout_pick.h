// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first byte of an input picks the keyboard layout, so translation on reading and writing is
// fuzzed too; the byte is taken off the input.
#include "formats/u_keyboard_layout.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace quillmap::fuzz {

inline QString TakeKeyboardLayoutId(const uint8_t*& data, size_t& size)
{
    const QStringList ids = KnownKeyboardLayoutIds();
    QString layoutId = QString::fromLatin1(DefaultKeyboardLayoutId);
    if (size > 0) {
        if (data[0] < ids.size())
            layoutId = ids[data[0]];
        ++data;
        --size;
    }
    return layoutId;
}

} // namespace quillmap::fuzz
