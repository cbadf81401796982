// SPDX-License-Identifier: GPL-3.0-or-later
// The timing-delay dialog: random or custom delay, the range it accepts, Up/Down stepping, and
// the results the macro editor turns into delay items.
#include "support/fake_services.h"

#include "ui/common/u_base_form.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_user_dialog.h"
#include "ui/layout/u_form_timingdelays.h"
#include "ui/widgets/u_picture_button.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

using namespace quillmap;

// Checks the timing-delay dialog in two ways: some tests run it through RunTimingDelayDialog with
// a handler playing the user, the others build a form directly and work its fields. The run's
// return value carries the outcome: 0 for a random delay, 1 to 999 for a custom one, -1 if nothing
// was accepted. Messages collected by the fake services tell a refusal from a cancel. They are
// cleared before each data row, and the handler is dropped after it because it may refer to locals
// of the finished test. A dialog stays alive after its run until the next opening or the final
// clean-up.
class TestTimingDelays : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { FMessages.clear(); }
    void cleanup() { FServices.OnWindow<TFormTimingDelays>({}); }
    void cleanupTestCase();

    void results_data();
    void results();
    void typingUnticksRandom();
    void labelTicksRandom();
    void stepping_data();
    void stepping();
    void opensEmptyAndFreesThePrevious();
    void accessibleNames();

private:
    // Answers OK to every message and plays the dialog as each test says.
    testing::TFakeServices FServices;
    // Refers to the list inside FServices, so it must be declared after it.
    QVector<TUserDialogRequest>& FMessages = FServices.Requests;
};

void TestTimingDelays::initTestCase() {}

void TestTimingDelays::cleanupTestCase()
{
    // No further opening will free the last dialog, so it is deleted here, before FServices goes.
    delete CurrentTimingDelaysDialog();
}

void TestTimingDelays::results_data()
{
    // "random", "cancel" and "none" are instructions to the handler in results; other values,
    // "abc" and the empty text included, are put into the field.
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("refused");
    QTest::newRow("1") << "1" << 1 << false;
    QTest::newRow("125") << "125" << 125 << false;
    QTest::newRow("999") << "999" << 999 << false;
    QTest::newRow("Random") << "random" << 0 << false;
    QTest::newRow("empty") << "" << -1 << true;
    // 0 is the result for Random, so a typed 0 must be refused and not returned.
    QTest::newRow("0") << "0" << -1 << true;
    QTest::newRow("1000") << "1000" << -1 << true;
    QTest::newRow("abc") << "abc" << -1 << true;
    QTest::newRow("nothing chosen") << "none" << -1 << true;
    // Gives -1 like the refused rows, but without a message; the refused column tells them apart.
    QTest::newRow("cancelled") << "cancel" << -1 << false;
}

void TestTimingDelays::results()
{
    QFETCH(QString, input);
    QFETCH(int, result);
    QFETCH(bool, refused);
    bool stayed = false;
    FServices.OnWindow<TFormTimingDelays>([&](TFormTimingDelays& form) {
        // Leaves before Accept is pressed, so stayed keeps its false.
        if (input == u"cancel") {
            form.btnCancel->click();
            return;
        }
        // "none" matches neither branch and leaves the dialog as it opened, with nothing ticked
        // and nothing typed.
        if (input == u"random")
            form.rbRandom->click();
        else if (input != u"none")
            form.eCustomDelay->setText(input);
        // Cleared so that ModalResultNone after the click can only mean that Accept refused.
        form.setResult(ModalResultNone);
        form.btnAccept->click();
        stayed = form.result() == ModalResultNone;
        // A refused dialog is still open and has to be closed by Cancel, which is where the -1 of
        // the refused rows comes from.
        if (stayed)
            form.btnCancel->click();
    });
    QCOMPARE(RunTimingDelayDialog(FServices, nullptr), result);
    QCOMPARE(stayed, refused);
    if (!refused) {
        QVERIFY(FMessages.isEmpty());
        return;
    }
    QCOMPARE(FMessages.size(), 1);
    QCOMPARE(FMessages.first().Title, QStringLiteral("Timing Delays"));
    QCOMPARE(FMessages.first().Message,
             QStringLiteral(
                 "Please select a timing delay between 1ms and 999ms. To achieve a longer delay, insert "
                 "multiple delays back-to-back."));
    QCOMPARE(FMessages.first().Kind, DialogKindError);
}

void TestTimingDelays::typingUnticksRandom()
{
    TFormTimingDelays form(FServices);
    // Ticks Random first, so that the typing below has something to untick.
    form.Label1Click();
    QVERIFY(form.rbRandom->isChecked());
    QTest::keyClicks(form.eCustomDelay, QStringLiteral("42"));
    QVERIFY(!form.rbRandom->isChecked());
    // The number follows the typing at once, without Accept.
    QCOMPARE(form.CustomDelay, 42);
    // At most three characters are typed.
    QTest::keyClicks(form.eCustomDelay, QStringLiteral("12"));
    // The field held 42; of the two new characters the 1 still fits and the 2 is dropped.
    QCOMPARE(form.eCustomDelay->text(), QStringLiteral("421"));
}

void TestTimingDelays::labelTicksRandom()
{
    TFormTimingDelays form(FServices);
    // A release alone is enough for the label to react. The held buttons are NoButton because a
    // release event reports the state after the button went up.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.Label1, &release);
    QVERIFY(form.rbRandom->isChecked());
}

void TestTimingDelays::stepping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("delay");
    QTest::newRow("Up in an empty field") << "" << int(Qt::Key_Up) << 1;
    QTest::newRow("Up at 999") << "999" << int(Qt::Key_Up) << 999;
    QTest::newRow("Down at 1") << "1" << int(Qt::Key_Down) << 1;
    QTest::newRow("Down from 10") << "10" << int(Qt::Key_Down) << 9;
    // Text that is no number steps like an empty field: Up gives 1 and replaces the letters.
    QTest::newRow("Up from text") << "ab" << int(Qt::Key_Up) << 1;
}

void TestTimingDelays::stepping()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, delay);
    TFormTimingDelays form(FServices);
    form.eCustomDelay->setText(text);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(form.eCustomDelay, &press);
    QCOMPARE(form.CustomDelay, delay);
    QCOMPARE(form.eCustomDelay->text(), QString::number(delay));
}

void TestTimingDelays::opensEmptyAndFreesThePrevious()
{
    // Every opening's dialog, each watched on its own: one pointer for all would follow the newest.
    QVector<QPointer<TFormTimingDelays>> opened;
    FServices.OnWindow<TFormTimingDelays>([&opened](TFormTimingDelays& form) {
        // A QPointer turns null when its object is deleted, which is how the checks below see
        // which dialog still exists.
        opened << &form;
        QVERIFY(!form.rbRandom->isChecked());
        QCOMPARE(form.eCustomDelay->text(), QString());
        QCOMPARE(form.CustomDelay, 0);
        QCOMPARE(form.Title(), QStringLiteral("Macro Timing Delays"));
        // What was typed into one opening never shows in the next.
        form.eCustomDelay->setText(QStringLiteral("250"));
        form.btnCancel->click();
    });
    QCOMPARE(RunTimingDelayDialog(FServices, nullptr), -1);
    QCOMPARE(opened.size(), 1);
    // The first dialog outlives its run and stays the current one until the next opening.
    QVERIFY(opened[0]);
    QCOMPARE(CurrentTimingDelaysDialog(), opened[0].data());
    QCOMPARE(RunTimingDelayDialog(FServices, nullptr), -1);
    QCOMPARE(opened.size(), 2);
    // The second opening must have deleted the first dialog; otherwise each opening would leave
    // one more behind.
    QVERIFY2(opened[0].isNull(), "the dialog of the first opening is still alive");
    QVERIFY(opened[1]);
    QCOMPARE(CurrentTimingDelaysDialog(), opened[1].data());
}

void TestTimingDelays::accessibleNames()
{
    // Built but never shown, so names and size have to come from the constructor.
    TFormTimingDelays form(FServices);
    QCOMPARE(form.rbRandom->accessibleName(), QStringLiteral("Random Delay (1-150ms)"));
    QCOMPARE(form.eCustomDelay->accessibleName(), QStringLiteral("Custom Delay (1-999ms)"));
    QCOMPARE(form.btnAccept->accessibleName(), QStringLiteral("Accept"));
    QCOMPARE(form.btnCancel->accessibleName(), QStringLiteral("Cancel"));
    QCOMPARE(form.accessibleName(), QStringLiteral("Macro Timing Delays"));
    QCOMPARE(form.size(), QSize(352, 175));
}

// Supplies main; the moc code included below belongs to the Q_OBJECT class defined above.
QTEST_MAIN(TestTimingDelays)
#include "test_timingdelays.moc"
