// SPDX-License-Identifier: GPL-3.0-or-later
// The lighting editor's controls: the effect list, the panel band and the preview viewer.
#include "ui/lighting/u_effect_editor.h"

#include "ui/lighting/u_animation_viewer.h"
#include "ui/lighting/u_colour_panel.h"
#include "ui/lighting/u_effect_list.h"
#include "ui/widgets/u_colour_swatch.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_plain_look.h"
#include "ui/widgets/u_speed_knob.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmap {

namespace {

TPictureButton* MakeCaptionButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new TPictureButton(caption, parent);
    button->setObjectName(name);
    // The name decides the behaviour: only buttons whose name starts with btnDir keep a checked
    // state. A direction button renamed without that prefix would ignore the setChecked calls of
    // SetDirectionButtons.
    button->setCheckable(name.startsWith(QLatin1String("btnDir")));
    button->SetColor(QColor(ColourDimmed));
    button->SetHighlightColor(QColor(ColourHighlight));
    button->SetFontColor(QColor(ColourText));
    button->setCursor(Qt::PointingHandCursor);
    QFont font(QStringLiteral("Tahoma"));
    // The size is in pixels, like the fixed button sizes set in BuildPanels, so the captions keep
    // their proportion to the buttons.
    font.setPixelSize(12);
    button->setFont(font);
    return button;
}

// Both texts are read with QString::fromLatin1, so they must stay within Latin-1.
struct TZoneButton {
    const char* Name;
    const char* Caption;
};

// By zone code 0..7.
const TZoneButton ZoneButtonNames[] = {
    {"btnAllZone", "All Keys"},          {"btnNumberZone", "Number Row"},    {"btnWASDZone", "WASD"},
    {"btnFunctionZone", "Function Row"}, {"btnGameZone", "Game Keys"},       {"btnArrowZone", "Arrow Keys"},
    {"btnLeftModule", "Left Module"},    {"btnRightModule", "Right Module"},
};

} // namespace

QWidget* TEffectEditor::MakePanel(const QString& name, const QString& caption, const QString& hint)
{
    // The band is the parent and owns the panel, so FBand must exist before the first call.
    auto* panel = new QWidget(FBand);
    panel->setObjectName(name);
    panel->setToolTip(hint);
    panel->setAccessibleName(caption);
    SetRoundedBackground(panel, QColor(ColourPanel), 8);
    // Callers add their controls below the caption through panel->layout(), and some cast it to
    // QVBoxLayout without a check. A layout of another type would break them.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 6, 10, 8);
    layout->setSpacing(6);
    auto* label = new QLabel(caption, panel);
    SetTextLook(label, QColor(ColourText), 14, true);
    label->setToolTip(hint);
    layout->addWidget(label);
    // The panel stays hidden until ShowEffectPanel finds that the chosen effect uses it.
    panel->hide();
    return panel;
}

