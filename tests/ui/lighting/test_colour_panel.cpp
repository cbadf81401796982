// SPDX-License-Identifier: GPL-3.0-or-later
// The two colour panels: ring, decimal and hex edits, pre-mixed and custom swatches, drag and
// drop, "Add to custom colors" and the custom colours in app_settings.txt.
#include "lighting_fixture.h"

#include "formats/u_profile_document.h"

#include <QAction>
#include <QLineEdit>
#include <QMimeData>

using namespace quillmap;
using namespace quillmap::testing;
using E = LightingEffect;

// Drives the effect and base colour panels through a fresh fixture per test and checks that one
// colour shows up alike in the edits, the ring, the preview swatch and the lighting service.
// Colours are integers with red in the low byte, so 0x0080FF is the orange shown as #FF8000. An
// input path ends in the panel or editor, which stores the colour for the current effect or, where
// the effect has none, keeps it for painting. Custom colours are numbered 1 to 12 across both
// panels, while the swatches inside a panel count from 0. MarkSaved clears the changed flag, so it
// has to run just before the action whose effect on the flag is tested.
class TestColourPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<TLightingFixture> F;

    // The three edits and the hex edit of a panel as text.
    static QString Edits(const TColourPanel& panel)
    {
        // The hex text comes last, as the fourth comma-separated field, which lets decimalEdits
        // cut it out again with section(',', 3).
        return panel.eRed->text() + u',' + panel.eGreen->text() + u',' + panel.eBlue->text() + u',' +
               panel.eHTML->text();
    }

