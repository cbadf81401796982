// SPDX-License-Identifier: GPL-3.0-or-later
// The macro editor panel: its controls, opening and closing, and showing the selected key's macro.
#include "ui/layout/u_macro_editor.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "ui/common/u_profile_list.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/widgets/u_macro_text_box.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_plain_look.h"
#include "ui/widgets/u_slider.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>

namespace quillmap {

// Builds the macro editor panel and keeps it in step with the key selected on the keyboard
// picture. The constructor creates every control once and leaves the panel hidden; the Build
// methods mostly walk small tables whose pointers fill the control members. Opening the panel, or
// changing the key while it is open, backs up the key's macros, returns to slot 1, loads the
// controls and then fills the text box. The selected key's CurrentMacro is the shared state:
// LoadMacroControls points it at the chosen slot, and the assign line and text box read it through
// Shown, so loading has to come first.
TMacroEditorHost::~TMacroEditorHost() = default;
TMacroKeySelection::~TMacroKeySelection() = default;

namespace {

constexpr int ToolButtonSize = 36;
constexpr int ColumnTop = 44;
const QString TapHoldMacroText = QStringLiteral("You cannot assign a macro to a Tap and Hold action key.");

// The accessible name is copied from the text once. Whoever changes the text later has to set the
// name too, as ShowNoSelection and UpdateAssignLine do.
QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent, int pixels = 14)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleName(text);
    SetTextLook(label, QColor(ColourText), pixels, true);
    return label;
}

void SetLabelColour(QLabel* label, const QColor& colour)
{
    SetTextColour(label, colour);
}

} // namespace

QPixmap MacroButtonPicture(TMacroPicture picture, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    const QColor ink(QString::fromLatin1(ColourText));
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (picture) {
    case TMacroPicture::Close:
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
        break;
    case TMacroPicture::Backspace: {
        QPainterPath shape;
        shape.moveTo(11, 8);
        shape.lineTo(27, 8);
        shape.lineTo(27, 24);
        shape.lineTo(11, 24);
        shape.lineTo(4, 16);
        shape.closeSubpath();
        p.drawPath(shape);
        p.drawLine(QPointF(15, 12), QPointF(22, 20));
        p.drawLine(QPointF(22, 12), QPointF(15, 20));
        break;
    }
    case TMacroPicture::Clear:
        p.drawLine(QPointF(7, 9), QPointF(25, 9));
        p.drawLine(QPointF(13, 9), QPointF(13, 6));
        p.drawLine(QPointF(13, 6), QPointF(19, 6));
        p.drawLine(QPointF(19, 6), QPointF(19, 9));
        p.drawRoundedRect(QRectF(9, 9, 14, 17), 2, 2);
        p.drawLine(QPointF(14, 13), QPointF(14, 22));
        p.drawLine(QPointF(18, 13), QPointF(18, 22));
        break;
    case TMacroPicture::Copy:
        p.drawRoundedRect(QRectF(6, 6, 14, 16), 2, 2);
        p.drawRoundedRect(QRectF(12, 11, 14, 16), 2, 2);
        break;
    case TMacroPicture::Paste:
        p.drawRoundedRect(QRectF(7, 7, 18, 20), 2, 2);
        p.drawRoundedRect(QRectF(12, 4, 8, 5), 1.5, 1.5);
        p.drawLine(QPointF(11, 15), QPointF(21, 15));
        p.drawLine(QPointF(11, 20), QPointF(18, 20));
        break;
    case TMacroPicture::Mouse:
        p.drawRoundedRect(QRectF(9, 4, 14, 24), 7, 7);
        p.drawLine(QPointF(16, 4), QPointF(16, 13));
        p.drawLine(QPointF(9, 13), QPointF(23, 13));
        break;
    case TMacroPicture::Shortcuts: {
        QPainterPath bolt;
        bolt.moveTo(18, 3);
        bolt.lineTo(8, 18);
        bolt.lineTo(15, 18);
        bolt.lineTo(13, 29);
        bolt.lineTo(24, 13);
        bolt.lineTo(17, 13);
        bolt.closeSubpath();
        p.drawPath(bolt);
        break;
    }
    case TMacroPicture::Delay:
        p.drawEllipse(QPointF(16, 17), 11, 11);
        p.drawLine(QPointF(16, 17), QPointF(16, 10));
        p.drawLine(QPointF(16, 17), QPointF(21, 20));
        p.drawLine(QPointF(13, 3), QPointF(19, 3));
        break;
    case TMacroPicture::Windows:
        // This picture is filled, not outlined. Without a pen the squares keep their exact size,
        // which leaves a gap of 2 units between them (6 + 9 = 15, and the next starts at 17).
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(6, 6, 9, 9));
        p.drawRect(QRectF(17, 6, 9, 9));
        p.drawRect(QRectF(6, 17, 9, 9));
        p.drawRect(QRectF(17, 17, 9, 9));
        break;
    }
    return pixmap;
}