// Runs once, from the constructor. Every control gets a Qt parent that deletes it, so the pointers
// kept in the editor own nothing. The order in which panels are added to the row is their order on
// screen from left to right.
void TEffectEditor::BuildPanels()
{
    FEffectList = new TEffectList(FPlaces.EffectListParent);
    FEffectList->setGeometry(0, 0, DesignGeometry(FPlaces.EffectListParent).width(),
                             FEffectList->minimumHeight());
    connect(FEffectList, &TEffectList::ImageClicked, this, &TEffectEditor::ImageMenuClick);
    connect(FEffectList, &TEffectList::LabelClicked, this, &TEffectEditor::MenuLabelClick);

    gifViewer = new TAnimationViewer(FPlaces.Window);
    gifViewer->setGeometry(FPlaces.PreviewArea);

    FBand = new QWidget(FPlaces.Window);
    FBand->setObjectName(QStringLiteral("pnlLightingPanels"));
    FBand->setGeometry(FPlaces.PanelBand);
    FBand->hide();
    auto* row = new QHBoxLayout(FBand);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    pnlEffectColor = new TColourPanel(false, FBand);
    pnlBaseColor = new TColourPanel(true, FBand);
    for (TColourPanel* panel : {pnlEffectColor, pnlBaseColor}) {
        SetRoundedBackground(panel, QColor(ColourPanel), 8);
        panel->hide();
        // The signal carries only the colour. The lambda adds the panel, by which
        // ColourPanelChosen tells effect colour from base colour.
        connect(panel, &TColourPanel::ColourChosen, this,
                [this, panel](int colour) { ColourPanelChosen(panel, colour); });
        connect(panel, &TColourPanel::AddCustomColour, this, &TEffectEditor::miAddCustColorClick);
        // The panel counts its swatches from 0, the editor counts across both panels: index 2 is
        // number 3 in the effect panel and number 9 in the base panel.
        connect(panel, &TColourPanel::CustomDropped, this, [this, panel](int index, int colour) {
            custColorDragDrop(panel->FirstCustom() + index, colour);
        });
        for (int index = 0; index < 6; ++index) {
            connect(panel->CustomSwatch(index), &TColourSwatch::ColorChanged, this,
                    &TEffectEditor::custColorChange);
        }
        row->addWidget(panel);
    }

    pnlSpeed = MakePanel(QStringLiteral("pnlSpeed"), QStringLiteral("Speed"),
                         QStringLiteral("Customize the speed of the selected lighting effect"));
    knobSpeed = new TSpeedKnob(pnlSpeed);
    knobSpeed->setObjectName(QStringLiteral("knobSpeed"));
    knobSpeed->SetRange(1, 9);
    knobSpeed->setFixedSize(92, 92);
    knobSpeed->setToolTip(pnlSpeed->toolTip());
    // This is only a starting text; knobSpeedChange replaces it when the knob reports a change.
    lblSpeedText = new QLabel(QStringLiteral("5"), pnlSpeed);
    lblSpeedText->setObjectName(QStringLiteral("lblSpeedText"));
    lblSpeedText->setAlignment(Qt::AlignCenter);
    SetTextLook(lblSpeedText, QColor(ColourText), 14, true);
    lblSpeedText->setAccessibleName(QStringLiteral("Speed value"));
    pnlSpeed->layout()->addWidget(knobSpeed);
    pnlSpeed->layout()->addWidget(lblSpeedText);
    connect(knobSpeed, &TSpeedKnob::Change, this, &TEffectEditor::knobSpeedChange);
    connect(knobSpeed, &TSpeedKnob::MouseUp, this, &TEffectEditor::knobSpeedMouseUp);
    row->addWidget(pnlSpeed);

    pnlDirection = MakePanel(QStringLiteral("pnlDirection"), QStringLiteral("Direction"),
                             QStringLiteral("Customize the direction of the selected lighting effect"));
    auto* directions = new QGridLayout;
    directions->setSpacing(6);
    btnDirUp = MakeCaptionButton(QStringLiteral("btnDirUp"), QStringLiteral("Up"), pnlDirection);
    btnDirDown = MakeCaptionButton(QStringLiteral("btnDirDown"), QStringLiteral("Down"), pnlDirection);
    btnDirLeft = MakeCaptionButton(QStringLiteral("btnDirLeft"), QStringLiteral("Left"), pnlDirection);
    btnDirRight = MakeCaptionButton(QStringLiteral("btnDirRight"), QStringLiteral("Right"), pnlDirection);
    btnDirHorizontal =
        MakeCaptionButton(QStringLiteral("btnDirHorizontal"), QStringLiteral("Horizontal"), pnlDirection);
    btnDirVertical =
        MakeCaptionButton(QStringLiteral("btnDirVertical"), QStringLiteral("Vertical"), pnlDirection);
    // SelectEffect unchecks the buttons through this list and the loop below sizes and connects
    // them, so a new direction button has to be entered here as well.
    FDirectionButtons = {btnDirUp, btnDirDown, btnDirLeft, btnDirRight, btnDirHorizontal, btnDirVertical};
    directions->addWidget(btnDirUp, 0, 0);
    directions->addWidget(btnDirDown, 0, 1);
    directions->addWidget(btnDirLeft, 1, 0);
    directions->addWidget(btnDirRight, 1, 1);
    // Rebound's pair has a row of its own. Since ShowEffectPanel shows either this row or the two
    // above, and a grid layout gives hidden widgets no room, the visible buttons move to the top.
    directions->addWidget(btnDirHorizontal, 2, 0);
    directions->addWidget(btnDirVertical, 2, 1);
    for (TPictureButton* button : std::as_const(FDirectionButtons)) {
        button->setFixedSize(80, 28);
        // The clicked signal does not pass the button, so the lambda hands it over for
        // btnDirectionClick to compare.
        connect(button, &TPictureButton::clicked, this, [this, button] { btnDirectionClick(button); });
    }
    static_cast<QVBoxLayout*>(pnlDirection->layout())->addLayout(directions);
    // The stretch takes the spare height, which keeps the buttons directly below the caption.
    static_cast<QVBoxLayout*>(pnlDirection->layout())->addStretch(1);
    row->addWidget(pnlDirection);

    pnlZone = MakePanel(QStringLiteral("pnlZone"), QStringLiteral("Zone"),
                        QStringLiteral("Apply selected color to a group of keys"));
    auto* zones = new QGridLayout;
    zones->setSpacing(6);
    // On screen: All, Game, Left, Right over Numbers, Function, WASD, Arrows.
    const int screenOrder[8] = {0, 4, 6, 7, 1, 3, 2, 5};
    // The list gets its full size first because it is filled by index. The zone code is at once
    // the index here, the index into ZoneButtonNames and the argument of ApplyZone, so all three
    // must keep the same order.
    ZoneButtons.resize(8);
    for (int zone = 0; zone < 8; ++zone) {
        auto* button = MakeCaptionButton(QString::fromLatin1(ZoneButtonNames[zone].Name),
                                         QString::fromLatin1(ZoneButtonNames[zone].Caption), pnlZone);
        button->setFixedSize(96, 30);
        ZoneButtons[zone] = button;
        connect(button, &TPictureButton::clicked, this, [this, zone] { ApplyZone(zone); });
    }
    // Four buttons make a row. Place 5 lands in row 1, column 1 and takes zone 3, the function
    // row; only screenOrder changes when buttons move on screen.
    for (int place = 0; place < 8; ++place)
        zones->addWidget(ZoneButtons[screenOrder[place]], place / 4, place % 4);
    static_cast<QVBoxLayout*>(pnlZone->layout())->addLayout(zones);
    static_cast<QVBoxLayout*>(pnlZone->layout())->addStretch(1);
    row->addWidget(pnlZone);
    // The spare width goes to the right end, so the panels an effect shows stay together on the
    // left.
    row->addStretch(1);

    // Both panels start on red until the settings say otherwise.
    lightingLoading = true;
    // The flag set above makes StoreColour return early, so this red reaches neither the settings
    // of the current layer nor the history. Colours here hold red in the lowest byte.
    SetEffectColor(0x0000FF);
    SetBaseColor(0x0000FF);
    lightingLoading = false;
}

} // namespace quillmap
