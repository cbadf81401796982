// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's frame: moving it by its background, maximise and restore within the work area, and the
// dark look of what Qt draws itself.
#include "support/form_control.h"
#include "support/main_window_fixture.h"

#include "ui/common/u_dark_look.h"
#include "ui/common/u_file_dialogs.h"
#include "ui/common/u_keyboard_picture.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_window_scale.h"

#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QScreen>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// Checks how the main window is placed, dragged and coloured, using made-up mouse events and
// direct calls. Placement is tested as plain arithmetic on rectangles and again through the
// maximise button. The drag test sends press, move and release straight to the window, in that
// order, without moving the real pointer.
void SendMouse(QWidget& widget, QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons)
{
    const QPointF global = widget.mapToGlobal(QPointF(local));
    // A move is caused by no button, so the held ones are given in buttons alone. For a release
    // the caller passes NoButton, as the left button is then already up.
    QMouseEvent event(type, QPointF(local), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

class TestWindowFrame : public QObject {
    Q_OBJECT

private slots:
    void keepTitleBarOnScreen_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("placed");
        // The area covers x from 0 to 1366 and y from 30 to 768, which the rows below work from.
        const QRect area(0, 30, 1366, 738);
        QTest::newRow("inside stays") << QRect(10, 40, 800, 600) << QRect(10, 40, 800, 600);
        QTest::newRow("title bar above the top") << QRect(100, -200, 800, 600) << QRect(100, 30, 800, 600);
        // Pushed back until the right edges meet: 1366 - 800 = 566. The next row does the same
        // downwards: 768 - 600 = 168.
        QTest::newRow("off the right") << QRect(1000, 40, 800, 600) << QRect(566, 40, 800, 600);
        QTest::newRow("below the bottom") << QRect(0, 500, 800, 600) << QRect(0, 168, 800, 600);
        // A window that cannot fit keeps its size and is put at the area's top left corner, so the
        // title bar stays in reach.
        QTest::newRow("larger than the area") << QRect(-300, -300, 1550, 850) << QRect(0, 30, 1550, 850);
    }
    void keepTitleBarOnScreen()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, placed);
        QCOMPARE(KeepTitleBarOnScreen(window, QRect(0, 30, 1366, 738)), placed);
    }

    void restoreReturnsToTheLastPlace()
    {
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        TFormMain form(fixture.Session, fixture.Services);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // An offset from the corner, so that the restored place can be told from the maximised
        // one.
        form.move(area.topLeft() + QPoint(7, 9));
        const QRect before = form.geometry();
        form.btnMaximizeClick();
        QCOMPARE(form.geometry(), area);
        form.btnMaximizeClick();
        // On a small screen the window may not fit where it was, so the expected place goes
        // through the same correction.
        QCOMPARE(form.geometry(), KeepTitleBarOnScreen(before, area));
        QVERIFY(form.geometry().top() >= area.top());
    }

    void backgroundDragsTheWindow()
    {
        TMainWindowFixture fixture;
        fixture.UseRootAsVDrive();
        TFormMain form(fixture.Session, fixture.Services);
        const QPoint start = form.pos();
        // A spot of bare background between the left column and the keyboard.
        const QPoint spot(Control(form, "imgKeyboardBack")->x() - 4,
                          Control(form, "imgKeyboardBack")->y() + 40);
        // Makes sure that no child widget lies there, since a child would be the one to get a real
        // click.
        QCOMPARE(form.childAt(spot), nullptr);
        SendMouse(form, QEvent::MouseButtonPress, spot, Qt::LeftButton);
        SendMouse(form, QEvent::MouseMove, spot + QPoint(30, 20), Qt::LeftButton);
        // The window has moved by now, so this local point lies another (30, 20) further on the
        // screen; a release that still dragged would show in the check below.
        SendMouse(form, QEvent::MouseButtonRelease, spot + QPoint(30, 20), Qt::NoButton);
        QCOMPARE(form.pos(), start + QPoint(30, 20));
        // With the button up, a further move has to leave the window where it is.
        SendMouse(form, QEvent::MouseMove, spot + QPoint(90, 90), Qt::NoButton);
        QCOMPARE(form.pos(), start + QPoint(30, 20));
    }

    void fileDialogIsDark()
    {
        QFileDialog dialog;
        PrepareFileDialog(dialog);
        // A palette has no effect on the system's own dialog, so the colours below depend on Qt
        // drawing it.
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor("#191919"));
        QCOMPARE(dialog.palette().color(QPalette::Base), QColor("#262626"));
        QCOMPARE(dialog.palette().color(QPalette::Highlight), QColor("#1E9AD6"));
    }
};

QTEST_MAIN(TestWindowFrame)
#include "test_window_frame.moc"
