// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_clock.h"

namespace quillmap {

namespace {
std::function<QDateTime()>& Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime CurrentLocalTime()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> clock)
{
    Clock() = std::move(clock);
}

} // namespace quillmap
