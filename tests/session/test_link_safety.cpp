// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer of the program against real links, pipes, devices and vanished folders: nothing outside
// the v-Drive may change, and the message must say why the write was refused.
#include "support/file_size_limit.h"

#include "session/u_diagnostics.h"
#include "session/u_error_log.h"
#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quillmap;
using quillmap::testing::TFileSizeLimit;

namespace {

// The content given to files outside the v-Drive. The tests read it back after a writer has run,
// so a changed, shortened or emptied file shows as a difference.
const QByteArray OutsideBytes("outside file, not ours\r\n");
// The space at the front matters: the expected message is the bare file name followed by this
// text, as in "layout1.txt is a link; the program only replaces plain files".
const QString LinkRefusal = QStringLiteral(" is a link; the program only replaces plain files");
const QString FolderRefusal = QStringLiteral(" is a link; the program only writes into plain folders");

// Makes the parent folders first, so a test can name a file in a folder that does not exist yet.
// linkedLogsFolderIsLeftAlone gets its whole notes folder this way.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives empty bytes both for an empty file and for one that cannot be opened. The result proves
// something only when it is compared with content that is not empty.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists names in a fixed order, so two listings compare directly. Hidden is needed to see
// temporary files, whose names start with a dot; System is needed for pipes, devices and links
// that point at nothing, which QDir otherwise leaves out.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                                  QDir::Name);
}

// What a link may point at.
enum class TLinkKind { RegularFile, Dangling, Fifo, Device };

// The type and, for a regular file, the content of whatever is at path, without following a link.
QString Describe(const QString& path)
{
    // lstat looks at the name itself and not at what a link there points to. Any failure of it
    // reads as "absent", which is also the expected state of a dangling link's target before and
    // after a writer runs.
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("absent");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("link to ") + QFile::symLinkTarget(path);
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("fifo");
    // The two numbers tell one device from another: the node made in MakeLinkTarget reads as
    // "device 1,3". A device replaced by a plain file would read as "file ..." instead.
    if (S_ISCHR(info.st_mode))
        return QStringLiteral("device %1,%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev));
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    // Reached only after pipes and devices have been answered, because reading a pipe here could
    // block. Hex keeps every byte visible in the comparison: a file holding "x" gives "file 78".
    return QStringLiteral("file ") + QString::fromLatin1(ReadBytes(path).toHex());
}

// Which writer of the program a row runs.
enum class TWriter { Profile, Settings, Preferences, Export, Diagnostics, History };

// Runs writers that swap the target for a link in the middle of a save's data.
class TWriteHook {
public:
    // Installs a replacement for the write step that runs the callback before each write call and
    // then does the real write. The callback can therefore run several times in one save and must
    // cope with that. The callback is copied into the installed function, but whatever it captured
    // by reference must outlive this object.
    explicit TWriteHook(std::function<void()> during)
    {
        SetWriteFunction([during](int fd, const char* data, qint64 size) {
            if (during)
                during();
            return qint64(::write(fd, data, size_t(size)));
        });
    }
    // The replacement is shared state, not tied to one service or save, so it is taken out as soon
    // as the hook leaves its scope.
    ~TWriteHook() { SetWriteFunction({}); }
};

} // namespace

// Runs each writer of the program inside a temporary tree that has a v-Drive and, beside it,
// folders the writers must not touch. A typical test places a link, pipe or odd file at the name a
// writer will use, records the state of both sides, runs the writer, and then compares the state
// and the returned error text. WriterPath and RunWriter go together: the first says where the
// obstacle goes, the second runs the code that writes there. init rebuilds the tree and the
// session for every row, so no row depends on the one before it.
class TestLinkSafety : public QObject {
    Q_OBJECT

    TSession FSession;

    // Holds vdrive, outside, desktop and export side by side. The object lives as long as the test
    // class, so init has to empty it between rows.
    QTemporaryDir FTemp;
    // The messages the session's error handler received since init. Tests compare the whole list,
    // so a message shown twice fails as well as a missing one.
    QStringList FShown;

    QString VDrive() const { return FTemp.path() + "/vdrive"; }
    QString Outside() const { return FTemp.path() + "/outside"; }
    QString Desktop() const { return FTemp.path() + "/desktop"; }

    // The file a writer replaces, and the writer itself; the error text it returns.
    QString WriterPath(TWriter writer) const
    {
        // These paths must match what RunWriter makes each writer write. If they drift apart, the
        // obstacle sits at a name the writer does not use and the test no longer checks a refusal.
        switch (writer) {
        case TWriter::Profile:
            return VDrive() + "/layouts/layout1.txt";
        case TWriter::Settings:
            return VDrive() + "/settings/kbd_settings.txt";
        case TWriter::Preferences:
            return VDrive() + "/settings/app_settings.txt";
        case TWriter::Export:
            return FTemp.path() + "/export/layout1.txt";
        case TWriter::Diagnostics:
            return Desktop() + "/S1.txt";
        case TWriter::History:
            return VDrive() + "/History/layouts/layout1.txt.20260307090504";
        }
        return QString();
    }
    // Returns the writer's error text, or an empty string when the write succeeded. The writers go
    // through their own public entry points, except History, which calls WriteFileAtomically
    // directly; its message therefore lacks the "Error saving file: " prefix that the others
    // carry.
    QString RunWriter(TWriter writer)
    {
        const QString path = WriterPath(writer);
        TFileService service(FSession);
        switch (writer) {
        case TWriter::Profile:
        case TWriter::Export:
            return TFileService(FSession).SaveFile(path, {"{a}>{b}"}, true);
        case TWriter::Settings:
            // The settings are loaded before they are saved. A load error is returned at once, so
            // the caller cannot tell from an error alone that a save was tried;
            // linkAtTheFileIsRefused handles those rows separately.
            if (const QString error = service.LoadStateSettings(); !error.isEmpty())
                return error;
            service.SetProfile(4);
            return service.SaveStateSettings();
        case TWriter::Preferences:
            service.HideSaveMsg = true;
            return service.SaveAppSettings();
        case TWriter::Diagnostics:
            // The folder is passed with its closing slash and the name without an extension;
            // together they must give the S1.txt named in WriterPath.
            return WriteDiagnosticsFile(service, Desktop() + '/', "S1");
        case TWriter::History:
            return WriteFileAtomically(FSession.VDriveRoot, path, "{a}>{b}\r\n");
        }
        return QString();
    }

