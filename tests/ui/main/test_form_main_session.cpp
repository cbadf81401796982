// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the main window: the normal branch, both failure branches, demo mode, the connection check.
#include "support/form_control.h"
#include "support/main_window_fixture.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_diagnostics.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_picture_button.h"

#include <QLabel>
#include <QTimer>

using namespace quillmap;
using namespace quillmap::testing;

// Constructs the main window against differently prepared drives and checks what start-up shows,
// loads and asks. There is no shared init, because the constructor itself is under test: each test
// makes a fixture, prepares the drive and the queued answers, and only then creates the form. The
// form is declared after the fixture and so is destroyed first, while the session and services it
// refers to still exist. Labels are checked relative to the form, so the window need not be on
// screen.
class TestFormMainSession : public QObject {
    Q_OBJECT

    static bool Shown(QWidget* form, const QWidget* label) { return label->isVisibleTo(form); }

private slots:

    void startsOnTheVDrive()
    {
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        TFormMain form(fixture.Session, fixture.Services);
        QCOMPARE(form.StartupFailed(), false);
        QCOMPARE(fixture.Services.Titles(), QStringList());
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblVDriveOk")), true);
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblVDriveError")), false);
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblDemoMode")), false);
        QCOMPARE(form.ProfileNumber(), 1);
        QCOMPARE(form.LayoutFilePath(), fixture.Root + "/layouts/layout1.txt");
        QCOMPARE(form.LightingFilePath(), fixture.Root + "/lighting/led1.txt");
        QCOMPARE(Control<QTimer>(form, "CheckVDriveTmr")->isActive(), true);
        // The interval is in milliseconds, so the connection is checked every 30 seconds.
        QCOMPARE(Control<QTimer>(form, "CheckVDriveTmr")->interval(), 30000);
        // The sample's first profile remaps Caps Lock to Escape.
        const TKBKey* caps = form.KeyService()->KeyInLayer(0, 20);
        // The lookup returns a pointer, which must be checked before the next lines read through
        // it.
        QVERIFY(caps);
        QCOMPARE(caps->IsRemapped, true);
        QCOMPARE(caps->RemapKey->FileToken, QStringLiteral("esc"));
        QCOMPARE(form.KeyService()->Layers.Count(), 2);
        // Loading a profile that holds remaps must not count as an edit, or closing an untouched
        // window would ask to save.
        QCOMPARE(form.Document()->LayoutChanged() || form.Document()->LightingChanged(), false);
    }

    void connectionLabelFollowsTheTimer()
    {
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        TFormMain form(fixture.Session, fixture.Services);
        // The drive counts as connected while its version file can be found. Renaming the file
        // breaks that and lets the test put it back unchanged.
        QVERIFY(QFile::rename(fixture.Root + "/firmware/version.txt", fixture.Root + "/firmware/gone.txt"));
        // The timer's handler is called directly, so the test does not wait for the 30 seconds to
        // pass.
        form.CheckVDriveTmrTimer();
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblVDriveError")), true);
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblVDriveOk")), false);
        QVERIFY(QFile::rename(fixture.Root + "/firmware/gone.txt", fixture.Root + "/firmware/version.txt"));
        form.CheckVDriveTmrTimer();
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblVDriveOk")), true);
        QCOMPARE(fixture.Services.Titles(), QStringList());
    }

    void demoModeReadsNothing()
    {
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        // Demo mode has to be set before the form exists, because start-up decides by it whether
        // to read the drive. The drive itself is there and readable, so what stays empty is due to
        // the mode.
        fixture.Session.DemoMode = true;
        const QByteArray before = ReadAll(fixture.Layout(1));
        TFormMain form(fixture.Session, fixture.Services);
        QCOMPARE(form.StartupFailed(), false);
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblDemoMode")), true);
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblVDriveOk")), false);
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblVDriveError")), false);
        QCOMPARE(Control<QTimer>(form, "CheckVDriveTmr")->isActive(), false);
        for (QWidget* control : std::initializer_list<QWidget*>{
                 Control<TPictureButton>(form, "imgProfile"), Control<TPictureButton>(form, "btnSave"),
                 Control<TPictureButton>(form, "btnSaveAs"), Control<TPictureButton>(form, "btnSettings"),
                 Control<TPictureButton>(form, "btnImport"), Control<TPictureButton>(form, "btnExport"),
                 Control<TPictureButton>(form, "btnFirmware"),
                 Control<TPictureButton>(form, "btnDiagnostic")})
            QCOMPARE(control->isEnabled(), false);
        // The sample's first profile remaps this key, so an unmapped key shows that the layout
        // file was not loaded.
        QCOMPARE(form.KeyService()->KeyInLayer(0, 20)->IsRemapped, false);
        // A save in demo mode returns false without a dialog and leaves the file as it was.
        QCOMPARE(form.SaveProfile(true), false);
        QCOMPARE(ReadAll(fixture.Layout(1)), before);
        QCOMPARE(fixture.Services.Titles(), QStringList());
    }

