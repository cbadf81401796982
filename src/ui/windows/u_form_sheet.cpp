#include "ui/windows/u_form_sheet.h"

#include "render/u_sheet_renderer.h"
#include "session/u_const.h"
#include "ui/common/u_dark_look.h"
#include "ui/common/u_file_dialogs.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_user_dialog.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>

namespace quillmap {

namespace {

constexpr int SideMargin = 16;
constexpr int PreviewTop = 44;
constexpr int ButtonWidth = 96;
constexpr int ButtonGap = 10;
constexpr int BottomMargin = 14;
// The preview is drawn at this resolution and scaled to the window.
constexpr qreal PreviewDpi = 110;

TSheetFormRunner& Runner()
{
    static TSheetFormRunner runner;
    return runner;
}

TPrintDialogAnswerer& PrintAnswerer()
{
    static TPrintDialogAnswerer answerer;
    return answerer;
}

// A question from a window that stays open.
int AskOverWindow(const QString& title, const QString& message)
{
    return ShowUserDialog(title, message, DialogKindQuestion, 0, QString(), TCustomButtons(),
                          DefaultDialogHeight, DialogButtonYes | DialogButtonNo);
}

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

void SetSheetFormRunner(TSheetFormRunner runner)
{
    Runner() = std::move(runner);
}

void SetPrintDialogAnswerer(TPrintDialogAnswerer answerer)
{
    PrintAnswerer() = std::move(answerer);
}

void ShowSheetWindow(const TBaseKeyService& service, int profileNumber)
{
    const TKeyHookSuspension pause;
    auto window = std::make_unique<TFormSheet>(service, profileNumber, TBaseForm::MainWindow());
    if (Runner())
        Runner()(*window);
    else
        window->exec();
}

TSheetPreview::TSheetPreview(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Sheet preview"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TSheetPreview::SetPicture(const QImage& picture)
{
    FPicture = picture;
    updateGeometry();
    update();
}

int TSheetPreview::heightForWidth(int width) const
{
    if (FPicture.isNull() || FPicture.width() == 0)
        return width * 3 / 4;
    return static_cast<int>(static_cast<qint64>(width) * FPicture.height() / FPicture.width());
}

QSize TSheetPreview::sizeHint() const
{
    return {800, heightForWidth(800)};
}

void TSheetPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!FPicture.isNull())
        painter.drawImage(QRect(0, 0, width(), heightForWidth(width())), FPicture);
}

TFormSheet::TFormSheet(const TBaseKeyService& service, int profileNumber, QWidget* parent)
    : TBaseForm(parent)
    , FService(service)
    , FProfileNumber(profileNumber)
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
    scrPreview->setWidgetResizable(true);
    scrPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrPreview->setFrameShape(QFrame::NoFrame);
    scrPreview->setStyleSheet(QStringLiteral("QScrollArea { background: %1; }").arg(ColourPanel));
    imgPreview = new TSheetPreview;
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    scrPreview->setWidget(imgPreview);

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
    connect(chkLighting, &QCheckBox::clicked, this, &TFormSheet::chkLightingClick);
    BuildSheet();

    struct TButtonEntry {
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

TFormSheet::~TFormSheet() = default;

void TFormSheet::BuildSheet()
{
    TSheetOptions options;
    options.ProfileNumber = FProfileNumber;
    options.Date = QDate::currentDate();
    options.IncludeLighting = chkLighting->isChecked();
    FRenderer = std::make_unique<TSheetRenderer>(FService, options);
    imgPreview->SetPicture(SheetImage(*FRenderer, SheetPageSize(QLocale::system()), PreviewDpi));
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
    printer.setFullPage(true);
    printer.setDocName(FRenderer->Content().Title);
    bool accepted = false;
    if (PrintAnswerer()) {
        accepted = PrintAnswerer()(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Print"));
        dialog.setPalette(DarkPalette());
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    FRenderer->Paginate(printer.pageLayout().fullRect(QPageLayout::Point).size());
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessageOverWindow(QStringLiteral("Print"), QStringLiteral("The printer could not be opened."),
                              DialogKindError);
        return;
    }
    for (int page = 0; page < FRenderer->PageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        FRenderer->PaintPage(painter, page);
    }
    painter.end();
}

void TFormSheet::ExportSheet(TSheetFormat format)
{
    const QString extension = Extension(format);
    const QString suggested = QStringLiteral("profile%1_sheet.%2").arg(FProfileNumber).arg(extension);
    QString path =
        ShowSaveFileDialog(this, QStringLiteral("Save sheet as ") + extension.toUpper(),
                           extension.toUpper() + QStringLiteral(" files (*.") + extension + u')', suggested);
    if (path.isEmpty())
        return;
    if (SheetFormatOf(path) != format)
        path += u'.' + extension;
    const QFileInfo info(path);
    bool force = false;
    if (info.exists() || info.isSymLink()) {
        if (AskOverWindow(QStringLiteral("Replace File"),
                          info.fileName() + QStringLiteral(" already exists.\nDo you want to replace it?")) !=
            ModalResultYes)
            return;
        force = true;
    }
    const QPageSize pageSize = SheetPageSize(QLocale::system());
    QString error;
    switch (format) {
    case TSheetFormat::Svg:
        error = WriteSheetSvg(path, *FRenderer, force, pageSize);
        break;
    case TSheetFormat::Png:
        error = WriteSheetPng(path, *FRenderer, force, pageSize);
        break;
    default:
        error = WriteSheetPdf(path, *FRenderer, force, pageSize);
        break;
    }
    if (!error.isEmpty()) {
        ShowMessageOverWindow(QString::fromLatin1(SheetWindowTitle),
                              QStringLiteral("Error saving file: ") + error, DialogKindError);
        return;
    }
    ShowMessageOverWindow(QString::fromLatin1(SheetWindowTitle), QStringLiteral("Sheet saved to ") + path,
                          DialogKindInformation);
}

} // namespace quillmap
