// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillmap {

// A hue ring around a square of saturation (left to right) and brightness (bottom to top).
// The mouse picks a hue on the ring or a point in the square; the keyboard turns the hue with
// Left/Right, the brightness with Up/Down and the saturation with Page Up/Page Down.
class TColourRing : public QWidget {
    Q_OBJECT
public:
    explicit TColourRing(QWidget* parent = nullptr);

    // An RGB integer colour as the program stores it (red in the low byte).
    int SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(int colour);

    int Hue() const { return FHue; }
    int Saturation() const { return FSaturation; }
    int Value() const { return FValue; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where a hue, saturation and brightness lie in the control's current size.
    QRectF SquareRect() const;
    QPointF RingPoint(int hue) const;

signals:
    // The selected colour changed, by the user or by SetSelectedColor.
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class TDragPart { None, Ring, Square };

    void SetHsv(int hue, int saturation, int value);
    void PickAt(const QPointF& point);
    qreal OuterRadius() const;
    qreal RingWidth() const;
    void UpdateAccessibleValue();

    int FSelectedColor = 0x0000FF;
    int FHue = 0;
    int FSaturation = 255;
    int FValue = 255;
    TDragPart FDrag = TDragPart::None;
    QImage FRingCache;
};

} // namespace quillmap
