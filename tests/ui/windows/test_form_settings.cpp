// SPDX-License-Identifier: GPL-3.0-or-later
// The global settings window: what it shows for every kind of kbd_settings.txt, what it writes
// (only what the user set, every other line byte for byte), the close question, failed saves,
// a v-Drive that goes away, and the "Settings Saved" notice with "save_msg".
#include "support/fake_services.h"
#include "support/file_size_limit.h"
#include "support/form_control.h"
#include "support/main_window_fixture.h"

#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_user_dialog.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_focus_mark.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_slider.h"
#include "ui/widgets/u_toggle_switch.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/windows/u_form_settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace quillmap;
using quillmap::testing::Control;
using quillmap::testing::ReadAll;
using quillmap::testing::TFileSizeLimit;
using quillmap::testing::WriteAll;

namespace {

// The settings file init() writes before each test. Both speeds are above 0 and game mode is off,
// so ticking a Disable box or turning the switch on is a real change. The line ends are CR LF,
// which lets a test compare the whole file byte for byte after a save.
const QByteArray Sample =
    "startup_file=layout1.txt\r\nled_mode=led1.txt\r\nmacro_speed=5\r\nstatus_play_speed=3\r\n"
    "v_drive=auto\r\ngame_mode=OFF\r\nprogram_key_lock=OFF\r\nthumb_keys=standard\r\n";

// Clicks the slider at a scale position and lets go, as a user would.
void ClickSliderAt(TSlider* slider, double position)
{
    // The scale is taken to begin and end 8 pixels inside the slider's edges. On a slider 216
    // pixels wide with a scale of 1 to 9, the span is 200 and position 3 lands at 8 + 200 * 2 / 8
    // = 58. The width is read at the time of the call, so a test resizes or shows the form first.
    // Minimum and maximum must differ, or the division has no result.
    const double span = slider->width() - 16.0;
    const int x = int(8 + span * (position - slider->Minimum()) / (slider->Maximum() - slider->Minimum()));
    const QPoint at(x, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// Qt Test runs the private slots: init() before and cleanup() after each test and each data row,
// with a slot named like a test plus "_data" supplying its rows. A typical test writes
// kbd_settings.txt, builds a TFormSettings on FServices and FFiles, works its controls, then reads
// the file back and looks at the dialogs FServices recorded. Answers to dialogs have to be queued
// before the click that asks for them.
class TestFormSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opens_data();
    void opens();
    void freshAtEveryOpening();
    void saves_data();
    void saves();
    void everyReleaseMarksChanged_data();
    void everyReleaseMarksChanged();
    void movingTheSliderUnticksDisable();
    void arrowKeysAfterAClick_data();
    void arrowKeysAfterAClick();
    void tabShowsWhereTheFocusIs();
    void saveWithoutChangeWritesNothing();
    void closeQuestion_data();
    void closeQuestion();
    void failedSaveBehindYesKeepsTheWindow();
    void removedVDrive_data();
    void removedVDrive();
    void saveMessageAndItsFlag();
    void mainWindowOpensSettings();
    void accessibleNames();

private:
    QString Path() const { return FRoot.path() + "/settings/kbd_settings.txt"; }

    // One directory serves the whole run. init() empties it between tests, and removedVDrive()
    // deletes it in mid-test, so no test may count on what an earlier one left there.
    QTemporaryDir FRoot;
    // Takes the place of real dialogs and windows: Requests and Titles() hold what was asked,
    // Answers holds the queued replies, and OnWindow registers code to run when a window of that
    // type is opened. It is made anew for each test, so no reply or request carries over.
    std::unique_ptr<testing::TFakeServices> FServices;
    // Messages that reach the session's own error handler. Tests check that it stays empty to
    // prove that a failure was not reported a second time outside the window.
    QStringList FErrors;
    // Declared before FFiles, so it is destroyed after the service that was built from it.
    TSession FSession;
    std::unique_ptr<TFileService> FFiles;
};

void TestFormSettings::init()
{
    QVERIFY(FRoot.isValid());
    // This removes the root directory itself along with its contents, and the mkpath calls build
    // it again. A leftover History folder would break the counts in saves() and the check in
    // saveWithoutChangeWritesNothing().
    QDir(FRoot.path()).removeRecursively();
    QDir().mkpath(FRoot.path() + "/settings");
    QDir().mkpath(FRoot.path() + "/firmware");
    InitialiseSession(FSession, FRoot.path(), FRoot.path());
    // A new service for each test also drops HideSaveMsg. If the flag set by
    // saveMessageAndItsFlag() lived on, later tests would miss the "Settings Saved" notice they
    // expect.
    FFiles = std::make_unique<TFileService>(FSession);
    FServices = std::make_unique<testing::TFakeServices>();
    FErrors.clear();
    // The handler captures this and is stored in FSession, which outlives the single test, so
    // cleanup() takes it out again.
    FSession.ErrorMessageHandler = [this](const QString&, const QString& message) { FErrors << message; };
    WriteAll(Path(), Sample);
}

// May run twice in a row, as it does around mainWindowOpensSettings(): clearing an empty handler
// and resetting an empty pointer change nothing.
void TestFormSettings::cleanup()
{
    FSession.ErrorMessageHandler = {};
    FServices.reset();
}

// The values in a row are matched to the columns by order, while opens() fetches them by name. The
// speed columns hold what the window shows, not what the file says. A 0 in the file, for instance,
// is expected as slider 1, Disable ticked and an empty label.
void TestFormSettings::opens_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "missing" removes the file
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("speedDisabled");
    QTest::addColumn<QString>("speedLabel");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("statusDisabled");
    QTest::addColumn<QString>("statusLabel");
    QTest::addColumn<bool>("gameMode");

    QTest::newRow("sample") << Sample << 1 << 5 << false << "5" << 3 << false << "3" << false;
    QTest::newRow("speed 0: slider 1, Disable ticked, empty label")
        << QByteArray("startup_file=layout4.txt\nmacro_speed=0\nstatus_play_speed=2\ngame_mode=on\n") << 4
        << 1 << true << "" << 2 << false << "2" << true;
    // The file has no game_mode line, and the switch is expected to be on: a missing key counts as
    // On, not Off.
    QTest::newRow("status 0") << QByteArray("startup_file=layout9.txt\nmacro_speed=7\nstatus_play_speed=0\n")
                              << 9 << 7 << false << "7" << 1 << true << "" << true;
    // Values above a scale are shown at its end: profile 12 as 9, macro speed 10 as 9, and status
    // speed 9 as 4, because that slider is shorter.
    QTest::newRow("out of range high")
        << QByteArray("startup_file=layout12.txt\nmacro_speed=10\nstatus_play_speed=9\ngame_mode=OFF\n") << 9
        << 9 << false << "9" << 4 << false << "4" << false;
    // Only 0 means disabled. A negative speed such as -3 is shown as 1 with Disable left unticked.
    QTest::newRow("profile 0, negative speeds")
        << QByteArray("startup_file=layout0.txt\nmacro_speed=-3\nstatus_play_speed=-1\n") << 1 << 1 << false
        << "1" << 1 << false << "1" << true;
    // Text that is no number must not be taken for 0, which would tick Disable. It gives 1, the
    // same as a missing key.
    QTest::newRow("speed not a number")
        << QByteArray("macro_speed=fast\n") << 1 << 1 << false << "1" << 1 << false << "1" << true;
    QTest::newRow("missing") << QByteArray("missing") << 1 << 1 << false << "1" << 1 << false << "1" << true;
    QTest::newRow("empty") << QByteArray() << 1 << 1 << false << "1" << 1 << false << "1" << true;
    // The explicit length of 14 is needed because the data starts with a zero byte. Without it the
    // array would end there and this row would only repeat "empty".
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01\x02garbage\x00\x7f", 14) << 1 << 1 << false << "1"
                            << 1 << false << "1" << true;
}

void TestFormSettings::opens()
{
    QFETCH(QByteArray, bytes);
    if (bytes == "missing")
        QFile::remove(Path());
    else
        WriteAll(Path(), bytes);
    // What the service held before must not show through for keys the file lacks.
    FFiles->State.Profile = 7;
    // The seeds differ from what is expected for an absent key: 8 against 1, a status speed of 0
    // (which would tick Disable) against 1, and game mode false against true. A value left over
    // from the service would therefore show.
    FFiles->State.MacroSpeed = 8;
    FFiles->State.StatusPlaySpeed = 0;
    FFiles->State.GameMode = false;

    // Building the form is enough to load the file; it is never shown in this test.
    TFormSettings form(*FServices, *FFiles);
    QFETCH(int, profile);
    QFETCH(int, speed);
    QFETCH(bool, speedDisabled);
    QFETCH(QString, speedLabel);
    QFETCH(int, status);
    QFETCH(bool, statusDisabled);
    QFETCH(QString, statusLabel);
    QFETCH(bool, gameMode);
    // Position() is a double and QCOMPARE wants the same type on both sides, hence the cast.
    QCOMPARE(form.sliderActiveProfile->Position(), double(profile));
    QCOMPARE(form.lblActiveProfile->text(), QString::number(profile));
    QCOMPARE(form.sliderGlobalSpeed->Position(), double(speed));
    QCOMPARE(form.chkDisableSpeed->isChecked(), speedDisabled);
    QCOMPARE(form.lblMacroSpeed->text(), speedLabel);
    QCOMPARE(form.sliderGlobalSpeed->AccentColor(), QColor(speedDisabled ? ColourDimmed : ColourHighlight));
    QCOMPARE(form.sliderStatusReport->Position(), double(status));
    QCOMPARE(form.chkDisableStatus->isChecked(), statusDisabled);
    QCOMPARE(form.lblStatusReport->text(), statusLabel);
    QCOMPARE(form.swGameMode->isChecked(), gameMode);
    // Filling the controls from the file moves sliders and ticks boxes too. That must not count as
    // a change by the user, or closing an untouched window would ask about saving.
    QVERIFY(!form.SettingsChanged());
    QVERIFY(!form.SettingsLoading());
    QVERIFY(form.lblTitle->isHidden());
    QVERIFY(FServices->Requests.isEmpty());
}

// Opens the window twice on the same service and rewrites the file in between. The second opening
// must show profile 6, which proves that the file is read each time and not taken from the
// service's earlier state.
void TestFormSettings::freshAtEveryOpening()
{
    int shownProfile = 0;
    // Registered once, this runs for both openings. shownProfile starts at 0, which is not on the
    // scale, so a handler that never ran would fail the first comparison.
    FServices->OnWindow<TFormSettings>(
        [&](TFormSettings& form) { shownProfile = int(form.sliderActiveProfile->Position()); });
    ShowSettings(*FServices, nullptr, *FFiles);
    QCOMPARE(shownProfile, 1);
    WriteAll(Path(), "startup_file=layout6.txt\r\n");
    ShowSettings(*FServices, nullptr, *FFiles);
    QCOMPARE(shownProfile, 6);
}

// The words in "steps" are commands that saves() looks up in its if chain, done in the order
// given. A word the chain does not know is skipped without an error, so a new one needs a branch
// there.
void TestFormSettings::saves_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("Disable speed and game mode on")
        << Sample << QStringList{"tickSpeed", "gameOn"}
        << QByteArray(
               "startup_file=layout1.txt\r\nled_mode=led1.txt\r\nmacro_speed=0\r\nstatus_play_speed=3\r\n"
               "v_drive=auto\r\ngame_mode=ON\r\nprogram_key_lock=OFF\r\nthumb_keys=standard\r\n");
    // The walk of the end-to-end test on its fixture, byte for byte.
    QTest::newRow("end-to-end fixture: Disable speed, game mode on")
        << ReadAll(QStringLiteral(QUILLMAP_FIXTURES "/e2e_vdrive/settings/kbd_settings.txt"))
        << QStringList{"tickSpeed", "gameOn"}
        << QByteArray(
               "startup_file=layout1.txt\r\nled_mode=led1.txt\r\nmacro_speed=0\r\nstatus_play_speed=3\r\n"
               "v_drive=auto\r\ngame_mode=ON\r\nprogram_key_lock=OFF\r\nthumb_keys=standard\r\n"
               "sleep_timer=30\r\n");
    // Two presses of Right take the profile from 1 to 3. led_mode follows from led1 to led3
    // although the user touched only the profile slider.
    QTest::newRow("profile by keyboard")
        << Sample << QStringList{"profileKeyRight", "profileKeyRight"}
        << QByteArray(
               "startup_file=layout3.txt\r\nled_mode=led3.txt\r\nmacro_speed=5\r\nstatus_play_speed=3\r\n"
               "v_drive=auto\r\ngame_mode=OFF\r\nprogram_key_lock=OFF\r\nthumb_keys=standard\r\n");
    // The order of the steps counts: the slider is first set to 2, then Disable is ticked, and the
    // file gets 0 rather than 2.
    QTest::newRow("status by mouse, Disable status")
        << Sample << QStringList{"status2", "tickStatus"}
        << QByteArray(
               "startup_file=layout1.txt\r\nled_mode=led1.txt\r\nmacro_speed=5\r\nstatus_play_speed=0\r\n"
               "v_drive=auto\r\ngame_mode=OFF\r\nprogram_key_lock=OFF\r\nthumb_keys=standard\r\n");
    // The window shows 9, 9 and 4 for these values, yet the file keeps 12, 10 and 9, because only
    // what the user set is written. The game mode line is replaced as a whole, so its key comes
    // out in lower case, while the untouched lines keep their capitals. led5 also stays, since the
    // profile was not moved.
    QTest::newRow("out of range values the user left stay byte for byte")
        << QByteArray(
               "Startup_File=LAYOUT12.TXT\r\nled_mode=led5.txt\r\nmacro_speed=10\r\nstatus_play_speed=9\r\n"
               "V_Drive=AUTO\r\nGame_Mode=off\r\n")
        << QStringList{"gameOn"}
        << QByteArray(
               "Startup_File=LAYOUT12.TXT\r\nled_mode=led5.txt\r\nmacro_speed=10\r\nstatus_play_speed=9\r\n"
               "V_Drive=AUTO\r\ngame_mode=ON\r\n");
    // The blank line at the end of the result is expected.
    QTest::newRow("empty file gets only the line set")
        << QByteArray() << QStringList{"status2"} << QByteArray("status_play_speed=2\r\n\r\n");
    // With no game_mode line the switch starts On, so "gameOff" is a real change. macro_speed goes
    // in at the top and game_mode at the end, and the junk lines between them keep their bytes but
    // get CR LF. The lengths count each escape as one byte: 11 before and 43 after.
    QTest::newRow("binary lines kept, new lines in place")
        << QByteArray("\xff\xfe\x01junk\n\x80\x81\n", 11) << QStringList{"tickSpeed", "gameOff"}
        << QByteArray("macro_speed=0\r\n\xff\xfe\x01junk\r\n\x80\x81\r\ngame_mode=OFF\r\n", 43);
}

// Plays the steps of a row on the window, presses Save, and checks the traces of that one save:
// the new file, the kept copy of the old one, the closed window and the notice.
void TestFormSettings::saves()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, after);
    WriteAll(Path(), before);
    TFormSettings form(*FServices, *FFiles);
    // ClickSliderAt works from the slider's width, so the window gets its design size before a
    // "status2" step.
    form.resize(TFormSettings::DesignWidth, TFormSettings::DesignHeight);
    QSignalSpy finished(&form, &QDialog::finished);
    for (const QString& step : steps) {
        // The click goes to the word "Disable", not to the box beside it, so this also proves that
        // the label ticks its box.
        if (step == u"tickSpeed")
            QTest::mouseClick(form.lblDisableSpeed, Qt::LeftButton);
        else if (step == u"tickStatus")
            form.chkDisableStatus->click();
        else if (step == u"gameOn")
            form.swGameMode->setChecked(true);
        else if (step == u"gameOff")
            form.swGameMode->setChecked(false);
        else if (step == u"profileKeyRight")
            QTest::keyClick(form.sliderActiveProfile, Qt::Key_Right);
        else if (step == u"status2")
            ClickSliderAt(form.sliderStatusReport, 2);
    }
    // Checked before the click because Save does nothing while no change is marked.
    QVERIFY(form.SettingsChanged());
    form.btnSave->click();
    QCOMPARE(ReadAll(Path()), after);
    // The replaced file is kept in the v-Drive's history; an empty one has nothing to keep.
    const QDir kept(FRoot.path() + "/History/kbd_settings");
    // For a folder that does not exist the list is simply empty, which is what the row with the
    // empty file needs.
    const QStringList versions = kept.entryList(QDir::Files);
    // One save keeps one copy, even when a row changed two settings.
    QCOMPARE(versions.size(), before.isEmpty() ? 0 : 1);
    if (!before.isEmpty())
        QCOMPARE(ReadAll(kept.filePath(versions.first())), before);
    QCOMPARE(finished.count(), 1);
    // Saving also closes the window, with OK as its result.
    QCOMPARE(form.result(), int(ModalResultOk));
    QCOMPARE(FServices->Titles(), QStringList{"Settings Saved"});
    // The comparison of titles above leaves the test unless there was exactly one request, so
    // first() has something to return.
    const TUserDialogRequest& notice = FServices->Requests.first();
    QCOMPARE(notice.Message, QStringLiteral("Changes will be implemented when v-Drive is closed."));
    QCOMPARE(notice.Kind, DialogKindInformation);
    QCOMPARE(notice.CheckText, QStringLiteral("Hide this notification?"));
    QVERIFY(FErrors.isEmpty());
}

void TestFormSettings::everyReleaseMarksChanged_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("profile, mouse on its whole position")
        << "profile" << false << QByteArray("startup_file=layout1.txt");
    QTest::newRow("speed, mouse on its whole position") << "speed" << false << QByteArray("macro_speed=5");
    QTest::newRow("status, mouse on its whole position")
        << "status" << false << QByteArray("status_play_speed=3");
    QTest::newRow("speed, Home key at the end already") << "speed" << true << QByteArray("macro_speed=1");
}

// Letting go of a slider counts as a choice even if its value stays the same. A click at 5 on a
// speed of 5 must still mark the form changed and make Save write.
void TestFormSettings::everyReleaseMarksChanged()
{
    QFETCH(QString, slider);
    QFETCH(bool, byKeyboard);
    QFETCH(QByteArray, line);
    // LF line ends: a save rewrites them as CR LF, so any write shows.
    WriteAll(Path(), "startup_file=layout1.txt\nmacro_speed=5\nstatus_play_speed=3\n");
    TFormSettings form(*FServices, *FFiles);
    form.resize(TFormSettings::DesignWidth, TFormSettings::DesignHeight);
    // A name other than "profile" or "speed" falls through to the status slider.
    TSlider* target = slider == u"profile" ? form.sliderActiveProfile
                      : slider == u"speed" ? form.sliderGlobalSpeed
                                           : form.sliderStatusReport;
    if (byKeyboard) {
        // Puts the slider at its low end first, so the Home key has nowhere to move it. The file
        // still says 5, and the expected 1 shows that the save takes the slider's position.
        target->SetPosition(1);
        QTest::keyClick(target, Qt::Key_Home);
    } else {
        ClickSliderAt(target, target->Position());
    }
    QVERIFY(form.SettingsChanged());
    form.btnSave->click();
    // The file was written with bare LF, so finding the line with CR LF behind it proves a write
    // took place even where the value is the same.
    QVERIFY(ReadAll(Path()).contains(line + "\r\n"));
}

