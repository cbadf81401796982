// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lighting/u_colour_panel.h"

#include "session/u_const.h"
#include "ui/widgets/u_colour_ring.h"
#include "ui/widgets/u_colour_swatch.h"
#include "ui/widgets/u_plain_look.h"
#include "ui/widgets/u_ui_colours.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace quillmap {

namespace {

// Pre-mixed colours by place: two rows of five, identical in both panels.
constexpr int PreMixedColours[10] = {0xFFFFFF, 0x00FFFF, 0x0000FF, 0x00FF00, 0xFF0000,
                                     0xFF00FF, 0x0080FF, 0xFF8000, 0xFFFF00, 0x000000};
// The swatch numbers at those places: the base panel numbers its swatches in another order.
constexpr int EffectPreMixedNumbers[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// These numbers only go into object names; colours and clicks go by place. Place 2 is
// preMixedColor19 in the base panel and preMixedColor3 in the effect panel, and both show
// 0x0000FF, which is red because red sits in the low byte.
constexpr int BasePreMixedNumbers[10] = {11, 13, 19, 17, 20, 12, 14, 16, 15, 18};

constexpr int SwatchSize = 20;

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

// Accepts six hex digits with or without a leading #, and returns the colour with red in the low
// byte. Text of another length gives NoColour, whereas six characters that include a non-hex one
// give white.
int ColourFromHexText(const QString& text)
{
    const QString digits = text.startsWith(u'#') ? text.mid(1) : text;
    if (digits.size() != 6)
        return NoColour;
    int colour = 0;
    for (int pair = 0; pair < 3; ++pair) {
        const QChar high = digits[pair * 2];
        const QChar low = digits[pair * 2 + 1];
        if (!IsHexDigit(high) || !IsHexDigit(low))
            return 0xFFFFFF;
        // The first pair is red and lands in the lowest byte, the reverse of the written order:
        // FF8000 becomes 0x0080FF.
        colour |= digits.mid(pair * 2, 2).toInt(nullptr, 16) << (8 * pair);
    }
    return colour;
}

// Makes a component of whatever the field holds: 300 gives 255, -5 gives 0, and empty or
// non-numeric text gives 0.
int ClampedComponent(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok)
        return 0;
    return int(std::clamp<qlonglong>(value, 0, 255));
}

TColourPanel::TColourPanel(bool base, QWidget* parent)
    : QWidget(parent)
    , FBase(base)
{
    const QString prefix = base ? QStringLiteral("Base ") : QString();
    // Both panels share this constructor; the suffix keeps the object names of their widgets apart
    // and the prefix does the same for the accessible names.
    const QString suffix = base ? QStringLiteral("Base") : QString();
    setObjectName(base ? QStringLiteral("pnlBaseColor") : QStringLiteral("pnlEffectColor"));
    setAccessibleName(base ? QStringLiteral("Base Color") : QStringLiteral("Effect Color"));

    auto* caption = new QLabel(accessibleName(), this);
    caption->setObjectName(base ? QStringLiteral("lblBaseColor") : QStringLiteral("lblEffectColor"));
    SetTextLook(caption, QColor(ColourText), 14, true);

    ringPicker = new TColourRing(this);
    ringPicker->setObjectName(QStringLiteral("ringPicker") + suffix);
    ringPicker->setFixedSize(118, 118);
    ringPicker->setToolTip(QStringLiteral("Designate any color using the color ring\r\nAdjust the "
                                          "brightness of your color using the color square"));
    ringPicker->setAccessibleName(prefix + QStringLiteral("Color Ring"));
    connect(ringPicker, &TColourRing::Change, this, &TColourPanel::ringPickerChange);

    colorPreview = new TColourSwatch(this);
    colorPreview->setObjectName(QStringLiteral("colorPreview") + suffix);
    colorPreview->setFixedSize(58, 22);
    colorPreview->setToolTip(QStringLiteral("Active color"));
    colorPreview->SetDragSource(true);
    colorPreview->SetEmptyName(QStringLiteral("Active color"));
    pmColorPreview = new QMenu(this);
    pmColorPreview->setObjectName(QStringLiteral("pmColorPreview") + suffix);
    miAddCustColor = pmColorPreview->addAction(QStringLiteral("Add to custom colors"));
    miAddCustColor->setObjectName(QStringLiteral("miAddCustColor") + suffix);
    colorPreview->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is relative to the swatch, while popup expects screen coordinates.
    connect(colorPreview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmColorPreview->popup(colorPreview->mapToGlobal(at)); });
    // Offered on the base preview it adds the base colour.
    connect(miAddCustColor, &QAction::triggered, this, [this] { emit AddCustomColour(Colour()); });

