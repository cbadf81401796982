// SPDX-License-Identifier: GPL-3.0-or-later
// Typing into a colour field and leaving it by a real focus change, a tab change or closing the
// window: the typed colour is applied then or given up, and the Layout tab's key boxes are never
// painted by the Lighting tab, also when a dialog takes the focus later.
#include "lighting_fixture.h"
#include "support/form_control.h"
#include "support/key_events.h"

#include "formats/u_profile_document.h"
#include "ui/widgets/u_toggle_switch.h"

#include <QApplication>
#include <QLineEdit>

using namespace quillmap;
using namespace quillmap::testing;
using E = LightingEffect;

class TestColourFieldFocus : public QObject {
    Q_OBJECT

    std::unique_ptr<TLightingFixture> F;

    QLineEdit* Field(bool base, const QString& name)
    {
        TColourPanel& panel = base ? F->BasePanel() : F->EffectPanel();
        const QString objectName = name + (base ? QStringLiteral("Base") : QString());
        return panel.findChild<QLineEdit*>(objectName);
    }
    int Stored(bool base) { return base ? F->Service().ReactiveBase() : F->Service().ReactiveColour(); }
    // What the key boxes show: caption and fill colour of each.
    QStringList KeyLooks()
    {
        QStringList looks;
        for (TLabelBox* box : KeyBoxesOf(*F->Form))
            looks << box->text() + u'|' + ColourHex(box->BackColor());
        return looks;
    }
    // The Layout tab's own look of its boxes, as a redraw of the keyboard makes it.
    QStringList LayoutLooks()
    {
        const QStringList shown = KeyLooks();
        F->Form->RedrawKeyboard();
        const QStringList redrawn = KeyLooks();
        [&] { QCOMPARE(shown, redrawn); }();
        return redrawn;
    }
    void Activate(QWidget* window)
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Types into the field as a user does: click focus, then keys.
    void Type(QLineEdit* field, const QString& text)
    {
        field->setFocus(Qt::MouseFocusReason);
        QVERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // A window that takes the focus, as a dialog opening over the main window does.
    void OpenAndCloseAnotherWindow()
    {
        QWidget other;
        other.resize(200, 100);
        Activate(&other);
        QTest::qWait(40); // past the preview's 10 ms repaint
        Activate(F->Form.get());
        QTest::qWait(40);
    }

private slots:
    void init()
    {
        F = std::make_unique<TLightingFixture>(QStringLiteral("1.0.44"));
        Activate(F->Form.get());
        F->Choose(E::Reactive);
        F->Editor().SetEffectColor(0x000000);
        F->Editor().SetBaseColor(0x000000);
        F->Form->Document()->MarkSaved(); // through the document, which owns the flags
    }
    void cleanup() { F.reset(); }

    void typedColourIsAppliedWhenLeft_data()
    {
        QTest::addColumn<bool>("base");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave"); // "focus", "tab" or "close"
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown"); // the field's text afterwards
        const struct {
            const char* Field;
            const char* Typed;
            int Stored;
            const char* Shown;
        } fields[] = {{"eRed", "200", 0x0000C8, "200"},
                      {"eGreen", "200", 0x00C800, "200"},
                      {"eBlue", "300", 0xFF0000, "255"},
                      {"eHTML", "#102030", 0x302010, "#102030"}};
        for (const bool base : {false, true}) {
            for (const char* leave : {"focus", "tab", "close"}) {
                for (const auto& field : fields) {
                    QTest::addRow("%s %s %s", base ? "base" : "effect", field.Field, leave)
                        << base << QString::fromLatin1(field.Field) << QString::fromLatin1(field.Typed)
                        << QString::fromLatin1(leave) << field.Stored << QString::fromLatin1(field.Shown);
                }
            }
        }
    }
    void typedColourIsAppliedWhenLeft()
    {
        QFETCH(bool, base);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QLineEdit* edit = Field(base, field);
        QVERIFY(edit);
        Type(edit, typed);
        QCOMPARE(Stored(base), 0); // not applied while typing
        if (leave == u"focus") {
            (base ? F->BasePanel() : F->EffectPanel()).ringPicker->setFocus(Qt::MouseFocusReason);
        } else if (leave == u"tab") {
            F->Form->TopMenuClick(TMainTab::Layout);
            QVERIFY(!edit->hasFocus());
        } else {
            // The close question is asked with the typed colour already counted; No keeps the window.
            F->Files->Services.Answers.enqueue(ModalResultCancel);
            F->Form->close();
        }
        QCOMPARE(Stored(base), stored);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(F->Form->Document()->LightingChanged(), true);
        if (leave == u"close")
            QCOMPARE(F->Files->Services.Requests.size(), 1);
        if (leave == u"tab") {
            const QStringList looks = LayoutLooks();
            QVERIFY(looks.contains(QStringLiteral("Esc|") + ColourHex(NoColour)));
            OpenAndCloseAnotherWindow();
            QCOMPARE(KeyLooks(), looks);
            QCOMPARE(Stored(base), stored);
        }
    }

    void halfTypedFieldGoesBack_data()
    {
        QTest::addColumn<bool>("base");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("close");
        for (const bool base : {false, true}) {
            for (const char* typed : {"#12", "2", "#"}) {
                QTest::addRow("%s %s tab", base ? "base" : "effect", typed) << base << typed << false;
                QTest::addRow("%s %s close", base ? "base" : "effect", typed) << base << typed << true;
            }
        }
    }
    void halfTypedFieldGoesBack()
    {
        QFETCH(bool, base);
        QFETCH(QString, typed);
        QFETCH(bool, close);
        QLineEdit* edit = Field(base, QStringLiteral("eHTML"));
        Type(edit, typed);
        if (close)
            F->Form->close();
        else
            F->Form->TopMenuClick(TMainTab::Layout);
        QCOMPARE(edit->text(), QStringLiteral("#000000"));
        QCOMPARE(Stored(base), 0);
        QCOMPARE(F->Form->Document()->LightingChanged(), false);
        // Nothing changed, so closing asks nothing.
        QCOMPARE(F->Files->Services.Requests.size(), 0);
        if (!close) {
            const QStringList looks = LayoutLooks();
            OpenAndCloseAnotherWindow();
            QCOMPARE(KeyLooks(), looks);
        }
    }

    void untouchedFieldLeftByADialogChoosesNothing()
    {
        // Hex typed and Enter: the colour is applied and the focus leaves the fields; R given the
        // focus afterwards and left untouched, a dialog taking the focus from it must neither mark
        // a change nor repaint anything.
        QLineEdit* hex = Field(false, QStringLiteral("eHTML"));
        Type(hex, QStringLiteral("#00FF80"));
        QTest::keyClick(hex, Qt::Key_Return);
        QVERIFY(!hex->hasFocus());
        Field(false, QStringLiteral("eRed"))->setFocus(Qt::MouseFocusReason);
        QVERIFY(Field(false, QStringLiteral("eRed"))->hasFocus());
        QCOMPARE(F->Service().ReactiveColour(), 0x80FF00);
        QCOMPARE(F->Form->Document()->LayoutChanged(), false);
        F->Form->Document()->MarkSaved(); // the document owns the flags
        F->Form->TopMenuClick(TMainTab::Layout);
        const QStringList looks = LayoutLooks();
        OpenAndCloseAnotherWindow();
        QCOMPARE(F->Form->Document()->LightingChanged(), false);
        QCOMPARE(KeyLooks(), looks);
    }

    void enterOrAClickBesideLeavesTheField_data()
    {
        QTest::addColumn<bool>("base");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<int>("stored");
        for (const bool base : {false, true}) {
            for (const char* leave : {"enter", "window click", "panel click", "keyboard click"}) {
                const char* panel = base ? "base" : "effect";
                QTest::addRow("%s eRed, %s", panel, leave) << base << "eRed"
                                                           << "200" << leave << 0x0000C8;
                QTest::addRow("%s eHTML, %s", panel, leave) << base << "eHTML"
                                                            << "#102030" << leave << 0x302010;
            }
        }
    }
    void enterOrAClickBesideLeavesTheField()
    {
        QFETCH(bool, base);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(int, stored);
        QWindow* window = F->Form->windowHandle();
        TProfileDocument& document = *F->Form->Document();
        document.SetMergeWindow(0);
        document.Reset();
        QLineEdit* edit = Field(base, field);
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        if (leave == u"enter") {
            PlayKeys(window, QStringLiteral("+Return -Return"));
        } else {
            // Empty space of the window, of the colour panel, and of the keyboard picture beside its keys.
            QPoint at(800, 600);
            if (leave == u"panel click") {
                at = F->EffectPanel().mapTo(F->Form.get(), QPoint(F->EffectPanel().width() - 4, 4));
            } else if (leave == u"keyboard click") {
                const QWidget* keyboard = Control(*F->Form, "imgKeyboardLighting");
                at = keyboard->geometry().topLeft() + QPoint(3, keyboard->height() / 2);
                QVERIFY(!F->Editor().KeyBoxAt(at));
            }
            QCOMPARE(F->Form->childAt(at), leave == u"window click" ? nullptr
                                           : leave == u"panel click"
                                               ? static_cast<QWidget*>(&F->EffectPanel())
                                               : Control(*F->Form, "imgKeyboardLighting"));
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        }
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        QCOMPARE(Stored(base), stored);
        QCOMPARE(document.UndoCount(), 1);
        // The keys are the window's again: Ctrl+Z takes the colour back.
        PlayKeys(window, QStringLiteral("+Control_L +z -z -Control_L"));
        QCOMPARE(document.UndoCount(), 0);
        QCOMPARE(Stored(base), 0);
    }

    void hiddenFieldHandsNoFocusToTheEffectList_data()
    {
        QTest::addColumn<bool>("layerSwitch");
        QTest::newRow("another effect chosen") << false;
        QTest::newRow("the other layer shown") << true;
    }
    void hiddenFieldHandsNoFocusToTheEffectList()
    {
        // The colour panel goes when an effect without colours is shown: its focused field must not
        // pass the focus on to the first effect, drawn as focused beside the selected one.
        Control<TToggleSwitch>(*F->Form, "swLayerSwitch")->setChecked(false);
        F->Choose(E::Spectrum); // on the Fn layer
        Control<TToggleSwitch>(*F->Form, "swLayerSwitch")->setChecked(true);
        F->Choose(E::Reactive); // on the top layer
        QFETCH(bool, layerSwitch);
        Field(false, QStringLiteral("eRed"))->setFocus(Qt::MouseFocusReason);
        if (layerSwitch)
            Control<TToggleSwitch>(*F->Form, "swLayerSwitch")->setChecked(false);
        else
            F->Choose(E::Spectrum);
        QVERIFY(!F->EffectPanel().isVisible());
        for (int effect = E::Marlowind; effect <= E::Disable; ++effect) {
            TEffectPicture* picture = F->Editor().EffectList()->Picture(effect);
            QVERIFY(!picture->hasFocus());
            QCOMPARE(picture->FocusMarkShown(), false);
        }
        // Moved there by the keyboard, the focus shows, unlike a selection.
        TEffectPicture* first = F->Editor().EffectList()->Picture(E::Marlowind);
        first->setFocus(Qt::TabFocusReason);
        QCOMPARE(first->FocusMarkShown(), true);
        first->clearFocus();
        first->setFocus(Qt::ActiveWindowFocusReason);
        QCOMPARE(first->FocusMarkShown(), false);
    }

    void layoutTabKeepsItsKeysWhenTheLightingIsRefreshed()
    {
        F->Form->TopMenuClick(TMainTab::Layout);
        const QStringList looks = LayoutLooks();
        // Whatever the lighting editor is asked to do now, the boxes stay the Layout tab's.
        F->Editor().RequestPreviewRefresh();
        F->Player().RefreshLightingKeys(false, true);
        F->Editor().ApplyZone(0);
        F->Editor().PaintKey(F->Box(20), 0x00FF00);
        QTest::qWait(30);
        QCOMPARE(KeyLooks(), looks);
        QCOMPARE(F->Player().MonochromeTimer->isActive(), false);
    }
};

QTEST_MAIN(TestColourFieldFocus)
#include "test_colour_field_focus.moc"
