// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmap {

// Opens the address in the user's default browser. Whether a browser opened is not examined.
void OpenWebPage(const QString& url);

} // namespace quillmap
