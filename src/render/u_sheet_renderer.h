// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/u_sheet_content.h"
#include "render/u_sheet_text_fit.h"

#include <QSizeF>
#include <QVector>

class QPainter;

namespace quillmap {

class TBaseKeyService;

// A key legend as the layer picture draws it: the key box in points and the fitted text in it.
struct TSheetLegend {
    int Position = 0;
    QRectF Box;
    TFittedText Text;
    TFittedText Marks; // the macro numbers, at the foot of the box
};

// Draws the printable sheet of one profile: the title, both layers as keyboard pictures with every
// legend, the macros and the tap-and-hold actions as tables. Works on any paint device, in points.
class TSheetRenderer {
public:
    // A4 landscape, in points: the width of a sheet laid out as one page.
    static constexpr QSizeF DefaultPageSize{841.89, 595.28};

    TSheetRenderer(const TBaseKeyService& service, const TSheetOptions& options);
    explicit TSheetRenderer(TSheetContent content);

    const TSheetContent& Content() const { return FContent; }

    // Lays the sheet out on pages of that size (points), the tables flowing onto further pages.
    void Paginate(const QSizeF& pageSize);
    // Lays the sheet out on one page of that page size's width that grows as tall as it needs.
    void LayOutOnePage(const QSizeF& pageSize = DefaultPageSize);

    int PageCount() const { return FPages.size(); }
    QSizeF PageSize(int page) const;
    // Paints one page at the painter's origin, points mapped to the device's resolution.
    void PaintPage(QPainter& painter, int page) const;

    // The legends of a layer (0 top, 1 Fn) as laid out.
    const QVector<TSheetLegend>& Legends(int layer) const { return FLegends[layer]; }

private:
    enum class TBlockKind { Title, Layer, Heading, MacroHeader, MacroRow, TapHoldHeader, TapHoldRow };
    struct TBlock {
        TBlockKind Kind = TBlockKind::Title;
        int Index = 0;
        qreal Height = 0;
        qreal Top = 0;
    };
    struct TPage {
        QVector<TBlock> Blocks;
        qreal Height = 0;
    };

    void LayOut(const QSizeF& pageSize, bool onePage);
    QVector<TBlock> MakeBlocks();
    void FitLegends();
    QVector<qreal> ColumnWidths(bool macros) const;
    QStringList MacroCells(int row) const;
    QStringList TapHoldCells(int row) const;
    qreal RowHeight(const QStringList& cells, const QVector<qreal>& widths, bool header) const;

    void PaintTitle(QPainter& painter, qreal top) const;
    void PaintLayer(QPainter& painter, int layer, qreal top) const;
    void PaintLighting(QPainter& painter, int layer, const QRectF& area) const;
    void PaintHeading(QPainter& painter, const QString& text, qreal top) const;
    void PaintRow(QPainter& painter, const QStringList& cells, const QVector<qreal>& widths, qreal top,
                  qreal height, bool header, bool shaded) const;

    TSheetContent FContent;
    QSizeF FPageSize = DefaultPageSize;
    qreal FKeyScale = 0.5;
    QVector<TPage> FPages;
    QVector<TSheetLegend> FLegends[2];
};

} // namespace quillmap
