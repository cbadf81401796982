// SPDX-License-Identifier: GPL-3.0-or-later
// The profile's history in the main window: versions kept by Save and Save As, the Save As
// question, the Profile History window and its Restore, and "Show changes" before saving.
#include "main_window_test.h"
#include "support/form_control.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_clock.h"
#include "session/u_history.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/windows/u_changed_keys_picture.h"
#include "ui/windows/u_form_history.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <ctime>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// Runs the real main window against a fixture folder and checks what reaches the disk, what the
// history window lists and what the editor holds afterwards. The tests replace the session clock,
// so the names of kept versions and the times in the list are known beforehand. Dialogs take their
// replies from a queue, and a handler registered for the history window acts as its user, so both
// are set up before the call that opens them. Each test starts with a newly opened window; edits
// go through the key service and are then announced to the document before a save.
constexpr int TabCode = 9;
constexpr int EscCode = 27;
constexpr int CapsCode = 20;
// Built from DiffArrow, so the expected difference lines follow that constant if the separator
// ever changes.
const QString Arrow = QString::fromUtf16(DiffArrow);

// Versions are named in UTC and shown in local time: the tests run in UTC unless they say otherwise.
void SetTimeZone(const char* zone)
{
    // Changing the variable is not enough for the C library, which may keep the old zone: tzset
    // makes it read TZ again. Both act on the whole process, not on one test.
    qputenv("TZ", zone);
    ::tzset();
}

// A local time within one fixed hour, so minute must be 0 to 59. With the zone at UTC, Moment(3)
// is 10:03:00.000 and a version saved then is named 20260501100300000.txt.
QDateTime Moment(int minute)
{
    return QDateTime(QDate(2026, 5, 1), QTime(10, minute));
}

// Names only, sorted, without subfolders. A folder that does not exist gives an empty list, not an
// error.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestProfileHistory : public QObject, public TMainWindowUnderTest {
    Q_OBJECT

    QString History(const char* kind) const { return FFixture->Root + "/History/" + QLatin1String(kind); }

    // Saves profile 1 at a chosen minute. The remap, if there is one, has to be made before the
    // call: SaveAt only marks the layout as edited and writes it. The clock stays at that minute
    // until a test sets it again, which is why the lambda copies minute instead of referring to
    // it.
    void SaveAt(int minute)
    {
        Fixture().Session.Clock = [minute] { return Moment(minute); };
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        QVERIFY(Form().SaveProfile(false));
    }

