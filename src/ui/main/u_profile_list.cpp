/*
 * Fills a pop-up list with nine fixed profile entries and draws them through its own item
 * delegate. The view asks the delegate for each row's height and then has it paint the row,
 * background first and text over it. Both steps scale their pixel sizes by the widget, so text and
 * rows grow together.
 */
#include "ui/main/u_profile_list.h"

#include "session/u_const.h"
#include "ui/widgets/u_plain_look.h"
#include "ui/widgets/u_window_scale.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace quillmap {

namespace {

// Item texts in the normal text colour; the selected item white on the dimmed colour.
class TProfileItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? QColor(ColourDimmed) : QColor(ColourPanel));
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(ScaledFontPixels(option.widget, 15));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(selected ? QColor(Qt::white) : QColor(ColourText));
        painter->drawText(option.rect.adjusted(ScaledPixels(option.widget, 18), 0, 0, 0),
                          Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The width of 0 makes no demand; only the row height matters here.
        return {0, ScaledPixels(option.widget, TProfileList::ItemHeight)};
    }
};

} // namespace

TProfileList::TProfileList(QWidget* parent)
    : TPopupListBox(parent)
{
    setObjectName(QStringLiteral("lbProfile"));
    setAccessibleName(QStringLiteral("Profiles"));
    // The view does not take ownership of a delegate, so the list is also made its parent.
    setItemDelegate(new TProfileItemDelegate(this));
    SetFieldLook(this, QColor(ColourPanel), QColor(ColourText), QColor(ColourDimmed));
    // Row 0 holds profile 1, so a row number is one less than its profile number.
    for (int n = 1; n <= 9; ++n)
        addItem(QStringLiteral("PROFILE %1").arg(n));
}

} // namespace quillmap
