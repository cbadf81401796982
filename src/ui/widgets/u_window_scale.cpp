// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_window_scale.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QLayout>
#include <QRegularExpression>
#include <QTabBar>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quillmap {

namespace {

// What the code gave a control, and what the scaler made of it, live on the control itself, so
// they go with it when it is destroyed.
constexpr char DesignGeometryKey[] = "_quillmap_design_geometry";
// For most quantities the control keeps a design value and the value last applied. When its
// current value differs from the applied one, other code has changed it since, and the current
// value becomes the new design value.
constexpr char ScaledGeometryKey[] = "_quillmap_scaled_geometry";
constexpr char DesignFontSizeKey[] = "_quillmap_design_font_size";
constexpr char ScaledFontSizeKey[] = "_quillmap_scaled_font_size";
constexpr char DesignMinimumKey[] = "_quillmap_design_minimum";
constexpr char DesignMaximumKey[] = "_quillmap_design_maximum";
constexpr char ScaledMinimumKey[] = "_quillmap_scaled_minimum";
constexpr char ScaledMaximumKey[] = "_quillmap_scaled_maximum";
constexpr char DesignMarginsKey[] = "_quillmap_design_margins";
constexpr char DesignContentsKey[] = "_quillmap_design_contents_margins";
constexpr char ScaledContentsKey[] = "_quillmap_scaled_contents_margins";
constexpr char DesignSpacingKey[] = "_quillmap_design_spacing";
// The window carries its factor and offset as properties, so the free functions below can read
// them from any widget inside it without knowing the scaler.
constexpr char WindowFactorKey[] = "_quillmap_window_scale";
constexpr char WindowOffsetKey[] = "_quillmap_window_offset";
constexpr char WindowDesignSizeKey[] = "_quillmap_window_design_size";
constexpr char DesignStyleSheetKey[] = "_quillmap_design_style_sheet";
constexpr char ScaledStyleSheetKey[] = "_quillmap_scaled_style_sheet";
constexpr char PlacedByParentKey[] = "_quillmap_placed_by_parent";

// Halves round away from zero: 5 at a factor of 1.5 gives 8, and -5 gives -8.
int ScaleValue(int value, double factor)
{
    return static_cast<int>(std::lround(value * factor));
}

// On the smallest screens text stays readable: scaled fonts keep at least 7 pixels (5.25 points),
// though their controls shrink further.
constexpr int SmallestFontPixels = 7;
constexpr double SmallestFontPoints = SmallestFontPixels * 72.0 / 96.0;

// Only a font of at least 7 pixels in the design is held at 7; a smaller one shrinks further, down
// to 1. At a factor of 0.5, 12 becomes 7 and 6 becomes 3.
double ScaleFontPixels(double pixels, double factor)
{
    const double scaled = std::max(1.0, std::round(pixels * factor));
    return pixels >= SmallestFontPixels ? std::max<double>(SmallestFontPixels, scaled) : scaled;
}

// Point sizes may be fractions, so nothing is rounded: 9 points at 0.75 give 6.75.
double ScaleFontPoints(double points, double factor)
{
    return points >= SmallestFontPoints ? std::max(SmallestFontPoints, points * factor) : points * factor;
}

QSize ScaleSize(const QSize& size, double factor)
{
    return {ScaleValue(size.width(), factor), ScaleValue(size.height(), factor)};
}

// Edges are scaled rather than sizes, so boxes that touch in the design still touch.
QRect ScaleRect(const QRect& rect, double factor)
{
    // Two boxes 5 wide at x 0 and x 5, scaled by 1.5, get the edges 0, 8 and 15. Their widths
    // become 8 and 7, and no gap opens between them.
    const int left = ScaleValue(rect.x(), factor);
    const int top = ScaleValue(rect.y(), factor);
    const int right = ScaleValue(rect.x() + rect.width(), factor);
    const int bottom = ScaleValue(rect.y() + rect.height(), factor);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// A size limit of 0 or the "no limit" value means the same at any scale.
int ScaleLimit(int value, double factor)
{
    // A real limit never rounds down to 0, which as a minimum would mean no limit and as a maximum
    // would leave the control no room.
    return value <= 0 || value >= QWIDGETSIZE_MAX ? value : std::max(1, ScaleValue(value, factor));
}

QSize ScaleLimits(const QSize& size, double factor)
{
    return {ScaleLimit(size.width(), factor), ScaleLimit(size.height(), factor)};
}

// Pixel lengths in a control's own style sheet follow the factor like its geometry does.
QString ScaleStyleSheet(const QString& sheet, double factor)
{
    // The first group is captured only for a font-size property, so that its value gets the font
    // minimum instead of the 1 pixel minimum of other lengths. A minus sign stays outside the
    // match and is copied with the text before it.
    static const QRegularExpression pixels(QStringLiteral("(font-size:\\s*)?(\\d+(?:\\.\\d+)?)px"));
    QString scaled;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : pixels.globalMatch(sheet)) {
        scaled += sheet.mid(last, match.capturedStart() - last) + match.captured(1);
        const double value = match.captured(2).toDouble();
        double target = 0.0;
        // Zero stays zero, while a thin border survives: 1px at a factor of 0.4 is still 1px.
        if (value > 0)
            target = match.hasCaptured(1) ? ScaleFontPixels(value, factor)
                                          : std::max(1.0, std::round(value * factor));
        scaled += QString::number(target) + QStringLiteral("px");
        last = match.capturedEnd();
    }
    // Copies the text after the last match, or the whole sheet when no pixel length was found.
    scaled += sheet.mid(last);
    return scaled;
}

// Inner layouts are searched too: a widget in one is placed by it, though the parent's own layout
// lists only the inner layout as its item.
bool LayoutHolds(const QLayout* layout, const QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return true;
        if (item->layout() && LayoutHolds(item->layout(), widget))
            return true;
    }
    return false;
}

