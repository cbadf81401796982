// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lighting/u_animation_viewer.h"

#include "ui/common/u_key_box_layout.h"
#include "ui/widgets/u_window_scale.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimer>

namespace quillmap {

namespace {

// Draws moving rainbow colours over the key boxes, computed from a frame counter. Loading turns a
// name into a kind, a direction and a speed; the timer then advances the frame and asks for a
// repaint, and painting computes the colour of each box. A colour depends only on the loaded
// settings, the frame and the key's place, so stepping by hand gives the same picture as the
// timer. Loading does not start the timer: Start or Resume has to follow, and neither runs it
// while nothing is loaded.
struct TParsedName {
    bool Valid = false;
    bool Spectrum = false;
    int Direction = 0;
    int Speed = 5;
};

TParsedName ParseName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:wave(down|left|up|right)|spectrum)-spd([1-9])$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    TParsedName parsed;
    if (!match.hasMatch())
        return parsed;
    parsed.Valid = true;
    const QString direction = match.captured(1).toLower();
    // Only the wave alternative of the pattern captures a direction, so an empty capture means
    // Spectrum. Direction then keeps its 0, which the colour calculation ignores for that kind.
    parsed.Spectrum = direction.isEmpty();
    const QString directions[4] = {QStringLiteral("down"), QStringLiteral("left"), QStringLiteral("up"),
                                   QStringLiteral("right")};
    // The index becomes the direction number: 0 down, 1 left, 2 up, 3 right. KeyColour relies on
    // this order.
    for (int d = 0; d < 4; ++d) {
        if (direction == directions[d])
            parsed.Direction = d;
    }
    parsed.Speed = match.captured(2).toInt();
    return parsed;
}

// The keyboard's extent, for spreading the wave's hues over it.
QRect KeysBounds()
{
    QRect bounds;
    for (const TKeyBoxPlace& place : KeyBoxPlaces())
        bounds = bounds.united(place.Rect);
    return bounds;
}

} // namespace

TAnimationViewer::TAnimationViewer(QWidget* parent)
    : QWidget(parent)
    , FFrameTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("gifViewer"));
    setAccessibleName(QStringLiteral("Lighting preview"));
    // The viewer lies over the keyboard picture, so mouse events have to pass through to the
    // widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FFrameTimer->setInterval(FrameIntervalMs);
    connect(FFrameTimer, &QTimer::timeout, this, &TAnimationViewer::StepFrame);
    hide();
}

bool TAnimationViewer::IsAnimationName(const QString& name)
{
    return ParseName(name).Valid;
}

bool TAnimationViewer::Load(const QString& name)
{
    const TParsedName parsed = ParseName(name);
    if (!parsed.Valid)
        return false;
    // Reached only for a valid name, so a failed load keeps the previous animation and its frame.
    FName = name;
    FKind = parsed.Spectrum ? TKind::Spectrum : TKind::Wave;
    FDirection = parsed.Direction;
    FSpeed = parsed.Speed;
    FFrame = 0;
    update();
    return true;
}

void TAnimationViewer::Start()
{
    FFrame = 0;
    if (FKind != TKind::None)
        FFrameTimer->start();
    update();
    emit Started();
}

void TAnimationViewer::Pause()
{
    FFrameTimer->stop();
}

void TAnimationViewer::Resume()
{
    if (FKind != TKind::None)
        FFrameTimer->start();
}

void TAnimationViewer::Stop()
{
    FFrameTimer->stop();
    FFrame = 0;
}

bool TAnimationViewer::IsPlaying() const
{
    return FFrameTimer->isActive();
}

void TAnimationViewer::StepFrame()
{
    ++FFrame;
    update();
}

int TAnimationViewer::KeyColour(int position) const
{
    if (FKind == TKind::None || position < 0 || position >= KeyBoxCount)
        return 0;
    // Degrees of hue the animation moves per frame: one turn in about 6 s at speed 1, 0.7 s at 9.
    const double step = 6.0 * FSpeed * FrameIntervalMs / 100.0;
    double hue = FFrame * step;
    if (FKind == TKind::Wave) {
        // Computed on first use and kept, since the bounds are taken from the fixed design places
        // and not from the scaled widget.
        static const QRect bounds = KeysBounds();
        const QPoint centre = KeyBoxPlaces()[size_t(position)].Rect.center();
        const bool across = FDirection == 1 || FDirection == 3;
        const double offset = across ? double(centre.x() - bounds.left()) / bounds.width()
                                     : double(centre.y() - bounds.top()) / bounds.height();
        // The colours travel the way the wave runs: leftwards, the right-hand keys lead.
        const bool towardsStart = FDirection == 1 || FDirection == 2;
        hue += (towardsStart ? offset : -offset) * 300.0;
    }
    // The remainder keeps the sign of the hue, and fromHsv needs 0 to 359. A wave to the right at
    // frame 0 gives a key halfway across -150, which becomes 210.
    const QColor colour =
        QColor::fromHsv(int(hue) % 360 < 0 ? int(hue) % 360 + 360 : int(hue) % 360, 255, 255);
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void TAnimationViewer::paintEvent(QPaintEvent*)
{
    if (FKind == TKind::None)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The key places are design coordinates of the window; the viewer draws at the window's scale.
    const double factor = WindowScale(this);
    painter.scale(factor, factor);
    // Key places are relative to the window, while the painter starts at the viewer's own corner,
    // so the viewer's design position is subtracted.
    const QPoint origin = DesignGeometry(this).topLeft();
    for (int position = 0; position < KeyBoxCount; ++position) {
        const int colour = KeyColour(position);
        QPainterPath path;
        path.addRoundedRect(QRectF(KeyBoxPlaces()[size_t(position)].Rect.translated(-origin)), 10, 10);
        painter.fillPath(path, QColor(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255));
    }
}

} // namespace quillmap
