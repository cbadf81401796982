// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/form_control.h"
#include "support/main_window_fixture.h"

#include "formats/u_base_key_service.h"
#include "session/u_file_service.h"
#include "session/u_vdrive.h"
#include "ui/common/u_key_hook.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/windows/u_form_about.h"
#include "ui/windows/u_form_diagnostics.h"
#include "ui/windows/u_form_firmware.h"
#include "ui/windows/u_form_intro.h"
#include "ui/windows/u_form_troubleshoot.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

using namespace quillmap;
using namespace quillmap::testing;

// Checks the help, introduction and troubleshooting windows, and how the main window opens its
// windows. Tests of a window by itself use FSession and the fake services, which record opened
// pages and pass opened windows to OnWindow handlers. Tests that read or write files on the
// v-Drive build their own TMainWindowFixture. Several tests also watch the key hook, which must be
// suspended while such a window is open and work again afterwards.
class TestHelpWindows : public QObject {
    Q_OBJECT

    TSession FSession;
    std::unique_ptr<TFakeServices> FServices;

private slots:
    // Runs once, before the first window exists. The substitution gives Tahoma a known replacement
    // where it is not installed, since the tests check sizes and caption widths that depend on the
    // font. The application name becomes part of the help window's title line.
    void initTestCase()
    {
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
        FSession.AppName = QStringLiteral("Quillmap App");
    }

    // New services for each test, so OpenedPages and the window handlers hold nothing from the
    // test before.
    void init() { FServices = std::make_unique<TFakeServices>(); }

    void cleanup() { FServices.reset(); }

    void helpWindow()
    {
        TFormAbout window(*FServices, FSession.AppName);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Taller than its first design by the list of shortcuts.
        QCOMPARE(window.size(), QSize(419, 587));
        QCOMPARE(window.windowTitle(), QStringLiteral("Help"));
        // A child counts as visible only when its window is shown, so this says something only
        // after show().
        QCOMPARE(window.lblTitle->isVisible(), false);
        QCOMPARE(window.lblAppTitle->text(), QStringLiteral("Quillmap App Marlowind Vaxe RGB"));
        // The macro has to be a string literal: it is joined to the text before it when the code
        // is compiled.
        QCOMPARE(window.lblVersion->text(), QStringLiteral("App Version : " QUILLMAP_VERSION_TEXT));
        QCOMPARE(window.imgHalvorn->size(), QSize(290, 175));
        const QList<TPictureButton*> buttons = {window.btnReadManual, window.btnRequestSupport,
                                                window.btnWatchTutorial};
        QCOMPARE(buttons[0]->accessibleName(), QStringLiteral("Read Manual"));
        QCOMPARE(buttons[1]->accessibleName(), QStringLiteral("Request Support"));
        QCOMPARE(buttons[2]->accessibleName(), QStringLiteral("Watch Tutorial"));
        QCOMPARE(buttons[0]->width(), 107);
        QCOMPARE(buttons[1]->width(), 150);
        QCOMPARE(buttons[2]->width(), 107);
        QVERIFY(buttons[0]->x() < buttons[1]->x() && buttons[1]->x() < buttons[2]->x());
        QVERIFY(window.imgHalvorn->geometry().bottom() < buttons[0]->y());
        // Clicked in the order manual, support, tutorial and then the logo; the list of opened
        // pages below must have the same order.
        for (TPictureButton* button : buttons)
            QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(window.imgHalvorn, Qt::LeftButton);
        QCOMPARE(FServices->OpenedPages,
                 (QStringList{"https://www.marlowind.example/mw-vaxe-rgb-support/",
                              "https://www.marlowind.example/support-ticket/",
                              "https://videos.marlowind.example/playlist/vaxe-rgb-tutorials",
                              "https://www.marlowind.example/"}));
        // The window was shown and not run as a modal dialog, yet Esc still has to set the result
        // a modal caller would read.
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(window.result(), ModalResultCancel);
    }

