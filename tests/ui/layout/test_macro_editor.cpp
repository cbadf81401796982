// SPDX-License-Identifier: GPL-3.0-or-later
// Recording into the macro editor: caret rules, limits, Backspace, Clear, menus, delays, slots,
// Windows-combination mode, copy and paste, and the text the box shows.
#include "formats/u_keyboard_layout.h"
#include "macro_editor_fixture.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_profile_list.h"
#include "ui/layout/u_form_timingdelays.h"
#include "ui/widgets/u_picture_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace quillmap;
using namespace quillmap::testing;

// The fixture holds the service, the window, the host and the editor. Expected macros are written
// as one string for each item, the key's token and then its modifiers: "c:LC" is c with left Ctrl.
// Tests compare these items from the model and, separately, the text of the box, so that a drift
// between the two shows up.
class TestMacroEditor : public QObject {
    Q_OBJECT

private slots:
    // The fixture is a member and lives through all the tests, so each one starts by resetting it.
    void init() { F.Reset(); }
    void cleanupTestCase();

    void ctrlCIsOneItemOfSizeThree();
    void hundredCtrlCFillTheMacro();
    void insertionFollowsTheCaret_data();
    void insertionFollowsTheCaret();
    void backspace_data();
    void backspace();
    void clearKeepsSpeedAndMultiplay();
    void placeholderOnlyWhileEmpty();
    void bracedItemsAreRed();
    void refusedKeys_data();
    void refusedKeys();
    void menus_data();
    void menus();
    void menuButtonTogglesItsMenu();
    void timingDelays_data();
    void timingDelays();
    void slotsKeepTheirEdits();
    void coTriggerOneDownAtMost();
    void windowsCombinationAddsTheWindowsKey();
    void pasteAfterLoadingAnotherProfile();
    void pasteRefusals_data();
    void pasteRefusals();
    void germanLayoutShowsLocalCharacters();
    void accessibleNames();

private:
    // Despite its name this reads the macro in the model, for the key the host has selected. The
    // text on screen is compared separately. A key must be selected, or the pointer is null.
    QStringList ShownItems() const { return Items(F.Host.Key->CurrentMacro); }
    // Can be a plain member, because QTEST_MAIN creates the application object before the test
    // object.
    TMacroEditorFixture F;
};

void TestMacroEditor::cleanupTestCase()
{
    // The delay dialog outlives the test that opened it, so it is deleted once, after the last
    // test. Deleting null is harmless if it was never created.
    delete CurrentTimingDelaysDialog();
}

// The layout file writes this item as {-lctrl}{c}{+lctrl}, three strokes, which is why one item
// has size 3. After recording, the caret stands at the end, ready for the next key.
void TestMacroEditor::ctrlCIsOneItemOfSizeThree()
{
    F.Open(F.Caps());
    F.Record(67, QStringLiteral("LC"));
    QCOMPARE(ShownItems(), QStringList{QStringLiteral("c:LC")});
    QCOMPARE(TBaseKeyService::MacroSize(F.Caps()->CurrentMacro), 3);
    QCOMPARE(F.Box()->Text(), F.ExpectedText());
    QVERIFY(F.Caps()->HasMacros);
    QVERIFY(F.Editor->MacroModified());
    QCOMPARE(F.Box()->CaretPosition(), F.Box()->TextLength());
}

// 100 items of size 3 make exactly 300, which is still accepted without a message. The limit
// counts strokes, not items.
void TestMacroEditor::hundredCtrlCFillTheMacro()
{
    F.Open(F.Caps());
    for (int i = 0; i < 100; ++i)
        F.Record(67, QStringLiteral("LC"));
    QCOMPARE(TBaseKeyService::MacroSize(F.Caps()->CurrentMacro), 300);
    QVERIFY(F.Services.Requests.isEmpty());
    const QString before = F.Box()->Text();
    F.Record(67, QStringLiteral("LC"));
    // A plain key has size 1, and 300 + 1 is already too much. Both refused keys must leave macro
    // and text as they were, with one message each.
    F.Record(65);
    QCOMPARE(F.Caps()->CurrentMacro->Count(), 100);
    QCOMPARE(F.Box()->Text(), before);
    QCOMPARE(F.Services.Titles(), (QStringList{"Maximum Length Reached", "Maximum Length Reached"}));
    QCOMPARE(F.LastMessage(), QStringLiteral("Macros are limited to approximately 300 characters."));
    QCOMPARE(F.Services.Requests.last().Kind, DialogKindError);
}