// These are object names, not members: the test finds the slider with findChild, so each slider
// has to carry its member's name as its object name.
void TestFormSettings::arrowKeysAfterAClick_data()
{
    QTest::addColumn<QString>("slider");
    QTest::newRow("active profile") << "sliderActiveProfile";
    QTest::newRow("global macro speed") << "sliderGlobalSpeed";
    QTest::newRow("status report speed") << "sliderStatusReport";
}

// A click must give the slider the keyboard focus, and the arrow keys then move it one whole
// position at a time: 2 to 4 with two presses of Right, and back to 3 with one of Left.
void TestFormSettings::arrowKeysAfterAClick()
{
    QFETCH(QString, slider);
    TFormSettings form(*FServices, *FFiles);
    form.resize(TFormSettings::DesignWidth, TFormSettings::DesignHeight);
    form.show();
    form.activateWindow();
    // QApplication::focusWidget() returns a widget only while one of the program's windows is
    // active, so the test waits for that before it relies on focus.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* target = form.findChild<TSlider*>(slider);
    QVERIFY(target);
    // 2 to 4 stays inside every slider's range (the status report speed ends at 4).
    ClickSliderAt(target, 2);
    QCOMPARE(target->Position(), 2.0);
    // The keys go wherever the focus is, as on a real keyboard.
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(target->Position(), 4.0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(target->Position(), 3.0);
    QCOMPARE(QApplication::focusWidget(), target);
}

// Walks the window with the keyboard alone and checks three things at each stop: where the focus
// is, which control the focus mark targets, and whether the outline is really painted. The mark
// belongs to keyboard focus; focus gained by the mouse leaves it without a target.
void TestFormSettings::tabShowsWhereTheFocusIs()
{
    TFormSettings form(*FServices, *FFiles);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QColor markColour(QString::fromLatin1(ColourHighlight));
    // The colour at the middle of the outline's top edge around a control, as the window shows it.
    auto colourAbove = [&form](const QWidget* control) {
        // The position is mapped to the form because the picture is taken of the whole form. With
        // a gap of 3 and a line width of 2, for example, the row read is 3 + 1 + 1 = 5 above the
        // control. This takes one picture pixel for one widget unit.
        const QRect place(control->mapTo(&form, QPoint(0, 0)), control->size());
        const int above = TFocusMark::Gap + TFocusMark::LineWidth / 2 + 1;
        return QColor(form.grab().toImage().pixel(place.center().x(), place.top() - above));
    };
    // The Tab order the window must keep. Focus starts on btnSave, the last entry, so the first
    // Tab has to wrap round to the profile slider.
    const QVector<QWidget*> order{
        form.sliderActiveProfile, form.sliderGlobalSpeed, form.chkDisableSpeed, form.sliderStatusReport,
        form.chkDisableStatus,    form.swGameMode,        form.btnSave};
    // Opened, or reached by a click: no mark.
    QCOMPARE(form.FocusMark->Target(), nullptr);
    // The reason passed here is what makes this count as a click; the mark must not appear for it.
    form.btnSave->setFocus(Qt::MouseFocusReason);
    QCOMPARE(form.FocusMark->Target(), nullptr);
    QVERIFY(colourAbove(form.btnSave) != markColour);

    // Seven Tabs make a full round and end on btnSave again, where the Backtab below starts.
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(form.FocusMark->Target(), expected);
        QCOMPARE(colourAbove(expected), markColour);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.swGameMode);
    QCOMPARE(form.FocusMark->Target(), form.swGameMode);
    QVERIFY(colourAbove(form.btnSave) != markColour);
    // Space works the switch from the keyboard.
    const bool gameMode = form.swGameMode->isChecked();
    // Sample starts with game mode off, so Space turns it on. This is the change that lets Save
    // write at the end of the test.
    QTest::keyClick(form.swGameMode, Qt::Key_Space);
    QCOMPARE(form.swGameMode->isChecked(), !gameMode);
    QCOMPARE(form.FocusMark->Target(), form.swGameMode);

    // A click puts the focus on the slider and takes the mark away.
    ClickSliderAt(form.sliderGlobalSpeed, 2);
    QCOMPARE(QApplication::focusWidget(), form.sliderGlobalSpeed);
    QCOMPARE(form.FocusMark->Target(), nullptr);
    QVERIFY(colourAbove(form.sliderGlobalSpeed) != markColour);

    // Save is reached and pressed without the mouse.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // The first Backtab goes from the speed slider to the profile slider, the second wraps round
    // to btnSave.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.btnSave);
    QCOMPARE(form.FocusMark->Target(), form.btnSave);
    QTest::keyClick(form.btnSave, Qt::Key_Space);
    QCOMPARE(FServices->Titles(), QStringList{"Settings Saved"});
    QVERIFY(ReadAll(Path()).contains(gameMode ? "game_mode=OFF" : "game_mode=ON"));
}

