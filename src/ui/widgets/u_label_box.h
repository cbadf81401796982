// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/u_const.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>

namespace quillmap {

// A label that paints a rounded background and a rounded border around its text: one key box.
class TLabelBox : public QLabel {
    Q_OBJECT
public:
    enum class TBorderStyle { None, Single };

    explicit TLabelBox(QWidget* parent = nullptr);

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor& colour);
    // An RGB integer colour (red in the low byte); NoColour paints no background.
    int BackColor() const { return FBackColor; }
    void SetBackColor(int colour);
    int Index() const { return FIndex; }
    void SetIndex(int index) { FIndex = index; }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    bool Opaque() const { return FOpaque; }
    void SetOpaque(bool opaque);
    int Transparency() const { return FTransparency; }
    void SetTransparency(int alpha);
    // Small dots in the top right corner, one per macro the key holds (0 for none).
    int MacroMark() const { return FMacroMark; }
    void SetMacroMark(int count);

signals:
    void Clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TBorderStyle FBorderStyle = TBorderStyle::Single;
    QColor FBorderColor = Qt::white;
    int FBackColor = 0;
    int FIndex = 0;
    int FBorderWidth = 0;
    bool FOpaque = false;
    int FTransparency = 0;
    int FMacroMark = 0;
    QPixmap FFillCache;
    int FFillColour = 0;
};

// An RGB integer colour as the program stores it (red in the low byte) as a QColor.
QColor ColourFromRgbInt(int colour);

} // namespace quillmap
