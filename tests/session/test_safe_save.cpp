// SPDX-License-Identifier: GPL-3.0-or-later
// Saves that fail for real (a file size limit, a failing sync, a killed process) and reads of things that
// are not files: the old file must survive whole and nothing may block.
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"

#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillmap;
using quillmap::testing::Joined;
using quillmap::testing::OpenToEveryone;
using quillmap::testing::OrdinaryMode;
using quillmap::testing::ReadBytes;
using quillmap::testing::RunUnprivileged;
using quillmap::testing::TChildReaper;
using quillmap::testing::TFileSizeLimit;
using quillmap::testing::WriteBytes;

namespace {

// Fails one kind of sync with EIO for as long as it lives.
class TFailingSync {
public:
    // Takes the target by value, so the installed function never refers back to this object. A
    // test picks one kind of sync to fail while the other still runs for real.
    explicit TFailingSync(TSyncTarget failing)
    {
        SetSyncFunction([failing](int fd, TSyncTarget target) {
            // A failing system call returns -1 and leaves its cause in errno. Both are imitated
            // here, because the tests expect the "Input/output error" text that EIO gives.
            if (target == failing) {
                errno = EIO;
                return -1;
            }
            // The other target is really synchronised, so with Folder chosen the save gets past
            // its data sync and fails only at the later step.
            return target == TSyncTarget::File ? ::fdatasync(fd) : ::fsync(fd);
        });
    }
    // Puts in an empty function, not the one that was set before, so two of these objects must not
    // be alive at once. Without this line the saves of later tests would go on failing.
    ~TFailingSync() { SetSyncFunction({}); }
};

// Carried through the data table as an int. FileSizeLimit is produced with a TFileSizeLimit, the
// other two with a TFailingSync.
enum class TFault { FileSizeLimit, DataSyncFails, FolderSyncFails };

} // namespace

// All tests share one session and one root folder. They stay independent only because init()
// empties the folder and sets the session up again before each test function and each data row.
class TestSafeSave : public QObject {
    Q_OBJECT

    TSession FSession;

    QTemporaryDir FRoot;
    // Messages the session passed to its error handler since the last init(), in order, so a test
    // can check both their text and how many there were.
    QStringList FShown;

    QString Settings(const QString& name) const { return FRoot.path() + "/settings/" + name; }
    // The files of the folder other than the error reports' folder.
    QStringList FolderEntries(const QString& folder) const
    {
        // Temporary files of a save begin with a dot, so without QDir::Hidden a leftover would go
        // unnoticed. Subfolders are not listed, and sorting by name lets the result be compared
        // with a fixed list.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void init()
    {
        QVERIFY(FRoot.isValid());
        // Removes the root folder itself as well as its content; the mkpath that follows creates
        // it again together with settings.
        QDir(FRoot.path()).removeRecursively();
        QDir().mkpath(FRoot.path() + "/settings");
        InitialiseSession(FSession, FRoot.path(), FRoot.path());
        FShown.clear();
        FSession.ErrorMessageHandler = [this](const QString&, const QString& message) { FShown << message; };
    }

    // The reason is the tail of the expected message. The last column tells which content must be
    // on disk afterwards, the old bytes or the new ones.
    void failedSaveKeepsOldFile_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("newFileInPlace");
        QTest::newRow("write past the size limit") << int(TFault::FileSizeLimit) << "File too large" << false;
        QTest::newRow("data sync fails") << int(TFault::DataSyncFails) << "Input/output error" << false;
        // The folder is synchronised only after the rename, too late to keep the old file. The
        // message must therefore say that the new one is already there.
        QTest::newRow("folder sync fails after the rename")
            << int(TFault::FolderSyncFails)
            << "the new file is in place, but its folder could not be synchronised: Input/output error"
            << true;
    }
    void failedSaveKeepsOldFile()
    {
        QFETCH(int, fault);
        QFETCH(QString, reason);
        QFETCH(bool, newFileInPlace);
        const QString path = Settings("layout1.txt");
        const QByteArray old("{a}>{b}\r\n");
        WriteBytes(path, old);
        // Each line is 7 characters plus CR LF, so the new content is 40 * 9 = 360 bytes, well
        // past the limit of 100 set below. The 9 old bytes are written before any limit applies.
        const QStringList lines(40, QStringLiteral("{k}>{l}"));

        QString error;
        {
            // Exactly one of the two is created per row. Both end with this block, so the checks
            // below run without a limit or a failing sync.
            std::unique_ptr<TFileSizeLimit> limit;
            std::unique_ptr<TFailingSync> sync;
            if (fault == int(TFault::FileSizeLimit))
                limit = std::make_unique<TFileSizeLimit>(100);
            else
                sync = std::make_unique<TFailingSync>(
                    fault == int(TFault::DataSyncFails) ? TSyncTarget::File : TSyncTarget::Folder);
            error = TFileService(FSession).SaveFile(path, lines, true);
        }
        QCOMPARE(error, "Error saving file: " + path + ", " + reason);
        // The text returned to the caller must also have reached the user through the handler,
        // once and unchanged.
        QCOMPARE(FShown, QStringList{error});
        QCOMPARE(ReadBytes(path), newFileInPlace ? Joined(lines) : old);
        // Holds for all three faults: neither a failed write nor a failed sync may leave its
        // temporary file in the folder.
        QCOMPARE(FolderEntries(FRoot.path() + "/settings"), QStringList{"layout1.txt"});
    }

