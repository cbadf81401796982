// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/u_form_sheet.h"

#include "render/u_sheet_renderer.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillmap {

namespace {

// Shows a keyboard profile's sheet as a zoomable one-page preview and sends the same sheet to a
// printer or to a PDF, SVG or PNG file. The preview and the outputs share one renderer: BuildSheet
// makes it from the key service and the lighting box, and ShowSheet lays it out on one page and
// hands it to the preview. Printing and exporting work on that same renderer, so both finish with
// ShowSheet to give the preview its layout back. Zoom changes go through the window's SetZoom,
// which limits the factor and moves the scroll bars so that a chosen point stays in place.
constexpr int SideMargin = 16;
constexpr int ZoomRowTop = 44;
constexpr int ZoomButtonHeight = 26;
constexpr int ZoomButtonGap = 8;
constexpr int PreviewTop = ZoomRowTop + ZoomButtonHeight + 8;
constexpr int ButtonWidth = 96;
constexpr int ButtonGap = 10;
constexpr int BottomMargin = 14;

// A question from a window that stays open.
int AskOverWindow(TServices& services, const QString& title, const QString& message)
{
    return services.ShowUserDialog(title, message, DialogKindQuestion, 0, QString(), TCustomButtons(),
                                   DefaultDialogHeight, DialogButtonYes | DialogButtonNo);
}

// The same text serves as the suggested file's ending, the dialog's filter and the ending added to
// a typed name. PDF is the default case, as in the switch of ExportSheet.
QString Extension(TSheetFormat format)
{
    switch (format) {
    case TSheetFormat::Svg:
        return QStringLiteral("svg");
    case TSheetFormat::Png:
        return QStringLiteral("png");
    default:
        return QStringLiteral("pdf");
    }
}

} // namespace

void ShowSheetWindow(TServices& services, QWidget* parent, const TBaseKeyService& service, int profileNumber,
                     const QString& vdriveRoot)
{
    // Lives until the function returns and so spans the whole modal run. Declared before the
    // window, it is also destroyed after it.
    const TKeyHookSuspension pause;
    auto window = std::make_unique<TFormSheet>(services, service, profileNumber, vdriveRoot, parent);
    services.RunWindow(*window);
}

TSheetPreview::TSheetPreview(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Sheet preview"));
}

// Also called with the pointer it already holds, after the renderer was laid out anew: the page
// size may differ, and where it does not, resize() does nothing and only update() brings the new
// drawing to the screen.
void TSheetPreview::SetRenderer(const TSheetRenderer* renderer)
{
    FRenderer = renderer;
    resize(sizeHint());
    update();
}

void TSheetPreview::SetZoom(qreal zoom)
{
    FZoom = zoom;
    resize(sizeHint());
    update();
}

// Page sizes are in points, 72 to the inch: at 96 dots per inch a page 842 points wide gives 842 *
// 96 / 72, about 1123 pixels. Without a renderer the default page stands in, so the size is usable
// from the start.
QSizeF TSheetPreview::NaturalSize() const
{
    const QSizeF page = FRenderer ? FRenderer->PageSize(0) : TSheetRenderer::DefaultPageSize;
    return {page.width() * logicalDpiX() / 72.0, page.height() * logicalDpiY() / 72.0};
}

// Uses only the proportions of the page and ignores the zoom. With equal resolution both ways, a
// page of 842 by 595 points at width 400 gives 282.7, rounded up to 283.
int TSheetPreview::heightForWidth(int width) const
{
    const QSizeF natural = NaturalSize();
    return static_cast<int>(std::ceil(width * natural.height() / natural.width()));
}

