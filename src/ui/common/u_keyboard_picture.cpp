// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_keyboard_picture.h"

#include "ui/common/u_key_box_layout.h"
#include "ui/widgets/u_window_scale.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmap {

namespace {

// Keys left of this line belong to the left module.
constexpr int ModuleSplitX = 940;
constexpr int ModuleMargin = 16;

// Unites the boxes whose centre lies on the wanted side, so a module grows with its keys. A centre
// at exactly 940 counts as right. The margin is 16 at the sides and bottom but 24 at the top.
QRect ModuleRect(bool left)
{
    QRect bounds;
    for (const TKeyBoxPlace& place : KeyBoxPlaces()) {
        if ((place.Rect.center().x() < ModuleSplitX) == left)
            bounds = bounds.united(place.Rect);
    }
    return bounds.adjusted(-ModuleMargin, -ModuleMargin - 8, ModuleMargin, ModuleMargin);
}

} // namespace

QRect TKeyboardPicture::PictureArea()
{
    // The extra 12 leave room for the shadow, drawn 6 below the module, and for the outer half of
    // the outline.
    return ModuleRect(true).united(ModuleRect(false)).adjusted(-12, -12, 12, 12);
}

TKeyboardPicture::TKeyboardPicture(QWidget* parent)
    : QWidget(parent)
{
    setGeometry(PictureArea());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TKeyboardPicture::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // Both sizes are in device pixels, so a resize or a change of pixel ratio normally misses the
    // cache and the picture is drawn again.
    if (FCache.isNull() || FCache.size() != size() * ratio) {
        FCache = QPixmap(size() * ratio);
        FCache.setDevicePixelRatio(ratio);
        // A new pixmap starts with undefined content, and the area around the modules is never
        // painted.
        FCache.fill(Qt::transparent);
        QPainter cache(&FCache);
        DrawPicture(cache);
    }
    QPainter(this).drawPixmap(0, 0, FCache);
}

void TKeyboardPicture::DrawPicture(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double factor = WindowScale(this);
    painter.scale(factor, factor);
    // The scale comes first, so this shift counts in design units and a key box lands relative to
    // the picture's own corner.
    painter.translate(-DesignGeometry(this).topLeft());

    for (const bool left : {true, false}) {
        const QRectF module = ModuleRect(left);
        QPainterPath body;
        body.addRoundedRect(module, 18, 18);
        painter.fillPath(body.translated(0, 6), QColor(0, 0, 0, 110)); // shadow
        QLinearGradient gradient(module.topLeft(), module.bottomLeft());
        gradient.setColorAt(0.0, QColor(0x34, 0x34, 0x36));
        gradient.setColorAt(1.0, QColor(0x22, 0x22, 0x24));
        painter.fillPath(body, gradient);
        painter.setPen(QPen(QColor(0x4A, 0x4A, 0x4E), 1.2));
        painter.drawPath(body);
    }

    // Key caps: a darker well with a lighter top face, so captions on the boxes stay readable.
    for (const TKeyBoxPlace& place : KeyBoxPlaces()) {
        const QRectF cap = QRectF(place.Rect).adjusted(1, 1, -1, -1);
        QPainterPath well;
        well.addRoundedRect(cap, 7, 7);
        painter.fillPath(well, QColor(0x12, 0x12, 0x13));
        QPainterPath face;
        // The face is inset 2 at the top but 5 at the bottom, which leaves a thicker dark edge
        // below.
        face.addRoundedRect(cap.adjusted(3, 2, -3, -5), 6, 6);
        painter.fillPath(face, QColor(0x1C, 0x1C, 0x1E));
    }
}

} // namespace quillmap