// Both speeds start at 0, so both Disable boxes start ticked. Dragging the macro speed slider must
// untick its own box, fill its label and bring back its accent colour, while the status side stays
// as it was.
void TestFormSettings::movingTheSliderUnticksDisable()
{
    WriteAll(Path(), "macro_speed=0\r\nstatus_play_speed=0\r\n");
    TFormSettings form(*FServices, *FFiles);
    form.resize(TFormSettings::DesignWidth, TFormSettings::DesignHeight);
    QVERIFY(form.chkDisableSpeed->isChecked());
    QCOMPARE(form.lblMacroSpeed->text(), QString());
    // A drag that ends between marks settles on the nearest one.
    const QPoint from(8, 12);
    // 30 percent along a scale of 1 to 9 is 1 + 8 * 0.30 = 3.4, which must settle on 3.
    const QPoint to(int(8 + (form.sliderGlobalSpeed->width() - 16) * 0.30), 12);
    QTest::mousePress(form.sliderGlobalSpeed, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(form.sliderGlobalSpeed, to);
    // Sent straight to the slider with the left button given as held, so that it receives a move
    // that belongs to a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), form.sliderGlobalSpeed->mapToGlobal(QPointF(to)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.sliderGlobalSpeed, &move);
    QTest::mouseRelease(form.sliderGlobalSpeed, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(!form.chkDisableSpeed->isChecked());
    QCOMPARE(form.sliderGlobalSpeed->Position(), 3.0);
    QCOMPARE(form.lblMacroSpeed->text(), QStringLiteral("3"));
    QCOMPARE(form.sliderGlobalSpeed->AccentColor(), QColor(ColourHighlight));
    // The other speed stays disabled.
    QVERIFY(form.chkDisableStatus->isChecked());
    QVERIFY(form.SettingsChanged());
}

// Without a change, Save neither writes, closes nor shows a notice. The bare LF line ends give any
// write away, as a save would turn them into CR LF.
void TestFormSettings::saveWithoutChangeWritesNothing()
{
    const QByteArray lfOnly = "startup_file=layout2.txt\nmacro_speed=4\n";
    WriteAll(Path(), lfOnly);
    TFormSettings form(*FServices, *FFiles);
    QSignalSpy finished(&form, &QDialog::finished);
    form.btnSave->click();
    QCOMPARE(ReadAll(Path()), lfOnly);
    QVERIFY(!QFileInfo::exists(FRoot.path() + "/History"));
    QCOMPARE(finished.count(), 0);
    QVERIFY(FServices->Requests.isEmpty());
    // Closing without changes asks nothing.
    form.btnClose->click();
    QCOMPARE(finished.count(), 1);
    QVERIFY(FServices->Requests.isEmpty());
}

// "closed" and "written" are separate because No closes the window without writing, while Cancel
// does neither.
void TestFormSettings::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    QTest::newRow("Yes saves and closes") << int(ModalResultYes) << true << true;
    QTest::newRow("No closes without saving") << int(ModalResultNo) << true << false;
    QTest::newRow("Cancel keeps the window and its changes") << int(ModalResultCancel) << false << false;
}

void TestFormSettings::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    TFormSettings form(*FServices, *FFiles);
    QSignalSpy finished(&form, &QDialog::finished);
    form.chkDisableSpeed->click();
    // The question is asked and answered inside the click on btnClose, so the reply must already
    // be waiting in the queue.
    FServices->Answers.enqueue(answer);
    form.btnClose->click();
    QCOMPARE(FServices->Requests.first().Title, QStringLiteral("Save Settings?"));
    QCOMPARE(FServices->Requests.first().Message, QStringLiteral("Do you want to save changes?"));
    QCOMPARE(FServices->Requests.first().Kind, DialogKindQuestion);
    QCOMPARE(FServices->Requests.first().ButtonFlags, DialogButtonYes | DialogButtonNo | DialogButtonCancel);
    QCOMPARE(finished.count(), closed ? 1 : 0);
    QCOMPARE(ReadAll(Path()).contains("macro_speed=0\r\n"), written);
    // Only a save clears the changed mark. After No it is still set, although the window has
    // closed.
    QCOMPARE(form.SettingsChanged(), !written);
    QCOMPARE(form.chkDisableSpeed->isChecked(), true);
    QCOMPARE(FServices->Titles().contains(QStringLiteral("Settings Saved")), written);
}