// Rounded up so that a fraction of a pixel at the right or bottom edge is not cut off. The setters
// resize to this themselves, because the scroll area leaves its widget's size alone.
QSize TSheetPreview::sizeHint() const
{
    const QSizeF size = NaturalSize() * FZoom;
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void TSheetPreview::paintEvent(QPaintEvent* event)
{
    if (!FRenderer)
        return;
    QPainter painter(this);
    // The renderer leaves out what lies outside the clip, so a scroll repaints a strip, not the sheet.
    painter.setClipRect(event->rect());
    // Must follow setClipRect: the exposed rectangle is in widget pixels, and after the scaling it
    // would be read as sheet coordinates.
    painter.scale(FZoom, FZoom);
    FRenderer->PaintPage(painter, 0);
}

TFormSheet::TFormSheet(TServices& services, const TBaseKeyService& service, int profileNumber,
                       const QString& vdriveRoot, QWidget* parent)
    : TBaseForm(parent)
    , FServices(services)
    , FService(service)
    , FProfileNumber(profileNumber)
    , FVDriveRoot(vdriveRoot)
{
    setObjectName(QStringLiteral("FormSheet"));
    resize(DesignWidth, DesignHeight);
    SetTitle(QString::fromLatin1(SheetWindowTitle));

    const int buttonTop = DesignHeight - BottomMargin - DialogButtonHeight;
    scrPreview = new QScrollArea(this);
    scrPreview->setObjectName(QStringLiteral("scrPreview"));
    scrPreview->setAccessibleName(QStringLiteral("Sheet preview"));
    scrPreview->setGeometry(SideMargin, PreviewTop, DesignWidth - 2 * SideMargin,
                            buttonTop - 12 - PreviewTop);
    // The preview has the size of the sheet at its zoom; the area scrolls both ways. The vertical bar
    // stays, so fitting the width never makes it come and go.
    scrPreview->setWidgetResizable(false);
    scrPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrPreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrPreview->setFrameShape(QFrame::NoFrame);
    scrPreview->setStyleSheet(QStringLiteral("QScrollArea { background: %1; }").arg(ColourPanel));
    // Made without a parent, as setWidget() below hands it to the scroll area, which then owns it.
    imgPreview = new TSheetPreview;
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    scrPreview->setWidget(imgPreview);
    // Wheel and resize events of the preview area arrive at its viewport, not at this window, so
    // eventFilter has to pick them up there.
    scrPreview->viewport()->installEventFilter(this);
    BuildZoomRow();

    chkLighting = new QCheckBox(QStringLiteral("Include lighting"), this);
    chkLighting->setObjectName(QStringLiteral("chkLighting"));
    chkLighting->setAccessibleName(chkLighting->text());
    chkLighting->setStyleSheet(
        QStringLiteral("QCheckBox { color: %1; font-family: Tahoma; font-size: 14px; spacing: 8px; }"
                       "QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid %2; "
                       "border-radius: 3px; background: %3; }"
                       "QCheckBox::indicator:checked { background: %4; border-color: %4; }")
            .arg(ColourText, ColourBorder, ColourPanel, ColourHighlight));
    chkLighting->setGeometry(SideMargin, buttonTop + 3, 220, 26);
    chkLighting->setFocusPolicy(Qt::NoFocus);
    chkLighting->setChecked(true);
    // clicked, unlike toggled, is not emitted by setChecked(), so only the user's click builds the
    // sheet again.
    connect(chkLighting, &QCheckBox::clicked, this, &TFormSheet::chkLightingClick);
    // Needs the preview, the zoom label and the lighting box: it reads the box, and since
    // FFitWidth starts out true it goes on through ShowSheet to SetZoom, which writes the label.
    // The buttons below play no part in it and can come later.
    BuildSheet();

    struct TButtonEntry {
        // The address of the window's member, through which the loop stores the button it has
        // made. The connections below rely on every member being filled.
        TPictureButton** Button;
        const char* Caption;
        const char* Name;
        const char* Hint;
    };
    const TButtonEntry entries[] = {
        {&btnPrint, "Print\u2026", "btnPrint", "Print the sheet"},
        {&btnPdf, "PDF", "btnPdf", "Save the sheet as a PDF document"},
        {&btnSvg, "SVG", "btnSvg", "Save the sheet as an SVG picture"},
        {&btnPng, "PNG", "btnPng", "Save the sheet as a PNG picture at 300 dots per inch"},
    };
    // Right-aligned: 840 - 16 - 4 * 96 - 3 * 10 = 410, so the last button ends at 824, one margin
    // from the edge. A fifth entry needs both counts changed.
    int left = DesignWidth - SideMargin - 4 * ButtonWidth - 3 * ButtonGap;
    for (const TButtonEntry& entry : entries) {
        TPictureButton* button =
            MakeDialogButton(QString::fromUtf8(entry.Caption), QString::fromLatin1(entry.Name), ButtonWidth,
                             DialogButtonHeight, 14, this);
        button->setToolTip(QString::fromLatin1(entry.Hint));
        button->setAccessibleName(button->Caption());
        button->move(left, buttonTop);
        left += ButtonWidth + ButtonGap;
        *entry.Button = button;
    }
    connect(btnPrint, &TPictureButton::clicked, this, &TFormSheet::btnPrintClick);
    connect(btnPdf, &TPictureButton::clicked, this, &TFormSheet::btnPdfClick);
    connect(btnSvg, &TPictureButton::clicked, this, &TFormSheet::btnSvgClick);
    connect(btnPng, &TPictureButton::clicked, this, &TFormSheet::btnPngClick);
}

// Defined here, where the renderer's full type is known: the unique_ptr needs it to delete the
// renderer, and the header forward-declares the class.
TFormSheet::~TFormSheet() = default;

void TFormSheet::BuildZoomRow()
{
    struct TZoomEntry {
        TPictureButton** Button;
        const char* Caption;
        const char* Name;
        const char* Hint;
        int Width;
    };
    const TZoomEntry entries[] = {
        {&btnZoomWidth, "Fit Width", "btnZoomWidth", "Show the whole width of the sheet", 92},
        {&btnZoomActual, "100 %", "btnZoomActual", "Show the sheet at its real size", 64},
        {&btnZoomOut, "\u2212", "btnZoomOut", "Zoom out (- or Ctrl+wheel)", 34},
        {&btnZoomIn, "+", "btnZoomIn", "Zoom in (+ or Ctrl+wheel)", 34},
    };
    // Works back from the right margin at 824: the four widths, each with a gap, take 256 and
    // leave 568. The buttons then start one gap later, at 576, and the last ends at 824 again.
    // Widths can change in the table without touching this sum.
    int right = DesignWidth - SideMargin;
    for (const TZoomEntry& entry : entries)
        right -= entry.Width + ZoomButtonGap;
    lblZoom = new QLabel(this);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setAccessibleName(QStringLiteral("Zoom"));
    lblZoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblZoom->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-family: Tahoma; font-size: 13px; }").arg(ColourText));
    // Spans 498 to 560, which leaves 16 pixels before the first button.
    lblZoom->setGeometry(right - 70, ZoomRowTop, 62, ZoomButtonHeight);
    int left = right + ZoomButtonGap;
    for (const TZoomEntry& entry : entries) {
        TPictureButton* button =
            MakeDialogButton(QString::fromUtf8(entry.Caption), QString::fromLatin1(entry.Name), entry.Width,
                             ZoomButtonHeight, 13, this);
        button->setToolTip(QString::fromLatin1(entry.Hint));
        button->move(left, ZoomRowTop);
        left += entry.Width + ZoomButtonGap;
        *entry.Button = button;
    }
    // A sign says nothing to a screen reader: these two are named by what they do.
    btnZoomOut->setAccessibleName(QStringLiteral("Zoom out"));
    btnZoomIn->setAccessibleName(QStringLiteral("Zoom in"));
    connect(btnZoomWidth, &TPictureButton::clicked, this, &TFormSheet::btnZoomWidthClick);
    connect(btnZoomActual, &TPictureButton::clicked, this, &TFormSheet::btnZoomActualClick);
    connect(btnZoomOut, &TPictureButton::clicked, this, &TFormSheet::btnZoomOutClick);
    connect(btnZoomIn, &TPictureButton::clicked, this, &TFormSheet::btnZoomInClick);
}

// The options go in at construction, so a change of the lighting box takes a new renderer. The
// assignment destroys the old one while the preview still points at it; ShowSheet must therefore
// follow at once, before the event loop can deliver a paint.
void TFormSheet::BuildSheet()
{
    TSheetOptions options;
    options.ProfileNumber = FProfileNumber;
    options.Date = QDate::currentDate();
    options.IncludeLighting = chkLighting->isChecked();
    FRenderer = std::make_unique<TSheetRenderer>(FService, options);
    ShowSheet();
}

void TFormSheet::ShowSheet()
{
    FRenderer->LayOutOnePage(SheetLandscapeSize(SheetPageSize(QLocale::system())));
    imgPreview->SetRenderer(FRenderer.get());
    // A new layout may have another width, so the fit is worked out again. A zoom the user picked
    // is left as it is.
    if (FFitWidth)
        btnZoomWidthClick();
}

// In viewport coordinates, as SetZoom expects its anchor; the buttons and keys zoom about this
// point, the wheel about the pointer.
QPoint TFormSheet::ViewportCentre() const
{
    return scrPreview->viewport()->rect().center();
}

void TFormSheet::SetZoom(qreal zoom, QPoint anchor)
{
    // The preview's own setter takes any factor, so this limit is also what keeps the division by
    // Zoom() below away from zero.
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    QScrollBar* horizontal = scrPreview->horizontalScrollBar();
    QScrollBar* vertical = scrPreview->verticalScrollBar();
    // The sheet's point under the anchor, in the sheet's own pixels at zoom 1.
    const QPointF onSheet = QPointF(anchor - imgPreview->pos()) / imgPreview->Zoom();
    // Has to come after the anchor's point was taken with the old zoom and before the bars are
    // set: the resize gives the bars their new range, and setValue() cuts off whatever lies
    // outside the range.
    imgPreview->SetZoom(zoom);
    lblZoom->setText(QStringLiteral("%1 %").arg(qRound(zoom * 100)));
    // Example: scrolled by 200 with the anchor at 400, the point is 600 on the sheet at zoom 1. At
    // 1.25 it lies at 750, so the bar goes to 350 and the point is under the anchor again.
    horizontal->setValue(qRound(onSheet.x() * zoom - anchor.x()));
    vertical->setValue(qRound(onSheet.y() * zoom - anchor.y()));
}

void TFormSheet::ZoomBy(qreal factor, QPoint anchor)
{
    // Without this the next resize of the viewport would put the fitted width back over the user's
    // zoom.
    FFitWidth = false;
    // Steps multiply, so one in and one out cancel, except at a limit: from 3.5 a step in stops at
    // 4, and the step out then gives 3.2.
    SetZoom(imgPreview->Zoom() * factor, anchor);
}

// Runs for the button and also from ShowSheet and eventFilter whenever the fit must be renewed. A
// viewport of 790 pixels and a sheet of 1123 give about 0.70; beyond the zoom limits the clamped
// value wins and the width does not fit exactly.
void TFormSheet::btnZoomWidthClick()
{
    FFitWidth = true;
    const qreal natural = imgPreview->NaturalSize().width();
    if (natural > 0)
        SetZoom(scrPreview->viewport()->width() / natural, QPoint(0, 0));
}

void TFormSheet::btnZoomActualClick()
{
    FFitWidth = false;
    SetZoom(1, ViewportCentre());
}

void TFormSheet::btnZoomInClick()
{
    ZoomBy(ZoomStep, ViewportCentre());
}

void TFormSheet::btnZoomOutClick()
{
    ZoomBy(1 / ZoomStep, ViewportCentre());
}

void TFormSheet::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // Plus shares its key with the equals sign on many layouts, so zooming in works there without
    // Shift.
    case Qt::Key_Equal:
        event->accept();
        btnZoomInClick();
        break;
    case Qt::Key_Minus:
        event->accept();
        btnZoomOutClick();
        break;
    default:
        break;
    }
}

bool TFormSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrPreview->viewport()) {
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                const int delta = wheel->angleDelta().y();
                // A purely sideways turn has no vertical delta and changes nothing. Otherwise only
                // the sign counts: each event is one step, however large its delta.
                if (delta != 0)
                    ZoomBy(delta > 0 ? ZoomStep : 1 / ZoomStep, wheel->position().toPoint());
                // Keeps the area from scrolling on the same turn. A wheel without Ctrl falls
                // through to the base class and scrolls as usual.
                return true;
            }
        } else if (event->type() == QEvent::Resize && FFitWidth && FRenderer) {
            // The refit resizes the preview, not the viewport's width, because the vertical bar is
            // fixed; so it does not set itself off again. The event still goes on to the base
            // class.
            btnZoomWidthClick();
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

void TFormSheet::chkLightingClick()
{
    BuildSheet();
}

void TFormSheet::btnPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(SheetPageSize(QLocale::system()));
    printer.setPageOrientation(QPageLayout::Landscape);
    // Puts the painter's origin at the corner of the paper instead of the printable area, to match
    // the full page rectangle used for Paginate below.
    printer.setFullPage(true);
    printer.setDocName(FRenderer->Content().Title);
    // Asked before the renderer is touched, so cancelling leaves the preview's layout as it was.
    if (!FServices.AskPrinter(printer, this))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessageOverWindow(FServices, QStringLiteral("Print"),
                              QStringLiteral("The printer could not be opened."), DialogKindError);
        return;
    }
    // Read from the printer only now, so that paper or orientation chosen in the dialog counts.
    // The size is in points, like the renderer's pages.
    FRenderer->Paginate(printer.pageLayout().fullRect(QPageLayout::Point).size());
    for (int page = 0; page < FRenderer->PageCount(); ++page) {
        // begin() has already opened the first page; a new one is needed only from the second on.
        if (page > 0)
            printer.newPage();
        FRenderer->PaintPage(painter, page);
    }
    painter.end();
    // The preview holds this same renderer and would otherwise paint the first printed page
    // instead of the one-page sheet.
    ShowSheet();
}

void TFormSheet::ExportSheet(TSheetFormat format)
{
    const QString extension = Extension(format);
    const QString suggested = QStringLiteral("profile%1_sheet.%2").arg(FProfileNumber).arg(extension);
    QString path = FServices.AskSaveFile(
        this, QStringLiteral("Save sheet as ") + extension.toUpper(),
        extension.toUpper() + QStringLiteral(" files (*.") + extension + u')', suggested);
    if (path.isEmpty())
        return;
    // The ending is added, not exchanged: "sheet.svg" saved as PNG becomes "sheet.svg.png". This
    // comes before the check for an existing file, which must look at the final name.
    if (SheetFormatOf(path) != format)
        path += u'.' + extension;
    const QFileInfo info(path);
    bool force = false;
    // exists() follows links and is false for one whose target is gone; isSymLink() catches that
    // case, so such a link is not replaced without asking either.
    if (info.exists() || info.isSymLink()) {
        if (AskOverWindow(FServices, QStringLiteral("Replace File"),
                          info.fileName() + QStringLiteral(" already exists.\nDo you want to replace it?")) !=
            ModalResultYes)
            return;
        force = true;
    }
    const QPageSize pageSize = SheetPageSize(QLocale::system());
    QString error;
    switch (format) {
    case TSheetFormat::Svg:
        error = WriteSheetSvg(path, *FRenderer, force, pageSize, FVDriveRoot);
        break;
    case TSheetFormat::Png:
        error = WriteSheetPng(path, *FRenderer, force, pageSize, FVDriveRoot);
        break;
    default:
        error = WriteSheetPdf(path, *FRenderer, force, pageSize, FVDriveRoot);
        break;
    }
    // Comes before the error is looked at, so the preview gets its one-page layout back after a
    // failed export too.
    ShowSheet();
    if (!error.isEmpty()) {
        ShowMessageOverWindow(FServices, QString::fromLatin1(SheetWindowTitle),
                              QStringLiteral("Error saving file: ") + error, DialogKindError);
        return;
    }
    ShowMessageOverWindow(FServices, QString::fromLatin1(SheetWindowTitle),
                          QStringLiteral("Sheet saved to ") + path, DialogKindInformation);
}

} // namespace quillmap
