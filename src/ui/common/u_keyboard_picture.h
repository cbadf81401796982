// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QWidget>

class QPainter;

namespace quillmap {

// The picture of the keyboard's two modules under the key boxes, drawn from the key box places.
class TKeyboardPicture : public QWidget {
    Q_OBJECT
public:
    // The picture's area in the main window's client coordinates.
    static QRect PictureArea();

    explicit TKeyboardPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPicture(QPainter& painter) const;

    // The picture never changes: it is drawn once and then copied, so a redraw of the keyboard
    // area costs one blend instead of some two hundred anti-aliased shapes.
    QPixmap FCache;
};

} // namespace quillmap