// The four references are kept, not copied, so the objects behind them have to outlive the panel.
// The explicit hide at the end keeps Qt from showing the panel along with its parent;
// OpenMacroEditor is what brings it up.
TMacroEditor::TMacroEditor(TBaseKeyService& service, TFileService& files, TMacroEditorHost& host,
                           TMacroKeySelection& selection, QWidget* parent)
    : QWidget(parent)
    , FService(service)
    , FFiles(files)
    , FHost(host)
    , FSelection(selection)
{
    setObjectName(QStringLiteral("pnlMacro"));
    setAccessibleName(QStringLiteral("Macro Editor"));
    resize(PanelWidth, PanelHeight);
    BuildControls();
    hide();
}

TMacroEditor::~TMacroEditor() = default;

void TMacroEditor::BuildControls()
{
    lblMacroEditor = MakeLabel(QStringLiteral("lblMacroEditor"), QStringLiteral("Macro Editor"), this, 16);
    lblMacroEditor->setToolTip(
        QStringLiteral("Each layout can store %1 total macro characters and up to %2 macros")
            .arg(LayoutMacroUnitLimit)
            .arg(MacroCountLimit));
    lblMacroEditor->setGeometry(20, 10, 300, 24);

    btnCloseMacro = new TPictureButton(this);
    btnCloseMacro->setObjectName(QStringLiteral("btnCloseMacro"));
    btnCloseMacro->SetHint(QStringLiteral("Close Macro box"));
    btnCloseMacro->SetPicture(MacroButtonPicture(TMacroPicture::Close, 28));
    btnCloseMacro->setGeometry(PanelWidth - 40, 6, 32, 32);
    connect(btnCloseMacro, &TPictureButton::clicked, this, &TMacroEditor::btnCloseMacroClick);

    BuildSlotsAndTriggers();

    memoMacro = new TMacroTextBox(this);
    memoMacro->setToolTip(
        QStringLiteral("Select a key above and input macro content here (300 keystrokes max)"));
    memoMacro->setAccessibleName(memoMacro->toolTip());
    memoMacro->setGeometry(270, 70, 520, 100);

    pnlAssignMacro = MakeLabel(QStringLiteral("pnlAssignMacro"), QString(), this);
    pnlAssignMacro->setToolTip(
        QStringLiteral("Select a macro trigger key above and an optional modifier co-trigger at left"));
    pnlAssignMacro->setGeometry(270, ColumnTop, 520, 22);

    BuildButtons();
    BuildSpeedRows();
    BuildMenu();
    // This has to come last: it touches the text box, the assign line and the macro menu, which
    // the steps above create.
    ShowNoSelection();
}