// Qt's composite controls place their parts from their own size.
bool PlacesItsChildren(const QWidget* parent)
{
    return qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QComboBox*>(parent) ||
           qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QTabBar*>(parent);
}

} // namespace

// Only the position changes, never the size. QRect::right() is the last pixel inside, hence the +
// 1: a window 800 wide at x 1500, in an area 1920 wide starting at 0, moves to 1120.
QRect KeepTitleBarOnScreen(const QRect& window, const QRect& area)
{
    QRect placed = window;
    // Left and top edges win where the window is larger than the area: the title bar stays reachable.
    placed.moveLeft(std::max(area.left(), std::min(window.left(), area.right() + 1 - window.width())));
    placed.moveTop(std::max(area.top(), std::min(window.top(), area.bottom() + 1 - window.height())));
    return placed;
}

double ChooseWindowScale(const QSize& design, const QSize& area, bool fill)
{
    // An empty design would divide by zero and an empty area would give a factor of no use, so
    // both mean unscaled.
    if (design.isEmpty() || area.isEmpty())
        return 1.0;
    // The tighter direction decides. A design of 1000 by 800 in an area of 1920 by 1000 has the
    // ratios 1.92 and 1.25: filling gives 1.25, otherwise the result is 1.
    const double factor =
        std::min(double(area.width()) / design.width(), double(area.height()) / design.height());
    return fill ? factor : std::min(1.0, factor);
}

double WindowScale(const QWidget* widget)
{
    if (!widget)
        return 1.0;
    // The factor is looked up on the top-level window at each call. A control without a parent is
    // its own window, so it reports 1 until it is put into a scaled one.
    const QVariant factor = widget->window()->property(WindowFactorKey);
    return factor.isValid() ? factor.toDouble() : 1.0;
}

int ScaledPixels(const QWidget* widget, int designPixels)
{
    return ScaleValue(designPixels, WindowScale(widget));
}

int ScaledFontPixels(const QWidget* widget, int designPixels)
{
    return static_cast<int>(ScaleFontPixels(designPixels, WindowScale(widget)));
}

void MarkPlacedByParent(QWidget* child)
{
    // Manages reads this mark on each pass. Set it before the scaler first meets the child,
    // because marking it later does not undo a geometry already applied.
    child->setProperty(PlacedByParentKey, true);
}

QRect DesignGeometry(const QWidget* widget)
{
    if (widget->isWindow()) {
        const QVariant design = widget->property(WindowDesignSizeKey);
        return QRect(QPoint(0, 0), design.isValid() ? design.toSize() : widget->size());
    }
    // The stored design rectangle counts only while the control is still where the scaler put it.
    // Otherwise other code has moved or resized it, and its present geometry is taken as design
    // coordinates.
    const QVariant scaled = widget->property(ScaledGeometryKey);
    if (scaled.isValid() && scaled.toRect() == widget->geometry())
        return widget->property(DesignGeometryKey).toRect();
    return widget->geometry();
}

