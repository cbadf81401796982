// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_web_addresses.h"
#include "support/fake_services.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/windows/u_form_troubleshoot.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace quillmap;

// Drives the troubleshooting window through its real buttons and keys against fake services, then
// compares the outcome number, the demo flag and the pages or windows that the fakes recorded. Qt
// Test runs init and cleanup around each data row, so each row gets its own services object and
// its records start fresh. Most tests build the window directly, while playedWindowGivesItsOutcome
// goes through ShowTroubleshoot and answers the window from a handler registered beforehand.
class TestTroubleshoot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Where Tahoma is missing, Qt falls back to this family, which keeps text widths steadier
        // between machines.
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    }

    void init() { FServices = std::make_unique<testing::TFakeServices>(); }

    // Runs even after a failed check has left the test early, so an address override can't leak
    // into the next row.
    void cleanup()
    {
        FServices.reset();
        qunsetenv("QUILLMAP_SUPPORT_URL");
    }

    // Each action is a child object name, except "esc", which stands for the key. The last action
    // of a row must close the window and the earlier ones must leave it open.
    void outcomes_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("demoMode");
        QTest::addColumn<int>("pagesOpened");
        QTest::newRow("scan") << QStringList{"btnScan"} << 1 << false << 0;
        QTest::newRow("demo") << QStringList{"btnDemoMode"} << 2 << true << 0;
        QTest::newRow("esc") << QStringList{"esc"} << 0 << false << 0;
        QTest::newRow("close button") << QStringList{"btnClose"} << 0 << false << 0;
        QTest::newRow("tips then esc") << QStringList{"btnTroubleshootingTips", "esc"} << 0 << false << 1;
        QTest::newRow("tips then scan")
            << QStringList{"btnTroubleshootingTips", "btnScan"} << 1 << false << 1;
    }

    void outcomes()
    {
        QFETCH(QStringList, actions);
        QFETCH(int, outcome);
        QFETCH(bool, demoMode);
        QFETCH(int, pagesOpened);
        TFormTroubleshoot window(*FServices);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QString& action : actions) {
            // Checked before each action, so in "tips then esc" the second pass proves that
            // opening the tips did not close the window.
            QVERIFY(window.isVisible());
            if (action == u"esc")
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                QTest::mouseClick(window.findChild<TPictureButton*>(action), Qt::LeftButton);
        }
        QCOMPARE(window.isVisible(), false);
        QCOMPARE(window.Outcome(), outcome);
        // The window only reports the choice; the main window starts demo mode on its session.
        QCOMPARE(window.DemoChosen(), demoMode);
        QCOMPARE(FServices->OpenedPages.size(), pagesOpened);
        // The guard matters because first() may not be called on an empty list.
        if (pagesOpened > 0)
            QCOMPARE(FServices->OpenedPages.first(),
                     QStringLiteral("https://www.marlowind.example/mw-vaxe-rgb-support/"));
    }

    void startUpForm()
    {
        TFormTroubleshoot window(*FServices);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(871, 172));
        QCOMPARE(window.Title(), QStringLiteral("Keyboard not detected"));
        // The match is exact, including the run of spaces before "+ F8" and the curly quotes.
        QCOMPARE(
            window.lblInitMessage->text(),
            QStringLiteral("Before launching the Quillmap App it is necessary to connect the keyboard\u2019s "
                           "v-Drive to your PC by using the onboard shortcut      + F8. Please connect the "
                           "v-Drive and then click the \u201CScan for v-Drive\u201D button below."));
        const QList<TPictureButton*> buttons = {window.btnScan, window.btnTroubleshootingTips,
                                                window.btnDemoMode};
        QCOMPARE(buttons[0]->Caption(), QStringLiteral("Scan for v-Drive"));
        QCOMPARE(buttons[1]->Caption(), QStringLiteral("Troubleshooting Tips"));
        QCOMPARE(buttons[2]->Caption(), QStringLiteral("Launch in Demo Mode"));
        // Buttons are 200 wide with a step of 210, counted back from the right edge: x is 241, 451
        // and 661. The last one ends at 861, which leaves 10 pixels free, as does 130 + 32 in a
        // height of 172.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(buttons[i]->geometry(), QRect(871 - (3 - i) * 210, 130, 200, 32));
        // The key picture stays on the message, clear of the buttons.
        const QRect key = window.imgQuillmapKey->geometry();
        QCOMPARE(key.size(), QSize(23, 23));
        QVERIFY(window.lblInitMessage->geometry().contains(key));
        // bottom() is the last row inside the rectangle, so with buttons at y 130 the picture may
        // reach row 129 at most.
        QVERIFY(key.bottom() < buttons[0]->y());
    }

    // The window is opened through the services and gives the outcome of the button the user chose.
    void playedWindowGivesItsOutcome_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("demoMode");
        QTest::newRow("gave up") << "btnClose" << 0 << false;
        QTest::newRow("scan") << "btnScan" << 1 << false;
        QTest::newRow("demo") << "btnDemoMode" << 2 << true;
    }

    void playedWindowGivesItsOutcome()
    {
        QFETCH(QString, button);
        QFETCH(int, outcome);
        QFETCH(bool, demoMode);
        QString askedTitle;
        // The handler must be registered before ShowTroubleshoot is called, since that call
        // returns only the outcome and leaves no later chance to click. It captures locals by
        // reference, which stay alive until the test ends.
        FServices->OnWindow<TFormTroubleshoot>([&](TFormTroubleshoot& window) {
            askedTitle = window.Title();
            window.findChild<TPictureButton*>(button)->click();
        });
        QCOMPARE(ShowTroubleshoot(*FServices, nullptr), outcome);
        QCOMPARE(FServices->OpenedWindows, QStringList{"quillmap::TFormTroubleshoot"});
        QCOMPARE(askedTitle, QStringLiteral("Keyboard not detected"));
        // Compares only the row's own values: it ties the literal 2 to TroubleshootDemo and makes
        // sure 0 and 1 differ from it.
        QCOMPARE(outcome == TroubleshootDemo, demoMode);
    }

    // An https override is used as given, plain http only for this machine, and everything else
    // falls back to the built-in site.
    void supportAddressOverride_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("opened");
        const QString site = QStringLiteral("https://www.marlowind.example/mw-vaxe-rgb-support/");
        // An empty override means the variable is not set at all, rather than set to an empty
        // text.
        QTest::newRow("none") << QString() << site;
        QTest::newRow("https") << "https://help.example.org/tips"
                               << "https://help.example.org/tips";
        QTest::newRow("local http") << "http://127.0.0.1:8123/tips"
                                    << "http://127.0.0.1:8123/tips";
        QTest::newRow("localhost") << "http://localhost/tips"
                                   << "http://localhost/tips";
        // Same host and path as the "https" row, so the scheme alone decides the different result.
        QTest::newRow("remote http refused") << "http://help.example.org/tips" << site;
        QTest::newRow("file refused") << "file:///etc/passwd" << site;
        QTest::newRow("not an address") << "tips" << site;
    }

    void supportAddressOverride()
    {
        QFETCH(QString, override);
        QFETCH(QString, opened);
        // Set before the window is built, so the override is in place whether it is read at
        // construction or at the click.
        if (!override.isEmpty())
            qputenv("QUILLMAP_SUPPORT_URL", override.toUtf8());
        TFormTroubleshoot window(*FServices);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.btnTroubleshootingTips, Qt::LeftButton);
        QCOMPARE(window.isVisible(), true);
        // Comparing the whole list also proves that one click opens exactly one page.
        QCOMPARE(FServices->OpenedPages, QStringList{opened});
    }

private:
    // Windows hold a reference to this object, so they must be gone before cleanup resets it. They
    // are locals of the test functions, which guarantees that order.
    std::unique_ptr<testing::TFakeServices> FServices;
};

QTEST_MAIN(TestTroubleshoot)
#include "test_troubleshoot.moc"
