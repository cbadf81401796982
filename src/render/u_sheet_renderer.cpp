// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/u_sheet_renderer.h"

#include "model/u_key_box_layout.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillmap {

namespace {

// Lays a sheet out as blocks stacked on pages, measured in points, and paints one page at a time
// on a QPainter. Paginate or LayOutOnePage must run before painting: both go through LayOut, which
// sets the page size and key scale, fits the legends and fills FPages. PaintPage then walks a
// page's blocks and calls the painting method for each kind. Painting relies on the positions and
// heights from the layout, so both sides must use the same cells, column widths, fonts and scale.
constexpr qreal Margin = 28;
constexpr qreal TitleHeight = 36;
constexpr qreal HeadingHeight = 22;
// The lighting pictures stand in a column right of the keyboard pictures.
constexpr qreal LightingColumn = 128;
constexpr qreal LightingGap = 14;
constexpr qreal LayerGap = 6;
constexpr qreal TableGap = 12;
constexpr qreal CellPadding = 3;
constexpr qreal TableFontPoints = 8;
constexpr qreal LegendScale = 0.7; // key box font sizes to points at the usual picture scale
// The key boxes draw pictographs this size as half the box's height.
constexpr int PictographCaptionSize = 4;
constexpr qreal MinLegendPoints = 4;
constexpr qreal MarksHeight = 7;

// The picture of both modules in the main window's design coordinates, margins included.
const QRectF& PictureDesignArea()
{
    // Computed on the first call and then shared, so layout and painting measure from the same
    // corner.
    static const QRectF area = [] {
        // Uniting a null rectangle with a key gives just the key, so the empty start does not pull
        // the area towards 0,0.
        QRectF keys;
        for (const TKeyBoxPlace& place : KeyBoxPlaces())
            keys = keys.united(QRectF(place.Rect));
        return keys.adjusted(-16, -24, 16, 16);
    }();
    return area;
}

// Keys left of this line belong to the left module.
constexpr int ModuleSplitX = 940;

QRectF ModuleDesignRect(bool left)
{
    QRectF bounds;
    for (const TKeyBoxPlace& place : KeyBoxPlaces()) {
        // A key goes by its centre and lands in exactly one module; a centre at exactly 940 counts
        // as right.
        if ((place.Rect.center().x() < ModuleSplitX) == left)
            bounds = bounds.united(QRectF(place.Rect));
    }
    // These margins are smaller than those of the whole picture (12 against 16 at the sides, 18
    // against 24 on top), so the module frames stay inside it.
    return bounds.adjusted(-12, -18, 12, 12);
}

const QColor InkColour(0x1A, 0x1A, 0x1A);
const QColor MutedColour(0x5A, 0x5A, 0x5A);
const QColor HighlightColour(0x1E, 0x9A, 0xD6);
const QColor HighlightInk(0x0B, 0x6E, 0xA8);
const QColor RuleColour(0xBE, 0xBE, 0xBE);

const QString TableFamily = QStringLiteral("Tahoma");
const QString LegendFamily = QStringLiteral("Arial Narrow");
const QString SymbolFamily = QStringLiteral("Cambria Math");

QFont TableFont(bool bold)
{
    return SheetFont(TableFamily, TableFontPoints, bold);
}

void DrawLines(QPainter& painter, const TFittedText& text)
{
    painter.setFont(SheetFontOnDevice(text.Font, painter.device()));
    // drawText takes the baseline, not the top, so the ascent is added to the top of each line.
    const qreal ascent = SheetAscent(text.Font);
    for (int i = 0; i < text.Lines.size(); ++i)
        painter.drawText(QPointF(text.LineRects[i].left(), text.LineRects[i].top() + ascent), text.Lines[i]);
}

void DrawText(QPainter& painter, const QFont& font, const QPointF& topLeft, const QString& text)
{
    painter.setFont(SheetFontOnDevice(font, painter.device()));
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + SheetAscent(font)), text);
}

} // namespace

// The service is read only here; layout and painting work from the content built at this moment.
TSheetRenderer::TSheetRenderer(const TBaseKeyService& service, const TSheetOptions& options)
    : FContent(BuildSheetContent(service, options))
{
}

TSheetRenderer::TSheetRenderer(TSheetContent content)
    : FContent(std::move(content))
{
}