void TMacroEditor::BuildSlotsAndTriggers()
{
    lblDisplaying2 = MakeLabel(QStringLiteral("lblDisplaying2"), QStringLiteral("Displaying"), this);
    lblDisplaying2->setGeometry(20, ColumnTop, 200, 20);
    // A button group is exclusive by default, so one slot at most is checked. ShownSlot relies on
    // that when it tests the buttons one after another.
    auto* group = new QButtonGroup(this);
    const QString slotHint = QStringLiteral("Assign up to 3 macros to the same key using a co-trigger");
    QRadioButton** buttons[] = {&rgMacro1, &rgMacro2, &rgMacro3};
    QLabel** labels[] = {&lblMacro1, &lblMacro2, &lblMacro3};
    for (int i = 0; i < 3; ++i) {
        const QString caption = QStringLiteral("# %1").arg(i + 1);
        auto* radio = new QRadioButton(this);
        radio->setObjectName(QStringLiteral("rgMacro%1").arg(i + 1));
        radio->setToolTip(slotHint);
        radio->setAccessibleName(caption);
        radio->setGeometry(20 + i * 72, 68, 20, 22);
        // Without focus of its own, the button leaves the keyboard focus where it is, for instance
        // in the macro text box, when the user switches slots.
        radio->setFocusPolicy(Qt::NoFocus);
        group->addButton(radio, i + 1);
        auto* label = MakeLabel(QStringLiteral("lblMacro%1").arg(i + 1), caption, this);
        label->setToolTip(slotHint);
        label->setGeometry(42 + i * 72, 68, 40, 22);
        // A QLabel has no click signal, so eventFilter watches the caption and passes a click on
        // to its radio button.
        label->installEventFilter(this);
        *buttons[i] = radio;
        *labels[i] = label;
        // clicked comes from a user click or from click(), not from setChecked. Code that picks a
        // slot with setChecked therefore has to reload the controls itself. The index is captured
        // by value, and slots count from 1.
        connect(radio, &QRadioButton::clicked, this, [this, i] { rgMacroClick(i + 1); });
    }
    rgMacro1->setChecked(true);

    lblCoTrigger = MakeLabel(QStringLiteral("lblCoTrigger"), QStringLiteral("Co-Trigger"), this);
    lblCoTrigger->setToolTip(QStringLiteral("Select a modifier to act as a macro co-trigger"));
    lblCoTrigger->setGeometry(20, 100, 200, 20);
    // Button points at the member that receives the created control. Code is what
    // LoadMacroControls compares with the code of a macro's co-trigger.
    struct TTrigger {
        TPictureButton** Button;
        const char* Name;
        const char* Caption;
        const char* LongName;
        int Code;
    };
    const TTrigger triggers[] = {
        {&btnLeftCtrl, "btnLeftCtrl", "L Ctrl", "Left Ctrl", 162},
        {&btnLeftAlt, "btnLeftAlt", "L Alt", "Left Alt", 164},
        {&btnLeftShift, "btnLeftShift", "L Shift", "Left Shift", 160},
        {&btnRightCtrl, "btnRightCtrl", "R Ctrl", "Right Ctrl", 163},
        {&btnRightAlt, "btnRightAlt", "R Alt", "Right Alt", 165},
        {&btnRightShift, "btnRightShift", "R Shift", "Right Shift", 161},
    };
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    for (int i = 0; i < 6; ++i) {
        auto* button = new TPictureButton(QString::fromLatin1(triggers[i].Caption), this);
        button->setObjectName(QString::fromLatin1(triggers[i].Name));
        button->setFont(font);
        button->SetHint(QStringLiteral("Select a modifer key to act as a co-trigger"));
        // Six buttons share the hint: the name says which modifier each one is.
        button->setAccessibleName(QStringLiteral("Co-Trigger ") + QString::fromLatin1(triggers[i].LongName));
        // No button group ties these together, so checking one does not release the others;
        // SetCoTriggerButtonsUp does that.
        button->setCheckable(true);
        button->SetColor(QColor(QString::fromLatin1(ColourDialogButton)));
        button->SetHighlightColor(QColor(QString::fromLatin1(ColourHighlight)));
        button->SetBorderWidth(1);
        button->SetBorderColor(QColor(QString::fromLatin1(ColourDimmed)));
        // Two rows of three: for i = 4 the column is 1 and the row is 1, which puts the button at
        // 20 + 76 = 96 across and 126 + 38 = 164 down.
        button->setGeometry(20 + (i % 3) * 76, 126 + (i / 3) * 38, 70, 32);
        *triggers[i].Button = button;
        // The table of triggers is local and gone after this method, so button and code are kept
        // as a pair for later lookups.
        FCoTriggers.append({button, triggers[i].Code});
        connect(button, &TPictureButton::clicked, this, [this, button] { bCoTriggerClick(button); });
    }
}

