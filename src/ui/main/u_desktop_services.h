// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_file_dialogs.h"
#include "ui/common/u_services.h"

#include <QPointer>
#include <QWidget>

namespace quillmap {

// The services of a real desktop session (here, beside the window that holds them, as the print
// dialog needs Qt Print Support, which only the windows link): modal dialogs and windows, the
// default browser, the desktop folder and the system clock. The program makes one; it keeps the
// folder the file dialogs were last answered in and the window the message dialog opens over.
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
    void SetMainWindow(QWidget* window) override;

private:
    TFileDialogs FFileDialogs;
    QPointer<QWidget> FMainWindow;
};

} // namespace quillmap
