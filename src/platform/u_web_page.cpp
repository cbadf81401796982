// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/u_web_page.h"

#include <QDesktopServices>
#include <QUrl>

namespace quillmap {

// Parses the text as a QUrl and passes it to the desktop's handler.
void OpenWebPage(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace quillmap