    void helpListsTheShortcuts()
    {
        TFormAbout window(*FServices, FSession.AppName);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.lblShortcutsTitle->text(), QStringLiteral("Keyboard shortcuts"));
        // The label holds rich text. Going through a document leaves the plain words, so the
        // search does not depend on the tags or on how characters are escaped.
        QTextDocument shown;
        shown.setHtml(window.lblShortcuts->text());
        const QString text = shown.toPlainText();
        for (const char* keys : {"Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Y", "Ctrl+S", "Esc", "Enter"})
            QVERIFY2(text.contains(QLatin1String(keys)), keys);
        for (const char* what : {"Undo", "Redo", "Save the profile", "without choosing anything",
                                 "OK or Yes in a message", "no key is selected"})
            QVERIFY2(text.contains(QLatin1String(what)), what);
        // The accessible description carries the same list as plain text, one shortcut to a line,
        // seven in all. A new shortcut changes this count.
        const QStringList described = window.lblShortcuts->accessibleDescription().split(u'\n');
        QCOMPARE(described.first(), QStringLiteral("Ctrl+Z: Undo"));
        QCOMPARE(described.size(), 7);
        // Whole, between the logo and the buttons.
        const QRect list = window.lblShortcuts->geometry();
        // The label wraps its text, so the height it needs depends on its width. If it needs more
        // than it has, the last lines are cut off.
        QVERIFY2(window.lblShortcuts->heightForWidth(list.width()) <= list.height(),
                 qPrintable(QStringLiteral("needs %1 pixels, has %2")
                                .arg(window.lblShortcuts->heightForWidth(list.width()))
                                .arg(list.height())));
        QVERIFY(window.imgHalvorn->geometry().bottom() < window.lblShortcutsTitle->y());
        QVERIFY(window.lblShortcutsTitle->geometry().bottom() < list.top());
        QVERIFY(list.bottom() < window.btnReadManual->y());
        QVERIFY(window.rect().contains(list));
    }

    void firmwareVersions_data()
    {
        QTest::addColumn<QString>("kbd");
        QTest::addColumn<QString>("led");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << "1.0.44"
                              << "1.0.40"
                              << "KBD Firmware: 1.0.44\nLED Firmware: 1.0.40";
        // One missing version is enough for the "not found" text: the keyboard's 1.0.44 is known
        // here but is not shown by itself.
        QTest::newRow("no led") << "1.0.44"
                                << ""
                                << "Keyboard Firmware : not found";
        QTest::newRow("none") << ""
                              << ""
                              << "Keyboard Firmware : not found";
    }
    void firmwareVersions()
    {
        QFETCH(QString, kbd);
        QFETCH(QString, led);
        QFETCH(QString, text);
        TFormAbout window(*FServices, FSession.AppName);
        window.SetFirmwareVersions(kbd, led);
        QCOMPARE(window.lblFirmware->text(), text);
        // The accessible name has to follow the text, so that a screen reader does not go on
        // reading an older state.
        QCOMPARE(window.lblFirmware->accessibleName(), text);
    }

    // The main window's Help button, with and without version.txt on the v-Drive.
    void helpButtonShowsTheVersionFile_data()
    {
        QTest::addColumn<bool>("versionFile");
        QTest::addColumn<QString>("text");
        QTest::newRow("version.txt") << true << "KBD Firmware: 1.0.3\nLED Firmware: 1.0.2";
        QTest::newRow("no version.txt") << false << "Keyboard Firmware : not found";
    }
    void helpButtonShowsTheVersionFile()
    {
        QFETCH(bool, versionFile);
        QFETCH(QString, text);
        TMainWindowFixture fixture;
        // Written for both rows, so that the removal below has a file to remove. The CRLF line
        // ends and the "Model Name" line must not turn up in the text shown.
        WriteAll(fixture.Root + "/firmware/version.txt", "Model Name: test\r\nKBD Firmware: 1.0.3\r\n"
                                                         "LED Firmware: 1.0.2\r\n");
        if (!versionFile) {
            // Without it only demo mode starts, as with --demo.
            QVERIFY(QFile::remove(fixture.Root + "/firmware/version.txt"));
        }
        // The files are put in place before the root becomes the v-Drive and before the main
        // window is made, because the window starts up from them.
        fixture.UseRootAsVDrive();
        fixture.Session.DemoMode = !versionFile;
        TFormMain form(fixture.Session, fixture.Services);
        QCOMPARE(form.StartupFailed(), false);
        const TKeyHook* hook = form.findChild<TKeyHook*>();
        QVERIFY(hook);
        QStringList shown;
        bool suspended = false;
        // Both values have to be read while the window is open: the hook is suspended for just
        // that time.
        fixture.Services.OnWindow<TFormAbout>([&](TFormAbout& about) {
            shown << about.lblFirmware->text();
            suspended = hook->Suspended();
        });
        QTest::mouseClick(Control<TPictureButton>(form, "btnHelp"), Qt::LeftButton);
        QCOMPARE(shown, QStringList{text});
        // True inside the handler and false after the click. "suspended" starts as false, so this
        // also fails if the window never opened.
        QCOMPARE(suspended, true);
        QCOMPARE(hook->Suspended(), false);
    }

    void mainWindowButtonsOpenTheirWindows()
    {
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        TFormMain form(fixture.Session, fixture.Services);
        QStringList opened;
        // A handler is registered for a window type, so a button that opened the wrong window
        // would leave its title out of the list or in the wrong place.
        fixture.Services.OnWindow<TFormFirmware>([&](TFormFirmware& window) { opened << window.Title(); });
        fixture.Services.OnWindow<TFormDiagnostics>(
            [&](TFormDiagnostics& window) { opened << window.Title(); });
        QTest::mouseClick(Control<TPictureButton>(form, "btnFirmware"), Qt::LeftButton);
        QTest::mouseClick(Control<TPictureButton>(form, "btnDiagnostic"), Qt::LeftButton);
        QCOMPARE(opened, (QStringList{"Check for Updates", "Diagnostics"}));
    }

    void introWindow()
    {
        TFileService service(FSession);
        TFormIntro window(*FServices, service);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(871, 172));
        QCOMPARE(window.Title(), QStringLiteral("Introduction"));
        QCOMPARE(
            window.Label1->text(),
            QStringLiteral("Welcome to the Quillmap App for the Marlowind Vaxe RGB. The Quillmap App lets "
                           "you customize Layout and Lighting Effects for each of the 9 Profiles and "
                           "adjust the Global Keyboard Settings."));
        const QList<TPictureButton*> buttons = {window.btnFirmware, window.btnWatchTutorial,
                                                window.btnReadManual, window.btnContinue};
        const QStringList captions = {"Check for Updates", "Watch Tutorial", "Read Manual", "Continue"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(buttons[i]->accessibleName(), captions[i]);
            // Four buttons of 165 pixels at steps of 175, counted from the right edge: x is 171,
            // 346, 521 and 696. That leaves 10 pixels between them and 10 after the last, as 696 +
            // 165 = 861 in a window 871 wide.
            QCOMPARE(buttons[i]->geometry(), QRect(871 - (4 - i) * 175, 130, 165, 32));
        }
        QCOMPARE(window.chkCheckBox->isChecked(), false);
        // The box takes no focus, neither by Tab nor by a click, so ticking it leaves the focus
        // where it was.
        QCOMPARE(window.chkCheckBox->focusPolicy(), Qt::NoFocus);
        QCOMPARE(window.chkCheckBox->accessibleName(), QStringLiteral("Hide this notification?"));
        QCOMPARE(window.lblCheckBox->text(), QStringLiteral("Hide this notification?"));
        // The caption is a label of its own beside the box, so the window has to pass its clicks
        // on. Two clicks check both directions.
        QTest::mouseClick(window.lblCheckBox, Qt::LeftButton);
        QCOMPARE(window.chkCheckBox->isChecked(), true);
        QTest::mouseClick(window.lblCheckBox, Qt::LeftButton);
        QCOMPARE(window.chkCheckBox->isChecked(), false);
        QTest::mouseClick(window.btnWatchTutorial, Qt::LeftButton);
        QTest::mouseClick(window.btnReadManual, Qt::LeftButton);
        QCOMPARE(FServices->OpenedPages,
                 (QStringList{"https://videos.marlowind.example/playlist/vaxe-rgb-tutorials",
                              "https://www.marlowind.example/mw-vaxe-rgb-support/"}));
    }

    // The caption buttons of a row share one caption size: a longer caption does not shrink alone.
    void buttonRowsShareOneCaptionSize_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("introduction") << "intro";
        QTest::newRow("help") << "about";
        QTest::newRow("keyboard not detected") << "troubleshoot";
    }
    void buttonRowsShareOneCaptionSize()
    {
        QFETCH(QString, window);
        TFileService service(FSession);
        // Held as a plain QWidget so that one variable serves all three window types; its
        // destructor is virtual, so the right one runs.
        std::unique_ptr<QWidget> form;
        if (window == u"intro")
            form = std::make_unique<TFormIntro>(*FServices, service);
        else if (window == u"about")
            form = std::make_unique<TFormAbout>(*FServices, FSession.AppName);
        else
            form = std::make_unique<TFormTroubleshoot>(*FServices);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QList<int> sizes;
        for (const TPictureButton* button : form->findChildren<TPictureButton*>()) {
            // Leaves out hidden buttons, buttons without a caption and those whose border is not 1
            // pixel wide, as they do not belong to the row of caption buttons.
            if (button->Caption().isEmpty() || !button->isVisible() || button->BorderWidth() != 1)
                continue;
            sizes << button->font().pixelSize();
            // The width inside the borders, less 8 pixels of padding. An introduction button of
            // 165 pixels has 165 - 2 - 8 = 155 for its caption.
            const int room = button->width() - 2 * button->BorderWidth() - 8;
            QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->Caption()) <= room,
                     qPrintable(button->Caption()));
        }
        // Guards the next line: with an empty list first() has nothing to return, and with one or
        // two sizes the comparison would say little.
        QVERIFY(sizes.size() >= 3);
        // When the first size occurs as often as there are entries, all of them are equal.
        QCOMPARE(sizes.count(sizes.first()), sizes.size());
    }

    void introHideChoice_data()
    {
        QTest::addColumn<QString>("closeBy");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("result");
        // Eight rows, four ways to close with the box ticked and unticked. The result depends on
        // the way of closing alone: 1 for Continue and Enter, 2 for Esc and the close button.
        for (const bool ticked : {true, false}) {
            const char* state = ticked ? "ticked" : "unticked";
            QTest::addRow("continue, %s", state) << "btnContinue" << ticked << 1;
            QTest::addRow("enter, %s", state) << "enter" << ticked << 1;
            QTest::addRow("esc, %s", state) << "esc" << ticked << 2;
            QTest::addRow("close button, %s", state) << "btnClose" << ticked << 2;
        }
    }
    void introHideChoice()
    {
        QFETCH(QString, closeBy);
        QFETCH(bool, ticked);
        QFETCH(int, result);
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        const QString settings = fixture.Root + "/settings/app_settings.txt";
        // The file must not exist at the start, or finding it at the end would not show that the
        // window wrote it.
        QVERIFY(!QFile::exists(settings));
        TFileService service(fixture.Session);
        {
            // Lives in a block of its own, so the window is gone before the service and the file
            // are checked.
            TFormIntro window(*FServices, service);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.chkCheckBox->setChecked(ticked);
            // Any other value is the object name of the button to click, so the names in the rows
            // must match those in the window.
            if (closeBy == u"esc")
                QTest::keyClick(&window, Qt::Key_Escape);
            else if (closeBy == u"enter")
                QTest::keyClick(&window, Qt::Key_Return);
            else
                QTest::mouseClick(window.findChild<TPictureButton*>(closeBy), Qt::LeftButton);
            QCOMPARE(window.isVisible(), false);
            QCOMPARE(window.result(), result);
        }
        QCOMPARE(service.HideAppIntro, ticked);
        // Unticked, the window must not create a settings file at all, not even one that says
        // "off".
        QCOMPARE(QFile::exists(settings), ticked);
        if (ticked) {
            // A second service reads the file back, which shows that the choice reached the drive
            // and not just the first service's memory. An empty string from LoadAppSettings means
            // that there was no error.
            TFileService reread(fixture.Session);
            QCOMPARE(reread.LoadAppSettings(), QString());
            QCOMPARE(reread.HideAppIntro, true);
            // "on" means that the introduction is hidden, not that it is shown.
            QVERIFY(ReadAll(settings).startsWith("app_intro_msg=on\r\n"));
        }
    }

    void introOpensTheUpdateCheckAndStays()
    {
        TFileService service(FSession);
        QWidget mainWindow;
        TBaseKeyService keys;
        // Declared after the service and the widget it is given, so it is destroyed before them.
        const TKeyHook hook(keys, &mainWindow, &mainWindow);
        TFormIntro window(*FServices, service);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVector<bool> suspended;
        FServices->OnWindow<TFormFirmware>([&](TFormFirmware& firmware) {
            // Taken inside the inner window, while the introduction's own suspension below is in
            // force as well.
            suspended << hook.Suspended();
            QCOMPARE(firmware.Title(), QStringLiteral("Check for Updates"));
        });
        {
            // Suspends the hook for as long as it lives, as happens while the introduction is
            // open. It is not given the hook, so the state is shared and not kept for one hook.
            const TKeyHookSuspension intro;
            QTest::mouseClick(window.btnFirmware, Qt::LeftButton);
            QCOMPARE(suspended, QVector<bool>{true});
            // Back at the intro, which is still open and still keeps the hook away.
            QCOMPARE(window.isVisible(), true);
            // Closing the inner window must not end the outer suspension. A plain on and off flag
            // would fail here, because the inner window would switch the hook on again.
            QCOMPARE(hook.Suspended(), true);
        }
    }

    // Saves pictures of the windows for a person to look at; skipped unless asked for.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("QUILLMAP_SHOT_DIR");
        if (folder.isEmpty())
            QSKIP("set QUILLMAP_SHOT_DIR to save pictures of the help windows");
        // The update check window asks as soon as it shows: nowhere but this computer.
        qputenv("QUILLMAP_VERSION_URL", "http://127.0.0.1:9/wp-json/pzr/v1/get_versions");
        TFileService service(FSession);
        TFormAbout about(*FServices, FSession.AppName);
        about.SetFirmwareVersions(QStringLiteral("1.0.44"), QStringLiteral("1.0.40"));
        TFormIntro intro(*FServices, service);
        TFormDiagnostics diagnostics(*FServices, service);
        TFormFirmware firmware(*FServices, service);
        const QList<QPair<QWidget*, QString>> windows = {
            {&about, "help"}, {&intro, "intro"}, {&diagnostics, "diagnostics"}, {&firmware, "firmware"}};
        // One window at a time, hidden again before the next is shown. The folder has to exist
        // already, as saving a picture does not create it.
        for (const auto& [window, name] : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(window->grab().save(folder + "/" + name + ".png"));
            window->hide();
        }
        // The variable belongs to the whole process, so it is taken back before the tests that
        // follow.
        qunsetenv("QUILLMAP_VERSION_URL");
    }

    void introOnFirstActivation_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QByteArray>("appSettings");
        QTest::addColumn<int>("shown");
        // Without a settings file the introduction counts as not hidden. Demo mode has no file
        // either, but there it must stay away.
        QTest::newRow("no settings file yet") << false << QByteArray() << 1;
        QTest::newRow("hidden") << false << QByteArray("app_intro_msg=on\r\n") << 0;
        QTest::newRow("not hidden") << false << QByteArray("app_intro_msg=off\r\n") << 1;
        QTest::newRow("demo mode") << true << QByteArray() << 0;
    }
    void introOnFirstActivation()
    {
        QFETCH(bool, demo);
        QFETCH(QByteArray, appSettings);
        QFETCH(int, shown);
        TMainWindowFixture fixture;
        // An empty value means that no file is written at all. The file has to be there before the
        // main window is made.
        if (!appSettings.isEmpty())
            WriteAll(fixture.Root + "/settings/app_settings.txt", appSettings);
        fixture.UseRootAsVDrive();
        fixture.Session.DemoMode = demo;
        int intros = 0;
        // Still null when the handler is registered, and filled in once the main window exists.
        // The handler holds the variable by reference; its check for null would catch an
        // introduction that opened during construction.
        const TKeyHook* hook = nullptr;
        fixture.Services.OnWindow<TFormIntro>([&](TFormIntro& intro) {
            ++intros;
            QVERIFY(hook);
            QCOMPARE(hook->Suspended(), true);
            // Ticks the box and leaves with Esc, so the choice must be saved even when the window
            // is cancelled.
            intro.chkCheckBox->setChecked(true);
            QTest::keyClick(&intro, Qt::Key_Escape);
        });
        TFormMain form(fixture.Session, fixture.Services);
        hook = form.findChild<TKeyHook*>();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        // Activation arrives through the event loop, so this keeps processing events until the
        // offer has been dealt with. The flag becomes true in the rows without an introduction
        // too, which makes the count below final in every row.
        QTRY_COMPARE(form.IntroOffered(), true);
        QCOMPARE(intros, shown);
        // Later activations never offer it again.
        form.FormActivate();
        QCOMPARE(intros, shown);
        QCOMPARE(hook->Suspended(), false);
        if (shown > 0) {
            // In the "not hidden" row the file began with "off", so finding "on" shows that an
            // existing entry is replaced as well.
            QCOMPARE(form.FileService()->HideAppIntro, true);
            QVERIFY(ReadAll(fixture.Root + "/settings/app_settings.txt").contains("app_intro_msg=on\r\n"));
        }
    }
};

// As the class with Q_OBJECT is declared in this source file, the moc file included next is needed
// for it to link.
QTEST_MAIN(TestHelpWindows)
#include "test_help_windows.moc"
