// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

namespace quillmap {

// The system's local time; a session's clock (TSession::CurrentLocalTime) stands in for it in tests.
QDateTime CurrentLocalTime();

} // namespace quillmap
