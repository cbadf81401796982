// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The services a test gives the main window, a window or an editor in place of the desktop's:
// every message dialog is recorded and answered from a script, the file dialogs give scripted
// paths, a secondary window is played by the test's callback for its class instead of running
// modally, web addresses are recorded, the desktop is a temporary folder and the clock stands still.
#include "ui/common/u_base_form.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"

#include <QDateTime>
#include <QDir>
#include <QHash>

#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <functional>

class QPrinter;

namespace quillmap::testing {

class TFakeServices : public TServices {
public:
    // Message dialogs: every request, in order. The answer is Answer's when it is set, else the
    // next of Answers, else OK. OnRequest comes first and may play an extra button's click
    // (request.ExtraButtons[i].OnClick()); a handler that calls CloseUserDialog decides the result.
    QVector<TUserDialogRequest> Requests;
    QQueue<int> Answers;
    std::function<void(const TUserDialogRequest& request)> OnRequest;
    std::function<int(const TUserDialogRequest& request)> Answer;

    // File dialogs: the path each kind gives (empty: cancelled) unless its callback is set, and the
    // titles they were asked with.
    QString NextOpenFile;
    QString NextFolder;
    QString NextSaveFile;
    std::function<QString(const QString& title)> OnOpenFile;
    std::function<QString(const QString& title)> OnFolder;
    std::function<QString(const QString& title)> OnSaveFile;
    QStringList FileDialogTitles;

    // Secondary windows: the class names of the windows opened, in order.
    QStringList OpenedWindows;
    // The print dialog: may set the printer up (a PDF file, say); false cancels.
    std::function<bool(QPrinter& printer)> OnPrint;
    QStringList OpenedPages;
    // An empty desktop folder of the test's own, unless the test names one.
    QTemporaryDir Desktop;
    QString DesktopPath;
    QDateTime Now = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));

    TFakeServices() = default;
    TFakeServices(const TFakeServices&) = delete;
    TFakeServices& operator=(const TFakeServices&) = delete;

    // Plays every window of class TForm that is opened: the callback may fill it in, click on it
    // and close it (done()); the caller reads its result afterwards. A window without a player
    // closes at once with no result.
    template <class TForm> void OnWindow(std::function<void(TForm& form)> play)
    {
        const QString name = QString::fromLatin1(TForm::staticMetaObject.className());
        if (!play) {
            FPlayers.remove(name);
            return;
        }
        FPlayers.insert(name, [play = std::move(play)](TBaseForm& window) {
            if (auto* form = qobject_cast<TForm*>(&window))
                play(*form);
        });
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (const TUserDialogRequest& request : Requests)
            titles << request.Title;
        return titles;
    }

    int AnswerUserDialog(const TUserDialogRequest& request) override
    {
        Requests.append(request);
        if (OnRequest)
            OnRequest(request);
        if (Answer)
            return Answer(request);
        return Answers.isEmpty() ? ModalResultOk : Answers.dequeue();
    }
    QString AskOpenFile(QWidget*, const QString& title, const QString&) override
    {
        FileDialogTitles << title;
        return OnOpenFile ? OnOpenFile(title) : NextOpenFile;
    }
    QString AskFolder(QWidget*, const QString& title) override
    {
        FileDialogTitles << title;
        return OnFolder ? OnFolder(title) : NextFolder;
    }
    QString AskSaveFile(QWidget*, const QString& title, const QString&, const QString&) override
    {
        FileDialogTitles << title;
        return OnSaveFile ? OnSaveFile(title) : NextSaveFile;
    }
    void RunWindow(TBaseForm& window) override
    {
        const QString name = QString::fromLatin1(window.metaObject()->className());
        OpenedWindows << name;
        // Copied, so that a player may replace itself while it plays.
        const auto player = FPlayers.value(name);
        if (player)
            player(window);
    }
    bool AskPrinter(QPrinter& printer, QWidget*) override { return OnPrint && OnPrint(printer); }
    void OpenWebPage(const QString& address) override { OpenedPages << address; }
    QString DesktopFolder() override
    {
        const QString folder = DesktopPath.isEmpty() ? Desktop.path() : DesktopPath;
        return folder.endsWith(u'/') ? folder : folder + u'/';
    }
    QDateTime CurrentLocalTime() override { return Now; }

private:
    static QVector<TFakeServices*>& Alive()
    {
        static QVector<TFakeServices*> fakes;
        return fakes;
    }

    QHash<QString, std::function<void(TBaseForm& window)>> FPlayers;
};

} // namespace quillmap::testing
