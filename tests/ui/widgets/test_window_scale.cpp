// SPDX-License-Identifier: GPL-3.0-or-later
// One scale factor per window: the factor chosen for a work area, the main window placed on
// laptop to 4K work areas, and the scaler's handling of what the code changes afterwards.
#include "support/form_control.h"
#include "support/main_window_fixture.h"

#include "ui/common/u_key_box_layout.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_label_box.h"
#include "ui/widgets/u_window_button.h"
#include "ui/widgets/u_window_scale.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// The main window's size at factor 1. The expected factors below are a work area's side divided by
// one of these two numbers.
const QSize Design(1550, 850);

// Gives the rectangle a design rectangle should have at a factor, by rounding its edges instead of
// its size. With x 3, width 3 and factor 0.5 the left edge rounds to 2 and the right edge to 3, so
// the width is 1. A neighbour that starts at 6 also lands on 3, so touching boxes still touch;
// rounding the width by itself would give 2 and an overlap.
QRect Scaled(const QRect& rect, double factor, const QPoint& offset)
{
    const int left = qRound(rect.x() * factor);
    const int top = qRound(rect.y() * factor);
    return QRect(left, top, qRound((rect.x() + rect.width()) * factor) - left,
                 qRound((rect.y() + rect.height()) * factor) - top)
        .translated(offset);
}

} // namespace

