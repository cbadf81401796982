// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_user_dialog.h"

#include <QDateTime>
#include <QString>

class QPrinter;
class QWidget;

namespace quillmap {

class TBaseForm;

// What the program asks of the world outside its own windows: the user's answers to the message
// dialog and the file dialogs, secondary windows shown modally, the web browser, the desktop
// folder and the clock. The main window holds one and hands it to editors and windows through
// their hosts; tests install one fake that answers instead of waiting on a real modal window.
class TServices {
public:
    virtual ~TServices() = default;

    // The message dialog: the full result, as RunUserDialog documents it (button result, plus
    // DialogCheckedBonus for a ticked box). Asked through ShowUserDialog, which suspends the
    // keyboard hook and lets an extra button's handler decide the result with CloseUserDialog.
    virtual int AnswerUserDialog(const TUserDialogRequest& request) = 0;
    // The file dialogs: a path, or empty when cancelled.
    virtual QString AskOpenFile(QWidget* parent, const QString& title, const QString& filter) = 0;
    virtual QString AskFolder(QWidget* parent, const QString& title) = 0;
    virtual QString AskSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                const QString& suggested) = 0;
    // Shows a secondary window modally and returns when it is closed; the caller owns the window
    // and reads its result afterwards (QDialog::result()).
    virtual void RunWindow(TBaseForm& window) = 0;
    // The system's print dialog; false when the user cancels.
    virtual bool AskPrinter(QPrinter& printer, QWidget* parent) = 0;
    virtual void OpenWebPage(const QString& address) = 0;
    // Ends in a path separator; the home folder where there is no desktop folder.
    virtual QString DesktopFolder() = 0;
    virtual QDateTime CurrentLocalTime() = 0;
    // The window the message dialog opens over; the main window gives itself as it is made.
    virtual void SetMainWindow(QWidget* window) { Q_UNUSED(window); }

    // The message dialog with its usual arguments.
    int ShowUserDialog(const QString& title, const QString& message, int kind, int width = 0,
                       const QString& checkText = QString(),
                       const TCustomButtons& extraButtons = TCustomButtons(),
                       int height = DefaultDialogHeight, int buttonFlags = DialogButtonOk)
    {
        return AnswerUserDialogRequest(
            [this](const TUserDialogRequest& request) { return AnswerUserDialog(request); },
            MakeUserDialogRequest(title, message, kind, width, checkText, extraButtons, height, buttonFlags));
    }
};

} // namespace quillmap