// When the save behind Yes fails, the window must stay open with the change still marked, and the
// old file must be whole. Closing a second time then asks again, and can succeed.
void TestFormSettings::failedSaveBehindYesKeepsTheWindow()
{
    TFormSettings form(*FServices, *FFiles);
    QSignalSpy finished(&form, &QDialog::finished);
    form.swGameMode->setChecked(true);
    FServices->Answers.enqueue(ModalResultYes);
    {
        // The file system takes no more than a few bytes: the write fails for real.
        const TFileSizeLimit full(16);
        // The limit lasts only to the end of this block. The checks below and the second attempt
        // run without it.
        form.btnClose->click();
    }
    QCOMPARE(finished.count(), 0);
    QVERIFY(form.SettingsChanged());
    QVERIFY(form.swGameMode->isChecked());
    QCOMPARE(ReadAll(Path()), Sample);
    // The question and the error differ only by the question mark in their titles. The extra
    // parentheses keep the commas of the list from being read as separate macro arguments.
    QCOMPARE(FServices->Titles(), (QStringList{"Save Settings?", "Save Settings"}));
    const TUserDialogRequest& error = FServices->Requests.last();
    QVERIFY2(error.Message.startsWith(QStringLiteral("Error saving file: ") + Path()),
             qPrintable(error.Message));
    QCOMPARE(error.Kind, DialogKindError);
    // Told once, in the window's own dialog.
    QVERIFY(FErrors.isEmpty());
    // Once the file system takes it again, closing can still save.
    FServices->Answers.enqueue(ModalResultYes);
    form.btnClose->click();
    QCOMPARE(finished.count(), 1);
    QVERIFY(ReadAll(Path()).contains("game_mode=ON\r\n"));
}