void TestMacroEditor::insertionFollowsTheCaret_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("expected");
    // The macro is a, {lctrl+c}, {lctrl+b}: "a" then two braced items; -1 is the end of the text,
    // -2 a position inside the last item.
    QTest::newRow("caret at 0") << 0 << QStringList{"x", "a", "c:LC", "b:LC"};
    QTest::newRow("after the first item") << 1 << QStringList{"a", "x", "c:LC", "b:LC"};
    // Position 4 is in the middle of {lctrl+c}, which starts at 1. An item cannot be split, so the
    // new key goes behind it.
    QTest::newRow("inside a braced item") << 4 << QStringList{"a", "c:LC", "x", "b:LC"};
    QTest::newRow("at the end") << -1 << QStringList{"a", "c:LC", "b:LC", "x"};
    // The key goes after the last item in the macro as it does on screen.
    QTest::newRow("inside the last item") << -2 << QStringList{"a", "c:LC", "b:LC", "x"};
}

void TestMacroEditor::insertionFollowsTheCaret()
{
    QFETCH(int, caret);
    QFETCH(QStringList, expected);
    F.Open(F.Caps());
    F.Record(QStringLiteral("a"));
    F.Record(67, QStringLiteral("LC"));
    F.Record(66, QStringLiteral("LC"));
    const int length = F.Box()->TextLength();
    // Turns the row's markers into positions: -1 is the text length, and -2 is three characters
    // before it, which is inside the braces of the last item.
    F.Box()->SetCaretPosition(caret == -1 ? length : caret == -2 ? length - 3 : caret);
    F.Record(QStringLiteral("x"));
    QCOMPARE(ShownItems(), expected);
    QCOMPARE(F.Box()->Text(), F.ExpectedText());
    // The caret ends right behind the inserted item.
    const int index = int(expected.indexOf(QStringLiteral("x")));
    TKeysPos positions;
    const QString before = F.Service.MacroText(F.Caps()->CurrentMacro, positions);
    // Adds up the text lengths of the items up to and including x. For the caret at 0 that is just
    // x, so 1; after the first item it is a and x, so 2.
    int end = 0;
    for (int i = 0; i <= index; ++i)
        end += int(F.Service.MacroItemText(F.Caps()->CurrentMacro->Items(i)).Text.size());
    QCOMPARE(F.Box()->CaretPosition(), end);
    QVERIFY(!before.isEmpty());
}

// The macro is a, {lctrl+c}, b. Backspace removes the item that the caret touches from behind or
// stands in, whole; at 0 there is nothing before the caret.
void TestMacroEditor::backspace_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("caret at 0 does nothing") << 0 << QStringList{"a", "c:LC", "b"};
    QTest::newRow("caret at the end deletes the last item") << -1 << QStringList{"a", "c:LC"};
    QTest::newRow("caret inside an item deletes it whole") << 4 << QStringList{"a", "b"};
    QTest::newRow("caret behind the first item") << 1 << QStringList{"c:LC", "b"};
}

void TestMacroEditor::backspace()
{
    QFETCH(int, caret);
    QFETCH(QStringList, expected);
    F.Open(F.Caps());
    F.Record(QStringLiteral("a"));
    F.Record(67, QStringLiteral("LC"));
    F.Record(QStringLiteral("b"));
    // Recording has already set the flag, so it is cleared here to let the last check see what
    // Backspace alone does.
    F.Editor->SetMacroModified(false);
    F.Box()->SetCaretPosition(caret < 0 ? F.Box()->TextLength() : caret);
    F.Editor->btnBackspaceMacroClick();
    QCOMPARE(ShownItems(), expected);
    QCOMPARE(F.Box()->Text(), F.ExpectedText());
    // With the caret at 0 nothing is deleted, and the macro must not count as modified.
    QCOMPARE(F.Editor->MacroModified(), caret != 0);
}

