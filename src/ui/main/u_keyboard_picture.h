#pragma once

#include <QWidget>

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
};

} // namespace quillmap
