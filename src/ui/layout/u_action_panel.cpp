// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/u_action_panel.h"

#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace quillmap {

namespace {

// Builds the column of action entries from a fixed table and reports what the pointer does on
// them. The constructor turns each table row into a picture widget with a label inside it and
// stores both in FActions, together with the row's kind and key code. An event filter on both
// widgets maps the one under the pointer back to its action and emits Entered, Left or Clicked.
// The panel assigns nothing itself; acting on an entry is left to whoever receives those signals.
// FitRows places the entries whenever the panel changes size.
struct TEntry {
    const char* Picture;
    const char* Label;
    const char* Caption;
    const char* Hint;
    const char* PictureHint; // null: the label's hint
    bool NeedsKey;
    TActionKind Kind;
    int KeyCode;
};

// Not a null pointer, so a picture hint set to this is used as it stands instead of falling back
// to the label's hint.
constexpr char NoHint[] = "";

// The order here is the order on screen, top to bottom. KeyCode is set for the SingleKey rows and
// 0 for the others. The names become object names, by which ActionOf and ActionNamed find an
// entry, so they must be unique. The list has to match EntryCount: more rows do not compile, and
// fewer would leave blank entries at the end.
const TEntry LayoutEntries[TActionPanel::EntryCount] = {
    {"imgMacro", "lblMacro", "Macro", "Select key to launch Macro Editor", NoHint, false, TActionKind::Macro,
     0},
    {"imgMedia", "lblMedia", "Multimedia", "Select a key to assign a multimedia action", nullptr, true,
     TActionKind::Menu, 0},
    {"imgMouseClicks", "lblMouseClicks", "Mouse Clicks", "Select a key to assign a mouse click", nullptr,
     true, TActionKind::Menu, 0},
    {"imgFuncKeys", "lblFunctionKeys", "Function Keys", "Select a key to assign a F13 - F24 action", NoHint,
     true, TActionKind::Menu, 0},
    {"imgFnAccess", "lblFunctionAccess", "Fn Access",
     "Select a key to assign a Fn Toggle or Shift command for access to secondary key actions in the "
     "embedded "
     "Fn Layer",
     nullptr, true, TActionKind::Menu, 0},
    {"imgFullKeypad", "lblFullKeypad", "Full Keypad",
     "Add a full-size 10-key to the embedded layer on either key module", nullptr, false, TActionKind::Menu,
     0},
    {"imgKeypadActions", "lblKeypadActions", "Keypad Actions", "Assign any 10-key action", nullptr, true,
     TActionKind::Menu, 0},
    {"imgAltLayouts", "lblAltLayouts", "Alternate Layouts",
     "Implement Dvorak, Colemak layouts or office hotkeys", nullptr, false, TActionKind::Menu, 0},
    {"imgPreHotkeys", "lblPreHotkeys", "Preconfigured Hotkeys", "Assign common macros to game keys", nullptr,
     false, TActionKind::Menu, 0},
    {"imgTapHold", "lblTapHold", "Tap and Hold Action",
     "Assign two actions to a single key based on the duration of the key press", NoHint, true,
     TActionKind::TapHold, 0},
    {"imgBacklight", "lblLedControl", "Backlight", "Backlight On/Off Toggle", NoHint, true,
     TActionKind::SingleKey, 10022},
    {"imgMultimodifiers", "lblMultimodifiers", "Multimodifers", "Hyper and Meh actions", nullptr, true,
     TActionKind::Menu, 0},
    {"imgSpecialActions", "lblSpecialActions", "Special Actions", NoHint, NoHint, true, TActionKind::Menu, 0},
    {"imgDisableKey", "lblDisableKey", "Disable Key", NoHint, "Backlight On/Off Toggle", true,
     TActionKind::SingleKey, 10019},
};

} // namespace