    const QString rgbHint = QStringLiteral("Enter a value from 0-255 to specify a custom color");
    eRed = MakeEdit(QStringLiteral("eRed") + suffix, prefix + QStringLiteral("Red"), 3, rgbHint);
    eGreen = MakeEdit(QStringLiteral("eGreen") + suffix, prefix + QStringLiteral("Green"), 3, rgbHint);
    eBlue = MakeEdit(QStringLiteral("eBlue") + suffix, prefix + QStringLiteral("Blue"), 3, rgbHint);
    eHTML = MakeEdit(QStringLiteral("eHTML") + suffix, prefix + QStringLiteral("Hex"), 7,
                     QStringLiteral("Enter a valid hex code to specify a custom color"));
    eHTML->setFixedWidth(70);
    // The order here is the order Tab follows, and membership decides which widgets the event
    // filter handles.
    FCycle = {eRed, eGreen, eBlue, eHTML};

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    grid->addWidget(caption, 0, 0, 1, 3);
    grid->addWidget(ringPicker, 1, 0, 5, 1, Qt::AlignCenter);

    auto* edits = new QGridLayout;
    edits->setSpacing(3);
    const QString letters[3] = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
    QLineEdit* const rgb[3] = {eRed, eGreen, eBlue};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(letters[i], this);
        SetTextLook(label, QColor(ColourText), 12, false);
        label->setBuddy(rgb[i]);
        edits->addWidget(label, i, 0);
        edits->addWidget(rgb[i], i, 1);
    }
    edits->addWidget(eHTML, 3, 0, 1, 2);
    edits->addWidget(colorPreview, 4, 0, 1, 2, Qt::AlignCenter);
    grid->addLayout(edits, 1, 1, 5, 1);

    auto* swatches = new QGridLayout;
    swatches->setSpacing(4);
    auto* preMixedCaption = new QLabel(QStringLiteral("Pre-Mixed"), this);
    SetTextLook(preMixedCaption, QColor(ColourText), 12, false);
    swatches->addWidget(preMixedCaption, 0, 0, 1, 5);
    for (int place = 0; place < 10; ++place) {
        auto* swatch = new TColourSwatch(this);
        swatch->setObjectName(QStringLiteral("preMixedColor%1").arg(PreMixedNumber(place)));
        swatch->setFixedSize(SwatchSize, SwatchSize);
        swatch->SetColor(PreMixedColours[place]);
        swatch->setToolTip(ColourHex(PreMixedColours[place]));
        connect(swatch, &TColourSwatch::Pressed, this, [this, place] { colorPreMixedClick(place); });
        // Row 0 holds the caption, so place 7 goes to row 2, column 2.
        swatches->addWidget(swatch, 1 + place / 5, place % 5);
        FPreMixed << swatch;
    }
    auto* customCaption = new QLabel(QStringLiteral("Custom"), this);
    SetTextLook(customCaption, QColor(ColourText), 12, false);
    swatches->addWidget(customCaption, 3, 0, 1, 5);
    for (int index = 0; index < 6; ++index) {
        auto* swatch = new TColourSwatch(this);
        const int number = FirstCustom() + index;
        swatch->setObjectName(QStringLiteral("custColor%1").arg(number));
        swatch->setFixedSize(SwatchSize, SwatchSize);
        swatch->SetEmptyName(QStringLiteral("Custom color %1").arg(number));
        swatch->setToolTip(QStringLiteral("Drag any color here to store it"));
        swatch->SetDropTarget(true);
        connect(swatch, &TColourSwatch::Pressed, this, [this, index] { custColorClick(index); });
        // A dropped colour is only reported with its index; this handler does not store it in the
        // swatch.
        connect(swatch, &TColourSwatch::Dropped, this,
                [this, index](int colour) { emit CustomDropped(index, colour); });
        // Custom colours stand three to a row below their caption in row 3, so index 4 goes to row
        // 5, column 1.
        swatches->addWidget(swatch, 4 + index / 3, index % 3);
        FCustom << swatch;
    }
    grid->addLayout(swatches, 1, 2, 5, 1);
    // Comes last because it writes to the ring, the preview and all four fields, which must exist
    // by now. The panel starts on red and reports no choice for it.
    ShowColour(0x0000FF);
}