QFont DesignFont(const QWidget* widget)
{
    QFont font = widget->font();
    const QVariant scaled = widget->property(ScaledFontSizeKey);
    if (!scaled.isValid())
        return font;
    // pixelSize() is -1 for a font set in points, so this picks the unit in which the sizes are
    // compared and restored.
    const bool pixels = font.pixelSize() > 0;
    if (scaled.toDouble() != (pixels ? font.pixelSize() : font.pointSizeF()))
        return font;
    const double design = widget->property(DesignFontSizeKey).toDouble();
    if (pixels)
        font.setPixelSize(static_cast<int>(design));
    else
        font.setPointSizeF(design);
    return font;
}

QRect ToDesign(const QWidget* window, const QRect& actual)
{
    const double factor = WindowScale(window);
    // Undoes the placing in reverse, offset first and factor second: with an offset of 10 and a
    // factor of 0.5, an actual x of 60 gives (60 - 10) / 0.5 = 100. SetScale stores only positive
    // factors, so the division holds. Rounding can leave the result a pixel off the design.
    const QRect shifted = actual.translated(-window->window()->property(WindowOffsetKey).toPoint());
    return ScaleRect(shifted, 1.0 / factor);
}

TWindowScaler::TWindowScaler(QWidget* window, const QSize& designSize, bool tracksWindowSize)
    : QObject(window)
    , FWindow(window)
    , FDesignSize(designSize)
    , FTracksWindowSize(tracksWindowSize)
{
    // The filter sits on the application, so it also sees controls created later and at any depth
    // without registering each one. The scaler is the window's child and is deleted with it at the
    // latest.
    qApp->installEventFilter(this);
}

TWindowScaler::~TWindowScaler()
{
    // qApp is null once the application object is gone, which can happen before the last window is
    // destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

QSize TWindowScaler::ScaledSize() const
{
    return ScaleSize(FDesignSize, FScale);
}

void TWindowScaler::SetScale(double factor, const QPoint& offset)
{
    // Until it is first scaled, the window is at its design size, whatever size the code gave it.
    if (!FScaled && FTracksWindowSize)
        FDesignSize = FWindow->size();
    FScale = factor > 0 ? factor : 1.0;
    FOffset = offset;
    // Written even when nothing needs applying, because WindowScale and ToDesign read these
    // properties. They are set before the resize below, so handlers it triggers already see the
    // new factor.
    FWindow->setProperty(WindowFactorKey, FScale);
    FWindow->setProperty(WindowOffsetKey, FOffset);
    // A window never scaled is exactly its design: nothing to record or apply, which keeps the
    // start-up on a screen the window fits free of the scaler's walk.
    if (FScale == 1.0 && FOffset.isNull() && !FScaled)
        return;
    // This is never cleared, so a later return to factor 1 still walks the tree and puts the
    // design sizes back.
    FScaled = true;
    FWindow->setProperty(WindowDesignSizeKey, FDesignSize);
    // Makes eventFilter ignore the scaler's own resize. The flag covers just this call: the steps
    // of ApplyTree set and clear it themselves, so it could not stay set around the whole walk.
    FApplying = true;
    if (FTracksWindowSize)
        FWindow->resize(ScaledSize());
    FApplying = false;
    ApplyTree(FWindow);
    FWindow->update();
}

void TWindowScaler::ScaleNewControls()
{
    // What is scaled already keeps its design values, so another pass changes only the new.
    if (FScaled)
        ApplyTree(FWindow);
}

// The style sheet comes first, since applying one can change the control's font. The window gets
// no geometry or contents margins here, because SetScale or its owner sizes it. Child windows such
// as dialogs are skipped, as each has a factor of its own.
void TWindowScaler::ApplyTree(QWidget* root)
{
    ApplyStyleSheet(root);
    ApplyFont(root);
    if (root != FWindow) {
        ApplyContentsMargins(root);
        ApplyGeometry(root);
    }
    if (root->layout())
        ApplyLayout(root->layout());
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow())
            ApplyTree(widget);
    }
}

// True only for a control whose place is set by code, not by a layout, its parent or Qt. For the
// rest, ApplyGeometry scales just the size limits.
bool TWindowScaler::Manages(const QWidget* widget) const
{
    if (widget == FWindow || widget->isWindow() || widget->window() != FWindow)
        return false;
    // Qt gives internal helper widgets names that start with qt_, such as the viewport of a scroll
    // area.
    if (widget->property(PlacedByParentKey).toBool() || widget->objectName().startsWith(QLatin1String("qt_")))
        return false;
    const QWidget* parent = widget->parentWidget();
    if (!parent || PlacesItsChildren(parent))
        return false;
    // A parent with a layout can also have children the layout does not hold; those are still
    // scaled here.
    return !(parent->layout() && LayoutHolds(parent->layout(), widget));
}

void TWindowScaler::ApplyGeometry(QWidget* widget)
{
    if (!Manages(widget)) {
        ApplySizeLimits(widget);
        return;
    }
    const QRect current = widget->geometry();
    const QVariant scaled = widget->property(ScaledGeometryKey);
    // A position or a size other than the one the scaler gave is the code's own, in design
    // coordinates; a move keeps the design size, a resize the design position. Both are read
    // before the size limits change, which would resize the control.
    QRect design = scaled.isValid() ? widget->property(DesignGeometryKey).toRect() : current;
    // At a factor of 0.5 and no offset, a control designed at (100, 40) sits at (50, 20). If code
    // moves it to (200, 40), that becomes the design position and the control ends up at (100,
    // 20), its design size unchanged.
    if (scaled.isValid() && scaled.toRect().topLeft() != current.topLeft())
        design.moveTopLeft(current.topLeft());
    if (scaled.isValid() && scaled.toRect().size() != current.size())
        design.setSize(current.size());
    widget->setProperty(DesignGeometryKey, design);
    ApplySizeLimits(widget);
    QRect target = ScaleRect(widget->property(DesignGeometryKey).toRect(), FScale);
    // Rounded edges may give a fixed-size control one pixel more or less than its limits allow.
    target.setSize(target.size().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize()));
    // Only direct children of the window are shifted; deeper ones are placed relative to a parent
    // that has already moved.
    if (widget->parentWidget() == FWindow)
        target.translate(FOffset);
    // Recorded before it is applied, so a resize handler that calls DesignGeometry during
    // setGeometry already gets the design rectangle.
    widget->setProperty(ScaledGeometryKey, target);
    if (target != widget->geometry()) {
        FApplying = true;
        widget->setGeometry(target);
        FApplying = false;
    }
}

void TWindowScaler::ApplySizeLimits(QWidget* widget)
{
    if (widget->isWindow())
        return;
    const QVariant scaledMin = widget->property(ScaledMinimumKey);
    const QVariant scaledMax = widget->property(ScaledMaximumKey);
    // Minimum and maximum are checked separately, so code that sets one of them anew leaves the
    // design value of the other intact.
    if (!scaledMin.isValid() || scaledMin.toSize() != widget->minimumSize())
        widget->setProperty(DesignMinimumKey, widget->minimumSize());
    if (!scaledMax.isValid() || scaledMax.toSize() != widget->maximumSize())
        widget->setProperty(DesignMaximumKey, widget->maximumSize());
    const QSize minimum = ScaleLimits(widget->property(DesignMinimumKey).toSize(), FScale);
    const QSize maximum = ScaleLimits(widget->property(DesignMaximumKey).toSize(), FScale);
    widget->setProperty(ScaledMinimumKey, minimum);
    widget->setProperty(ScaledMaximumKey, maximum);
    if (minimum == widget->minimumSize() && maximum == widget->maximumSize())
        return;
    // A changed limit can resize the control at once. Without the flag, eventFilter would take
    // that size for a new design size.
    FApplying = true;
    // Lower the minimum first, so the pair never contradicts itself on the way.
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(maximum);
    widget->setMinimumSize(minimum);
    FApplying = false;
}

void TWindowScaler::ApplyFont(QWidget* widget)
{
    QFont font = widget->font();
    // Only a size the control was given itself; an inherited one is scaled already.
    if (!(font.resolveMask() & QFont::SizeResolved) || !widget->testAttribute(Qt::WA_SetFont))
        return;
    const bool pixels = font.pixelSize() > 0;
    const double current = pixels ? font.pixelSize() : font.pointSizeF();
    if (current <= 0)
        return;
    const QVariant scaled = widget->property(ScaledFontSizeKey);
    // A size other than the one last applied was set by other code and becomes the design size.
    if (!scaled.isValid() || scaled.toDouble() != current)
        widget->setProperty(DesignFontSizeKey, current);
    const double design = widget->property(DesignFontSizeKey).toDouble();
    // Scaling starts from the design size, not the current one, so rounding does not build up: 13
    // pixels at 0.75 give 10, and a return to 1 gives 13 again.
    const double target = pixels ? ScaleFontPixels(design, FScale) : ScaleFontPoints(design, FScale);
    widget->setProperty(ScaledFontSizeKey, target);
    if (target == current)
        return;
    if (pixels)
        font.setPixelSize(static_cast<int>(target));
    else
        font.setPointSizeF(target);
    // setFont sends a FontChange event, which eventFilter would otherwise answer by calling this
    // method again.
    FApplying = true;
    widget->setFont(font);
    FApplying = false;
}

