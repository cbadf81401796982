#pragma once

#include <QListWidget>

namespace quillmap {

// The pop-up list "PROFILE 1" to "PROFILE 9": the item under the pointer is selected as it moves,
// leaving the list closes it.
class TProfileList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 34;

    explicit TProfileList(QWidget* parent = nullptr);

signals:
    void ItemClicked(int row);
    void PointerLeft();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quillmap
