// SPDX-License-Identifier: GPL-3.0-or-later
// The printable sheet window: opened from the profile row with unsaved edits drawn, its preview, the
// files it writes (asking before it replaces one) and printing.
#include "support/form_control.h"
#include "support/main_window_fixture.h"
#include "support/near_full_profile.h"
#include "support/sheet_text.h"

#include "formats/u_base_key_service.h"
#include "render/u_sheet_renderer.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/windows/u_form_sheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// The same position is given to RemapKeyAt and looked up among the sheet's keys, so both sides
// must use this constant. F13Code has to stay the code whose legend the sheet draws as "F13".
constexpr int CapsLockPosition = 53;
constexpr int F13Code = 124;

// Builds a key service from layout lines alone, with no v-Drive behind it. The lines are parsed
// once the catalogue and the default layers are loaded, and the current layer is picked last, from
// the layers that exist by then. The caller owns the result.
std::unique_ptr<TBaseKeyService> ServiceWith(const QStringList& layout)
{
    auto service = std::make_unique<TBaseKeyService>();
    service->LoadKeyCatalogue();
    service->LoadDefaultLayers(0);
    service->ParseLayout(layout);
    service->CurrentLayer = service->LayerByIndex(0);
    return service;
}

} // namespace

// Every test gets a new fixture and key service from init(), and most build the window with
// MakeForm(). No real dialog opens: the save dialog is a callback that returns FNextSavePath, the
// messages are collected in Services.Requests, and a question takes its reply from
// Services.Answers. A test therefore sets the path and the answer first, clicks, and then reads
// what was recorded.
class TestFormSheet : public QObject {
    Q_OBJECT

    std::unique_ptr<TMainWindowFixture> FFixture;
    // MakeForm() hands the window the object this points to, so a test that needs another layout
    // replaces it before it makes the form.
    std::unique_ptr<TBaseKeyService> FService;
    // What the save dialog will "choose". init() clears it, and an empty path stands for a
    // cancelled dialog.
    QString FNextSavePath;
    QStringList FSaveTitles;

    // The window is built straight into the caller's variable. A QObject can be neither copied nor
    // moved, so this has to remain a plain return of a temporary; a named local would not compile.
    // The 4 is the profile number, which the printed text shows as "Profile 4".
    TFormSheet MakeForm() { return TFormSheet(FFixture->Services, *FService, 4, QString()); }

private slots:
    void init()
    {
        FFixture = std::make_unique<TMainWindowFixture>();
        // One line for each kind of entry the sheet lists: a remap, a macro on F12 that types h
        // and i, and a tap and hold on the Fn layer with a 150 ms delay. printingPaintsEveryPage
        // looks for F13, "Macros", "150 ms" and "Tap and hold", so it depends on these lines.
        FService = ServiceWith({"[caps]>[F13]", "{F12}>{h}{i}", "fn [F9]>[tab][t&h150][lalt]"});
        FSaveTitles.clear();
        FNextSavePath.clear();
        // The path is read when the dialog is asked for, not now, so a test can set FNextSavePath
        // at any moment before its click.
        FFixture->Services.OnSaveFile = [this](const QString& title) {
            FSaveTitles << title;
            return FNextSavePath;
        };
    }
    // Undoes init() in reverse order. The forms are locals of the tests, so they are already gone
    // when this runs.
    void cleanup()
    {
        FService.reset();
        FFixture.reset();
    }