// Checks window scaling from the bare calculation up to the real main window. The first pair of
// tests covers the choice of a factor, the next two apply it through PlaceOnScreen, and the last
// two drive a TWindowScaler on a small window of their own, where each expected number can be
// worked out by hand. Expected values are in screen pixels unless they come from DesignGeometry,
// DesignFont or ToDesign.
class TestWindowScale : public QObject {
    Q_OBJECT

private slots:
    // The factor is the smaller of width / 1550 and height / 850, so the whole design fits.
    // Without fill it is also capped at 1.
    void chooseWindowScale_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<double>("factor");
        // The height decides: 728 / 850 is 0.856, less than 1366 / 1550, which is 0.881. In the
        // next row the height is 768, its ratio rises to 0.904, and the width decides instead.
        QTest::newRow("1366x768 laptop, panel 40") << QSize(1366, 728) << false << 728.0 / 850;
        QTest::newRow("1366x768 without a panel") << QSize(1366, 768) << false << 1366.0 / 1550;
        QTest::newRow("1920x1080: factor 1") << QSize(1920, 1040) << false << 1.0;
        QTest::newRow("2560x1440: factor 1") << QSize(2560, 1400) << false << 1.0;
        QTest::newRow("3840x2160: factor 1") << QSize(3840, 2120) << false << 1.0;
        QTest::newRow("exactly the design size") << Design << false << 1.0;
        QTest::newRow("below 800x600") << QSize(640, 480) << false << 640.0 / 1550;
        QTest::newRow("1366x768 maximised") << QSize(1366, 728) << true << 728.0 / 850;
        // With fill the factor may exceed 1: 1040 / 850 is 1.224 and 1920 / 1550 is 1.239, so the
        // height wins. At 3840 by 2120 the ratios are 2.477 and 2.494, and the width wins.
        QTest::newRow("1920x1080 maximised") << QSize(1920, 1040) << true << 1040.0 / 850;
        QTest::newRow("2560x1440 maximised") << QSize(2560, 1400) << true << 1400.0 / 850;
        QTest::newRow("3840x2160 maximised") << QSize(3840, 2120) << true << 3840.0 / 1550;
        // A default QSize is invalid, with both sides -1. The factor must then be 1 and not a
        // negative ratio, even with fill set.
        QTest::newRow("no screen") << QSize() << true << 1.0;
    }
    void chooseWindowScale()
    {
        QFETCH(QSize, area);
        QFETCH(bool, fill);
        QFETCH(double, factor);
        QCOMPARE(ChooseWindowScale(Design, area, fill), factor);
    }

    // The window column is the expected geometry, and offset is how far the scaled design is
    // shifted inside it. The shift is zero unless the window is maximised, when the window takes
    // the whole area and the design is centred in it.
    void placeOnScreen_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("offset");
        const double laptop = 728.0 / 850;
        // 1550 * 728 / 850 is 1327.5, which rounds to a width of 1328. Maximised on the same area,
        // 1366 - 1328 leaves 38 pixels, hence the offset of 19 in the next row.
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 728) << false << laptop << QRect(0, 0, 1328, 728)
                                  << QPoint();
        QTest::newRow("1366x768 maximised")
            << QRect(0, 0, 1366, 728) << true << laptop << QRect(0, 0, 1366, 728) << QPoint(19, 0);
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1040) << false << 1.0 << QRect(0, 0, 1550, 850)
                                   << QPoint();
        QTest::newRow("1920x1080 maximised")
            << QRect(0, 0, 1920, 1040) << true << 1040.0 / 850 << QRect(0, 0, 1920, 1040) << QPoint(12, 0);
        QTest::newRow("2560x1440 beside a 1920 screen")
            << QRect(1920, 0, 2560, 1400) << false << 1.0 << QRect(1920, 0, 1550, 850) << QPoint();
        // The design becomes 2553 pixels wide here, and half of the remaining 7 is cut down to 3.
        QTest::newRow("2560x1440 maximised")
            << QRect(0, 0, 2560, 1400) << true << 1400.0 / 850 << QRect(0, 0, 2560, 1400) << QPoint(3, 0);
        QTest::newRow("3840x2160") << QRect(0, 0, 3840, 2120) << false << 1.0 << QRect(0, 0, 1550, 850)
                                   << QPoint();
        // The width sets the factor here, so the spare room is vertical: 850 * 2.477 rounds to
        // 2106, and half of 2120 - 2106 is 7.
        QTest::newRow("3840x2160 maximised")
            << QRect(0, 0, 3840, 2120) << true << 3840.0 / 1550 << QRect(0, 0, 3840, 2120) << QPoint(0, 7);
        // The area starts at y 32, and the window must start there too. Its height is 850 * 800 /
        // 1550, rounded to 439.
        QTest::newRow("800x600 with a panel on top")
            << QRect(0, 32, 800, 568) << false << 800.0 / 1550 << QRect(0, 32, 800, 439) << QPoint();
        QTest::newRow("640x480") << QRect(0, 0, 640, 480) << false << 640.0 / 1550 << QRect(0, 0, 640, 351)
                                 << QPoint();
    }
    void placeOnScreen()
    {
        QFETCH(QRect, area);
        QFETCH(bool, maximised);
        QFETCH(double, factor);
        QFETCH(QRect, window);
        QFETCH(QPoint, offset);
        // The form uses the fixture's session and services, so the fixture is declared first and
        // is destroyed last.
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        TFormMain form(fixture.Session, fixture.Services);
        form.PlaceOnScreen(area, area.topLeft(), maximised);

        QCOMPARE(form.geometry(), window);
        QCOMPARE(WindowScale(&form), factor);
        // The 95 key boxes keep the design's arrangement at the window's scale.
        const auto& places = KeyBoxPlaces();
        for (int i = 0; i < KeyBoxCount; ++i)
            QCOMPARE(KeyBoxesOf(form)[i]->geometry(), Scaled(places[size_t(i)].Rect, factor, offset));
        // Nothing lies outside the window, and the title bar's buttons stay within the work area.
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Children that are windows themselves have their geometry in screen coordinates, so
            // comparing it with the form's own rectangle would mean nothing.
            if (!child->isWindow())
                QVERIFY2(form.rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
        // The work area is in screen coordinates, so the button's corner is mapped to them before
        // the comparison. This matters in the row whose area begins at x 1920.
        const QRect close(Control<TWindowButton>(form, "btnClose")->mapToGlobal(QPoint(0, 0)),
                          Control<TWindowButton>(form, "btnClose")->size());
        QVERIFY(area.contains(close));
        // Fonts follow the same factor, down to 7 pixels: the action rows are 15 pixels in the design.
        TMenuAction* macro = form.LayoutEditor()->ActionPanel()->ActionNamed(QStringLiteral("lblMacro"));
        QVERIFY(macro);
        // At 640 / 1550 the product is 6.2 and the lower limit of 7 applies; at 800 / 1550 it is
        // 7.7, which rounds to 8.
        QCOMPARE(macro->Label->font().pixelSize(), qMax(7, qRound(15 * factor)));
        // The title bar's glyphs too: 11 pixels in the design.
        for (const TWindowButton* button :
             {Control<TWindowButton>(form, "btnMinimize"), Control<TWindowButton>(form, "btnMaximize"),
              Control<TWindowButton>(form, "btnClose")})
            QCOMPARE(button->GlyphSize(), 11 * factor);
    }

    void restoreKeepsTheTitleBarOnTheNewScreen()
    {
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        TFormMain form(fixture.Session, fixture.Services);
        const QRect desk(0, 0, 1920, 1040);
        // At 300, 150 the window ends at 1850, 1000, inside the 1920 by 1040 desk, so the position
        // is kept as asked.
        form.PlaceOnScreen(desk, QPoint(300, 150), false);
        QCOMPARE(form.geometry(), QRect(300, 150, 1550, 850));
        form.PlaceOnScreen(desk, desk.topLeft(), true);
        // Undocked while maximised: restored on the laptop's smaller work area, the window is scaled
        // down and moved so its title bar can be reached.
        const QRect laptop(0, 0, 1366, 728);
        form.PlaceOnScreen(laptop, QPoint(300, 150), false);
        // The scaled window is 1328 by 728, so the largest x that still fits is 1366 - 1328 = 38
        // and the largest y is 0. The requested 300, 150 is pulled back to those limits.
        QCOMPARE(form.geometry(), QRect(38, 0, 1328, 728));
        QCOMPARE(WindowScale(&form), 728.0 / 850);
        // Docked again: the design size comes back.
        form.PlaceOnScreen(desk, QPoint(-400, -300), false);
        QCOMPARE(form.geometry(), QRect(0, 0, 1550, 850));
        QCOMPARE(KeyBoxesOf(form)[0]->geometry(), KeyBoxPlaces()[0].Rect);
    }

    void smallestScreensKeepTextReadable()
    {
        QWidget window;
        window.resize(400, 200);
        auto* label = new QLabel(QStringLiteral("label"), &window);
        label->setGeometry(10, 10, 200, 40);
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(13);
        label->setFont(font);
        auto* points = new QLabel(QStringLiteral("points"), &window);
        // Setting a point size on a QFont replaces its pixel size, so this label checks the fonts
        // that are measured in points.
        font.setPointSize(9);
        points->setFont(font);
        auto* styled = new QLabel(QStringLiteral("styled"), &window);
        styled->setStyleSheet(QStringLiteral("font-size: 13px; padding: 10px;"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TWindowScaler scaler(&window, QSize(400, 200), true);
        scaler.SetScale(0.3);
        // The edges 10 and 210 become 3 and 63, and 10 and 50 become 3 and 15, which gives 60 by
        // 12.
        QCOMPARE(label->geometry(), QRect(3, 3, 60, 12));
        // 13 * 0.3 would be 3.9 pixels, so the limit of 7 applies.
        QCOMPARE(label->font().pixelSize(), 7);
        // The same limit in points: 7 pixels at 96 dots per inch are 7 * 72 / 96 = 5.25, where
        // plain scaling would give 2.7.
        QCOMPARE(points->font().pointSizeF(), 5.25);
        // The limit holds for the font size alone; the padding goes from 10 to 3 pixels.
        QCOMPARE(styled->styleSheet(), QStringLiteral("font-size: 7px; padding: 3px;"));
    }

    void scalerFollowsTheCodesChanges()
    {
        QWidget window;
        window.resize(400, 200);
        auto* box = new QLabel(QStringLiteral("box"), &window);
        box->setGeometry(100, 50, 80, 40);
        QFont large(QStringLiteral("Tahoma"));
        large.setPixelSize(20);
        box->setFont(large);
        // This label gets no font of its own and takes the box's, which tests that a parent's
        // scaled font is not scaled again in the child.
        auto* inner = new QLabel(QStringLiteral("inherits"), box);
        inner->setGeometry(4, 4, 40, 20);
        auto* styled = new QLabel(QStringLiteral("styled"), &window);
        styled->setStyleSheet(
            QStringLiteral("QLabel { font-size: 20px; padding: 10px; border: 1px solid red; }"));
        styled->setGeometry(0, 100, 200, 60);
        auto* row = new QWidget(&window);
        row->setGeometry(200, 0, 200, 40);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 4, 10, 4);
        layout->setSpacing(8);
        auto* managed = new QLabel(QStringLiteral("in a layout"), row);
        managed->setFixedSize(60, 30);
        layout->addWidget(managed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* scaler = new TWindowScaler(&window, QSize(400, 200), true);
        scaler->SetScale(0.5);
        QCOMPARE(window.size(), QSize(200, 100));
        QCOMPARE(box->geometry(), QRect(50, 25, 40, 20));
        QCOMPARE(inner->geometry(), QRect(2, 2, 20, 10));
        QCOMPARE(box->font().pixelSize(), 10);
        QCOMPARE(inner->font().pixelSize(), 10); // inherited, so not scaled twice
        // The 1 pixel border stays at 1 pixel instead of vanishing at half size.
        QCOMPARE(styled->styleSheet(),
                 QStringLiteral("QLabel { font-size: 10px; padding: 5px; border: 1px solid red; }"));
        QCOMPARE(managed->minimumSize(), QSize(30, 15));
        QCOMPARE(layout->contentsMargins(), QMargins(5, 2, 5, 2));
        QCOMPARE(layout->spacing(), 4);

        // What the code sets afterwards is in design coordinates: a move keeps the design size, a
        // resize the design position, a new font or style sheet is scaled too.
        box->move(200, 100);
        // The size stays 40 by 20 because the box still has its design size of 80 by 40.
        QCOMPARE(box->geometry(), QRect(100, 50, 40, 20));
        box->resize(60, 60);
        QCOMPARE(box->geometry(), QRect(100, 50, 30, 30));
        QCOMPARE(DesignGeometry(box), QRect(200, 100, 60, 60));
        large.setPixelSize(30);
        box->setFont(large);
        QCOMPARE(box->font().pixelSize(), 15);
        QCOMPARE(DesignFont(box).pixelSize(), 30);
        styled->setStyleSheet(QStringLiteral("QLabel { font-size: 16px; }"));
        QCOMPARE(styled->styleSheet(), QStringLiteral("QLabel { font-size: 8px; }"));
        // Created after the scaler was attached, so the scaler has to notice a child that it did
        // not find at the start.
        auto* late = new QLabel(QStringLiteral("late"), &window);
        late->setGeometry(20, 20, 100, 50);
        late->show();
        QCOMPARE(late->geometry(), QRect(10, 10, 50, 25));
        QCOMPARE(ToDesign(&window, QRect(10, 10, 50, 25)), QRect(20, 20, 100, 50));

        // Back at factor 1 everything is exactly the design again.
        scaler->SetScale(1.0);
        QCOMPARE(window.size(), QSize(400, 200));
        // The box returns to the values last set in design coordinates, not to the 100, 50, 80, 40
        // it had when the scaler was attached.
        QCOMPARE(box->geometry(), QRect(200, 100, 60, 60));
        QCOMPARE(box->font().pixelSize(), 30);
        QCOMPARE(managed->minimumSize(), QSize(60, 30));
        QCOMPARE(late->geometry(), QRect(20, 20, 100, 50));
        QCOMPARE(styled->styleSheet(), QStringLiteral("QLabel { font-size: 16px; }"));
    }
};

QTEST_MAIN(TestWindowScale)
#include "test_window_scale.moc"
