// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillmap {

// A rotary knob over a range of whole numbers. Dragging turns it smoothly (the position may lie
// between two numbers); the arrow keys turn it by one. Released: emits MouseUp when the mouse
// button comes up over the knob, or on Enter/Return, so that the owner commits the value.
class TSpeedKnob : public QWidget {
    Q_OBJECT
public:
    explicit TSpeedKnob(QWidget* parent = nullptr);

    double Position() const { return FPosition; }
    // Clamped to the range; emits Change when the position moves.
    void SetPosition(double position);
    int Minimum() const { return FMinimum; }
    int Maximum() const { return FMaximum; }
    void SetRange(int minimum, int maximum);
    int RoundedPosition() const;

    QSize sizeHint() const override;

    // The position a point of the control stands for.
    double PositionAt(const QPointF& point) const;

signals:
    void Change();
    void MouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateAccessibleValue();

    double FPosition = 5;
    int FMinimum = 1;
    int FMaximum = 9;
    bool FPressed = false;
};

} // namespace quillmap
