// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_profile_list.h"

#include "session/u_session.h"
#include "ui/widgets/u_plain_look.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QFileInfo>
#include <QPainter>
#include <QStyledItemDelegate>

namespace quillmap {

namespace {

// Item texts in the normal text colour; the selected item white on the dimmed colour.
class TProfileItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the whole item itself, without the base class. The name comes from the display role
    // and the marks from the two roles SetMarks fills in, so a mark never becomes part of the
    // item's text.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? QColor(ColourDimmed) : QColor(ColourPanel));
        QFont font(QStringLiteral("Tahoma"));
        // Sizes are taken through the list widget, so the text follows the window's scale as the
        // item height does.
        font.setPixelSize(ScaledFontPixels(option.widget, 15));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(selected ? QColor(Qt::white) : QColor(ColourText));
        painter->drawText(option.rect.adjusted(ScaledPixels(option.widget, 18), 0, 0, 0),
                          Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
        // The marks at the right, smaller and quieter than the profile's name.
        QStringList marks;
        if (index.data(TProfileList::StartupRole).toBool())
            marks << QStringLiteral("\u25B6 start");
        if (index.data(TProfileList::EmptyRole).toBool())
            marks << QStringLiteral("empty");
        if (!marks.isEmpty()) {
            font.setBold(false);
            font.setPixelSize(ScaledFontPixels(option.widget, 11));
            painter->setFont(font);
            painter->setPen(selected ? QColor(Qt::white) : QColor(ColourHighlight));
            painter->drawText(option.rect.adjusted(0, 0, -ScaledPixels(option.widget, 10), 0),
                              Qt::AlignVCenter | Qt::AlignRight, marks.join(QStringLiteral("  ")));
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Only the height is asked for; the width of 0 makes no demand on the list.
        return {0, ScaledPixels(option.widget, TProfileList::ItemHeight)};
    }
};

} // namespace

TProfileList::TProfileList(QWidget* parent)
    : TPopupListBox(parent)
{
    setObjectName(QStringLiteral("lbProfile"));
    setAccessibleName(QStringLiteral("Profiles"));
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    setItemDelegate(new TProfileItemDelegate(this));
    SetFieldLook(this, QColor(ColourPanel), QColor(ColourText), QColor(ColourDimmed));
    // Row 0 holds profile 1; SetMarks relies on this order when it compares row + 1 with the
    // startup profile.
    for (int n = 1; n <= 9; ++n)
        addItem(QStringLiteral("PROFILE %1").arg(n));
}

void TProfileList::SetMarks(int startupProfile, const QVector<bool>& empty)
{
    // Each row is written whether marked or not, so marks from an earlier call disappear. With
    // startupProfile 3 the row 2 is marked. A row past the end of the vector counts as not empty.
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* entry = item(row);
        const bool startup = row + 1 == startupProfile;
        const bool isEmpty = row < empty.size() && empty[row];
        entry->setData(StartupRole, startup);
        entry->setData(EmptyRole, isEmpty);
        QStringList description;
        if (startup)
            description << QStringLiteral("loaded at start");
        if (isEmpty)
            description << QStringLiteral("empty");
        // A screen reader gets the marks here, for example "loaded at start, empty"; an unmarked
        // row gets an empty text, which clears an older description.
        entry->setData(Qt::AccessibleDescriptionRole, description.join(QStringLiteral(", ")));
    }
    viewport()->update();
}

// Looks at file sizes and not at content, so a file holding just a line break makes the profile
// count as filled. For n = 3 it checks layout3.txt and led3.txt, and one with any bytes is enough.
// The folder strings are joined to the names as they are, so they must end in a separator.
bool ProfileIsEmpty(const TSession& session, int n)
{
    for (const QString& path : {session.LayoutsFolder + QStringLiteral("layout%1.txt").arg(n),
                                session.LightingFolder + QStringLiteral("led%1.txt").arg(n)}) {
        const QFileInfo file(path);
        if (file.exists() && file.size() > 0)
            return false;
    }
    return true;
}

} // namespace quillmap