void TSheetRenderer::Paginate(const QSizeF& pageSize)
{
    LayOut(pageSize, false);
}

void TSheetRenderer::LayOutOnePage(const QSizeF& pageSize)
{
    LayOut(pageSize, true);
}

// A page number out of range, as before the first layout, gives the size last asked for. An
// existing page has its own height, which on a one-page sheet can be larger than that.
QSizeF TSheetRenderer::PageSize(int page) const
{
    if (page < 0 || page >= FPages.size())
        return FPageSize;
    return {FPageSize.width(), FPages[page].Height};
}

// Rebuilds what painting reads, in a fixed order: the page size feeds the column widths, the key
// scale feeds the legends and the height of the layer blocks, and only measured blocks can be
// stacked. With onePage the given height is a minimum, otherwise it is where pages break.
void TSheetRenderer::LayOut(const QSizeF& pageSize, bool onePage)
{
    FPageSize = pageSize;
    const QRectF picture = PictureDesignArea();
    // Both layers fit on the first page below the title.
    const qreal forPictures = (pageSize.height() - 2 * Margin - TitleHeight) / 2 - HeadingHeight - LayerGap;
    const qreal side = FContent.IncludeLighting ? LightingColumn + LightingGap : 0;
    // The tighter direction decides. On A4, 842 by 595 points, with lighting, the picture may take
    // 842 - 56 - 142 = 644 points across and (595 - 56 - 36) / 2 - 22 - 6 = 223.5 down.
    FKeyScale =
        std::min((pageSize.width() - 2 * Margin - side) / picture.width(), forPictures / picture.height());
    FitLegends();

    const QVector<TBlock> blocks = MakeBlocks();
    FPages.clear();
    FPages.append(TPage{});
    const qreal bottom = pageSize.height() - Margin;
    qreal y = Margin;
    for (int i = 0; i < blocks.size(); ++i) {
        // A copy, because the measured list stays unchanged and only the copy placed on the page
        // gets its Top.
        TBlock block = blocks[i];
        // A heading keeps its header and first row with it; a row keeps its table's header over it.
        qreal needed = block.Height;
        if (block.Kind == TBlockKind::Heading && i + 2 < blocks.size())
            needed += blocks[i + 1].Height + blocks[i + 2].Height;
        // On A4 the bottom is 567, so a block needing 20 points at y = 550 moves to a new page. A
        // block too tall for any page is placed on an empty one all the same; without the last
        // test it would leave a blank page before it.
        if (!onePage && y + needed > bottom && !FPages.last().Blocks.isEmpty()) {
            FPages.last().Height = pageSize.height();
            FPages.append(TPage{});
            y = Margin;
            // Only rows need the header repeated: a heading that moves to a new page is followed
            // by its own header.
            if (block.Kind == TBlockKind::MacroRow || block.Kind == TBlockKind::TapHoldRow) {
                const TBlockKind header =
                    block.Kind == TBlockKind::MacroRow ? TBlockKind::MacroHeader : TBlockKind::TapHoldHeader;
                const bool macros = header == TBlockKind::MacroHeader;
                // Measured with the same header cells and widths as the first header, so both have
                // the same height.
                TBlock repeat{
                    header, 0,
                    RowHeight(macros ? MacroCells(-1) : TapHoldCells(-1), ColumnWidths(macros), true), y};
                FPages.last().Blocks.append(repeat);
                // Moves the waiting row below the repeated header.
                y += repeat.Height;
            }
        }
        block.Top = y;
        FPages.last().Blocks.append(block);
        y += block.Height;
    }
    // A single page grows with its content but never falls below the given height: content ending
    // at y = 1200 gives 1228, while a short sheet keeps 595 on A4.
    FPages.last().Height = onePage ? std::max(y + Margin, pageSize.height()) : pageSize.height();
}

