// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/u_desktop_services.h"

#include "platform/u_desktop_folder.h"
#include "platform/u_web_page.h"
#include "session/u_clock.h"
#include "ui/common/u_base_form.h"
#include "ui/common/u_dark_look.h"

#include <QPrintDialog>
#include <QPrinter>

namespace quillmap {

// FMainWindow is a QPointer: it reads as null before SetMainWindow is called and again once that
// window is destroyed, and null is then passed on as the dialog's window.
int TDesktopServices::AnswerUserDialog(const TUserDialogRequest& request)
{
    return RunUserDialog(request, FMainWindow);
}

QString TDesktopServices::AskOpenFile(QWidget* parent, const QString& title, const QString& filter)
{
    return FFileDialogs.AskOpenFile(parent, title, filter);
}

QString TDesktopServices::AskFolder(QWidget* parent, const QString& title)
{
    return FFileDialogs.AskFolder(parent, title);
}

QString TDesktopServices::AskSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                      const QString& suggested)
{
    return FFileDialogs.AskSaveFile(parent, title, filter, suggested);
}

void TDesktopServices::RunWindow(TBaseForm& window)
{
    // This blocks in the window's own event loop until it closes. The result of exec is dropped,
    // so a caller that needs it has to ask the window.
    window.exec();
}

bool TDesktopServices::AskPrinter(QPrinter& printer, QWidget* parent)
{
    // The dialog works on the caller's printer object, so accepted settings end up there and need
    // no copying back.
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setPalette(DarkPalette());
    return dialog.exec() == QDialog::Accepted;
}

void TDesktopServices::OpenWebPage(const QString& address)
{
    // The qualified name picks the free function. Unqualified, the name would find this member
    // first and the call would recurse without end.
    quillmap::OpenWebPage(address);
}

QString TDesktopServices::DesktopFolder()
{
    // Qualified for the same reason as in OpenWebPage.
    return quillmap::DesktopFolder();
}

QDateTime TDesktopServices::CurrentLocalTime()
{
    return quillmap::CurrentLocalTime();
}

void TDesktopServices::SetMainWindow(QWidget* window)
{
    FMainWindow = window;
}

} // namespace quillmap