// Clear empties the items and drops the extra trigger key together with its button. Speed and
// repeat are settings of the slot and keep their values, here 7 and 3.
void TestMacroEditor::clearKeepsSpeedAndMultiplay()
{
    F.Open(F.Caps());
    F.Record(QStringLiteral("a"));
    F.Editor->btnLeftCtrl->click();
    // Set straight in the model, as only the result of Clear matters here.
    F.Caps()->CurrentMacro->PlaybackSpeed = 7;
    F.Caps()->CurrentMacro->Multiplay = 3;
    F.Editor->btnClearMacroClick();
    QCOMPARE(F.Caps()->CurrentMacro->Count(), 0);
    QVERIFY(!F.Caps()->CurrentMacro->CoTrigger1);
    QVERIFY(!F.Editor->btnLeftCtrl->isChecked());
    QCOMPARE(F.Caps()->CurrentMacro->PlaybackSpeed, 7);
    QCOMPARE(F.Caps()->CurrentMacro->Multiplay, 3);
    QCOMPARE(F.Box()->Text(), QString());
    QVERIFY(F.Box()->PlaceholderVisible());
}

// The hint in the empty box needs both a selected key and an empty macro. Recording hides it, and
// deleting the last item brings it back.
void TestMacroEditor::placeholderOnlyWhileEmpty()
{
    F.Editor->OpenMacroEditor();
    QVERIFY(!F.Box()->PlaceholderVisible()); // no key: the line asks for one instead
    QCOMPARE(F.Editor->pnlAssignMacro->text(), QStringLiteral("Select a key above"));
    F.Editor->CloseMacroEditor();
    F.Open(F.Caps());
    QVERIFY(F.Box()->PlaceholderVisible());
    QCOMPARE(F.Editor->pnlAssignMacro->text(), QStringLiteral("Assign to Caps Lock"));
    F.Record(QStringLiteral("a"));
    QVERIFY(!F.Box()->PlaceholderVisible());
    F.Editor->btnBackspaceMacroClick();
    QVERIFY(F.Box()->PlaceholderVisible());
}

void TestMacroEditor::bracedItemsAreRed()
{
    F.Open(F.Caps());
    F.Record(QStringLiteral("a"));
    F.Record(67, QStringLiteral("LC"));
    F.Record(QStringLiteral("spc"));
    const QString text = F.Box()->Text();
    QVERIFY(!F.Box()->IsRedAt(0));
    QVERIFY(F.Box()->IsRedAt(1));
    // The text is a, then the braced item from 1 up to size - 2, then one mark for the space. So
    // this is the closing brace, and the character after it must be black again.
    QVERIFY(F.Box()->IsRedAt(text.size() - 2));
    QVERIFY(!F.Box()->IsRedAt(text.size() - 1));
    QCOMPARE(text.back(), QChar(TMacroTextBox::BlankMark));
    // Refilled from the model, the colours are the same.
    F.Editor->FillMacroMemo(true);
    QVERIFY(F.Box()->IsRedAt(1));
    QVERIFY(!F.Box()->IsRedAt(0));
}

void TestMacroEditor::refusedKeys_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("tapHold");
    QTest::addColumn<QString>("text");
    // 160 is the Windows virtual key code of left Shift.
    QTest::newRow("key without macros") << 160 << false << "You cannot assign a macro to this key.";
    QTest::newRow("tap-and-hold key")
        << CapsCode << true << "You cannot assign a macro to a Tap and Hold action key.";
}

void TestMacroEditor::refusedKeys()
{
    QFETCH(int, code);
    QFETCH(bool, tapHold);
    QFETCH(QString, text);
    TKBKey* key = F.KeyOf(code);
    if (tapHold)
        F.Service.SetTapAndHold(key, 27, 250, 162);
    F.Open(key);
    // Opening on a tap-and-hold key says so, and the panel still opens.
    QCOMPARE(F.Services.Titles(), tapHold ? QStringList{QStringLiteral("Tap and Hold")} : QStringList());
    QVERIFY(F.Editor->PanelOpen());
    // Removes the message from opening the key, so that only the one caused by recording is
    // compared.
    F.Services.Requests.clear();
    F.Record(QStringLiteral("a"));
    QCOMPARE(F.Services.Titles(), QStringList{QStringLiteral("Macro")});
    QCOMPARE(F.LastMessage(), text);
    QCOMPARE(key->MacroCount(), 0);
    QVERIFY(!F.Editor->MacroModified());
    // The two cases are refused in different ways: a tap-and-hold key has its box disabled from
    // the start, while a key without macros keeps the box enabled and is turned down when a key is
    // recorded.
    QCOMPARE(F.Box()->isEnabled(), !tapHold);
}

