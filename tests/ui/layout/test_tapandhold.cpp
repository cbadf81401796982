// SPDX-License-Identifier: GPL-3.0-or-later
// The tap-and-hold step of the main window and its dialog: the rules in their order, fields that
// take only captured keys, the delay field, and what Accept refuses.
#include "support/fake_services.h"

#include "formats/u_base_key_service.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "ui/common/u_user_dialog.h"
#include "ui/layout/u_form_tapandhold.h"
#include "ui/widgets/u_picture_button.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace quillmap;

namespace {

// Drives the tap-and-hold step with fake services in place of a user. Most tests register a
// handler with OnWindow that plays the dialog, then call either AssignTapAndHold, which applies
// the rules before any dialog opens, or RunTapAndHoldDialog, which opens the dialog by itself.
// Messages are collected in FMessages, so a refusal is checked by its text and kind. The key
// service, file service and fakes are shared by all tests; init therefore resets layers, firmware,
// demo mode and messages before each data row, and cleanup drops the handler. delayStepping and
// accessibleNames build a form directly and need no handler.
constexpr int EscCode = 27;
constexpr int LeftCtrlCode = 162;
constexpr int CapsCode = 20;
constexpr int TabCode = 9;

// Sends a press without a release, straight to the widget, so it needs neither focus nor a shown
// window. sendEvent returns after the event was handled and does not take ownership, which is why
// the event can live on the stack.
void SendKey(QWidget* widget, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, 0, 0, 0, text);
    QCoreApplication::sendEvent(widget, &press);
}

} // namespace

class TestTapAndHold : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void rulesInOrder_data();
    void rulesInOrder();
    void acceptStoresTheAction();
    void cancelChangesNothing();
    void opensWithTheKeysValues();
    void acceptRefusals_data();
    void acceptRefusals();
    void delayStepping_data();
    void delayStepping();
    void actionFieldsTakeOnlyCapturedKeys();
    void accessibleNames();

private:
    // Layer 0 is the top layer and 1 the Fn layer.
    TKBKey* Key(int code, int layer = 0) const { return FService.KeyInLayer(layer, code); }
    // Accepts the dialog with Esc as tap, left Ctrl as hold and the given delay text.
    void AnswerWith(const QString& delay);
    TBaseKeyService FService;
    // Must stay above FFiles, which is constructed from it: members are initialised in the order
    // of their declaration.
    TSession FSession;
    TFileService FFiles{FSession};
    // Answers OK to every message and plays the dialog as AnswerWith says.
    testing::TFakeServices FServices;
    // An alias of the fake's own list, so clearing it in init clears the record itself. It has to
    // be declared after FServices.
    QVector<TUserDialogRequest>& FMessages = FServices.Requests;
    // Counted only by the handler that AnswerWith installs; handlers set by the tests themselves
    // leave it at 0.
    int FDialogsRun = 0;
};

void TestTapAndHold::initTestCase()
{
    // Runs once, ahead of the first init; init then rebuilds only the layers.
    FService.LoadKeyCatalogue();
}

void TestTapAndHold::init()
{
    // Each row needs fresh layers: the ten actions set by one row would otherwise count towards
    // the limit in the next.
    FService.LoadDefaultLayers(0);
    // Taken after the load, so that it points to one of the layers just loaded.
    FService.CurrentLayer = FService.LayerByIndex(0);
    // 1.0.1 passes the firmware rule while 1.0.0 is refused, so rows that don't name a version get
    // past that rule and reach the ones behind it.
    FFiles.KbdFirmware.Numbers = {1, 0, 1};
    FSession.DemoMode = false;
    FMessages.clear();
    FDialogsRun = 0;
}

void TestTapAndHold::cleanup()
{
    // Handlers capture locals of their test by reference. Once the test has returned these are
    // gone, so an empty handler takes their place.
    FServices.OnWindow<TFormTapAndHold>({});
}

void TestTapAndHold::cleanupTestCase()
{
    // The dialog stays alive after its run, so the last one is deleted here while the services it
    // was built with still exist. If none was opened, deleting null does nothing.
    delete CurrentTapAndHoldDialog();
}

void TestTapAndHold::AnswerWith(const QString& delay)
{
    // The delay is captured by value because the handler runs later, when the dialog opens, and
    // the caller's string is a temporary that is gone by then.
    FServices.OnWindow<TFormTapAndHold>([this, delay](TFormTapAndHold& form) {
        ++FDialogsRun;
        // Fills the field named in the call, whatever has the focus, unlike TapAndHoldDialogInput,
        // which follows the focus.
        form.SetActionFromKey(EscCode, form.eTapAction);
        form.SetActionFromKey(LeftCtrlCode, form.eHoldAction);
        form.eTimingDelay->setText(delay);
        form.btnAccept->click();
    });
}

void TestTapAndHold::rulesInOrder_data()
{
    // The setup words are read by rulesInOrder: "firmware" is followed by a version, "twin" puts
    // an action on the same position of the other layer, a leading "ten" fills the limit, "own"
    // counts the key itself among the ten, "macro" makes the key a trigger and a closing "demo"
    // turns demo mode on. An empty refusal means the dialog must open and be accepted.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("layer");
    QTest::addColumn<QString>("refusal");
    const QString firmware =
        QStringLiteral("To utilize Tap and Hold Actions, please download and install the latest firmware.");
    const QString bothLayers =
        QStringLiteral("You cannot assign a Tap and Hold Action to the same key in both layers.");
    const QString maximum =
        QStringLiteral("You have reached the maximum number of Tap and Hold actions for this Profile.");
    const QString macro = QStringLiteral("You cannot assign a Tap and Hold Action to a macro trigger key.");
    const QString letters =
        QStringLiteral("You cannot assign a Tap and Hold Action to these keys (A-Z, 0-9) on the Top Layer.");
    QTest::newRow("firmware 1.0.0") << "firmware 1.0.0" << CapsCode << 0 << firmware;
    // Key 65 on the top layer with a macro breaks the macro and letter rules too, so the firmware
    // text proves which rule comes first.
    QTest::newRow("firmware 1.0.0 before every other rule") << "firmware 1.0.0 macro" << 65 << 0 << firmware;
    QTest::newRow("firmware 1.0.0 in demo mode") << "firmware 1.0.0 demo" << CapsCode << 0 << QString();
    QTest::newRow("firmware 1.1.0") << "firmware 1.1.0" << CapsCode << 0 << QString();
    QTest::newRow("firmware 2.0.0") << "firmware 2.0.0" << CapsCode << 0 << QString();
    QTest::newRow("other layer has one") << "twin" << CapsCode << 0 << bothLayers;
    QTest::newRow("other layer before the limit") << "twin ten" << CapsCode << 0 << bothLayers;
    QTest::newRow("tenth present, new key") << "ten" << CapsCode << 0 << maximum;
    // Editing replaces the key's own action and leaves the count at ten, so the limit does not
    // apply.
    QTest::newRow("tenth present, editing one of them") << "ten own" << CapsCode << 0 << QString();
    QTest::newRow("macro trigger") << "macro" << CapsCode << 0 << macro;
    // A letter on the top layer that also triggers a macro breaks two rules; the macro text must
    // win.
    QTest::newRow("macro before letters") << "macro" << 65 << 0 << macro;
    QTest::newRow("letter on the top layer") << "" << 65 << 0 << letters;
    QTest::newRow("digit on the top layer") << "" << 55 << 0 << letters;
    // The same code as two rows above, accepted here because the letter rule holds for the top
    // layer alone.
    QTest::newRow("letter on the Fn layer") << "" << 65 << 1 << QString();
}

void TestTapAndHold::rulesInOrder()
{
    QFETCH(QString, setup);
    QFETCH(int, code);
    QFETCH(int, layer);
    QFETCH(QString, refusal);
    FService.CurrentLayer = FService.LayerByIndex(layer);
    TKBKey* key = Key(code, layer);
    QVERIFY(key);
    // Takes the second word as the version: "firmware 1.0.0 macro" gives 1.0.0 and leaves "macro"
    // for the check further down.
    if (setup.startsWith(u"firmware"))
        FFiles.KbdFirmware.Numbers = ParseVersion(setup.section(u' ', 1, 1));
    FSession.DemoMode = setup.endsWith(u"demo");
    // 1 - layer turns 0 into 1 and 1 into 0. The twin is found by position, which both layers
    // share for one physical key.
    if (setup.contains(u"twin"))
        FService.SetTapAndHold(FService.KeyAtPosition(FService.LayerByIndex(1 - layer), key->Position),
                               EscCode, 250, LeftCtrlCode);
    if (setup.startsWith(u"ten")) {
        // Ten actions elsewhere on the top layer, or nine and this key's own.
        const QList<int> others{112, 113, 114, 115, 116, 117, 118, 119, 120, 121};
        // Plain "ten" uses all codes from 112 to 121. "ten own" stops after nine, at 120, and the
        // key's own action below makes the tenth.
        for (int i = 0; i < (setup.endsWith(u"own") ? 9 : 10); ++i)
            FService.SetTapAndHold(Key(others[i]), EscCode, 250, LeftCtrlCode);
        if (setup.endsWith(u"own"))
            FService.SetTapAndHold(key, TabCode, 300, LeftCtrlCode);
        // Makes sure the set-up really reached the limit before the rule is tried.
        QCOMPARE(FService.TapHoldCount(), 10);
    }
    // The line is built from the key's own file token, so one set-up serves both Caps and the
    // letter row.
    if (setup.contains(u"macro"))
        FService.ParseLayout({QStringLiteral("{%1}>{a}").arg(key->DefaultKey->FileToken)});
    // Chosen again so that the rules are tried on the row's layer, whatever the set-up calls left
    // as the current one.
    FService.CurrentLayer = FService.LayerByIndex(layer);
    AnswerWith(QStringLiteral("300"));

    // The key is looked up afresh instead of reusing the pointer fetched before ParseLayout.
    const bool accepted = AssignTapAndHold(FServices, nullptr, FService, FFiles, Key(code, layer));
    QCOMPARE(accepted, refusal.isEmpty());
    // A refusal has to come before the dialog opens, not from within it.
    QCOMPARE(FDialogsRun, refusal.isEmpty() ? 1 : 0);
    if (refusal.isEmpty()) {
        QVERIFY(FMessages.isEmpty());
        return;
    }
    QCOMPARE(FMessages.size(), 1);
    QCOMPARE(FMessages.first().Title, QStringLiteral("Tap and Hold"));
    QCOMPARE(FMessages.first().Message, refusal);
    QCOMPARE(FMessages.first().Kind, DialogKindWarning);
    // The firmware refusal uses no standard button flags but brings one button of its own, so its
    // caption and width are checked as well.
    if (refusal.startsWith(u"To utilize")) {
        QCOMPARE(FMessages.first().ButtonFlags, 0);
        QCOMPARE(FMessages.first().ExtraButtons.size(), 1);
        QCOMPARE(FMessages.first().ExtraButtons.first().Caption, QStringLiteral("OK"));
        QCOMPARE(FMessages.first().ExtraButtons.first().Width, 100);
    }
}

void TestTapAndHold::acceptStoresTheAction()
{
    AnswerWith(QStringLiteral("125"));
    TKBKey* caps = Key(CapsCode);
    QVERIFY(AssignTapAndHold(FServices, nullptr, FService, FFiles, caps));
    QVERIFY(caps->HasTapHold);
    QCOMPARE(int(caps->TapKey->Code), EscCode);
    QCOMPARE(int(caps->HoldKey->Code), LeftCtrlCode);
    QCOMPARE(caps->TapHoldTime, 125);
    // The layout line holds tap, delay and hold in that order, 125 becoming [t&h125].
    // opensWithTheKeysValues reads the same form back in.
    QVERIFY(FService.BuildLayoutLines().contains(QStringLiteral("[caps]>[esc][t&h125][lctrl]")));
}

void TestTapAndHold::cancelChangesNothing()
{
    FServices.OnWindow<TFormTapAndHold>([](TFormTapAndHold& form) {
        // A field is changed before Cancel, so the test shows that an edit is thrown away and not
        // merely that an untouched dialog does nothing.
        form.SetActionFromKey(EscCode, form.eTapAction);
        form.btnCancel->click();
    });
    TKBKey* caps = Key(CapsCode);
    QVERIFY(!AssignTapAndHold(FServices, nullptr, FService, FFiles, caps));
    QVERIFY(!caps->HasTapHold);
    QVERIFY(!caps->TapKey);
    QVERIFY(FMessages.isEmpty());
}

void TestTapAndHold::opensWithTheKeysValues()
{
    QString tap;
    QString hold;
    QString delay;
    // Starts at -1, so the 0 expected below can only come from the form.
    int tapCode = -1;
    // One handler serves both openings; the second overwrites what the first recorded.
    FServices.OnWindow<TFormTapAndHold>([&](TFormTapAndHold& form) {
        tap = form.eTapAction->text();
        hold = form.eHoldAction->text();
        delay = form.eTimingDelay->text();
        tapCode = form.TapCode;
        form.btnCancel->click();
    });
    // Without keys and with a delay of 0 the dialog shows empty fields, TapCode 0 and a delay of
    // 250.
    QVERIFY(!RunTapAndHoldDialog(FServices, nullptr, FService, nullptr, nullptr, 0));
    QCOMPARE(tap, QString());
    QCOMPARE(hold, QString());
    QCOMPARE(delay, QStringLiteral("250"));
    QCOMPARE(tapCode, 0);
    QCOMPARE(CurrentTapAndHoldDialog()->Title(), QStringLiteral("Assign Tap and Hold Action"));

    const TKBKey* held = nullptr;
    FService.ParseLayout({QStringLiteral("[caps]>[esc][t&h5000][lctrl]")});
    // Fetched only after ParseLayout has put the action on the key.
    held = Key(CapsCode);
    QVERIFY(!RunTapAndHoldDialog(FServices, nullptr, FService, held->TapKey.get(), held->HoldKey.get(),
                                 held->TapHoldTime));
    QCOMPARE(tap, FService.CatalogueKey(EscCode)->LongName);
    QCOMPARE(hold, FService.CatalogueKey(LeftCtrlCode)->LongName);
    // A delay from the file beyond the field's three digits shows whole, so Accept can refuse it.
    QCOMPARE(delay, QStringLiteral("5000"));
    QCOMPARE(tapCode, EscCode);
}

void TestTapAndHold::acceptRefusals_data()
{
    QTest::addColumn<QString>("delay");
    QTest::addColumn<bool>("withTap");
    QTest::addColumn<bool>("withHold");
    QTest::addColumn<QString>("refusal");
    const QString range =
        QStringLiteral("Please select a timing delay between 1ms and 999ms. To achieve a longer "
                       "delay, insert multiple delays back-to-back.");
    QTest::newRow("empty delay") << "" << true << true << range;
    // 0 and 1000 lie just outside the range; the last two rows, 1 and 999, are its ends.
    QTest::newRow("delay 0") << "0" << true << true << range;
    QTest::newRow("delay 1000") << "1000" << true << true << range;
    QTest::newRow("delay abc") << "abc" << true << true << range;
    // All three inputs are wrong here, so the range text shows that the delay is checked before
    // the actions.
    QTest::newRow("delay checked first") << "0" << false << false << range;
    QTest::newRow("no tap action") << "250" << false << true << "Plese select a Tap Action";
    QTest::newRow("no hold action") << "250" << true << false << "Plese select a Hold Action";
    QTest::newRow("delay 1") << "1" << true << true << QString();
    QTest::newRow("delay 999") << "999" << true << true << QString();
}

void TestTapAndHold::acceptRefusals()
{
    QFETCH(QString, delay);
    QFETCH(bool, withTap);
    QFETCH(bool, withHold);
    QFETCH(QString, refusal);
    bool visibleAfter = false;
    int result = -1;
    FServices.OnWindow<TFormTapAndHold>([&](TFormTapAndHold& form) {
        if (withTap)
            form.SetActionFromKey(EscCode, form.eTapAction);
        if (withHold)
            form.SetActionFromKey(LeftCtrlCode, form.eHoldAction);
        form.eTimingDelay->setText(delay);
        // Cleared just before the click: if it is still ModalResultNone afterwards, Accept refused
        // and the dialog stays open. visibleAfter is derived from this result, not from the
        // window's visibility.
        form.setResult(ModalResultNone);
        form.btnAccept->click();
        result = form.result();
        visibleAfter = result == ModalResultNone;
    });
    QCOMPARE(RunTapAndHoldDialog(FServices, nullptr, FService, nullptr, nullptr, 0), refusal.isEmpty());
    QCOMPARE(visibleAfter, !refusal.isEmpty());
    if (refusal.isEmpty()) {
        QVERIFY(FMessages.isEmpty());
        // The accepted delay is read from the dialog object, which outlives its run.
        QCOMPARE(CurrentTapAndHoldDialog()->Delay, delay.toInt());
        return;
    }
    QCOMPARE(FMessages.size(), 1);
    QCOMPARE(FMessages.first().Title, QStringLiteral("Tap and Hold Action"));
    QCOMPARE(FMessages.first().Message, refusal);
    QCOMPARE(FMessages.first().Kind, DialogKindError);
}