QLineEdit* TColourPanel::MakeEdit(const QString& name, const QString& accessibleName, int maxLength,
                                  const QString& hint)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    edit->setToolTip(hint);
    edit->setMaxLength(maxLength);
    edit->setAlignment(Qt::AlignCenter);
    // Out of the Tab order: Enter and Tab move along the panel's own cycle instead.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setFixedWidth(44);
    edit->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; "
                                       "border-radius: 3px; font-family: Tahoma; font-size: 12px; }")
                            .arg(QString::fromLatin1(ColourText), QString::fromLatin1(ColourBackground),
                                 QString::fromLatin1(ColourDimmed)));
    edit->installEventFilter(this);
    // QLineEdit emits textEdited for the user's typing but not for setText, so fields the panel
    // fills itself do not become pending.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { FPending = edit; });
    return edit;
}

int TColourPanel::PreMixedNumber(int place) const
{
    return (FBase ? BasePreMixedNumbers : EffectPreMixedNumbers)[place];
}

// The preview swatch holds the panel's active colour; there is no separate copy to keep in step.
int TColourPanel::Colour() const
{
    return colorPreview->Color();
}

void TColourPanel::WriteEdits(int colour)
{
    // Cleared first, because the text about to be written replaces whatever was half typed.
    FPending = nullptr;
    eRed->setText(QString::number(colour & 255));
    eGreen->setText(QString::number((colour >> 8) & 255));
    eBlue->setText(QString::number((colour >> 16) & 255));
    eHTML->setText(ColourHex(colour));
}

// Brings the ring, the preview and the fields to one colour without emitting ColourChosen. The
// panel's own handlers only emit that signal, so the preview changes when the receiver calls this.
void TColourPanel::ShowColour(int colour)
{
    // While this is set, a Change from the ring is ignored; otherwise showing a colour could be
    // reported as a new choice by the user.
    FRingGuard = true;
    ringPicker->SetSelectedColor(colour);
    colorPreview->SetColor(colour);
    WriteEdits(colour);
    FRingGuard = false;
}

void TColourPanel::ringPickerChange()
{
    if (FRingGuard)
        return;
    emit ColourChosen(ringPicker->SelectedColor());
}

// Returns true when the key is used up, which keeps it from the line edit. Digits, Backspace and
// the like return false and are edited as usual.
bool TColourPanel::rgbKeyDown(QLineEdit* sender, int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        LeaveFields();
        return true;
    }
    if (key == Qt::Key_Tab) {
        const int at = int(FCycle.indexOf(sender));
        // The remainder wraps the cycle round. Moving the focus also makes the field being left
        // lose it, which applies its text if it is pending.
        FCycle[(at + 1) % FCycle.size()]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        bool ok = false;
        int value = sender->text().toInt(&ok);
        if (!ok)
            value = 0;
        // Stops at the ends instead of wrapping: 255 stays 255 on Up and 0 stays 0 on Down. An
        // empty field counts as 0, so Up makes it 1.
        value = key == Qt::Key_Up ? std::min(value + 1, 255) : std::max(value - 1, 0);
        sender->setText(QString::number(value));
        // Set by hand because setText emits no textEdited. If the focus leaves before the arrow
        // key is released, the new value is still applied.
        FPending = sender;
        return true;
    }
    return false;
}

