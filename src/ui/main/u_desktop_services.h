// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_services.h"

namespace quillmap {

// The services of a real desktop session: modal dialogs and windows, the default browser, the
// desktop folder and the system clock. It lives beside the window that holds it, since the print
// dialog needs Qt Print Support, which the lower ui folders do not link.
class TDesktopServices : public TServices {
public:
    int AnswerUserDialog(const TUserDialogRequest& request) override;
    QString AskOpenFile(QWidget* parent, const QString& title, const QString& filter) override;
    QString AskFolder(QWidget* parent, const QString& title) override;
    QString AskSaveFile(QWidget* parent, const QString& title, const QString& filter,
                        const QString& suggested) override;
    void RunWindow(TBaseForm& window) override;
    bool AskPrinter(QPrinter& printer, QWidget* parent) override;
    void OpenWebPage(const QString& address) override;
    QString DesktopFolder() override;
    QDateTime CurrentLocalTime() override;
};

} // namespace quillmap