    // Makes what a link of that kind points at, outside the v-Drive; empty when this machine cannot.
    QString MakeLinkTarget(TLinkKind kind)
    {
        // For a dangling link this path is returned without anything being made there. It is still
        // not empty, so callers go on; only an empty result means that the row has to be skipped.
        const QString target = Outside() + "/target";
        switch (kind) {
        case TLinkKind::RegularFile:
            WriteBytes(target, OutsideBytes);
            break;
        case TLinkKind::Dangling:
            break;
        case TLinkKind::Fifo:
            // A pipe without a reader makes a plain open for writing wait, so a writer that
            // followed the link could hang here instead of failing a comparison.
            if (::mkfifo(QFile::encodeName(target).constData(), 0644) != 0)
                return QString();
            break;
        case TLinkKind::Device:
            // The null device, made here so that a wrongly followed link could only harm this copy.
            if (::geteuid() != 0 ||
                ::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                return QString();
            break;
        }
        return target;
    }

private slots:
    void init()
    {
        QVERIFY(FTemp.isValid());
        // Removes what the previous row left, whatever its kind, before the folders are made
        // again.
        for (const QString& folder : QDir(FTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString path = FTemp.path() + '/' + folder;
            // The link test comes first because isDir() follows links. Without it the "chosen"
            // link from vdriveRootThatIsALinkIsUsed would be treated as a folder and emptied
            // through the link.
            if (QFileInfo(path).isSymLink() || !QFileInfo(path).isDir())
                QFile::remove(path);
            else
                QDir(path).removeRecursively();
        }
        for (const char* folder : {"layouts", "lighting", "settings", "firmware", "History/layouts"})
            QVERIFY(QDir().mkpath(VDrive() + '/' + QLatin1String(folder)));
        QVERIFY(QDir().mkpath(Outside()));
        QVERIFY(QDir().mkpath(Desktop()));
        QVERIFY(QDir().mkpath(FTemp.path() + "/export"));
        // Gives the settings writer a valid file to load. Tests that need another state overwrite
        // or remove it.
        WriteBytes(VDrive() + "/settings/kbd_settings.txt", "startup_file=layout1.txt\r\nmacro_speed=3\r\n");
        // Repeated for every row because a test may point the session elsewhere, as
        // vdriveRootThatIsALinkIsUsed does. The folders must exist by then.
        InitialiseSession(FSession, VDrive(), VDrive());
        FShown.clear();
        FSession.ErrorMessageHandler = [this](const QString&, const QString& message) { FShown << message; };
    }

    // Qt Test calls this even when a check failed and left the test early. That matters for the
    // write function: shortWrites installs one that refers to its own local variables, and it must
    // not stay in place after they are gone.
    void cleanup()
    {
        FSession.ErrorMessageHandler = {};
        SetWriteFunction({});
    }

    void linkAtTheFileIsRefused_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("kind");
        const QList<QPair<const char*, TWriter>> writers = {
            {"profile file", TWriter::Profile},         {"keyboard settings", TWriter::Settings},
            {"preferences", TWriter::Preferences},      {"export", TWriter::Export},
            {"diagnostics file", TWriter::Diagnostics}, {"history", TWriter::History}};
        const QList<QPair<const char*, TLinkKind>> kinds = {{"to a regular file", TLinkKind::RegularFile},
                                                            {"dangling", TLinkKind::Dangling},
                                                            {"to a fifo", TLinkKind::Fifo},
                                                            {"to a device", TLinkKind::Device}};
        // Crosses 6 writers with 4 kinds of link, giving 24 rows. The enums travel as int, which a
        // test column takes without registering a type, and are cast back in the test.
        for (const auto& [writerName, writer] : writers) {
            for (const auto& [kindName, kind] : kinds)
                QTest::addRow("%s, link %s", writerName, kindName) << int(writer) << int(kind);
        }
    }
    void linkAtTheFileIsRefused()
    {
        QFETCH(int, writer);
        QFETCH(int, kind);
        const QString target = MakeLinkTarget(TLinkKind(kind));
        if (target.isEmpty())
            QSKIP("device nodes can only be made as root");
        const QString path = WriterPath(TWriter(writer));
        // The settings writer reads its file first: through a link to a regular file it can.
        QFile::remove(path);
        // link() does not replace an existing name, so the plain file has to be removed first.
        // Where there was no file, as for the export, that removal does nothing.
        QVERIFY(QFile::link(target, path));
        const QString outsideBefore = Describe(target);
        const QStringList folderBefore = Entries(QFileInfo(path).path());

        const QString error = RunWriter(TWriter(writer));

        QCOMPARE(Describe(target), outsideBefore);
        QCOMPARE(Describe(path), "link to " + target);
        // The same names as before means that the refused save also left no temporary file beside
        // the link.
        QCOMPARE(Entries(QFileInfo(path).path()), folderBefore);
        const QString name = QFileInfo(path).fileName();
        // The settings writers read their file first: through a link to a pipe or a device, or to
        // nothing for the keyboard settings, the load says why and the save never starts.
        const bool readsFirst =
            TWriter(writer) == TWriter::Settings || TWriter(writer) == TWriter::Preferences;
        // Five of the 24 rows end here: keyboard settings with a pipe, a device or a dangling
        // link, and preferences with a pipe or a device. A dangling link at the preferences does
        // not stop the writer early, so that row goes on to the refusal text below.
        const bool unreadable =
            TLinkKind(kind) == TLinkKind::Fifo || TLinkKind(kind) == TLinkKind::Device ||
            (TWriter(writer) == TWriter::Settings && TLinkKind(kind) == TLinkKind::Dangling);
        if (readsFirst && unreadable) {
            QVERIFY2(!error.isEmpty(), qPrintable(error));
            return;
        }
        QVERIFY2(error.endsWith(name + LinkRefusal), qPrintable(error));
        if (TWriter(writer) != TWriter::History)
            QVERIFY2(error.startsWith("Error saving file: " + path + ", "), qPrintable(error));
    }

    // A name replaced by a link between the start of a save and its rename is not replaced either.
    void linkSwappedInDuringTheSave()
    {
        const QString path = WriterPath(TWriter::Profile);
        WriteBytes(path, "{x}>{y}\r\n");
        const QString target = MakeLinkTarget(TLinkKind::RegularFile);
        QString error;
        {
            // The path is a plain file when the save starts, so a check made only at the start
            // would pass. The first write call swaps it for a link; later calls find the link in
            // place and leave it, so the swap happens once.
            const TWriteHook hook([&] {
                if (!QFileInfo(path).isSymLink()) {
                    QFile::remove(path);
                    QFile::link(target, path);
                }
            });
            error = TFileService(FSession).SaveFile(path, {"{a}>{b}"}, true);
        }
        QCOMPARE(error, "Error saving file: " + path + ", layout1.txt" + LinkRefusal);
        QCOMPARE(ReadBytes(target), OutsideBytes);
        // The one name left is the link itself, so the temporary file of the refused save is gone.
        QCOMPARE(Entries(VDrive() + "/layouts"), QStringList{"layout1.txt"});
    }

    // The developer trace is appended to; a link, a pipe or a device in its place stays as it is.
    void heapTraceNeverFollowsALink_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("linked");
        QTest::newRow("link to a regular file") << int(TLinkKind::RegularFile) << true;
        QTest::newRow("dangling link") << int(TLinkKind::Dangling) << true;
        QTest::newRow("link to a fifo") << int(TLinkKind::Fifo) << true;
        QTest::newRow("link to a device") << int(TLinkKind::Device) << true;
        QTest::newRow("a fifo in its place") << int(TLinkKind::Fifo) << false;
    }
    void heapTraceNeverFollowsALink()
    {
        QFETCH(int, kind);
        QFETCH(bool, linked);
        const QString target = MakeLinkTarget(TLinkKind(kind));
        if (target.isEmpty())
            QSKIP("device nodes can only be made as root");
        const QString path = Desktop() + "/trace.log";
        // In the unlinked row the pipe itself is moved to the trace path. Both folders are in the
        // same temporary tree, so rename can do this without a copy.
        if (linked)
            QVERIFY(QFile::link(target, path));
        else
            QCOMPARE(::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        // Where the obstacle now is: outside for the linked rows, at the trace path for the moved
        // pipe.
        const QString watched = linked ? target : path;
        const QString before = Describe(watched);

        QCOMPARE(StartHeapTrace(path, {"quillmap"}), false);

        QCOMPARE(Describe(watched), before);
        if (linked)
            QCOMPARE(Describe(path), "link to " + target);
    }

    void linkedFolderIsRefused_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::newRow("layouts") << "layouts"
                                 << "layouts/layout1.txt";
        QTest::newRow("lighting") << "lighting"
                                  << "lighting/led1.txt";
        QTest::newRow("settings") << "settings"
                                  << "settings/app_settings.txt";
        // This row and the next write the same file but link a different part of its path, once
        // the grandparent folder and once the parent, so checking only the nearest folder would
        // not be enough.
        QTest::newRow("History") << "History"
                                 << "History/layouts/layout1.txt.20260307090504";
        QTest::newRow("folder inside History") << "History/layouts"
                                               << "History/layouts/layout1.txt.20260307090504";
    }
    void linkedFolderIsRefused()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        // The linked folder holds what the real one held, so only a refusal keeps it unchanged.
        const QString elsewhere = Outside() + "/folder";
        // With a layouts folder inside, the path History/layouts still resolves when History is
        // the link. The write then cannot fail merely because a folder is missing.
        QVERIFY(QDir().mkpath(elsewhere + "/layouts"));
        WriteBytes(elsewhere + "/note.txt", OutsideBytes);
        QVERIFY(QDir(VDrive() + '/' + folder).removeRecursively());
        QVERIFY(QFile::link(elsewhere, VDrive() + '/' + folder));
        const QString before = Entries(elsewhere).join(',') + Entries(elsewhere + "/layouts").join(',');

