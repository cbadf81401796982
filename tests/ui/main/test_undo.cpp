// SPDX-License-Identifier: GPL-3.0-or-later
// Undo, Redo and Revert to saved in the main window: every kind of step on both layers and both
// tabs, the changed flags, the shortcuts and the bad cases.
#include "support/form_control.h"
#include "support/key_events.h"
#include "support/main_window_fixture.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "ui/common/u_key_hook.h"
#include "ui/layout/u_action_menus.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_form_tapandhold.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/layout/u_macro_editor.h"
#include "ui/lighting/u_effect_editor.h"
#include "ui/lighting/u_lighting_effects.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_label_box.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_speed_knob.h"
#include "ui/widgets/u_toggle_switch.h"

#include <QLabel>
#include <QLineEdit>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// Drives a real main window with mouse clicks, scripted keys and handler calls, and checks what
// Undo, Redo and Revert do to the profile. init builds a fresh window on a fresh fixture for every
// test row, and cleanup takes both down. TakeStep turns a row's name into one step; the tests then
// compare snapshots from Text() taken before and after the buttons are pressed. The fixture's
// Services stand between the window and its questions: answers are queued before the click that
// asks, and the requests made are recorded for checking.
constexpr int CodeTab = 9;
constexpr int CodeCaps = 20;
constexpr int CodeF1 = 112;
// Queued in Services.Answers as the reply to a question, so each must be enqueued before the click
// that raises it.
constexpr int AnswerYes = 6;
constexpr int AnswerNo = 7;
constexpr int AnswerCancel = 2;

// A snapshot of both halves of the profile as the lines the service would write. Comparing the two
// together also catches a layout step that disturbs the lighting, or the reverse.
struct TProfileText {
    QStringList Layout;
    QStringList Lighting;
    // Compares both lists line by line and in order, which QCOMPARE needs to take this type.
    bool operator==(const TProfileText&) const = default;
};

} // namespace

namespace QTest {
// QCOMPARE prints a failed comparison through this. It has to be specialised before the first
// QCOMPARE of the type, hence its place ahead of the test class.
template <> char* toString(const TProfileText& text)
{
    // Qt Test releases the returned text with delete[], so it has to be a qstrdup copy; the
    // temporary byte array is gone when the statement ends.
    return qstrdup(("layout:\n" + text.Layout.join(u'\n') + "\nlighting:\n" + text.Lighting.join(u'\n'))
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TestUndo : public QObject {
    Q_OBJECT

    std::unique_ptr<TMainWindowFixture> FFixture;
    // Built on the fixture's Session and Services, so it is declared after the fixture: members
    // are destroyed in reverse order and the window goes first.
    std::unique_ptr<TFormMain> FForm;

    TMainWindowFixture& Fixture() { return *FFixture; }
    TFormMain& Form() { return *FForm; }
    // This and the accessors below dereference without a check, so they hold only between a
    // completed init and cleanup.
    TLayoutEditor& Editor() { return *FForm->LayoutEditor(); }
    TEffectEditor& Lighting() { return *FForm->LightingEditor(); }
    TBaseKeyService& Service() { return *FForm->KeyService(); }
    TProfileDocument& Document() { return *FForm->Document(); }
    // Built from the keys in memory, not from the files, so a change that is still pending on a
    // key shows here before Done is pressed.
    TProfileText Text() { return {Service().BuildLayoutLines(), Service().BuildLightingLines()}; }
    // Falls back to 0, the top layer, when no layer is current.
    int Layer() { return Service().CurrentLayer ? Service().CurrentLayer->LayerIndex : 0; }
    // The box of the key that has this code on the top layer, whichever layer is shown.
    TLabelBox* BoxOf(int defaultCode)
    {
        // The code is looked up on layer 0 but the box is found by position, so the same box is
        // returned while the Fn layer is shown.
        const TKBKey* key = Service().KeyInLayer(0, defaultCode);
        return key ? Editor().FindKeyBox(key->Position) : nullptr;
    }
    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Keys go to the native window rather than to a chosen widget, so focus and shortcuts decide
    // who gets them. The handle exists once the window has been shown, which init sees to.
    void Keys(const QString& script) { PlayKeys(Form().windowHandle(), script); }
    // The switch is on for the top layer: layer 0 checks it, layer 1 unchecks it.
    void ShowLayer(int layer) { Control<TToggleSwitch>(Form(), "swLayerSwitch")->setChecked(layer == 0); }
    // The table counts the tabs 0 (Layout) and 1 (Lighting), so that 1 - tab is the other one.
    static TMainTab TabOf(int tab) { return tab == 1 ? TMainTab::Lighting : TMainTab::Layout; }
    void ShowTab(int tab)
    {
        // SwitchTab is left out when the tab is already in view, so that a test starts without a
        // needless switch.
        if (Form().ShownTab() != TabOf(tab))
            Form().SwitchTab(TabOf(tab));
    }
    void ChooseEntry(const char* name)
    {
        Editor().MenuLabelClick(Editor().ActionPanel()->ActionNamed(QString::fromLatin1(name)));
    }
    void UseEffect(int effect)
    {
        // Choosing another effect is a step in itself. Callers therefore follow this with
        // Document().Reset() when they want their own step to be the first in the history.
        if (Service().Effect() != effect)
            Lighting().ImageMenuClick(effect);
    }
    QString ImportFile(const QByteArray& text)
    {
        // Each call overwrites the same scratch file. The path is handed to Services.NextOpenFile,
        // which takes the place of the user picking a file.
        const QString path = Fixture().Scratch.path() + QStringLiteral("/import.txt");
        WriteAll(path, text);
        return path;
    }

    // One kind of step, taken on the shown layer of its tab through the window's own controls.
    void TakeStep(const QString& kind)
    {
        using E = LightingEffect;
        auto& answers = Fixture().Services.Answers;
        // Selecting the key and typing leaves a pending change; the click on Done turns it into a
        // step.
        if (kind == u"remap") {
            Click(BoxOf(CodeTab));
            Keys(QStringLiteral("+b -b"));
            Click(Control<TPictureButton>(Form(), "btnDone"));
        } else if (kind == u"reset key") {
            // Caps Lock is remapped first, since a key with nothing set on it would have nothing
            // to reset.
            Click(BoxOf(CodeCaps));
            Keys(QStringLiteral("+b -b"));
            Click(Control<TPictureButton>(Form(), "btnDone"));
            // Drops the remap from the history and makes the remapped state the saved one. Without
            // it the history would hold two steps and undoing one would still leave the right text
            // by chance of order.
            Document().Reset();
            Click(BoxOf(CodeCaps));
            answers.enqueue(AnswerYes);
            Click(Control<TPictureButton>(Form(), "btnResetKey"));
        } else if (kind == u"macro") {
            Click(BoxOf(CodeF1));
            ChooseEntry("lblMacro");
            Keys(QStringLiteral("+a -a +b -b"));
            // Two presses with their releases are stored as two entries, not four. A failing check
            // here returns from TakeStep alone, and the calling test goes on to its own checks.
            QCOMPARE(Service().KeyAtPosition(Service().CurrentLayer, BoxOf(CodeF1)->Index())->Macro1.Count(),
                     2);
            Form().MacroEditor()->btnDoneMacroClick();
        } else if (kind == u"tap and hold") {
            // Registered before the menu entry is chosen, because the form opens during that call
            // and has to be filled in and accepted from inside it.
            Fixture().Services.OnWindow<TFormTapAndHold>([](TFormTapAndHold& form) {
                form.SetActionFromKey(27, form.eTapAction);
                form.SetActionFromKey(162, form.eHoldAction);
                form.btnAccept->click();
            });
            Click(BoxOf(CodeCaps));
            ChooseEntry("lblTapHold");
            // Replaces the callback with an empty one, so the answer given here does not carry
            // over to a later tap and hold window.
            Fixture().Services.OnWindow<TFormTapAndHold>({});
            Click(Control<TPictureButton>(Form(), "btnDone"));
        } else if (kind == u"disable key") {
            // Disabling goes through the same Done button as a remap, and its step carries the
            // remap's name in the table of kinds.
            Click(BoxOf(CodeTab));
            ChooseEntry("lblDisableKey");
            Click(Control<TPictureButton>(Form(), "btnDone"));
        } else if (kind == u"list action") {
            Click(BoxOf(CodeTab));
            // Opens the media list for the selected key, then picks the entry at index 2; Done
            // commits it like a typed key.
            Form().ActionMenus()->PopupLabelClick(QStringLiteral("lblMedia"), nullptr);
            Form().ActionMenus()->lbMenuClick(2);
            Click(Control<TPictureButton>(Form(), "btnDone"));
        } else if (kind == u"preset") {
            answers.enqueue(AnswerYes);
            HotkeyPresetClickForTest();
        } else if (kind == u"reset all") {
            answers.enqueue(AnswerYes);
            Click(Control<TPictureButton>(Form(), "btnResetAll"));
        } else if (kind == u"import layout") {
            // The file sets keys on both layers, whichever one is shown, which is why the expected
            // step name has no layer in it.
            Fixture().Services.NextOpenFile = ImportFile("[tab]>[b]\r\nfn [tab]>[c]\r\n{F2}>{a}{b}\r\n");
            Click(Control<TPictureButton>(Form(), "btnImport"));
        } else if (kind == u"effect") {
            // Starting from Wave makes sure that choosing Rain is a real change.
            UseEffect(E::Wave);
            Document().Reset();
            Lighting().ImageMenuClick(E::Rain);
        } else if (kind == u"colour") {
            UseEffect(E::Monochrome);
            Document().Reset();
            Lighting().SetEffectColor(0x1020F0);
        } else if (kind == u"speed") {
            UseEffect(E::Wave);
            Document().Reset();
            // Picks a position that differs from the present speed: 2 goes to 7, and any other
            // speed, say 5, goes to 2. Setting the same speed again would be no change to undo.
            Lighting().knobSpeed->SetPosition(Service().Speed() == 2 ? 7 : 2);
            // Plays the release that ends a turn of the knob; the position and the release
            // together have to come out as one step.
            Lighting().knobSpeedMouseUp();
        } else if (kind == u"direction") {
            UseEffect(E::Wave);
            Document().Reset();
            // Takes a button according to the present direction, as with the speed: 2 goes to
            // Right, any other value to Up.
            Lighting().btnDirectionClick(Service().Direction() == 2 ? Lighting().btnDirRight
                                                                    : Lighting().btnDirUp);
        } else if (kind == u"paint key") {
            UseEffect(E::Marlowind);
            Document().Reset();
            Lighting().PaintKey(Lighting().FindKeyBox(10), 0x00FF00);
        } else if (kind == u"zone") {
            UseEffect(E::Marlowind);
            // The painting colour is chosen ahead of the Reset, so that this colour change is not
            // counted beside the zone.
            Lighting().SetEffectColor(0x00FF00);
            Document().Reset();
            Lighting().ApplyZone(2);
        } else if (kind == u"erase") {
            UseEffect(E::Marlowind);
            // Gives the key a colour first, so that the erase has something to take away.
            Lighting().PaintKey(Lighting().FindKeyBox(10), 0x00FF00);
            Document().Reset();
            // Painting with colour 0 is the erase; the step gets a name of its own instead of "Key
            // painted".
            Lighting().PaintKey(Lighting().FindKeyBox(10), 0);
        } else if (kind == u"reset all lighting") {
            UseEffect(E::Marlowind);
            Lighting().SetEffectColor(0x00FF00);
            // Paints the lighting before the Reset, so that Reset All has colours to clear and the
            // text really changes.
            Lighting().ApplyZone(0);
            Document().Reset();
            answers.enqueue(AnswerYes);
            // The same button as in "reset all": the tab in view decides that the lighting is
            // reset here. Import works in the same way.
            Click(Control<TPictureButton>(Form(), "btnResetAll"));
        } else if (kind == u"import lighting") {
            Fixture().Services.NextOpenFile = ImportFile("[wave]>[spd2][dirup]\r\nfn [rain]>[spd4]\r\n");
            Click(Control<TPictureButton>(Form(), "btnImport"));
        } else {
            QFAIL("unknown step");
        }
    }

    // The hotkey preset through the window's own action menus.
    void HotkeyPresetClickForTest()
    {
        Form().ActionMenus()->PopupLabelClick(QStringLiteral("lblPreHotkeys"), nullptr);
        Form().ActionMenus()->lbMenuClick(0);
    }

private slots:
    void init()
    {
        FFixture = std::make_unique<TMainWindowFixture>();
        // Has to come before the window is made, since the window loads its profile from the
        // v-Drive while it starts.
        FFixture->UseRootAsVDrive();
        FForm = std::make_unique<TFormMain>(FFixture->Session, FFixture->Services);
        QCOMPARE(FForm->StartupFailed(), false);
        FForm->show();
        FForm->activateWindow();
        // Scripted keys and shortcuts need an active window, so a test must not begin before it is
        // one.
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        // With a merge window of zero, steps taken in quick succession stay separate; the tests
        // rely on that when they count them.
        Document().SetMergeWindow(0);
        // Forgets whatever was asked or shown during the start, so that Titles() lists the test's
        // own requests.
        FFixture->Services.Requests.clear();
    }
    void cleanup()
    {
        // The layout editor filters the events of this picture. It is taken off first, so that
        // events sent while the window is being destroyed do not reach an editor that is half
        // gone.
        if (FForm)
            Control(*FForm, "imgKeyboardLayout")->removeEventFilter(FForm->LayoutEditor());
        // The window goes before the fixture whose Session and Services it uses.
        FForm.reset();
        FFixture.reset();
    }

    void buttonsAreNamedAndStartDisabled()
    {
        QCOMPARE(Control<TPictureButton>(Form(), "btnUndo")->accessibleName(), QStringLiteral("Undo"));
        QCOMPARE(Control<TPictureButton>(Form(), "btnRedo")->accessibleName(), QStringLiteral("Redo"));
        QCOMPARE(Control<TPictureButton>(Form(), "btnRevert")->accessibleName(),
                 QStringLiteral("Revert to saved"));
        QCOMPARE(Control<TPictureButton>(Form(), "btnUndo")->isEnabled(), false);
        QCOMPARE(Control<TPictureButton>(Form(), "btnRedo")->isEnabled(), false);
        // With no step to name, the tooltip is the bare word; after a step it becomes "Undo: " and
        // the step's name.
        QCOMPARE(Control<TPictureButton>(Form(), "btnUndo")->toolTip(), QStringLiteral("Undo"));
        // Beside Save As, on the profile row.
        QCOMPARE(Control<TPictureButton>(Form(), "btnUndo")->y(),
                 Control<TPictureButton>(Form(), "btnSaveAs")->y());
        QVERIFY(Control<TPictureButton>(Form(), "btnUndo")->x() >
                Control<TPictureButton>(Form(), "btnSaveAs")->x());
    }

    void everyStepUndoesAndRedoes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("layer");
        QTest::addColumn<QString>("name");
        const struct {
            const char* Kind;
            int Tab;
            const char* Name;
        } kinds[] = {
            {"remap", 0, "Tab remapped on the %1 layer"},
            {"reset key", 0, "Caps Lock reset on the %1 layer"},
            {"macro", 0, "Macros of F1 changed on the %1 layer"},
            {"tap and hold", 0, "Tap and hold set on Caps Lock on the %1 layer"},
            {"disable key", 0, "Tab remapped on the %1 layer"},
            {"list action", 0, "Tab remapped on the %1 layer"},
            {"preset", 0, "Marlowind2 Hotkeys inserted"},
            {"reset all", 0, "Reset All"},
            {"import layout", 0, "Layout imported"},
            {"effect", 1, "Rain chosen on the %1 layer"},
            {"colour", 1, "Colour changed on the %1 layer"},
            {"speed", 1, "Speed changed on the %1 layer"},
            {"direction", 1, "Direction changed on the %1 layer"},
            {"paint key", 1, "Key painted on the %1 layer"},
            {"zone", 1, "Zone painted on the %1 layer"},
            {"erase", 1, "Key colour erased on the %1 layer"},
            {"reset all lighting", 1, "Reset All"},
            {"import lighting", 1, "Lighting imported"},
        };
        // 18 kinds on two layers make 36 rows. The name's %1 becomes the layer, as in "Tab
        // remapped on the Fn layer"; names without it stay the same for both rows.
        for (const auto& kind : kinds) {
            for (int layer = 0; layer < 2; ++layer) {
                const QString layerName = layer == 0 ? QStringLiteral("Top") : QStringLiteral("Fn");
                QTest::addRow("%s, %s layer", kind.Kind, qPrintable(layerName))
                    << QString::fromLatin1(kind.Kind) << kind.Tab << layer
                    << QString::fromLatin1(kind.Name).replace(QStringLiteral("%1"), layerName);
            }
        }
    }
    void everyStepUndoesAndRedoes()
    {
        QFETCH(QString, kind);
        QFETCH(int, tab);
        QFETCH(int, layer);
        QFETCH(QString, name);
        ShowTab(tab);
        ShowLayer(layer);
        // Makes the state shown now the saved one with an empty history, so the checks on the
        // flags and the count below start from here.
        Document().Reset();
        Fixture().Services.Requests.clear();
        TakeStep(kind);
        QVERIFY(Document().CanUndo());
        const TProfileText after = Text();
        // Steps taken by the preparation above are undone first, down to the state before this one.
        QCOMPARE(Document().UndoCount(), 1);
        QCOMPARE(Document().UndoName(), name);
        QCOMPARE(Control<TPictureButton>(Form(), "btnUndo")->toolTip(),
                 QStringLiteral("Undo: ") + Document().UndoName());
        QCOMPARE(Control<TPictureButton>(Form(), "btnUndo")->accessibleDescription(),
                 Control<TPictureButton>(Form(), "btnUndo")->toolTip());

        // Undo from the other tab and layer: the step's own tab and layer come into view.
        ShowTab(1 - tab);
        ShowLayer(1 - layer);
        Click(Control<TPictureButton>(Form(), "btnUndo"));
        const TProfileText undone = Text();
        QCOMPARE(Form().ShownTab(), TabOf(tab));
        // An imported layout shows from its top layer, as a loaded one does.
        QCOMPARE(Layer(), kind == u"import layout" ? 0 : layer);
        QCOMPARE(Document().CanUndo(), false);
        // The undo leads back to the state at the last Reset, which counts as saved, so neither
        // flag may stay set.
        QCOMPARE(Form().Document()->LayoutChanged() || Form().Document()->LightingChanged(), false);
        QCOMPARE(Control<TPictureButton>(Form(), "btnRedo")->toolTip(),
                 QStringLiteral("Redo: ") + Document().RedoName());
        // Guards the comparisons around it: a step that changed nothing would pass every check for
        // equal text.
        QVERIFY(undone != after);

        ShowTab(1 - tab);
        Click(Control<TPictureButton>(Form(), "btnRedo"));
        QCOMPARE(Text(), after);
        QCOMPARE(Form().ShownTab(), TabOf(tab));
        QCOMPARE(Form().Document()->LayoutChanged() || Form().Document()->LightingChanged(), true);
        // A second undo has to give the same text as the first, which shows that the redo left the
        // step fit to be undone again.
        Click(Control<TPictureButton>(Form(), "btnUndo"));
        QCOMPARE(Text(), undone);
        // Leaves out the first letter to match both "Error" and "error" in a title.
        QCOMPARE(Fixture().Services.Titles().filter(QStringLiteral("rror")), QStringList());
    }

    void flagsFollowTheSavedState()
    {
        QCOMPARE(Form().Document()->LayoutChanged(), false);
        Click(BoxOf(CodeTab));
        Keys(QStringLiteral("+b -b"));
        QCOMPARE(Form().Document()->LayoutChanged(), true); // pending
        // Cancel drops the pending change without making a step, and the flag goes back with it.
        Click(Control<TPictureButton>(Form(), "btnCancel"));
        QCOMPARE(Form().Document()->LayoutChanged(), false);
        Click(BoxOf(CodeTab));
        Keys(QStringLiteral("+b -b"));
        Click(Control<TPictureButton>(Form(), "btnDone"));
        QCOMPARE(Form().Document()->LayoutChanged(), true);
        Click(Control<TPictureButton>(Form(), "btnUndo"));
        QCOMPARE(Form().Document()->LayoutChanged(), false);
        Click(Control<TPictureButton>(Form(), "btnRedo"));
        QCOMPARE(Form().Document()->LayoutChanged(), true);
        // A save keeps the history; the saved state is now the one after the step.
        QVERIFY(Form().SaveProfile(false));
        QCOMPARE(Form().Document()->LayoutChanged(), false);
        QCOMPARE(Document().CanUndo(), true);
        Click(Control<TPictureButton>(Form(), "btnUndo"));
        // The flag compares with the saved state and not with the start of the history: one undo
        // away from the save is a change, and the redo after it clears the flag again.
        QCOMPARE(Form().Document()->LayoutChanged(), true);
        Click(Control<TPictureButton>(Form(), "btnRedo"));
        QCOMPARE(Form().Document()->LayoutChanged(), false);
        // Back at the saved state closing asks nothing.
        Fixture().Services.Requests.clear();
        // No answer is queued, so the result has to come without a question.
        QCOMPARE(Form().ConfirmSaveChanges(false), true);
        QCOMPARE(Fixture().Services.Titles(), QStringList());
        // Another profile clears the history.
        Form().imgProfileClick();
        // The list index counts from 0, so entry 1 is profile 2.
        Form().lbProfileClick(1);
        QCOMPARE(Form().ProfileNumber(), 2);
        QCOMPARE(Document().CanUndo(), false);
        QCOMPARE(Document().CanRedo(), false);
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("undoCount");
        QTest::addColumn<int>("redoCount");
        // What Tab is remapped to at the end, empty for no remap. A single undo takes back Caps
        // Lock, the later step, so Tab keeps its "b".
        QTest::addColumn<QString>("tabRemap");
        // Two steps are taken first: Tab → B, then Caps Lock → B.
        QTest::newRow("ctrl z undoes") << ""
                                       << "+Control_L +z -z -Control_L" << 1 << 1 << "b";
        QTest::newRow("right ctrl z undoes") << ""
                                             << "+Control_R +z -z -Control_R" << 1 << 1 << "b";
        QTest::newRow("ctrl z twice") << ""
                                      << "+Control_L +z -z +z -z -Control_L" << 0 << 2 << "";
        // Starts from two steps: the undo leaves 1 and 1, the redo brings back 2 and 0. The script
        // writes a capital Z because Shift is held.
        QTest::newRow("ctrl shift z redoes")
            << ""
            << "+Control_L +z -z +Shift_L +Z -Z -Shift_L -Control_L" << 2 << 0 << "b";
        QTest::newRow("ctrl y redoes") << ""
                                       << "+Control_L +z -z +y -y -Control_L" << 2 << 0 << "b";
        QTest::newRow("z alone is nothing") << ""
                                            << "+z -z" << 2 << 0 << "b";
        // The keys become a pending remap of Tab to "z". The count stays at 2 because nothing has
        // been committed yet.
        QTest::newRow("key selected: capture") << "selected"
                                               << "+Control_L +z -z -Control_L" << 2 << 0 << "z";
        QTest::newRow("text field: the field's") << "field"
                                                 << "+Control_L +z -z -Control_L" << 2 << 0 << "b";
    }
    void shortcuts()
    {
        QFETCH(QString, where);
        QFETCH(QString, keys);
        QFETCH(int, undoCount);
        QFETCH(int, redoCount);
        QFETCH(QString, tabRemap);
        // The order matters to the table: Tab has to be the older step and Caps Lock the one
        // undone first.
        for (int code : {CodeTab, CodeCaps}) {
            Click(BoxOf(code));
            Keys(QStringLiteral("+b -b"));
            Click(Control<TPictureButton>(Form(), "btnDone"));
        }
        QCOMPARE(Document().UndoCount(), 2);
        QLineEdit* field = nullptr;
        if (where == u"selected") {
            Click(BoxOf(CodeTab));
        } else if (where == u"field") {
            // Owned by the window as its child, so it goes away with the window in cleanup.
            field = new QLineEdit(&Form());
            field->setObjectName(QStringLiteral("eRed"));
            field->show();
            field->setFocus();
        }
        Keys(keys);
        QCOMPARE(Document().UndoCount(), undoCount);
        QCOMPARE(Document().RedoCount(), redoCount);
        const TKBKey* tab = Service().KeyInLayer(0, CodeTab);
        QCOMPARE(tab->IsRemapped && tab->RemapKey ? tab->RemapKey->FileToken : QString(), tabRemap);
        // The keys went to the field, which keeps the focus.
        if (field)
            QCOMPARE(field->hasFocus(), true);
    }

    void ctrlSSaves()
    {
        Click(BoxOf(CodeTab));
        Keys(QStringLiteral("+b -b"));
        Click(Control<TPictureButton>(Form(), "btnDone"));
        Keys(QStringLiteral("+Control_L +s -s -Control_L"));
        QCOMPARE(Form().Document()->LayoutChanged(), false);
        // Reads the file itself, since a cleared flag alone would not prove that anything was
        // written.
        QVERIFY(ReadAll(Fixture().Layout(1)).contains("[tab]>[b]\r\n"));
        // With a key selected the keys remap it instead.
        Click(BoxOf(CodeCaps));
        Keys(QStringLiteral("+Control_L +s -s -Control_L"));
        // Control was pressed first, but the key pressed last is the one the remap keeps.
        QCOMPARE(Service().KeyInLayer(0, CodeCaps)->RemapKey->FileToken, QStringLiteral("s"));
    }

    void undoWithAPendingChangeAsks_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::addColumn<int>("answer");
        // Two kinds of pending change with three answers each make 6 rows.
        for (const char* pending : {"macro edits", "key change"}) {
            QTest::addRow("%s, yes applies them and stops", pending) << pending << AnswerYes;
            QTest::addRow("%s, no discards them as the undo", pending) << pending << AnswerNo;
            QTest::addRow("%s, cancel changes nothing", pending) << pending << AnswerCancel;
        }
    }
    void undoWithAPendingChangeAsks()
    {
        QFETCH(QString, pending);
        QFETCH(int, answer);
        const bool macro = pending == u"macro edits";
        // Three states are kept: original before any step, committed with the Tab step, and edited
        // with the pending change on top. The answer decides which one the text must match later.
        const QStringList original = Service().BuildLayoutLines();
        Click(BoxOf(CodeTab));
        Keys(QStringLiteral("+b -b"));
        Click(Control<TPictureButton>(Form(), "btnDone"));
        const QStringList committed = Service().BuildLayoutLines();
        Click(BoxOf(CodeF1));
        if (macro) {
            ChooseEntry("lblMacro");
            Keys(QStringLiteral("+a -a"));
            QCOMPARE(Form().MacroEditor()->MacroModified(), true);
            // The shortcut waits for the macro: the keys go into it.
            Keys(QStringLiteral("+Control_L +z -z -Control_L"));
        } else {
            Keys(QStringLiteral("+a -a"));
            QCOMPARE(Editor().KeyChangePending(), true);
        }
        // The pending change shows in the built lines but is not a step, so the Tab remap is still
        // the one step counted.
        QCOMPARE(Document().UndoCount(), 1);
        const QStringList edited = Service().BuildLayoutLines();
        QVERIFY(edited != committed);
        const QString step = macro ? QStringLiteral("Macros of F1 changed on the Top layer")
                                   : QStringLiteral("F1 remapped on the Top layer");

        Fixture().Services.Requests.clear();
        Fixture().Services.Answers.enqueue(answer);
        Click(Control<TPictureButton>(Form(), "btnUndo"));
        QCOMPARE(Fixture().Services.Titles(), QStringList{"Apply changes"});
        QCOMPARE(Fixture().Services.Requests[0].Message,
                 macro ? QStringLiteral("This macro has been modified, do you want to apply these changes?")
                       : QStringLiteral("This key has been modified, do you want to apply these changes?"));
        QCOMPARE(Fixture().Services.Requests[0].ButtonCaptions, (QStringList{"Yes", "No", "Cancel"}));
        // No committed step is undone, whatever the answer: the pending change is what the press settles.
        QCOMPARE(Document().UndoCount(), answer == AnswerYes ? 2 : 1);
        // A change discarded with No cannot be brought back by Redo, since it was never a step.
        QCOMPARE(Document().RedoCount(), 0);
        QCOMPARE(Control<TPictureButton>(Form(), "btnRedo")->toolTip(), QStringLiteral("Redo"));
        QCOMPARE(Document().UndoName(),
                 answer == AnswerYes ? step : QStringLiteral("Tab remapped on the Top layer"));
        QCOMPARE(Service().BuildLayoutLines(), answer == AnswerNo ? committed : edited);
        // Yes and No both settle the change and let go of the key; Cancel leaves it selected and
        // still being edited.
        QCOMPARE(Editor().KeySelected(), answer == AnswerCancel);
        QCOMPARE(macro ? Form().MacroEditor()->MacroModified() : Editor().KeyChangePending(),
                 answer == AnswerCancel);
        QCOMPARE(Document().LayoutChanged(), true);

        // What a save writes: the Tab step always, the pending change unless it was discarded (kept
        // by Cancel, it is settled by the save's own question).
        if (macro && answer == AnswerCancel)
            Fixture().Services.Answers.enqueue(AnswerYes);
        QVERIFY(Form().SaveProfile(false));
        QByteArray expected;
        for (const QString& line : answer == AnswerNo ? committed : edited)
            expected += line.toLatin1() + "\r\n";
        // The file has to match byte for byte, each line ending in CR LF. After Cancel the
        // expected lines include the pending change, because the save has applied it.
        QCOMPARE(ReadAll(Fixture().Layout(1)), expected);
        // An applied change is one step of its own: the next Undo takes back that step alone.
        Click(Control<TPictureButton>(Form(), "btnUndo"));
        // After No the Tab step is the last one, so this returns to the original. After Yes, or
        // after Cancel and the save, the F1 step comes off and the Tab remap stays.
        QCOMPARE(Service().BuildLayoutLines(), answer == AnswerNo ? original : committed);
        QCOMPARE(Control<TPictureButton>(Form(), "btnRedo")->toolTip(),
                 answer == AnswerNo ? QStringLiteral("Redo: Tab remapped on the Top layer")
                                    : QStringLiteral("Redo: ") + step);
    }

    void revertReadsTheFilesAgain()
    {
        const QByteArray file = ReadAll(Fixture().Layout(1));
        const TProfileText saved = Text();
        Click(BoxOf(CodeTab));
        Keys(QStringLiteral("+b -b"));
        Click(Control<TPictureButton>(Form(), "btnDone"));
        // One edit on each tab, so that the revert has to restore the layout and the lighting
        // together.
        ShowTab(1);
        Lighting().ImageMenuClick(LightingEffect::Rain);
        const TProfileText edited = Text();
        // No keeps everything.
        Fixture().Services.Answers.enqueue(AnswerNo);
        Click(Control<TPictureButton>(Form(), "btnRevert"));
        QCOMPARE(Text(), edited);
        Fixture().Services.Requests.clear();
        Fixture().Services.Answers.enqueue(AnswerYes);
        Click(Control<TPictureButton>(Form(), "btnRevert"));
        QCOMPARE(Fixture().Services.Titles(), QStringList{"Revert to saved"});
        QCOMPARE(Text(), saved);
        QCOMPARE(Form().Document()->LayoutChanged() || Form().Document()->LightingChanged(), false);
        QCOMPARE(Document().UndoName(), QStringLiteral("Revert to saved"));
        // Reverting reads the layout file and leaves its bytes as they were.
        QCOMPARE(ReadAll(Fixture().Layout(1)), file);
        // The revert is a step of its own.
        Click(Control<TPictureButton>(Form(), "btnUndo"));
        QCOMPARE(Text(), edited);
        // One undo brings back both edits, so both flags have to be set; hence && here where the
        // check above uses ||.
        QCOMPARE(Form().Document()->LayoutChanged() && Form().Document()->LightingChanged(), true);
    }

    void revertWithoutTheVDriveChangesNothing_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("title");
        // Removing the version file is how this row makes the v-Drive seem gone; the other row
        // leaves it in place and takes away just one of the profile's files.
        QTest::newRow("v-Drive removed") << "firmware/version.txt"
                                         << "Keyboard Connection Lost";
        QTest::newRow("lighting file gone") << "lighting/led1.txt"
                                            << "Revert to saved";
    }
    void revertWithoutTheVDriveChangesNothing()
    {
        QFETCH(QString, gone);
        QFETCH(QString, title);
        Click(BoxOf(CodeTab));
        Keys(QStringLiteral("+b -b"));
        Click(Control<TPictureButton>(Form(), "btnDone"));
        const TProfileText edited = Text();
        QVERIFY(QFile::remove(Fixture().Root + u'/' + gone));
        Fixture().Services.Requests.clear();
        // Two answers in the order they are used: Yes to the revert question, then Cancel to the
        // message about the failure.
        Fixture().Services.Answers.enqueue(AnswerYes);
        Fixture().Services.Answers.enqueue(AnswerCancel);
        Click(Control<TPictureButton>(Form(), "btnRevert"));
        // The message follows the question. For the missing lighting file both carry the same
        // title, so it is listed twice.
        QCOMPARE(Fixture().Services.Titles(), (QStringList{"Revert to saved", title}));
        // The revert is all or nothing: even with the layout file still readable, a missing
        // lighting file must leave the edited layout alone.
        QCOMPARE(Text(), edited);
        QCOMPARE(Form().Document()->LayoutChanged(), true);
        // A failed revert adds no step, so the Tab remap is still the next to be undone.
        QCOMPARE(Document().UndoName(), QStringLiteral("Tab remapped on the Top layer"));
    }
};

// Provides main(). The moc output is included below it because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestUndo)
#include "test_undo.moc"