void TestFormSettings::removedVDrive_data()
{
    QTest::addColumn<bool>("throughClose");
    QTest::newRow("Save") << false;
    QTest::newRow("Yes of the close question") << true;
}

// The drive goes away while the window is open, after the file was loaded. Save and Yes must both
// stop at the connection check and leave the window open with its change intact.
void TestFormSettings::removedVDrive()
{
    QFETCH(bool, throughClose);
    int checks = 0;
    int shownProfile = 0;
    // The checks in this handler return only from the handler when they fail; the rest of the test
    // still runs. shownProfile is read before the folder is deleted, which shows that the window
    // had loaded the file.
    FServices->OnWindow<TFormSettings>([&](TFormSettings& form) {
        QSignalSpy finished(&form, &QDialog::finished);
        shownProfile = int(form.sliderActiveProfile->Position());
        form.chkDisableStatus->click();
        QDir(FRoot.path()).removeRecursively();
        if (throughClose) {
            FServices->Answers.enqueue(ModalResultYes);
            form.btnClose->click();
        } else {
            form.btnSave->click();
        }
        QCOMPARE(finished.count(), 0);
        QVERIFY(form.SettingsChanged());
        QVERIFY(form.chkDisableStatus->isChecked());
    });
    // The last argument is the connection check, and false means the drive is gone. It must be
    // called once in all, for the save and not for the opening.
    ShowSettings(*FServices, nullptr, *FFiles, [&] {
        ++checks;
        return false;
    });
    QCOMPARE(shownProfile, 1);
    QCOMPARE(checks, 1);
    // The connection check speaks for itself; no file error on top.
    QCOMPARE(FServices->Titles(), throughClose ? QStringList{"Save Settings?"} : QStringList());
    QVERIFY(FErrors.isEmpty());
}

void TestFormSettings::saveMessageAndItsFlag()
{
    // Ticking "Hide this notification?" sets save_msg and writes it at once.
    {
        TFormSettings form(*FServices, *FFiles);
        form.swGameMode->toggle();
        // One number carries both the button and the ticked box: the bonus is added to the OK
        // result.
        FServices->Answers.enqueue(ModalResultOk + DialogCheckedBonus);
        form.btnSave->click();
        QCOMPARE(FServices->Titles(), QStringList{"Settings Saved"});
    }
    QVERIFY(FFiles->HideSaveMsg);
    QVERIFY(ReadAll(FRoot.path() + "/settings/app_settings.txt").contains("save_msg=on\r\n"));
    FServices->Requests.clear();
    {
        TFormSettings form(*FServices, *FFiles);
        // The switch has to change again, because without a change Save would not close the
        // window. That it closes with no request shows that only the notice is left out, not the
        // save.
        form.swGameMode->toggle();
        QSignalSpy finished(&form, &QDialog::finished);
        form.btnSave->click();
        QCOMPARE(finished.count(), 1);
    }
    QVERIFY(FServices->Requests.isEmpty());
    // A fresh service reads the flag back.
    TFileService reread(FSession);
    QCOMPARE(reread.LoadAppSettings(), QString());
    QVERIFY(reread.HideSaveMsg);
}

