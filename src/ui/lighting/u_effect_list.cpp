// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lighting/u_effect_list.h"

#include "ui/lighting/u_lighting_effects.h"
#include "ui/widgets/u_plain_look.h"
#include "ui/widgets/u_ui_colours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace quillmap {

namespace {

using E = LightingEffect;

// Builds a clickable list of lighting effects and reports presses on it. Each entry sits in
// FEntries at its effect code minus 1 and joins a painted strip, a caption lying on that strip and
// a hidden checkable button whose checked state is the selection. A left press on the strip, or
// Space or Enter while it has focus, comes out as ImageClicked; a left press on the caption comes
// out as LabelClicked. Neither signal moves the selection by itself: SelectEffectItem does that,
// setting button, strip and caption colour together.
QColor Hue(int degrees, int value = 255)
{
    return QColor::fromHsv((degrees % 360 + 360) % 360, 255, value);
}

// The colours of the five little keys that sketch an effect.
QColor SketchColour(int effect, int key)
{
    // Ripple and Disable have no case and get the plain grey of the default.
    switch (effect) {
    case E::Marlowind:
        return Hue(key * 72);
    case E::Monochrome:
        return QColor(0, 255, 0);
    case E::Breathe:
        // Brightness climbs from 90 for key 0 to 250 for key 4, which stays within the 255 that
        // fromHsv accepts; a larger step would leave that range.
        return QColor::fromHsv(200, 255, 90 + key * 40);
    case E::Spectrum:
        return Hue(300);
    case E::Wave:
        return Hue(key * 50);
    case E::Reactive:
        return key == 2 ? QColor(255, 128, 0) : QColor(40, 40, 40);
    case E::Starlight:
        return key % 2 == 0 ? QColor(255, 255, 200) : QColor(40, 40, 60);
    case E::Rebound:
        return key == 1 ? QColor(0, 128, 255) : QColor(40, 40, 40);
    case E::Loop:
        return key == 3 || key == 4 ? QColor(0, 255, 128) : QColor(40, 40, 40);
    case E::Pulse:
        // The hues run 280, 305, 330, 355 and 380; Hue wraps the last one to 20, so the row passes
        // through red without a break.
        return Hue(key * 25 + 280);
    case E::Rain:
        return key == 0 || key == 3 ? QColor(0, 160, 255) : QColor(30, 40, 60);
    case E::PitchBlack:
        return QColor(12, 12, 12);
    default:
        return QColor(60, 60, 60);
    }
}

} // namespace

TEffectPicture::TEffectPicture(int effect, QWidget* parent)
    : QWidget(parent)
    , FEffect(effect)
{
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a mouse press does not move the focus here, so clicking an entry leaves it
    // where it was.
    setFocusPolicy(Qt::TabFocus);
}

void TEffectPicture::SetSelected(bool selected)
{
    if (FSelected == selected)
        return;
    FSelected = selected;
    update();
}

void TEffectPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill stops one pixel short of the bottom, so whatever lies behind shows through as a
    // thin line between neighbouring rows.
    painter.fillRect(rect().adjusted(0, 0, 0, -1), FSelected ? QColor(ColourDimmed) : QColor(ColourPanel));
    if (FSelected)
        painter.fillRect(QRect(0, 0, 4, height() - 1), QColor(ColourHighlight));
    if (FocusMarkShown()) {
        // A dotted outline, unlike the selection's bar, so a focused entry never reads as chosen.
        QPen pen(QColor(ColourText), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -2.5));
    }

    // Five small keys at the right end of the strip.
    const int key = 12;
    const int gap = 3;
    // Laid out from the right edge: at a width of 352 the first key starts at 352 - 75 - 14 = 263
    // and the others follow every 15 pixels, the last one ending at 335.
    int x = width() - 5 * (key + gap) - 14;
    const int y = (height() - key) / 2;
    for (int k = 0; k < 5; ++k) {
        QPainterPath path;
        path.addRoundedRect(QRectF(x, y, key, key), 3, 3);
        painter.fillPath(path, SketchColour(FEffect, k));
        x += key + gap;
    }
    // Disable gets a slanted stroke across its grey keys, drawn after them so that it lies on top.
    if (FEffect == E::Disable) {
        painter.setPen(QPen(QColor(ColourBorder), 2));
        painter.drawLine(width() - 5 * (key + gap) - 16, y + key + 2, width() - 14, y - 2);
    }
}

// Reacts to the press, not the release. Presses of other buttons also end here, because the base
// handler that would pass them on to the parent is not called.
void TEffectPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Clicked();
}

