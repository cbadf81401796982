// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard hook: one capture per press, modifiers alone, Print on release, pass-through rules.
#include "support/key_events.h"

#include "formats/u_base_key_service.h"
#include "ui/common/u_key_hook.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <optional>

using namespace quillmap;
using namespace quillmap::testing;

// Plays scripted key events at a window holding one text field and checks three things: what the
// hook dispatches, what still reaches the field, and which modifiers the service thinks are held.
// In a script + is a press, - a release, * a marked repeat and ^ an X repeat pair. Before each row
// init builds a new service, window and hook, so no held key carries over, and cleanup takes them
// down. Scripts go either through the window, as real typing would, or straight to KeyboardHook to
// read its answer event by event. TKeyHookSuspension objects stand in for open dialogs.
class TestKeyHook : public QObject {
    Q_OBJECT

    std::unique_ptr<TBaseKeyService> FService;
    std::unique_ptr<QWidget> FWindow;
    // A child of FWindow, which deletes it.
    QLineEdit* FField = nullptr;
    TKeyHook* FHook = nullptr;
    // One entry per capture: the key code, followed by the held modifiers if there are any, such
    // as "65" or "65 LS".
    QStringList FDispatched;

private slots:
    void init()
    {
        FService = std::make_unique<TBaseKeyService>();
        FService->LoadKeyCatalogue();
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(200, 60);
        FField = new QLineEdit(FWindow.get());
        FField->setGeometry(10, 10, 180, 30);
        FHook = new TKeyHook(*FService, FWindow.get(), FWindow.get());
        FHook->SetDispatcher([this](int code, const QString& state) {
            FDispatched << (state.isEmpty() ? QString::number(code)
                                            : QStringLiteral("%1 %2").arg(code).arg(state));
        });
        FHook->Install();
        FDispatched.clear();
        FWindow->show();
        FWindow->activateWindow();
        // Activation arrives asynchronously, and the hook passes keys on while its window is
        // inactive, so playing keys earlier would capture nothing.
        QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
        // With the focus here, a key that the hook lets through shows up as text.
        FField->setFocus();
    }
    void cleanup()
    {
        // The window goes before the service, because the hook was given both and refers to the
        // service.
        FWindow.reset();
        FService.reset();
    }

