// SPDX-License-Identifier: GPL-3.0-or-later
// Two sessions in one process, each on its own v-Drive: whatever one of them writes, keeps or reports
// lands under its own root, and the writer judges links by the root it is given.
#include "session/u_error_log.h"
#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "session/u_history.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmap;
using quillmap::testing::ReadBytes;
using quillmap::testing::WriteBytes;

namespace {

const QByteArray LayoutBytes("[caps]>[esc]\r\n");
// Begins with a space because the name of the refused folder goes in front, as in "layouts is a
// link; ...".
const QString FolderRefusal = QStringLiteral(" is a link; the program only writes into plain folders");

// Every file below folder, relative to it, in a stable order.
QStringList Files(const QString& folder)
{
    // Hidden files are included so that a stray temporary file would show up. Folders are not
    // listed, so a new empty folder makes no difference. The iterator promises no order, hence the
    // sort.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// What one session does to its v-Drive.
enum class TAction { SaveLayout, SavePreferences, WriteReport, ReadUnreadable };

} // namespace

// Lets the test table carry a TAction as a column type. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(TAction)

class TestSession : public QObject {
    Q_OBJECT

    QTemporaryDir FScratch;

    // Ends with a slash, so callers append relative names directly.
    QString Root(const QString& name) const { return FScratch.path() + u'/' + name + u'/'; }

    // A v-Drive with a layout and the folders the program expects.
    void MakeVDrive(TSession& session, const QString& name)
    {
        for (const char* folder : {"layouts", "lighting", "settings", "firmware"})
            QVERIFY(QDir().mkpath(Root(name) + QLatin1String(folder)));
        WriteBytes(Root(name) + "layouts/layout1.txt", LayoutBytes);
        InitialiseSession(session, Root(name), Root(name));
        session.ErrorMessageHandler = [](const QString&, const QString&) {};
        // A fixed time makes the names of history files and reports predictable: 4 March 2026,
        // 05:06:07.000 gives 20260304050607000.txt.
        session.Clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC); };
    }

private slots:
    void init()
    {
        QVERIFY(FScratch.isValid());
        // Takes the scratch folder away as well; MakeVDrive creates it again with its first
        // mkpath.
        QDir(FScratch.path()).removeRecursively();
    }

    void twoSessionsKeepTheirFilesApart_data()
    {
        QTest::addColumn<TAction>("action");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QStringList>("added"); // below the acting session's root
        QTest::newRow("save keeps its history")
            << TAction::SaveLayout << false << QStringList{"History/layout1/20260304050607000.txt"};
        QTest::newRow("save in demo mode keeps none") << TAction::SaveLayout << true << QStringList();
        QTest::newRow("preferences") << TAction::SavePreferences << false
                                     << QStringList{"settings/app_settings.txt"};
        QTest::newRow("error report")
            << TAction::WriteReport << false << QStringList{"Logs/20260304050607000.txt"};
        // Nothing is listed here because the test makes the unreadable file itself and adds the
        // expected names in its own branch.
        QTest::newRow("unreadable profile file") << TAction::ReadUnreadable << false << QStringList();
    }
    // Lists the files of both roots, lets one session act and lists them again. The acting root
    // must have gained exactly the expected names and the other none.
    void twoSessionsKeepTheirFilesApart()
    {
        QFETCH(TAction, action);
        QFETCH(bool, demo);
        QFETCH(QStringList, added);
        TSession acting;
        TSession other;
        MakeVDrive(acting, "acting");
        MakeVDrive(other, "other");
        acting.DemoMode = demo;
        // The other session's mode must not leak into the acting one.
        other.DemoMode = !demo;
        const QStringList actingBefore = Files(Root("acting"));
        const QStringList otherBefore = Files(Root("other"));
        const TFileService files(acting);
        const TFileService otherFiles(other);
        const QString unreadable = Root("acting") + "layouts/layout2.txt";

        switch (action) {
        case TAction::SaveLayout:
            // The layout already exists, so saving it adds no name of its own; the copy in History
            // is the only new file, and in demo mode there is none.
            QCOMPARE(files.SaveFile(acting.LayoutsFolder + "layout1.txt", {"[caps]>[tab]"}, true), QString());
            break;
        case TAction::SavePreferences:
            QCOMPARE(TFileService(acting).SaveAppSettings(), QString());
            break;
        case TAction::WriteReport:
            QVERIFY(!WriteErrorLog(acting, {"EInOutError", "disk"}, true, QString(), QString()).isEmpty());
            break;
        case TAction::ReadUnreadable: {
            // One byte over the size cap makes the file unreadable to the program without touching
            // its permissions, so this works for root too.
            WriteBytes(unreadable, QByteArray(MaxFileSize + 1, 'x'));
            QStringList lines;
            QVERIFY(!files.LoadProfileFile(unreadable, lines).isEmpty());
            QCOMPARE(files.WasUnread(unreadable), true);
            // Asked about the very same path, the other session must know nothing of the failed
            // read.
            QCOMPARE(otherFiles.WasUnread(unreadable), false);
            // The file was written after the listing was taken, so it counts as new. The failed
            // load also leaves an error report, named by the fixed clock.
            added << "layouts/layout2.txt"
                  << "Logs/20260304050607000.txt";
            break;
        }
        }

        QStringList expected = actingBefore + added;
        expected.sort();
        QCOMPARE(Files(Root("acting")), expected);
        // Compares names only, which is enough to show that no file was added or removed under the
        // other root.
        QCOMPARE(Files(Root("other")), otherBefore);
    }

    void writerJudgesLinksByTheRootItIsGiven_data()
    {
        QTest::addColumn<QString>("root"); // which root the write is given
        QTest::addColumn<bool>("refused");
        QTest::newRow("the v-Drive's own root") << "own" << true;
        QTest::newRow("another session's root") << "other" << false;
        QTest::newRow("no root") << "none" << false;
    }
    // Every row writes to the same path through the same link. Only the root handed to the writer
    // differs, so that alone decides between refusal and success.
    void writerJudgesLinksByTheRootItIsGiven()
    {
        QFETCH(QString, root);
        QFETCH(bool, refused);
        TSession own;
        TSession other;
        MakeVDrive(own, "own");
        MakeVDrive(other, "other");
        // The own v-Drive's layouts folder is a link to a folder outside it.
        const QString outside = FScratch.path() + "/outside";
        QVERIFY(QDir().mkpath(outside));
        WriteBytes(outside + "/layout1.txt", LayoutBytes);
        // The real folder has to go first, since a link cannot be created under a name that is
        // taken.
        QVERIFY(QDir(Root("own") + "layouts").removeRecursively());
        QVERIFY(QFile::link(outside, Root("own") + "layouts"));
        const QString given = root == u"own"     ? own.VDriveRoot
                              : root == u"other" ? other.VDriveRoot
                                                 : QString();

        const QString error =
            WriteFileAtomically(given, Root("own") + "layouts/layout1.txt", "[caps]>[tab]\r\n");
        if (refused) {
            QCOMPARE(error, QStringLiteral("layouts") + FolderRefusal);
            // A refusal has to come before anything is written: the file behind the link still has
            // its first content.
            QCOMPARE(ReadBytes(outside + "/layout1.txt"), LayoutBytes);
        } else {
            QCOMPARE(error, QString());
            // Under a foreign root or none the link is simply followed, and the new bytes arrive
            // in the outside folder.
            QCOMPARE(ReadBytes(outside + "/layout1.txt"), QByteArray("[caps]>[tab]\r\n"));
        }
        // The file service decides from its session's root, whatever another session holds.
        const QString saved =
            TFileService(own).SaveFile(own.LayoutsFolder + "layout1.txt", {"[caps]>[f1]"}, true);
        // Checked in every row, even where the direct write has just succeeded. The service puts
        // its own text before the reason, so only the end of the message is compared.
        QVERIFY2(saved.endsWith(QStringLiteral("layouts") + FolderRefusal), qPrintable(saved));
        QCOMPARE(Files(Root("other")), (QStringList{"layouts/layout1.txt"}));
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"
