// SPDX-License-Identifier: GPL-3.0-or-later
// The printable sheet: what it says, how legends fit their boxes, pages, and each kind of file.
#include "support/near_full_profile.h"
#include "support/sheet_text.h"

#include "formats/u_base_key_service.h"
#include "render/u_sheet_export.h"
#include "render/u_sheet_fonts.h"
#include "render/u_sheet_renderer.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// Remaps, tap-and-hold actions and macros on both layers.
const QStringList MixedLayout{
    "[caps]>[F13]",
    "fn [tab]>[F14]",
    "fn [F7]>[prnt]",
    "[F8]>[home][t&h200][lctrl]",
    "fn [F9]>[tab][t&h150][lalt]",
    "{F12}>{-lctrl}{-lshft}{esc}{+lctrl}{+lshft}",
    "{lctrl}{F12}>{s3}{x0}{h}{i}{spc}{t}{h}{e}{r}{e}",
    "fn {q}>{s0}{x2}{-lshft}{a}{+lshft}{b}{d120}{c}",
};
// The lighting of every sheet that RendererOf makes, one effect per layer. The first line is what
// sheetHoldsText looks for as "Wave, speed 5, left".
const QStringList WaveLighting{"[wave]>[spd5][dirleft]", "fn [spectrum]>[spd3]"};

// Parses the layout over the default layers, so a key that no line mentions keeps its default
// legend, as position 37 of the top layer stays Q under MixedLayout. The caller owns the service.
std::unique_ptr<TBaseKeyService> ServiceWith(const QStringList& layout, const QStringList& lighting = {})
{
    auto service = std::make_unique<TBaseKeyService>();
    service->LoadKeyCatalogue();
    service->LoadDefaultLayers(0);
    service->ParseLayout(layout);
    // Without lighting lines ParseLighting is not called at all, which leaves the lighting as the
    // service set it up.
    if (!lighting.isEmpty())
        service->ParseLighting(lighting);
    service->CurrentLayer = service->LayerByIndex(0);
    return service;
}

// Builds a renderer for one layout with fixed lighting and date. The service is destroyed on
// return while the renderer lives on in the test, so this relies on TSheetRenderer taking all it
// needs in its constructor.
TSheetRenderer RendererOf(const QStringList& layout, int profile = 3)
{
    const auto service = ServiceWith(layout, WaveLighting);
    TSheetOptions options;
    options.ProfileNumber = profile;
    // A fixed date keeps the sheet from changing with the day the tests run.
    options.Date = QDate(2026, 3, 7);
    return TSheetRenderer(*service, options);
}

// Finds a key by its position in the layer, not by its index in the list. The pointer leads into
// the content's own list, so the content must outlive it; a position without a key gives null. The
// layer index is not checked.
const TSheetKey* KeyAt(const TSheetContent& content, int layer, int position)
{
    for (const TSheetKey& key : content.Layers[layer].Keys) {
        if (key.Position == position)
            return &key;
    }
    return nullptr;
}

// How many pixels of two pictures of one size differ by more than two levels in a colour.
int PixelsApart(const QImage& a, const QImage& b)
{
    // Pictures of different sizes cannot be compared pixel by pixel. The -1 can never equal the 0
    // a caller expects, so the comparison fails.
    if (a.size() != b.size())
        return -1;
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // A pixel counts once, however many of its colours differ. Red 100 against 102 is
            // still alike; 100 against 103 is apart.
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2)
                ++apart;
        }
    }
    return apart;
}

// Allows 0.01 on each side for rounding in the text measurements. With a box from 100 to 130, a
// line ending at 130.005 is inside and one ending at 130.02 is not.
bool Inside(const QRectF& inner, const QRectF& outer)
{
    return inner.left() >= outer.left() - 0.01 && inner.top() >= outer.top() - 0.01 &&
           inner.right() <= outer.right() + 0.01 && inner.bottom() <= outer.bottom() + 0.01;
}

} // namespace

// Tests the printable sheet from its content to the files on disk. Most tests parse layout lines
// into a service, hand it to a renderer, and then look at the content, at the boxes of the
// laid-out text, or at the text taken back out of the SVG and PDF. Only the two texts made in
// initTestCase are shared; other tests build their own renderer, since laying out and exporting
// change its state. The file tests write into temporary folders.
class TestSheetRender : public QObject {
    Q_OBJECT

    QString FSvgText;
    // Stays empty where pdftotext is not installed, so a test must ask HasPdfToText before it
    // searches here.
    QString FPdfText;

private slots:
    // Runs once before the other tests and renders MixedLayout for all rows of sheetHoldsText,
    // which would otherwise export the sheet again for each row. If a check fails here, Qt Test
    // runs none of the tests.
    void initTestCase()
    {
        // Comes before the first renderer, because the substitutions decide which fonts the text
        // is measured and drawn with.
        RegisterFontSubstitutions();
        TSheetRenderer renderer = RendererOf(MixedLayout);
        FSvgText = Squeezed(SvgText(SheetSvgBytes(renderer, QPageSize(QPageSize::A4))));
        QVERIFY(!FSvgText.isEmpty());
        if (HasPdfToText()) {
            FPdfText = Squeezed(PdfText(SheetPdfBytes(renderer, QPageSize(QPageSize::A4))));
            QVERIFY(!FPdfText.isEmpty());
        }
    }

    void keyLegends_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("legend");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<bool>("marked");
        QTest::newRow("remap") << 0 << 53 << "F13"
                               << "" << true;
        // From "[F8]>[home][t&h200][lctrl]": the tap action, the hold action and the delay each
        // take a line of the legend.
        QTest::newRow("tap and hold") << 0 << 9 << "Home\nLeft Ctrl\n200 ms"
                                      << "" << true;
        // F12 triggers two macros but still sends F12, so it keeps its legend, gets both marks and
        // does not count as marked.
        QTest::newRow("two macros") << 0 << 13 << "F12"
                                    << "M1 M2" << false;
        QTest::newRow("plain key") << 0 << 37 << "Q"
                                   << "" << false;
        // The line break belongs to the name of the key itself. It is not a tap-and-hold legend,
        // which would have three lines.
        QTest::newRow("fn remap with a line break") << 1 << 8 << "Print\nScrn"
                                                    << "" << true;
        QTest::newRow("fn tap and hold") << 1 << 10 << "Tab\nLeft Alt\n150 ms"
                                         << "" << true;
        QTest::newRow("fn remap") << 1 << 36 << "F14"
                                  << "" << true;
        // Numbering runs on from layer to layer: the two macros on F12 take M1 and M2, so the
        // first one on the Fn layer is M3.
        QTest::newRow("fn macro numbered after the top layer's") << 1 << 37 << "Q"
                                                                 << "M3" << false;
    }
    void keyLegends()
    {
        QFETCH(int, layer);
        QFETCH(int, position);
        QFETCH(QString, legend);
        QFETCH(QString, marks);
        QFETCH(bool, marked);
        const TSheetRenderer renderer = RendererOf(MixedLayout);
        const TSheetKey* key = KeyAt(renderer.Content(), layer, position);
        // Ends the test when the layer has no such position, before the null pointer would be
        // read.
        QVERIFY(key);
        QCOMPARE(key->Legend, legend);
        QCOMPARE(key->MacroMarks, marks);
        // Either kind of change marks a key. Macros alone do not, as the rows for F12 and Q show.
        QCOMPARE(key->Remapped || key->TapHold, marked);
    }

    void sheetHoldsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("title") << "Profile 3";
        QTest::newRow("top heading") << "Top layer";
        QTest::newRow("fn heading") << "Fn layer";
        QTest::newRow("macros heading") << "Macros";
        QTest::newRow("tap and hold heading") << "Tap and hold";
        QTest::newRow("top remap") << "F13";
        QTest::newRow("fn remap") << "F14";
        QTest::newRow("fn remap on two lines") << "Print Scrn";
        QTest::newRow("top tap-and-hold delay") << "200 ms";
        QTest::newRow("fn tap-and-hold delay") << "150 ms";
        // From "{-lctrl}{-lshft}{esc}{+lctrl}{+lshft}": modifiers held around a key are drawn
        // together into one chord, with shift named first although ctrl went down first.
        QTest::newRow("macro with modifiers") << "{lshift+lctrl+esc}";
        // A typed blank is shown as the open box sign U+2423, since a plain space would be hard to
        // see in print.
        QTest::newRow("macro with a blank") << QString::fromUtf8("hi\u2423there");
        // From "{-lshft}{a}{+lshft}{b}{d120}{c}": shift around the a turns it into a capital,
        // while the delay has no character and stays a token.
        QTest::newRow("macro with a delay") << "Ab{d120}c";
        QTest::newRow("co-trigger") << "Left Ctrl + F12";
        QTest::newRow("macro numbers") << "M1";
        QTest::newRow("third macro") << "M3";
        QTest::newRow("global speed") << "Global";
        QTest::newRow("repeat") << "Repeat";
        QTest::newRow("lighting") << "Wave, speed 5, left";
    }
    void sheetHoldsText()
    {
        QFETCH(QString, text);
        // Both sides go through Squeezed, so "Print Scrn" is also found where the sheet breaks it
        // over two lines.
        QVERIFY2(FSvgText.contains(Squeezed(text)), qPrintable(text));
        // The SVG has been checked by now, so a machine without pdftotext skips only the PDF half.
        if (!HasPdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY2(FPdfText.contains(Squeezed(text)), qPrintable(text));
    }

    // Searching the PDF for "Profile" or a typed word finds it: every letter is its own glyph.
    void pdfTextIsPlainLetters()
    {
        if (!HasPdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // "office" and "flow" hold ffi and fl, letter groups that many fonts join into a single
        // ligature glyph.
        const QStringList layout{"{F12}>{o}{f}{f}{i}{c}{e}{spc}{f}{l}{o}{w}"};
        TSheetRenderer renderer = RendererOf(layout, 3);
        const QString text = PdfText(SheetPdfBytes(renderer, QPageSize(QPageSize::A4)));
        QVERIFY(text.contains(QStringLiteral("Profile 3")));
        QVERIFY2(text.contains(QString::fromUtf8("office\u2423flow")), qPrintable(text));
        QString presentationForms;
        for (const QChar c : text) {
            // This range holds the ligature characters, such as U+FB03 for ffi. They are gathered
            // rather than failed one by one, so the comparison below shows which ones turned up.
            if (c.unicode() >= 0xFB00 && c.unicode() <= 0xFB4F)
                presentationForms += c;
        }
        QCOMPARE(presentationForms, QString());
    }

    void tablesOnlyWhenThereIsSomethingToList_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<bool>("macros");
        QTest::addColumn<bool>("tapHold");
        QTest::newRow("empty profile") << QStringList{} << false << false;
        QTest::newRow("remaps only") << QStringList{"[caps]>[esc]"} << false << false;
        QTest::newRow("a macro") << QStringList{"{F12}>{a}"} << true << false;
        QTest::newRow("a tap-and-hold action") << QStringList{"[F8]>[home][t&h200][lctrl]"} << false << true;
        QTest::newRow("both") << MixedLayout << true << true;
    }
    // The layer headings are there even for an empty profile, while a table's heading appears only
    // when the table has rows. Remaps are shown on the keys and call for neither table.
    void tablesOnlyWhenThereIsSomethingToList()
    {
        QFETCH(QStringList, layout);
        QFETCH(bool, macros);
        QFETCH(bool, tapHold);
        TSheetRenderer renderer = RendererOf(layout);
        const QString text = SvgText(SheetSvgBytes(renderer, QPageSize(QPageSize::A4)));
        QVERIFY(text.contains(QStringLiteral("Top layer")));
        QVERIFY(text.contains(QStringLiteral("Fn layer")));
        QCOMPARE(text.contains(QStringLiteral("Macros")), macros);
        QCOMPARE(text.contains(QStringLiteral("Tap and hold")), tapHold);
    }

    void fittedTextStaysInItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("fits as it is") << "Esc" << 30.0 << 26.0 << false << false;
        QTest::newRow("shrinks") << "Backspace" << 22.0 << 26.0 << true << false;
        // Line breaks already in the text are not wrapping: three lines come in and three go out,
        // so only the size changes.
        QTest::newRow("three lines shrink")
            << "Page Down\nLeft Ctrl\n200 ms" << 30.0 << 26.0 << true << false;
        QTest::newRow("words wrap") << "Volume Up Volume Down Mute" << 30.0 << 26.0 << true << true;
        // There is no blank to break at, so the word itself has to be split to stay within 30
        // points.
        QTest::newRow("one long word")
            << "Supercalifragilisticexpialidocious" << 30.0 << 26.0 << true << true;
        // Twenty repeats make 220 characters, too many for the box even at the smallest size, yet
        // the lines that come back must still lie inside it.
        QTest::newRow("too long for any size")
            << QString("Next Track ").repeated(20) << 30.0 << 26.0 << true << true;
        QTest::newRow("a tiny box") << "Print Scrn" << 6.0 << 4.0 << true << true;
    }
    void fittedTextStaysInItsBox()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(bool, shrunk);
        QFETCH(bool, wrapped);
        // The box lies away from the origin, so line rectangles measured from 0,0 instead of from
        // the box would fail.
        const QRectF box(100, 50, width, height);
        const QFont font = SheetFont(QStringLiteral("Arial Narrow"), 7, true);
        // Starts at the font's 7 points and may go down to 4. The checks below take any size under
        // 7 as shrunk and none under 4 as valid.
        const TFittedText fitted = FitSheetText(text, font, box, 4);
        QVERIFY(!fitted.Lines.isEmpty());
        // The loop below uses one index for both lists, so they must be equally long.
        QCOMPARE(fitted.LineRects.size(), fitted.Lines.size());
        QCOMPARE(fitted.Font.pointSizeF() < 7, shrunk);
        QCOMPARE(fitted.Wrapped, wrapped);
        QVERIFY(fitted.Font.pointSizeF() >= 4);
        for (int i = 0; i < fitted.Lines.size(); ++i) {
            QVERIFY2(Inside(fitted.LineRects[i], box), qPrintable(fitted.Lines[i]));
            // The rectangle alone is not proof enough: it could lie inside the box while the text
            // drawn in it is wider. So the line is measured again in the fitted font.
            QVERIFY2(SheetTextWidth(fitted.Font, fitted.Lines[i]) <= width + 0.01,
                     qPrintable(fitted.Lines[i]));
        }
        // A single line may be taller than the box, because a box 4 points high may not hold a
        // full line height even at the smallest size.
        QVERIFY(fitted.Lines.size() * SheetLineHeight(fitted.Font) <= height + 0.01 ||
                fitted.Lines.size() == 1);
    }

    void everyLegendStaysInItsKeyBox()
    {
        // Long names on narrow keys, on both layers.
        TSheetRenderer renderer = RendererOf({"[F1]>[hk0]", "fn [1]>[F13][t&h999][rctrl]", "[2]>[pdn]",
                                              "fn [3]>[prnt]", "{4}>{a}", "{4}{lctrl}>{b}", "{4}{lalt}>{c}"});
        // The legends get their boxes when the sheet is laid out, so this must come before Legends
        // is read.
        renderer.Paginate(TSheetRenderer::DefaultPageSize);
        for (int layer = 0; layer < 2; ++layer) {
            // Pins the number of legends on each layer; with an empty list the loops below would
            // pass without checking anything.
            QCOMPARE(renderer.Legends(layer).size(), 95);
            for (const TSheetLegend& legend : renderer.Legends(layer)) {
                for (const QRectF& line : legend.Text.LineRects)
                    QVERIFY2(Inside(line, legend.Box), qPrintable(legend.Text.Lines.join(u'|')));
                // The marks share the key's box with the legend. The 4 key has three macros in
                // this layout and so the longest marks.
                for (const QRectF& line : legend.Marks.LineRects)
                    QVERIFY2(Inside(line, legend.Box), qPrintable(legend.Marks.Lines.join(u'|')));
            }
        }
    }

    void longTablesFlowOntoFurtherPages()
    {
        TSheetRenderer renderer = RendererOf(ManyMacros(100));
        QCOMPARE(renderer.Content().Macros.size(), 100);
        renderer.Paginate(SheetLandscapeSize(QPageSize(QPageSize::A4)));
        QVERIFY(renderer.PageCount() >= 3);
        // The same renderer is laid out a second time, now as a single page that grows in height
        // instead of breaking the tables. That replaces the pages counted above.
        renderer.LayOutOnePage();
        QCOMPARE(renderer.PageCount(), 1);
        QVERIFY(renderer.PageSize(0).height() > 3 * TSheetRenderer::DefaultPageSize.height());
        if (!HasPdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString text = Squeezed(PdfText(SheetPdfBytes(renderer, QPageSize(QPageSize::A4))));
        // Cells rather than whole rows: a reader may take a lone row apart from its header in any order.
        for (const TSheetMacroRow& macro : renderer.Content().Macros) {
            QVERIFY2(text.contains(Squeezed(macro.Text)), qPrintable(macro.Number));
            QVERIFY2(text.contains(Squeezed(macro.Trigger)), qPrintable(macro.Number));
            QVERIFY2(text.contains(macro.Number), qPrintable(macro.Number));
        }
    }

    // A preview paints only the strip it exposes; the strip looks as it does in the whole sheet, the
    // tables' shading included.
    void aStripLooksAsInTheWholeSheet()
    {
        TSheetRenderer renderer = RendererOf(ManyMacros(30));
        renderer.LayOutOnePage();
        // Rounded up, so that a last part of a point still gets its row or column of pixels.
        const QSize size(qCeil(renderer.PageSize(0).width()), qCeil(renderer.PageSize(0).height()));
        auto paint = [&](const QRect& clip) {
            QImage image(size, QImage::Format_RGB32);
            // One pixel per point.
            image.setDotsPerMeterX(qRound(72 / 0.0254));
            // Dots are counted per metre: 72 per inch divided by 0.0254 is 2834.6, stored as 2835.
            // At another resolution the sheet would not fill the image as measured.
            image.setDotsPerMeterY(qRound(72 / 0.0254));
            // A new QImage holds undefined pixels, so it must be filled before painting; otherwise
            // places the page leaves bare could differ between two runs.
            image.fill(Qt::gray);
            QPainter painter(&image);
            // A null rectangle stands for no clip and paints the whole page. Each image has the
            // full size either way, so a strip has the same coordinates in both.
            if (!clip.isNull())
                painter.setClipRect(clip);
            renderer.PaintPage(painter, 0);
            return image;
        };
        const QImage whole = paint(QRect());
        // Antialiased edges under a clip may differ by a level or two; a row shaded or not, or a
        // glyph left out, differs by far more.
        const int w = size.width();
        const int h = size.height();
        // The top, the middle and the bottom of the page, with heights that need not match the
        // table rows, so that a strip may cut through one. Both pictures are cropped to the strip
        // first, because outside it the clipped one is still plain gray.
        for (const QRect& strip : {QRect(0, 0, w, 24), QRect(0, h / 2, w, 37), QRect(0, h - 60, w, 60)})
            QCOMPARE(PixelsApart(paint(strip).copy(strip), whole.copy(strip)), 0);
    }

    void pageSizeFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("page");
        QTest::newRow("United States") << "en_US" << int(QPageSize::Letter);
        // The country decides, not the language: French in Canada gets Letter, while English in
        // the United Kingdom gets A4.
        QTest::newRow("Canada") << "fr_CA" << int(QPageSize::Letter);
        QTest::newRow("Mexico") << "es_MX" << int(QPageSize::Letter);
        QTest::newRow("Philippines") << "fil_PH" << int(QPageSize::Letter);
        QTest::newRow("Germany") << "de_DE" << int(QPageSize::A4);
        QTest::newRow("United Kingdom") << "en_GB" << int(QPageSize::A4);
        QTest::newRow("Japan") << "ja_JP" << int(QPageSize::A4);
    }
    void pageSizeFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, page);
        QCOMPARE(int(SheetPageSize(QLocale(locale)).id()), page);
    }

    void eachKindWritesItsFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pageSize");
        QTest::newRow("pdf") << "sheet.pdf" << int(QPageSize::A4);
        QTest::newRow("svg") << "sheet.svg" << int(QPageSize::A4);
        QTest::newRow("png on A4") << "sheet.png" << int(QPageSize::A4);
        // The ending in capitals must be recognised as PNG too.
        QTest::newRow("png on Letter") << "Sheet.PNG" << int(QPageSize::Letter);
    }
    void eachKindWritesItsFile()
    {
        QFETCH(QString, name);
        QFETCH(int, pageSize);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QPageSize page{QPageSize::PageSizeId(pageSize)};
        TSheetRenderer renderer = RendererOf(MixedLayout);
        // WriteSheet reports by its text: empty means written, anything else is the reason it
        // failed.
        QCOMPARE(WriteSheet(path, renderer, false, page, QString()), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        switch (SheetFormatOf(path)) {
        case TSheetFormat::Pdf:
            QVERIFY(bytes.startsWith("%PDF-"));
            // A FontFile entry means that the font is embedded, so the sheet looks the same on a
            // computer that lacks it.
            QVERIFY(bytes.contains("/FontFile2") || bytes.contains("/FontFile"));
            break;
        case TSheetFormat::Svg:
            QVERIFY(bytes.contains("<svg"));
            QVERIFY(SvgText(bytes).contains(QStringLiteral("Top layer")));
            break;
        case TSheetFormat::Png: {
            const QImage image = QImage::fromData(bytes, "PNG");
            QVERIFY(!image.isNull());
            // PNG stores whole dots per metre, so the way back needs rounding: 300 dpi, for
            // instance, is stored as 11811 and comes back as 299.9994.
            QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), SheetPngDpi);
            // Points to pixels, rounded up so nothing is cut off: 842 points at 300 dpi would be
            // 3508.3 and so 3509 pixels.
            QCOMPARE(image.width(), qCeil(SheetLandscapeSize(page).width() * SheetPngDpi / 72.0));
            break;
        }
        // No row should get here; if a name stops being recognised, the test fails instead of
        // passing with nothing checked.
        case TSheetFormat::None:
            QFAIL("not a sheet name");
        }
    }

    // An export is never read back through the 4 MiB cap of the profile files: a tall PNG is written
    // whole and counts as written.
    void aPngOverFourMiBIsWritten()
    {
        // Built by hand because RendererOf would use the wave lighting; lighting key by key
        // belongs to this nearly full profile.
        const auto service = ServiceWith(NearFullLayout(), PerKeyLighting());
        TSheetOptions options;
        options.ProfileNumber = 5;
        options.Date = QDate(2026, 3, 7);
        TSheetRenderer renderer(*service, options);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("near_full.png"));
        // The answer is kept and compared last, so that a wrong size or header shows up first as
        // the more telling failure.
        const QString error = WriteSheet(path, renderer, false, QPageSize(QPageSize::A4), QString());
        const qint64 size = QFileInfo(path).size();
        // Makes sure the case is a real one: at 4194304 bytes or fewer the file would not pass the
        // cap, and the rest would prove nothing.
        QVERIFY2(size > 4 * 1024 * 1024, qPrintable(QString::number(size)));
        // Its header: the whole picture is far over the reader's allocation limit.
        QImageReader reader(path, "PNG");
        // The height comes from the page the export has just laid out. Taking off 0.01 keeps a
        // rounding error from adding a row: 5000.000001 would otherwise become 5001.
        QCOMPARE(reader.size().height(), qCeil(renderer.PageSize(0).height() * SheetPngDpi / 72.0 - 0.01));
        // An export is verified whole, never through the profile files' 4 MiB read cap.
        QCOMPARE(error, QString());
    }

    void anExistingFileIsReplacedOnlyWithForce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.svg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
        file.close();
        TSheetRenderer renderer = RendererOf(MixedLayout);
        // Without force the call must refuse with this exact message, and the check below makes
        // sure the old content is untouched.
        QCOMPARE(WriteSheetSvg(path, renderer, false, QPageSize(QPageSize::A4), QString()),
                 path + " already exists");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("mine"));
        // The same QFile is opened again after the forced write, and open fails on a file that is
        // already open.
        file.close();
        QCOMPARE(WriteSheetSvg(path, renderer, true, QPageSize(QPageSize::A4), QString()), QString());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<svg"));
    }

    void failedWritesSayWhy_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << "nowhere/sheet.pdf";
        QTest::newRow("parent is a file") << "file/sheet.pdf";
        QTest::newRow("not a sheet name") << "sheet.txt";
    }
    void failedWritesSayWhy()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        // An ordinary file named "file", so that "file/sheet.pdf" asks for a folder where none can
        // be made.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TSheetRenderer renderer = RendererOf(MixedLayout);
        const QString path = dir.filePath(relative);
        // Force is on, so a refusal cannot come from the rule about existing files. Only that
        // there is a message is checked, not its words.
        QVERIFY(!WriteSheet(path, renderer, true, QPageSize(QPageSize::A4), QString()).isEmpty());
        // A failed write must not leave a file behind, not even a partial one.
        QVERIFY(!QFileInfo(path).isFile());
    }
};

// Creates the application object before the first test runs; Qt needs one for fonts and for
// painting text.
QTEST_MAIN(TestSheetRender)
#include "test_sheet_render.moc"