    void capture_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("dispatched");
        QTest::addColumn<QString>("typed");
        QTest::newRow("held letter gives one capture")
            << "+a *a ~a *a ~a *a -a" << QStringList{"65"} << QString();
        QTest::newRow("X repeat pairs give one capture")
            << "+a ^a ^a ^a ^a -a" << QStringList{"65"} << QString();
        // Shift was used with a letter, so its own release adds no "160" after "65 LS".
        QTest::newRow("X repeat pairs of a letter held with shift")
            << "+Shift_L +A ^A ^A -A -Shift_L" << QStringList{"65 LS"} << QString();
        // A real release between the pairs ends the press, so the second +a counts again: two
        // entries, not one or four.
        QTest::newRow("X repeat pairs then a new press")
            << "+a ^a -a +a ^a -a" << QStringList{"65", "65"} << QString();
        QTest::newRow("two presses give two captures")
            << "+a -a +a -a" << QStringList{"65", "65"} << QString();
        // The held set no longer holds the modifier that is released alone.
        QTest::newRow("left shift alone") << "+Shift_L -Shift_L" << QStringList{"160"} << QString();
        QTest::newRow("shift and A") << "+Shift_L +A -A -Shift_L" << QStringList{"65 LS"} << QString();
        QTest::newRow("right ctrl alone") << "+Control_R -Control_R" << QStringList{"163"} << QString();
        QTest::newRow("left ctrl alone") << "+Control_L -Control_L" << QStringList{"162"} << QString();
        // Several held modifiers are joined by a comma into one state, giving "66 RC,LA", and
        // their releases add nothing.
        QTest::newRow("two modifiers and a letter")
            << "+Control_R +Alt_L +b -b -Alt_L -Control_R" << QStringList{"66 RC,LA"} << QString();
        // The press alone dispatches nothing; the next row adds the release and gets "44".
        QTest::newRow("print on its release") << "+Print" << QStringList{} << QString();
        QTest::newRow("print released") << "+Print -Print" << QStringList{"44"} << QString();
        // The keypad's Enter has a code of its own, 10000, apart from the main key's 13.
        QTest::newRow("keypad enter") << "+KP_Enter -KP_Enter" << QStringList{"10000"} << QString();
        QTest::newRow("main enter") << "+Return -Return" << QStringList{"13"} << QString();
        QTest::newRow("dead key passes") << "+dead_acute -dead_acute" << QStringList{} << QString();
        QTest::newRow("other keyboard's media key") << "+XF86Mail -XF86Mail" << QStringList{} << QString();
    }
    void capture()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, dispatched);
        QFETCH(QString, typed);
        PlayKeys(FWindow->windowHandle(), script);
        QCOMPARE(FDispatched, dispatched);
        // The expected text is empty in all rows: a captured key must not type into the field as
        // well.
        QCOMPARE(FField->text(), typed);
        // The scripts release the modifiers they press, so a state left here would spoil the next
        // capture.
        QCOMPARE(FService->HeldModifierState(), QString());
    }

    void passesOn_data()
    {
        // Either "suspended", "inactive" or an object name to give the field.
        QTest::addColumn<QString>("why");
        QTest::newRow("hook suspended") << "suspended";
        QTest::newRow("colour field focused") << "eRed";
        QTest::newRow("base hex field focused") << "eHTMLBase";
        QTest::newRow("delay field focused") << "eTimingDelay";
        QTest::newRow("window not active") << "inactive";
    }
    void passesOn()
    {
        QFETCH(QString, why);
        QWidget other;
        // Declared outside the branch so that the suspension lasts to the end of the test, not
        // just of the if block.
        std::optional<TKeyHookSuspension> suspension;
        if (why == u"suspended") {
            suspension.emplace();
        } else if (why == u"inactive") {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else {
            // The field keeps the focus it got in init; only its object name changes, and that
            // makes the hook leave the keys to it.
            FField->setObjectName(why);
        }
        // Asks the hook directly: false means that the event goes on to the focused widget. A
        // failing QCOMPARE leaves only the lambda, but the failure is still recorded.
        PlayKeys(QStringLiteral("+a -a +Shift_L +A -A -Shift_L"),
                 [this](QKeyEvent& event) { QCOMPARE(FHook->KeyboardHook(event), false); });
        QCOMPARE(FDispatched, QStringList());
        QCOMPARE(FService->HeldModifierState(), QString());
        // In the inactive case the other window has the keyboard, so typing into the field says
        // nothing there.
        if (why != u"inactive") {
            PlayKeys(FWindow->windowHandle(), QStringLiteral("+a -a"));
            QCOMPARE(FField->text(), QStringLiteral("a"));
        }
    }

    void keyHeldFromADialogAddsNothing_data()
    {
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("marked repeats") << "*a *a -a";
        QTest::newRow("X repeat pairs") << "^a ^a -a";
        QTest::newRow("pressed again later") << "^a -a +a -a";
    }
    void keyHeldFromADialogAddsNothing()
    {
        // Pressed while a modal window had the keys, held while it closed.
        QFETCH(QString, afterwards);
        {
            // Its lifetime plays the dialog: the key goes down inside the block and is still held
            // when the suspension ends.
            const TKeyHookSuspension dialog;
            PlayKeys(FWindow->windowHandle(), QStringLiteral("+a ^a"));
        }
        // While suspended the hook passes keys on, so the field may already hold text that is not
        // under test.
        FField->clear();
        PlayKeys(FWindow->windowHandle(), afterwards);
        // Only the row that ends in a fresh press, "^a -a +a -a", captures, and just once; the
        // repeats before it belong to the old press.
        QCOMPARE(FDispatched, afterwards.endsWith(u"+a -a") ? QStringList{"65"} : QStringList());
        QCOMPARE(FField->text(), QString());
    }

    void swallowsWhatItCaptures()
    {
        QList<bool> taken;
        PlayKeys(QStringLiteral("+Shift_L +a *a -a -Shift_L +Print -Print"),
                 [&](QKeyEvent& event) { taken << FHook->KeyboardHook(event); });
        // One answer per event. Shift passes both ways, the letter's press and repeat are taken
        // but its release passes, and Print is taken on press and release alike.
        QCOMPARE(taken, (QList<bool>{false, true, true, false, false, true, true}));
    }

    void deactivationEmptiesHeldSet()
    {
        // The release of a modifier held while the application lost the keyboard never arrives.
        PlayKeys(FWindow->windowHandle(), QStringLiteral("+Shift_L"));
        QCOMPARE(FService->HeldModifierState(), QStringLiteral("LS"));
        // Emits the signal by hand, so the test needs no real loss of focus.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(FService->HeldModifierState(), QString());
        PlayKeys(FWindow->windowHandle(), QStringLiteral("+a -a"));
        // Plain "65": a Shift still counted as held would give "65 LS".
        QCOMPARE(FDispatched, QStringList{"65"});
    }

    void nestedSuspensionsRestoreTheEarlierState()
    {
        QCOMPARE(FHook->Suspended(), false);
        {
            const TKeyHookSuspension window;
            // Suspensions are counted, so ending the inner one goes back to depth 1 and not to a
            // running hook.
            QCOMPARE(FHook->SuspensionDepth(), 1);
            {
                const TKeyHookSuspension question;
                QCOMPARE(FHook->SuspensionDepth(), 2);
                QCOMPARE(FHook->Suspended(), true);
            }
            // The question closed; the window below still keeps the keys from the editor.
            QCOMPARE(FHook->Suspended(), true);
            PlayKeys(FWindow->windowHandle(), QStringLiteral("+a -a"));
            QCOMPARE(FDispatched, QStringList());
        }
        QCOMPARE(FHook->SuspensionDepth(), 0);
        QCOMPARE(FHook->Suspended(), false);
        PlayKeys(FWindow->windowHandle(), QStringLiteral("+a -a"));
        QCOMPARE(FDispatched, QStringList{"65"});
    }
};

QTEST_MAIN(TestKeyHook)
#include "test_key_hook.moc"
