// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_main_pictures.h"

#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace quillmap {

// Draws the main window's icons and profile captions as pixmaps with more device pixels than their
// nominal size, so that scaling up does not blur them. PictureResolution gives the factor, and
// both MakeIconList and MakeProfilePicture build their pixmaps with it. The profile font, text and
// left edge are shared by the drawing and by ProfileTextRight, so the measured end matches the
// drawn text. With a pixel ratio of 2 and a largest scale of 1.5 the factor is 3; a largest scale
// of 0.8 counts as 1 and gives 2.
qreal PictureResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    const double largest = ChooseWindowScale(MainWindowDesignSize, screen->availableGeometry().size(), true);
    return screen->devicePixelRatio() * std::max(1.0, largest);
}

TImageList MakeIconList(const QStringList& resources, const QSize& size)
{
    TImageList images;
    const qreal resolution = PictureResolution();
    for (const QString& resource : resources) {
        const QPixmap normal = SvgPixmap(QStringLiteral(":/") + resource, size, resolution);
        // Appending both at once keeps the pair order: the resource at position 3 ends up at 6 and
        // 7.
        images << normal << TintedPixmap(normal, QColor(ColourHighlight));
    }
    return images;
}

namespace {

constexpr qreal ProfileTextLeft = 18;

QFont ProfileFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(17);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    return font;
}

QString ProfileText(int index)
{
    return index == 0 ? QStringLiteral("PROFILE") : QStringLiteral("PROFILE %1").arg(index);
}

} // namespace

qreal ProfileTextRight(int index)
{
    return ProfileTextLeft + QFontMetricsF(ProfileFont()).horizontalAdvance(ProfileText(index));
}

QPixmap MakeProfilePicture(int index, bool highlighted)
{
    const QColor accent = highlighted ? QColor(ColourHighlight) : QColor(ColourText);
    const qreal resolution = PictureResolution();
    QPixmap picture(QSize(ProfilePictureWidth, ProfilePictureHeight) * resolution);
    // From here on the painter works in nominal units: at a resolution of 3 the pixmap has 588 x
    // 138 device pixels, yet the drawing below still uses 196 x 46.
    picture.setDevicePixelRatio(resolution);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 holds the outer half of the 1.5 wide outline, which would otherwise be cut at
    // the edge.
    const QRectF frame = QRectF(0, 0, ProfilePictureWidth, ProfilePictureHeight).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(frame, 8, 8);
    painter.fillPath(path, QColor(ColourPanel));
    painter.setPen(QPen(highlighted ? QColor(ColourHighlight) : QColor(0x3C, 0x3C, 0x3C), 1.5));
    painter.drawPath(path);

    painter.setFont(ProfileFont());
    painter.setPen(accent);
    painter.drawText(QRectF(ProfileTextLeft, 0, ProfilePictureWidth - 60, ProfilePictureHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, ProfileText(index));

    // The drop-down mark.
    const QPointF c(ProfilePictureWidth - 26, ProfilePictureHeight / 2.0 + 1);
    QPen pen(accent, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPolyline(QPolygonF({c + QPointF(-6, -3), c + QPointF(0, 3), c + QPointF(6, -3)}));
    painter.end();
    return picture;
}

} // namespace quillmap