    void theProfileRowOpensTheSheetWithUnsavedEdits()
    {
        FFixture->UseRootAsVDrive();
        TFormMain form(FFixture->Session, FFixture->Services);
        QCOMPARE(form.StartupFailed(), false);
        TPictureButton* button = nullptr;
        // Looks the button up by its accessible name, as a screen reader would present it, and
        // then checks that the object name leads to the same button.
        for (TPictureButton* candidate : form.findChildren<TPictureButton*>()) {
            if (candidate->accessibleName() == u"Print or export this profile")
                button = candidate;
        }
        QVERIFY(button);
        QCOMPARE(button, Control<TPictureButton>(form, "btnSheet"));
        // An edit that is not saved: the sheet shows it all the same.
        TBaseKeyService& service = *form.KeyService();
        service.RemapKeyAt(service.LayerByIndex(0), CapsLockPosition, F13Code);
        QString title;
        QString capsLegend;
        QString windowTitle;
        // Runs while the sheet window is open. It copies the title and the legend out, because the
        // checks come after the click has returned and must not depend on the window still
        // existing.
        FFixture->Services.OnWindow<TFormSheet>([&](TFormSheet& sheet) {
            windowTitle = sheet.Title();
            title = sheet.Renderer().Content().Title;
            for (const TSheetKey& key : sheet.Renderer().Content().Layers[0].Keys) {
                if (key.Position == CapsLockPosition)
                    capsLegend = key.Legend;
            }
        });
        // The click has to open the window and run the handler before it returns. If no window
        // opened, the three strings would still be empty and the comparisons would fail.
        button->click();
        QCOMPARE(windowTitle, QString::fromLatin1(SheetWindowTitle));
        QCOMPARE(title, QStringLiteral("Profile %1").arg(form.ProfileNumber()));
        QCOMPARE(capsLegend, QStringLiteral("F13"));
    }

    void thePreviewShowsTheSheet()
    {
        TFormSheet form = MakeForm();
        // Asks for the proportions only, so the window needs no showing: at 800 pixels wide the
        // sheet must be more than 500 high.
        QVERIFY(form.imgPreview->heightForWidth(800) > 500);
        for (TPictureButton* button : {form.btnPrint, form.btnPdf, form.btnSvg, form.btnPng})
            QVERIFY(!button->accessibleName().isEmpty());
        // The name ends in the single ellipsis character, not in three full stops.
        QCOMPARE(form.btnPrint->accessibleName(), QString::fromUtf8("Print\u2026"));
    }

    // Legends a few pixels high at the fitted width: the preview zooms (fit to width, 100 %, + and -
    // as buttons and keys, Ctrl+wheel) and scrolls both ways.
    void thePreviewZoomsAndScrolls()
    {
        TFormSheet form = MakeForm();
        form.show();
        // The fitted width comes from the viewport's real size, which is settled only once the
        // window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QScrollArea* area = form.scrPreview;
        QWidget* viewport = area->viewport();
        TSheetPreview* preview = form.imgPreview;
        QScrollBar* horizontal = area->horizontalScrollBar();
        QScrollBar* vertical = area->verticalScrollBar();

        // At first the whole width, a little below the real size.
        QVERIFY(form.ZoomFitsWidth());
        QCOMPARE(preview->width(), viewport->width());
        QCOMPARE(horizontal->maximum(), 0);
        QVERIFY(preview->Zoom() < 1);

        QTest::mouseClick(form.btnZoomActual, Qt::LeftButton);
        QCOMPARE(form.ZoomFitsWidth(), false);
        QCOMPARE(preview->Zoom(), 1.0);
        QCOMPARE(form.lblZoom->text(), QStringLiteral("100 %"));
        // The natural size can have fractions, and the widget rounds them up so that the last
        // column and row of the sheet are not cut off.
        QCOMPARE(preview->size(),
                 QSize(qCeil(preview->NaturalSize().width()), qCeil(preview->NaturalSize().height())));
        QVERIFY(horizontal->maximum() > 0);
        QVERIFY(vertical->maximum() > 0);

        // A step multiplies or divides by 1.25 and does not add 25: 1.25 x 1.25 = 1.5625, shown as
        // 156 %. Two steps in and two out therefore end at exactly 100 % again.
        QTest::mouseClick(form.btnZoomIn, Qt::LeftButton);
        QCOMPARE(form.lblZoom->text(), QStringLiteral("125 %"));
        // The keys go to the viewport, not to the form, so zooming has to work while the focus is
        // in the preview.
        QTest::keyClick(viewport, Qt::Key_Plus);
        QCOMPARE(form.lblZoom->text(), QStringLiteral("156 %"));
        QTest::keyClick(viewport, Qt::Key_Minus);
        QCOMPARE(form.lblZoom->text(), QStringLiteral("125 %"));
        QTest::mouseClick(form.btnZoomOut, Qt::LeftButton);
        QCOMPARE(form.lblZoom->text(), QStringLiteral("100 %"));
        // Starts at 100 %. Twelve steps would give about 14.5 times the size without a limit, so
        // the zoom must stop at MaxZoom on the way. The twenty steps out cover a factor of about
        // 86, enough to run into MinZoom. If the limits are moved further apart, these counts may
        // have to grow.
        for (int i = 0; i < 12; ++i)
            form.btnZoomInClick();
        QCOMPARE(preview->Zoom(), TFormSheet::MaxZoom);
        for (int i = 0; i < 20; ++i)
            form.btnZoomOutClick();
        QCOMPARE(preview->Zoom(), TFormSheet::MinZoom);

        // Ctrl+wheel zooms about the pointer: the sheet's point under it stays there.
        form.btnZoomActualClick();
        // Starts from the middle so that the scroll bars have room to follow the zoom both ways.
        // At an end they would stop short, and the point under the pointer would slip.
        vertical->setValue(vertical->maximum() / 2);
        horizontal->setValue(horizontal->maximum() / 2);
        // Off the centre on purpose: a zoom about the middle of the viewport would pass with a
        // centred pointer.
        const QPoint pointer(viewport->width() / 3, viewport->height() / 3);
        // The pointer's place on the sheet at its natural size. The preview's position is negative
        // once scrolled: with the pointer at 200, the preview at -300 and zoom 1 it is 500. At 125
        // % the preview must move to -425, as (200 + 425) / 1.25 is 500 again.
        const QPointF before = QPointF(pointer - preview->pos()) / preview->Zoom();
        // Sends a wheel event straight to the viewport. A delta of 120 is one notch of an ordinary
        // mouse wheel, positive when turned away from the user.
        auto wheel = [&](Qt::KeyboardModifiers modifiers, int delta) {
            QWheelEvent event(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, delta),
                              Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        wheel(Qt::ControlModifier, 120);
        QCOMPARE(form.lblZoom->text(), QStringLiteral("125 %"));
        const QPointF after = QPointF(pointer - preview->pos()) / preview->Zoom();
        // Scroll bars hold whole pixels, so the point can shift slightly through rounding; less
        // than 2 in all is accepted.
        QVERIFY2((after - before).manhattanLength() < 2, qPrintable(QStringLiteral("%1,%2 -> %3,%4")
                                                                        .arg(before.x())
                                                                        .arg(before.y())
                                                                        .arg(after.x())
                                                                        .arg(after.y())));
        wheel(Qt::ControlModifier, -120);
        QCOMPARE(form.lblZoom->text(), QStringLiteral("100 %"));
        // The wheel alone scrolls.
        const int scrolled = vertical->value();
        // A notch towards the user scrolls down, so the value grows while the zoom label stays as
        // it was.
        wheel(Qt::NoModifier, -120);
        QVERIFY(vertical->value() > scrolled);
        QCOMPARE(form.lblZoom->text(), QStringLiteral("100 %"));

        QTest::mouseClick(form.btnZoomWidth, Qt::LeftButton);
        QVERIFY(form.ZoomFitsWidth());
        QCOMPARE(preview->width(), viewport->width());
        QCOMPARE(horizontal->maximum(), 0);
    }

    void everyZoomControlIsNamed()
    {
        TFormSheet form = MakeForm();
        QCOMPARE(form.btnZoomWidth->accessibleName(), QStringLiteral("Fit Width"));
        QCOMPARE(form.btnZoomActual->accessibleName(), QStringLiteral("100 %"));
        QCOMPARE(form.btnZoomOut->accessibleName(), QStringLiteral("Zoom out"));
        QCOMPARE(form.btnZoomIn->accessibleName(), QStringLiteral("Zoom in"));
        // The label keeps a fixed name while its text changes with the zoom, so what the number
        // means can be announced too.
        QCOMPARE(form.lblZoom->accessibleName(), QStringLiteral("Zoom"));
        QCOMPARE(form.scrPreview->accessibleName(), QStringLiteral("Sheet preview"));
    }

    // Printing and the PDF lay the sheet out on pages; the preview goes on showing it as one.
    void thePreviewStaysOnOnePageAfterAnExport()
    {
        // Sixty macros make the sheet too long for one printed page. Without them the PDF would
        // have nothing to break and the test would prove nothing.
        FService = ServiceWith(ManyMacros(60));
        QTemporaryDir dir;
        FNextSavePath = dir.filePath(QStringLiteral("sheet.pdf"));
        TFormSheet form = MakeForm();
        // Taken before the export, to compare with the size after it.
        const QSize shown = form.imgPreview->size();
        QVERIFY(shown.height() > shown.width());
        form.btnPdf->click();
        const QByteArray pdf = ReadAll(FNextSavePath);
        QVERIFY(pdf.startsWith("%PDF-"));
        // Counts the page objects in the raw PDF. The character after "/Page" has to be a newline,
        // a space or a slash, which keeps the "/Type /Pages" node of the page tree out of the
        // count.
        QVERIFY(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/") >= 2);
        QCOMPARE(form.Renderer().PageCount(), 1);
        QCOMPARE(form.imgPreview->size(), shown);
    }

    void lightingCanBeLeftOut()
    {
        TFormSheet form = MakeForm();
        QVERIFY(form.chkLighting->isChecked());
        QVERIFY(form.Renderer().Content().IncludeLighting);
        // The content is read again from the renderer after each click, so the box has to take
        // effect at once. Ticking it again must bring the text back: "Disable" is what the sheet
        // shows for a layout without lighting lines.
        form.chkLighting->click();
        QVERIFY(!form.Renderer().Content().IncludeLighting);
        QVERIFY(form.Renderer().Content().Layers[0].EffectText.isEmpty());
        form.chkLighting->click();
        QCOMPARE(form.Renderer().Content().Layers[0].EffectText, QStringLiteral("Disable"));
    }

    void eachButtonWritesItsFile_data()
    {
        // "button" picks the button and also ends the expected dialog title, as in "Save sheet as
        // PDF". "chosen" is what the dialog returns and "written" the file that must exist
        // afterwards; they differ only in the last row, where ".pdf" is added.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("pdf") << "PDF"
                             << "sheet.pdf"
                             << "sheet.pdf" << QByteArray("%PDF-");
        QTest::newRow("svg") << "SVG"
                             << "sheet.svg"
                             << "sheet.svg" << QByteArray("<?xml");
        // The hex escape ends before the P only because P is no hex digit; a letter from A to F
        // there would be read as part of the number.
        QTest::newRow("png") << "PNG"
                             << "sheet.png"
                             << "sheet.png" << QByteArray("\x89PNG");
        QTest::newRow("extension added") << "PDF"
                                         << "sheet"
                                         << "sheet.pdf" << QByteArray("%PDF-");
    }
    void eachButtonWritesItsFile()
    {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        // A new, empty folder, so there is nothing to replace and the first message is the one
        // about the saved file.
        QTemporaryDir dir;
        FNextSavePath = dir.filePath(chosen);
        TFormSheet form = MakeForm();
        const QHash<QString, TPictureButton*> buttons{
            {"PDF", form.btnPdf}, {"SVG", form.btnSvg}, {"PNG", form.btnPng}};
        buttons[button]->click();
        QCOMPARE(FSaveTitles, QStringList{QStringLiteral("Save sheet as ") + button});
        QVERIFY(ReadAll(dir.filePath(written)).startsWith(magic));
        QCOMPARE(FFixture->Services.Titles(), QStringList{QString::fromLatin1(SheetWindowTitle)});
        QCOMPARE(FFixture->Services.Requests[0].Message,
                 QStringLiteral("Sheet saved to ") + dir.filePath(written));
    }

    // init() left FNextSavePath empty, which the window must take as a cancel: the dialog is asked
    // for once, and neither a success nor an error message follows.
    void cancellingTheFileDialogWritesNothing()
    {
        TFormSheet form = MakeForm();
        form.btnSvg->click();
        QCOMPARE(FSaveTitles.size(), 1);
        QCOMPARE(FFixture->Services.Requests.size(), 0);
    }

    void replacingAFileAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("no keeps the file") << int(ModalResultNo) << false;
        QTest::newRow("yes replaces it") << int(ModalResultYes) << true;
    }
    void replacingAFileAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        FNextSavePath = dir.filePath(QStringLiteral("mine.pdf"));
        WriteAll(FNextSavePath, "mine");
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        FFixture->Services.Answers.enqueue(answer);
        TFormSheet form = MakeForm();
        form.btnPdf->click();
        // Not an exact count: after a "yes" the message about the saved file can follow. The
        // question has to come first in either case.
        QVERIFY(!FFixture->Services.Requests.isEmpty());
        const TUserDialogRequest& question = FFixture->Services.Requests[0];
        QCOMPARE(question.Title, QStringLiteral("Replace File"));
        QCOMPARE(question.Message, QStringLiteral("mine.pdf already exists.\nDo you want to replace it?"));
        QCOMPARE(question.ButtonFlags, DialogButtonYes | DialogButtonNo);
        QCOMPARE(ReadAll(FNextSavePath).startsWith("%PDF-"), replaced);
        // The check above would also pass for a file left empty or half written. After a "no" the
        // old content must be there unchanged.
        QCOMPARE(ReadAll(FNextSavePath) == "mine", !replaced);
    }

    void aFailedWriteSaysWhy()
    {
        QTemporaryDir dir;
        // The folder "missing" is never created, so the file cannot be opened for writing.
        FNextSavePath = dir.filePath(QStringLiteral("missing/sheet.png"));
        TFormSheet form = MakeForm();
        form.btnPng->click();
        // Exactly one message: the error must not be followed by the one that reports success.
        QCOMPARE(FFixture->Services.Requests.size(), 1);
        QCOMPARE(FFixture->Services.Requests[0].Kind, DialogKindError);
        QVERIFY(FFixture->Services.Requests[0].Message.startsWith(QStringLiteral("Error saving file: ")));
        QVERIFY(!QFileInfo::exists(FNextSavePath));
    }

    void printingPaintsEveryPage_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("printed") << true;
        QTest::newRow("dialog cancelled") << false;
    }
    void printingPaintsEveryPage()
    {
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        bool landscape = false;
        // Stands in for the print dialog. The orientation is read first, as the window must have
        // set landscape before it hands the printer over. The output then goes to a PDF file, so
        // no real printer is used.
        FFixture->Services.OnPrint = [&](QPrinter& printer) {
            landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return accepted;
        };
        TFormSheet form = MakeForm();
        form.btnPrint->click();
        QVERIFY(landscape);
        // The file name is set in both rows, so after a cancel the absent file shows that nothing
        // was painted.
        QCOMPARE(QFileInfo::exists(path), accepted);
        // The text can be checked only where a tool to extract it is installed; elsewhere the test
        // ends here, with the file's existence checked.
        if (!accepted || !HasPdfToText())
            return;
        const QString text = Squeezed(PdfText(ReadAll(path)));
        // The number comes from MakeForm() and the key texts from the layout in init(). Both sides
        // pass through Squeezed, so they are compared in the same form.
        for (const char* expected :
             {"Profile 4", "Top layer", "Fn layer", "F13", "150 ms", "Macros", "Tap and hold"})
            QVERIFY2(text.contains(Squeezed(QString::fromUtf8(expected))), expected);
    }
};

// Creates the application and runs the private slots. The moc file has to be included after it
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestFormSheet)
#include "test_form_sheet.moc"
