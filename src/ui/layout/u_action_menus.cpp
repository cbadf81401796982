// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/u_action_menus.h"

#include "formats/u_base_key_service.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/layout/u_presets.h"
#include "ui/widgets/u_plain_look.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace quillmap {

namespace {

// Shows the pop-up lists of actions and turns a chosen row into a key assignment or a preset. A
// click on an entry goes through PopupLabelClick to OpenActionList, which fills the one shared
// panel, places it and shows it. A click on a row comes back through lbMenuClick, which hides the
// panel and then passes the row's code to a preset function or to the target. FOpenList records
// which list is showing and is reset whenever the panel is hidden. Placement is worked out in
// design pixels, while painting and the inner list's layout scale them.
constexpr int MultimodifierNoticeButtonWidth = 100;

// Rows in the normal text colour on the background; the row under the pointer white on the
// dimmed colour.
class TActionItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, QColor(selected ? ColourDimmed : ColourBackground));
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(ScaledFontPixels(option.widget, 13));
        painter->setFont(font);
        painter->setPen(selected ? QColor(Qt::white) : QColor(ColourText));
        painter->drawText(option.rect.adjusted(ScaledPixels(option.widget, 10), 0, -4, 0),
                          Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {0, ScaledPixels(option.widget, TActionListBox::ItemHeight)};
    }
};

} // namespace

TActionListBox::TActionListBox(QWidget* parent)
    : TPopupListBox(parent)
{
    setObjectName(QStringLiteral("lbMenu"));
    setItemDelegate(new TActionItemDelegate(this));
    setUniformItemSizes(true);
    SetFieldLook(this, QColor(ColourBackground), QColor(ColourText), QColor());
}

TActionList::TActionList(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlMenu"));
    lbMenu = new TActionListBox(this);
    MarkPlacedByParent(lbMenu);
    hide();
}

void TActionList::Clear()
{
    lbMenu->clear();
}

void TActionList::AddItem(const QString& caption, int code)
{
    // Constructing the item with the list as parent appends it and gives the list ownership.
    auto* item = new QListWidgetItem(caption, lbMenu);
    item->setData(CodeRole, code);
}

QString TActionList::ItemText(int row) const
{
    const QListWidgetItem* item = lbMenu->item(row);
    return item ? item->text() : QString();
}

int TActionList::ItemCode(int row) const
{
    const QListWidgetItem* item = lbMenu->item(row);
    // A row outside the list gives 0, which lbMenuClick treats as nothing to assign.
    return item ? item->data(CodeRole).toInt() : 0;
}

void TActionList::PlaceUnder(const QRect& anchor)
{
    // Cleared before setGeometry, because the resize it causes reads FPointerY to decide the left
    // margin.
    FPointerY = -1;
    // QRect::bottom() is the last row inside the anchor, so + 1 puts the panel directly below it
    // without overlap.
    setGeometry(anchor.left(), anchor.bottom() + 1, qMax(MinimumWidth, anchor.width()), PanelHeight());
}

void TActionList::PlaceAbove(const QRect& anchor)
{
    FPointerY = -1;
    const int height = PanelHeight();
    setGeometry(anchor.left(), anchor.top() - height, qMax(MinimumWidth, anchor.width()), height);
}

void TActionList::PlaceBeside(const QRect& anchor, int bottomLimit)
{
    const int height = PanelHeight();
    // Level with the anchor unless the list would pass the limit. Twelve rows make 12 * 19 + 10 =
    // 238; with the anchor's top at 500 and a limit of 600 the top becomes 600 - 238 - 5 = 357.
    // The outer qMax keeps the first rows in view when the list is taller than the space.
    const int top = qMax(0, qMin(anchor.top(), bottomLimit - height - Padding / 2));
    // Relative to the panel's final top, so the pointer still meets the entry after the panel has
    // moved up. An anchor from 500 to 519 has its centre at 509, giving 509 - 357 = 152.
    FPointerY = anchor.center().y() - top;
    // The extra PointerWidth holds the pointer strip, so the framed part stays as wide as in the
    // other placements.
    setGeometry(anchor.right() + 1, top, qMax(MinimumWidth, anchor.width()) + PointerWidth, height);
    // The geometry may be unchanged while the pointer moved.
    resizeEvent(nullptr);
    update();
}

void TActionList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The strip left of the frame exists only while there is a pointer; resizeEvent uses the same
    // margin, and the two must agree.
    const int margin = FPointerY >= 0 ? ScaledPixels(this, PointerWidth) : 0;
    const QRect frame = rect().adjusted(margin, 0, 0, 0);
    painter.fillRect(frame, QColor(ColourBackground));
    painter.setPen(QColor(ColourDimmed));
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height, so
    // the frame is reduced to keep its right and bottom edges visible.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    if (FPointerY >= 0) {
        const int y = ScaledPixels(this, FPointerY);
        const int half = ScaledPixels(this, 7);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(ColourHighlight));
        // The tip touches the panel's left edge, and the base goes one pixel into the frame to
        // cover the border line there.
        painter.drawPolygon(
            QPolygon({QPoint(0, y), QPoint(margin + 1, y - half), QPoint(margin + 1, y + half)}));
    }
}

void TActionList::resizeEvent(QResizeEvent* event)
{
    // PlaceBeside calls this directly with null to lay out the list again, so there may be no
    // event to pass on.
    if (event)
        QWidget::resizeEvent(event);
    const int margin = FPointerY >= 0 ? ScaledPixels(this, PointerWidth) : 0;
    // One pixel stays free on each side for the frame. The row height is scaled before
    // multiplying, as the delegate's sizeHint does, so rounding cannot make the list shorter than
    // its rows.
    lbMenu->setGeometry(1 + margin, ScaledPixels(this, Padding / 2), width() - 2 - margin,
                        Count() * ScaledPixels(this, TActionListBox::ItemHeight));
}

