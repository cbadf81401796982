// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QMimeData;

namespace quillmap {

// "#RRGGBB" of an RGB integer colour (red in the low byte).
QString ColourHex(int colour);

// A flat colour swatch. It can be a drag source (a left press starts dragging its colour at
// once) and a drop target (it takes a dragged colour). NoColour shows an empty outline.
class TColourSwatch : public QWidget {
    Q_OBJECT
public:
    explicit TColourSwatch(QWidget* parent = nullptr);

    int Color() const { return FColor; }
    // Emits ColorChanged only when the colour really changes.
    void SetColor(int colour);

    // The accessible name while the swatch is empty ("Custom color 3"); filled, it is the colour text.
    void SetEmptyName(const QString& name);
    void SetDragSource(bool enabled) { FDragSource = enabled; }
    bool IsDragSource() const { return FDragSource; }
    void SetDropTarget(bool enabled) { setAcceptDrops(enabled); }

    QSize sizeHint() const override;

    // The colour a drag carries, and the colour read back from a drop's data (NoColour if none).
    static QString MimeType();
    static int DroppedColor(const QMimeData* data);

signals:
    // A mouse press (any button) or Space/Enter.
    void Pressed(Qt::MouseButton button);
    void ColorChanged(int colour);
    // A colour was dropped here; the receiver decides whether the swatch takes it.
    void Dropped(int colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void UpdateName();

    int FColor;
    QString FEmptyName;
    bool FDragSource = false;
};

} // namespace quillmap
