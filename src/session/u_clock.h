// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <functional>

namespace quillmap {

// The local time, replaceable so that tests get fixed report names and time stamps.
QDateTime CurrentLocalTime();
void SetClock(std::function<QDateTime()> clock);

} // namespace quillmap
