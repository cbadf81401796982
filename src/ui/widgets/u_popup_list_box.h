// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

namespace quillmap {

// The list inside a pop-up: the row under the pointer is the selected one as it moves, a click or
// Enter chooses the row, and leaving the list or Esc asks to close it. Rows are owner-drawn by the
// delegate the list is given.
class TPopupListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TPopupListBox(QWidget* parent = nullptr);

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