    // The settings files are saved through the same path: a full disk must not empty them.
    void settingsSavesKeepOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("keyboard settings") << "kbd_settings.txt";
        QTest::newRow("preferences") << "app_settings.txt";
    }
    void settingsSavesKeepOldFile()
    {
        QFETCH(QString, name);
        const QString path = Settings(name);
        const QByteArray old("startup_file=layout1.txt\r\n");
        WriteBytes(path, old);
        // The file name decides which pair of calls is tested: the keyboard settings are loaded
        // and then saved, the preferences are only saved.
        const bool state = name == u"kbd_settings.txt";
        TFileService files(FSession);
        if (state)
            QCOMPARE(files.LoadStateSettings(), QString());
        files.SetProfile(2);
        QString error;
        {
            // The old file has 26 bytes and is written before the limit of 20 starts. The limit
            // covers the save alone, so nothing the later checks write is subject to it.
            const TFileSizeLimit limit(20);
            error = state ? files.SaveStateSettings() : files.SaveAppSettings();
        }
        QCOMPARE(error, "Error saving file: " + path + ", File too large");
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(FolderEntries(FRoot.path() + "/settings"), QStringList{name});
    }

    // A file its owner could read keeps its permission bits; one they could not (no permissions at
    // all, write-only) becomes an ordinary file of theirs, readable and writable.
    void saveKeepsPermissionBits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");
        // Adding the owner's read and write bits makes the expectation include both, whatever
        // OrdinaryMode() returns.
        const int ordinary = int(OrdinaryMode() | S_IRUSR | S_IWUSR);
        // The owner's read bit, 0400, decides the outcome: 0444, 0600 and 0664 have it and stay as
        // they are, while 0 and 0200 lack it and become ordinary.
        QTest::newRow("read-only") << 0444 << 0444;
        QTest::newRow("owner only") << 0600 << 0600;
        QTest::newRow("group writable") << 0664 << 0664;
        QTest::newRow("no permissions at all") << 0 << ordinary;
        QTest::newRow("write-only") << 0200 << ordinary;
    }
    void saveKeepsPermissionBits()
    {
        QFETCH(int, mode);
        QFETCH(int, expected);
        const QString path = Settings("kbd_settings.txt");
        WriteBytes(path, "a\r\n");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        // For a user other than root this skips the modes without the owner's write bit, 0444 and
        // 0. The rows 0600, 0664 and 0200 still run.
        if (::geteuid() != 0 && !(mode & 0200))
            QSKIP("only root can replace a read-only file's content here");
        QCOMPARE(TFileService(FSession).SaveFile(path, {"b"}, false), QString());
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask drops the file type from st_mode and keeps the permission and special bits, so
        // a regular file with 0100600 compares as 0600.
        QCOMPARE(int(info.st_mode & 07777), expected);
        QCOMPARE(ReadBytes(path), QByteArray("b\r\n"));
    }

    // A profile file its user cannot read (mode 000), replaced after their Yes: the save says it is
    // done only when it is, and the user can read the new file. Root reads anything, so the user here
    // is a child process that has given up root's rights.
    void unreadableFileIsReplacedReadable()
    {
        const QString path = FRoot.path() + "/layouts/layout1.txt";
        QVERIFY(QDir().mkpath(FRoot.path() + "/layouts"));
        WriteBytes(path, "{old}>{file}\r\n");
        OpenToEveryone(FRoot.path());
        // Comes after OpenToEveryone, so that mode 000 is what the child finds on the file while
        // the folders above it are open to it.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);

        // The child's memory is separate from the test's, so everything to be checked travels back
        // in one string: save error, read error and file content, divided by bars.
        const QString result = RunUnprivileged([&] {
            QStringList lines;
            const QString loadError = TFileService(FSession).LoadProfileFile(path, lines);
            // Each call makes a new TFileService, so the note that the file could not be read has
            // to live with the session. If the file was readable after all, the "read: " prefix
            // makes the comparison below fail and shows why.
            if (!TFileService(FSession).WasUnread(path))
                return QStringLiteral("read: ") + loadError;
            const QString saveError = TFileService(FSession).SaveFile(path, {"{a}>{b}"}, true);
            QByteArray bytes;
            const QString readError = ReadRegularFile(path, bytes);
            return saveError + u'|' + readError + u'|' + QString::fromLatin1(bytes);
        });

        QCOMPARE(result, QStringLiteral("||{a}>{b}\r\n"));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), int(OrdinaryMode()));
    }

    // A temporary file that another process is still writing (it holds the file's lock) is never
    // taken for a leftover; once that process is gone it is.
    void liveTemporaryIsKept()
    {
        const QString folder = FRoot.path() + "/settings";
        const QString path = folder + "/kbd_settings.txt";
        WriteBytes(path, "x\r\n");
        // The name has the same form as the leftovers that a save does remove, so only the lock
        // can protect it.
        const QString live = folder + "/.kbd_settings.txt.quillmap-tmp-LiVe00";
        // The child sends one byte through this pipe once it holds the lock. Without that signal
        // the first save could run before the file exists or is locked, and would prove nothing.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t writer = ::fork();
        QVERIFY(writer >= 0);
        // The child must never return into the test code it was copied from, hence _exit on
        // failure and an endless wait otherwise. The wait keeps the descriptor open, and with it
        // the lock.
        if (writer == 0) {
            const int fd = ::open(QFile::encodeName(live).constData(), O_RDWR | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "r", 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        TChildReaper reaper(writer);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        ::close(ready[1]);

        QCOMPARE(TFileService(FSession).SaveFile(path, {"y"}, false), QString());
        QVERIFY(QFileInfo::exists(live));

        // Until the writer is reaped its lock may still stand.
        QVERIFY(reaper.KillAndReap());
        // The same save as before, but the lock has gone with its holder, so this time the
        // temporary file must disappear.
        QCOMPARE(TFileService(FSession).SaveFile(path, {"z"}, false), QString());
        QCOMPARE(FolderEntries(folder), QStringList{"kbd_settings.txt"});
    }

    void leftoverTemporariesAreRemoved()
    {
        const QString folder = FRoot.path() + "/settings";
        const QStringList files{"kbd_settings.txt", "app_settings.txt", "notes.txt"};
        for (const QString& name : files)
            WriteBytes(folder + '/' + name, "x\r\n");
        // No process holds a lock on these. The second belongs to app_settings.txt although only
        // kbd_settings.txt is saved below, so the clearing is not confined to the file being
        // saved.
        const QStringList leftovers{".kbd_settings.txt.quillmap-tmp-Ab3xY9",
                                    ".app_settings.txt.quillmap-tmp-zz01QQ"};
        // Without our marker a name is the user's, however much it looks like a temporary file.
        const QStringList strangers{"notes.txt.abcdef",
                                    "kbd_settings.txt.abc",
                                    "kbd_settings.txt.ab-def",
                                    "layout1.txt.abcdef",
                                    "kbd_settings.txt.Ab3xY9",
                                    "app_settings.txt.zz01QQ",
                                    ".notes.txt.quillmap-tmp-abcdef"};
        // Makes 12 files with the three above. Ten must remain, among them
        // .notes.txt.quillmap-tmp-abcdef, which is kept although it carries the marker.
        for (const QString& name : leftovers + strangers)
            WriteBytes(folder + '/' + name, "partial");

        QCOMPARE(TFileService(FSession).SaveFile(folder + "/kbd_settings.txt", {"y"}, false), QString());
        QStringList expected = files + strangers;
        expected.sort();
        QCOMPARE(FolderEntries(folder), expected);
    }

    // A save killed at any moment leaves the whole old or the whole new file, and the next save
    // clears what the killed one left behind.
    void killedSaveLeavesWholeFile()
    {
        const QString path = Settings("kbd_settings.txt");
        // With CR LF the first content is 300 * 12 = 3600 bytes and the second 200 * 19 = 3800.
        // The different sizes help to tell from the number printed on failure what was found.
        const QStringList first(300, QStringLiteral("first=line"));
        const QStringList second(200, QStringLiteral("second=other line"));
        const QByteArray firstBytes = Joined(first);
        const QByteArray secondBytes = Joined(second);
        WriteBytes(path, firstBytes);
        auto* random = QRandomGenerator::global();
        int leftoversSeen = 0;
        for (int round = 0; round < 300; ++round) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // Saves without end until killed, beginning with the second content because the
                // file holds the first. The parent waits a random 200 to 3999 microseconds, so the
                // kill lands at varying points of a save.
                for (int i = 0;; ++i)
                    TFileService(FSession).SaveFile(path, i % 2 ? first : second, false);
            }
            ::usleep(random->bounded(200, 4000));
            ::kill(child, SIGKILL);
            int status = 0;
            // Only after the child has been reaped is the file's state final and any lock it held
            // released; the checks and the next save depend on both.
            QCOMPARE(::waitpid(child, &status, 0), child);
            const QByteArray bytes = ReadBytes(path);
            QVERIFY2(bytes == firstBytes || bytes == secondBytes, qPrintable(QString::number(bytes.size())));
            // Whether a temporary file stays behind depends on timing, so it is counted and
            // reported at the end but never required.
            if (FolderEntries(FRoot.path() + "/settings").size() > 1)
                ++leftoversSeen;
            // Must succeed despite whatever the killed child left, and puts the first content back
            // for the next round.
            QCOMPARE(TFileService(FSession).SaveFile(path, first, false), QString());
            QCOMPARE(FolderEntries(FRoot.path() + "/settings"), QStringList{"kbd_settings.txt"});
        }
        qInfo("killed saves that left a temporary file: %d of 300", leftoversSeen);
    }

    // The kind is either a word the test turns into a path, such as fifo, or a path used as it
    // stands, such as /dev/zero.
    void readsStayBounded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "fifo"
                                    << "is not a regular file";
        QTest::newRow("device") << "/dev/zero"
                                << "is not a regular file";
        QTest::newRow("over the size cap") << "large"
                                           << "is larger than 4 MiB";
        QTest::newRow("folder") << "folder"
                                << "is a folder";
    }
    // A pipe without a writer would block a plain open, and /dev/zero never ends, so a reader that
    // did not check the file's type first would hang here or read without limit.
    void readsStayBounded()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString path = kind;
        if (kind == u"fifo") {
            path = FRoot.path() + "/pipe.txt";
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (kind == u"large") {
            path = FRoot.path() + "/large.txt";
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sets the length without writing data: one byte over the cap of 4 MiB, that is
            // 4194305 bytes.
            QVERIFY(file.resize(MaxFileSize + 1));
        } else if (kind == u"folder") {
            path = FRoot.path() + "/settings";
        }
        // The check on its own and the actual read must give the same reason, and a refused read
        // must leave the buffer empty.
        QCOMPARE(FileReadProblem(path), reason);
        QByteArray bytes;
        QCOMPARE(ReadRegularFile(path, bytes), reason);
        QCOMPARE(bytes.size(), 0);

        QStringList lines{"kept"};
        const QString error = TFileService(FSession).LoadFile(path, lines);
        // A folder is no file at all to the program, as before.
        if (kind == u"folder")
            QCOMPARE(error, path + " not found");
        else
            QCOMPARE(error, "Error loading file: " + path + ", " + reason);
    }

    // The cap itself is still allowed; together with the "large" row above, which is one byte
    // longer, this fixes the exact boundary.
    void fileAtTheCapIsRead()
    {
        const QString path = FRoot.path() + "/cap.txt";
        // Without a line break the whole content has to come back as a single line, one character
        // for each byte.
        WriteBytes(path, QByteArray(MaxFileSize, 'a'));
        QStringList lines;
        QCOMPARE(TFileService(FSession).LoadFile(path, lines), QString());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].size(), MaxFileSize);
    }
};

QTEST_GUILESS_MAIN(TestSafeSave)
#include "test_safe_save.moc"