void TestMacroEditor::menus_data()
{
    QTest::addColumn<bool>("shortcuts");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("expected");
    // One menu entry may add several items: two clicks with a delay of 125 ms between them.
    QTest::newRow("Double-Click") << false << "Double-Click" << QStringList{"lmous", "d125", "lmous"};
    QTest::newRow("Button 5") << false << "Button 5" << QStringList{"mous5"};
    QTest::newRow("Copy") << true << "Copy" << QStringList{"c:LC"};
    QTest::newRow("Desktop") << true << "Desktop" << QStringList{"d:LW"};
    QTest::newRow("Last App") << true << "Last App" << QStringList{"tab:LA"};
    // One item can carry several modifiers, separated by commas.
    QTest::newRow("Ctrl Alt Delete") << true << "Ctrl Alt Delete" << QStringList{"del:LC,LA"};
}

// Opens one of the two menus, finds the entry by its full text and picks it by row. The choice
// must add the items, close the menu and leave the box in step with the macro.
void TestMacroEditor::menus()
{
    QFETCH(bool, shortcuts);
    QFETCH(QString, entry);
    QFETCH(QStringList, expected);
    F.Open(F.Caps());
    (shortcuts ? F.Editor->btnCommonShortcuts : F.Editor->btnMouseClicksMacro)->click();
    // isVisibleTo() asks whether the menu would show if the window did, so the window itself need
    // not be on screen.
    QVERIFY(F.Editor->pnlMenuMacro->isVisibleTo(F.Window.get()));
    QCOMPARE(F.Editor->MacroMenuOwner(),
             shortcuts ? QStringLiteral("btnCommonShortcuts") : QStringLiteral("btnMouseClicksMacro"));
    const auto found = F.Editor->lbMenuMacro->findItems(entry, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    F.Editor->lbMenuMacroClick(F.Editor->lbMenuMacro->row(found.first()));
    QStringList tokens = ShownItems();
    // The catalogue's delete token may differ in case; compare ignoring it.
    for (QString& token : tokens)
        token = token.toLower();
    for (QString& token : expected)
        token = token.toLower();
    QCOMPARE(tokens, expected);
    QVERIFY(!F.Editor->pnlMenuMacro->isVisibleTo(F.Window.get()));
    QCOMPARE(F.Box()->Text(), F.ExpectedText());
}

// Both buttons share one list. Pressing the other button swaps the entries, 6 for 9, and keeps the
// menu open; pressing the same one again closes it.
void TestMacroEditor::menuButtonTogglesItsMenu()
{
    F.Open(F.Caps());
    F.Editor->btnMouseClicksMacro->click();
    QCOMPARE(F.Editor->lbMenuMacro->count(), 6);
    QVERIFY(F.Editor->pnlMenuMacro->isVisibleTo(F.Window.get()));
    F.Editor->btnCommonShortcuts->click();
    QCOMPARE(F.Editor->lbMenuMacro->count(), 9);
    QVERIFY(F.Editor->pnlMenuMacro->isVisibleTo(F.Window.get()));
    F.Editor->btnCommonShortcuts->click();
    QVERIFY(!F.Editor->pnlMenuMacro->isVisibleTo(F.Window.get()));
    // The menu's bottom lies at its button's top.
    F.Editor->btnMouseClicksMacro->click();
    const QPoint buttonTop = F.Editor->btnMouseClicksMacro->mapTo(F.Window.get(), QPoint(0, 0));
    // QRect::bottom() is y + height - 1, so one is added to get the edge that must meet the
    // button's top.
    QCOMPARE(F.Editor->pnlMenuMacro->geometry().bottom() + 1, buttonTop.y());
    QCOMPARE(F.Editor->pnlMenuMacro->x(), buttonTop.x());
}

void TestMacroEditor::timingDelays_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");
    // Delays are written with three digits, so 1 becomes d001.
    QTest::newRow("1 ms") << "1" << QStringList{"d001"};
    QTest::newRow("125 ms") << "125" << QStringList{"d125"};
    QTest::newRow("999 ms") << "999" << QStringList{"d999"};
    QTest::newRow("Random") << "random" << QStringList{"dran"};
    QTest::newRow("cancelled") << "cancel" << QStringList{};
}

