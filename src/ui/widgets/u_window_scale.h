// SPDX-License-Identifier: GPL-3.0-or-later
// One scale factor for a whole window: every control, font and margin follows the window's
// design coordinates multiplied by it, so the window fits a small screen or fills a large one.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QFont;
class QLayout;
class QWidget;

namespace quillmap {

// Where a window of that geometry goes so that it lies in the area, its title bar first.
QRect KeepTitleBarOnScreen(const QRect& window, const QRect& area);

// The largest factor that lets a window of the design size fit the area. Unless filling, the
// factor never exceeds 1, so a window that fits keeps its design size exactly.
double ChooseWindowScale(const QSize& design, const QSize& area, bool fill);

// The factor of the window the widget lies in (1 when the window is not scaled).
double WindowScale(const QWidget* widget);
int ScaledPixels(const QWidget* widget, int designPixels);
// A font's pixel size at the window's factor; text keeps a readable size on the smallest screens.
int ScaledFontPixels(const QWidget* widget, int designPixels);
// A child whose parent places it itself from the parent's actual size is left alone by the scaler.
void MarkPlacedByParent(QWidget* child);
// The geometry the code gave the widget, whether or not the scaler has applied it yet; for a
// window, its design rectangle at the origin.
QRect DesignGeometry(const QWidget* widget);
// The font the code gave the widget, before the scaler sized it.
QFont DesignFont(const QWidget* widget);
// A rectangle in the window's actual coordinates taken back to its design coordinates.
QRect ToDesign(const QWidget* window, const QRect& actual);

class TWindowScaler : public QObject {
public:
    // With tracksWindowSize, a size the code gives the window is taken as its design size and
    // scaled; otherwise the window's owner sets the window's geometry itself.
    TWindowScaler(QWidget* window, const QSize& designSize, bool tracksWindowSize);
    ~TWindowScaler() override;

    double Scale() const { return FScale; }
    QSize DesignSize() const { return FDesignSize; }
    QSize ScaledSize() const;
    // The controls are placed at offset + design position × factor.
    void SetScale(double factor, const QPoint& offset = QPoint());
    // Scales controls built after the window was scaled (parts built when first needed).
    void ScaleNewControls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyTree(QWidget* root);
    void ApplyGeometry(QWidget* widget);
    void ApplyFont(QWidget* widget);
    void ApplySizeLimits(QWidget* widget);
    void ApplyStyleSheet(QWidget* widget);
    void ApplyContentsMargins(QWidget* widget);
    void ApplyLayout(QLayout* layout);
    bool Manages(const QWidget* widget) const;

    QWidget* FWindow;
    QSize FDesignSize;
    bool FTracksWindowSize;
    double FScale = 1.0;
    QPoint FOffset;
    bool FApplying = false;
    bool FScaled = false;
};

} // namespace quillmap
