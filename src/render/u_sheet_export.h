// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QString>

namespace quillmap {

class TSheetRenderer;

enum class TSheetFormat { None, Pdf, Svg, Png };

inline constexpr int SheetPngDpi = 300;

// The kind a path's extension names (".pdf", ".svg", ".png", any case); None for anything else.
TSheetFormat SheetFormatOf(const QString& path);

// Letter where the locale prints on it (the United States, Canada, Mexico, the Philippines, ...), A4
// everywhere else.
QPageSize SheetPageSize(const QLocale& locale);
// The page's size in points, landscape.
QSizeF SheetLandscapeSize(const QPageSize& pageSize);

// The sheet as file content. PDF pages are of pageSize, landscape; SVG and PNG hold the sheet as one
// page of that width that grows as tall as the tables need.
QByteArray SheetPdfBytes(TSheetRenderer& renderer, const QPageSize& pageSize);
QByteArray SheetSvgBytes(TSheetRenderer& renderer, const QPageSize& pageSize);
QByteArray SheetPngBytes(TSheetRenderer& renderer, const QPageSize& pageSize, int dpi = SheetPngDpi);
// The one-page sheet as a picture of that resolution.
QImage SheetImage(TSheetRenderer& renderer, const QPageSize& pageSize, qreal dpi);

// Write the sheet to path through the program's safe write, which refuses links on the way below
// vdriveRoot (empty for none); an existing path is replaced only with force. Each returns the reason
// it could not, empty on success.
QString WriteSheetPdf(const QString& path, TSheetRenderer& renderer, bool force, const QPageSize& pageSize,
                      const QString& vdriveRoot);
QString WriteSheetSvg(const QString& path, TSheetRenderer& renderer, bool force, const QPageSize& pageSize,
                      const QString& vdriveRoot);
QString WriteSheetPng(const QString& path, TSheetRenderer& renderer, bool force, const QPageSize& pageSize,
                      const QString& vdriveRoot);
// The kind the path's extension names.
QString WriteSheet(const QString& path, TSheetRenderer& renderer, bool force, const QPageSize& pageSize,
                   const QString& vdriveRoot);

} // namespace quillmap
