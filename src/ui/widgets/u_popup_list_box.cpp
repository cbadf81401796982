// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_popup_list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quillmap {

// Turns pointer and key events into a current row plus two signals, leaving it to whoever listens
// to act on the choice or to close the list. Mouse tracking is needed because move events
// otherwise arrive only while a button is held.
TPopupListBox::TPopupListBox(QWidget* parent)
    : QListWidget(parent)
{
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TPopupListBox::mouseMoveEvent(QMouseEvent* event)
{
    // Over empty space the index is invalid, and the last row stays current.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        setCurrentRow(index.row());
}

void TPopupListBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // The row is made current before the signal, so a listener reading currentRow sees the
        // clicked one.
        setCurrentRow(index.row());
        emit ItemClicked(index.row());
    }
}

void TPopupListBox::leaveEvent(QEvent* event)
{
    QListWidget::leaveEvent(event);
    emit PointerLeft();
}

void TPopupListBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit ItemClicked(currentRow());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        emit PointerLeft();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace quillmap
