// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A scratch v-Drive and services that answer every dialog, shared by the main-window tests.
#include "support/fake_services.h"

#include "session/u_session.h"
#include "session/u_vdrive.h"
#include "ui/main/u_form_export.h"
#include "ui/widgets/u_picture_button.h"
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

// A v-Drive copied from the sample, services that answer every dialog (Services.Requests,
// .Answers, .NextOpenFile, .OpenedPages …), and the session a window under test is given.
class TMainWindowFixture {
public:
    TSession Session;
    QTemporaryDir Scratch;
    QString Root;
    TFakeServices Services;
    // The troubleshooting window's outcomes (scan, demo, gave up), in order; gave up when none is left.
    QQueue<int> TroubleshootAnswers;
    QStringList TroubleshootTitles;
    std::shared_ptr<TFakeVolumes> Volumes = std::make_shared<TFakeVolumes>();

    TMainWindowFixture()
    {
        Root = Scratch.path() + QStringLiteral("/vdrive");
        CopyFolder(QStringLiteral(QUILLMAP_EXAMPLES "/vdrive"), Root);
        Session.Volumes = Volumes;
        Services.OnWindow<TFormTroubleshoot>([this](TFormTroubleshoot& window) {
            TroubleshootTitles << window.Title();
            const int outcome =
                TroubleshootAnswers.isEmpty() ? TroubleshootGaveUp : TroubleshootAnswers.dequeue();
            if (outcome == TroubleshootScan)
                window.btnScan->click();
            else if (outcome == TroubleshootDemo)
                window.btnDemoMode->click();
            else
                window.done(ModalResultCancel);
        });
        // The intro window opens on the first activation; tests that want it play it themselves.
        Services.OnWindow<TFormIntro>([](TFormIntro&) {});
        Session.ErrorMessageHandler = [this](const QString& title, const QString& text) {
            Services.ShowUserDialog(title, text, 1);
        };
        Session.KeyboardModel = 4;
        Session.AppName = QStringLiteral("Quillmap App");
    }

    ~TMainWindowFixture() {}

    // Starts as the program does with --vdrive Root.
    void UseRootAsVDrive() { InitialiseSession(Session, Root, Root); }
    QString Layout(int n) const { return Root + QStringLiteral("/layouts/layout%1.txt").arg(n); }
    QString Lighting(int n) const { return Root + QStringLiteral("/lighting/led%1.txt").arg(n); }
};

} // namespace quillmap::testing
