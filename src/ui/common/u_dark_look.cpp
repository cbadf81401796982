// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_dark_look.h"

#include "ui/widgets/u_ui_colours.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace quillmap {

// Supplies the dark colours in two forms: a palette for widgets that colour themselves from roles,
// and a Fusion-based style that paints scroll bars, tool tip panels and menu backgrounds directly.
// ApplyDarkLook installs both for the application, while single windows and dialogs can also take
// the palette alone. For scroll bars, the style's subControlRect is the one source of geometry,
// and the painting asks it for the handle. Whatever the style does not handle itself passes on to
// Fusion through QProxyStyle.
QPalette DarkPalette()
{
    const QColor background(QString::fromLatin1(ColourBackground));
    const QColor panel(QString::fromLatin1(ColourPanel));
    const QColor text(QString::fromLatin1(ColourText));
    const QColor highlight(QString::fromLatin1(ColourHighlight));
    const QColor button(QStringLiteral("#2F383D"));
    const QColor muted(QStringLiteral("#6E6E6E"));

    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, panel);
    palette.setColor(QPalette::AlternateBase, background);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, panel);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, highlight);
    palette.setColor(QPalette::Light, QColor(QStringLiteral("#4A4A4A")));
    palette.setColor(QPalette::Midlight, QColor(QStringLiteral("#3A3A3A")));
    palette.setColor(QPalette::Mid, QColor(QStringLiteral("#303030")));
    palette.setColor(QPalette::Dark, QColor(QStringLiteral("#141414")));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Setting a colour without a group fills all groups, so these disabled colours have to come
    // after the general ones or they would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(QStringLiteral("#3A3A3A")));
    return palette;
}

namespace {

// Fusion with the few parts Qt draws itself in the program's dark look: tool tips, scroll bars
// without arrows and menus. Drawn here rather than by an application style sheet, which would put
// every control of every window through the style sheet machinery.
class TDarkStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style it is given.
    TDarkStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_ScrollBarExtent:
            return 12;
        case PM_ScrollBarSliderMin:
            // The shortest handle, in pixels; subControlRect applies it so that a long document
            // still leaves something to grab.
            return 24;
        case PM_ToolTipLabelFrameWidth:
            return 3; // a 1-pixel border and 3 pixels of padding
        case PM_MenuPanelWidth:
            return 1;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Both tests are needed: ordinary sliders carry the same option type, and the cast gives
        // null when the option is of another kind.
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, part, widget);
        // No arrow buttons: the handle runs the whole length of the bar.
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const QRect area = bar->rect;
        const int length = horizontal ? area.width() : area.height();
        // With nothing to scroll, minimum equals maximum and the handle fills the bar.
        int handle = length;
        if (bar->maximum != bar->minimum) {
            // Worked out in 64 bits, since the difference of two ints, or the page step times the
            // length, can exceed an int.
            const qint64 range = qint64(bar->maximum) - bar->minimum;
            // The handle's share of the bar is the page's share of the whole content. With a range
            // of 0 to 300, a page step of 100 and a length of 200, it is 100 * 200 / 400 = 50
            // pixels.
            handle = int(qint64(bar->pageStep) * length / (range + bar->pageStep));
            // A range of 9900 with the same page and length would give 2 pixels, raised here to
            // 24. On a bar only 20 pixels long the lower limit drops to 20, because std::clamp
            // needs its lower bound not to exceed the upper.
            handle =
                std::clamp(handle, std::min(length, pixelMetric(PM_ScrollBarSliderMin, bar, widget)), length);
        }
        // The handle can travel only the length it does not cover. In the 50-pixel example,
        // position 150 of 300 maps to 75 of the 150 free pixels. Using sliderPosition makes the
        // handle follow a drag even when the value is updated only on release.
        const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                  length - handle, bar->upsideDown);
        // Turns an offset and size along the bar into a rectangle across its full thickness, so
        // the parts below need no separate horizontal and vertical cases.
        auto along = [&](int from, int size) {
            return horizontal ? QRect(area.left() + from, area.top(), size, area.height())
                              : QRect(area.left(), area.top() + from, area.width(), size);
        };
        // The page areas and the handle cover the bar without gap or overlap: in the example 0 to
        // 75, 75 to 125 and 125 to 200. Other parts, the arrow buttons among them, get a null
        // rectangle.
        switch (part) {
        case SC_ScrollBarSlider:
            return along(start, handle);
        case SC_ScrollBarSubPage:
            return along(0, start);
        case SC_ScrollBarAddPage:
            return along(start + handle, length - start - handle);
        case SC_ScrollBarGroove:
            return area;
        default:
            return {};
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->fillRect(bar->rect, QColor(QString::fromLatin1(ColourBackground)));
        // Asking for the same rectangle that hit testing uses keeps the drawn handle and the one
        // the mouse grabs together.
        const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
        if (handle.isEmpty())
            return;
        // The pointer being over the bar is not enough; the handle lights up only when it is
        // itself the active part.
        const bool hovered = (bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider);
        // The painter belongs to the caller, so its hint, pen and brush are put back afterwards.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(hovered ? QColor(QString::fromLatin1(ColourHighlight)) : QColor(0x4A, 0x4A, 0x4A));
        painter->drawRoundedRect(handle, 4, 4);
        painter->restore();
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const QColor border(QString::fromLatin1(ColourBorder));
        const QBrush panel{QColor(QString::fromLatin1(ColourPanel))};
        switch (element) {
        case PE_PanelTipLabel:
        case PE_PanelMenu:
            qDrawPlainRect(painter, option->rect, border, 1, &panel);
            return;
        case PE_FrameMenu:
            // No brush is passed, so only the outline is drawn and the menu's contents stay
            // visible. Its 1-pixel width matches PM_MenuPanelWidth.
            qDrawPlainRect(painter, option->rect, border, 1);
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // A plain row: the panel, or the highlight under the pointer, and the caption.
        const bool selected = (item->state & State_Selected) && (item->state & State_Enabled);
        painter->fillRect(item->rect, selected ? QColor(QString::fromLatin1(ColourHighlight))
                                               : QColor(QString::fromLatin1(ColourPanel)));
        QStyleOptionMenuItem plain = *item;
        plain.state &= ~State_Selected;
        plain.palette.setColor(QPalette::Window, Qt::transparent);
        plain.palette.setColor(QPalette::Base, Qt::transparent);
        plain.palette.setColor(QPalette::Text,
                               selected ? QColor(Qt::white) : QColor(QString::fromLatin1(ColourText)));
        plain.palette.setColor(QPalette::WindowText, plain.palette.color(QPalette::Text));
        plain.palette.setColor(QPalette::ButtonText, plain.palette.color(QPalette::Text));
        QCommonStyle::drawControl(element, &plain, painter, widget);
    }
};

} // namespace

void ApplyDarkLook(QApplication&)
{
    // The application takes ownership of the style. The palette follows it, so these colours are
    // in force whatever standard palette the style brings.
    QApplication::setStyle(new TDarkStyle);
    QApplication::setPalette(DarkPalette());
}

} // namespace quillmap
