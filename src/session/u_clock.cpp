// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_clock.h"

namespace quillmap {

QDateTime CurrentLocalTime()
{
    return QDateTime::currentDateTime();
}

} // namespace quillmap
