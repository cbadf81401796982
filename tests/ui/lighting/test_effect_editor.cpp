// SPDX-License-Identifier: GPL-3.0-or-later
// The effect editor of the Lighting tab: effect list, panels per effect, directions, speed, zones,
// key painting, erasing, layers and what the saved lighting file holds.
#include "lighting_fixture.h"
#include "support/form_control.h"

#include "formats/u_profile_document.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_speed_knob.h"
#include "ui/widgets/u_toggle_switch.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace quillmap;
using namespace quillmap::testing;
using E = LightingEffect;

// Drives the effect editor through clicks, key events and direct calls, and checks the controls it
// shows, the current layer's data in the lighting service and the document's changed flag.
// Choosing an effect decides which panels are visible and whether a colour is stored or painted on
// keys: per-key painting, zones and erasing work under Marlowind and Breathe. There are 95 key
// positions, 0 to 94, and layer 0 is the top layer, layer 1 the Fn layer. Black and NoColour
// differ as values, but painting black leaves NoColour. MarkSaved resets the changed flag and
// therefore comes right before the action under test.
class TestEffectEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<TLightingFixture> F;

private slots:
    // Runs before each data row too, so a row always starts from the sample lighting with nothing
    // painted by an earlier one.
    void init() { F = std::make_unique<TLightingFixture>(); }
    void cleanup() { F.reset(); }

    void effectList()
    {
        TEffectList& list = *F->Editor().EffectList();
        int count = 0;
        // Returns the effects in display order and writes their number to count, so the loop
        // follows the list itself and the captions below pin both order and length.
        const int* order = EffectListOrder(count);
        QStringList captions;
        for (int i = 0; i < count; ++i) {
            captions << list.Label(order[i])->text();
            QCOMPARE(list.Label(order[i])->accessibleName(), list.Label(order[i])->text());
            // An entry shows its picture, and the button that belongs to it stays hidden.
            QVERIFY(!list.Picture(order[i])->isHidden());
            QVERIFY(list.Button(order[i])->isHidden());
        }
        QCOMPARE(captions,
                 QStringList({"Marlowind", "Monochrome", "Breathe", "Wave", "Spectrum", "Reactive",
                              "Starlight", "Rebound", "Loop", "Pulse", "Rain", "Pitch Black", "Disable"}));
        // Ripple is left out of the list but is still an effect the editor can run, as the row in
        // selectEffectPanels_data shows.
        QVERIFY(list.Picture(E::Ripple)->isHidden());
        QCOMPARE(list.Label(E::Marlowind)->toolTip(),
                 QStringLiteral("Create custom patterns by assigning a custom color to each key"));
        QCOMPARE(list.Button(E::Marlowind)->objectName(), QStringLiteral("btnIndividual"));
    }

    void accessibleNames()
    {
        TEffectEditor& editor = F->Editor();
        QStringList names;
        for (const QWidget* control : std::initializer_list<const QWidget*>{
                 editor.btnDirUp, editor.btnDirDown, editor.btnDirLeft, editor.btnDirRight,
                 editor.btnDirHorizontal, editor.btnDirVertical, editor.knobSpeed, editor.ZoneButtons[2]})
            names << control->accessibleName();
        QCOMPARE(names,
                 QStringList({"Up", "Down", "Left", "Right", "Horizontal", "Vertical", "Speed", "WASD"}));
        QCOMPARE(editor.pnlZone->toolTip(), QStringLiteral("Apply selected color to a group of keys"));
    }

    // One character per control, in the order given below: a dot means hidden, any other character
    // means shown. The digits only make the rows readable and are not compared with anything.
    // "12.3..7" is effect colour, base colour, speed and key boxes.
    void selectEffectPanels_data()
    {
        QTest::addColumn<int>("effect");
        // effect colour, base colour, direction, speed, zone, erase button, key boxes shown
        QTest::addColumn<QString>("shown");
        QTest::newRow("Marlowind") << int(E::Marlowind) << "1...457";
        QTest::newRow("Monochrome") << int(E::Monochrome) << "1.....7";
        QTest::newRow("Breathe") << int(E::Breathe) << "1..3457";
        QTest::newRow("Spectrum") << int(E::Spectrum) << "...3...";
        QTest::newRow("Wave") << int(E::Wave) << "..23...";
        QTest::newRow("Reactive") << int(E::Reactive) << "12.3..7";
        QTest::newRow("Starlight") << int(E::Starlight) << "12.3..7";
        QTest::newRow("Rebound") << int(E::Rebound) << "1223..7";
        QTest::newRow("Ripple") << int(E::Ripple) << "1..3...";
        QTest::newRow("Loop") << int(E::Loop) << "1223..7";
        QTest::newRow("Pulse") << int(E::Pulse) << "...3..7";
        QTest::newRow("Rain") << int(E::Rain) << "12.3..7";
        QTest::newRow("Pitch Black") << int(E::PitchBlack) << ".......";
        QTest::newRow("Disable") << int(E::Disable) << ".......";
    }
    void selectEffectPanels()
    {
        QFETCH(int, effect);
        QFETCH(QString, shown);
        TEffectEditor& editor = F->Editor();
        editor.SelectEffect(effect);
        const QWidget* controls[7] = {editor.pnlEffectColor,
                                      editor.pnlBaseColor,
                                      editor.pnlDirection,
                                      editor.pnlSpeed,
                                      editor.pnlZone,
                                      Control<TPictureButton>(*F->Form, "btnResetAll"),
                                      F->Box(40)};
        // A hidden control gives a dot and a rightly shown one repeats the expected character. A
        // control that should be hidden but is shown gives '?', which no row contains, so the
        // comparison fails and the failing text shows where. With "..23..." and a visible effect
        // panel the result would be "?.23...".
        QString actual;
        for (int i = 0; i < 7; ++i)
            actual += controls[i]->isHidden() ? QChar(u'.') : shown[i] == u'.' ? QChar(u'?') : shown[i];
        QCOMPARE(actual, shown);
        QCOMPARE(F->Service().Effect(), effect);
        QCOMPARE(editor.EffectList()->SelectedEffect(), effect);
        // Rebound offers Horizontal and Vertical; Wave and Loop the four directions.
        if (!editor.pnlDirection->isHidden()) {
            // The two sets of direction buttons share one panel, so they are checked only while
            // that panel is shown.
            QCOMPARE(editor.btnDirHorizontal->isHidden(), effect != E::Rebound);
            QCOMPARE(editor.btnDirUp->isHidden(), effect == E::Rebound);
        }
    }

    void clickingAnEffectMarksTheLightingChanged()
    {
        // Loading the sample may not count as a change here, so the flag is cleared before the
        // first click.
        F->Form->Document()->MarkSaved();
        F->Choose(E::Reactive);
        QCOMPARE(F->Form->Document()->LightingChanged(), true);
        F->Form->Document()->MarkSaved();
        // The same effect again runs SelectEffect again and marks again.
        F->Editor().ImageMenuClick(E::Reactive);
        QCOMPARE(F->Form->Document()->LightingChanged(), true);
        // Lighting and layout have separate flags, and choosing an effect must touch only the
        // first.
        QCOMPARE(F->Form->Document()->LayoutChanged(), false);
        QCOMPARE(F->Service().Effect(), int(E::Reactive));
    }

    void basePanelAndLayerSwitch_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("shown");
        // The last firmware without the base colour panel and the layer switch on this tab; 1.0.44
        // is the first with them. Demo mode has no firmware version and shows both.
        QTest::newRow("1.0.43") << "1.0.43" << false << false;
        QTest::newRow("1.0.44") << "1.0.44" << false << true;
        QTest::newRow("demo") << QString() << true << true;
    }
    void basePanelAndLayerSwitch()
    {
        QFETCH(QString, firmware);
        QFETCH(bool, demo);
        QFETCH(bool, shown);
        // The fixture from init has the default firmware, so it is replaced, and destroyed first
        // so that two forms do not exist at the same time.
        F.reset();
        F = std::make_unique<TLightingFixture>(firmware, demo);
        // Starlight has a base colour, so a hidden base panel here is due to the firmware and not
        // to the effect.
        F->Editor().SelectEffect(E::Starlight);
        QCOMPARE(!F->Editor().pnlBaseColor->isHidden(), shown);
        QCOMPARE(!Control<TToggleSwitch>(*F->Form, "swLayerSwitch")->isHidden(), shown);
        QVERIFY(!F->Editor().pnlEffectColor->isHidden());
        F->Form->SwitchTab(TMainTab::Layout);
        // On the Layout tab the switch is shown for old firmware too; leaving the Lighting tab has
        // to bring it back.
        QVERIFY(!Control<TToggleSwitch>(*F->Form, "swLayerSwitch")->isHidden());
    }

    // Rebound knows two directions: 1, written as left and shown as Horizontal, and 2, written as
    // up and shown as Vertical. A file with right or down is accepted and read as 1.
    void reboundDirection_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("left") << "[rebound]>[0][255][0][spd3][dirleft]" << 1 << "btnDirHorizontal";
        QTest::newRow("up") << "[rebound]>[0][255][0][spd3][dirup]" << 2 << "btnDirVertical";
        QTest::newRow("right read as left")
            << "[rebound]>[0][255][0][spd3][dirright]" << 1 << "btnDirHorizontal";
        QTest::newRow("down read as left")
            << "[rebound]>[0][255][0][spd3][dirdown]" << 1 << "btnDirHorizontal";
    }
    void reboundDirection()
    {
        QFETCH(QString, line);
        QFETCH(int, stored);
        QFETCH(QString, pressed);
        const QStringList lines{line};
        // The lines are passed in directly in place of a file. Loading fills the service, and the
        // editor follows with RefreshLightingEditor, which must therefore come second.
        F->Form->LoadLightingFile(QString(), &lines);
        F->Form->RefreshLightingEditor();
        QCOMPARE(F->Service().Effect(), int(E::Rebound));
        QCOMPARE(F->Service().Direction(), stored);
        TEffectEditor& editor = F->Editor();
        const QAbstractButton* buttons[] = {editor.btnDirUp,         editor.btnDirDown,
                                            editor.btnDirLeft,       editor.btnDirRight,
                                            editor.btnDirHorizontal, editor.btnDirVertical};
        // Collects the checked buttons among all six, so a button left down from another direction
        // makes the list too long and fails the test.
        QStringList down;
        for (const QAbstractButton* button : buttons) {
            if (button->isChecked())
                down << button->objectName();
        }
        QCOMPARE(down, QStringList{pressed});
    }

    void reboundFromAnotherEffectsDirection()
    {
        // Wave right leaves direction 3; Rebound cannot run that way and stores 1 at once.
        F->Choose(E::Wave);
        // Direction 3 is valid for Wave, and the direction is carried over when the effect
        // changes.
        F->Editor().btnDirectionClick(F->Editor().btnDirRight);
        QCOMPARE(F->Service().Direction(), 3);
        F->Choose(E::Rebound);
        QCOMPARE(F->Service().Direction(), 1);
        QVERIFY(F->Editor().btnDirHorizontal->isChecked());
        F->Editor().btnDirectionClick(F->Editor().btnDirVertical);
        QCOMPARE(F->Service().Direction(), 2);
        QVERIFY(F->Editor().btnDirVertical->isChecked());
        QVERIFY(!F->Editor().btnDirHorizontal->isChecked());
        // Direction 2 is written as dirup. The [mono] line of the top layer holds the base colour,
        // here black, and the fn line is the sample's untouched Fn layer.
        QCOMPARE(F->SaveLighting(), QByteArray("[rebound]>[0][255][0][spd5][dirup]\r\n[mono]>[0][0][0]\r\n"
                                               "fn [spectrum]>[spd3]\r\n"));
    }

    void speedCommittedOnlyOnRelease()
    {
        F->Choose(E::Spectrum);
        F->Form->Document()->MarkSaved();
        TSpeedKnob& knob = *F->Editor().knobSpeed;
        QCOMPARE(knob.accessibleName(), QStringLiteral("Speed"));
        // The knob can rest between steps while it is turned. The label and the accessible
        // description round, so 7.4 reads as 7, and the service keeps its 5.
        knob.SetPosition(7.4);
        QCOMPARE(F->Editor().lblSpeedText->text(), QStringLiteral("7"));
        QCOMPARE(knob.accessibleDescription(), QStringLiteral("7"));
        QCOMPARE(F->Service().Speed(), 5);
        QCOMPARE(F->Form->Document()->LightingChanged(), false);
        // Arrow keys turn it, they do not commit.
        QTest::keyClick(&knob, Qt::Key_Right);
        QCOMPARE(F->Editor().lblSpeedText->text(), QStringLiteral("8"));
        QCOMPARE(F->Service().Speed(), 5);
        knob.SetPosition(8.6);
        // A release over the knob snaps and commits.
        QTest::mousePress(&knob, Qt::LeftButton, {}, QPoint(5, knob.height() - 5));
        // Set again after the press, so that the release starts from 8.6 whatever the press did to
        // the position.
        knob.SetPosition(8.6);
        QTest::mouseRelease(&knob, Qt::LeftButton, {}, QPoint(5, knob.height() - 5));
        // 8.6 snaps to the nearest whole step, 9, and that whole number is what gets stored.
        QCOMPARE(knob.Position(), 9.0);
        QCOMPARE(F->Service().Speed(), 9);
        QCOMPARE(F->Form->Document()->LightingChanged(), true);
        QVERIFY(knob.isEnabled());
        // The commit also starts the timer that reloads the preview for the new speed.
        QVERIFY(F->Player().LoadGifTimer->isActive());
    }

    void speedReleaseDuringLoadingIsIgnored()
    {
        F->Choose(E::Breathe);
        F->Form->Document()->MarkSaved();
        F->Editor().knobSpeed->SetPosition(2);
        // While loading is set, the handler must return without storing the knob's 2.
        F->Editor().SetLightingLoading(true);
        F->Editor().knobSpeedMouseUp();
        // Loading is ended before the checks, which shows that the release was dropped and not
        // kept for later.
        F->Editor().SetLightingLoading(false);
        QCOMPARE(F->Service().Speed(), 5);
        QCOMPARE(F->Form->Document()->LightingChanged(), false);
    }

    void paintingKeys_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("expected");
        QTest::newRow("Marlowind blue") << int(E::Marlowind) << 0xFF0000 << 0xFF0000;
        QTest::newRow("Breathe orange") << int(E::Breathe) << 0x0080FF << 0x0080FF;
        // Painting black takes the key's colour away. It is stored as NoColour, not as 0.
        QTest::newRow("black is no colour") << int(E::Marlowind) << 0 << NoColour;
        QTest::newRow("Monochrome paints nothing") << int(E::Monochrome) << 0xFF0000 << NoColour;
    }
    void paintingKeys()
    {
        QFETCH(int, effect);
        QFETCH(int, colour);
        QFETCH(int, expected);
        F->Choose(effect);
        // The per-key rows start from green, so that a key which ends as NoColour was really
        // cleared and not just never painted. Monochrome starts without a colour, so any painting
        // would show.
        F->Key(40)->KeyColour = effect == E::Monochrome ? NoColour : 0x00FF00;
        F->Editor().SetEffectColor(colour);
        F->Form->Document()->MarkSaved();
        // The centre of the box of position 40, in the painting surface's coordinates.
        const QPoint at = F->Box(40)->geometry().center() - Control(*F->Form, "imgKeyboardLighting")->pos();
        QTest::mousePress(Control(*F->Form, "imgKeyboardLighting"), Qt::LeftButton, {}, at);
        QCOMPARE(F->Key(40)->KeyColour, expected);
        QCOMPARE(F->Box(40)->BackColor(), effect == E::Monochrome ? F->Box(40)->BackColor() : expected);
        // Painting black counts as a change too; under Monochrome the press is ignored and the
        // flag stays down.
        QCOMPARE(F->Form->Document()->LightingChanged(), effect != E::Monochrome);
    }

    void hitTest_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("hit");
        QTest::newRow("left edge") << QPoint(0, 10) << true;
        // A QRect 52 wide ends at x offset 51, so offset 52 lies one pixel past it and still has
        // to hit. The bottom edge is the same with 46. A plain QRect::contains would miss both.
        QTest::newRow("right edge included") << QPoint(52, 10) << true;
        QTest::newRow("bottom edge included") << QPoint(10, 46) << true;
        QTest::newRow("beside") << QPoint(-1, 10) << false;
    }
    void hitTest()
    {
        QFETCH(QPoint, offset);
        QFETCH(bool, hit);
        // Position 1 (F1) is 52 by 46; nothing lies just left of it.
        const QRect box = F->Box(1)->geometry();
        // The point is in the same coordinates as the box's geometry, with no offset for the
        // painting surface as in paintingKeys.
        TLabelBox* found = F->Editor().KeyBoxAt(box.topLeft() + offset);
        QCOMPARE(found == F->Box(1), hit);
        if (!hit)
            QCOMPARE(found, nullptr);
    }

    void clickBesideEveryBoxPaintsNothing()
    {
        F->Choose(E::Marlowind);
        F->Form->Document()->MarkSaved();
        F->Editor().imgKeyboardLightingMouseDown(QPoint(1, 1));
        QCOMPARE(F->Form->Document()->LightingChanged(), false);
        // Goes over all 95 positions, as a wrong hit could land on a box far from the click.
        for (int p = 0; p < 95; ++p)
            QCOMPARE(F->Key(p)->KeyColour, NoColour);
    }

    // Number of keys, lowest and highest position of each zone. Numbers and function are unbroken
    // runs, 19 to 31 and 1 to 13; the others have gaps. The left and right modules together make
    // 47 + 48 = 95, the whole keyboard.
    void zones_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("all") << 0 << 95 << 0 << 94;
        QTest::newRow("numbers") << 1 << 13 << 19 << 31;
        QTest::newRow("WASD") << 2 << 4 << 38 << 56;
        QTest::newRow("function") << 3 << 13 << 1 << 13;
        QTest::newRow("game") << 4 << 11 << 0 << 84;
        QTest::newRow("arrows") << 5 << 4 << 81 << 94;
        QTest::newRow("left module") << 6 << 47 << 0 << 88;
        QTest::newRow("right module") << 7 << 48 << 8 << 94;
    }
    void zones()
    {
        QFETCH(int, zone);
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, last);
        F->Choose(E::Breathe);
        F->Editor().SetEffectColor(0x00FFFF);
        F->Form->Document()->MarkSaved();
        F->Editor().ZoneButtons[zone]->click();
        QList<int> painted;
        for (int p = 0; p < 95; ++p) {
            // The colour is on no key beforehand, so the keys that have it now are those the zone
            // painted, in rising order.
            if (F->Key(p)->KeyColour == 0x00FFFF)
                painted << p;
        }
        QCOMPARE(painted.size(), count);
        QCOMPARE(painted.first(), first);
        QCOMPARE(painted.last(), last);
        QCOMPARE(F->Form->Document()->LightingChanged(), true);
    }

    void zonesWithBlackLeaveNoColour_data()
    {
        QTest::addColumn<int>("zone");
        QTest::newRow("all") << 0;
        QTest::newRow("WASD") << 2;
    }
    void zonesWithBlackLeaveNoColour()
    {
        QFETCH(int, zone);
        F->Choose(E::Marlowind);
        // Gives every key of the top layer a colour first, so that NoColour afterwards is the work
        // of the zone.
        F->Service().SetAllKeyColours(0x00FF00, 0);
        F->Editor().SetEffectColor(0);
        F->Editor().ApplyZone(zone);
        // Position 38 is in both zones tested, as the first of WASD and as part of all.
        QCOMPARE(F->Key(38)->KeyColour, NoColour);
        QCOMPARE(F->Box(38)->BackColor(), NoColour);
    }

    void zonesOutsidePerKeyEffectsDoNothing()
    {
        F->Choose(E::Monochrome);
        F->Form->Document()->MarkSaved();
        // Monochrome has one colour for the whole keyboard, so a zone has no keys to paint even
        // when it is applied directly, without its button.
        F->Editor().ApplyZone(0);
        QCOMPARE(F->Key(0)->KeyColour, NoColour);
        QCOMPARE(F->Form->Document()->LightingChanged(), false);
    }

    void erase_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("erased");
        QTest::newRow("Marlowind yes") << int(E::Marlowind) << int(ModalResultYes)
                                       << "Do you want to erase color assignments for each key" << true;
        QTest::newRow("Marlowind no") << int(E::Marlowind) << int(ModalResultNo)
                                      << "Do you want to erase color assignments for each key" << false;
        QTest::newRow("Breathe yes") << int(E::Breathe) << int(ModalResultYes)
                                     << "Do you want to reset the current Lighting profile?\nAll assigned "
                                        "colors will be lost."
                                     << true;
        // Effects without key colours to erase skip the question. The queued yes shows that
        // nothing is erased even with an agreeing answer waiting.
        QTest::newRow("Reactive asks nothing")
            << int(E::Reactive) << int(ModalResultYes) << QString() << false;
    }
    void erase()
    {
        QFETCH(int, effect);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, erased);
        // Colours on both layers; erasing takes only the current (Fn) layer's.
        F->Service().SetAllKeyColours(0x123456, 0);
        F->Service().SetAllKeyColours(0x123456, 1);
        // Moves to the Fn layer before the effect is chosen, since both the choice and the erasing
        // apply to the current layer.
        Control<TToggleSwitch>(*F->Form, "swLayerSwitch")->click();
        QCOMPARE(F->Service().CurrentLayer->LayerIndex, 1);
        F->Choose(effect);
        F->Form->Document()->MarkSaved();
        // The question is answered from this queue during the click, so the answer must be there
        // beforehand.
        F->Files->Services.Answers.enqueue(answer);
        Control<TPictureButton>(*F->Form, "btnResetAll")->click();
        if (message.isEmpty()) {
            QCOMPARE(F->Files->Services.Requests.size(), 0);
        } else {
            QCOMPARE(F->Files->Services.Requests.size(), 1);
            QCOMPARE(F->Files->Services.Requests[0].Title, QStringLiteral("Reset Lighting"));
            QCOMPARE(F->Files->Services.Requests[0].Message, message);
            QCOMPARE(F->Files->Services.Requests[0].Kind, DialogKindQuestion);
        }
        QCOMPARE(F->Key(20)->KeyColour, erased ? NoColour : 0x123456);
        if (erased)
            QCOMPARE(F->Box(20)->BackColor(), NoColour);
        // Answering no leaves the flag down as well as the colours in place.
        QCOMPARE(F->Form->Document()->LightingChanged(), erased);
        // Checked in every row: the top layer must keep its colours whichever answer was given.
        QCOMPARE(F->Service().LayerByIndex(0)->Keys.Items(20)->KeyColour, 0x123456);
    }

    void layerSwitchShowsTheOtherLayersEffect()
    {
        F->Choose(E::Reactive);
        // The effect and its speed belong to a layer, so the switch has to reload the list, the
        // knob and the visible panels from the other layer's data.
        Control<TToggleSwitch>(*F->Form, "swLayerSwitch")->click();
        // The sample's Fn layer runs Spectrum at speed 3.
        QCOMPARE(F->Service().Effect(), int(E::Spectrum));
        QCOMPARE(F->Editor().EffectList()->SelectedEffect(), int(E::Spectrum));
        QCOMPARE(F->Editor().knobSpeed->Position(), 3.0);
        QVERIFY(F->Editor().pnlEffectColor->isHidden());
        // Going back must find Reactive as it was left, with the panel that Spectrum hid shown
        // again.
        Control<TToggleSwitch>(*F->Form, "swLayerSwitch")->click();
        QCOMPARE(F->Service().Effect(), int(E::Reactive));
        QVERIFY(!F->Editor().pnlEffectColor->isHidden());
    }

    void lightingWalkSavesTheExpectedFile()
    {
        // Starlight with effect and base colours typed as hex on the top layer.
        F->Choose(E::Starlight);
        TColourPanel& effect = F->EffectPanel();
        effect.eHTML->setText(QStringLiteral("#ff8000"));
        effect.eHTMLExit(effect.eHTML);
        // Typed without '#'. 0x40 is 64 in the blue part, which the saved file shows as the base
        // line [mono]>[0][0][64].
        F->BasePanel().eHTML->setText(QStringLiteral("000040"));
        F->BasePanel().eHTMLExit(F->BasePanel().eHTML);
        // Marlowind on the Fn layer: two keys painted, one of them erased again by painting black.
        Control<TToggleSwitch>(*F->Form, "swLayerSwitch")->click();
        F->Choose(E::Marlowind);
        F->Editor().SetEffectColor(0xFF0000);
        F->Editor().PaintKey(F->Box(0), 0xFF0000);
        // PaintKey uses the colour it is given: this key becomes green although the effect colour
        // is blue.
        F->Editor().PaintKey(F->Box(2), 0x00FF00);
        // Position 0 loses its colour again, so it gets no line and the Fn layer is saved with a
        // single key.
        F->Editor().PaintKey(F->Box(0), 0);
        QCOMPARE(F->Form->Document()->LightingChanged(), true);
        QCOMPARE(F->SaveLighting(), QByteArray("[star]>[255][128][0][spd5]\r\n[mono]>[0][0][64]\r\n"
                                               "fn [F1]>[0][255][0]\r\n"));
        // Saving clears the changed flag, which is why it is checked as true just before.
        QCOMPARE(F->Form->Document()->LightingChanged(), false);
    }
};

// Supplies main with a QApplication, which the form and its widgets need before the first fixture
// is built.
QTEST_MAIN(TestEffectEditor)
#include "test_effect_editor.moc"