        const QString error = WriteFileAtomically(FSession.VDriveRoot, VDrive() + '/' + file, "{a}>{b}\r\n");

        // Only the last part of the linked folder's path is named: for "History/layouts" the
        // message starts with "layouts is a link".
        QCOMPARE(error, QFileInfo(folder).fileName() + FolderRefusal);
        QCOMPARE(Entries(elsewhere).join(',') + Entries(elsewhere + "/layouts").join(','), before);
        QCOMPARE(ReadBytes(elsewhere + "/note.txt"), OutsideBytes);
    }

    // A report never goes through a linked Logs folder, and pruning never reaches the files there.
    void linkedLogsFolderIsLeftAlone()
    {
        const QString elsewhere = Outside() + "/notes";
        // The number is padded to three digits, giving note000.txt to note104.txt.
        for (int i = 0; i < 105; ++i)
            WriteBytes(elsewhere + QStringLiteral("/note%1.txt").arg(i, 3, 10, QChar('0')), "x");
        QVERIFY(QFile::link(elsewhere, VDrive() + "/Logs"));
        const QString layout = WriterPath(TWriter::Profile);
        // The dangling link makes the next save fail, and a failed save is what leads the program
        // to write a report into Logs.
        QVERIFY(QFile::link(Outside() + "/missing", layout));

        const QString error = TFileService(FSession).SaveFile(layout, {"{a}>{b}"}, true);

        QCOMPARE(error, "Error saving file: " + layout + ", layout1.txt" + LinkRefusal);
        QCOMPARE(FShown, QStringList{error});
        QCOMPARE(Entries(elsewhere).size(), 105);
        // Asks for a report directly as well. The empty result is the path of a report that was
        // not written.
        QCOMPARE(WriteErrorLog(FSession, {"EInOutError", "x"}, true, QString(), QString()), QString());
        QCOMPARE(Entries(elsewhere).size(), 105);
    }

    // The user chose the root: a link there is followed like any folder they pick.
    void vdriveRootThatIsALinkIsUsed()
    {
        const QString linkedRoot = FTemp.path() + "/chosen";
        QVERIFY(QFile::link(VDrive(), linkedRoot));
        // Both arguments are the link, so the session works through it from here on, while the
        // checks below read through the real folder.
        InitialiseSession(FSession, linkedRoot, linkedRoot);
        QCOMPARE(TFileService(FSession).SaveFile(FSession.LayoutsFolder + "layout2.txt", {"{a}>{b}"}, true),
                 QString());
        QCOMPARE(ReadBytes(VDrive() + "/layouts/layout2.txt"), QByteArray("{a}>{b}\r\n"));
        QVERIFY(!WriteErrorLog(FSession, {"EInOutError", "x"}, true, QString(), QString()).isEmpty());
        // init makes no Logs folder, so this one was created through the linked root and holds
        // just the report from the line above.
        QCOMPARE(Entries(VDrive() + "/Logs").size(), 1);
    }

    void removedVDriveStaysRemoved_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("left");
        // An empty name removes the whole vdrive folder. The expected list is then that of the
        // temporary tree, and vdrive must not come back, not even to hold a report.
        QTest::newRow("the whole v-Drive") << "" << QStringList{"desktop", "export", "outside"};
        // Logs is in the list because the failed save writes a report while the v-Drive still
        // exists. Capitals sort before small letters, so History and Logs come first.
        QTest::newRow("its layouts folder")
            << "layouts" << QStringList{"History", "Logs", "firmware", "lighting", "settings"};
    }
    void removedVDriveStaysRemoved()
    {
        QFETCH(QString, removed);
        QFETCH(QStringList, left);
        QVERIFY(QDir(VDrive() + '/' + removed).removeRecursively());
        const QString layout = WriterPath(TWriter::Profile);
        const QString error = TFileService(FSession).SaveFile(layout, {"{a}>{b}"}, true);
        QCOMPARE(error, "Error saving file: " + layout + ", No such file or directory");
        QCOMPARE(FShown, QStringList{error});
        QCOMPARE(Entries(removed.isEmpty() ? FTemp.path() : VDrive()), left);
        if (!removed.isEmpty())
            QCOMPARE(Entries(VDrive() + "/Logs").size(), 1);
    }

    void shortWrites_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("error");
        // Each letter is what one write() call does: s a short write of 50 bytes, i EINTR,
        // f ENOSPC, z nothing at all, o half of what it is given while it says it wrote all;
        // past the pattern every call writes what it is given.
        QTest::newRow("first write short") << "s"
                                           << "";
        QTest::newRow("every write short") << "sssss"
                                           << "";
        // Both interruptions must be followed by another try, since the row expects a complete
        // file and no error.
        QTest::newRow("interrupted, then short") << "isis"
                                                 << "";
        QTest::newRow("short, then disk full") << "sf"
                                               << "No space left on device";
        QTest::newRow("short, then nothing written") << "sz"
                                                     << "Input/output error";
        // Only verified bytes are renamed into place: the old file stays byte for byte.
        // The first write is the version the history keeps; the second is the file's own.
        QTest::newRow("says it wrote more than it did") << "wo"
                                                        << "The file does not read back as written";
    }
    void shortWrites()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, error);
        const QString path = WriterPath(TWriter::Profile);
        const QByteArray old("{old}>{file}\r\n");
        WriteBytes(path, old);
        const QStringList lines(12, QStringLiteral("{k}>{macro text}"));
        QByteArray expected;
        for (const QString& line : lines)
            expected += line.toLatin1() + "\r\n";
        // Each line is 16 characters plus CR LF, so 12 lines make 216 bytes. In pieces of 50 that
        // takes five writes, four of 50 and one of 16, so a save that ignored the returned count
        // would lose data.
        QVERIFY(expected.size() > 150);

        int call = 0;
        SetWriteFunction([&](int fd, const char* data, qint64 size) -> qint64 {
            // Calls are counted across the whole save, not per file, so the letters are used up in
            // the order in which the program writes.
            const QChar step = call < pattern.size() ? pattern[call] : QChar(u'w');
            ++call;
            if (step == u's')
                return qint64(::write(fd, data, size_t(qMin<qint64>(size, 50))));
            // Fails the way the system call does, with -1 and the reason in errno. EINTR should
            // lead to another try, ENOSPC to the end of the save with its text in the error.
            if (step == u'i' || step == u'f') {
                errno = step == u'i' ? EINTR : ENOSPC;
                return -1;
            }
            if (step == u'z')
                return 0;
            // For 216 bytes this puts 108 in the file and reports 216. The count looks right, so
            // only reading the file back can find the loss.
            if (step == u'o')
                return ::write(fd, data, size_t(size / 2)) < 0 ? -1 : size;
            return qint64(::write(fd, data, size_t(size)));
        });
        const QString result = TFileService(FSession).SaveFile(path, lines, true);
        // Removed before the checks, because the function refers to local variables and a failing
        // check leaves the test at once.
        SetWriteFunction({});

        // Shows that every letter of the pattern was used. Otherwise a row could pass without its
        // fault having happened.
        QVERIFY(call >= pattern.size());
        if (error.isEmpty()) {
            QCOMPARE(result, QString());
            QCOMPARE(ReadBytes(path), expected);
        } else {
            QCOMPARE(result, "Error saving file: " + path + ", " + error);
            QCOMPARE(ReadBytes(path), old);
        }
        QCOMPARE(Entries(VDrive() + "/layouts"), QStringList{"layout1.txt"});
    }

    // Only our own temporary names go; a user's backups and anything without the marker stay.
    void cleanupKeepsUserFiles()
    {
        const QString folder = VDrive() + "/settings";
        // These are near misses: names without the marker, one with only three characters after
        // it, and one with the full form but built on notes.txt, which is not a file of the
        // program.
        const QStringList kept{"kbd_settings.txt.backup",       "kbd_settings.txt.BACKUP",
                               "app_settings.txt.backup",       "app_settings.txt.Ab3xY9",
                               ".kbd_settings.txt.abcdef",      ".kbd_settings.txt.quillmap-tmp-abc",
                               ".notes.txt.quillmap-tmp-abc123"};
        // The marker is followed by six characters and the base name is one of the program's
        // files. Saving the keyboard settings clears all three, including those made for other
        // files.
        const QStringList ours{".kbd_settings.txt.quillmap-tmp-Ab3xY9",
                               ".app_settings.txt.quillmap-tmp-zz01QQ", ".layout1.txt.quillmap-tmp-000000"};
        for (const QString& name : kept + ours)
            WriteBytes(folder + '/' + name, "partial");
        // A link with our marker is not our file either: it stays, and so does what it points at.
        WriteBytes(Outside() + "/victim.txt", OutsideBytes);
        QVERIFY(QFile::link(Outside() + "/victim.txt", folder + "/.kbd_settings.txt.quillmap-tmp-LiNk00"));

        TFileService service(FSession);
        QCOMPARE(service.LoadStateSettings(), QString());
        QCOMPARE(service.SaveStateSettings(), QString());

        QStringList expected =
            kept + QStringList{"kbd_settings.txt", ".kbd_settings.txt.quillmap-tmp-LiNk00"};
        // The list was joined from two parts, while Entries returns names in sorted order.
        expected.sort();
        QCOMPARE(Entries(folder), expected);
        QCOMPARE(ReadBytes(Outside() + "/victim.txt"), OutsideBytes);
    }

    void settingsWithLoneCarriageReturnsAreKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("keyboard settings") << "kbd_settings.txt";
        QTest::newRow("preferences") << "app_settings.txt";
    }
    void settingsWithLoneCarriageReturnsAreKept()
    {
        QFETCH(QString, name);
        const QString path = VDrive() + "/settings/" + name;
        // One content serves both rows, with keys for either file. Each line ends in CR with no LF
        // anywhere.
        const QByteArray bytes("startup_file=layout2.txt\rmacro_speed=3\rstatus_play_speed=1\rgame_mode=ON\r"
                               "save_msg=on\rcust_color_1=FF0000\r");
        WriteBytes(path, bytes);
        TFileService service(FSession);
        // Loading succeeds, so the refusal has to come from the save. In the preferences row this
        // reads the ordinary keyboard settings file that init wrote.
        QCOMPARE(service.LoadStateSettings(), QString());
        const QString error =
            name == u"kbd_settings.txt" ? service.SaveStateSettings() : service.SaveAppSettings();
        QCOMPARE(error, "Error saving file: " + path +
                            ", its lines end in CR alone, which the program cannot split into lines; the "
                            "file was left as it is");
        QCOMPARE(ReadBytes(path), bytes);
    }

    // A report is written whole or not at all: a full disk leaves no empty report behind.
    void reportOnAFullDiskLeavesNothing()
    {
        QVERIFY(QDir().mkpath(VDrive() + "/Logs"));
        QString path;
        {
            // The limit holds only inside this block, so the checks after it run under normal
            // conditions.
            const TFileSizeLimit limit(20);
            path = WriteErrorLog(FSession, {"EInOutError", "No space left on device"}, true, QString(),
                                 QString());
        }
        QCOMPARE(path, QString());
        QCOMPARE(Entries(VDrive() + "/Logs"), QStringList());
    }

    void unreadProfileFilesAreRemembered_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("unread");
        QTest::newRow("readable") << "readable" << false;
        // No branch in the test makes a file for this kind. A file that does not exist counts as
        // nothing to lose, so it is not remembered as unread.
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("over the size cap") << "large" << true;
        QTest::newRow("named pipe") << "fifo" << true;
        QTest::newRow("link to a pipe") << "link to fifo" << true;
    }
    void unreadProfileFilesAreRemembered()
    {
        QFETCH(QString, kind);
        QFETCH(bool, unread);
        const QString path = WriterPath(TWriter::Profile);
        if (kind == u"readable") {
            WriteBytes(path, "{a}>{b}\r\n");
        } else if (kind == u"large") {
            // One byte above the cap, the smallest size that has to be turned away.
            WriteBytes(path, QByteArray(MaxFileSize + 1, 'a'));
        } else if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (kind == u"link to fifo") {
            QVERIFY(QFile::link(MakeLinkTarget(TLinkKind::Fifo), path));
        }
        QStringList lines;
        TFileService(FSession).LoadProfileFile(path, lines);
        // The load and this question use two separate service objects, so the record of unread
        // files has to outlive the service that made it. Keeping it as a plain member of the
        // service would break this.
        QCOMPARE(TFileService(FSession).WasUnread(path), unread);
        if (kind == u"large") {
            // Saved once with the user's Yes, the file is the user's again.
            QCOMPARE(TFileService(FSession).SaveFile(path, {"{a}>{b}"}, true), QString());
            QCOMPARE(TFileService(FSession).WasUnread(path), false);
        }
    }
};

// Runs without a display, as nothing here needs a window. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLinkSafety)
#include "test_link_safety.moc"
