// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_picture_button.h"

#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

// Must be declared outside any namespace to match the function the resource compiler generates.
static void RegisterEmbeddedResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace quillmap {

// The static's initializer runs once, at the first call; later calls do nothing more, so any code
// about to load a resource can call this.
void EnsureResources()
{
    static const bool registered = [] {
        RegisterEmbeddedResources();
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

constexpr qreal DisabledOpacity = 0.4;
constexpr int CaptionPadding = 12;
constexpr int CaptionMargin = 4;
constexpr int MinimumCaptionPixels = 8;
constexpr int DefaultSide = 32;

} // namespace

// The size is in device-independent pixels: 16 by 16 at a ratio of 2 gives a pixmap of 32 by 32
// real pixels. A ratio of zero or less means the application's own, but at least 1.
QPixmap SvgPixmap(const QString& resource, const QSize& size, qreal devicePixelRatio)
{
    EnsureResources();
    QSvgRenderer renderer(resource);
    if (devicePixelRatio <= 0)
        devicePixelRatio = std::max<qreal>(1.0, qApp ? qApp->devicePixelRatio() : 1.0);
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    // A drawing that cannot be loaded gives a transparent picture of the requested size rather
    // than an error.
    if (!renderer.isValid() || size.isEmpty())
        return pixmap;
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

// Recolours a picture and keeps its shape: SourceIn replaces every colour with the tint but scales
// it by the alpha already there, so transparent parts stay transparent and soft edges stay soft.
QPixmap TintedPixmap(const QPixmap& picture, const QColor& color)
{
    if (picture.isNull())
        return picture;
    QPixmap tinted(picture.size());
    tinted.setDevicePixelRatio(picture.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter works in device-independent units, so a pixmap of 64 pixels at a ratio of 2 is
    // filled as 32.
    painter.fillRect(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()), color);
    return tinted;
}

// Both constructors share Init for colours and behaviour. From then on the setters store state and
// ask for a repaint, and paintEvent works out the look from that state.
TPictureButton::TPictureButton(QWidget* parent)
    : QAbstractButton(parent)
{
    Init();
}

TPictureButton::TPictureButton(const QString& caption, QWidget* parent)
    : QAbstractButton(parent)
{
    Init();
    SetCaption(caption);
}

TPictureButton::~TPictureButton() = default;

void TPictureButton::Init()
{
    FPictureTint = QColor(QString::fromLatin1(ColourHighlight));
    FFontColor = Qt::white;
    FBorderColor = QColor(QString::fromLatin1(ColourBorder));
    // Like the flat buttons it stands in for, it is clicked with the pointer only; the windows
    // handle Enter and Esc themselves.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void TPictureButton::SetPicture(const QPixmap& normal, const QPixmap& highlighted)
{
    // An old drawing must go first, because sizing and rendering prefer Svg to Pixmap.
    ClearPicture();
    FNormal.Pixmap = normal;
    FHighlighted.Pixmap = highlighted;
    updateGeometry();
    update();
}

// The renderers are children of the button and die with it, unless ClearPicture deletes them
// sooner. Without a highlighted drawing, CurrentPixmap tints the normal one instead.
void TPictureButton::SetSvgPicture(const QString& normal, const QString& highlighted)
{
    ClearPicture();
    EnsureResources();
    FNormal.Svg = new QSvgRenderer(normal, this);
    if (!highlighted.isEmpty())
        FHighlighted.Svg = new QSvgRenderer(highlighted, this);
    updateGeometry();
    update();
}

void TPictureButton::ClearPicture()
{
    // Deleted before the assignments below overwrite the only pointers to them that the pictures
    // hold; deleting null does nothing.
    delete FNormal.Svg;
    delete FHighlighted.Svg;
    FNormal = TPicture();
    FHighlighted = TPicture();
    ClearPictureCache();
    update();
}

bool TPictureButton::HasPicture() const
{
    return !FNormal.IsNull();
}

void TPictureButton::SetPictureTint(const QColor& color)
{
    FPictureTint = color;
    // The tint is already painted into the cached highlighted picture, so a repaint alone would
    // show the old colour.
    ClearPictureCache();
    update();
}

void TPictureButton::SetCaption(const QString& caption)
{
    setText(caption);
    UpdateAccessibleName();
    updateGeometry();
    update();
}

void TPictureButton::SetHint(const QString& hint)
{
    FHint = hint;
    setToolTip(hint);
    UpdateAccessibleName();
}

// The hint wins over the caption. Both setters call this, so it does not matter which is set
// first.
void TPictureButton::UpdateAccessibleName()
{
    setAccessibleName(FHint.isEmpty() ? text() : FHint);
}

void TPictureButton::SetColor(const QColor& color)
{
    FColor = color;
    update();
}

void TPictureButton::SetHighlightColor(const QColor& color)
{
    FHighlightColor = color;
    update();
}

void TPictureButton::SetFontColor(const QColor& color)
{
    FFontColor = color;
    update();
}

void TPictureButton::SetBorderWidth(int width)
{
    FBorderWidth = qMax(0, width);
    update();
}

void TPictureButton::SetBorderColor(const QColor& color)
{
    FBorderColor = color;
    update();
}

// A disabled button is not highlighted, even while it is checked.
bool TPictureButton::IsHighlighted() const
{
    return isEnabled() && (FHovered || isDown() || isChecked());
}

// Takes the larger of picture and caption in each direction, then adds the border. A caption 50
// pixels wide without a picture asks for 50 + 24 by 32, if its font is no taller than that; a
// border of 2 makes it 78 by 36.
QSize TPictureButton::sizeHint() const
{
    QSize size(0, 0);
    if (FNormal.Svg != nullptr)
        size = FNormal.Svg->defaultSize();
    else if (!FNormal.Pixmap.isNull())
        size = FNormal.Pixmap.deviceIndependentSize().toSize();
    if (!text().isEmpty()) {
        const QFontMetrics metrics(font());
        size = size.expandedTo(QSize(metrics.horizontalAdvance(text()) + 2 * CaptionPadding,
                                     qMax(DefaultSide, metrics.height())));
    }
    if (size.isEmpty())
        size = QSize(DefaultSide, DefaultSide);
    return size + QSize(2 * FBorderWidth, 2 * FBorderWidth);
}

QSize TPictureButton::minimumSizeHint() const
{
    return QSize(8, 8);
}

// A null FCacheNormal is what makes CurrentPixmap render both pictures again.
void TPictureButton::ClearPictureCache()
{
    FCacheNormal = QPixmap();
    FCacheHighlighted = QPixmap();
}

// Finds where the picture goes, centred inside the border. With a border of 2, a 40 by 30 button
// leaves 36 by 26: a square drawing becomes 26 by 26, while a bitmap of 20 by 20 at a window scale
// of 1 keeps its size. A picture without a size gives an empty rectangle, and paintEvent then
// draws none.
QRect TPictureButton::PictureRect(const TPicture& picture) const
{
    const QRect area = rect().adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    QSize size =
        picture.Svg != nullptr ? picture.Svg->defaultSize() : picture.Pixmap.deviceIndependentSize().toSize();
    if (size.isEmpty())
        return QRect();
    // A drawing scales to the button; a bitmap keeps its size at the window's scale unless the
    // button is too small.
    if (picture.Svg == nullptr)
        size = (QSizeF(size) * WindowScale(this)).toSize();
    if (picture.Svg != nullptr || size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(area.center());
    return target;
}

QPixmap TPictureButton::RenderPicture(const TPicture& picture, const QSize& size, qreal dpr) const
{
    // A bitmap is passed on at its own resolution; drawPixmap in paintEvent scales it to the
    // target.
    if (picture.Svg == nullptr)
        return picture.Pixmap;
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    picture.Svg->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QPixmap TPictureButton::CurrentPixmap(const QRect& target, qreal dpr)
{
    // Both states are rendered together, so moving the pointer over the button only switches
    // between two ready pixmaps. A new size or pixel ratio, as on another screen, renders them
    // again.
    if (FCacheNormal.isNull() || FCacheSize != target.size() || FCacheDpr != dpr) {
        FCacheSize = target.size();
        FCacheDpr = dpr;
        FCacheNormal = RenderPicture(FNormal, target.size(), dpr);
        FCacheHighlighted = FHighlighted.IsNull() ? TintedPixmap(FCacheNormal, FPictureTint)
                                                  : RenderPicture(FHighlighted, target.size(), dpr);
    }
    return IsHighlighted() ? FCacheHighlighted : FCacheNormal;
}

// The place is a fraction of the button's width and height, so (0.5, 0.5) is the centre at any
// size.
void TPictureButton::SetMark(bool shown, const QPointF& at)
{
    if (shown == FMarkShown && at == FMarkAt)
        return;
    FMarkShown = shown;
    FMarkAt = at;
    update();
}

void TPictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The opacity stays set for the whole painter, so background, border, picture, mark and
    // caption all fade alike.
    if (!isEnabled())
        painter.setOpacity(DisabledOpacity);

    // Without a valid highlight colour the normal background stays, and only the picture shows the
    // highlight.
    const QColor background = IsHighlighted() && FHighlightColor.isValid() ? FHighlightColor : FColor;
    if (background.isValid())
        painter.fillRect(rect(), background);
    if (FBorderWidth > 0) {
        // Half the pen's width inwards keeps the border inside the button: a width of 2 covers
        // just the two outermost pixels.
        const qreal half = FBorderWidth / 2.0;
        painter.setPen(QPen(FBorderColor, FBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
        painter.setRenderHint(QPainter::Antialiasing);
    }

    if (HasPicture()) {
        const QRect target = PictureRect(FNormal);
        if (!target.isEmpty())
            painter.drawPixmap(target, CurrentPixmap(target, devicePixelRatioF()));
    }
    if (FMarkShown) {
        // The dot grows with the button but not below 2.5: a height of 26 would give 2 and gets
        // 2.5, a height of 52 gives 4.
        const qreal radius = qMax(2.5, height() / 13.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0xB0, 0x20));
        painter.drawEllipse(QPointF(FMarkAt.x() * width(), FMarkAt.y() * height()), radius, radius);
    }

    if (!text().isEmpty()) {
        const QRect area = rect().adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
        painter.setPen(FFontColor);
        // The caption keeps 4 pixels free on each side: a button 100 wide with a border of 2
        // leaves 96 inside and 88 for the text.
        painter.setFont(FittedFont(area.width() - 2 * CaptionMargin));
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

QFont TPictureButton::FittedFont(int available) const
{
    // The caption's font family may be a substitute wider than the one the buttons were sized
    // for; rather than run into the border, the caption shrinks until it fits.
    QFont fitted = font();
    // A font set in points reports a pixel size of -1 and is used as it is.
    if (fitted.pixelSize() <= 0)
        return fitted;
    // Goes down a pixel at a time and stops at 8, even if the caption is still too wide then.
    while (fitted.pixelSize() > MinimumCaptionPixels &&
           QFontMetrics(fitted).horizontalAdvance(text()) > available)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    return fitted;
}

void TPictureButton::enterEvent(QEnterEvent* event)
{
    FHovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TPictureButton::leaveEvent(QEvent* event)
{
    FHovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TPictureButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Forgets the pointer, so a button enabled again is not highlighted by a hover from
        // before; the next enter event sets it anew.
        if (!isEnabled())
            FHovered = false;
        update();
    } else if (event->type() == QEvent::FontChange) {
        // The caption's width is part of sizeHint, so the layout has to ask again.
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}

void TPictureButton::resizeEvent(QResizeEvent* event)
{
    ClearPictureCache();
    QAbstractButton::resizeEvent(event);
}

} // namespace quillmap