// While the delay dialog is open, digits typed into it must not be recorded as macro keys. The
// hook is therefore made here, to see that it is suspended inside the dialog and working again
// after it.
void TestMacroEditor::timingDelays()
{
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    F.Open(F.Caps());
    const TKeyHook hook(F.Service, F.Window.get(), F.Window.get());
    bool suspended = false;
    // The handler is registered before the click that opens the dialog. It plays the user: it
    // notes the hook's state, then fills in and accepts the form, or cancels it.
    F.Services.OnWindow<TFormTimingDelays>([&](TFormTimingDelays& form) {
        suspended = hook.Suspended();
        if (input == u"cancel") {
            // Returns before the accept button, so a cancelled dialog adds no item.
            form.btnCancel->click();
            return;
        }
        if (input == u"random")
            form.Label1Click();
        else
            form.eCustomDelay->setText(input);
        form.btnAccept->click();
    });
    F.Editor->btnTimingDelays->click();
    // The handler refers to local variables of this test, so it is replaced by an empty one before
    // they go out of scope.
    F.Services.OnWindow<TFormTimingDelays>({});
    QVERIFY(suspended);
    QVERIFY(!hook.Suspended());
    QCOMPARE(ShownItems(), expected);
    QCOMPARE(F.Box()->Text(), F.ExpectedText());
}

// Each slot has its own items, extra trigger key, speed and repeat, and switching must show the
// new slot without losing edits in the one left behind.
void TestMacroEditor::slotsKeepTheirEdits()
{
    // The loaded macro has left Shift as extra trigger, speed 3, repeat 2 and one item, q.
    F.Load({QStringLiteral("{lshft}{caps}>{s3}{x2}{q}")});
    TKBKey* caps = F.Caps();
    F.Open(caps);
    QCOMPARE(F.Editor->lblPlaybackSpeed->text(), QStringLiteral("3"));
    QCOMPARE(F.Editor->lblMultiplay->text(), QStringLiteral("2"));
    QVERIFY(F.Editor->btnLeftShift->isChecked());
    F.Record(QStringLiteral("a"));
    F.Editor->rgMacro2->click();
    // The current macro is a pointer to one of the key's three slots, so the address tells which
    // one is being edited.
    QCOMPARE(caps->CurrentMacro, &caps->Macro2);
    QCOMPARE(F.Box()->Text(), QString());
    QVERIFY(!F.Editor->btnLeftShift->isChecked());
    F.Record(QStringLiteral("b"));
    F.Editor->rgMacro3->click();
    F.Record(QStringLiteral("c"));
    F.Editor->rgMacro1->click();
    // The a was recorded behind the loaded q, as opening puts the caret at the end.
    QCOMPARE(Items(&caps->Macro1), (QStringList{"q", "a"}));
    QCOMPARE(Items(&caps->Macro2), QStringList{"b"});
    QCOMPARE(Items(&caps->Macro3), QStringList{"c"});
    QCOMPARE(F.Box()->Text(), F.ExpectedText());
    QCOMPARE(F.Editor->pnlAssignMacro->text(), QStringLiteral("Assign to Left Shift + Caps Lock"));
    // Cancel puts all three slots back as they were when the editor opened.
    F.Editor->btnCancelMacro->click();
    QCOMPARE(Items(&caps->Macro1), QStringList{"q"});
    QCOMPARE(caps->Macro2.Count(), 0);
    QCOMPARE(caps->Macro3.Count(), 0);
    QVERIFY(caps->HasMacros);
    // Cancel also ends the selection, and tells the host so exactly once.
    QCOMPARE(F.Host.Deselects, 1);
    QVERIFY(!F.Editor->MacroModified());
}

// A macro has room for one extra trigger key here, so pressing a second button releases the first,
// and pressing the same one again removes the trigger. The line above the box follows each step.
void TestMacroEditor::coTriggerOneDownAtMost()
{
    F.Open(F.Caps());
    F.Record(QStringLiteral("a"));
    F.Editor->btnLeftCtrl->click();
    F.Editor->btnRightAlt->click();
    int down = 0;
    for (const auto& trigger : F.Editor->CoTriggerButtons())
        down += trigger.Button->isChecked() ? 1 : 0;
    QCOMPARE(down, 1);
    QVERIFY(F.Editor->btnRightAlt->isChecked());
    // 165 is the Windows virtual key code of right Alt.
    QCOMPARE(F.Caps()->CurrentMacro->CoTrigger1->Code, 165);
    QCOMPARE(F.Editor->pnlAssignMacro->text(), QStringLiteral("Assign to Right Alt + Caps Lock"));
    F.Editor->btnRightAlt->click();
    QVERIFY(!F.Editor->btnRightAlt->isChecked());
    QVERIFY(!F.Caps()->CurrentMacro->CoTrigger1);
    QCOMPARE(F.Editor->pnlAssignMacro->text(), QStringLiteral("Assign to Caps Lock"));
    // On the Fn layer the line says so.
    F.Service.CurrentLayer = F.Service.LayerByIndex(1);
    F.Open(F.KeyOf(CapsCode, 1));
    QCOMPARE(F.Editor->pnlAssignMacro->text(), QStringLiteral("Assign to Fn Layer Caps Lock"));
}

// The mode works by keeping the left Windows key held in the service, so that keys recorded later
// pick it up as a modifier, just like a key the user holds down.
void TestMacroEditor::windowsCombinationAddsTheWindowsKey()
{
    F.Open(F.Caps());
    F.Editor->btnWindowsCombos->click();
    QVERIFY(F.Editor->WindowsCombination());
    QVERIFY(F.Editor->btnWindowsCombos->isChecked());
    QCOMPARE(F.Services.Titles(), QStringList{QStringLiteral("Windows Combination Active")});
    QCOMPARE(F.Services.Requests.last().CheckText, QStringLiteral("Hide this notification?"));
    // The hook gives every key the held modifiers of the moment.
    F.Record(69, F.Service.HeldModifierState());
    QCOMPARE(ShownItems(), QStringList{QStringLiteral("e:LW")});
    // Switching slots turns the mode off and lets the Windows key go.
    F.Editor->rgMacro2->click();
    // If the key stayed held after the mode ends, everything recorded later would silently carry
    // LW; the last two lines show that e now comes alone.
    QVERIFY(!F.Editor->WindowsCombination());
    QCOMPARE(F.Service.HeldModifierState(), QString());
    F.Record(69, F.Service.HeldModifierState());
    QCOMPARE(ShownItems(), QStringList{QStringLiteral("e")});
}

// What was copied must not depend on the key it came from, because that key is destroyed when
// another profile is loaded.
void TestMacroEditor::pasteAfterLoadingAnotherProfile()
{
    F.Load({QStringLiteral("{caps}>{s2}{x0}{-lctrl}{c}{+lctrl}{h}{i}")});
    F.Open(F.Caps());
    F.Editor->btnCopy->click();
    QCOMPARE(F.Services.Titles(), QStringList{QStringLiteral("Copy")});
    QCOMPARE(
        F.LastMessage(),
        QStringLiteral("Macro copied. Now select a new trigger key or load a new layout, then hit Paste."));
    // Another profile: every key of the first is gone.
    F.Host.Key = nullptr;
    // The editor is told that no key is selected before the layers are rebuilt, so that it does
    // not go on using a key that is about to be deleted.
    F.Editor->SelectionChanged();
    F.Service.LoadDefaultLayers(0);
    F.Service.ParseLayout({QStringLiteral("[tab]>[esc]")});
    // The layers were built anew, so the current one has to be looked up again.
    F.Service.CurrentLayer = F.Service.LayerByIndex(0);
    TKBKey* target = F.KeyOf(112); // F1
    F.Open(target);
    F.Editor->btnPaste->click();
    // Ctrl+C arrives as one item and not as three strokes, and speed and repeat come along with
    // the items.
    QCOMPARE(Items(target->CurrentMacro), (QStringList{"c:LC", "h", "i"}));
    QCOMPARE(target->CurrentMacro->PlaybackSpeed, 2);
    QCOMPARE(target->CurrentMacro->Multiplay, 0);
    QCOMPARE(target->CurrentMacro, &target->Macro1);
    QVERIFY(target->HasMacros);
    QVERIFY(F.Editor->MacroModified());
    // A repeat of 0 is shown as the letter R instead of a number.
    QCOMPARE(F.Editor->lblMultiplay->text(), QStringLiteral("R"));
    QCOMPARE(F.Box()->Text(), F.ExpectedText());
}

// The situation is a keyword that the test turns into a setup; title and text belong to the one
// message expected.
void TestMacroEditor::pasteRefusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing copied") << "nothing"
                                    << "Paste Macro"
                                    << "You must copy a macro before you can paste it";
    QTest::newRow("key without macros") << "modifier"
                                        << "Macro"
                                        << "You cannot assign a macro to this key.";
    QTest::newRow("tap-and-hold key") << "taphold"
                                      << "Macro"
                                      << "You cannot assign a macro to a Tap and Hold action key.";
    QTest::newRow("above 300") << "long"
                               << "Maximum Length Reached"
                               << "Macros are limited to approximately 300 characters.";
}

// All rows end alike: one message, no macro on the target and nothing marked as modified. Only the
// first row skips the copying, so that there is nothing to paste.
void TestMacroEditor::pasteRefusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, title);
    QFETCH(QString, text);
    if (situation != u"nothing") {
        // Files may hold longer macros than the editor lets the user record.
        QString line = QStringLiteral("{F2}>");
        // 301 plain keys have size 301, one above the limit. The other rows copy two keys, which
        // would fit, so their refusal must come from the target key.
        for (int i = 0; i < (situation == u"long" ? 301 : 2); ++i)
            line += QStringLiteral("{a}");
        F.Load({line});
        F.Open(F.KeyOf(113));
        F.Editor->btnCopy->click();
    }
    // This key is found by its place on the keyboard and not by its code.
    TKBKey* target = situation == u"modifier"
                         ? F.Service.KeyAtPosition(F.Service.CurrentLayer, LeftShiftPosition)
                         : F.Caps();
    if (situation == u"taphold")
        F.Service.SetTapAndHold(target, 27, 250, 162);
    F.Open(target);
    // Copying and opening a tap-and-hold key both show messages of their own; they are removed so
    // that only the answer to Paste is left.
    F.Services.Requests.clear();
    F.Editor->SetMacroModified(false);
    F.Editor->btnPaste->click();
    QCOMPARE(F.Services.Titles(), QStringList{title});
    QCOMPARE(F.LastMessage(), text);
    QCOMPARE(target->MacroCount(), 0);
    QVERIFY(!target->HasMacros);
    QVERIFY(!F.Editor->MacroModified());
}

// Y and Z trade places between the US and German layouts, so the file's {y}{z} appears as "zy".
// The macro itself keeps the US names.
void TestMacroEditor::germanLayoutShowsLocalCharacters()
{
    // The file names keys by their US positions; a German user sees what their keys type.
    F.Service.SetKeyboardLayout(KeyboardLayoutForId(QStringLiteral("00000407")));
    F.Load({QStringLiteral("{caps}>{y}{z}")});
    F.Open(F.Caps());
    QCOMPARE(F.Box()->Text(), QStringLiteral("zy"));
    // A key pressed on the German keyboard shows its own character and is written at its US place.
    F.Record(90); // the German Z key
    QCOMPARE(F.Box()->Text(), QStringLiteral("zyz"));
    // The local Z sits at the US place of Y, so it is added to the file as {y}, although the box
    // shows z.
    QVERIFY(F.Service.BuildLayoutLines().contains(QStringLiteral("{caps}>{y}{z}{y}")));
    F.Service.SetKeyboardLayout(nullptr);
}

// Every name that some widget carries is struck from the list, so what remains is just what is
// missing. The search goes through all levels of children, as the controls may sit inside inner
// panels.
void TestMacroEditor::accessibleNames()
{
    const QStringList names{"Close Macro box",
                            "Erase single key",
                            "Clear selected macro",
                            "Copy selected macro",
                            "Paste copied macro",
                            "Assign a single or double mouse click",
                            "Preprogrammed macros",
                            "Insert a delay within a macro",
                            "Program a Windows combination macro",
                            "Accept macro changes",
                            "Cancel macro changes",
                            "Global",
                            "Repeat",
                            "# 1",
                            "# 2",
                            "# 3",
                            "Input Text Here"};
    QStringList missing = names;
    const auto widgets = F.Editor->findChildren<QWidget*>();
    for (const QWidget* widget : widgets)
        missing.removeAll(widget->accessibleName());
    QCOMPARE(missing, QStringList());
    // Every visible control of the panel carries a name.
    for (const QWidget* widget : widgets)
        if (!widget->isHidden() && widget->parentWidget() == F.Editor)
            QVERIFY2(!widget->accessibleName().isEmpty() || !widget->toolTip().isEmpty() ||
                         qobject_cast<const QLabel*>(widget),
                     qPrintable(widget->objectName()));
}

QTEST_MAIN(TestMacroEditor)
#include "test_macro_editor.moc"
