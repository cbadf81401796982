// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Services for an editor tested on its own: the message dialog is answered by Answer (OK when
// none is set); nothing else is asked of them.
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"

#include <functional>

namespace quillmap::testing {

class TDialogServices : public TServices {
public:
    int AnswerUserDialog(const TUserDialogRequest& request) override
    {
        return Answer ? Answer(request) : int(ModalResultOk);
    }
    std::function<int(const TUserDialogRequest& request)> Answer;
    QString AskOpenFile(QWidget*, const QString&, const QString&) override { return QString(); }
    QString AskFolder(QWidget*, const QString&) override { return QString(); }
    QString AskSaveFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    void RunWindow(TBaseForm&) override {}
    bool AskPrinter(QPrinter&, QWidget*) override { return false; }
    void OpenWebPage(const QString&) override {}
    QString DesktopFolder() override { return QString(); }
    QDateTime CurrentLocalTime() override { return QDateTime(); }
};

} // namespace quillmap::testing