private slots:
    void initTestCase() { SetTimeZone("UTC"); }
    void init() { OpenWindow(); }
    void cleanup()
    {
        CloseWindow();
        // The zone outlives the window and init does not set it, so it is put back here for the
        // tests that follow windowListsInWrittenOrder, even when that one fails.
        SetTimeZone("UTC");
    }

    void saveKeepsTheReplacedLayout()
    {
        // Read before the save, because the version is named after the moment of the save but
        // holds the bytes that the save replaced.
        const QByteArray before = ReadAll(Fixture().Layout(1));
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, TabCode), EscCode);
        SaveAt(1);
        QCOMPARE(Entries(History("layout1")), QStringList{"20260501100100000.txt"});
        QCOMPARE(ReadAll(History("layout1") + "/20260501100100000.txt"), before);
        // Saving again changes no byte of the layout: nothing more is kept.
        SaveAt(2);
        QCOMPARE(Entries(History("layout1")).size(), 1);
        // isVisibleTo asks whether the label itself is hidden within the form, so the result does
        // not depend on the form being on screen.
        QCOMPARE(Control<QLabel>(Form(), "lblFileNotice")->isVisibleTo(&Form()), false);
    }

    void saveAsOntoAUsedProfile_data()
    {
        // Rows count from 0 and profiles from 1, so row 3 is profile 4. Answer 6 stands for Yes
        // and 7 for No; the 0 of the last line is never queued, as no question is expected there.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question"); // empty: none asked
        QTest::newRow("layout, replaced") << 3 << 6 << "Profile 4 already holds a layout. Replace it?";
        QTest::newRow("layout, kept") << 3 << 7 << "Profile 4 already holds a layout. Replace it?";
        QTest::newRow("lighting only") << 4 << 6 << "Profile 5 already holds a lighting effect. Replace it?";
        QTest::newRow("empty profile") << 6 << 0 << QString();
    }
    // With row 3 and answer 6 the window moves to profile 4, its file gets the Tab remap, the
    // document counts as saved and the old layout goes to the history. With answer 7 the window
    // stays on profile 1, the edit is still unsaved and the file of profile 4 does not get the
    // remap.
    void saveAsOntoAUsedProfile()
    {
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(QString, question);
        const int target = row + 1;
        const QByteArray layoutBefore = ReadAll(Fixture().Layout(target));
        Fixture().Session.Clock = [] { return Moment(3); };
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, TabCode), EscCode);
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        if (!question.isEmpty())
            Fixture().Services.Answers.enqueue(answer);
        // The question names the target profile, so it can only come once the row is chosen: the
        // first call starts Save As, the second picks the profile.
        Form().btnSaveAsClick();
        Form().lbProfileClick(row);
        const bool replaced = question.isEmpty() || answer == 6;
        if (!question.isEmpty()) {
            const TUserDialogRequest& asked = Fixture().Services.Requests.first();
            QCOMPARE(asked.Title, QStringLiteral("Save As"));
            QCOMPARE(asked.Message.section(u'\n', 0, 0), question);
            QVERIFY(asked.Message.contains("Profile History"));
            QCOMPARE(asked.ButtonCaptions, (QStringList{"Yes", "No"}));
        }
        QCOMPARE(Form().ProfileNumber(), replaced ? target : 1);
        QCOMPARE(Form().Document()->LayoutChanged(), !replaced);
        QCOMPARE(ReadAll(Fixture().Layout(target)).contains("[tab]>[esc]"), replaced);
        // The fixed name layout4 is enough, since only the first data line both replaces and finds
        // a layout to keep. Profile 5 has lighting but an empty layout, so replacing it leaves no
        // layout version.
        if (!layoutBefore.isEmpty() && replaced)
            QCOMPARE(ReadAll(History("layout4") + "/20260501100300000.txt"), layoutBefore);
        else
            QVERIFY(!QFileInfo::exists(History("layout") + QString::number(target)));
    }

    void historyFailureLeavesANoticeAndSaves()
    {
        // A plain file takes the name of the history folder, so creating History/layout1 below it
        // really fails.
        WriteAll(Fixture().Root + "/History", "in the way");
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, TabCode), EscCode);
        SaveAt(4);
        QVERIFY(ReadAll(Fixture().Layout(1)).contains("[tab]>[esc]"));
        QVERIFY2(Control<QLabel>(Form(), "lblFileNotice")->isVisibleTo(&Form()),
                 qPrintable(Control<QLabel>(Form(), "lblFileNotice")->text()));
        QVERIFY2(Control<QLabel>(Form(), "lblFileNotice")
                     ->text()
                     .startsWith("History not kept: cannot create the folder "),
                 qPrintable(Control<QLabel>(Form(), "lblFileNotice")->text()));
        QVERIFY(Control<QLabel>(Form(), "lblFileNotice")->text().endsWith("/History/layout1 (layout1.txt)"));
        QCOMPARE(Control<QLabel>(Form(), "lblFileNotice")->accessibleName(),
                 Control<QLabel>(Form(), "lblFileNotice")->text());
        QCOMPARE(Entries(Fixture().Root + "/Logs").size(), 1);

        // Once the history can be kept again, the notice goes.
        QFile::remove(Fixture().Root + "/History");
        // Caps Lock instead of Esc changes the bytes of the layout. A save that changed nothing
        // would keep no version and so would not show that the history works again.
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, TabCode), CapsCode);
        SaveAt(5);
        QCOMPARE(Control<QLabel>(Form(), "lblFileNotice")->isVisibleTo(&Form()), false);
    }

    // Three states follow one another: the original, then Tab as Esc (first), then Esc as Caps
    // Lock with Tab plain (second). The save at 10:10 keeps the original and the one at 10:20
    // keeps first. Summaries count the keys that differ from the profile now, so 10:20 shows two
    // (Tab and Esc) and 10:10 shows one (Esc).
    void windowListsComparesAndRestores()
    {
        QCOMPARE(Control<TPictureButton>(Form(), "btnHistory")->accessibleName(),
                 QStringLiteral("Profile History"));
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, TabCode), EscCode);
        SaveAt(10);
        const QByteArray first = ReadAll(Fixture().Layout(1));
        // Remapping a key to its own code takes the remap away; the difference below then shows
        // (none) for Tab.
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, TabCode), TabCode);
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, EscCode), CapsCode);
        SaveAt(20);
        const QByteArray second = ReadAll(Fixture().Layout(1));
        const QByteArray lightingNow = ReadAll(Fixture().Lighting(1));

        // The checks in the handler prove nothing if the window never opens, so its runs are
        // counted and compared after the click.
        int runs = 0;
        Fixture().Services.OnWindow<TFormHistory>([&](TFormHistory& form) {
            ++runs;
            QCOMPARE(form.Title(), QStringLiteral("Profile History"));
            QStringList items;
            for (int i = 0; i < form.lstVersions->count(); ++i)
                items << form.lstVersions->item(i)->text();
            // Newest first; the lighting file never changed, so none of it was kept.
            QCOMPARE(items, (QStringList{"2026-05-01 10:20:00  Layout  2 keys remapped",
                                         "2026-05-01 10:10:00  Layout  1 key remapped"}));
            QCOMPARE(form.lstVersions->currentRow(), 0);
            // Each line reads from the profile now to the selected version, that is, what Restore
            // would change.
            QCOMPARE(form.SelectedDiff().Lines(),
                     (QStringList{"Top layer, Esc: remap Caps Lock" + Arrow + "(none)",
                                  "Top layer, Tab: remap (none)" + Arrow + "Esc"}));
            QVERIFY(form.memDifference->toPlainText().contains("Tab: remap"));
            QCOMPARE(form.imgChangedKeys->ChangedTopKeys().size(), 2);
            QCOMPARE(form.imgChangedKeys->ChangedFnKeys(), QSet<int>());
            QCOMPARE(form.btnRestore->accessibleName(), QStringLiteral("Restore"));
            QVERIFY(form.btnRestore->isEnabled());
            form.btnRestore->click();
        });
        Form().btnHistoryClick();
        QCOMPARE(runs, 1);
        // Restored into the editor only: unsaved, the files untouched.
        QCOMPARE(Form().Document()->LayoutChanged(), true);
        QCOMPARE(ReadAll(Fixture().Layout(1)), second);
        QCOMPARE(Form().KeyService()->KeyInLayer(0, TabCode)->IsRemapped, true);
        QCOMPARE(Form().KeyService()->KeyInLayer(0, EscCode)->IsRemapped, false);

        // Saving the restored layout gives first back byte for byte, and keeps second as a third
        // version: a restore takes nothing out of the history.
        SaveAt(30);
        QCOMPARE(ReadAll(Fixture().Layout(1)), first);
        QCOMPARE(ReadAll(Fixture().Lighting(1)), lightingNow);
        QCOMPARE(Entries(History("layout1")).size(), 3);
    }

    // The profile now: the effect that paints key colours; the kept version: Wave, with none.
    THistoryProfile KeyColoursNowWaveKept()
    {
        WriteAll(History("led1") + "/20260501100000000.txt", "[wave]>[spd5][dirleft]\r\n");
        THistoryProfile profile;
        profile.VDriveRoot = Fixture().Root;
        profile.Number = 1;
        // Now and saved are equal, so there are no unsaved edits and the differences come from the
        // kept version alone.
        profile.LightingNow = profile.LightingSaved = QStringList{"[esc]>[255][0][0]", "[w]>[1][2][3]"};
        profile.LayoutNow = profile.LayoutSaved = QStringList{"[caps]>[esc]"};
        return profile;
    }

    void listShowsEachSummaryWhole()
    {
        TFormHistory form(KeyColoursNowWaveKept(), {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.lstVersions->count(), 1);
        const QListWidgetItem* item = form.lstVersions->item(0);
        const QString summary = "effect Wave" + Arrow + "Marlowind, 2 key colours changed";
        QCOMPARE(item->text(), "2026-05-01 10:00:00  Lighting  " + summary);
        QCOMPARE(item->toolTip(), summary);
        // Too long for one line of the list: the row wraps and is tall enough for all of it.
        const QRect row = form.lstVersions->visualItemRect(item);
        const QFontMetrics metrics = form.lstVersions->fontMetrics();
        // Guards the test itself: if the text fitted on one line, the height checks below would
        // pass without any wrapping.
        QVERIFY2(metrics.horizontalAdvance(item->text()) > form.lstVersions->viewport()->width(),
                 "the row would fit on one line");
        QVERIFY(row.right() <= form.lstVersions->viewport()->width());
        // The height of 1000 is just ample room; boundingRect returns the height the wrapped text
        // really needs at the width of the row.
        const QRect text =
            metrics.boundingRect(QRect(0, 0, row.width() - 4, 1000), Qt::TextWordWrap, item->text());
        QVERIFY2(
            text.height() <= row.height(),
            qPrintable(QStringLiteral("text %1 high in a row %2 high").arg(text.height()).arg(row.height())));
        QVERIFY(row.height() >= 2 * metrics.height());
    }

    void restoreNamesTheKeyColoursItRemoves()
    {
        TFormHistory form(KeyColoursNowWaveKept(), {});
        QCOMPARE(form.lstVersions->currentRow(), 0);
        QCOMPARE(form.SelectedDiff().Lines(),
                 (QStringList{"Top layer: effect Marlowind" + Arrow + "Wave",
                              "Top layer: speed (none)" + Arrow + "5",
                              "Top layer: direction (none)" + Arrow + "left",
                              "Top layer, Esc: key colour #FF0000" + Arrow + "(none)",
                              "Top layer, W: key colour #010203" + Arrow + "(none)"}));
        // Five lines but two keys: effect, speed and direction belong to the layer, and only Esc
        // and W lose a colour.
        QCOMPARE(form.imgChangedKeys->ChangedTopKeys().size(), 2);
        QVERIFY(form.memDifference->toPlainText().contains("W: key colour #010203" + Arrow + "(none)"));
    }

    void demoModeDimsRevertAndHistory_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Revert to saved") << "btnRevert";
        QTest::newRow("Profile History") << "btnHistory";
    }
    void demoModeDimsRevertAndHistory()
    {
        QFETCH(QString, button);
        CloseWindow();
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        // Set before the form is built, which is why this test closes the window from init and
        // makes its own.
        fixture.Session.DemoMode = true;
        int runs = 0;
        fixture.Services.OnWindow<TFormHistory>([&runs](TFormHistory&) { ++runs; });
        {
            TFormMain form(fixture.Session, fixture.Services);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            auto* control = Control<TPictureButton>(form, qPrintable(button));
            QCOMPARE(control->isEnabled(), false);
            // A real click, because calling the button's slot directly would bypass the disabled
            // state.
            QTest::mouseClick(control, Qt::LeftButton);
        }
        QCOMPARE(fixture.Services.Titles(), QStringList());
        QCOMPARE(runs, 0);
    }

    // Saves across the end of summer time (02:50, then 02:10 twenty minutes later) and then with the
    // clock set back to June list in the order they were written, each with its local time.
    void windowListsInWrittenOrder()
    {
        SetTimeZone("Europe/Berlin");
        // In Berlin these are 02:50 summer time, 02:10 winter time and 14:00 in June.
        const QDateTime moments[] = {QDateTime(QDate(2026, 10, 25), QTime(0, 50), Qt::UTC),
                                     QDateTime(QDate(2026, 10, 25), QTime(1, 10), Qt::UTC),
                                     QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC)};
        // Every value differs from the one before, the last one clearing the remap, so each save
        // changes the file and keeps a version.
        const int remaps[] = {EscCode, CapsCode, TabCode};
        for (int i = 0; i < 3; ++i) {
            Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, TabCode), remaps[i]);
            const QDateTime moment = moments[i];
            Fixture().Session.Clock = [moment] { return moment.toLocalTime(); };
            Form().Document()->BeginPendingEdit(TMainTab::Layout);
            QVERIFY(Form().SaveProfile(false));
        }
        QStringList times;
        Fixture().Services.OnWindow<TFormHistory>([&](TFormHistory& form) {
            for (int i = 0; i < form.lstVersions->count(); ++i)
                times << form.lstVersions->item(i)->text().left(19);
        });
        Form().btnHistoryClick();
        QCOMPARE(ListVersions(Fixture().Root, QStringLiteral("layout1")).size(), 3);
        // Newest first. The June save heads the list with 02:10:00 instead of 14:00, as it may not
        // sort before the version already kept; sorting by local time would have put 02:50 on top.
        QCOMPARE(times, (QStringList{"2026-10-25 02:10:00", "2026-10-25 02:10:00", "2026-10-25 02:50:00"}));
    }

    void unreadableVersionIsNeverRestored()
    {
        // The length is given so that the closing zero byte is written too; without it the array
        // would end before that byte and the file would be ordinary text.
        WriteAll(History("layout1") + "/20260501100000000.txt", QByteArray("[caps]>[tab]\0", 13));
        const QStringList before = Form().KeyService()->BuildLayoutLines();
        Fixture().Services.OnWindow<TFormHistory>([](TFormHistory& form) {
            QCOMPARE(form.lstVersions->count(), 1);
            QCOMPARE(form.lstVersions->item(0)->text(),
                     QStringLiteral("2026-05-01 10:00:00  Layout  unreadable: is not a text file"));
            QCOMPARE(form.btnRestore->isEnabled(), false);
            // Called directly, past the disabled button, so the slot itself has to refuse.
            form.btnRestoreClick();
        });
        Form().btnHistoryClick();
        QCOMPARE(Form().KeyService()->BuildLayoutLines(), before);
        QCOMPARE(Form().Document()->LayoutChanged(), false);
    }

    void showChangesBeforeSaving()
    {
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, TabCode), EscCode);
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        int questions = 0;
        Fixture().Services.OnRequest = [&](const TUserDialogRequest& request) {
            // Only the first Save question gets the click on Show changes. The question comes back
            // after the changes are shown, and its reply is the last in the queue, 7 for No: the
            // edit is dropped and nothing is written.
            if (request.Title == u"Save" && ++questions == 1) {
                QCOMPARE(request.ButtonCaptions, (QStringList{"Yes", "No", "Show changes"}));
                request.ExtraButtons.first().OnClick();
            }
        };
        Fixture().Services.Answers << 0 << 1 << 7;
        QVERIFY(Form().ConfirmSaveChanges(false));
        QCOMPARE(Fixture().Services.Titles(), (QStringList{"Save", "Changes to Profile 1", "Save"}));
        QCOMPARE(Fixture().Services.Requests[1].Message, "Top layer, Tab: remap (none)" + Arrow + "Esc");
        QCOMPARE(Form().Document()->LayoutChanged(), false);
        QVERIFY(!QFileInfo::exists(Fixture().Root + "/History"));
    }
};

QTEST_MAIN(TestProfileHistory)
#include "test_profile_history.moc"
