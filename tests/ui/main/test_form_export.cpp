// SPDX-License-Identifier: GPL-3.0-or-later
// Export into a folder that already holds files of the same names: a question per file, nothing
// replaced on No, and a closing word on what was written.
#include "main_window_test.h"

#include "formats/u_base_key_service.h"
#include "ui/main/u_form_main.h"

#include <QCheckBox>

using namespace quillmap;
using namespace quillmap::testing;

// Runs the main window's export against a folder prepared with files, links or nothing, and checks
// the questions, the closing message, the dialog's result and the bytes left on disk. The answers
// are queued first, because the fixture hands them out while the export is running. Export then
// opens the dialog through the main window and drives it from a callback, and Messages gives back
// what the user would have read, in order. The recorded requests build up over a test, so a second
// export needs them cleared first.
class TestFormExport : public QObject, public TMainWindowUnderTest {
    Q_OBJECT

    QString FFolder;

    QStringList Messages() const
    {
        QStringList messages;
        for (const TUserDialogRequest& request : FFixture->Services.Requests)
            messages << request.Message;
        return messages;
    }
    // Exports with the given box ticked; gives the window's result.
    int Export(const char* box)
    {
        // Neither 0 nor 1, the two results the tests expect, so a dialog that never opened cannot
        // pass for an accepted or a refused export.
        int result = -1;
        // The callback has to be in place before btnExportClick, since the form exists only while
        // that call runs. The result is read inside it for the same reason.
        FFixture->Services.OnWindow<TFormExport>([&](TFormExport& form) {
            form.findChild<QCheckBox*>(QString::fromLatin1(box))->click();
            form.btnAcceptClick();
            result = form.result();
        });
        FForm->btnExportClick();
        return result;
    }

private slots:
    void init()
    {
        OpenWindow();
        FFolder = FFixture->Scratch.path() + QStringLiteral("/export");
        QDir().mkpath(FFolder);
        // The fixture gives this folder when the export asks where to write, so no real folder
        // dialog is needed.
        FFixture->Services.NextFolder = FFolder;
        FForm->KeyService()->RemapKey(FForm->KeyService()->KeyInLayer(0, 9), 27); // Tab gives Esc
    }
    void cleanup() { CloseWindow(); }

    void replaceQuestion_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("replaced");
        QTest::addColumn<int>("result");
        const int yes = ModalResultYes;
        const int no = ModalResultNo;
        const QString layoutQuestion = "layout1.txt already exists in this folder. Replace it?";
        const QString lightingQuestion = "led1.txt already exists in this folder. Replace it?";
        // The result is 1 as soon as one file was written and 0 when none was. Once a question has
        // been asked, the closing message lists files by name: the written ones, then those kept.
        QTest::newRow("layout there, Yes")
            << QByteArray("chkLayout") << QStringList{"layout1.txt"} << QList<int>{yes}
            << QStringList{layoutQuestion, "Exported: layout1.txt"} << QStringList{"layout1.txt"} << 1;
        QTest::newRow("layout there, No")
            << QByteArray("chkLayout") << QStringList{"layout1.txt"} << QList<int>{no}
            << QStringList{layoutQuestion, "Nothing was exported. Kept as it was: layout1.txt"}
            << QStringList{} << 0;
        QTest::newRow("both there, Yes and No")
            << QByteArray("chkBoth") << QStringList{"layout1.txt", "led1.txt"} << QList<int>{yes, no}
            << QStringList{layoutQuestion, lightingQuestion,
                           "Exported: layout1.txt\nKept as it was: led1.txt"}
            << QStringList{"layout1.txt"} << 1;
        QTest::newRow("both there, No and Yes")
            << QByteArray("chkBoth") << QStringList{"layout1.txt", "led1.txt"} << QList<int>{no, yes}
            << QStringList{layoutQuestion, lightingQuestion,
                           "Exported: led1.txt\nKept as it was: layout1.txt"}
            << QStringList{"led1.txt"} << 1;
        QTest::newRow("both there, No and No")
            << QByteArray("chkBoth") << QStringList{"layout1.txt", "led1.txt"} << QList<int>{no, no}
            << QStringList{layoutQuestion, lightingQuestion,
                           "Nothing was exported. Kept as it was: layout1.txt, led1.txt"}
            << QStringList{} << 0;
        // The question is about the lighting file alone, yet the closing message names both,
        // because the layout file was written without needing one.
        QTest::newRow("only the lighting there, Yes")
            << QByteArray("chkBoth") << QStringList{"led1.txt"} << QList<int>{yes}
            << QStringList{lightingQuestion, "Exported: layout1.txt, led1.txt"} << QStringList{"led1.txt"}
            << 1;
        // An existing file that is not part of the export raises no question, and with no question
        // asked the short closing message is used.
        QTest::newRow("the lighting there, layout only chosen")
            << QByteArray("chkLayout") << QStringList{"led1.txt"} << QList<int>{}
            << QStringList{"Files exported successfully!"} << QStringList{} << 1;
    }
    void replaceQuestion()
    {
        QFETCH(QByteArray, box);
        QFETCH(QStringList, existing);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, replaced);
        QFETCH(int, result);
        // Text that an export would not produce, so comparing bytes is enough to tell a kept file
        // from a replaced one.
        const QByteArray mine = "the user's own file\r\n";
        for (const QString& name : existing)
            WriteAll(FFolder + u'/' + name, mine);
        for (const int answer : answers)
            FFixture->Services.Answers.enqueue(answer);
        QCOMPARE(Export(box.constData()), result);
        QCOMPARE(Messages(), messages);
        for (const TUserDialogRequest& request : std::as_const(FFixture->Services.Requests)) {
            QCOMPARE(request.Title, QStringLiteral("Export"));
            // The closing message shares the title Export but is no question, so the Yes and No
            // buttons are required just for messages ending in a question mark.
            if (request.Message.endsWith(u'?'))
                QCOMPARE(request.ButtonFlags, DialogButtonYes | DialogButtonNo);
        }
        // Works in both directions: a file listed as replaced must have changed, and one not
        // listed must still hold the user's bytes. For Yes and No on both files, layout1.txt
        // differs and led1.txt is the same.
        for (const QString& name : existing)
            QCOMPARE(ReadAll(FFolder + u'/' + name) == mine, !replaced.contains(name));
        // A changed file could still be an empty or broken one. The remap made in init must appear
        // in it, which shows that the current layout was written.
        if (replaced.contains(QStringLiteral("layout1.txt")))
            QVERIFY(ReadAll(FFolder + "/layout1.txt").contains("[tab]>[esc]\r\n"));
    }

    void secondExportAsks()
    {
        // The case that lost a file: the same profile exported twice into one folder.
        QCOMPARE(Export("chkBoth"), 1);
        QCOMPARE(Messages(), QStringList{"Files exported successfully!"});
        const QByteArray first = ReadAll(FFolder + "/layout1.txt");
        // Tab is set back to itself, so the layout in the window no longer matches the first
        // export. Without this a silent overwrite would leave equal bytes and go unnoticed.
        FForm->KeyService()->RemapKey(FForm->KeyService()->KeyInLayer(0, 9), 9);
        FFixture->Services.Requests.clear();
        FFixture->Services.Answers << ModalResultNo << ModalResultNo;
        QCOMPARE(Export("chkBoth"), 0);
        // Two questions, one for each file, and the closing message.
        QCOMPARE(Messages().size(), 3);
        QCOMPARE(ReadAll(FFolder + "/layout1.txt"), first);
    }

    void aSymbolicLinkIsAskedAbout()
    {
        // A link left there, even one to nothing, is a name in use.
        QVERIFY(QFile::link(FFolder + "/nowhere", FFolder + "/layout1.txt"));
        FFixture->Services.Answers.enqueue(ModalResultNo);
        QCOMPARE(Export("chkLayout"), 0);
        QCOMPARE(Messages().first(),
                 QStringLiteral("layout1.txt already exists in this folder. Replace it?"));
        // After No the name must still be a link, neither removed nor turned into a regular file.
        QVERIFY(QFileInfo(FFolder + "/layout1.txt").isSymLink());
    }
};

QTEST_MAIN(TestFormExport)
#include "test_form_export.moc"