void TWindowScaler::ApplyStyleSheet(QWidget* widget)
{
    const QString sheet = widget->styleSheet();
    if (sheet.isEmpty())
        return;
    // A sheet that differs from the last scaled text was set by other code and is the new design.
    // Scaling the scaled text again would apply the factor twice.
    const QVariant scaled = widget->property(ScaledStyleSheetKey);
    if (!scaled.isValid() || scaled.toString() != sheet)
        widget->setProperty(DesignStyleSheetKey, sheet);
    const QString target = ScaleStyleSheet(widget->property(DesignStyleSheetKey).toString(), FScale);
    widget->setProperty(ScaledStyleSheetKey, target);
    // Setting a style sheet makes Qt restyle the control and its children, so an unchanged one is
    // not set again.
    if (target == sheet)
        return;
    FApplying = true;
    widget->setStyleSheet(target);
    FApplying = false;
}

void TWindowScaler::ApplyContentsMargins(QWidget* widget)
{
    const QMargins current = widget->contentsMargins();
    // The four margins are packed into a QRect to be stored as one property: its width holds the
    // right margin and its height the bottom one, which is how they are read back below.
    const auto asRect = [](const QMargins& m) { return QRect(m.left(), m.top(), m.right(), m.bottom()); };
    const QVariant scaled = widget->property(ScaledContentsKey);
    if (!scaled.isValid() || scaled.toRect() != asRect(current))
        widget->setProperty(DesignContentsKey, asRect(current));
    const QRect design = widget->property(DesignContentsKey).toRect();
    const QMargins target(ScaleValue(design.x(), FScale), ScaleValue(design.y(), FScale),
                          ScaleValue(design.width(), FScale), ScaleValue(design.height(), FScale));
    widget->setProperty(ScaledContentsKey, asRect(target));
    if (target != current)
        widget->setContentsMargins(target);
}

void TWindowScaler::ApplyLayout(QLayout* layout)
{
    // Design margins and spacing are read once, on the first pass. On later passes the layout
    // holds scaled values, which must not be taken for the design.
    if (!layout->property(DesignSpacingKey).isValid()) {
        const QMargins margins = layout->contentsMargins();
        layout->setProperty(DesignMarginsKey,
                            QRect(margins.left(), margins.top(), margins.right(), margins.bottom()));
        layout->setProperty(DesignSpacingKey, layout->spacing());
    }
    const QRect margins = layout->property(DesignMarginsKey).toRect();
    layout->setContentsMargins(ScaleValue(margins.x(), FScale), ScaleValue(margins.y(), FScale),
                               ScaleValue(margins.width(), FScale), ScaleValue(margins.height(), FScale));
    const int spacing = layout->property(DesignSpacingKey).toInt();
    // A negative spacing is Qt's sign for no single explicit value, not a length, so it is left as
    // it is.
    if (spacing >= 0)
        layout->setSpacing(ScaleValue(spacing, FScale));
    // Nested layouts have margins and spacing of their own. Widgets in the layout are not handled
    // here; ApplyTree reaches them as children of their parent widget.
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout* inner = layout->itemAt(i)->layout())
            ApplyLayout(inner);
    }
}

// Keeps the window scaled when other code moves, resizes or restyles a control after SetScale. It
// returns false on every path, so the widget still receives its event.
bool TWindowScaler::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The application filter sees the events of all objects, so the cheap tests come before the
    // cast and the window lookup.
    if (!FScaled || FApplying ||
        (type != QEvent::Move && type != QEvent::Resize && type != QEvent::FontChange &&
         type != QEvent::StyleChange))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != FWindow)
        return false;
    if (type == QEvent::FontChange) {
        ApplyFont(widget);
        return false;
    }
    if (type == QEvent::StyleChange) {
        ApplyStyleSheet(widget);
        return false;
    }
    if (widget == FWindow) {
        // A size other than the scaled one is a new design size: at a factor of 0.5, a resize to
        // 800 by 600 makes that the design and brings the window to 400 by 300.
        if (FTracksWindowSize && type == QEvent::Resize && widget->size() != ScaledSize()) {
            FDesignSize = widget->size();
            widget->setProperty(WindowDesignSizeKey, FDesignSize);
            FApplying = true;
            widget->resize(ScaledSize());
            FApplying = false;
        }
        return false;
    }
    ApplyGeometry(widget);
    return false;
}

} // namespace quillmap