    void fileErrorWhenTheProgramFolderIsTheVDrive()
    {
        TMainWindowFixture fixture;
        // The drive is there but lacks its settings file. Start-up then fails with this one dialog
        // and does not open the troubleshooting window used for a missing keyboard.
        QFile::remove(fixture.Root + "/settings/kbd_settings.txt");
        fixture.UseRootAsVDrive();
        TFormMain form(fixture.Session, fixture.Services);
        QCOMPARE(form.StartupFailed(), true);
        QCOMPARE(fixture.Services.Titles(), QStringList{"Quillmap App File Error"});
        const TUserDialogRequest& request = fixture.Services.Requests.first();
        QCOMPARE(request.Kind, 5);
        QCOMPARE(request.Height, 210);
        QCOMPARE(request.ButtonFlags, 0);
        QCOMPARE(request.ButtonCaptions, QStringList{"Troubleshooting Tips"});
        QCOMPARE(request.Message,
                 QStringLiteral(
                     "The Quillmap App cannot find the necessary layout and settings files on the v-drive. "
                     "Replug the keyboard to regenerate these files and try launching the App again."));
        QVERIFY(fixture.TroubleshootTitles.isEmpty());
    }

    // The outcomes are the answers of the troubleshooting window: 0 closes it, 1 scans again and 2
    // starts demo mode. In the last row the scan finds nothing, so the window opens a second time
    // and takes the 0.
    void missingKeyboard_data()
    {
        QTest::addColumn<QList<int>>("outcomes");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("demo");
        QTest::newRow("closed") << QList<int>{0} << true << false;
        QTest::newRow("demo") << QList<int>{2} << false << true;
        QTest::newRow("scan then close") << QList<int>{1, 0} << true << false;
    }
    void missingKeyboard()
    {
        QFETCH(QList<int>, outcomes);
        QFETCH(bool, failed);
        QFETCH(bool, demo);
        TMainWindowFixture fixture;
        for (int outcome : outcomes)
            fixture.TroubleshootAnswers.enqueue(outcome);
        InitialiseSession(fixture.Session, fixture.Scratch.path() + "/app"); // no drive qualifies
        QCOMPARE(fixture.Session.DrivesScanned, true);
        TFormMain form(fixture.Session, fixture.Services);
        QCOMPARE(form.StartupFailed(), failed);
        QCOMPARE(fixture.Session.DemoMode, demo);
        // One window per queued answer: a scan without a result must ask again, and closing or
        // demo mode must end the loop.
        QCOMPARE(fixture.TroubleshootTitles.size(), outcomes.size());
        QCOMPARE(fixture.TroubleshootTitles.first(), QStringLiteral("Keyboard not detected"));
        if (demo)
            QCOMPARE(Shown(&form, Control<QLabel>(form, "lblDemoMode")), true);
        QCOMPARE(fixture.Services.Titles(), QStringList());
    }

    void rescanFindsTheKeyboard()
    {
        TMainWindowFixture fixture;
        // This first scan has to run before the volume is added below, or the keyboard would be
        // found at once and the troubleshooting window would not open.
        InitialiseSession(fixture.Session, fixture.Scratch.path() + "/app");
        fixture.TroubleshootAnswers.enqueue(1);
        // The keyboard is plugged in while the troubleshooting window is open.
        fixture.Volumes->List.append(TVolume{fixture.Root + "/", "MW VAXE RGB"});
        TFormMain form(fixture.Session, fixture.Services);
        QCOMPARE(form.StartupFailed(), false);
        // The root is kept with its trailing slash, in the form in which the volume list gives it.
        QCOMPARE(fixture.Session.VDriveRoot, fixture.Root + "/");
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblVDriveOk")), true);
        QCOMPARE(form.ProfileNumber(), 1);
    }

