// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QString>

class QSvgRenderer;

namespace quillmap {

// Registers the embedded pictures. The resources live in a static library, whose registration
// the linker would otherwise drop; the picture helpers below call it themselves.
void EnsureResources();

// Renders an SVG resource into a pixmap of the given size (logical pixels) at a device pixel ratio.
// devicePixelRatio 0 renders for the sharpest screen the application has, so pictures stay crisp at 2x.
QPixmap SvgPixmap(const QString& resource, const QSize& size, qreal devicePixelRatio = 0);
// The picture with every visible pixel painted in one colour, keeping its transparency: the
// highlighted look of a one-colour picture.
QPixmap TintedPixmap(const QPixmap& picture, const QColor& color);

// A flat button that never takes the keyboard focus. It shows a picture (with a highlighted
// picture while the pointer is over it or while it is down) or a caption on a flat colour that
// changes to a highlight colour under the pointer, with an optional border.
class TPictureButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TPictureButton(QWidget* parent = nullptr);
    TPictureButton(const QString& caption, QWidget* parent);
    ~TPictureButton() override;

    // Pictures from pixmaps, drawn at their own size, centred. Without a highlighted picture the
    // normal one is tinted with PictureTint.
    void SetPicture(const QPixmap& normal, const QPixmap& highlighted = QPixmap());
    // Pictures from SVG resources, scaled to fit the button.
    void SetSvgPicture(const QString& normal, const QString& highlighted = QString());
    void ClearPicture();
    bool HasPicture() const;

    QColor PictureTint() const { return FPictureTint; }
    void SetPictureTint(const QColor& color);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    // The hint is both the tooltip and the accessible name.
    QString Hint() const { return FHint; }
    void SetHint(const QString& hint);

    // An invalid colour leaves the background transparent.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    QColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(const QColor& color);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color);

    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor& color);

    // A small dot drawn over the picture, centred at a point given in fractions of the button's
    // width and height: a state the picture itself does not show (unsaved changes).
    bool MarkShown() const { return FMarkShown; }
    void SetMark(bool shown, const QPointF& at = QPointF(0.85, 0.15));

    bool IsHovered() const { return FHovered; }
    // Drawn highlighted: under the pointer, pressed or checked ("down").
    bool IsHighlighted() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TPicture {
        QPixmap Pixmap;
        QSvgRenderer* Svg = nullptr;
        bool IsNull() const { return Pixmap.isNull() && Svg == nullptr; }
    };

    void Init();
    void UpdateAccessibleName();
    void ClearPictureCache();
    QRect PictureRect(const TPicture& picture) const;
    QPixmap RenderPicture(const TPicture& picture, const QSize& size, qreal dpr) const;
    QPixmap CurrentPixmap(const QRect& target, qreal dpr);
    QFont FittedFont(int available) const;

    TPicture FNormal;
    TPicture FHighlighted;
    QPixmap FCacheNormal;
    QPixmap FCacheHighlighted;
    QSize FCacheSize;
    qreal FCacheDpr = 0;
    QColor FPictureTint;
    QString FHint;
    QColor FColor;
    QColor FHighlightColor;
    QColor FFontColor;
    QColor FBorderColor;
    int FBorderWidth = 0;
    bool FHovered = false;
    bool FMarkShown = false;
    QPointF FMarkAt;
};

} // namespace quillmap
