// SPDX-License-Identifier: GPL-3.0-or-later
// What the profile row tells without a click: unsaved changes on the profile picture and the save
// button, and in the profile list the start-up profile and the empty profiles. Accessible names stay.
#include "main_window_test.h"
#include "support/form_control.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "ui/common/u_profile_list.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_picture_button.h"

#include <QListWidgetItem>

using namespace quillmap;
using namespace quillmap::testing;

// Checks the marks by reading widget state, not pixels: the mark flag of the two buttons and the
// data roles of the list items. The button tests drive the document's edited and saved states and
// expect both marks to follow; the list test changes files in the fixture folder first and then
// opens the list, which has to show what is on disk at that moment. Each test has its own window
// from init.
class TestProfileMarks : public QObject, public TMainWindowUnderTest {
    Q_OBJECT

    // "n" plain, "n start", "n empty", "n start empty" per profile, from the list's items.
    QStringList ListMarks()
    {
        QStringList marks;
        for (int row = 0; row < Control<TProfileList>(Form(), "lbProfile")->count(); ++row) {
            const QListWidgetItem* item = Control<TProfileList>(Form(), "lbProfile")->item(row);
            QString mark = QString::number(row + 1);
            // Start comes before empty, so a profile that is both has one spelling, as in "3 start
            // empty". The result has one entry per row, so comparing it also checks the number of
            // rows.
            if (item->data(TProfileList::StartupRole).toBool())
                mark += QStringLiteral(" start");
            if (item->data(TProfileList::EmptyRole).toBool())
                mark += QStringLiteral(" empty");
            marks << mark;
        }
        return marks;
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void unsavedMark_data()
    {
        QTest::addColumn<bool>("layout");
        QTest::addColumn<bool>("lighting");
        QTest::newRow("nothing changed") << false << false;
        QTest::newRow("layout changed") << true << false;
        QTest::newRow("lighting changed") << false << true;
        QTest::newRow("both changed") << true << true;
    }
    void unsavedMark()
    {
        QFETCH(bool, layout);
        QFETCH(bool, lighting);
        const bool unsaved = layout || lighting;
        // Gives every data line the same clean start, so a mark can only come from the edits
        // below.
        Form().Document()->MarkSaved();
        if (layout)
            Form().Document()->BeginPendingEdit(TMainTab::Layout);
        if (lighting)
            Form().Document()->BeginPendingEdit(TMainTab::Lighting);
        QCOMPARE(Control<TPictureButton>(Form(), "imgProfile")->MarkShown(), unsaved);
        QCOMPARE(Control<TPictureButton>(Form(), "btnSave")->MarkShown(), unsaved);
        // The name is the same with and without changes, and the state goes into the description,
        // so a control can still be found by its name.
        QCOMPARE(Control<TPictureButton>(Form(), "imgProfile")->accessibleName(),
                 QStringLiteral("PROFILE %1").arg(Form().ProfileNumber()));
        QCOMPARE(Control<TPictureButton>(Form(), "imgProfile")->accessibleDescription(),
                 unsaved ? QStringLiteral("Unsaved changes") : QString());
        QCOMPARE(Control<TPictureButton>(Form(), "btnSave")->accessibleName(),
                 QStringLiteral("Save changes to Profile"));
    }

    void markFollowsEditAndSave()
    {
        QCOMPARE(Control<TPictureButton>(Form(), "imgProfile")->MarkShown(), false);
        // The remap gives the save something to write; the pending edit after it tells the
        // document that the layout changed, and the mark is checked only then.
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, 9), 27);
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        QCOMPARE(Control<TPictureButton>(Form(), "imgProfile")->MarkShown(), true);
        QVERIFY(Form().SaveProfile(false));
        QCOMPARE(Control<TPictureButton>(Form(), "imgProfile")->MarkShown(), false);
        QCOMPARE(Control<TPictureButton>(Form(), "btnSave")->MarkShown(), false);
        // Opening the profile list and leaving it redraws the picture: the mark stays with the state.
        Form().Document()->BeginPendingEdit(TMainTab::Lighting);
        Form().imgProfileClick();
        Form().CloseProfileList();
        QCOMPARE(Control<TPictureButton>(Form(), "imgProfile")->MarkShown(), true);
    }

    void profileListMarks()
    {
        // Profiles 7 and 8 lose their files, 9 keeps empty ones; 5 has an empty layout but a lighting.
        for (const int n : {7, 8}) {
            QFile::remove(FFixture->Layout(n));
            QFile::remove(FFixture->Lighting(n));
        }
        // Files of zero length must count like missing ones, so 9 is expected to be empty just as
        // 7 and 8 are.
        WriteAll(FFixture->Layout(9), QByteArray());
        WriteAll(FFixture->Lighting(9), QByteArray());
        // The whole file is read before WriteAll is called, so reading and writing the same path
        // do not collide. If the replaced text were not in it, the settings would stay as they are
        // and profile 3 would get no start mark.
        WriteAll(FFixture->Root + "/settings/kbd_settings.txt",
                 ReadAll(FFixture->Root + "/settings/kbd_settings.txt")
                     .replace("startup_file=layout1.txt", "startup_file=layout3.txt"));
        Form().imgProfileClick();
        // Profile 5 carries no mark: a profile is empty only when both its layout and its lighting
        // are.
        QCOMPARE(ListMarks(),
                 QStringList({"1", "2", "3 start", "4", "5", "6", "7 empty", "8 empty", "9 empty"}));
        // The marks live in data roles only, so the visible text stays the plain profile name.
        for (int row = 0; row < 9; ++row) {
            QListWidgetItem* item = Control<TProfileList>(Form(), "lbProfile")->item(row);
            QCOMPARE(item->text(), QStringLiteral("PROFILE %1").arg(row + 1));
        }
        // Item 2 is profile 3, the start-up one, and item 6 below is profile 7, an empty one;
        // screen readers get the marks through this role.
        QCOMPARE(Control<TProfileList>(Form(), "lbProfile")
                     ->item(2)
                     ->data(Qt::AccessibleDescriptionRole)
                     .toString(),
                 QStringLiteral("loaded at start"));
        QCOMPARE(Control<TProfileList>(Form(), "lbProfile")
                     ->item(6)
                     ->data(Qt::AccessibleDescriptionRole)
                     .toString(),
                 QStringLiteral("empty"));
        Form().CloseProfileList();
    }
};

QTEST_MAIN(TestProfileMarks)
#include "test_profile_marks.moc"