// Lists the blocks in reading order with their heights, so the page size and key scale must be set
// already. Top stays 0 until LayOut places the block. Index depends on the kind: the layer, the
// table a heading belongs to, or the row in its table.
QVector<TSheetRenderer::TBlock> TSheetRenderer::MakeBlocks()
{
    const qreal layerHeight = HeadingHeight + PictureDesignArea().height() * FKeyScale + LayerGap;
    QVector<TBlock> blocks{{TBlockKind::Title, 0, TitleHeight, 0},
                           {TBlockKind::Layer, 0, layerHeight, 0},
                           {TBlockKind::Layer, 1, layerHeight, 0}};
    // An empty table adds no block at all, so a heading is always followed by a header and at
    // least one row, which LayOut's look-ahead counts on.
    if (!FContent.Macros.isEmpty()) {
        const QVector<qreal> widths = ColumnWidths(true);
        // The gap above the table is part of the heading's block, 34 points in all; PaintPage adds
        // the same gap before it draws the text.
        blocks.append({TBlockKind::Heading, 0, HeadingHeight + TableGap, 0});
        blocks.append({TBlockKind::MacroHeader, 0, RowHeight(MacroCells(-1), widths, true), 0});
        for (int row = 0; row < FContent.Macros.size(); ++row)
            blocks.append({TBlockKind::MacroRow, row, RowHeight(MacroCells(row), widths, false), 0});
    }
    if (!FContent.TapHolds.isEmpty()) {
        const QVector<qreal> widths = ColumnWidths(false);
        blocks.append({TBlockKind::Heading, 1, HeadingHeight + TableGap, 0});
        blocks.append({TBlockKind::TapHoldHeader, 0, RowHeight(TapHoldCells(-1), widths, true), 0});
        for (int row = 0; row < FContent.TapHolds.size(); ++row)
            blocks.append({TBlockKind::TapHoldRow, row, RowHeight(TapHoldCells(row), widths, false), 0});
    }
    return blocks;
}

// Places and fits the legend of each key for the current key scale. It adds one legend per key in
// the order of Keys, and PaintLayer pairs the two lists by index, so no key may be left out here.
void TSheetRenderer::FitLegends()
{
    const QPointF origin = PictureDesignArea().topLeft();
    // Sizes follow the picture's scale, so a smaller page keeps the legends in proportion.
    const qreal fontScale = LegendScale * FKeyScale / 0.6;
    for (int layer = 0; layer < 2; ++layer) {
        FLegends[layer].clear();
        for (const TSheetKey& key : FContent.Layers[layer].Keys) {
            TSheetLegend legend;
            legend.Position = key.Position;
            // Relative to the picture's corner, not the page: a key 100 design units right of it
            // sits at 60 points when the scale is 0.6. PaintLayer moves the painter to match.
            legend.Box = QRectF((key.Place.left() - origin.x()) * FKeyScale,
                                (key.Place.top() - origin.y()) * FKeyScale, key.Place.width() * FKeyScale,
                                key.Place.height() * FKeyScale);
            QRectF inner = legend.Box.adjusted(2, 1.5, -2, -1.5);
            // The marks take the bottom 7 points before the legend is fitted, so the legend gets
            // only the room left above them.
            if (!key.MacroMarks.isEmpty()) {
                const QRectF marks(inner.left(), inner.bottom() - MarksHeight, inner.width(), MarksHeight);
                legend.Marks =
                    FitSheetText(key.MacroMarks, SheetFont(TableFamily, 6.5 * fontScale, true), marks, 3);
                inner.setBottom(marks.top());
            }
            const QString family = key.FontName.isEmpty() ? LegendFamily : key.FontName;
            // At a key scale of 0.6 a size of 10 becomes 7 points, at 0.3 it becomes 3.5. Size 0
            // counts as 10, and the pictograph size ignores the scale and takes half the box's
            // height.
            const qreal points = key.FontSize == PictographCaptionSize
                                     ? legend.Box.height() / 2
                                     : (key.FontSize > 0 ? key.FontSize : 10) * fontScale;
            // Legends are bold except in the symbol family.
            const QFont font = SheetFont(family, points, family != SymbolFamily);
            legend.Text = FitSheetText(key.Legend, font, inner, MinLegendPoints);
            FLegends[layer].append(legend);
        }
    }
}

// Widths in the order of the cells of MacroCells or TapHoldCells; together they fill the page
// between its margins.
QVector<qreal> TSheetRenderer::ColumnWidths(bool macros) const
{
    const qreal width = FPageSize.width() - 2 * Margin;
    if (macros) {
        QVector<qreal> widths{30, 34, 130, 0, 42, 46};
        // The macro text takes what the fixed columns leave: on A4 786 - 282 = 504 points.
        widths[3] = width - (30 + 34 + 130 + 42 + 46);
        return widths;
    }
    // Key, tap and hold share the rest equally: on A4 (786 - 34 - 56) / 3 = 232 points each.
    const qreal name = (width - 34 - 56) / 3;
    return {34, name, name, name, 56};
}