void TestTapAndHold::delayStepping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    // An empty field ends at 1 whichever way it is stepped. At 1 and 999 a step beyond the range
    // leaves the value as it is.
    QTest::newRow("Up in an empty field") << "" << int(Qt::Key_Up) << "1";
    QTest::newRow("Up at 999") << "999" << int(Qt::Key_Up) << "999";
    QTest::newRow("Down at 1") << "1" << int(Qt::Key_Down) << "1";
    QTest::newRow("Down from 250") << "250" << int(Qt::Key_Down) << "249";
    QTest::newRow("Up from 250") << "250" << int(Qt::Key_Up) << "251";
    QTest::newRow("Down in an empty field") << "" << int(Qt::Key_Down) << "1";
}

void TestTapAndHold::delayStepping()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(QString, shown);
    TFormTapAndHold form(FServices, FService);
    form.eTimingDelay->setText(text);
    SendKey(form.eTimingDelay, key);
    QCOMPARE(form.eTimingDelay->text(), shown);
    // The number kept by the form must follow the text at once, without Accept.
    QCOMPARE(form.Delay, shown.toInt());
}

void TestTapAndHold::actionFieldsTakeOnlyCapturedKeys()
{
    TFormTapAndHold* shownForm = nullptr;
    FServices.OnWindow<TFormTapAndHold>([&](TFormTapAndHold& form) {
        shownForm = &form;
        form.show();
        // A widget has the focus only in an active window, so the focus checks below depend on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // FormShow puts the caret into the tap field.
        QVERIFY(form.eTapAction->hasFocus());
        QTest::keyClicks(form.eTapAction, QStringLiteral("abc"));
        // Sent directly to the hold field, so the focus stays in the tap field for the hook's key
        // that follows.
        SendKey(form.eHoldAction, Qt::Key_A, QStringLiteral("a"));
        QCOMPARE(form.eTapAction->text(), QString());
        QCOMPARE(form.eHoldAction->text(), QString());
        QCOMPARE(form.TapCode, 0);
        // Keys from the hook go to the field with the focus.
        QVERIFY(TapAndHoldDialogInput(65));
        QCOMPARE(form.eTapAction->text(), FService.CatalogueKey(65)->LongName);
        QCOMPARE(form.TapCode, 65);
        form.eHoldAction->setFocus();
        QVERIFY(TapAndHoldDialogInput(LeftCtrlCode));
        QCOMPARE(form.eHoldAction->text(), FService.CatalogueKey(LeftCtrlCode)->LongName);
        QCOMPARE(form.HoldCode, LeftCtrlCode);
        // A code the catalogue lacks changes nothing.
        form.SetActionFromKey(9999, form.eHoldAction);
        QCOMPARE(form.HoldCode, LeftCtrlCode);
        form.btnCancel->click();
    });
    QVERIFY(!RunTapAndHoldDialog(FServices, nullptr, FService, nullptr, nullptr, 0));
    // A failing QVERIFY in the handler leaves only the handler, so this confirms separately that
    // it ran.
    QVERIFY(shownForm);
    // Hidden again: the hook's keys no longer go to it.
    QVERIFY(!TapAndHoldDialogInput(65));
}

void TestTapAndHold::accessibleNames()
{
    // The form is never shown, so names and size must already be set by its constructor.
    TFormTapAndHold form(FServices, FService);
    QCOMPARE(form.eTapAction->accessibleName(), QStringLiteral("Tap Action"));
    QCOMPARE(form.eHoldAction->accessibleName(), QStringLiteral("Hold Action"));
    QCOMPARE(form.eTimingDelay->accessibleName(), QStringLiteral("Delay (1-999ms)"));
    QCOMPARE(form.btnAccept->accessibleName(), QStringLiteral("Accept"));
    QCOMPARE(form.btnCancel->accessibleName(), QStringLiteral("Cancel"));
    QCOMPARE(form.accessibleName(), QStringLiteral("Assign Tap and Hold Action"));
    QCOMPARE(form.size(), QSize(389, 226));
}

// The Q_OBJECT class is defined in this source file, so the generated moc code has to be included
// below it.
QTEST_MAIN(TestTapAndHold)
#include "test_tapandhold.moc"