// The host, target, service and files are kept as references and must outlive this object. Both it
// and the panel are children of window, which deletes them.
TActionMenus::TActionMenus(TActionMenusHost& host, TActionTarget& target, TBaseKeyService& service,
                           const TFileService& files, QWidget* window)
    : QObject(window)
    , FHost(host)
    , FTarget(target)
    , FService(service)
    , FFiles(files)
    , FWindow(window)
{
    pnlMenu = new TActionList(window);
    connect(pnlMenu->lbMenu, &TActionListBox::ItemClicked, this, &TActionMenus::lbMenuClick);
    connect(pnlMenu->lbMenu, &TActionListBox::PointerLeft, this, &TActionMenus::lbMenuMouseLeave);
}

TActionMenus::~TActionMenus() = default;

void TActionMenus::PopupLabelClick(const QString& labelName, QWidget* label)
{
    const TActionListId list = ActionListOfLabel(labelName);
    if (list == TActionListId::None)
        return;
    if (FTarget.KeySelected() || !ActionListNeedsKey(list))
        OpenActionList(list, label);
}

void TActionMenus::FillList(TActionListId list)
{
    // Checked here as well as in PopupLabelClick, since OpenActionList can be called directly.
    if (ActionListNeedsKey(list) && !FTarget.KeySelected())
        return;
    // Below firmware 1.0.1, and outside demo mode, a notice replaces the list. The list stays
    // empty, which makes OpenActionList return without showing the panel.
    if (list == TActionListId::Multimodifiers && !FFiles.KbdFirmwareAtLeast(1, 0, 1) &&
        !FFiles.Session().DemoMode) {
        TCustomButtons buttons;
        // The empty handler lets the button's kind close the dialog, and the button flags of 0
        // below leave this as its one button.
        AddDialogButton(buttons, QStringLiteral("OK"), CustomButtonOk, {}, MultimodifierNoticeButtonWidth);
        FHost.Services().ShowUserDialog(
            QStringLiteral("Multimodifiers"),
            QStringLiteral("To utilize Multimodifiers, please download and install the latest firmware."),
            DialogKindWarning, 0, QString(), buttons, DefaultDialogHeight, 0);
        return;
    }
    for (const TActionItem& item : ActionListItems(list))
        pnlMenu->AddItem(item.Caption, item.Code);
}

void TActionMenus::OpenActionList(TActionListId list, QWidget* label)
{
    // A second click on the entry whose list is showing closes it.
    if (FOpenList == list && !pnlMenu->isHidden()) {
        HideActionList();
        return;
    }
    // Also resets FOpenList, so that no list counts as open if the new one turns out empty.
    HideActionList();
    pnlMenu->Clear();
    FillList(list);
    if (pnlMenu->Count() == 0)
        return;
    // Without a label the null rectangle has left 0, bottom -1 and width 0, so the panel opens at
    // the window's top-left corner with its minimum width.
    QRect anchor;
    if (label)
        anchor = ToDesign(FWindow, QRect(label->mapTo(FWindow, QPoint(0, 0)), label->size()));
    pnlMenu->PlaceUnder(anchor);
    // A list that would run off the window's bottom edge opens beside its entry, so every row
    // stays reachable and the list is not taken for the list of the entry above.
    const QRect placed = DesignGeometry(pnlMenu);
    const int bottom = DesignGeometry(FWindow).height();
    // In a window 600 high the last visible row is 599, so a panel ending at 600 is already cut
    // off.
    if (placed.bottom() >= bottom)
        pnlMenu->PlaceBeside(anchor, bottom);
    pnlMenu->lbMenu->setAccessibleName(label ? label->accessibleName() : QString());
    // No row starts out selected, so none is painted as if the pointer were on it.
    pnlMenu->lbMenu->setCurrentRow(-1);
    pnlMenu->show();
    pnlMenu->raise();
    FOpenList = list;
}

void TActionMenus::HideActionList()
{
    pnlMenu->hide();
    FOpenList = TActionListId::None;
}

void TActionMenus::lbMenuMouseLeave()
{
    HideActionList();
}

void TActionMenus::SingleKeyMenuClick(int code)
{
    if (!FTarget.KeySelected())
        return;
    HideActionList();
    FTarget.HandleCapturedKey(code, QString(), false, false);
}

void TActionMenus::lbMenuClick(int row)
{
    if (row < 0 || row >= pnlMenu->Count())
        return;
    const int code = pnlMenu->ItemCode(row);
    if (code <= 0)
        return;
    // The list goes before any question comes up; a modal dialog over an open list would leave
    // it hanging under the pointer.
    if (IsAlternateLayoutPreset(code)) {
        HideActionList();
        AlternateLayoutClick(FHost, FTarget, FService, code);
    } else if (IsKeypadPreset(code)) {
        HideActionList();
        KeypadPresetClick(FHost, FTarget, FService, code);
    } else if (IsHotkeyPreset(code)) {
        HideActionList();
        HotkeyPresetClick(FHost, FTarget, FService, code);
    } else if (FTarget.KeySelected()) {
        // Fn Toggle and Fn Shift land on the same position in both layers, so the way back from
        // the Fn layer is always there.
        const bool bothLayers = code == FnToggleCode || code == FnShiftCode;
        HideActionList();
        FTarget.HandleCapturedKey(code, QString(), false, bothLayers);
    }
}

} // namespace quillmap
