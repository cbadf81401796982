// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace quillmap {

// A flat panel that shows one centred caption and reports clicks. Raised, it draws a bevel in
// its bevel colour, so that it reads as a button. Its accessible name is its caption.
class TResultPanel : public QAbstractButton {
    Q_OBJECT

public:
    explicit TResultPanel(QWidget* parent = nullptr);
    ~TResultPanel() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color);

    bool Raised() const { return FRaised; }
    void SetRaised(bool raised);
    QColor BevelColor() const { return FBevelColor; }
    void SetBevelColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FColor;
    QColor FFontColor = Qt::white;
    QColor FBevelColor = QColor(0xC0, 0xC0, 0xC0);
    bool FRaised = false;
};

} // namespace quillmap