void TMacroEditor::BuildButtons()
{
    struct TTool {
        TPictureButton** Button;
        const char* Name;
        const char* Hint;
        TMacroPicture Picture;
        // A pointer to the member function lets the single connect in the loop wire each tool to
        // its own slot.
        void (TMacroEditor::*Handler)();
    };
    const TTool tools[] = {
        {&btnBackspaceMacro, "btnBackspaceMacro", "Erase single key", TMacroPicture::Backspace,
         &TMacroEditor::btnBackspaceMacroClick},
        {&btnClearMacro, "btnClearMacro", "Clear selected macro", TMacroPicture::Clear,
         &TMacroEditor::btnClearMacroClick},
        {&btnCopy, "btnCopy", "Copy selected macro", TMacroPicture::Copy, &TMacroEditor::btnCopyClick},
        {&btnPaste, "btnPaste", "Paste copied macro", TMacroPicture::Paste, &TMacroEditor::btnPasteClick},
        {&btnMouseClicksMacro, "btnMouseClicksMacro", "Assign a single or double mouse click",
         TMacroPicture::Mouse, &TMacroEditor::btnMouseClicksMacroClick},
        {&btnCommonShortcuts, "btnCommonShortcuts", "Preprogrammed macros", TMacroPicture::Shortcuts,
         &TMacroEditor::btnCommonShortcutsClick},
        {&btnTimingDelays, "btnTimingDelays", "Insert a delay within a macro", TMacroPicture::Delay,
         &TMacroEditor::btnTimingDelaysClick},
        {&btnWindowsCombos, "btnWindowsCombos", "Program a Windows combination macro", TMacroPicture::Windows,
         &TMacroEditor::btnWindowsCombosClick},
    };
    // Each tool moves the next one by 36 + 10 = 46 pixels, so the eight start at 270, 316 and so
    // on up to 592, and the row ends at 628, within the width of the text box above.
    int left = 270;
    for (const TTool& tool : tools) {
        auto* button = new TPictureButton(this);
        button->setObjectName(QString::fromLatin1(tool.Name));
        button->SetHint(QString::fromLatin1(tool.Hint));
        button->SetPicture(MacroButtonPicture(tool.Picture, 28));
        button->setGeometry(left, 178, ToolButtonSize, ToolButtonSize);
        button->setCursor(Qt::PointingHandCursor);
        left += ToolButtonSize + 10;
        *tool.Button = button;
        connect(button, &TPictureButton::clicked, this, tool.Handler);
    }
    btnWindowsCombos->setCheckable(true);

    btnDoneMacro = new TPictureButton(this);
    btnDoneMacro->setObjectName(QStringLiteral("btnDoneMacro"));
    btnDoneMacro->SetHint(QStringLiteral("Accept macro changes"));
    btnDoneMacro->SetSvgPicture(QStringLiteral(":/icon_done.svg"));
    btnCancelMacro = new TPictureButton(this);
    btnCancelMacro->setObjectName(QStringLiteral("btnCancelMacro"));
    btnCancelMacro->SetHint(QStringLiteral("Cancel macro changes"));
    btnCancelMacro->SetSvgPicture(QStringLiteral(":/icon_cancel.svg"));
    btnDoneMacro->setGeometry(PanelWidth - 120, 168, 46, 46);
    btnCancelMacro->setGeometry(PanelWidth - 66, 168, 46, 46);
    connect(btnDoneMacro, &TPictureButton::clicked, this, &TMacroEditor::btnDoneMacroClick);
    connect(btnCancelMacro, &TPictureButton::clicked, this, &TMacroEditor::btnCancelMacroClick);
}

// Speed and multiplay share one layout: a title above a slider, its value and a check box with a
// caption. The signals are connected after the loop, when both rows exist, since their handlers
// differ.
void TMacroEditor::BuildSpeedRows()
{
    struct TRow {
        QLabel** Title;
        const char* TitleName;
        const char* TitleText;
        TSlider** Slider;
        const char* SliderName;
        QCheckBox** Check;
        const char* CheckName;
        QLabel** CheckLabel;
        const char* CheckLabelName;
        const char* CheckText;
        QLabel** Value;
        const char* ValueName;
        const char* Hint;
    };
    const TRow rows[] = {
        {&lblSpeed1, "lblSpeed1", "Playback Speed", &sliderMacroSpeed, "sliderMacroSpeed", &chkGlobalSpeed,
         "chkGlobalSpeed", &lblGlobalSpeed, "lblGlobalSpeed", "Global", &lblPlaybackSpeed, "lblPlaybackSpeed",
         "Select a custom playback speed or use the Global setting"},
        {&lblSpeed2, "lblSpeed2", "Multiplay", &sliderMultiplay, "sliderMultiplay", &chkRepeatMultiplay,
         "chkRepeatMultiplay", &lblRepeatMultiplay, "lblRepeatMultiplay", "Repeat", &lblMultiplay,
         "lblMultiplay", "Select a custom multiplay value or have the macro repeat when held"},
    };
    // The text box ends at 270 + 520 = 790, so this column starts 22 pixels to its right. The rows
    // begin at 44 and 104.
    const int left = 812;
    for (int r = 0; r < 2; ++r) {
        const TRow& row = rows[r];
        const int top = ColumnTop + r * 60;
        const QString hint = QString::fromLatin1(row.Hint);
        *row.Title = MakeLabel(QString::fromLatin1(row.TitleName), QString::fromLatin1(row.TitleText), this);
        (*row.Title)->setToolTip(hint);
        (*row.Title)->setGeometry(left, top, 200, 20);
        auto* slider = new TSlider(this);
        slider->setObjectName(QString::fromLatin1(row.SliderName));
        // The slider has no position for 0. A stored 0 is shown by the row's check box instead, as
        // LoadMacroControls does for both Global and Repeat.
        slider->SetScale(1, 9);
        slider->SetHint(hint);
        slider->setAccessibleName(QString::fromLatin1(row.TitleText));
        slider->setGeometry(left, top + 24, 150, 24);
        *row.Slider = slider;
        auto* value = MakeLabel(QString::fromLatin1(row.ValueName), QString(), this);
        value->setToolTip(hint);
        value->setAlignment(Qt::AlignCenter);
        value->setGeometry(left + 154, top + 24, 24, 24);
        *row.Value = value;
        auto* check = new QCheckBox(this);
        check->setObjectName(QString::fromLatin1(row.CheckName));
        check->setToolTip(hint);
        check->setAccessibleName(QString::fromLatin1(row.CheckText));
        check->setFocusPolicy(Qt::NoFocus);
        check->setGeometry(left + 184, top + 26, 20, 20);
        *row.Check = check;
        auto* checkLabel =
            MakeLabel(QString::fromLatin1(row.CheckLabelName), QString::fromLatin1(row.CheckText), this);
        checkLabel->setToolTip(hint);
        checkLabel->setGeometry(left + 206, top + 24, 60, 24);
        // As with the slot captions, eventFilter turns a click on this label into a call.
        checkLabel->installEventFilter(this);
        *row.CheckLabel = checkLabel;
    }
    connect(sliderMacroSpeed, &TSlider::Changed, this, &TMacroEditor::sliderMacroSpeedChange);
    connect(sliderMacroSpeed, &TSlider::MouseUp, this, &TMacroEditor::sliderMacroSpeedMouseUp);
    connect(sliderMultiplay, &TSlider::Changed, this, &TMacroEditor::sliderMultiplayChange);
    connect(sliderMultiplay, &TSlider::MouseUp, this, &TMacroEditor::sliderMultiplayMouseUp);
    // toggled, unlike clicked, also fires when code changes the box. LoadMacroControls therefore
    // sets these handlers off, and holds FControlsLoading up while it does.
    connect(chkGlobalSpeed, &QCheckBox::toggled, this, &TMacroEditor::chkGlobalSpeedClick);
    connect(chkRepeatMultiplay, &QCheckBox::toggled, this, &TMacroEditor::chkRepeatMultiplayClick);
    sliderMacroSpeed->SetPosition(5);
    sliderMultiplay->SetPosition(1);
    // The direct calls run both handlers once whether or not SetPosition reported a change.
    sliderMacroSpeedChange();
    sliderMultiplayChange();
}

void TMacroEditor::BuildMenu()
{
    // The menu may reach above the panel, so it lives on the window when there is one.
    QWidget* host = parentWidget() ? parentWidget() : this;
    // As a child of the window and not of the panel, the menu does not vanish when the panel is
    // hidden. CloseMacroEditor has to hide it separately.
    pnlMenuMacro = new QWidget(host);
    pnlMenuMacro->setObjectName(QStringLiteral("pnlMenuMacro"));
    lbMenuMacro = new TProfileList(pnlMenuMacro);
    lbMenuMacro->setObjectName(QStringLiteral("lbMenuMacro"));
    lbMenuMacro->setAccessibleName(QStringLiteral("Macro menu"));
    lbMenuMacro->clear();
    pnlMenuMacro->hide();
    connect(lbMenuMacro, &TProfileList::ItemClicked, this, &TMacroEditor::lbMenuMacroClick);
    connect(lbMenuMacro, &TProfileList::PointerLeft, this, &TMacroEditor::lbMenuMacroMouseLeave);
}

// Serves the captions that sit beside a radio button or check box. Only the release of the left
// button counts, and a handled release goes no further; everything else takes the normal path.
bool TMacroEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblGlobalSpeed) {
            lblGlobalSpeedClick();
            return true;
        }
        if (watched == lblRepeatMultiplay) {
            lblRepeatMultiplayClick();
            return true;
        }
        for (int slot = 1; slot <= 3; ++slot) {
            QLabel* label = slot == 1 ? lblMacro1 : slot == 2 ? lblMacro2 : lblMacro3;
            QRadioButton* radio = slot == 1 ? rgMacro1 : slot == 2 ? rgMacro2 : rgMacro3;
            if (watched == label) {
                // click() both checks the button and emits clicked, so rgMacroClick runs just as
                // for a click on the button itself. setChecked would skip that.
                radio->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMacroEditor::mousePressEvent(QMouseEvent* event)
{
    HideMacroMenu(); // imgBackMacroClick
    // A click on the panel is no click on the window behind it, which would deselect the key.
    event->accept();
}

void TMacroEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(QString::fromLatin1(ColourDimmed)));
    painter.setBrush(QColor(QString::fromLatin1(ColourPanel)));
    // The inset of half a pixel puts the one pixel border on pixel centres, so it stays inside the
    // widget and is not cut off at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

TKBKey* TMacroEditor::Key() const
{
    return FSelection.SelectedKey();
}

// Slot 1 is the answer whenever neither of the other two is checked, so the result lies between 1
// and 3.
int TMacroEditor::ShownSlot() const
{
    return rgMacro3->isChecked() ? 3 : rgMacro2->isChecked() ? 2 : 1;
}

// Null means that no key is selected. A key whose CurrentMacro has not been set yet falls back to
// its first slot. The list belongs to the key, so callers must not keep it beyond a change of key.
TKeyList* TMacroEditor::Shown() const
{
    TKBKey* key = Key();
    if (!key)
        return nullptr;
    return key->CurrentMacro ? key->CurrentMacro : &key->Macro1;
}

void TMacroEditor::MarkModified()
{
    FMacroModified = true;
    // Closing or switching profiles must ask about an edit that was never applied.
    FHost.EditedDocument().BeginPendingEdit(TMainTab::Layout);
}

void TMacroEditor::TakeLayoutStep(const QString& name)
{
    // Without a current layer the step is recorded for layer 0.
    const TKBLayer* layer = FService.CurrentLayer;
    FHost.EditedDocument().TakeStep(name, TMainTab::Layout, layer ? layer->LayerIndex : 0);
}

// ---- Opening and closing

void TMacroEditor::OpenMacroEditor()
{
    TKBKey* key = Key();
    // The warning does not stop the opening. The panel still shows the key, but LoadMacroControls
    // disables the text box for it.
    if (key && key->HasTapHold)
        FHost.Services().ShowUserDialog(QStringLiteral("Tap and Hold"), TapHoldMacroText, DialogKindWarning);
    // KeySelectionChanged also calls this method while the panel is open. The check keeps the
    // one-time work, such as placing the panel and resetting the Windows combination, to a real
    // opening; the reload below runs each time.
    if (!FOpen) {
        FOpen = true;
        FSelection.MacroEditorShown(true);
        SetWindowsCombination(false);
        const QRect keyboard = FHost.KeyboardArea();
        // QRect::right and bottom name the last pixel inside, hence the + 1. For a keyboard area
        // from 0 with a width of 1000, right() is 999 and the panel's right edge lands at 1000,
        // flush with the keyboard.
        move(keyboard.right() + 1 - DesignGeometry(this).width(), keyboard.bottom() + 1 + PanelGap);
        show();
        raise();
        if (key && !key->HasTapHold)
            memoMacro->setFocus();
    }
    if (key) {
        // FBackupKey records whose macros the backup holds. It is set only together with a new
        // backup, and SelectionChanged clears it once another key is selected.
        FService.BackupMacros(key);
        FBackupKey = key;
    }
    // This must precede LoadMacroControls, which asks ShownSlot which macro to make current. Being
    // setChecked, it does not trigger rgMacroClick.
    rgMacro1->setChecked(true);
    memoMacro->clear();
    LoadMacroControls();
    FillMacroMemo(true);
}

void TMacroEditor::CloseMacroEditor()
{
    HideMacroMenu();
    FOpen = false;
    FSelection.MacroEditorShown(false);
    hide();
}

// Acts as a switch: the Macro entry of the layout panel arrives here through lblMacroClick, so a
// second click on it closes the editor.
void TMacroEditor::imgMacroClick()
{
    if (FOpen)
        CloseMacroEditor();
    else
        OpenMacroEditor();
}

void TMacroEditor::lblMacroClick()
{
    imgMacroClick();
}

void TMacroEditor::btnCloseMacroClick()
{
    CloseMacroEditor();
}

// Leaves the panel in its state without a key: no typing, and a highlighted request in the assign
// line in place of the text box's placeholder. UpdateAssignLine comes here too when it finds no
// key.
void TMacroEditor::ShowNoSelection()
{
    HideMacroMenu();
    memoMacro->SetPlaceholderVisible(false);
    memoMacro->setEnabled(false);
    pnlAssignMacro->setText(QStringLiteral("Select a key above"));
    pnlAssignMacro->setAccessibleName(pnlAssignMacro->text());
    SetLabelColour(pnlAssignMacro, QColor(QString::fromLatin1(ColourHighlight)));
}

void TMacroEditor::SelectionChanged()
{
    // Selecting the same key again keeps the backup; another key, or none, drops the link to it.
    if (FBackupKey != Key())
        FBackupKey = nullptr;
}

// The old backup link goes first, because OpenMacroEditor may set a new one. While the panel is
// closed a newly selected key loads nothing; that waits for the next opening.
void TMacroEditor::KeySelectionChanged()
{
    SelectionChanged();
    if (!Key())
        ShowNoSelection();
    if (FOpen)
        OpenMacroEditor();
}

// ---- Showing the key

void TMacroEditor::SetCoTriggerButtonsUp()
{
    for (const TCoTriggerButton& trigger : FCoTriggers)
        trigger.Button->setChecked(false);
}

// A highlighted caption marks a slot that holds keystrokes. MacroSlot counts from 1 and the array
// from 0, hence slot - 1. Without a key all three turn white.
void TMacroEditor::RefreshSlotLabels()
{
    TKBKey* key = Key();
    QLabel* labels[] = {lblMacro1, lblMacro2, lblMacro3};
    for (int slot = 1; slot <= 3; ++slot) {
        const bool used = key && key->MacroSlot(slot)->Count() > 0;
        SetLabelColour(labels[slot - 1],
                       used ? QColor(QString::fromLatin1(ColourHighlight)) : QColor(Qt::white));
    }
}

void TMacroEditor::LoadMacroControls()
{
    // Stays up while the code moves the controls, because setChecked sends toggled to the same
    // handlers a user's click would reach. There must be no return before it is lowered at the
    // end.
    FControlsLoading = true;
    SetCoTriggerButtonsUp();
    FHost.ResetHookKeys();
    FService.ClearHeldModifiers();
    // Comes after the buttons and held modifiers are cleared, so that the reset above does not
    // undo the mode that is still on.
    if (FWindowsCombination)
        SetWindowsCombination(true);
    TKBKey* key = Key();
    memoMacro->setEnabled(key && !key->HasTapHold);
    if (key) {
        // Makes the checked slot the key's current macro. The rest of the load, the assign line
        // and the text box all depend on this pointer.
        key->CurrentMacro = key->MacroSlot(ShownSlot());
        const TKeyList* macro = key->CurrentMacro;
        chkGlobalSpeed->setChecked(macro->PlaybackSpeed == 0);
        // Only 1 to 9 fit the slider. A stored speed of 7 shows as 7, while 0 checks Global and
        // rests the slider at 5, as would an out of range 12. Multiplay below works alike, with 1
        // as its resting place.
        sliderMacroSpeed->SetPosition(
            macro->PlaybackSpeed >= 1 && macro->PlaybackSpeed <= 9 ? macro->PlaybackSpeed : 5);
        chkRepeatMultiplay->setChecked(macro->Multiplay == 0);
        sliderMultiplay->SetPosition(macro->Multiplay >= 1 && macro->Multiplay <= 9 ? macro->Multiplay : 1);
        sliderMacroSpeedChange();
        sliderMultiplayChange();
        // An empty slot gives up its co-trigger in the key itself, not just on screen. Doing so
        // before the buttons are set means that an empty macro shows none pressed.
        for (int slot = 1; slot <= 3; ++slot)
            if (key->MacroSlot(slot)->Count() == 0)
                key->MacroSlot(slot)->CoTrigger1.reset();
        if (macro->CoTrigger1)
            for (const TCoTriggerButton& trigger : FCoTriggers)
                if (trigger.Code == macro->CoTrigger1->Code)
                    trigger.Button->setChecked(true);
    }
    RefreshSlotLabels();
    // Runs after the empty slots have lost their co-triggers, so the line does not name one that
    // was just removed.
    UpdateAssignLine();
    FControlsLoading = false;
}

// Builds the text from the right: the key's long name, then the co-trigger before it, then the
// layer. With a key named A, Left Ctrl and layer index 1 it reads "Assign to Fn Layer Left Ctrl +
// A". A key without a DefaultKey adds an empty name.
void TMacroEditor::UpdateAssignLine()
{
    const TKBKey* key = Key();
    if (!key) {
        ShowNoSelection();
        return;
    }
    const TKeyList* macro = Shown();
    QString trigger = key->DefaultKey ? key->DefaultKey->LongName : QString();
    if (macro && macro->CoTrigger1)
        trigger = macro->CoTrigger1->LongName + QStringLiteral(" + ") + trigger;
    if (FService.CurrentLayer && FService.CurrentLayer->LayerIndex == 1)
        trigger = QStringLiteral("Fn Layer ") + trigger;
    pnlAssignMacro->setText(QStringLiteral("Assign to ") + trigger);
    pnlAssignMacro->setAccessibleName(pnlAssignMacro->text());
    SetLabelColour(pnlAssignMacro, QColor(QString::fromLatin1(ColourText)));
}

// caretAtEnd wins over caretPosition. A position of 0 or more is moved to an item end, so the
// caret does not stop inside an item; with neither given, the caret stays where SetMacroText
// leaves it.
void TMacroEditor::FillMacroMemo(bool caretAtEnd, int caretPosition)
{
    TKBKey* key = Key();
    if (!key || !key->HasMacros) {
        memoMacro->clear();
        // The item ends describe the text in the box, so they have to be emptied with it. The
        // placeholder then appears only if there is a key to type a macro for.
        FItemEnds.clear();
        memoMacro->SetPlaceholderVisible(key != nullptr);
        return;
    }
    const TKeyList* macro = Shown();
    // Painting is held back so that the new text and the caret move appear in one go. No path may
    // return before updates are switched on again below.
    memoMacro->setUpdatesEnabled(false);
    TKeysPos braced;
    // MacroText receives braced by reference, and SetMacroText takes it along with the text. The
    // two belong together, so neither should be replaced alone.
    const QString text = FService.MacroText(macro, braced);
    memoMacro->SetMacroText(text, braced);
    // Must follow the new text and precede ItemEndAt, which would otherwise work from the ends of
    // the previous text.
    RefreshItemEnds();
    if (caretAtEnd)
        memoMacro->SetCaretPosition(memoMacro->TextLength());
    else if (caretPosition >= 0) {
        const int end = ItemEndAt(caretPosition);
        // A negative result means no item end was found for the position, and the caret goes to
        // the end of the text.
        memoMacro->SetCaretPosition(end >= 0 ? end : memoMacro->TextLength());
    }
    // This goes by the shown slot alone: a key with a macro in slot 1 still gets the placeholder
    // when an empty slot 2 is on display.
    memoMacro->SetPlaceholderVisible(macro->Count() == 0);
    memoMacro->setUpdatesEnabled(true);
    memoMacro->viewport()->update();
}

} // namespace quillmap
