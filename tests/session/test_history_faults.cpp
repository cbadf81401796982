// SPDX-License-Identifier: GPL-3.0-or-later
// Saves with their history under real faults: a process killed at random moments while it saves,
// and two processes saving the same file at once. The file is always the whole old or the whole new
// one, every version is whole, nothing is left behind, and no save fails because of the other.
#include "support/child_process.h"
#include "support/file_bytes.h"

#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "session/u_history.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillmap;
using quillmap::testing::Joined;
using quillmap::testing::ReadBytes;
using quillmap::testing::TChildReaper;
using quillmap::testing::WriteBytes;

namespace {

// Lines different enough in size and content that a mix of two would show.
QStringList Content(const QString& tag, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1=%2 line of a file that is written whole or not at all").arg(tag).arg(i);
    return lines;
}

// Our temporary files anywhere under the v-Drive.
QStringList Temporaries(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String(TemporaryMarker)))
            found << QDir(root).relativeFilePath(path);
    }
    return found;
}

} // namespace

class TestHistoryFaults : public QObject {
    Q_OBJECT

    TSession FSession;

    QTemporaryDir FRoot;

    QString Root() const { return FRoot.path() + u'/'; }

    // Every version kept of kind is one of the given contents, whole.
    void CheckVersionsWhole(const QString& kind, const QList<QByteArray>& contents)
    {
        const THistoryVersions versions = ListVersions(Root(), kind);
        QVERIFY(!versions.isEmpty());
        QVERIFY(versions.size() <= HistoryKeepPerFile);
        for (const THistoryVersion& version : versions)
            QVERIFY2(contents.contains(ReadBytes(version.Path)), qPrintable(version.Path));
    }

private slots:
    void init()
    {
        QVERIFY(FRoot.isValid());
        QDir(FRoot.path()).removeRecursively();
        for (const char* folder : {"/layouts", "/lighting", "/settings", "/firmware"})
            QVERIFY(QDir().mkpath(FRoot.path() + folder));
        InitialiseSession(FSession, FRoot.path(), FRoot.path());
        FSession.ErrorMessageHandler = [](const QString&, const QString&) {};
    }
    void cleanup()
    {
        FSession.ErrorMessageHandler = nullptr;
        SetSyncFunction({});
    }

    // A child saves the layout over and over, each save keeping a version, and is killed at a random
    // moment: the layout and every version are whole, and one clean save leaves no temporary file,
    // in the layouts folder or in the history.
    void killedSavesLeaveWholeFilesAndNoLeftovers()
    {
        const QString path = Root() + "layouts/layout1.txt";
        const QStringList first = Content(QStringLiteral("first"), 400);
        const QStringList second = Content(QStringLiteral("second"), 250);
        const QList<QByteArray> contents{Joined(first), Joined(second)};
        WriteBytes(path, contents[0]);
        // Syncs stand in as pauses: durability is not what this is about, and real syncs on a busy
        // disk make each round slow. In the child the pause is long, as on a USB stick, so that many
        // kills land while a temporary file stands before its rename.
        const auto pause = [](int microseconds) {
            SetSyncFunction([microseconds](int, TSyncTarget target) {
                if (target == TSyncTarget::File)
                    ::usleep(useconds_t(microseconds));
                return 0;
            });
        };
        auto* random = QRandomGenerator::global();
        constexpr int Kills = 50;
        int leftoversSeen = 0;
        for (int round = 0; round < Kills; ++round) {
            // The child says when its first save is done: that one is slow (every page a forked child
            // touches is copied), so the kill lands among the saves after it.
            int started[2];
            QCOMPARE(::pipe(started), 0);
            pause(10000);
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(started[0]);
                for (int i = 0;; ++i) {
                    TFileService(FSession).SaveFile(path, i % 2 ? first : second, true);
                    if (i == 0 && ::write(started[1], "s", 1) != 1)
                        ::_exit(1);
                }
            }
            TChildReaper reaper(child);
            pause(0);
            ::close(started[1]);
            char byte = 0;
            QCOMPARE(::read(started[0], &byte, 1), ssize_t(1));
            ::close(started[0]);
            ::usleep(random->bounded(500, 40000));
            QVERIFY(reaper.KillAndReap());

            QVERIFY2(contents.contains(ReadBytes(path)), qPrintable(QString::number(ReadBytes(path).size())));
            if (!Temporaries(FRoot.path()).isEmpty())
                ++leftoversSeen;
            QCOMPARE(TFileService(FSession).SaveFile(path, round % 2 ? first : second, true), QString());
            QCOMPARE(Temporaries(FRoot.path()), QStringList());
        }
        CheckVersionsWhole(QStringLiteral("layout1"), contents);
        qInfo("killed saves that left a temporary file behind: %d of %d", leftoversSeen, Kills);
    }

    // Two processes save the keyboard settings 40 times each at the same moment: none of the 80 saves
    // fails, the file ends as one of the two, and nothing is left behind.
    void twoProcessesSaveAtOnce()
    {
        const QString path = Root() + "settings/kbd_settings.txt";
        const QStringList mine = Content(QStringLiteral("one"), 900);
        const QStringList theirs = Content(QStringLiteral("two"), 700);
        const QList<QByteArray> contents{Joined(mine), Joined(theirs)};
        WriteBytes(path, contents[0]);
        constexpr int Saves = 40;

        // Both children wait at the gate until both exist, then save at once.
        int gate[2];
        QCOMPARE(::pipe(gate), 0);
        pid_t children[2];
        for (int n = 0; n < 2; ++n) {
            children[n] = ::fork();
            QVERIFY(children[n] >= 0);
            if (children[n] == 0) {
                ::close(gate[1]);
                char go = 0;
                if (::read(gate[0], &go, 1) != 1)
                    ::_exit(100);
                int failures = 0;
                for (int i = 0; i < Saves; ++i) {
                    const QString error =
                        TFileService(FSession).SaveFile(path, n == 0 ? mine : theirs, false);
                    if (!error.isEmpty()) {
                        ++failures;
                        qWarning("save %d of process %d failed: %s", i, n, qPrintable(error));
                    }
                }
                ::_exit(failures);
            }
        }
        ::close(gate[0]);
        QCOMPARE(::write(gate[1], "gg", 2), ssize_t(2));
        ::close(gate[1]);

        for (const pid_t child : children) {
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        }
        QVERIFY(contents.contains(ReadBytes(path)));
        QCOMPARE(Temporaries(FRoot.path()), QStringList());
        CheckVersionsWhole(QStringLiteral("kbd_settings"), contents);
    }
};

QTEST_GUILESS_MAIN(TestHistoryFaults)
#include "test_history_faults.moc"
