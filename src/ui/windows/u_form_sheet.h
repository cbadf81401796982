#pragma once

#include "render/u_sheet_export.h"
#include "ui/common/u_base_form.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QPrinter;
class QScrollArea;

namespace quillmap {

class TBaseKeyService;
class TFormSheet;
class TPictureButton;
class TSheetRenderer;

inline constexpr char SheetWindowTitle[] = "Printable sheet";

// Replaces the modal run of the window, so tests can click through it; empty restores it.
using TSheetFormRunner = std::function<void(TFormSheet& form)>;
void SetSheetFormRunner(TSheetFormRunner runner);
// Replaces the print dialog: the answerer may set the printer up (a PDF file, say) and says whether
// to print. Empty restores the dialog.
using TPrintDialogAnswerer = std::function<bool(QPrinter& printer)>;
void SetPrintDialogAnswerer(TPrintDialogAnswerer answerer);

// Opens the sheet window modally for the profile as it stands in the service, unsaved edits included.
void ShowSheetWindow(const TBaseKeyService& service, int profileNumber);

// The sheet drawn to fit its width; taller than the window, it scrolls.
class TSheetPreview : public QWidget {
public:
    explicit TSheetPreview(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
};

// A preview of the profile's sheet with Print…, PDF, SVG and PNG.
class TFormSheet : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 840;
    static constexpr int DesignHeight = 620;

    TFormSheet(const TBaseKeyService& service, int profileNumber, QWidget* parent = nullptr);
    ~TFormSheet() override;

    void btnPrintClick();
    // Draws the sheet again with or without the layers' lighting.
    void chkLightingClick();
    void btnPdfClick() { ExportSheet(TSheetFormat::Pdf); }
    void btnSvgClick() { ExportSheet(TSheetFormat::Svg); }
    void btnPngClick() { ExportSheet(TSheetFormat::Png); }

    TSheetRenderer& Renderer() const { return *FRenderer; }

    QScrollArea* scrPreview = nullptr;
    TSheetPreview* imgPreview = nullptr;
    QCheckBox* chkLighting = nullptr;
    TPictureButton* btnPrint = nullptr;
    TPictureButton* btnPdf = nullptr;
    TPictureButton* btnSvg = nullptr;
    TPictureButton* btnPng = nullptr;

private:
    void ExportSheet(TSheetFormat format);
    void BuildSheet();

    const TBaseKeyService& FService;
    std::unique_ptr<TSheetRenderer> FRenderer;
    int FProfileNumber = 0;
};

} // namespace quillmap