private slots:
    // Qt Test calls init before and cleanup after each test function and each data row, so no row
    // sees the colours, files or timers of the row before.
    void init() { F = std::make_unique<TLightingFixture>(); }
    void cleanup() { F.reset(); }

    void accessibleNames()
    {
        QCOMPARE(F->EffectPanel().eRed->accessibleName(), QStringLiteral("Red"));
        QCOMPARE(F->EffectPanel().eHTML->accessibleName(), QStringLiteral("Hex"));
        // Both panels have the same edits, so the base panel's names carry a prefix that lets a
        // screen reader tell them apart.
        QCOMPARE(F->BasePanel().eGreen->accessibleName(), QStringLiteral("Base Green"));
        QCOMPARE(F->BasePanel().eHTML->accessibleName(), QStringLiteral("Base Hex"));
        QCOMPARE(F->EffectPanel().PreMixedSwatch(6)->accessibleName(), QStringLiteral("#FF8000"));
        // The base panel continues the numbering after the six custom colours of the effect panel:
        // index 2 is 6 + 2 + 1 = 9. An empty swatch is named by its number, a filled one by its
        // hex colour.
        QCOMPARE(F->BasePanel().CustomSwatch(2)->accessibleName(), QStringLiteral("Custom color 9"));
        QCOMPARE(F->EffectPanel().eRed->focusPolicy(), Qt::ClickFocus);
        // Seven characters are a '#' and six digits. The hexEdit row with seven characters and no
        // '#' just fits.
        QCOMPARE(F->EffectPanel().eHTML->maxLength(), 7);
    }

    void preMixedOrder()
    {
        // Same colours at the same places; the base panel numbers them in its own order.
        QStringList effect;
        QStringList base;
        for (int place = 0; place < 10; ++place) {
            QCOMPARE(F->BasePanel().PreMixedSwatch(place)->Color(),
                     F->EffectPanel().PreMixedSwatch(place)->Color());
            effect << ColourHex(F->EffectPanel().PreMixedSwatch(place)->Color());
            // Dropping the first 13 characters of the object name leaves the swatch's number.
            // Colours are compared by place and the numbers separately, because the two panels
            // agree on the first and not on the second.
            base << F->BasePanel().PreMixedSwatch(place)->objectName().mid(13);
        }
        QCOMPARE(effect, QStringList({"#FFFFFF", "#FFFF00", "#FF0000", "#00FF00", "#0000FF", "#FF00FF",
                                      "#FF8000", "#0080FF", "#00FFFF", "#000000"}));
        QCOMPARE(base, QStringList({"11", "13", "19", "17", "20", "12", "14", "16", "15", "18"}));
    }

    // After an optional '#', exactly six characters are taken as a colour, and if they are not hex
    // digits the result is white. With another length the edit goes back to the current colour.
    // The stored value has its bytes reversed against the text: 00ff80 is red 0, green 255, blue
    // 128, hence 0x80FF00.
    void hexEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        QTest::newRow("with #") << "#00ff80"
                                << "0,255,128,#00FF80" << 0x80FF00;
        QTest::newRow("without #") << "00ff80"
                                   << "0,255,128,#00FF80" << 0x80FF00;
        QTest::newRow("five digits restore") << "#12345"
                                             << "0,0,255,#0000FF" << 0xFF0000;
        QTest::newRow("bad digits give white") << "GG0000"
                                               << "255,255,255,#FFFFFF" << 0xFFFFFF;
        // Six characters long, so it is parsed and not restored. QString's own hex conversion
        // would accept the sign and give 0x10000, so the digits have to be checked one by one.
        QTest::newRow("sign is no digit") << "+10000"
                                          << "255,255,255,#FFFFFF" << 0xFFFFFF;
        QTest::newRow("empty restores") << ""
                                        << "0,0,255,#0000FF" << 0xFF0000;
        QTest::newRow("only #") << "#"
                                << "0,0,255,#0000FF" << 0xFF0000;
        QTest::newRow("seven characters") << "1234567"
                                          << "0,0,255,#0000FF" << 0xFF0000;
        // Six characters but more than six bytes in UTF-8; the white result shows that the length
        // is counted in characters.
        QTest::newRow("non-Latin text")
            << QString::fromUtf8("\u00e9\u4e2d\u6587\u00e9\u00e9\u00e9") << "255,255,255,#FFFFFF" << 0xFFFFFF;
    }
    void hexEdit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        F->Choose(E::Reactive);
        // Blue is the colour the restoring rows must come back to, shown as 0,0,255,#0000FF.
        F->Editor().SetEffectColor(0xFF0000);
        TColourPanel& panel = F->EffectPanel();
        panel.eHTML->setText(typed);
        // Setting the text alone applies nothing; the exit handler is what parses it and passes
        // the colour on to the service, the ring and the preview swatch.
        panel.eHTMLExit(panel.eHTML);
        QCOMPARE(Edits(panel), shown);
        QCOMPARE(F->Service().ReactiveColour(), stored);
        QCOMPARE(panel.ringPicker->SelectedColor(), stored);
        QCOMPARE(panel.colorPreview->Color(), stored);
        // A change of the effect colour repaints the preview once, shortly after.
        QCOMPARE(F->Player().MonochromeTimer->isActive(), stored != 0xFF0000);
    }

    void hexRestoresItsOwnPanel()
    {
        F->Choose(E::Rain);
        // The two colours differ so that a restore from the wrong one is seen: the base edit must
        // return to green, and #FF0000 would mean it had taken the effect colour.
        F->Editor().SetEffectColor(0x0000FF);
        F->Editor().SetBaseColor(0x00FF00);
        F->BasePanel().eHTML->setText(QStringLiteral("#12345"));
        F->BasePanel().eHTMLExit(F->BasePanel().eHTML);
        QCOMPARE(F->BasePanel().eHTML->text(), QStringLiteral("#00FF00"));
        QCOMPARE(F->Service().RainBase(), 0x00FF00);
    }

    void decimalEdits_data()
    {
        QTest::addColumn<QString>("red");
        QTest::addColumn<QString>("shown");
        QTest::newRow("300 clamps") << "300"
                                    << "255,0,0,#FF0000";
        QTest::newRow("-1 clamps") << "-1"
                                   << "0,0,0,#000000";
        QTest::newRow("empty is 0") << ""
                                    << "0,0,0,#000000";
        // Only plain integers count. Read as a floating-point number this would be 1000 and clamp
        // to 255.
        QTest::newRow("1e3 is 0") << "1e3"
                                  << "0,0,0,#000000";
        // Far beyond the range of an int, where QString::toInt fails and returns 0. The number
        // must still clamp to the upper end and not be treated like text.
        QTest::newRow("200 digits") << QString(200, u'9') << "255,0,0,#FF0000";
        QTest::newRow("pasted text") << "red"
                                     << "0,0,0,#000000";
        QTest::newRow("12") << "12"
                            << "12,0,0,#0C0000";
    }
    void decimalEdits()
    {
        QFETCH(QString, red);
        QFETCH(QString, shown);
        F->Choose(E::Monochrome);
        F->Editor().SetEffectColor(0);
        TColourPanel& panel = F->EffectPanel();
        panel.eRed->setText(red);
        panel.rgbExit(panel.eRed);
        QCOMPARE(Edits(panel), shown);
        // Section 3 of the expected text is the hex field, so "12,0,0,#0C0000" also gives the
        // value that must have reached the service.
        QCOMPARE(ColourHex(F->Service().MonoColour()), shown.section(u',', 3));
    }

    void upAndDown_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        QTest::newRow("up at 255") << "255" << int(Qt::Key_Up) << "255";
        QTest::newRow("down at 0") << "0" << int(Qt::Key_Down) << "0";
        QTest::newRow("up") << "7" << int(Qt::Key_Up) << "8";
        // Text that is no number counts as 0, and a step down from there stays at 0.
        QTest::newRow("down from text") << "x" << int(Qt::Key_Down) << "0";
    }
    void upAndDown()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, result);
        F->Choose(E::Starlight);
        F->Editor().SetBaseColor(0x000000);
        TColourPanel& panel = F->BasePanel();
        panel.eGreen->setText(start);
        // Saved after the text is set and before the key goes down, so a changed flag can come
        // only from the key events.
        F->Form->Document()->MarkSaved();
        QTest::keyPress(panel.eGreen, Qt::Key(key));
        QCOMPARE(panel.eGreen->text(), result);
        // Applied only when the key comes up.
        QCOMPARE(F->Form->Document()->LightingChanged(), false);
        QTest::keyRelease(panel.eGreen, Qt::Key(key));
        // Green is the second byte, so 8 is stored as 0x000800; red and blue stay 0 from the black
        // set above. In the row "down at 0" the stored colour is the same as before, and the
        // release marks the lighting changed all the same.
        QCOMPARE(F->Service().StarBase(), result.toInt() << 8);
        QCOMPARE(F->Form->Document()->LightingChanged(), true);
    }

    void preMixedUnderMarlowindOnlyPaints()
    {
        F->Choose(E::Marlowind);
        // A copy, not a reference: it has to keep the old values for the comparison after the
        // click.
        const TLayerLighting before = F->Service().Lighting[0];
        F->Form->Document()->MarkSaved();
        // Place 6 is orange. Marlowind has no effect colour of its own, so the choice moves the
        // ring but leaves the stored colours, the changed flag and the preview timer alone.
        F->EffectPanel().colorPreMixedClick(6);
        QCOMPARE(F->EffectPanel().ringPicker->SelectedColor(), 0x0080FF);
        QCOMPARE(F->Form->Document()->LightingChanged(), false);
        QCOMPARE(F->Service().Lighting[0].MonoColour, before.MonoColour);
        QCOMPARE(F->Service().Lighting[0].ReactiveColour, before.ReactiveColour);
        QCOMPARE(F->Player().MonochromeTimer->isActive(), false);
    }

    void swatchPressesChooseColours()
    {
        F->Choose(E::Loop);
        // The right button chooses as well as the left. Place 1 is yellow, 0x00FFFF with red in
        // the low byte.
        QTest::mousePress(F->BasePanel().PreMixedSwatch(1), Qt::RightButton);
        QCOMPARE(F->Service().LoopBase(), 0x00FFFF);
        // An empty custom swatch ignores the press.
        QTest::mousePress(F->EffectPanel().CustomSwatch(0), Qt::LeftButton);
        // 65280 is 0x00FF00, the green Loop had before the press.
        QCOMPARE(F->Service().LoopColour(), 65280);
        F->Editor().custColorDragDrop(1, 0x102030);
        QTest::mousePress(F->EffectPanel().CustomSwatch(0), Qt::LeftButton);
        QCOMPARE(F->Service().LoopColour(), 0x102030);
    }

    void ringChangesTheColour()
    {
        F->Choose(E::Reactive);
        TColourRing& ring = *F->EffectPanel().ringPicker;
        // The press further down is aimed at SquareRect, so the ring gets a real size before that.
        ring.resize(ring.sizeHint());
        ring.SetSelectedColor(0x00FF00);
        QCOMPARE(F->Service().ReactiveColour(), 0x00FF00);
        QCOMPARE(F->EffectPanel().eHTML->text(), QStringLiteral("#00FF00"));
        // Keyboard: darker by ten steps.
        QTest::keyClick(&ring, Qt::Key_Down, Qt::ShiftModifier);
        // Full brightness is 255, and ten less is 245 or 0xF5; hue and saturation stay.
        QCOMPARE(F->Service().ReactiveColour(), 0x00F500);
        // A press in the square's centre: half saturation, half brightness of the green hue.
        QTest::mousePress(&ring, Qt::LeftButton, {}, ring.SquareRect().center().toPoint());
        QCOMPARE(ring.Hue(), 120);
        // The centre is rounded to a whole pixel, so the brightness may miss 128 by a little. For
        // the same reason the stored colour is compared with the ring's and not with a constant.
        QVERIFY(qAbs(ring.Value() - 128) <= 3);
        QCOMPARE(F->Service().ReactiveColour(), ring.SelectedColor());
        QCOMPARE(F->EffectPanel().eHTML->text(), ColourHex(ring.SelectedColor()));
    }

    void dropAndSave()
    {
        const QString path = F->AppSettingsPath();
        F->Editor().custColorDragDrop(8, 0x0080FF);
        QCOMPARE(F->BasePanel().CustomSwatch(1)->Color(), 0x0080FF);
        QCOMPARE(F->BasePanel().CustomSwatch(1)->accessibleName(), QStringLiteral("#FF8000"));
        // The file holds red, green and blue in decimal, the reverse of the byte order in the
        // integer: 0x0080FF becomes [255][128][0].
        QVERIFY(ReadAll(path).contains("cust_color_8=[255][128][0]"));
        // The same colour again saves nothing.
        QFile::remove(path);
        F->Editor().custColorDragDrop(8, 0x0080FF);
        // With the file deleted first, its absence proves that the repeated drop did not write.
        QVERIFY(!QFile::exists(path));
    }

    void failedSaveIsNotReported()
    {
        // A folder where the file should be: the write fails, and nobody is told.
        QVERIFY(QDir().mkpath(F->AppSettingsPath()));
        F->Editor().custColorDragDrop(2, 0x00FF00);
        // The colour is kept in memory although it could not be written.
        QCOMPARE(F->Editor().CustomColour(2), 0x00FF00);
        QCOMPARE(F->Files->Services.Titles(), QStringList());
    }

    void dropThroughTheSwatch()
    {
        QMimeData data;
        // The drag carries the colour as decimal text, here "65280", so DroppedColor has to parse
        // it and answers NoColour for text that is no number.
        data.setData(TColourSwatch::MimeType(), QByteArray::number(0x00FF00));
        QCOMPARE(TColourSwatch::DroppedColor(&data), 0x00FF00);
        // A drop reaches only the widget the drag entered.
        TColourSwatch* target = F->EffectPanel().CustomSwatch(3);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        // Index 3 of the effect panel is custom colour 4.
        QCOMPARE(F->Editor().CustomColour(4), 0x00FF00);
        QMimeData junk;
        junk.setData(TColourSwatch::MimeType(), "not a colour");
        QCOMPARE(TColourSwatch::DroppedColor(&junk), NoColour);
    }

    void addToCustomColors()
    {
        F->Editor().SetEffectColor(0x0000FF);
        for (int n = 1; n <= 11; ++n) {
            // Leaves 3 and 12 empty. The numbers themselves serve as colours, so the filled places
            // differ from each other and from the colours added below.
            if (n != 3)
                F->Editor().custColorDragDrop(n, n);
        }
        F->EffectPanel().miAddCustColor->trigger();
        QCOMPARE(F->Editor().CustomColour(3), 0x0000FF);
        F->EffectPanel().miAddCustColor->trigger();
        // The first free place is taken, without looking for the colour among the filled ones: red
        // is already at 3 and is added again at 12.
        QCOMPARE(F->Editor().CustomColour(12), 0x0000FF);
        // All twelve filled: nothing happens and nothing is written.
        QFile::remove(F->AppSettingsPath());
        F->Editor().SetEffectColor(0x00FFFF);
        F->EffectPanel().miAddCustColor->trigger();
        for (int n = 1; n <= 12; ++n)
            QVERIFY(F->Editor().CustomColour(n) != 0x00FFFF);
        QVERIFY(!QFile::exists(F->AppSettingsPath()));
    }

    void demoModeWritesNothing()
    {
        // Destroys the fixture made by init first; assigning alone would build the new one while
        // the old still exists.
        F.reset();
        F = std::make_unique<TLightingFixture>(QString(), true);
        // Starting up must not have written the file either, or the check after the drop would say
        // nothing about the drop.
        QVERIFY2(!QFile::exists(F->AppSettingsPath()), "written before the drop");
        F->Editor().custColorDragDrop(1, 0x123456);
        QCOMPARE(F->Editor().CustomColour(1), 0x123456);
        // The file service holds the colour too, which is how it outlives the editor's tab being
        // left and opened again.
        QCOMPARE(F->Form->FileService()->CustomColour(1), 0x123456);
        QVERIFY(!QFile::exists(F->AppSettingsPath()));
        // Reopening the tab keeps the colour held in memory.
        F->Form->SwitchTab(TMainTab::Layout);
        F->Form->SwitchTab(TMainTab::Lighting);
        QCOMPARE(F->Editor().CustomColour(1), 0x123456);
    }

    void storedSwatchesAreLoaded()
    {
        F.reset();
        F = std::make_unique<TLightingFixture>(QString(), false,
                                               QByteArray("cust_color_1=[255][0][0]\r\n"
                                                          "cust_color_2=[1][2]\r\n"
                                                          "cust_color_3=red\r\n"
                                                          "cust_color_10=[0][0][255]\r\n"
                                                          "cust_color_12=[0][-5][255]\r\n"));
        // A line needs three numbers in range. Two parts, a word or a negative part leave the
        // swatch empty, while the decimal edits would clamp -5 to 0.
        QCOMPARE(F->Editor().CustomColour(1), 0x0000FF);
        QCOMPARE(F->Editor().CustomColour(2), NoColour);
        QCOMPARE(F->Editor().CustomColour(3), NoColour);
        QCOMPARE(F->Editor().CustomColour(10), 0xFF0000);
        QCOMPARE(F->Editor().CustomColour(12), NoColour);
        QCOMPARE(F->EffectPanel().CustomSwatch(1)->accessibleName(), QStringLiteral("Custom color 2"));
    }

    // Breathe and Wave keep neither colour, so setting one there must not mark the lighting
    // changed. Rain is the row that stores both.
    void colourSettersStoreByEffect_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<bool>("effectStored");
        QTest::addColumn<bool>("baseStored");
        QTest::newRow("Monochrome") << int(E::Monochrome) << true << false;
        QTest::newRow("Ripple") << int(E::Ripple) << true << false;
        QTest::newRow("Rain") << int(E::Rain) << true << true;
        QTest::newRow("Breathe") << int(E::Breathe) << false << false;
        QTest::newRow("Wave") << int(E::Wave) << false << false;
    }
    void colourSettersStoreByEffect()
    {
        QFETCH(int, effect);
        QFETCH(bool, effectStored);
        QFETCH(bool, baseStored);
        F->Choose(effect);
        F->Form->Document()->MarkSaved();
        F->Editor().SetEffectColor(0x010203);
        QCOMPARE(F->Form->Document()->LightingChanged(), effectStored);
        // Clears the flag left by the effect colour, so the next check sees the base colour alone.
        F->Form->Document()->MarkSaved();
        F->Editor().SetBaseColor(0x040506);
        QCOMPARE(F->Form->Document()->LightingChanged(), baseStored);
        const TLayerLighting& l = F->Service().Lighting[0];
        const int effectColours[] = {l.MonoColour, l.RippleColour, l.RainColour};
        // Exactly one of the three fields may take the colour: this catches a setter that writes
        // to the wrong effect as well as one that writes to several.
        QCOMPARE(std::count(std::begin(effectColours), std::end(effectColours), 0x010203),
                 effectStored ? 1 : 0);
        QCOMPARE(l.RainBase == 0x040506, baseStored);
    }
};

// Creates the QApplication the widgets need and runs the slots. The class is declared in this
// source file, so its moc output is included below.
QTEST_MAIN(TestColourPanel)
#include "test_colour_panel.moc"
