// SPDX-License-Identifier: GPL-3.0-or-later
// A profile save that writes its layout file and then fails on its lighting file: the message says
// which of the two files is on the v-Drive.
#include "main_window_test.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "ui/main/u_form_main.h"

using namespace quillmap;
using namespace quillmap::testing;

class TestFormMainPartialSave : public QObject, public TMainWindowUnderTest {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void lightingFailsAfterTheLayout()
    {
        const QString lighting = Fixture().Lighting(1);
        QFile::remove(lighting);
        QVERIFY(QDir().mkpath(lighting)); // a folder where the lighting file should be
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, 9), 27);
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        Form().Document()->BeginPendingEdit(TMainTab::Lighting);

        QCOMPARE(Form().SaveProfile(true), false);

        QCOMPARE(Fixture().Services.Titles(), QStringList{"Save Profile"});
        QCOMPARE(Fixture().Services.Requests.last().Message,
                 "Error saving file: " + lighting +
                     ", led1.txt is a folder; the program only replaces plain files\nlayout1.txt was saved."
                     "\nConfirm that the v-drive is still open.");
        QVERIFY(ReadAll(Fixture().Layout(1)).contains("[tab]>[esc]\r\n"));
        QVERIFY(QFileInfo(lighting).isDir());
    }
};

QTEST_MAIN(TestFormMainPartialSave)
#include "test_form_main_partial_save.moc"