// A negative row gives the column titles, so headers and rows go through the same measuring and
// painting. Other values must be valid indexes into Macros, as they are not checked here.
QStringList TSheetRenderer::MacroCells(int row) const
{
    if (row < 0)
        return {QStringLiteral("#"),     QStringLiteral("Layer"), QStringLiteral("Key"),
                QStringLiteral("Macro"), QStringLiteral("Speed"), QStringLiteral("Repeats")};
    const TSheetMacroRow& macro = FContent.Macros[row];
    return {macro.Number, macro.Layer, macro.Trigger, macro.Text, macro.Speed, macro.Repeats};
}

// Follows the same rule as MacroCells, with five cells to match ColumnWidths(false).
QStringList TSheetRenderer::TapHoldCells(int row) const
{
    if (row < 0)
        return {QStringLiteral("Layer"), QStringLiteral("Key"), QStringLiteral("Tap"), QStringLiteral("Hold"),
                QStringLiteral("Delay")};
    const TSheetTapHoldRow& action = FContent.TapHolds[row];
    return {action.Layer, action.Key, action.Tap, action.Hold, action.Delay};
}

// The cell with the most lines sets the height, and a row of empty cells still gets one line. If
// the cells wrap to 1, 2 and 3 lines, the row is three line heights plus 6 points of padding.
// PaintRow wraps with the same font and widths; if the two differ, text runs out of its row.
qreal TSheetRenderer::RowHeight(const QStringList& cells, const QVector<qreal>& widths, bool header) const
{
    const QFont font = TableFont(header);
    int lines = 1;
    for (int i = 0; i < cells.size(); ++i)
        lines = std::max<int>(lines, WrapSheetText(cells[i], font, widths[i] - 2 * CellPadding).size());
    return lines * SheetLineHeight(font) + 2 * CellPadding;
}

// Changes no layout, so a page can be painted repeatedly, on different devices or in strips. A
// page out of range paints nothing.
void TSheetRenderer::PaintPage(QPainter& painter, int page) const
{
    if (page < 0 || page >= FPages.size())
        return;
    painter.save();
    const qreal dpi = painter.device()->logicalDpiX();
    // Makes one painter unit one point on any device: the factor is 300 / 72, about 4.17, at 300
    // dpi and 1 at 72 dpi. A device must therefore report its real resolution before this is
    // called.
    painter.scale(dpi / 72.0, painter.device()->logicalDpiY() / 72.0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), PageSize(page)), Qt::white);
    // A preview paints a strip at a time: blocks wholly outside the clip are left out (a point of slack
    // for glyphs that reach past their block).
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect().adjusted(0, -1, 0, 1) : QRectF();
    // Counts the rows since the last header on this page, to shade every second one.
    int shaded = 0;
    for (const TBlock& block : FPages[page].Blocks) {
        const bool rowBlock = block.Kind == TBlockKind::MacroRow || block.Kind == TBlockKind::TapHoldRow;
        // The clip was read after scaling, so it is in points like the block positions. A null
        // clip means that there is no clipping and every block is painted.
        if (!clip.isNull() && (block.Top > clip.bottom() || block.Top + block.Height < clip.top())) {
            // Rows left out still count, and headers left out still reset the count; otherwise a
            // row's shade would depend on the strip being painted.
            shaded += rowBlock ? 1 : 0;
            if (block.Kind == TBlockKind::MacroHeader || block.Kind == TBlockKind::TapHoldHeader)
                shaded = 0;
            continue;
        }
        switch (block.Kind) {
        case TBlockKind::Title:
            PaintTitle(painter, block.Top);
            break;
        case TBlockKind::Layer:
            PaintLayer(painter, block.Index, block.Top);
            break;
        case TBlockKind::Heading:
            PaintHeading(painter,
                         QString::fromLatin1(block.Index == 0 ? SheetMacrosHeading : SheetTapHoldHeading),
                         block.Top + TableGap);
            break;
        case TBlockKind::MacroHeader:
        case TBlockKind::TapHoldHeader: {
            const bool macros = block.Kind == TBlockKind::MacroHeader;
            PaintRow(painter, macros ? MacroCells(-1) : TapHoldCells(-1), ColumnWidths(macros), block.Top,
                     block.Height, true, false);
            shaded = 0;
            break;
        }
        case TBlockKind::MacroRow:
        case TBlockKind::TapHoldRow: {
            const bool macros = block.Kind == TBlockKind::MacroRow;
            // The count is tested before it goes up, so the first row after a header is plain and
            // the second is shaded.
            PaintRow(painter, macros ? MacroCells(block.Index) : TapHoldCells(block.Index),
                     ColumnWidths(macros), block.Top, block.Height, false, shaded++ % 2 == 1);
            break;
        }
        }
    }
    painter.restore();
}

void TSheetRenderer::PaintTitle(QPainter& painter, qreal top) const
{
    const qreal width = FPageSize.width() - 2 * Margin;
    painter.setPen(InkColour);
    DrawText(painter, SheetFont(TableFamily, 16, true), QPointF(Margin, top), FContent.Title);
    const QFont dateFont = SheetFont(TableFamily, 9, false);
    // Right-aligned by its measured width: on A4 a date 100 points wide starts at 28 + 786 - 100 =
    // 714.
    DrawText(painter, dateFont,
             QPointF(Margin + width - SheetTextWidth(dateFont, FContent.DateText), top + 4),
             FContent.DateText);
    painter.setPen(MutedColour);
    DrawText(painter, SheetFont(TableFamily, 7, false), QPointF(Margin, top + 22),
             QStringLiteral("Blue legends: remapped keys; tap-and-hold keys show tap, hold and delay. "
                            "Framed keys play macros: M1, M2, ... are listed below."));
}

void TSheetRenderer::PaintHeading(QPainter& painter, const QString& text, qreal top) const
{
    painter.setPen(InkColour);
    DrawText(painter, SheetFont(TableFamily, 11, true), QPointF(Margin, top + 3), text);
}

// Paints the heading, the lighting picture if wanted, and then the keys. It uses the boxes
// FitLegends stored, so the key scale must not have changed since.
void TSheetRenderer::PaintLayer(QPainter& painter, int layer, qreal top) const
{
    const TSheetLayer& sheetLayer = FContent.Layers[layer];
    PaintHeading(painter, sheetLayer.Title, top);
    const QRectF area = PictureDesignArea();
    if (FContent.IncludeLighting) {
        // The lighting area starts after the gap and always ends at the right margin. It is 128
        // points wide when the page width limits the key scale, and wider when the height does.
        const qreal left = Margin + area.width() * FKeyScale + LightingGap;
        PaintLighting(
            painter, layer,
            QRectF(left, top + HeadingHeight, FPageSize.width() - Margin - left, area.height() * FKeyScale));
    }

    painter.save();
    // The legend boxes count from the picture's corner. The lighting is painted before this shift
    // because its area is given in page coordinates.
    painter.translate(Margin, top + HeadingHeight);
    // The module frames come first, as their filled background would cover the keys.
    for (const bool left : {true, false}) {
        const QRectF module = ModuleDesignRect(left);
        const QRectF scaled((module.left() - area.left()) * FKeyScale,
                            (module.top() - area.top()) * FKeyScale, module.width() * FKeyScale,
                            module.height() * FKeyScale);
        painter.setPen(QPen(RuleColour, 0.8));
        painter.setBrush(QColor(0xF7, 0xF7, 0xF7));
        painter.drawRoundedRect(scaled, 10, 10);
    }
    for (int k = 0; k < FLegends[layer].size(); ++k) {
        const TSheetLegend& legend = FLegends[layer][k];
        const TSheetKey& key = sheetLayer.Keys[k];
        // Fill and ink show a remapped or tap-and-hold key, while the frame shows macros. The two
        // are independent, so a key with only a macro has a blue frame on a white cap.
        const bool marked = key.Remapped || key.TapHold;
        const QRectF cap = legend.Box.adjusted(0.6, 0.6, -0.6, -0.6);
        QPen border(QColor(0x8C, 0x8C, 0x8C), 0.6);
        // One macro gives a frame of 1.2 points, two or more give 2.0.
        if (key.MacroCount > 0)
            border = QPen(HighlightColour, key.MacroCount > 1 ? 2.0 : 1.2);
        painter.setPen(border);
        painter.setBrush(marked ? QColor(0xE2, 0xF1, 0xFA) : Qt::white);
        painter.drawRoundedRect(cap, 3.5, 3.5);
        painter.setPen(marked ? HighlightInk : InkColour);
        DrawLines(painter, legend.Text);
        if (!legend.Marks.Lines.isEmpty()) {
            // Set again because the legend of an unmarked key was drawn in the dark ink.
            painter.setPen(HighlightInk);
            DrawLines(painter, legend.Marks);
        }
    }
    painter.restore();
}

void TSheetRenderer::PaintLighting(QPainter& painter, int layer, const QRectF& area) const
{
    const TSheetLayer& sheetLayer = FContent.Layers[layer];
    const QRectF design = PictureDesignArea();
    // The scale comes from the width of the lighting area, not from FKeyScale, and the picture's
    // height follows from it in proportion.
    const qreal scale = area.width() / design.width();
    const QRectF picture(area.left(), area.top() + 8, area.width(), design.height() * scale);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const bool left : {true, false}) {
        const QRectF module = ModuleDesignRect(left);
        painter.setBrush(QColor(0x2A, 0x2A, 0x2C));
        painter.drawRoundedRect(QRectF(picture.left() + (module.left() - design.left()) * scale,
                                       picture.top() + (module.top() - design.top()) * scale,
                                       module.width() * scale, module.height() * scale),
                                3, 3);
    }
    for (const TSheetKey& key : sheetLayer.Keys) {
        const QRectF cap(picture.left() + (key.Place.left() - design.left()) * scale,
                         picture.top() + (key.Place.top() - design.top()) * scale, key.Place.width() * scale,
                         key.Place.height() * scale);
        // Tested for below zero because 0 is a valid colour, black. fromRgb ignores the alpha
        // bits, so 0xFF0000 paints as opaque red.
        painter.setBrush(key.LightColour < 0 ? QColor(0x44, 0x44, 0x48) : QColor::fromRgb(key.LightColour));
        painter.drawRoundedRect(cap.adjusted(0.3, 0.3, -0.3, -0.3), 0.8, 0.8);
    }
    painter.restore();
    painter.setPen(InkColour);
    const QFont bold = SheetFont(TableFamily, 8, true);
    const qreal lineHeight = SheetLineHeight(bold);
    // The text starts 6 points below the picture and moves down a line at a time.
    qreal y = picture.bottom() + 6;
    DrawText(painter, bold, QPointF(area.left(), y), QStringLiteral("Lighting"));
    y += lineHeight;
    const QFont font = SheetFont(TableFamily, 8, false);
    painter.setPen(MutedColour);
    for (const QString& line : WrapSheetText(sheetLayer.EffectText, font, area.width())) {
        DrawText(painter, font, QPointF(area.left(), y), line);
        y += lineHeight;
    }
}

void TSheetRenderer::PaintRow(QPainter& painter, const QStringList& cells, const QVector<qreal>& widths,
                              qreal top, qreal height, bool header, bool shaded) const
{
    const QRectF row(Margin, top, FPageSize.width() - 2 * Margin, height);
    // A header's colour wins over shading. The fill comes before the rule and the text, which it
    // would otherwise cover.
    if (header || shaded)
        painter.fillRect(row, header ? QColor(0xE4, 0xE8, 0xEB) : QColor(0xF4, 0xF5, 0xF6));
    painter.setPen(QPen(RuleColour, 0.5));
    painter.drawLine(row.bottomLeft(), row.bottomRight());
    const QFont font = TableFont(header);
    const qreal lineHeight = SheetLineHeight(font);
    painter.setPen(InkColour);
    qreal x = Margin;
    for (int i = 0; i < cells.size(); ++i) {
        // Must wrap exactly as RowHeight did, with the same font and padding, or the lines no
        // longer fit the height given.
        const QStringList lines = WrapSheetText(cells[i], font, widths[i] - 2 * CellPadding);
        for (int l = 0; l < lines.size(); ++l)
            DrawText(painter, font, QPointF(x + CellPadding, top + CellPadding + l * lineHeight), lines[l]);
        // Moves on by the full column width, padding included, so the cells line up from row to
        // row.
        x += widths[i];
    }
}

} // namespace quillmap
