// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/u_changed_keys_picture.h"

#include "ui/common/u_key_box_layout.h"
#include "ui/widgets/u_ui_colours.h"

#include <QPainter>

namespace quillmap {

namespace {

// Draws a miniature keyboard from the shared key box places and outlines the keys changed on
// either layer. SetChangedKeys stores both sets, puts the key names into the accessible
// description and asks for a repaint, which fits the bounding box of all places into the widget. A
// position indexes the places and is looked up in both sets, so they must share one numbering.
const QColor FnOutline(0xE0, 0xA0, 0x40);

QRect KeysArea()
{
    // united() ignores this null start rectangle, so the result need not begin at (0, 0).
    QRect area;
    for (const TKeyBoxPlace& place : KeyBoxPlaces())
        area = area.united(place.Rect);
    return area;
}

} // namespace

TChangedKeysPicture::TChangedKeysPicture(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imgChangedKeys"));
    setAccessibleName(QStringLiteral("Changed keys"));
}

void TChangedKeysPicture::SetChangedKeys(const QSet<int>& top, const QSet<int>& fn)
{
    FTop = top;
    FFn = fn;
    QStringList names;
    // Going by position lists the names in a fixed order, which a QSet lacks, and names a key
    // changed on both layers once.
    for (int position = 0; position < KeyBoxCount; ++position) {
        if (FTop.contains(position) || FFn.contains(position))
            names << QString::fromLatin1(KeyBoxPlaces()[size_t(position)].Name);
    }
    setAccessibleDescription(names.join(QStringLiteral(", ")));
    update();
}

QSize TChangedKeysPicture::sizeHint() const
{
    const QRect area = KeysArea();
    return {area.width() / 3, area.height() / 3};
}

void TChangedKeysPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = KeysArea();
    // An area of 1200 by 400 in a widget of 600 by 300 gives the ratios 0.5 and 0.75; 0.5 is used,
    // and 50 pixels stay free above and below.
    const qreal scale = std::min(width() / qreal(area.width()), height() / qreal(area.height()));
    painter.translate((width() - area.width() * scale) / 2, (height() - area.height() * scale) / 2);
    painter.scale(scale, scale);
    painter.translate(-area.topLeft());
    const QColor keyFill(QString::fromLatin1(ColourPanel));
    const QColor keyEdge(QString::fromLatin1(ColourDimmed));
    const QColor topOutline(QString::fromLatin1(ColourHighlight));
    const auto& places = KeyBoxPlaces();
    for (int position = 0; position < KeyBoxCount; ++position) {
        // The inset of 3 is half the widest pen, so a thick outline ends at the edge of its key's
        // box.
        const QRectF key = QRectF(places[size_t(position)].Rect).adjusted(3, 3, -3, -3);
        const bool top = FTop.contains(position);
        const bool fn = FFn.contains(position);
        painter.setBrush(keyFill);
        painter.setPen(QPen(top ? topOutline : fn ? FnOutline : keyEdge, top || fn ? 6 : 2));
        painter.drawRoundedRect(key, 6, 6);
        if (top && fn) {
            // Both layers: the Fn colour inside the top layer's outline.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(FnOutline, 4));
            painter.drawRoundedRect(key.adjusted(6, 6, -6, -6), 4, 4);
        }
    }
}

} // namespace quillmap