// The arrows change only the text on the way down; the colour is chosen on release, from all three
// fields.
void TColourPanel::rgbKeyUp(QLineEdit*, int key)
{
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        ApplyRgb();
}

void TColourPanel::rgbExit(QLineEdit*)
{
    ApplyRgb();
}

// Reads all three fields whichever was edited, and writes the limited values back, so a typed 300
// shows as 255.
void TColourPanel::ApplyRgb()
{
    // Cleared before the signal goes out, so that a loss of focus caused by a receiver does not
    // apply the same edit again.
    FPending = nullptr;
    const int red = ClampedComponent(eRed->text());
    const int green = ClampedComponent(eGreen->text());
    const int blue = ClampedComponent(eBlue->text());
    eRed->setText(QString::number(red));
    eGreen->setText(QString::number(green));
    eBlue->setText(QString::number(blue));
    emit ColourChosen(red + green * 256 + blue * 65536);
}

// Works like the key handling of the number fields, but leaves the arrows to the line edit, as a
// hex code has no single value to step.
bool TColourPanel::eHTMLKeyDown(QLineEdit*, int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        LeaveFields();
        return true;
    }
    if (key == Qt::Key_Tab) {
        eRed->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void TColourPanel::eHTMLExit(QLineEdit* sender)
{
    FPending = nullptr;
    const int colour = ColourFromHexText(sender->text());
    // Text of the wrong length is replaced by the active colour's code, and no choice is emitted.
    if (colour == NoColour) {
        sender->setText(ColourHex(Colour()));
        return;
    }
    emit ColourChosen(colour);
}

// Applies the edited field through the handler for its kind; without a pending edit it does
// nothing. Either handler clears FPending, so a second call has no effect.
void TColourPanel::CommitPendingEdit()
{
    QLineEdit* edit = FPending;
    if (!edit)
        return;
    if (edit == eHTML)
        eHTMLExit(edit);
    else
        rgbExit(edit);
}

// Puts the active colour back into the fields, discarding typed text without choosing anything.
void TColourPanel::DropPendingEdit()
{
    WriteEdits(Colour());
}

void TColourPanel::LeaveFields()
{
    // Committed before the focus is cleared: the FocusOut that follows then finds nothing pending,
    // and the edit is applied once.
    CommitPendingEdit();
    for (QLineEdit* edit : std::as_const(FCycle)) {
        if (edit->hasFocus())
            edit->clearFocus();
    }
}

void TColourPanel::colorPreMixedClick(int place)
{
    emit ColourChosen(FPreMixed[place]->Color());
}

void TColourPanel::custColorClick(int index)
{
    // An empty custom swatch holds NoColour, and clicking it chooses nothing.
    const int colour = FCustom[index]->Color();
    if (colour != NoColour)
        emit ColourChosen(colour);
}

bool TColourPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Every other watched object, and a field not yet entered in the cycle during construction,
    // gets the default handling.
    if (!edit || !FCycle.contains(edit))
        return QWidget::eventFilter(watched, event);
    const bool hex = edit == eHTML;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return hex ? eHTMLKeyDown(edit, key) : rgbKeyDown(edit, key);
    }
    case QEvent::KeyRelease:
        // Releasing a key in the hex field applies nothing; its text waits for Enter, loss of
        // focus or an outside commit.
        if (!hex)
            rgbKeyUp(edit, static_cast<QKeyEvent*>(event)->key());
        break;
    case QEvent::FocusOut:
        // Only typed text is applied: a field left untouched chooses nothing, so focus moving
        // away (a dialog opening, another window) never repaints the preview on its own.
        if (edit == FPending)
            CommitPendingEdit();
        break;
    default:
        break;
    }
    // Key releases and focus changes go on to the line edit after the panel has acted, so it still
    // does its own focus handling.
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmap
