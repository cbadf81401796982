// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A scratch v-Drive and answerers for every dialog, shared by the main-window tests.
#include "platform/u_web_page.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"
#include "ui/common/u_file_dialogs.h"
#include "ui/common/u_user_dialog.h"
#include "ui/main/u_form_export.h"
#include "ui/windows/u_form_intro.h"
#include "ui/windows/u_form_troubleshoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQueue>
#include <QTemporaryDir>
#include <QTest>

namespace quillmap::testing {

class TFakeVolumes : public TVolumeSource {
public:
    QVector<TVolume> List;
    QVector<TVolume> Volumes() const override { return List; }
};

inline bool CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& info : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + info.fileName();
        if (info.isDir()) {
            if (!CopyFolder(info.filePath(), target))
                return false;
        } else if (!QFile::copy(info.filePath(), target)) {
            return false;
        }
    }
    return true;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Records every message dialog and answers from a script (OK when the script is empty).
struct TDialogRecorder {
    QVector<TUserDialogRequest> Requests;
    QQueue<int> Answers;
    // Called for each request before the answer; may play an extra button's click.
    std::function<void(const TUserDialogRequest&)> OnRequest;

    void Install()
    {
        SetUserDialogAnswerer([this](const TUserDialogRequest& request) {
            Requests.append(request);
            if (OnRequest)
                OnRequest(request);
            return Answers.isEmpty() ? 1 : Answers.dequeue();
        });
    }
    QStringList Titles() const
    {
        QStringList titles;
        for (const TUserDialogRequest& request : Requests)
            titles << request.Title;
        return titles;
    }
};

// A v-Drive copied from the sample, with every answerer installed, and the session a window under
// test is given.
class TMainWindowFixture {
public:
    TSession Session;
    QTemporaryDir Scratch;
    QString Root;
    TDialogRecorder Dialogs;
    QQueue<int> TroubleshootAnswers;
    QStringList TroubleshootTitles;
    QStringList OpenedPages;
    QString NextOpenFile;
    QString NextFolder;
    std::shared_ptr<TFakeVolumes> Volumes = std::make_shared<TFakeVolumes>();

    TMainWindowFixture()
    {
        Root = Scratch.path() + QStringLiteral("/vdrive");
        CopyFolder(QStringLiteral(QUILLMAP_EXAMPLES "/vdrive"), Root);
        Session.Volumes = Volumes;
        Dialogs.Install();
        SetTroubleshootAnswerer([this](const QString& title) {
            TroubleshootTitles << title;
            const int outcome = TroubleshootAnswers.isEmpty() ? 0 : TroubleshootAnswers.dequeue();
            return outcome;
        });
        SetWebPageOpener([this](const QString& url) { OpenedPages << url; });
        SetOpenFileAnswerer([this](const QString&) { return NextOpenFile; });
        SetSelectFolderAnswerer([this](const QString&) { return NextFolder; });
        // The intro window opens on the first activation; tests that want it install their own runner.
        SetIntroFormRunner([](TFormIntro&) {});
        Session.ErrorMessageHandler = [](const QString& title, const QString& text) {
            ShowUserDialog(title, text, 1);
        };
        Session.KeyboardModel = 4;
        Session.AppName = QStringLiteral("Quillmap App");
    }

    ~TMainWindowFixture()
    {
        SetUserDialogAnswerer({});
        SetTroubleshootAnswerer({});
        SetWebPageOpener({});
        SetOpenFileAnswerer({});
        SetSelectFolderAnswerer({});
        SetIntroFormRunner({});
        SetExportFormRunner({});
    }

    // Starts as the program does with --vdrive Root.
    void UseRootAsVDrive() { InitialiseSession(Session, Root, Root); }
    QString Layout(int n) const { return Root + QStringLiteral("/layouts/layout%1.txt").arg(n); }
    QString Lighting(int n) const { return Root + QStringLiteral("/lighting/led%1.txt").arg(n); }
};

} // namespace quillmap::testing
