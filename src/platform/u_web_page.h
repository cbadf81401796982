// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace quillmap {

using TWebPageOpener = std::function<void(const QString& url)>;

// Opens the address in the user's default browser. Whether a browser opened is not examined.
void OpenWebPage(const QString& url);

// Replaces the browser, so that tests can record the addresses asked for; an empty opener
// restores the browser.
void SetWebPageOpener(TWebPageOpener opener);

} // namespace quillmap
