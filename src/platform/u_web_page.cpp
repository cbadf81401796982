// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/u_web_page.h"

#include <QDesktopServices>
#include <QUrl>

namespace quillmap {

namespace {

TWebPageOpener& Opener()
{
    static TWebPageOpener opener;
    return opener;
}

} // namespace

void SetWebPageOpener(TWebPageOpener opener)
{
    Opener() = std::move(opener);
}

void OpenWebPage(const QString& url)
{
    if (Opener()) {
        Opener()(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace quillmap
