// SPDX-License-Identifier: GPL-3.0-or-later
// A key box says what its key does on the layer shown: tooltip and accessible description, with the
// caption left as the accessible name, and a drawn mark on keys that hold macros.
#include "support/form_control.h"
#include "support/main_window_fixture.h"

#include "formats/u_base_key_service.h"
#include "ui/layout/u_key_box_hint.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_label_box.h"
#include "ui/widgets/u_toggle_switch.h"

using namespace quillmap;
using namespace quillmap::testing;

// The layout lines go into a real main window, and the hint is read back from the key's box, so
// the path from parsed layout to widget is covered as well as the text.
class TestKeyBoxHint : public QObject {
    Q_OBJECT

    std::unique_ptr<TMainWindowFixture> FFixture;
    // Built from the fixture's session and services, so it has to go first. Members are destroyed
    // in reverse order, which gives the same order as cleanup().
    std::unique_ptr<TFormMain> FForm;

    TBaseKeyService& Service() { return *FForm->KeyService(); }
    // The code is the key's default one: a Tab remapped to Esc is still found under 9. Gives null
    // when the layer has no such key, so a test should check before use.
    TLabelBox* BoxOf(int layer, int code)
    {
        const TKBKey* key = Service().KeyInLayer(layer, code);
        return key ? FForm->LayoutEditor()->FindKeyBox(key->Position) : nullptr;
    }

private slots:
    void init()
    {
        FFixture = std::make_unique<TMainWindowFixture>();
        FFixture->UseRootAsVDrive();
        FForm = std::make_unique<TFormMain>(FFixture->Session, FFixture->Services);
        QCOMPARE(FForm->StartupFailed(), false);
    }
    void cleanup()
    {
        FForm.reset();
        FFixture.reset();
    }

    void hints_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("mark");
        QTest::newRow("unassigned key") << QStringList{} << 9 << "Tab"
                                        << "Tab" << 0;
        QTest::newRow("remapped key") << QStringList{"[tab]>[esc]"} << 9 << "Esc"
                                      << "Esc (remapped from Tab)" << 0;
        // The caption has a tap and a hold part, and the accessible name joins them with a space.
        QTest::newRow("tap-and-hold key")
            << QStringList{"[caps]>[esc][t&h180][lctrl]"} << 20 << "Esc Left Ctrl"
            << "Caps Lock\nTap: Esc, hold 180 ms: Left Ctrl" << 0;
        // The speed and repeat tokens, such as {s5}{x1}, stay out of the hint. The strokes
        // {-lctrl}{c}{+lctrl} fold into {lctrl+c}, a second trigger key is named in brackets, and
        // the mark is the number of macros, here 3.
        QTest::newRow("key with three macros")
            << QStringList{"{F1}>{s5}{x1}{-lctrl}{c}{+lctrl}{h}{i}", "{lalt}{F1}>{s0}{x0}{a}{d125}{b}",
                           "{rshft}{F1}>{x3}{lmous}"}
            << 112 << "F1"
            << "F1\nMacro 1: {lctrl+c}hi\nMacro 2 (with Left Alt): a{d125}b\nMacro 3 (with Right Shift): "
               "{lmous}"
            << 3;
    }
    void hints()
    {
        QFETCH(QStringList, layout);
        QFETCH(int, code);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(int, mark);
        FForm->LoadLayoutFile(FForm->LayoutFilePath(), &layout);
        FForm->RedrawKeyboard();
        TLabelBox* box = BoxOf(0, code);
        QVERIFY(box);
        QCOMPARE(box->toolTip(), hint);
        QCOMPARE(box->accessibleDescription(), hint);
        QCOMPARE(box->accessibleName(), caption);
        QCOMPARE(box->MacroMark(), mark);
        // The box must show just what the function returns for the same key.
        QCOMPARE(KeyBoxTooltip(Service(), *Service().KeyInLayer(0, code)), hint);
    }

    void hintFollowsTheLayer()
    {
        // Only the Fn layer is remapped, so the top layer must still say plain Tab.
        const QStringList layout{"fn [tab]>[esc]"};
        FForm->LoadLayoutFile(FForm->LayoutFilePath(), &layout);
        FForm->RedrawKeyboard();
        TLabelBox* box = BoxOf(0, 9);
        QCOMPARE(box->toolTip(), QStringLiteral("Tab"));
        // Unchecked means the Fn layer. The same box pointer is read again with no redraw call, so
        // the switch itself must renew the hint in place.
        Control<TToggleSwitch>(*FForm, "swLayerSwitch")->setChecked(false);
        QCOMPARE(box->toolTip(), QStringLiteral("Esc (remapped from Tab)"));
    }

    void markGoesWithTheMacros()
    {
        const QStringList layout{"{F1}>{a}"};
        FForm->LoadLayoutFile(FForm->LayoutFilePath(), &layout);
        FForm->RedrawKeyboard();
        QCOMPARE(BoxOf(0, 112)->MacroMark(), 1);
        // This changes the model only; the box is read again after the redraw.
        Service().KeyInLayer(0, 112)->ClearMacros();
        FForm->RedrawKeyboard();
        QCOMPARE(BoxOf(0, 112)->MacroMark(), 0);
        QCOMPARE(BoxOf(0, 112)->toolTip(), QStringLiteral("F1"));
    }
};

QTEST_MAIN(TestKeyBoxHint)
#include "test_key_box_hint.moc"
