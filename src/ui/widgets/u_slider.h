// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

namespace quillmap {

// A horizontal slider over a whole-number scale whose knob may rest between marks while it is
// dragged. The part of the track left of the knob and the knob itself show the accent colours.
// Arrow keys, Page Up/Down, Home and End move it by whole steps; a change made with the keyboard
// counts like a release of the mouse, so whoever listens to MouseUp learns of it.
class TSlider : public QWidget {
    Q_OBJECT
public:
    explicit TSlider(QWidget* parent = nullptr);

    double Position() const { return FPosition; }
    // Sets the position within the scale; emits Changed when it moves.
    void SetPosition(double position);
    int Minimum() const { return FMinimum; }
    int Maximum() const { return FMaximum; }
    void SetScale(int minimum, int maximum);

    QColor AccentColor() const { return FAccent; }
    void SetAccentColor(const QColor& color);

    // The hint is both the tooltip and the accessible name.
    void SetHint(const QString& hint);

    QSize sizeHint() const override { return {160, 24}; }

signals:
    void Changed();
    // The user finished moving the knob: mouse released, or a key moved it.
    void MouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double PositionAt(double x) const;
    double KnobCentre() const;

    int FMinimum = 1;
    int FMaximum = 9;
    double FPosition = 1;
    QColor FAccent;
    bool FDragging = false;
};

} // namespace quillmap