TActionPicture::TActionPicture(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TActionPicture::SetHighlighted(bool highlighted)
{
    FHighlighted = highlighted;
    update();
}

void TActionPicture::paintEvent(QPaintEvent*)
{
    // A dark strip with a thin rule under it; the highlight adds a bar at the left edge.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(ColourPanel));
    // FitRows makes the label one pixel shorter than the picture, which leaves this rule
    // uncovered.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(ColourBackground));
    // The bar is 4 pixels wide and the label's text starts at 18, so they do not touch.
    if (FHighlighted)
        painter.fillRect(QRect(0, 0, 4, height() - 1), QColor(ColourHighlight));
}

TActionPanel::TActionPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlLayoutActions"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(15);
    for (const TEntry& entry : LayoutEntries) {
        TMenuAction action;
        action.NeedsKey = entry.NeedsKey;
        action.Kind = entry.Kind;
        action.KeyCode = entry.KeyCode;
        auto* picture = new TActionPicture(this);
        picture->setObjectName(QString::fromLatin1(entry.Picture));
        const QString hint = QString::fromLatin1(entry.Hint);
        // Null means the picture shares the label's hint, as for the Multimedia entry; the Macro
        // entry sets its own.
        const QString pictureHint = entry.PictureHint ? QString::fromLatin1(entry.PictureHint) : hint;
        picture->setToolTip(pictureHint);
        // As a child of the picture the label moves with it and is positioned in the picture's
        // coordinates. Both are deleted with the panel, so the pointers kept in FActions do not
        // own them.
        auto* label = new QLabel(QString::fromLatin1(entry.Caption), picture);
        MarkPlacedByParent(picture);
        MarkPlacedByParent(label);
        label->setObjectName(QString::fromLatin1(entry.Label));
        label->setToolTip(hint);
        label->setFont(font);
        label->setContentsMargins(18, 0, 0, 0);
        label->setCursor(Qt::PointingHandCursor);
        label->setAccessibleName(label->text());
        label->setAccessibleDescription(hint);
        picture->setAccessibleName(label->text() + QStringLiteral(" entry"));
        picture->setAccessibleDescription(pictureHint);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(ColourText));
        label->setPalette(palette);
        // Both need the filter: the label covers nearly the whole picture and receives the
        // pointer's events first.
        picture->installEventFilter(this);
        label->installEventFilter(this);
        action.Picture = picture;
        action.Label = label;
        FActions << action;
    }
    FitRows();
}

// Finds the action by object name, not by pointer, so a control without a name can never match.
// The result points into FActions and stays valid only while entries are neither added nor
// removed.
TMenuAction* TActionPanel::ActionOf(const QObject* control)
{
    if (!control || control->objectName().isEmpty())
        return nullptr;
    const QString name = control->objectName();
    for (TMenuAction& action : FActions) {
        if ((action.Button && action.Button->objectName() == name) ||
            (action.Label && action.Label->objectName() == name) ||
            (action.Picture && action.Picture->objectName() == name))
            return &action;
    }
    return nullptr;
}

TMenuAction* TActionPanel::ActionNamed(const QString& labelName)
{
    // Reads Label without a null check, relying on the constructor having set it for each entry.
    for (TMenuAction& action : FActions)
        if (action.Label->objectName() == labelName)
            return &action;
    return nullptr;
}

void TActionPanel::FitRows()
{
    const int count = int(FActions.size());
    const int scaledRow = ScaledPixels(this, RowHeight);
    // Rows have their scaled height unless the panel is too low for all of them, in which case
    // they share it equally. With 14 entries and a height of 429 a row gets at most 30 pixels, and
    // the 9 left over stay empty at the bottom. The tests on count and height avoid a division by
    // zero and rows of no height before the panel has a size.
    const int rowHeight = count > 0 && height() > 0 ? qMin(scaledRow, height() / count) : scaledRow;
    int top = 0;
    for (TMenuAction& action : FActions) {
        action.Picture->setGeometry(0, top, width(), rowHeight);
        action.Label->setGeometry(0, 0, width(), rowHeight - 1);
        top += rowHeight;
    }
}

void TActionPanel::resizeEvent(QResizeEvent* event)
{
    FitRows();
    QWidget::resizeEvent(event);
}

bool TActionPanel::eventFilter(QObject* watched, QEvent* event)
{
    TMenuAction* action = ActionOf(watched);
    if (!action)
        return QWidget::eventFilter(watched, event);
    // Tells the receiver which of the entry's two widgets the pointer entered or left.
    const bool onLabel = watched == action->Label;
    switch (event->type()) {
    case QEvent::Enter:
        emit Entered(action, onLabel);
        break;
    case QEvent::Leave:
        emit Left(action, onLabel);
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            emit Clicked(action);
            // Consumes the press. A QLabel ignores it by default, so it would otherwise go on to
            // the picture, whose filter would emit Clicked a second time.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmap
