// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

namespace quillmap {

// A straight line of the frameless windows' border: a filled strip, 2 pixels thick by default.
class TBorderLine : public QWidget {
    Q_OBJECT

public:
    explicit TBorderLine(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation Orientation() const { return FOrientation; }
    void SetOrientation(Qt::Orientation orientation);

    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor& color);

    int LineWidth() const { return FLineWidth; }
    void SetLineWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation FOrientation;
    QColor FLineColor;
    int FLineWidth = 2;
};

} // namespace quillmap
