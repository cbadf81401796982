// SPDX-License-Identifier: GPL-3.0-or-later
// Saves from the main window: a profile file that could not be read when the profile was opened is not
// replaced without the user's Yes, and an export never writes through a link.
#include "main_window_test.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "ui/common/u_user_dialog.h"
#include "ui/main/u_form_export.h"
#include "ui/main/u_form_main.h"

#include <QTimer>

#include <sys/stat.h>

using namespace quillmap;
using namespace quillmap::testing;

// Puts files in the way of a save or an export that the program must not replace unasked or at
// all: an oversized profile, a named pipe, and links to a file, to a pipe or to nothing. For
// saves, a failed load makes the file service remember the path as unread, and the next save asks
// because of it; a successful load or save clears that mark. Exports ask about the existing name
// first and still refuse a link after Yes. Each test checks the dialogs and then the disk, since a
// right message over a changed file would still be a loss.
class TestFormMainFileSafety : public QObject, public TMainWindowUnderTest {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void unreadFileAsksBeforeSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("after");
        // The third column names the outcome: saved means replaced, kept means the save ended at
        // the question, and refused means Yes was given but the write failed. Closing the dialog
        // counts as No.
        QTest::newRow("over the size cap, Yes") << "large" << int(ModalResultYes) << "saved";
        QTest::newRow("over the size cap, No") << "large" << int(ModalResultNo) << "kept";
        QTest::newRow("over the size cap, dialog closed") << "large" << int(ModalResultCancel) << "kept";
        // Yes cannot make a pipe a file: the save says why and the pipe stays.
        QTest::newRow("named pipe, Yes") << "fifo" << int(ModalResultYes) << "refused";
        QTest::newRow("named pipe, No") << "fifo" << int(ModalResultNo) << "kept";
    }
    void unreadFileAsksBeforeSave()
    {
        QFETCH(QString, kind);
        QFETCH(int, answer);
        QFETCH(QString, after);
        const QString layout = Fixture().Layout(1);
        // One byte over the cap, the smallest size that the load has to turn down.
        const QByteArray large(MaxFileSize + 1, 'a');
        QFile::remove(layout);
        if (kind == u"large") {
            QFile file(layout);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(large), large.size());
        } else {
            // A pipe fails to load for another reason than size: it is not a regular file. The old
            // layout was removed above because mkfifo fails on a name that exists.
            QCOMPARE(::mkfifo(QFile::encodeName(layout).constData(), 0644), 0);
        }
        // Taken before the save so that the end of the test can show that a save that was declined
        // or refused did not write the lighting file either.
        const QByteArray lighting = ReadAll(Fixture().Lighting(1));
        // Opening the profile: the read fails and the user dismisses the error.
        QCOMPARE(Form().LoadLayoutFile(layout), false);
        // The error report's own message comes first, then the window's.
        QCOMPARE(Fixture().Services.Titles().last(), QStringLiteral("Load Layout File"));
        // Drops the messages of the failed load, so that the first request from here on is the
        // question asked by the save.
        Fixture().Services.Requests.clear();

        // The edit gives the save something recognisable to write, and the pending edit marks the
        // layout as changed; whether that mark survives is checked for each outcome.
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, 9), 27);
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        Fixture().Services.Answers.enqueue(answer);
        Form().btnSaveClick();

        // Must come before first(), which may not be called on an empty list.
        QVERIFY(!Fixture().Services.Requests.isEmpty());
        const TUserDialogRequest& question = Fixture().Services.Requests.first();
        QCOMPARE(question.Title, QStringLiteral("Save Profile"));
        QCOMPARE(question.Message,
                 QStringLiteral("layout1.txt could not be read when the profile was opened. "
                                "Saving will replace it with what you see. Replace it?"));
        QCOMPARE(question.Kind, DialogKindQuestion);
        // No is the default button, so replacing the file takes a deliberate choice. The test
        // enterAnswersNo shows the effect in the real dialog.
        QCOMPARE(question.ButtonFlags, DialogButtonYes | DialogButtonNo | DialogDefaultNo);
        if (after == u"saved") {
            QCOMPARE(Fixture().Services.Titles(), (QStringList{"Save Profile", "Profile 1 Saved"}));
            QVERIFY(ReadAll(layout).contains("[tab]>[esc]\r\n"));
            QCOMPARE(Form().Document()->LayoutChanged(), false);
            // Once replaced, the file holds what the window shows, so it is no longer marked
            // unread and a later save has no reason to ask.
            QCOMPARE(Form().FileService()->WasUnread(layout), false);
            return;
        }
        if (after == u"refused") {
            // The same title twice: first the question, answered Yes, then the error from the
            // write.
            QCOMPARE(Fixture().Services.Titles(), (QStringList{"Save Profile", "Save Profile"}));
            QCOMPARE(Fixture().Services.Requests.last().Message,
                     "Error saving file: " + layout +
                         ", layout1.txt is a device or a pipe; the program only replaces plain files"
                         "\nConfirm that the v-drive is still open.");
        } else {
            QCOMPARE(Fixture().Services.Titles(), QStringList{"Save Profile"});
        }
        // Whether declined or refused, the edit must still count as unsaved, or the user could
        // close the window and lose it without being asked.
        QCOMPARE(Form().Document()->LayoutChanged(), true);
        QCOMPARE(ReadAll(Fixture().Lighting(1)), lighting);
        if (kind == u"large") {
            QCOMPARE(ReadAll(layout), large);
        } else {
            struct stat info;
            // The pipe is checked by its type and not by reading it, because opening a pipe for
            // reading normally waits until someone writes to it. lstat looks at the name itself,
            // so a link put in its place would fail the check.
            QCOMPARE(::lstat(QFile::encodeName(layout).constData(), &info), 0);
            QVERIFY(S_ISFIFO(info.st_mode));
        }
    }

    // A file that reads again is the user's again: no question.
    void fileThatReadsAgainIsSavedWithoutQuestion()
    {
        const QString layout = Fixture().Layout(1);
        const QByteArray original = ReadAll(layout);
        // Growing the real file past the cap makes the load fail and marks the path unread, the
        // same starting point as in the test above.
        QVERIFY(QFile::resize(layout, MaxFileSize + 1));
        QCOMPARE(Form().LoadLayoutFile(layout), false);
        // Emptied before the original bytes are put back, so no padding can be left behind them.
        QVERIFY(QFile::resize(layout, 0));
        WriteAll(layout, original);
        // This successful load is the step that lifts the mark; the save below then reports
        // success as its one and only dialog.
        QVERIFY(Form().LoadLayoutFile(layout));
        Fixture().Services.Requests.clear();
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        Form().btnSaveClick();
        QCOMPARE(Fixture().Services.Titles(), QStringList{"Profile 1 Saved"});
    }

    // An export into a folder where the file's name is a link leaves what the link points at alone.
    void exportRefusesLinks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file outside") << "file";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("link to a pipe") << "fifo";
    }
    void exportRefusesLinks()
    {
        QFETCH(QString, kind);
        const QString folder = Fixture().Scratch.path() + "/export";
        // The targets live outside the export folder, so anything that got written through the
        // link would show up here.
        const QString elsewhere = Fixture().Scratch.path() + "/elsewhere";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(elsewhere));
        const QString target = elsewhere + "/target";
        if (kind == u"file")
            WriteAll(target, "not ours\r\n");
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
        // For the dangling case no target was created, so the link points at a name that does not
        // exist. Writing through it would create that file.
        QVERIFY(QFile::link(target, folder + "/layout1.txt"));
        Fixture().Services.NextFolder = folder;
        Fixture().Services.Answers.enqueue(ModalResultYes); // replace what stands there
        // No box is clicked, so the export uses the form's starting choice, which includes the
        // layout file, as the messages below show.
        Fixture().Services.OnWindow<TFormExport>([](TFormExport& form) { form.btnAcceptClick(); });
        Form().btnExportClick();
        Fixture().Services.OnWindow<TFormExport>({});

        QStringList messages;
        for (const TUserDialogRequest& request : Fixture().Services.Requests) {
            // Only messages titled Export are compared; other reports raised along the way are
            // left out.
            if (request.Title == u"Export")
                messages << request.Message;
        }
        // The link counts as a file already there: asked first, then refused when answered Yes.
        QCOMPARE(messages, (QStringList{"layout1.txt already exists in this folder. Replace it?",
                                        "Error exporting layout file: Error saving file: " + folder +
                                            "/layout1.txt, layout1.txt is a link; the program only replaces "
                                            "plain files"}));
        // The link must still be there and point to the same place, so it was neither followed nor
        // swapped for a regular file.
        QCOMPARE(QFileInfo(folder + "/layout1.txt").symLinkTarget(), target);
        if (kind == u"file")
            QCOMPARE(ReadAll(target), QByteArray("not ours\r\n"));
        else if (kind == u"dangling")
            QVERIFY(!QFileInfo::exists(target));
        // Counts what is in the target folder: nothing for the dangling link, otherwise just the
        // target. QDir::System is needed because Qt leaves pipes out of a listing without it.
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(),
                 kind == u"dangling" ? 0 : 1);
    }

    // In the real dialog Enter answers No, so a hurried key press keeps the file.
    void enterAnswersNo()
    {
        // Replaces the fixture's queued answers with the real dialog, as the default button can
        // only be tested with a real key press.
        Fixture().Services.Answer = [](const TUserDialogRequest& request) {
            return RunUserDialog(request, nullptr);
        };
        // Scheduled before the dialog opens, because the call below does not return until it is
        // answered. The zero timer fires once the dialog's own event loop runs, and by then there
        // is a current dialog to receive the key.
        QTimer::singleShot(0, this, [] {
            if (TFormUserDialog* dialog = CurrentUserDialog())
                QTest::keyClick(dialog, Qt::Key_Return);
        });
        const int result = Fixture().Services.ShowUserDialog(
            QStringLiteral("Save Profile"), QStringLiteral("Replace it?"), DialogKindQuestion, 0, QString(),
            {}, DefaultDialogHeight, DialogButtonYes | DialogButtonNo | DialogDefaultNo);
        QCOMPARE(result, int(ModalResultNo));
    }
};

QTEST_MAIN(TestFormMainFileSafety)
#include "test_form_main_file_safety.moc"