    void connectionLostDialog()
    {
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        TFormMain form(fixture.Session, fixture.Services);
        // The folder is moved away after the form has started, so the loss is first noticed by the
        // save.
        QVERIFY(QFile::rename(fixture.Root + "/firmware", fixture.Root + "/firmware-away"));
        // Scan while the drive is still away: nothing happens, the dialog stays; then the user closes it.
        fixture.Services.OnRequest = [](const TUserDialogRequest& request) {
            // The first extra button is "Scan for v-Drive". The title is checked because other
            // dialogs pass through the same callback and may have no extra buttons.
            if (request.Title == "Keyboard Connection Lost")
                request.ExtraButtons.first().OnClick();
        };
        // 2 closes the dialog, and the save then gives up and returns false without showing a
        // second message.
        fixture.Services.Answers.enqueue(2);
        QCOMPARE(form.SaveProfile(true), false);
        QCOMPARE(fixture.Services.Titles(), QStringList{"Keyboard Connection Lost"});
        // This reference points into the request list, so it must not be used after the list is
        // cleared further down.
        const TUserDialogRequest& request = fixture.Services.Requests.first();
        QCOMPARE(request.Kind, 1);
        QCOMPARE(request.Width, 700);
        QCOMPARE(request.ButtonCaptions, (QStringList{"Scan for v-Drive", "Troubleshooting Tips"}));
        QCOMPARE(request.Message,
                 QStringLiteral("To save your changes you must use the onboard shortcut \u201CQuillmap + "
                                "F8\u201D to open the v-Drive and re-establish the connection with the "
                                "Quillmap App."));
        // With the drive back, scanning closes the dialog with OK and the save goes on.
        fixture.Services.Requests.clear();
        fixture.Services.OnRequest = [&fixture](const TUserDialogRequest& request) {
            if (request.Title == "Keyboard Connection Lost") {
                QFile::rename(fixture.Root + "/firmware-away", fixture.Root + "/firmware");
                request.ExtraButtons.first().OnClick();
            }
        };
        // The pending edit gives the resumed save something to write, and the cleared mark below
        // shows that it was finished.
        form.Document()->BeginPendingEdit(TMainTab::Layout);
        QCOMPARE(form.SaveProfile(false), true);
        QCOMPARE(fixture.Services.Titles(), QStringList{"Keyboard Connection Lost"});
        QCOMPARE(form.Document()->LayoutChanged(), false);
        QCOMPARE(Shown(&form, Control<QLabel>(form, "lblVDriveOk")), true);
    }

    void traceMessagesInDebugMode()
    {
        TMainWindowFixture fixture;
        // The session turns debug mode on when it finds this file, so it has to exist before the
        // drive is set.
        WriteAll(fixture.Root + "/debug.on", "");
        fixture.UseRootAsVDrive();
        QCOMPARE(fixture.Session.DebugMode, true);
        QStringList traces;
        QStringList titles;
        // The handler is installed before StartProgram, or "App Start" would be missed. It holds
        // references to two local lists, so it is removed again before they go out of scope.
        fixture.Session.TraceHandler = [&traces, &titles](const QString& title, const QString& text) {
            titles << title;
            traces << text;
        };
        StartProgram(fixture.Session, QStringList{QStringLiteral("quillmap")});
        {
            TFormMain form(fixture.Session, fixture.Services);
            QCOMPARE(Shown(&form, Control<QLabel>(form, "lblDebugMode")), true);
        }
        fixture.Session.TraceHandler = {};
        // The ten traces are four fixed ones, the drive list and five more fixed ones. Checking
        // the number first protects the index 4 used below.
        QCOMPARE(traces.size(), 10);
        QCOMPARE(titles.first(), QStringLiteral("Quillmap App"));
        QCOMPARE(traces.mid(0, 4),
                 (QStringList{"App Start", "Main form loading", "CheckVDrive-start", "CheckVDrive-end"}));
        // The rest of this line depends on the drives found, so only its start is compared.
        QVERIFY(traces[4].startsWith("Drives: "));
        QCOMPARE(traces.mid(5), (QStringList{"LoadStateSettings-start", "LoadStateSettings-end",
                                             "LoadAppSettingsAndLayout-start", "LoadAppSettingsAndLayout-end",
                                             "App Loaded"}));
    }

    void profileOutOfRangeShowsPlainPicture()
    {
        TMainWindowFixture fixture;
        // The start-up profile number is taken from the file name, so layout12.txt gives 12. The
        // settings are written before the form reads them.
        WriteAll(fixture.Root + "/settings/kbd_settings.txt", "startup_file=layout12.txt\r\n");
        fixture.UseRootAsVDrive();
        TFormMain form(fixture.Session, fixture.Services);
        QCOMPARE(form.ProfileNumber(), 12);
        // The number 12 is kept as the profile, but the button falls back to a hint without a
        // number.
        QCOMPARE(Control<TPictureButton>(form, "imgProfile")->Hint(), QStringLiteral("PROFILE"));
        // The layout and the lighting are reported one after the other, so a failed layout load
        // does not keep the lighting file from being tried.
        QCOMPARE(fixture.Services.Titles(), (QStringList{"Load Layout File", "Load Led File"}));
    }
};

// The class is defined in this .cpp file, so its .moc file has to be included here for the slots
// to be found.
QTEST_MAIN(TestFormMainSession)
#include "test_form_main_session.moc"
