// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

namespace quillmap {

// The minimise, maximise/restore and close buttons of a frameless window's title bar.
class TWindowButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class TGlyph { Minimize, Maximize, Restore, Close };

    explicit TWindowButton(TGlyph glyph, QWidget* parent = nullptr);

    void SetGlyph(TGlyph glyph);
    TGlyph Glyph() const { return FGlyph; }
    QSize sizeHint() const override { return {46, 32}; }
    // The glyph's width in pixels: it scales with the window, as the rest of the title bar does.
    qreal GlyphSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TGlyph FGlyph;
    bool FHovered = false;
};

} // namespace quillmap