// Opens the window the way a user does, from the main window's button, with the fixture's own
// session and services. It ties together what the other tests check apart: the key hook, the
// design size, the write and the shared flag that hides notices.
void TestFormSettings::mainWindowOpensSettings()
{
    // Lets go of this class's own services and error handler before the fixture brings its own.
    cleanup();
    testing::TMainWindowFixture fixture;
    fixture.UseRootAsVDrive();
    TFormMain main(fixture.Session, fixture.Services);
    const TKeyHook* hook = main.findChild<TKeyHook*>();
    QVERIFY(hook);
    // Drops whatever the main window asked while it was being built, so Titles() below holds only
    // what the settings window caused.
    fixture.Services.Requests.clear();
    const QString path = fixture.Root + QStringLiteral("/settings/kbd_settings.txt");
    const QByteArray before = ReadAll(path);
    bool opened = false;
    fixture.Services.OnWindow<TFormSettings>([&](TFormSettings& form) {
        // If the handler never ran, its checks would never fail either; this flag makes that case
        // visible.
        opened = true;
        QCOMPARE(form.Title(), QStringLiteral("Settings"));
        QCOMPARE(form.size(), QSize(TFormSettings::DesignWidth, TFormSettings::DesignHeight));
        // The main window's key hook must be suspended while the settings are open, and working
        // again after they close, which is checked below.
        QVERIFY(hook->Suspended());
        form.chkDisableSpeed->click();
        fixture.Services.Answers.enqueue(ModalResultOk + DialogCheckedBonus);
        form.btnSave->click();
    });
    Control<TPictureButton>(main, "btnSettings")->click();
    QVERIFY(opened);
    QVERIFY(!hook->Suspended());
    QVERIFY(ReadAll(path) != before);
    QVERIFY(ReadAll(path).contains("macro_speed=0\r\n"));
    QCOMPARE(fixture.Services.Titles(), QStringList{"Settings Saved"});
    QVERIFY(main.FileService()->HideSaveMsg);
    // The same flag keeps the notice away after a profile save.
    fixture.Services.Requests.clear();
    QVERIFY(main.SaveProfile(true));
    QCOMPARE(fixture.Services.Titles(), QStringList());
}

// The two "Disable" boxes sit beside the same short word, so their accessible names must say which
// speed each one turns off.
void TestFormSettings::accessibleNames()
{
    TFormSettings form(*FServices, *FFiles);
    QCOMPARE(form.accessibleName(), QStringLiteral("Settings"));
    QCOMPARE(form.lblActions1->text(), QStringLiteral("Global Keyboard Settings"));
    QCOMPARE(form.sliderActiveProfile->accessibleName(), QStringLiteral("Active Profile"));
    QCOMPARE(form.sliderGlobalSpeed->accessibleName(), QStringLiteral("Global Macro Playback Speed"));
    QCOMPARE(form.sliderStatusReport->accessibleName(), QStringLiteral("Status Report Playback Speed"));
    QCOMPARE(form.chkDisableSpeed->accessibleName(), QStringLiteral("Disable Global Macro Playback Speed"));
    QCOMPARE(form.chkDisableStatus->accessibleName(), QStringLiteral("Disable Status Report Playback Speed"));
    QCOMPARE(form.swGameMode->accessibleName(), QStringLiteral("Game Mode"));
    QCOMPARE(form.btnSave->accessibleName(), QStringLiteral("Save Global Keyboard Settings"));
    QCOMPARE(form.sliderActiveProfile->toolTip(), QStringLiteral("Profile currently loaded to the keyboard"));
    QCOMPARE(form.swGameMode->toolTip(), QStringLiteral("Activate Game Mode to disable the Windows key"));
    QCOMPARE(form.swGameMode->CheckedText(), QStringLiteral("On"));
    QCOMPARE(form.swGameMode->UncheckedText(), QStringLiteral("Off"));
    QCOMPARE(form.lblDisableSpeed->text(), QStringLiteral("Disable"));
    // The end of each scale is also the limit opens() expects for values that are too high: a 9
    // becomes 4 on the status slider.
    QCOMPARE(form.sliderStatusReport->Maximum(), 4);
    QCOMPARE(form.sliderGlobalSpeed->Maximum(), 9);
    QCOMPARE(form.sliderActiveProfile->Maximum(), 9);
}

// The class is declared in a source file with Q_OBJECT, so the generated .moc file has to be
// included below it for the test to link.
QTEST_MAIN(TestFormSettings)
#include "test_form_settings.moc"
