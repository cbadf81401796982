// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

namespace quillmap {

// An outline around the control that has the keyboard focus, so that a user who moves with Tab
// sees where they are. It shows only for focus that came by Tab or Backtab (and again when the
// window gets the focus back), never for a click: controls the mouse works keep their own look.
class TFocusMark : public QWidget {
    Q_OBJECT
public:
    // The mark lives in the window; the controls it goes around lie anywhere in it.
    explicit TFocusMark(QWidget* window);

    // Watches the control: while it has the focus by the keyboard, the mark surrounds it.
    void Track(QWidget* control);
    // The control the mark surrounds now; null while no mark shows.
    QWidget* Target() const { return isVisibleTo(parentWidget()) ? FTarget.data() : nullptr; }

    static constexpr int Gap = 3;       // between the control and the outline
    static constexpr int LineWidth = 2; // of the outline

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowAround(QWidget* control);
    void Place();

    QPointer<QWidget> FTarget;
    bool FKeyboard = false;
};

} // namespace quillmap
