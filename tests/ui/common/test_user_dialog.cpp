// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "support/fake_services.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_user_dialog.h"
#include "ui/widgets/u_border_line.h"
#include "ui/widgets/u_picture_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <memory>

using namespace quillmap;

namespace {

// A real dialog, prepared and shown without a modal loop.
std::unique_ptr<TFormUserDialog> ShownDialog(const TUserDialogRequest& request)
{
    auto dialog = std::make_unique<TFormUserDialog>();
    dialog->Prepare(request);
    dialog->show();
    // Waits for the window system to show the window, which gives it its final geometry for the
    // layout checks. Callers must test for null, the result when it doesn't appear in time.
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        return nullptr;
    return dialog;
}

// Gives the first button with the caption, or null if the dialog has none.
TPictureButton* ButtonByCaption(const TFormUserDialog& dialog, const QString& caption)
{
    for (TPictureButton* button : dialog.Buttons()) {
        if (button->Caption() == caption)
            return button;
    }
    return nullptr;
}

// The captions in the order of Buttons(), which the layout tests show to run from left to right.
QStringList Captions(const TFormUserDialog& dialog)
{
    QStringList captions;
    for (TPictureButton* button : dialog.Buttons())
        captions << button->Caption();
    return captions;
}

} // namespace

// Drives the real dialog with synthetic clicks, keys and mouse moves and checks its layout and its
// answer. A test builds a request, lets ShownDialog prepare and show it without a modal loop, acts
// on it and reads FinalResult, so nothing blocks waiting for a user. The last two tests add the
// keyboard hook, and the final one replaces the dialog by scripted services.
class TestUserDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Gives text set in Tahoma a known replacement on machines without that font.
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    }

    void cleanup() {}

    void standardButtons_data()
    {
        // A bit set: 3 covers Yes and No, 4 is OK and 8 is Cancel. So 11 = 3 + 8 gives Yes, No,
        // Cancel.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("ok") << 4 << QStringList{"OK"};
        QTest::newRow("yes no") << 3 << QStringList{"Yes", "No"};
        QTest::newRow("yes no cancel") << 11 << QStringList{"Yes", "No", "Cancel"};
        // The order on screen is fixed as Yes, No, OK, Cancel, which differs from the results'
        // numeric order.
        QTest::newRow("all four") << 15 << QStringList{"Yes", "No", "OK", "Cancel"};
    }

    void standardButtons()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, captions);
        auto dialog =
            ShownDialog(MakeUserDialogRequest("Title", "Message", DialogKindQuestion, 0, {}, {}, 210, flags));
        QVERIFY(dialog);
        QCOMPARE(Captions(*dialog), captions);
        // The request asks for width 0, which stands for the design width of 581.
        QCOMPARE(dialog->width(), 581);
        const QVector<TPictureButton*> buttons = dialog->Buttons();
        const int n = static_cast<int>(buttons.size());
        for (int i = 0; i < n; ++i) {
            QCOMPARE(buttons[i]->objectName(), QStringLiteral("btn%1").arg(i + 1));
            // Buttons are 90 wide with a gap of 10 and are set from the right edge. With two of
            // them the first starts at 581 - 200 = 381 and the second at 481.
            QCOMPARE(buttons[i]->geometry(), QRect(581 - (n - i) * 100, 169, 90, 32));
            QCOMPARE(buttons[i]->accessibleName(), captions[i]);
        }
        // QRect's right() is the last pixel inside, hence the + 1. The last button ends at 481 +
        // 90 = 571, leaving a margin of 10.
        QCOMPARE(buttons.last()->geometry().right() + 1, 581 - 10);
    }

    void buttonResults_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("ticked");
        // Yes is 6, No 7, Cancel 2 and OK 1. A ticked box adds 100, so a ticked Yes gives 106 and
        // callers can read both answers from one number.
        QTest::addColumn<int>("result");
        QTest::newRow("yes") << 11 << "Yes" << false << 6;
        QTest::newRow("no") << 11 << "No" << false << 7;
        QTest::newRow("cancel") << 11 << "Cancel" << false << 2;
        QTest::newRow("ok") << 4 << "OK" << false << 1;
        QTest::newRow("ticked yes") << 11 << "Yes" << true << 106;
        QTest::newRow("ticked no") << 11 << "No" << true << 107;
        QTest::newRow("ticked ok") << 4 << "OK" << true << 101;
    }

    void buttonResults()
    {
        QFETCH(int, flags);
        QFETCH(QString, caption);
        QFETCH(bool, ticked);
        QFETCH(int, result);
        auto dialog = ShownDialog(
            MakeUserDialogRequest("Title", "Message", 3, 0, HideNotificationText, {}, 210, flags));
        QVERIFY(dialog);
        // The box must be ticked before the button is clicked, since the click closes the dialog
        // and settles the result.
        if (ticked)
            QTest::mouseClick(dialog->chkCheckBox, Qt::LeftButton);
        QTest::mouseClick(ButtonByCaption(*dialog, caption), Qt::LeftButton);
        QCOMPARE(dialog->isVisible(), false);
        QCOMPARE(dialog->FinalResult(), result);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("result");
        QTest::newRow("enter answers yes") << int(Qt::Key_Return) << false << 6;
        QTest::newRow("keypad enter answers yes") << int(Qt::Key_Enter) << false << 6;
        QTest::newRow("esc answers cancel") << int(Qt::Key_Escape) << false << 2;
        QTest::newRow("ticked enter") << int(Qt::Key_Return) << true << 106;
        // Cancelling carries the tick too: 2 + 100 = 102.
        QTest::newRow("ticked esc") << int(Qt::Key_Escape) << true << 102;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, ticked);
        QFETCH(int, result);
        auto dialog =
            ShownDialog(MakeUserDialogRequest("Title", "Message", 3, 0, HideNotificationText, {}, 210, 11));
        QVERIFY(dialog);
        dialog->chkCheckBox->setChecked(ticked);
        // Sent to the dialog itself and not to a button, so the answer doesn't depend on which
        // widget has the focus.
        QTest::keyClick(dialog.get(), Qt::Key(key));
        QCOMPARE(dialog->isVisible(), false);
        QCOMPARE(dialog->FinalResult(), result);
    }

    void closeButtonCancels()
    {
        // Flags 3 give only Yes and No, yet the close button still answers 2, so callers must
        // expect Cancel even when no such button is offered.
        auto dialog = ShownDialog(MakeUserDialogRequest("Title", "Message", 0, 0, {}, {}, 210, 3));
        QVERIFY(dialog);
        QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
        QCOMPARE(dialog->FinalResult(), 2);
    }

    void checkBox()
    {
        // No check box text in the request: both the box and its label stay hidden.
        auto plain = ShownDialog(MakeUserDialogRequest("Title", "Message", 2));
        QVERIFY(plain);
        QCOMPARE(plain->chkCheckBox->isVisible(), false);
        QCOMPARE(plain->lblCheckBox->isVisible(), false);

        auto dialog = ShownDialog(MakeUserDialogRequest("Title", "Message", 2, 0, HideNotificationText));
        QVERIFY(dialog);
        QCOMPARE(dialog->lblCheckBox->text(), QStringLiteral("Hide this notification?"));
        QCOMPARE(dialog->chkCheckBox->isVisible(), true);
        // Level with the button line, left of the buttons.
        QCOMPARE(dialog->lblCheckBox->geometry().center().y(),
                 dialog->Buttons().first()->geometry().center().y());
        QCOMPARE(dialog->chkCheckBox->geometry().center().y(),
                 dialog->Buttons().first()->geometry().center().y());
        QVERIFY(dialog->lblCheckBox->geometry().right() < dialog->Buttons().first()->x());
        // A click on the label toggles the box as a click on the box would, on and then off again.
        QTest::mouseClick(dialog->lblCheckBox, Qt::LeftButton);
        QCOMPARE(dialog->chkCheckBox->isChecked(), true);
        QTest::mouseClick(dialog->lblCheckBox, Qt::LeftButton);
        QCOMPARE(dialog->chkCheckBox->isChecked(), false);
    }

    void pictureForKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("picture");
        QTest::newRow("warning") << 0 << 0;
        QTest::newRow("error") << 1 << 1;
        QTest::newRow("information") << 2 << 2;
        QTest::newRow("question") << 3 << 3;
        // Kind 4 shares the question picture, so from kind 5 on the picture index is one less than
        // the kind. An unknown kind such as 42 also falls back to picture 3.
        QTest::newRow("kind 4 asks") << 4 << 3;
        QTest::newRow("settings dark") << 5 << 4;
        QTest::newRow("settings light") << 6 << 5;
        QTest::newRow("unknown") << 42 << 3;
    }

    void pictureForKind()
    {
        QFETCH(int, kind);
        QFETCH(int, picture);
        // Not shown at all: Prepare alone must choose the picture.
        TFormUserDialog dialog;
        dialog.Prepare(MakeUserDialogRequest("Title", "Message", kind));
        QCOMPARE(dialog.PictureIndex(), picture);
        // Copies of a pixmap share its cache key, so equal keys prove that the label shows this
        // very picture without comparing pixels.
        QCOMPARE(dialog.imgDialog->pixmap().cacheKey(), dialog.ilDialog[picture].cacheKey());
    }

    void sizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("message");
        QTest::addColumn<QSize>("dialog");
        // The message takes the dialog's width less 109 and its height less 80: 581 - 109 = 472
        // and 210 - 80 = 130. At width 700 it becomes 591, at height 300 it becomes 220.
        QTest::newRow("design width") << 0 << 210 << QRect(88, 34, 472, 130) << QSize(581, 210);
        QTest::newRow("connection lost") << 700 << 210 << QRect(88, 34, 591, 130) << QSize(700, 210);
        QTest::newRow("taller") << 0 << 300 << QRect(88, 34, 472, 220) << QSize(581, 300);
    }

    void sizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, message);
        QFETCH(QSize, dialog);
        auto shown = ShownDialog(MakeUserDialogRequest("Title", "Message", 1, width, {}, {}, height, 4));
        QVERIFY(shown);
        QCOMPARE(shown->size(), dialog);
        QCOMPARE(shown->lblMessage->geometry(), message);
        // The buttons start 5 below the message. At height 210 the message ends at 34 + 130 = 164,
        // so the buttons are at 169; at height 300 they are at 259.
        QCOMPARE(shown->ButtonTop(), message.bottom() + 1 + 5);
        QCOMPARE(shown->Buttons().last()->geometry().right() + 1, dialog.width() - 10);
        QCOMPARE(shown->btnClose->geometry().right() + 1, dialog.width() - 2);
        // The title leaves 32 free on both sides, so it stays centred at either width.
        QCOMPARE(shown->lblTitle->geometry(), QRect(32, 2, dialog.width() - 64, 32));
    }

    void extraButtons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withHandler");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("result");
        QTest::newRow("ok kind") << 1 << false << true << 1;
        QTest::newRow("cancel kind") << 2 << false << true << 2;
        QTest::newRow("yes kind") << 4 << false << true << 6;
        QTest::newRow("no kind") << 5 << false << true << 7;
        // With neither a kind nor a handler a click does nothing: the dialog stays open and the
        // result stays 0.
        QTest::newRow("no kind, no handler") << 0 << false << false << 0;
        // A handler replaces the closing that the kind would bring, so such a dialog stays open
        // until the handler closes it.
        QTest::newRow("handler wins over kind") << 1 << true << false << 0;
    }

    void extraButtons()
    {
        QFETCH(int, kind);
        QFETCH(bool, withHandler);
        QFETCH(bool, closes);
        QFETCH(int, result);
        int handled = 0;
        TCustomButtons extras;
        AddDialogButton(extras, "Scan for v-Drive", kind,
                        withHandler ? std::function<void()>([&] { ++handled; }) : nullptr, 200);
        // This button is never clicked; it is here to make the layout place two extra buttons.
        AddDialogButton(
            extras, "Troubleshooting Tips", 0, [] {}, 200);
        // Flags 0 leave out the standard buttons, so the captions checked below are the extras
        // alone.
        auto dialog = ShownDialog(MakeUserDialogRequest("Title", "Message", 1, 700, {}, extras, 210, 0));
        QVERIFY(dialog);
        QCOMPARE(Captions(*dialog), (QStringList{"Scan for v-Drive", "Troubleshooting Tips"}));
        // Two buttons of 200 with a gap of 10 after each take 420, so they start at 280 and 490 in
        // a dialog of width 700.
        QCOMPARE(dialog->Buttons()[0]->geometry(), QRect(700 - 420, 169, 200, 32));
        QCOMPARE(dialog->Buttons()[1]->geometry(), QRect(700 - 210, 169, 200, 32));
        QTest::mouseClick(dialog->Buttons()[0], Qt::LeftButton);
        QCOMPARE(handled, withHandler ? 1 : 0);
        QCOMPARE(dialog->isVisible(), !closes);
        // A result of 0 means not answered yet, as in the rows where the dialog stays open.
        QCOMPARE(dialog->FinalResult(), result);
    }

    void enterClicksOnlyOkAndYesHandlers()
    {
        int handled = 0;
        TCustomButtons extras;
        // Comes first and has the OK kind, but also a handler of its own. Enter must pass it over
        // and answer with the next button.
        AddDialogButton(
            extras, "Own", CustomButtonOk, [&] { ++handled; }, 90);
        AddDialogButton(extras, "Go", CustomButtonYes, nullptr, 90);
        auto dialog = ShownDialog(MakeUserDialogRequest("Title", "Message", 3, 0, {}, extras, 210, 0));
        QVERIFY(dialog);
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        QCOMPARE(handled, 0);
        // 6 is the answer of the Yes kind, so "Go" was chosen and the handler of "Own" did not
        // run.
        QCOMPARE(dialog->FinalResult(), 6);
    }

    void manyExtraButtonsMoveTheCheckBox()
    {
        TCustomButtons extras;
        // Three buttons of 90 with their gaps take 300 of the 581, which leaves too little room
        // for the check box beside them.
        for (const char* caption : {"One", "Two", "Three"})
            AddDialogButton(extras, caption, CustomButtonOk, nullptr, 90);
        auto dialog = ShownDialog(
            MakeUserDialogRequest("Title", "Message", 2, 0, HideNotificationText, extras, 210, 0));
        QVERIFY(dialog);
        // The dialog grows by 25 over the requested 210 to make room for the check box on a line
        // of its own.
        QCOMPARE(dialog->height(), 235);
        const int buttonCentre = dialog->Buttons().first()->geometry().center().y();
        // The check box line lies 40 below the buttons' centre, where a dialog with fewer buttons
        // has both on one level.
        QCOMPARE(dialog->lblCheckBox->geometry().center().y(), buttonCentre + 40);
        QCOMPARE(dialog->chkCheckBox->geometry().center().y(), buttonCentre + 40);
        // Clear of the bottom border line.
        QVERIFY(dialog->lblCheckBox->geometry().bottom() < dialog->lineBorderBottom->y());
    }

    void draggingTheTitleLineMovesTheWindow()
    {
        auto dialog = ShownDialog(MakeUserDialogRequest("Title", "Message", 2));
        QVERIFY(dialog);
        // Works out the global position at the time of sending, from where the window is then, as
        // a real pointer event would carry it.
        const auto send = [&](QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
            QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            // Delivered at once without the event queue, so the new position can be read straight
            // after.
            QApplication::sendEvent(target, &event);
        };
        const QPoint start = dialog->pos();
        send(dialog->lblTitle, QEvent::MouseButtonPress, QPoint(40, 10), Qt::LeftButton);
        send(dialog->lblTitle, QEvent::MouseMove, QPoint(70, 30), Qt::LeftButton);
        // The window has moved by now, so the same local point lies another (30, 20) further on
        // the screen. The release must not be taken as one more move.
        send(dialog->lblTitle, QEvent::MouseButtonRelease, QPoint(70, 30), Qt::NoButton);
        // The pointer went from (40, 10) to (70, 30), and the window must follow by the same (30,
        // 20).
        QCOMPARE(dialog->pos(), start + QPoint(30, 20));
        // Below the title line the pointer does not move the window.
        const QPoint placed = dialog->pos();
        // The title ends at y = 34, so a press at y = 100 falls on the dialog's body.
        send(dialog.get(), QEvent::MouseButtonPress, QPoint(40, 100), Qt::LeftButton);
        send(dialog.get(), QEvent::MouseMove, QPoint(70, 130), Qt::LeftButton);
        send(dialog.get(), QEvent::MouseButtonRelease, QPoint(70, 130), Qt::NoButton);
        QCOMPARE(dialog->pos(), placed);
    }

    void closeUserDialog()
    {
        auto dialog =
            ShownDialog(MakeUserDialogRequest("Keyboard Connection Lost", "Message", 1, 700, {}, {}, 210, 0));
        QVERIFY(dialog);
        // Showing the dialog is enough to make it the current one, which CloseUserDialog then acts
        // on.
        QCOMPARE(CurrentUserDialog(), dialog.get());
        QWidget window;
        TBaseKeyService service;
        // Declared after the service and the window it is given, so it is destroyed before them.
        const TKeyHook hook(service, &window, &window);
        {
            // The window below still holds the keyboard hook: closing the dialog does not let it loose.
            const TKeyHookSuspension below;
            // Closes the dialog from outside with a result of the caller's choice, here 7, as a
            // button's handler does.
            CloseUserDialog(7);
            QCOMPARE(dialog->isVisible(), false);
            QCOMPARE(dialog->FinalResult(), 7);
            QCOMPARE(hook.Suspended(), true);
            dialog.reset();
            // Destroying the dialog must also clear the current one, or a later close would reach
            // a dead object.
            QCOMPARE(CurrentUserDialog(), nullptr);
            // With no dialog open this must do nothing, and above all not end a suspension that
            // belongs to another window.
            CloseUserDialog(1);
            QCOMPARE(hook.Suspended(), true);
        }
        // Only the end of the suspension object itself lets the hook run again.
        QCOMPARE(hook.Suspended(), false);
    }

    // A scripted answer that plays an extra button's click gets what the real dialog would: the
    // result the handler closed it with, else its own; the keyboard hook waits meanwhile.
    void scriptedAnswerPlaysAHandler_data()
    {
        QTest::addColumn<bool>("handlerCloses");
        QTest::addColumn<int>("result");
        QTest::newRow("closes") << true << 1;
        QTest::newRow("stays open") << false << 2;
    }
    void scriptedAnswerPlaysAHandler()
    {
        QFETCH(bool, handlerCloses);
        QFETCH(int, result);
        QWidget window;
        TBaseKeyService service;
        const TKeyHook hook(service, &window, &window);
        testing::TFakeServices services;
        bool suspendedWhileAsked = false;
        // Called while the question is being asked: it notes whether the hook is suspended, then
        // plays a click on the first extra button.
        services.OnRequest = [&](const TUserDialogRequest& request) {
            suspendedWhileAsked = hook.Suspended();
            request.ExtraButtons[0].OnClick();
        };
        // The scripted answer, which counts only if the handler doesn't close the dialog.
        services.Answers.enqueue(2);
        TCustomButtons extras;
        AddDialogButton(
            extras, "Scan for v-Drive", 0,
            [handlerCloses] {
                if (handlerCloses)
                    CloseUserDialog(1);
            },
            200);
        const int answer =
            services.ShowUserDialog("Keyboard Connection Lost", "Message", 1, 700, {}, extras, 210, 0);
        // The handler's 1 wins over the queued 2 when it closes; otherwise the 2 comes back.
        QCOMPARE(answer, result);
        QCOMPARE(suspendedWhileAsked, true);
        // The suspension must end with the question, whichever way it was answered.
        QCOMPARE(hook.Suspended(), false);
        QCOMPARE(services.Titles(), QStringList{"Keyboard Connection Lost"});
        QCOMPARE(services.Requests[0].ButtonCaptions, QStringList{"Scan for v-Drive"});
    }
};

// Makes a full QApplication, which widgets need.
QTEST_MAIN(TestUserDialog)
#include "test_user_dialog.moc"