void TEffectPicture::focusInEvent(QFocusEvent* event)
{
    // Focus that arrives because another widget was hidden or a window closed is no user's move.
    FKeyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
}

void TEffectPicture::keyPressEvent(QKeyEvent* event)
{
    // Keys other than these must reach the base class, which ignores them so that a parent can
    // handle them.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit Clicked();
    else
        QWidget::keyPressEvent(event);
}

TEffectList::TEffectList(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlEffectList"));
    // Sized once before the loop, so that index effect - 1 exists for each code and the entries do
    // not move while they are filled.
    FEntries.resize(E::Disable);
    for (int effect = E::Marlowind; effect <= E::Disable; ++effect) {
        const TEffectInfo* info = EffectInfo(effect);
        TEntry& entry = FEntries[effect - 1];
        entry.Effect = effect;
        const QString caption = LightingEffectName(info->Effect);
        const QString hint = QString::fromLatin1(info->Hint);

        entry.Picture = new TEffectPicture(effect, this);
        entry.Picture->setObjectName(QString::fromLatin1(info->PictureName));
        entry.Picture->setToolTip(hint);
        entry.Picture->setAccessibleName(caption);
        entry.Picture->setAccessibleDescription(hint);

        // The caption is a child of the strip, not of the list: it hides along with the strip and
        // its geometry below is relative to it.
        entry.Label = new QLabel(caption, entry.Picture);
        entry.Label->setObjectName(QString::fromLatin1(info->LabelName));
        entry.Label->setToolTip(hint);
        entry.Label->setAccessibleName(caption);
        entry.Label->setAccessibleDescription(hint);
        entry.Label->setCursor(Qt::PointingHandCursor);
        SetTextLook(entry.Label, QColor(ColourText), 15, false);
        // A label has no click signal of its own, so eventFilter watches its presses for the list.
        entry.Label->installEventFilter(this);

        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(info->ButtonName));
        button->setCheckable(true);
        button->setAccessibleName(caption);
        button->hide();
        entry.Button = button;
        // The lambda captures the loop's effect by value, which gives each strip its own code.
        connect(entry.Picture, &TEffectPicture::Clicked, this, [this, effect] { emit ImageClicked(effect); });
    }

    int count = 0;
    const int* order = EffectListOrder(count);
    int top = 0;
    for (int i = 0; i < count; ++i) {
        // Rows follow the display order while FEntries follows the codes, hence the lookup through
        // order[i]. With 13 rows of 43 pixels, top ends at 559, which becomes the minimum height.
        const TEntry& entry = FEntries[order[i] - 1];
        entry.Picture->setGeometry(0, top, 352, RowHeight);
        entry.Label->setGeometry(18, 0, 200, RowHeight - 1);
        top += RowHeight;
    }
    // Ripple is never offered: it arrives only from a file.
    FEntries[E::Ripple - 1].Picture->hide();
    setMinimumHeight(top);
    SelectEffectItem(0);
}

// Visits all entries, so the old selection is released in the same pass that sets the new one. A
// code that matches no entry clears the selection. Ripple can be selected too: its button is
// checked although its strip stays hidden.
void TEffectList::SelectEffectItem(int effect)
{
    for (const TEntry& entry : FEntries) {
        const bool selected = entry.Effect == effect;
        entry.Button->setChecked(selected);
        entry.Picture->SetSelected(selected);
        SetTextColour(entry.Label, QColor(selected ? ColourHighlight : ColourText));
    }
}

int TEffectList::SelectedEffect() const
{
    for (const TEntry& entry : FEntries) {
        if (entry.Button->isChecked())
            return entry.Effect;
    }
    return E::None;
}

// The one range check behind Picture, Label and Button, which return nullptr for codes it rejects,
// 0 included.
const TEffectList::TEntry* TEffectList::Entry(int effect) const
{
    return effect >= E::Marlowind && effect <= E::Disable ? &FEntries[effect - 1] : nullptr;
}

TEffectPicture* TEffectList::Picture(int effect) const
{
    const TEntry* entry = Entry(effect);
    return entry ? entry->Picture : nullptr;
}

QLabel* TEffectList::Label(int effect) const
{
    const TEntry* entry = Entry(effect);
    return entry ? entry->Label : nullptr;
}

QAbstractButton* TEffectList::Button(int effect) const
{
    const TEntry* entry = Entry(effect);
    return entry ? entry->Button : nullptr;
}

bool TEffectList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (const TEntry& entry : FEntries) {
            if (entry.Label == watched) {
                emit LabelClicked(entry.Effect);
                // Returning true ends the event here. Otherwise the label would ignore the press,
                // it would travel up to the strip, and one click would emit ImageClicked as well
                // as LabelClicked.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmap
