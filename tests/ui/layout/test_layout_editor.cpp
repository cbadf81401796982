// SPDX-License-Identifier: GPL-3.0-or-later
// The layout editor in the main window: selecting keys, remapping by real key events, Done,
// Cancel, Reset Key, the layer switch, key box looks and the action panel.
#include "support/form_control.h"
#include "support/key_events.h"
#include "support/main_window_fixture.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "ui/common/u_key_hook.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_label_box.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_toggle_switch.h"

#include <QLabel>
#include <QLineEdit>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// Keys are looked up by these default codes whatever they are remapped to. The sample layout that
// the window starts with remaps Caps Lock to Esc and gives F12 one macro, and several tests start
// from that.
constexpr int CodeTab = 9;
constexpr int CodeCaps = 20;
constexpr int CodeF12 = 123;

// Gives the file token of the remap, or an empty string when the key has none. Comparing with an
// empty string is thus the test for "not remapped". The pointer is checked as well as the flag, so
// a key without a target is not followed.
QString RemapOf(const TKBKey* key)
{
    return key->IsRemapped && key->RemapKey ? key->RemapKey->FileToken : QString();
}

} // namespace

// Tests act through clicks, key events or the editor's own handlers, then compare three things:
// the key in the service, the widgets, and the two change flags. KeyChangePending() covers the
// edit that Cancel can still undo, while the document's LayoutChanged() outlives Done. Every test
// gets a new window, since most of them alter keys.
class TestLayoutEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<TMainWindowFixture> FFixture;
    // Holds on to the fixture's session and services, so it is declared after FFixture and
    // released before it.
    std::unique_ptr<TFormMain> FForm;

    TMainWindowFixture& Fixture() { return *FFixture; }
    TFormMain& Form() { return *FForm; }
    TLayoutEditor& Editor() { return *FForm->LayoutEditor(); }
    TBaseKeyService& Service() { return *FForm->KeyService(); }

    TKBKey* KeyOf(int layer, int defaultCode) { return Service().KeyInLayer(layer, defaultCode); }
    // Looks on the current layer, so the answer depends on the layer switch. A box is found by the
    // key's position, not by its code, and null comes back if the layer has no such key.
    TLabelBox* BoxOf(int defaultCode)
    {
        const TKBKey* key = KeyOf(Service().CurrentLayer->LayerIndex, defaultCode);
        return key ? Editor().FindKeyBox(key->Position) : nullptr;
    }
    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // In a script + presses a key and - releases it. The events go to the native window handle,
    // which Qt creates only once the window is shown, so init() must have run show() first.
    void Keys(const QString& script) { PlayKeys(Form().windowHandle(), script); }
    // Replaces the sample layout. Marking the document saved afterwards makes LayoutChanged()
    // start at false, so a later true comes from the test's own edit.
    void LoadLayout(const QStringList& lines)
    {
        Form().LoadLayoutFile(Form().LayoutFilePath(), &lines);
        Form().Document()->MarkSaved();
    }
    // Reads the colour from the label's palette, which is where the dimmed, normal and highlighted
    // states can be told apart.
    QColor LabelColour(const QString& name)
    {
        return Editor().ActionPanel()->ActionNamed(name)->Label->palette().color(QPalette::WindowText);
    }

private slots:
    void init()
    {
        FFixture = std::make_unique<TMainWindowFixture>();
        FFixture->UseRootAsVDrive();
        FForm = std::make_unique<TFormMain>(FFixture->Session, FFixture->Services);
        QCOMPARE(FForm->StartupFailed(), false);
        FForm->show();
        FForm->activateWindow();
        // Key events need an active window. If this times out, Qt Test does not run the test
        // function, so the failure shows up here and not as a missing remap.
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        // Drops any dialogs asked for during startup, so that Titles() holds only what the test
        // itself caused.
        FFixture->Services.Requests.clear();
    }
    void cleanup()
    {
        // The form goes before the fixture whose session and services it was given.
        FForm.reset();
        FFixture.reset();
    }

    // A click on the selected box works as a toggle. The three buttons follow the selection, and
    // neither click may raise a dialog.
    void clickSelectsAndSecondClickDeselects()
    {
        QCOMPARE(Control<TPictureButton>(Form(), "btnDone")->isEnabled(), false);
        TLabelBox* tab = BoxOf(CodeTab);
        Click(tab);
        QCOMPARE(Editor().SelectedBox(), tab);
        QCOMPARE(Editor().SelectedKey(), KeyOf(0, CodeTab));
        // The white single border is the mark of selection; it must vanish again on the second
        // click, as Tab has no macro that would give it a border of its own.
        QCOMPARE(tab->BorderStyle(), TLabelBox::TBorderStyle::Single);
        QCOMPARE(tab->BorderColor(), QColor(Qt::white));
        for (QWidget* button :
             {Control<TPictureButton>(Form(), "btnDone"), Control<TPictureButton>(Form(), "btnCancel"),
              Control<TPictureButton>(Form(), "btnResetKey")})
            QCOMPARE(button->isEnabled(), true);
        Click(tab);
        QCOMPARE(Editor().KeySelected(), false);
        QCOMPARE(tab->BorderStyle(), TLabelBox::TBorderStyle::None);
        QCOMPARE(Control<TPictureButton>(Form(), "btnDone")->isEnabled(), false);
        QCOMPARE(Fixture().Services.Titles(), QStringList());
    }

    void keyNotProgrammableIsRefused()
    {
        // The flag is set straight in the model, so the test does not depend on which keys the
        // keyboard really locks.
        KeyOf(0, CodeTab)->Programmable = false;
        Click(BoxOf(CodeTab));
        QCOMPARE(Fixture().Services.Titles(), QStringList{"Select key"});
        QCOMPARE(Fixture().Services.Requests.first().Message, QStringLiteral("You cannot edit this key"));
        QCOMPARE(Fixture().Services.Requests.first().Kind, 2);
        QCOMPARE(Editor().KeySelected(), false);
        QCOMPARE(Editor().SelectedBox(), nullptr);
        // A refusal must leave nothing behind that blocks the next click: another key can be
        // selected at once.
        Click(BoxOf(CodeCaps));
        QCOMPARE(Editor().SelectedKey(), KeyOf(0, CodeCaps));
    }

    // Each row gives the keys pressed while Tab is selected, the token Tab should end up with, and
    // whether that counts as a change. Rows with an empty token expect no change at all.
    void remapByKeys_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("remap");
        QTest::addColumn<bool>("pending");
        // Holding a key sends it many times, yet the result is one remap to a, still pending after
        // the final release.
        QTest::newRow("held letter") << "+a *a ~a *a ~a -a"
                                     << "a" << true;
        QTest::newRow("left shift alone") << "+Shift_L -Shift_L"
                                          << "lshft" << true;
        // Shift alone would give lshft, as in the row above. Followed by a letter it must give way
        // to that letter, and its own release at the end must not bring lshft back.
        QTest::newRow("shift and A gives A") << "+Shift_L +A -A -Shift_L"
                                             << "a" << true;
        QTest::newRow("print screen on release") << "+Print -Print"
                                                 << "prnt" << true;
        // The keypad and main Enter keys have different tokens, so they may not be merged on their
        // way to the editor.
        QTest::newRow("keypad enter") << "+KP_Enter -KP_Enter"
                                      << "kpent" << true;
        QTest::newRow("main enter") << "+Return -Return"
                                    << "ent" << true;
        // Qt reports both Ctrl keys as Key_Control, so the side has to be found by other means
        // than the Qt key value.
        QTest::newRow("right ctrl") << "+Control_R -Control_R"
                                    << "rctrl" << true;
        QTest::newRow("left ctrl") << "+Control_L -Control_L"
                                   << "lctrl" << true;
        // Pressing Tab on Tab asks for the action the key already has, so neither a remap nor a
        // change is recorded.
        QTest::newRow("own action") << "+Tab -Tab"
                                    << "" << false;
        QTest::newRow("dead key") << "+dead_acute -dead_acute"
                                  << "" << false;
        QTest::newRow("media key of another keyboard") << "+XF86Mail -XF86Mail"
                                                       << "" << false;
    }
    // One expected flag serves for both the editor and the document, since an edit sets them
    // together. The key stays selected afterwards, because it is Done or Cancel that ends the
    // edit, and ignored keys raise no message.
    void remapByKeys()
    {
        QFETCH(QString, script);
        QFETCH(QString, remap);
        QFETCH(bool, pending);
        Click(BoxOf(CodeTab));
        Keys(script);
        const TKBKey* tab = KeyOf(0, CodeTab);
        QCOMPARE(RemapOf(tab), remap);
        QCOMPARE(Editor().KeyChangePending(), pending);
        QCOMPARE(Form().Document()->LayoutChanged(), pending);
        QCOMPARE(Editor().SelectedKey(), tab);
        QCOMPARE(Fixture().Services.Titles(), QStringList());
    }

    void keysChangeNothingWithoutSelectionOrBehindDialog()
    {
        // The sample layout already holds remaps, so the lines are compared with this copy and not
        // with an empty list.
        const QStringList before = Service().BuildLayoutLines();
        Keys(QStringLiteral("+a -a +Shift_L -Shift_L"));
        QCOMPARE(Service().BuildLayoutLines(), before);
        QCOMPARE(Form().Document()->LayoutChanged(), false);
        // Keys pressed while the Reset Key question is open reach the dialog, not the layout.
        Click(BoxOf(CodeTab));
        // The callback runs while the question is being asked, so the keys are played at the
        // moment when a key is selected and only the dialog stands in the way.
        Fixture().Services.OnRequest = [this](const TUserDialogRequest&) { Keys(QStringLiteral("+a -a")); };
        // The answer is queued before the click, because click() runs its handler at once and the
        // question is answered inside it. No is chosen so that a reset cannot hide a change made
        // by the keys.
        Fixture().Services.Answers.enqueue(ModalResultNo);
        Control<TPictureButton>(Form(), "btnResetKey")->click();
        QCOMPARE(Fixture().Services.Titles(), QStringList{"Reset current key"});
        QCOMPARE(Service().BuildLayoutLines(), before);
        QCOMPARE(Editor().KeyChangePending(), false);
    }

    // The codes are handed straight to the editor, past the key hook. A code with no entry, and
    // code 0, must leave the remap and both change flags alone.
    void codesOutsideTheCatalogueChangeNothing()
    {
        Click(BoxOf(CodeTab));
        Editor().HandleCapturedKey(178, QString(), false, false); // media stop: no catalogue entry
        Editor().HandleCapturedKey(0, QString(), false, false);
        QCOMPARE(RemapOf(KeyOf(0, CodeTab)), QString());
        QCOMPARE(Editor().KeyChangePending(), false);
        QCOMPARE(Form().Document()->LayoutChanged(), false);
    }

    // A text field with focus keeps its keys even while a key box is selected, otherwise typing a
    // value would remap the key.
    void typingIntoColourFieldIsNotCaptured()
    {
        // The form is the parent and deletes the field.
        auto* field = new QLineEdit(&Form());
        field->setObjectName(QStringLiteral("eRed"));
        field->show();
        Click(BoxOf(CodeTab));
        // Focus is set after the click, so both conditions hold when the keys come: a key is
        // selected and the field has the focus.
        field->setFocus();
        Keys(QStringLiteral("+a -a +b -b"));
        QCOMPARE(field->text(), QStringLiteral("ab"));
        QCOMPARE(RemapOf(KeyOf(0, CodeTab)), QString());
        QCOMPARE(Editor().KeyChangePending(), false);
    }

    // The switch is checked for layer 0 and unchecked for layer 1. Changing layer ends the
    // selection, as the selected key belongs to the layer being left.
    void switchingLayerDeselects()
    {
        Click(BoxOf(CodeTab));
        Control<TToggleSwitch>(Form(), "swLayerSwitch")->click();
        QCOMPARE(Service().CurrentLayer->LayerIndex, 1);
        QCOMPARE(Control<TToggleSwitch>(Form(), "swLayerSwitch")->isChecked(), false);
        QCOMPARE(Editor().KeySelected(), false);
        Control<TToggleSwitch>(Form(), "swLayerSwitch")->click();
        QCOMPARE(Service().CurrentLayer->LayerIndex, 0);
        QCOMPARE(Control<TToggleSwitch>(Form(), "swLayerSwitch")->isChecked(), true);
    }

    // Done closes the edit but does not save: the pending flag drops, while the document still
    // counts as changed.
    void doneKeepsTheRemap()
    {
        Click(BoxOf(CodeTab));
        Keys(QStringLiteral("+b -b"));
        Control<TPictureButton>(Form(), "btnDone")->click();
        QCOMPARE(Editor().KeySelected(), false);
        QCOMPARE(Editor().KeyChangePending(), false);
        QCOMPARE(Form().Document()->LayoutChanged(), true);
        QCOMPARE(RemapOf(KeyOf(0, CodeTab)), QStringLiteral("b"));
        // The sample's remaps of Caps Lock, Left Win and the Fn layer's F7, and now Tab.
        QCOMPARE(Form().RemapTotal(), 4);
        // The box is back in its unselected state and must show the new action's caption, not the
        // token b.
        QCOMPARE(BoxOf(CodeTab)->text(), QStringLiteral("B"));
    }

    // The codes rely on the sample layout: Caps Lock is remapped to Esc without macros, and F12
    // has one macro but no remap. Between them they show that Cancel brings back both kinds of
    // content.
    void cancelRestores_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("remap");
        QTest::addColumn<int>("macros");
        QTest::newRow("remapped key") << CodeCaps << "esc" << 0;
        QTest::newRow("key with a macro") << CodeF12 << "" << 1;
    }
    void cancelRestores()
    {
        QFETCH(int, code);
        QFETCH(QString, remap);
        QFETCH(int, macros);
        // The same pointer is used before and after Cancel, so the key must be restored in place
        // and not swapped for a new object.
        const TKBKey* key = KeyOf(0, code);
        // Checks the starting point, so that a changed sample layout fails here and not in the
        // checks after Cancel.
        QCOMPARE(key->MacroCount(), macros);
        Click(BoxOf(code));
        Keys(QStringLiteral("+b -b"));
        QCOMPARE(RemapOf(key), QStringLiteral("b"));
        Control<TPictureButton>(Form(), "btnCancel")->click();
        QCOMPARE(RemapOf(key), remap);
        QCOMPARE(key->MacroCount(), macros);
        // The flag is kept apart from the count, so it is checked on its own: one macro must give
        // true, none false.
        QCOMPARE(key->HasMacros, macros > 0);
        QCOMPARE(Editor().KeySelected(), false);
        QCOMPARE(Editor().KeyChangePending(), false);
    }

    // A key has either a remap or a tap-and-hold action. Pressing a on the tap-and-hold key
    // removes the latter, and the file line shrinks to [caps]>[a]; Cancel must bring back both
    // tokens and the delay of 300.
    void remapDropsTapHoldAndCancelBringsItBack()
    {
        LoadLayout({QStringLiteral("[caps]>[esc][t&h300][lctrl]")});
        const TKBKey* caps = KeyOf(0, CodeCaps);
        Click(BoxOf(CodeCaps));
        Keys(QStringLiteral("+a -a"));
        QCOMPARE(caps->HasTapHold, false);
        QCOMPARE(Service().BuildLayoutLines(), QStringList{"[caps]>[a]"});
        Control<TPictureButton>(Form(), "btnCancel")->click();
        QCOMPARE(caps->HasTapHold, true);
        // A tap-and-hold key does not count as remapped, although its file line also starts with
        // [caps]>[esc].
        QCOMPARE(caps->IsRemapped, false);
        QCOMPARE(Service().BuildLayoutLines(), QStringList{"[caps]>[esc][t&h300][lctrl]"});
    }

    // One captured key can change two layers, so Cancel has to remember both. They start out
    // different here: the top layer has no remap and the Fn layer has Esc, which shows up a
    // restore that copies one layer's state to the other.
    void bothLayersRemapCancelsBoth()
    {
        LoadLayout({QStringLiteral("fn [caps]>[esc]")});
        Click(BoxOf(CodeCaps));
        // The last argument asks for both layers: code 10020 is written as fntog on each of them.
        Editor().HandleCapturedKey(10020, QString(), false, true);
        QCOMPARE(Service().BuildLayoutLines(), (QStringList{"[caps]>[fntog]", "fn [caps]>[fntog]"}));
        Control<TPictureButton>(Form(), "btnCancel")->click();
        QCOMPARE(Service().BuildLayoutLines(), QStringList{"fn [caps]>[esc]"});
    }

    // An answer is 6 for yes or 7 for no, plus 100 if the box is ticked, so 106 means yes and do
    // not ask again. Ticking counts with either answer: 107 keeps the key but still hides the
    // question.
    void resetKey_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("hiddenAfter");
        QTest::newRow("yes") << false << 6 << true << false;
        QTest::newRow("no") << false << 7 << false << false;
        QTest::newRow("yes with the box ticked") << false << 106 << true << true;
        QTest::newRow("no with the box ticked") << false << 107 << false << true;
        // With the question hidden the reset goes ahead as if yes had been given. The queued 0 is
        // not an answer to anything.
        QTest::newRow("question hidden") << true << 0 << true << true;
    }
    void resetKey()
    {
        QFETCH(bool, hidden);
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        QFETCH(bool, hiddenAfter);
        Form().FileService()->HideResetKeyMsg = hidden;
        const TKBKey* key = KeyOf(0, CodeF12);
        Click(BoxOf(CodeF12));
        // F12 has a macro from the sample layout and now gets a remap too, so a reset has both to
        // remove.
        Keys(QStringLiteral("+b -b"));
        Fixture().Services.Answers.enqueue(answer);
        Control<TPictureButton>(Form(), "btnResetKey")->click();
        if (hidden) {
            QCOMPARE(Fixture().Services.Titles(), QStringList());
        } else {
            QCOMPARE(Fixture().Services.Titles(), QStringList{"Reset current key"});
            const TUserDialogRequest& request = Fixture().Services.Requests.first();
            QCOMPARE(request.Message,
                     QStringLiteral("Do you want to reset the current Key?\nThe remapped key "
                                    "action and any stored macros will be lost."));
            QCOMPARE(request.Kind, 3);
            QCOMPARE(request.ButtonFlags, 3);
            QCOMPARE(request.CheckText, QStringLiteral("Hide this notification?"));
        }
        // After no, the remap to b is still there, together with its pending edit and the
        // selection. After yes, remap and macro are gone and the edit is closed.
        QCOMPARE(RemapOf(key), cleared ? QString() : QStringLiteral("b"));
        QCOMPARE(key->MacroCount(), cleared ? 0 : 1);
        QCOMPARE(Editor().KeySelected(), !cleared);
        QCOMPARE(Editor().KeyChangePending(), !cleared);
        QCOMPARE(Form().FileService()->HideResetKeyMsg, hiddenAfter);
        // The setting is written only when the box was ticked in this run. In the hidden row the
        // flag was set in memory alone, so hiddenAfter is true but the file must not have the
        // line: true && !true gives false.
        QCOMPARE(ReadAll(Fixture().Root + "/settings/app_settings.txt").contains("reset_key_msg=on"),
                 hiddenAfter && !hidden);
        // The F12 macro is the only one in the sample layout, so the total shown falls from 1 to
        // 0.
        QCOMPARE(Form().MacroTotal(), cleared ? 0 : 1);
    }

    void resetKeyWithoutSelection()
    {
        // The handler is called directly, since click() on a disabled button does nothing and the
        // buttons are off without a selection.
        Form().LayoutEditor()->btnResetKeyClick();
        QCOMPARE(Fixture().Services.Titles(), QStringList{"Reset key"});
        QCOMPARE(Fixture().Services.Requests.first().Message,
                 QStringLiteral("You must select a key to reset"));
        QCOMPARE(Fixture().Services.Requests.first().Kind, 0);
    }

    // Border 0 means none; otherwise it is the width in pixels. A pixel size of -1 is what QFont
    // returns when its size was not set in pixels, so those rows expect the normal caption font.
    void keyBoxLooks_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("default") << QStringList() << "Caps\nLock"
                                 << "#ffffff" << 0 << -1;
        QTest::newRow("remapped") << QStringList{"[caps]>[esc]"} << "Esc"
                                  << "#1e9ad6" << 0 << -1;
        QTest::newRow("tap and hold") << QStringList{"[caps]>[esc][t&h250][lctrl]"} << "Esc\nLeft Ctrl"
                                      << "#1e9ad6" << 0 << -1;
        // An unknown token leaves its half of the caption empty, but the line break stays, so the
        // other name keeps its place above or below.
        QTest::newRow("tap key missing") << QStringList{"[caps]>[nosuchkey][t&h250][lctrl]"} << "\nLeft Ctrl"
                                         << "#1e9ad6" << 0 << -1;
        QTest::newRow("hold key missing") << QStringList{"[caps]>[esc][t&h250][nosuchkey]"} << "Esc\n"
                                          << "#1e9ad6" << 0 << -1;
        QTest::newRow("disabled key") << QStringList{"[caps]>[null]"} << "(blank)"
                                      << "#1e9ad6" << 0 << -1;
        // The action has no caption of its own for the box, so the longer name is used.
        QTest::newRow("blank caption, long name") << QStringList{"[caps]>[hk0]"} << "hotkey 0"
                                                  << "#1e9ad6" << 0 << -1;
        // The symbol lies beyond 16 bits, so it takes two QChar halves: D83D and DD08 together are
        // U+1F508. It has a font size of its own, 23 pixels.
        QTest::newRow("pictograph") << QStringList{"[caps]>[mute]"} << QString(QChar(0xD83D)) + QChar(0xDD08)
                                    << "#1e9ad6" << 0 << 23;
        // A macro does not change the key's own action, so caption and white text stay as they are
        // and only the border tells of it.
        QTest::newRow("one macro") << QStringList{"{caps}>{a}"} << "Caps\nLock"
                                   << "#ffffff" << 1 << -1;
        // The border gets wider with more macros: 1 pixel for one macro, 3 for two.
        QTest::newRow("two macros") << QStringList{"{caps}>{a}", "{lctrl}{caps}>{b}"} << "Caps\nLock"
                                    << "#ffffff" << 3 << -1;
    }
    void keyBoxLooks()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, caption);
        QFETCH(QString, colour);
        QFETCH(int, border);
        QFETCH(int, pixelSize);
        // No redraw is asked for here, so loading a layout must renew the boxes by itself.
        LoadLayout(lines);
        const TLabelBox* box = BoxOf(CodeCaps);
        QCOMPARE(box->text(), caption);
        QCOMPARE(box->palette().color(QPalette::WindowText).name(), colour);
        QCOMPARE(box->BorderStyle(),
                 border ? TLabelBox::TBorderStyle::Single : TLabelBox::TBorderStyle::None);
        // Width and colour mean something only when a border is drawn, so they are left unchecked
        // for the other rows.
        if (border) {
            QCOMPARE(box->BorderWidth(), border);
            QCOMPARE(box->BorderColor().name(), QStringLiteral("#1e9ad6"));
        }
        QCOMPARE(box->font().pixelSize(), pixelSize);
        // Line breaks become spaces and the ends are trimmed: an empty tap half gives "Left Ctrl",
        // not " Left Ctrl". This changes the local caption, so it has to come after the comparison
        // with text().
        QCOMPARE(box->accessibleName(), caption.replace(u'\n', u' ').trimmed());
    }

    void accessibleNames()
    {
        QCOMPARE(BoxOf(8)->accessibleName(), QStringLiteral("Back Space"));
        QCOMPARE(BoxOf(CodeCaps)->accessibleName(), QStringLiteral("Esc"));
        // The tooltip says what the key does on this layer.
        QCOMPARE(BoxOf(CodeTab)->toolTip(), QStringLiteral("Tab"));
        QCOMPARE(Control<TToggleSwitch>(Form(), "swLayerSwitch")->accessibleName(),
                 QStringLiteral("Toggle Keyboard Layers"));
        QCOMPARE(Control<TPictureButton>(Form(), "btnDone")->accessibleName(),
                 QStringLiteral("Accept current changes"));
        QCOMPARE(Control<TPictureButton>(Form(), "btnCancel")->accessibleName(),
                 QStringLiteral("Cancel current changes"));
        QCOMPARE(Control<TPictureButton>(Form(), "btnResetKey")->accessibleName(),
                 QStringLiteral("Reset current key to default value"));
        // The list is compared as a whole, so the order of the entries is tested along with their
        // names.
        QStringList names;
        for (const TMenuAction& action : Editor().ActionPanel()->Actions())
            names << action.Label->accessibleName();
        QCOMPARE(names, (QStringList{"Macro", "Multimedia", "Mouse Clicks", "Function Keys", "Fn Access",
                                     "Full Keypad", "Keypad Actions", "Alternate Layouts",
                                     "Preconfigured Hotkeys", "Tap and Hold Action", "Backlight",
                                     "Multimodifers", "Special Actions", "Disable Key"}));
        // Boxes of keys that show little or nothing still need a name for a screen reader; the
        // object name tells which one failed.
        for (const TLabelBox* box : KeyBoxesOf(Form()))
            QVERIFY2(!box->accessibleName().isEmpty(), qPrintable(box->objectName()));
    }

    // isVisible() is true only if the parents are shown too, which is why init() shows the form.
    void everyActionEntryShows()
    {
        const QRect panel = Control(Form(), "pnlLayout")->rect();
        QCOMPARE(Editor().ActionPanel()->Actions().size(), 14);
        for (const TMenuAction& action : Editor().ActionPanel()->Actions()) {
            QVERIFY2(action.Picture->isVisible(), qPrintable(action.Label->text()));
            // The picture's corner is mapped to the panel's own coordinates, because geometry()
            // would be relative to its direct parent and could not be compared with rect().
            const QRect row(action.Picture->mapTo(Control(Form(), "pnlLayout"), QPoint(0, 0)),
                            action.Picture->size());
            QVERIFY2(panel.contains(row), qPrintable(action.Label->text()));
            QVERIFY(action.Picture->height() >= 36);
        }
        const QRect column = Control(Form(), "pnlProfile")->geometry();
        QVERIFY(Form().rect().contains(column));
        QVERIFY(column.height() >= Control(Form(), "pnlLayout")->geometry().bottom());
    }

    // Without a selected key, entries that need one are dimmed and ignore the mouse, while the
    // others can be highlighted at any time. Selecting a key lights the dimmed ones, and
    // deselecting dims them again.
    void actionLabelLooks()
    {
        const QColor text(0xD2, 0xD2, 0xD2), dimmed(0x32, 0x32, 0x32), highlight(0x1E, 0x9A, 0xD6);
        QCOMPARE(LabelColour("lblMedia"), dimmed);
        QCOMPARE(LabelColour("lblDisableKey"), dimmed);
        QCOMPARE(LabelColour("lblFullKeypad"), text);
        QCOMPARE(LabelColour("lblMacro"), text);
        TActionPanel* panel = Editor().ActionPanel();
        Editor().lblActionMouseEnter(panel->ActionNamed("lblMedia"));
        QCOMPARE(LabelColour("lblMedia"), dimmed);
        Editor().MenuActionMouseEnter(panel->ActionNamed("lblFullKeypad"));
        QCOMPARE(LabelColour("lblFullKeypad"), highlight);
        Editor().MenuActionMouseLeave(panel->ActionNamed("lblFullKeypad"));
        QCOMPARE(LabelColour("lblFullKeypad"), text);
        // Clicking an entry that needs a key does nothing without one.
        Editor().MenuLabelClick(panel->ActionNamed("lblDisableKey"));
        QCOMPARE(Form().Document()->LayoutChanged(), false);
        Click(BoxOf(CodeTab));
        QCOMPARE(LabelColour("lblMedia"), text);
        Editor().lblActionMouseEnter(panel->ActionNamed("lblMedia"));
        QCOMPARE(LabelColour("lblMedia"), highlight);
        // The mouse enters a second entry with no leave event for the first. The highlight must
        // move, so that two entries are never lit together.
        Editor().lblActionMouseEnter(panel->ActionNamed("lblMacro"));
        QCOMPARE(LabelColour("lblMedia"), text);
        QCOMPARE(LabelColour("lblMacro"), highlight);
        Editor().lblActionMouseLeave(panel->ActionNamed("lblMacro"));
        QCOMPARE(LabelColour("lblMacro"), text);
        // The second click on Tab deselects it, which must dim the entry again.
        Click(BoxOf(CodeTab));
        QCOMPARE(LabelColour("lblMedia"), dimmed);
    }

    void singleActionEntries_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("remap");
        QTest::newRow("disable key") << "lblDisableKey"
                                     << "null";
        QTest::newRow("backlight") << "lblLedControl"
                                   << "LED";
    }
    // These entries act on the click itself: the remap is made and pending straight away, and no
    // entry stays current afterwards, as there is nothing more to choose.
    void singleActionEntries()
    {
        QFETCH(QString, label);
        QFETCH(QString, remap);
        Click(BoxOf(CodeTab));
        Click(Editor().ActionPanel()->ActionNamed(label)->Label);
        QCOMPARE(RemapOf(KeyOf(0, CodeTab)), remap);
        QCOMPARE(Editor().KeyChangePending(), true);
        QCOMPARE(Editor().CurrentMenuAction(), nullptr);
    }
};

QTEST_MAIN(TestLayoutEditor)
#include "test_layout_editor.moc"
