// SPDX-License-Identifier: GPL-3.0-or-later
// The macro editor and the tap-and-hold step in the real main window: keys reach them through the
// keyboard hook as the window system delivers them, and the results land in the saved layout.
#include "support/form_control.h"
#include "support/key_events.h"
#include "support/main_window_fixture.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_keyboard_picture.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_form_tapandhold.h"
#include "ui/layout/u_form_timingdelays.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/layout/u_macro_editor.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_label_box.h"
#include "ui/widgets/u_macro_text_box.h"
#include "ui/widgets/u_picture_button.h"

#include "ui/widgets/u_slider.h"
#include <QLabel>

#include <QLineEdit>
#include <QRadioButton>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// Codes by which KeyOf finds the two keys most tests work on. Both must exist in layer 0, because
// BoxOf uses the key it gets back without a null check.
constexpr int CodeCaps = 20;
constexpr int CodeF1 = 112;

// A key as an X11 server reports it: keysym, keycode and the Qt key.
struct TX11 {
    // Also decides the event text: Send turns a keysym from 0x20 to 0x7e into that character and
    // leaves the text empty for the rest.
    quint32 Keysym;
    quint32 Keycode;
    int QtKey;
};

// Left Control lies outside the printable range, so Send gives it no text, while 0x63 for LetterC
// arrives with the text "c".
const TX11 ControlL{0xffe3, 37, Qt::Key_Control};
const TX11 LetterC{0x63, 54, Qt::Key_C};
const TX11 LetterH{0x68, 43, Qt::Key_H};
const TX11 LetterI{0x69, 31, Qt::Key_I};
const TX11 Escape{0xff1b, 9, Qt::Key_Escape};

// Delivers one key event to the native window instead of a widget, so it takes the route of a real
// key. sendEvent is synchronous: whatever the event causes has happened when this returns, and
// tests can check results on the next line.
void Send(QWindow* window, const TX11& key, bool press)
{
    // After the modifiers come the native scan code, native virtual key and native modifiers,
    // filled with keycode, keysym and 0. No event ever says that Ctrl is down, so Ctrl+C can only
    // be recognised from the ControlL press sent before it.
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key.QtKey, Qt::NoModifier, key.Keycode,
                    key.Keysym, 0,
                    key.Keysym >= 0x20 && key.Keysym < 0x7f ? QString(QChar(key.Keysym)) : QString());
    QCoreApplication::sendEvent(window, &event);
}

void Tap(QWindow* window, const TX11& key)
{
    Send(window, key, true);
    Send(window, key, false);
}

} // namespace

// Runs every test against a newly built main window on its own fixture. The accessors below read
// through FForm on each call, so they are valid only between init and cleanup.
class TestMacroEditorWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TMainWindowFixture> FFixture;
    // Built on the fixture's Session and Services, so it has to go first. Declared after FFixture,
    // it would also be destroyed before it without cleanup.
    std::unique_ptr<TFormMain> FForm;

    TFormMain& Form() { return *FForm; }
    TMacroEditor& Macro() { return *FForm->MacroEditor(); }
    TLayoutEditor& Layout() { return *FForm->LayoutEditor(); }
    TBaseKeyService& Service() { return *FForm->KeyService(); }
    // Looks in layer 0 only; the tests here never edit another layer.
    TKBKey* KeyOf(int code) { return Service().KeyInLayer(0, code); }
    // Goes from code to key to position, because the layout editor finds its boxes by position.
    TLabelBox* BoxOf(int code) { return Layout().FindKeyBox(KeyOf(code)->Position); }
    // Calls the menu handler directly with the action of that name instead of clicking a widget,
    // so the entry need not be visible on screen.
    void ChooseEntry(const char* label)
    {
        Layout().MenuLabelClick(Layout().ActionPanel()->ActionNamed(QString::fromLatin1(label)));
    }

private slots:
    // Builds the window in the order a start needs: the drive is in place before TFormMain is
    // constructed, and the form is activated before it is shown.
    void init()
    {
        FFixture = std::make_unique<TMainWindowFixture>();
        FFixture->UseRootAsVDrive();
        FForm = std::make_unique<TFormMain>(FFixture->Session, FFixture->Services);
        QCOMPARE(FForm->StartupFailed(), false);
        FForm->FormActivate(); // its one offer of the intro, answered by the fixture, before it shows
        FForm->show();
        FForm->activateWindow();
        // Keyboard focus works only in an active window, and the focus tests would otherwise
        // depend on timing.
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        // Drops what startup asked, so that a test comparing Titles() sees only the questions it
        // caused itself.
        FFixture->Services.Requests.clear();
    }
    void cleanup()
    {
        FForm.reset();
        FFixture.reset();
    }

    // Follows the panel through its open and closed states, with no key selected at any point.
    void macroEntryOpensThePanelBelowTheKeyboard()
    {
        QVERIFY(!Macro().isVisible());
        ChooseEntry("lblMacro");
        QVERIFY(Macro().PanelOpen());
        QVERIFY(Macro().isVisible());
        QCOMPARE(Control(Form(), "pnlMacro"), &Macro());
        const QRect keyboard = Control<TKeyboardPicture>(Form(), "imgKeyboardBack")->geometry();
        QCOMPARE(Macro().geometry().right(), keyboard.right());
        // QRect::bottom() is the last row inside the rectangle, so the panel may touch the
        // keyboard picture but not overlap it.
        QVERIFY(Macro().y() > keyboard.bottom());
        // With no key selected the header asks for one; the recording test sees it name the key
        // instead.
        QCOMPARE(Macro().pnlAssignMacro->text(), QStringLiteral("Select a key above"));
        // The same row is checked before and after closing, as its highlight has to follow the
        // panel's state.
        auto* row = static_cast<TActionPicture*>(Layout().ActionPanel()->ActionNamed("lblMacro")->Picture);
        QVERIFY(row->Highlighted());
        // The entry again, or the Lighting tab, closes it.
        ChooseEntry("lblMacro");
        QVERIFY(!Macro().PanelOpen());
        QVERIFY(!row->Highlighted());
        // Opens the panel again, so that the tab switch below has something to close.
        ChooseEntry("lblMacro");
        Form().SwitchTab(TMainTab::Lighting);
        QVERIFY(!Macro().PanelOpen());
        QVERIFY(!Macro().isVisible());
    }

    // Takes one macro the whole way: recorded from keys, extended from the menu and the timing
    // dialog, accepted, then saved and read back from the file.
    void recordThroughTheHookAndSave()
    {
        QTest::mouseClick(BoxOf(CodeF1), Qt::LeftButton);
        ChooseEntry("lblMacro");
        QCOMPARE(Macro().pnlAssignMacro->text(), QStringLiteral("Assign to F1"));
        QWindow* window = Form().windowHandle();
        // Ctrl is held only around C. It becomes the modifier state of that item and makes no item
        // of its own, so the three letters give three items and only the first carries "LC".
        Send(window, ControlL, true);
        Tap(window, LetterC);
        Send(window, ControlL, false);
        Tap(window, LetterH);
        Tap(window, LetterI);
        TKBKey* f1 = KeyOf(CodeF1);
        QCOMPARE(f1->Macro1.Count(), 3);
        QCOMPARE(f1->Macro1.Items(0)->ModifierState, QStringLiteral("LC"));
        QVERIFY(Layout().MacroModified());
        QVERIFY(Form().Document()->LayoutChanged());
        // Keys typed while the panel is open go into the macro and must not remap F1 itself.
        QVERIFY(!KeyOf(CodeF1)->IsRemapped);
        // A click on the panel's background keeps the key selected.
        QTest::mouseClick(&Macro(), Qt::LeftButton, {}, QPoint(4, Macro().height() - 4));
        QCOMPARE(Layout().SelectedKey(), f1);
        // No question may have come up either: the click on the background does not count as
        // leaving the modified macro.
        QCOMPARE(FFixture->Services.Titles(), QStringList());
        // A Double-Click from the menu and a custom delay from the timing dialog.
        Macro().btnMouseClicksMacro->click();
        // Entry 5 adds two left clicks with a 125 delay between them, seen below as
        // {lmous}{d125}{lmous}.
        Macro().lbMenuMacroClick(5);
        // Registered before the click that opens the dialog, because the dialog is handled while
        // that click is still running.
        FFixture->Services.OnWindow<TFormTimingDelays>([](TFormTimingDelays& form) {
            form.eCustomDelay->setText(QStringLiteral("40"));
            form.btnAccept->click();
        });
        Macro().btnTimingDelays->click();
        // The delay typed as 40 is padded to three digits, {d040}. The editor shows Ctrl+C as one
        // unit, whereas the saved file below writes the modifier as separate tokens around the c.
        QCOMPARE(Macro().memoMacro->Text(), QStringLiteral("{lctrl+c}hi{lmous}{d125}{lmous}{d040}"));
        // Done of the macro editor accepts the macro and also ends the selection of the key.
        Macro().btnDoneMacro->click();
        QVERIFY(!Layout().KeySelected());
        QVERIFY(f1->HasMacros);
        QCOMPARE(BoxOf(CodeF1)->BorderColor(), QColor(0x1E, 0x9A, 0xD6));
        Control<TPictureButton>(Form(), "btnSave")->click();
        // Read from disk after btnSave, so this checks the written bytes, including the CRLF line
        // end, and not the state in memory.
        const QByteArray saved = ReadAll(FFixture->Layout(1));
        QVERIFY2(saved.contains("{F1}>{s5}{x1}{-lctrl}{c}{+lctrl}{h}{i}{lmous}{d125}{lmous}{d040}\r\n"),
                 saved.constData());
    }

    // A focused slider moves with the arrow keys; they are not recorded into the macro.
    void focusedSliderTakesArrowKeys()
    {
        QTest::mouseClick(BoxOf(CodeF1), Qt::LeftButton);
        ChooseEntry("lblMacro");
        Macro().sliderMacroSpeed->setFocus();
        const double before = Macro().sliderMacroSpeed->Position();
        // The keysym is outside the printable range, so the event carries no text and the slider
        // must react to the Qt key.
        const TX11 right{0xff53, 114, Qt::Key_Right};
        Tap(Form().windowHandle(), right);
        // Both halves matter: an unchanged macro alone would also pass if the key had been lost on
        // the way.
        QCOMPARE(KeyOf(CodeF1)->Macro1.Count(), 0);
        QVERIFY(Macro().sliderMacroSpeed->Position() != before);
    }

    // Holding a key gives one item wherever the focus is in the editor, however the window system
    // sends its repeats.
    void heldKeyGivesOneItem_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("script");
        // Four focus places times three scripts give twelve rows. In a script +a presses, -a
        // releases, *a is a repeat marked as such, and ^a is a release followed by a press, as X
        // sends repeats.
        for (const char* focus : {"memoMacro", "sliderMacroSpeed", "sliderMultiplay", "button"}) {
            QTest::addRow("%s, marked repeats", focus) << focus << "+a *a *a *a *a -a";
            QTest::addRow("%s, X release and press pairs", focus) << focus << "+a ^a ^a ^a ^a ^a -a";
            QTest::addRow("%s, both", focus) << focus << "+a ^a *a ~a *a ^a -a";
        }
    }
    void heldKeyGivesOneItem()
    {
        QFETCH(QString, focus);
        QFETCH(QString, script);
        QTest::mouseClick(BoxOf(CodeF1), Qt::LeftButton);
        ChooseEntry("lblMacro");
        if (focus == u"button") {
            // Buttons take no focus: a click leaves it where it was, here nowhere.
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
            // The second click takes back the first, so the letter is recorded without Ctrl and
            // the text check for a plain "a" holds in this row too.
            QTest::mouseClick(Macro().btnLeftCtrl, Qt::LeftButton);
            QTest::mouseClick(Macro().btnLeftCtrl, Qt::LeftButton);
        } else {
            // The focus column holds object names, so renaming one of these widgets makes the
            // lookup return null and the row fail here.
            auto* target = Macro().findChild<QWidget*>(focus);
            QVERIFY(target);
            target->setFocus(Qt::MouseFocusReason);
            QVERIFY(target->hasFocus());
        }
        // In "+a *a *a *a *a -a" the key goes down once and repeats four times; only the first
        // press may add an item.
        PlayKeys(Form().windowHandle(), script);
        QCOMPARE(KeyOf(CodeF1)->Macro1.Count(), 1);
        QCOMPARE(Macro().memoMacro->Text(), QStringLiteral("a"));
    }

    // A modal window over the editor while a key is held: its repeats after it closed add nothing.
    void keyHeldOverADialogAddsNothing_data()
    {
        QTest::addColumn<bool>("pressedBefore");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("pressed in the dialog, X pairs after") << false << "^a ^a -a";
        QTest::newRow("pressed in the dialog, marked repeats after") << false << "*a *a -a";
        QTest::newRow("pressed before, X pairs after") << true << "^a ^a -a";
    }
    void keyHeldOverADialogAddsNothing()
    {
        // Tells whether the first press comes before the dialog opens, and should be recorded, or
        // while it is open, and should not.
        QFETCH(bool, pressedBefore);
        QFETCH(QString, afterwards);
        QTest::mouseClick(BoxOf(CodeF1), Qt::LeftButton);
        ChooseEntry("lblMacro");
        Macro().memoMacro->setFocus(Qt::MouseFocusReason);
        QWindow* window = Form().windowHandle();
        if (pressedBefore)
            PlayKeys(window, QStringLiteral("+a"));
        // The dialog is handled inside the click below, so capturing locals by reference is fine.
        // The keys still go to the main window's handle while the dialog is open, and Cancel
        // closes it without adding a delay to the macro.
        FFixture->Services.OnWindow<TFormTimingDelays>([&](TFormTimingDelays& form) {
            PlayKeys(window, pressedBefore ? QStringLiteral("^a ^a") : QStringLiteral("+a ^a"));
            form.btnCancel->click();
        });
        Macro().btnTimingDelays->click();
        PlayKeys(window, afterwards);
        // Only a press made before the dialog counts. With pressedBefore the single "+a" stays as
        // one item; otherwise the macro stays empty although the key is still repeating after the
        // dialog has closed.
        QCOMPARE(KeyOf(CodeF1)->Macro1.Count(), pressedBefore ? 1 : 0);
    }

    void leavingAModifiedMacroAsks()
    {
        QTest::mouseClick(BoxOf(CodeF1), Qt::LeftButton);
        ChooseEntry("lblMacro");
        // One recorded letter is enough to make the macro modified, which is what brings up the
        // question.
        Tap(Form().windowHandle(), LetterH);
        // Queued before the click, since the question is asked and answered while the click is
        // being handled. Cancel must leave F1 selected.
        FFixture->Services.Answers.enqueue(ModalResultCancel);
        QTest::mouseClick(BoxOf(CodeCaps), Qt::LeftButton);
        QCOMPARE(FFixture->Services.Titles(), QStringList{"Apply changes"});
        QCOMPARE(Layout().SelectedKey(), KeyOf(CodeF1));
        // No drops the edit and moves on; the editor follows the new key.
        FFixture->Services.Answers.enqueue(ModalResultNo);
        QTest::mouseClick(BoxOf(CodeCaps), Qt::LeftButton);
        QCOMPARE(KeyOf(CodeF1)->Macro1.Count(), 0);
        QCOMPARE(Layout().SelectedKey(), KeyOf(CodeCaps));
        QCOMPARE(Macro().pnlAssignMacro->text(), QStringLiteral("Assign to Caps Lock"));
    }

    void doneOfTheKeyRefusesDuplicateCoTriggers()
    {
        QTest::mouseClick(BoxOf(CodeF1), Qt::LeftButton);
        ChooseEntry("lblMacro");
        Tap(Form().windowHandle(), LetterH);
        Macro().rgMacro2->click();
        Tap(Form().windowHandle(), LetterI);
        // This is Done of the key, not btnDoneMacro of the editor; it refuses the pair and leaves
        // the key selected.
        Control<TPictureButton>(Form(), "btnDone")->click();
        QCOMPARE(FFixture->Services.Titles(), QStringList{"Duplicate Macro Trigger"});
        QVERIFY(Layout().KeySelected());
        // Cancel of the key puts its macros back as they were.
        Control<TPictureButton>(Form(), "btnCancel")->click();
        // F1 had no macros when it was selected, so putting them back means none.
        QCOMPARE(KeyOf(CodeF1)->MacroCount(), 0);
        QVERIFY(!Layout().KeySelected());
    }

    void tapAndHoldTakesKeysFromTheHook()
    {
        QTest::mouseClick(BoxOf(CodeCaps), Qt::LeftButton);
        // The handler shows and activates the dialog itself, because its edit fields take keys
        // only with real focus. A failed QVERIFY in here leaves just the lambda, and the checks
        // after ChooseEntry then fail as well.
        FFixture->Services.OnWindow<TFormTapAndHold>([](TFormTapAndHold& form) {
            form.show();
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            QTRY_VERIFY(form.eTapAction->hasFocus());
            // Escape has to be taken as the tap key instead of closing the dialog.
            Tap(form.windowHandle(), Escape);
            form.eHoldAction->setFocus();
            Send(form.windowHandle(), ControlL, true);
            Send(form.windowHandle(), ControlL, false);
            form.eTimingDelay->setText(QStringLiteral("180"));
            form.btnAccept->click();
        });
        ChooseEntry("lblTapHold");
        TKBKey* caps = KeyOf(CodeCaps);
        QVERIFY(caps->HasTapHold);
        // The codes follow the Windows virtual keys: 27 is Escape and 162 is left Control, not the
        // generic Control code.
        QCOMPARE(int(caps->TapKey->Code), 27);
        QCOMPARE(int(caps->HoldKey->Code), 162);
        QCOMPARE(caps->TapHoldTime, 180);
        // Accepting the dialog leaves the change pending; btnDone below settles it before the
        // layout lines are checked.
        QVERIFY(Layout().KeyChangePending());
        QCOMPARE(BoxOf(CodeCaps)->text(), caps->TapKey->LongName + u'\n' + caps->HoldKey->LongName);
        Control<TPictureButton>(Form(), "btnDone")->click();
        QVERIFY(Service().BuildLayoutLines().contains(QStringLiteral("[caps]>[esc][t&h180][lctrl]")));
        QCOMPARE(Form().TapHoldTotal(), 1);
    }
};

QTEST_MAIN(TestMacroEditorWindow)
#include "test_macro_editor_window.moc"
