// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/u_sheet_export.h"
#include "ui/common/u_base_form.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPrinter;
class QScrollArea;

namespace quillmap {

class TBaseKeyService;
class TPictureButton;
class TServices;
class TSheetRenderer;

inline constexpr char SheetWindowTitle[] = "Printable sheet";

// Opens the sheet window modally over parent for the profile as it stands in the service, unsaved
// edits included. An export below vdriveRoot is refused where a folder on the way is a link.
void ShowSheetWindow(TServices& services, QWidget* parent, const TBaseKeyService& service, int profileNumber,
                     const QString& vdriveRoot);

// The sheet at a zoom, painted from the renderer's one-page layout where it is exposed, so it stays
// sharp at any zoom and costs no picture of the whole sheet.
class TSheetPreview : public QWidget {
public:
    explicit TSheetPreview(QWidget* parent = nullptr);
    // Not owned: the window keeps the renderer for as long as the preview shows it.
    void SetRenderer(const TSheetRenderer* renderer);
    // Zoom 1 is the sheet's real size on the screen.
    void SetZoom(qreal zoom);
    qreal Zoom() const { return FZoom; }
    // The sheet's size in pixels at zoom 1.
    QSizeF NaturalSize() const;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TSheetRenderer* FRenderer = nullptr;
    qreal FZoom = 1;
};

// A preview of the profile's sheet with Print…, PDF, SVG and PNG.
class TFormSheet : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 840;
    static constexpr int DesignHeight = 620;

    TFormSheet(TServices& services, const TBaseKeyService& service, int profileNumber,
               const QString& vdriveRoot, QWidget* parent = nullptr);
    ~TFormSheet() override;

    void btnPrintClick();
    // Draws the sheet again with or without the layers' lighting.
    void chkLightingClick();
    void btnPdfClick() { ExportSheet(TSheetFormat::Pdf); }
    void btnSvgClick() { ExportSheet(TSheetFormat::Svg); }
    void btnPngClick() { ExportSheet(TSheetFormat::Png); }

    TSheetRenderer& Renderer() const { return *FRenderer; }

    static constexpr qreal MinZoom = 0.25;
    static constexpr qreal MaxZoom = 4;
    // Each step of +, - or the wheel.
    static constexpr qreal ZoomStep = 1.25;
    // The whole width of the sheet in the preview, following the window's size.
    void btnZoomWidthClick();
    // The sheet at its real size on the screen.
    void btnZoomActualClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    bool ZoomFitsWidth() const { return FFitWidth; }

    QScrollArea* scrPreview = nullptr;
    TSheetPreview* imgPreview = nullptr;
    TPictureButton* btnZoomWidth = nullptr;
    TPictureButton* btnZoomActual = nullptr;
    TPictureButton* btnZoomOut = nullptr;
    TPictureButton* btnZoomIn = nullptr;
    QLabel* lblZoom = nullptr;
    QCheckBox* chkLighting = nullptr;
    TPictureButton* btnPrint = nullptr;
    TPictureButton* btnPdf = nullptr;
    TPictureButton* btnSvg = nullptr;
    TPictureButton* btnPng = nullptr;

protected:
    void FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ExportSheet(TSheetFormat format);
    void BuildSheet();
    // Lays the sheet out as the preview shows it: printing and the PDF lay it out on pages.
    void ShowSheet();
    void BuildZoomRow();
    // anchor: the point of the viewport that keeps its place on the sheet.
    void SetZoom(qreal zoom, QPoint anchor);
    void ZoomBy(qreal factor, QPoint anchor);
    QPoint ViewportCentre() const;

    TServices& FServices;
    const TBaseKeyService& FService;
    std::unique_ptr<TSheetRenderer> FRenderer;
    int FProfileNumber = 0;
    QString FVDriveRoot;
    bool FFitWidth = true;
};

} // namespace quillmap
