// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

namespace quillmap {

// A two-state slide switch with a text for each state (the layer switch, the game-mode switch).
class TToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TToggleSwitch(QWidget* parent = nullptr);

    void SetCheckedText(const QString& text);
    void SetUncheckedText(const QString& text);
    QString CheckedText() const { return FCheckedText; }
    QString UncheckedText() const { return FUncheckedText; }
    static constexpr int DesignHeight = 30;
    QSize sizeHint() const override { return {96, DesignHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FCheckedText;
    QString FUncheckedText;
};

} // namespace quillmap
