// SPDX-License-Identifier: GPL-3.0-or-later
// Settling macro edits: Done, Cancel, the commit checks and limits, the question before leaving
// the key, speed and multiplay, and that every change counts as an unsaved layout change.
#include "macro_editor_fixture.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_slider.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

using namespace quillmap;
using namespace quillmap::testing;

// Checks how pending macro edits are settled: kept, refused, rolled back or left open behind a
// question. The tests drive the editor's buttons, sliders and commit methods through one shared
// fixture, then compare the key's stored macro, the host's counters and the dialog requests that
// were recorded. Dialog answers are queued before the call that asks, so no test waits for a user.
// Slots ending in _data supply the rows for the slot of the same name.
class TestMacroEditorSettle : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and again before every data row. The counters
    // and request lists are compared as absolute values, so results left by an earlier test would
    // break them.
    void init() { F.Reset(); }

    void acceptKeepsAndDeselects();
    void duplicateCoTriggerRefused();
    void finishMacroEditing_data();
    void finishMacroEditing();
    void finishWithoutApplyOrWithPendingKey();
    void capacityWarningsOnlyWhileModified();
    void layoutUnitLimitRefuses();
    void cancelRestoresOnlyItsOwnKey();
    void globalAndRepeat_data();
    void globalAndRepeat();
    void sliderKeysCountAsRelease();
    void everyChangeMarksTheLayout_data();
    void everyChangeMarksTheLayout();

private:
    // One instance serves the whole class, so whatever a test loads, queues or counts stays in it
    // until the next Reset.
    TMacroEditorFixture F;
};

void TestMacroEditorSettle::acceptKeepsAndDeselects()
{
    TKBKey* caps = F.Caps();
    F.Open(caps);
    F.Record(QStringLiteral("a"));
    // Set by hand so that the check after the click proves Done also settles a pending key change
    // and not just the macro.
    F.Host.Pending = true;
    F.Editor->btnDoneMacro->click();
    QVERIFY(!F.Editor->MacroModified());
    QVERIFY(!F.Host.Pending);
    QCOMPARE(F.Host.Deselects, 1);
    QCOMPARE(F.Host.Redraws, 1);
    QVERIFY(caps->HasMacros);
    QCOMPARE(Items(&caps->Macro1), QStringList{"a"});
    // An accepted macro raises neither a question nor a warning.
    QVERIFY(F.Services.Requests.isEmpty());
    // The panel stays open after Done.
    QVERIFY(F.Editor->PanelOpen());
}

void TestMacroEditorSettle::duplicateCoTriggerRefused()
{
    TKBKey* caps = F.Caps();
    F.Open(caps);
    F.Record(QStringLiteral("a"));
    // Both slots get the left Ctrl co-trigger but different contents, a and b, which makes the
    // trigger ambiguous and the second one refusable.
    F.Editor->btnLeftCtrl->click();
    F.Editor->rgMacro2->click();
    F.Record(QStringLiteral("b"));
    F.Editor->btnLeftCtrl->click();
    QVERIFY(!F.Editor->AcceptMacro());
    QCOMPARE(F.Services.Titles(), QStringList{QStringLiteral("Duplicate Macro Trigger")});
    QCOMPARE(
        F.LastMessage(),
        QStringLiteral("You cannot assign two different macros to the same trigger key combination. Choose a "
                       "co-trigger that is not already in use."));
    QCOMPARE(F.Services.Requests.last().Kind, DialogKindError);
    // The key stays selected with its edits, still marked as modified so leaving it asks.
    QCOMPARE(F.Host.Key, caps);
    QCOMPARE(F.Host.Deselects, 0);
    QVERIFY(F.Editor->MacroModified());
    // The answer has to be queued first because the question is asked inside FinishMacroEditing.
    // Cancel makes that call return false, so the edits survive for the correction below.
    F.Services.Answers.enqueue(ModalResultCancel);
    QVERIFY(!F.Editor->FinishMacroEditing(true));
    QCOMPARE(F.Services.Titles().last(), QStringLiteral("Apply changes"));
    // A different co-trigger on the second slot lets it through.
    F.Editor->btnRightCtrl->click();
    QVERIFY(F.Editor->AcceptMacro());
}

void TestMacroEditorSettle::finishMacroEditing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("selected");
    // The key starts with q and the recording appends a. Yes keeps both, No goes back to q alone,
    // and Cancel changes nothing and returns false, so the caller must not move on.
    QTest::newRow("Yes applies") << ModalResultYes << true << QStringList{"q", "a"} << false;
    QTest::newRow("No restores") << ModalResultNo << true << QStringList{"q"} << false;
    QTest::newRow("Cancel stays") << ModalResultCancel << false << QStringList{"q", "a"} << true;
}

void TestMacroEditorSettle::finishMacroEditing()
{
    QFETCH(int, answer);
    QFETCH(bool, result);
    QFETCH(QStringList, items);
    QFETCH(bool, selected);
    // An existing macro is loaded so that answering No has something to return to; with an empty
    // key, restoring could not be told apart from clearing.
    F.Load({QStringLiteral("{caps}>{q}")});
    TKBKey* caps = F.Caps();
    F.Open(caps);
    F.Record(QStringLiteral("a"));
    F.Services.Answers.enqueue(answer);
    QCOMPARE(F.Editor->FinishMacroEditing(true), result);
    QCOMPARE(F.Services.Titles(), QStringList{QStringLiteral("Apply changes")});
    const TUserDialogRequest& question = F.Services.Requests.first();
    QCOMPARE(question.Message,
             QStringLiteral("This macro has been modified, do you want to apply these changes?"));
    QCOMPARE(question.Kind, DialogKindQuestion);
    QCOMPARE(question.ButtonFlags, DialogButtonYes | DialogButtonNo | DialogButtonCancel);
    QCOMPARE(Items(&caps->Macro1), items);
    // The selected column checks two things, because the key selection and the modified flag
    // survive together and only on Cancel.
    QCOMPARE(F.Host.Key != nullptr, selected);
    QCOMPARE(F.Editor->MacroModified(), selected);
}

void TestMacroEditorSettle::finishWithoutApplyOrWithPendingKey()
{
    F.Open(F.Caps());
    F.Record(QStringLiteral("a"));
    // With false the editor does not offer to apply: it warns, returns false and leaves the edits
    // pending.
    QVERIFY(!F.Editor->FinishMacroEditing(false));
    QCOMPARE(F.Services.Titles(), QStringList{QStringLiteral("Macro")});
    QCOMPARE(F.LastMessage(), QStringLiteral("You must finish editing macro before proceeding"));
    QCOMPARE(F.Services.Requests.last().Kind, DialogKindWarning);
    QVERIFY(F.Editor->MacroModified());

    // Without macro edits a pending remap is confirmed with Done of the key selection.
    F.Editor->SetMacroModified(false);
    F.Host.Pending = true;
    QVERIFY(F.Editor->FinishMacroEditing(true));
    QCOMPARE(F.Host.KeyChangesAccepted, 1);
    // The count is still the one warning from above, so accepting the pending remap opened no
    // dialog.
    QCOMPARE(F.Services.Requests.size(), 1);
    // Nothing pending and nothing selected: nothing to settle.
    QVERIFY(F.Editor->FinishMacroEditing(false));
}

void TestMacroEditorSettle::capacityWarningsOnlyWhileModified()
{
    // 100 macros already: the 101st is warned about and still accepted; saving refuses later.
    // Three macros per trigger key, told apart by their co-triggers.
    QStringList lines;
    // 34 keys with three co-triggers give 102 distinct triggers, enough for the 100 needed. Caps
    // is left out so that its own macro is a new one, the 101st.
    const QStringList keys{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
                           "q",  "w",  "e",  "r",  "t",  "y",  "u",  "i",  "o",  "p",   "a",   "s",
                           "d",  "f",  "g",  "h",  "j",  "k",  "l",  "z",  "x",  "c"};
    const QStringList coTriggers{"lshft", "rshft", "lctrl"};
    // The remainder picks the co-trigger and the quotient the key: i = 0 to 2 fill F1, and i = 99
    // gives lshft with c, the last key.
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("{%1}{%2}>{a}").arg(coTriggers[i % 3], keys[i / 3]);
    F.Load(lines);
    // Guards the setup: if a line failed to load, the next macro would not cross the limit and the
    // test would prove nothing.
    QCOMPARE(F.Service.LayoutMacroCount(), 100);
    TKBKey* caps = F.Caps();
    F.Open(caps);
    F.Record(QStringLiteral("b"));
    QVERIFY(F.Editor->CommitMacro());
    QCOMPARE(F.Services.Titles(), QStringList{QStringLiteral("Macro Capacity Reached")});
    // This reference points into the request list, so it must not be used after the list is
    // cleared below.
    const TUserDialogRequest& warning = F.Services.Requests.last();
    QCOMPARE(warning.Message, QStringLiteral("Only 100 macros can be saved to a layout."));
    QCOMPARE(warning.Kind, DialogKindWarning);
    // The warning brings its own OK button, which is why the standard button flags are 0.
    QCOMPARE(warning.ExtraButtons.size(), 1);
    QCOMPARE(warning.ExtraButtons.first().Caption, QStringLiteral("OK"));
    QCOMPARE(warning.ExtraButtons.first().Width, 150);
    QCOMPARE(warning.ButtonFlags, 0);
    // Done clears the flag first, so its own commit warns no more.
    F.Services.Requests.clear();
    QVERIFY(F.Editor->AcceptMacro());
    QVERIFY(F.Services.Requests.isEmpty());
    QVERIFY(caps->HasMacros);
}

void TestMacroEditorSettle::layoutUnitLimitRefuses()
{
    // 24 macros of 300 units fill the 7200; one more unit is over.
    QStringList lines;
    const QStringList keys{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
    const QStringList coTriggers{"lshft", "rshft", "lctrl"};
    QString content;
    for (int i = 0; i < 300; ++i)
        content += QStringLiteral("{a}");
    // The triggers run from lshft with F1 to lctrl with F8 at i = 23, so no two of the 24 macros
    // collide.
    for (int i = 0; i < 24; ++i)
        lines << QStringLiteral("{%1}{%2}>").arg(coTriggers[i % 3], keys[i / 3]) + content;
    F.Load(lines);
    QCOMPARE(F.Service.LayoutMacroSize(), 7200);
    // The profile number is set because the refusal names it in its text.
    F.Host.Profile = 4;
    F.Open(F.Caps());
    F.Record(QStringLiteral("b"));
    QVERIFY(!F.Editor->CommitMacro());
    QCOMPARE(F.Services.Titles(), QStringList{QStringLiteral("Macro Limit Reached")});
    QCOMPARE(
        F.LastMessage(),
        QStringLiteral("You have reached the macro limit for Profile 4. To proceed, please delete an unused "
                       "macro from this layout or create a new layout."));
    QCOMPARE(F.Services.Requests.last().Kind, DialogKindError);
    // Without pending edits the limits are left to saving.
    F.Editor->SetMacroModified(false);
    QVERIFY(F.Editor->CommitMacro());
}

void TestMacroEditorSettle::cancelRestoresOnlyItsOwnKey()
{
    F.Load({QStringLiteral("{caps}>{q}"), QStringLiteral("{tab}>{w}")});
    TKBKey* caps = F.Caps();
    TKBKey* tab = F.KeyOf(9);
    F.Open(caps);
    F.Editor->CloseMacroEditor();
    // Another key selected while the panel is closed: the snapshot is not of it.
    F.Host.Key = tab;
    F.Editor->SelectionChanged();
    // The snapshot holds the q of caps. Restoring it here would overwrite the w of tab, so the
    // call returns false and touches nothing; CancelMacro has to hold to the same rule.
    QVERIFY(!F.Editor->RestoreMacroSnapshot(tab));
    QCOMPARE(Items(&tab->Macro1), QStringList{"w"});
    F.Editor->CancelMacro();
    QCOMPARE(Items(&tab->Macro1), QStringList{"w"});
    QCOMPARE(Items(&caps->Macro1), QStringList{"q"});
    // Its own key gets the snapshot back.
    F.Open(caps);
    F.Record(QStringLiteral("a"));
    QVERIFY(F.Editor->RestoreMacroSnapshot(caps));
    QCOMPARE(Items(&caps->Macro1), QStringList{"q"});
}

void TestMacroEditorSettle::globalAndRepeat_data()
{
    QTest::addColumn<bool>("speedRow");
    QTest::newRow("Global") << true;
    QTest::newRow("Repeat") << false;
}

void TestMacroEditorSettle::globalAndRepeat()
{
    QFETCH(bool, speedRow);
    F.Open(F.Caps());
    F.Record(QStringLiteral("a"));
    TKeyList* macro = F.Caps()->CurrentMacro;
    QCheckBox* check = speedRow ? F.Editor->chkGlobalSpeed : F.Editor->chkRepeatMultiplay;
    TSlider* slider = speedRow ? F.Editor->sliderMacroSpeed : F.Editor->sliderMultiplay;
    QLabel* value = speedRow ? F.Editor->lblPlaybackSpeed : F.Editor->lblMultiplay;
    // Reads through the pointer on every call, so later checks see the current value and not a
    // copy taken here.
    auto stored = [&] { return speedRow ? macro->PlaybackSpeed : macro->Multiplay; };
    QCOMPARE(value->text(), QString::number(speedRow ? 5 : 1));
    QCOMPARE(slider->AccentColor(), QColor(0x1E, 0x9A, 0xD6));

    check->click();
    QCOMPARE(value->text(), speedRow ? QStringLiteral("G") : QStringLiteral("R"));
    // A ticked box is stored as 0 in the same field that otherwise holds the number, and the label
    // shows a letter in its place.
    QCOMPARE(stored(), 0);
    QCOMPARE(slider->AccentColor(), QColor(0x19, 0x19, 0x19));

    // Moving the slider unticks the box and stores the slider's whole value.
    slider->SetPosition(6.4);
    QCOMPARE(value->text(), speedRow ? QStringLiteral("G") : QStringLiteral("R"));
    // Setting the position alone leaves the label and the box as they were; the release is what
    // commits, turning 6.4 into 6. The slot is found by name at run time, so renaming it fails
    // here and not at compile time.
    QMetaObject::invokeMethod(slider, "MouseUp");
    QVERIFY(!check->isChecked());
    QCOMPARE(stored(), 6);
    QCOMPARE(slider->Position(), 6.0);
    QCOMPARE(value->text(), QStringLiteral("6"));

    // The label beside the box toggles it; unticking keeps the number shown as the value stored.
    (speedRow ? F.Editor->lblGlobalSpeedClick() : F.Editor->lblRepeatMultiplayClick());
    QVERIFY(check->isChecked());
    QCOMPARE(stored(), 0);
    check->click();
    QCOMPARE(stored(), 6);
    QCOMPARE(value->text(), QStringLiteral("6"));
}

void TestMacroEditorSettle::sliderKeysCountAsRelease()
{
    F.Open(F.Caps());
    F.Record(QStringLiteral("a"));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(F.Editor->sliderMacroSpeed, &right);
    // Speed starts at 5, so one step right gives 6. sendEvent delivers at once, and no mouse
    // release follows, so the key press itself must store the value.
    QCOMPARE(F.Caps()->CurrentMacro->PlaybackSpeed, 6);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(F.Editor->sliderMultiplay, &home);
    QCOMPARE(F.Caps()->CurrentMacro->Multiplay, 1);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(F.Editor->sliderMultiplay, &end);
    QCOMPARE(F.Caps()->CurrentMacro->Multiplay, 9);
    QCOMPARE(F.Editor->lblMultiplay->text(), QStringLiteral("9"));
}

void TestMacroEditorSettle::everyChangeMarksTheLayout_data()
{
    QTest::addColumn<QString>("change");
    // These names are also the values compared in the test body. Its last branch takes whatever is
    // left, so a new name without its own branch would silently test repeat again.
    for (const char* change :
         {"record", "backspace", "clear", "paste", "co-trigger", "speed", "multiplay", "global", "repeat"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TestMacroEditorSettle::everyChangeMarksTheLayout()
{
    QFETCH(QString, change);
    // Two keystrokes give backspace and clear something to remove and copy something to put on the
    // clipboard for paste.
    F.Load({QStringLiteral("{caps}>{q}{w}")});
    F.Open(F.Caps());
    // Copying comes before the layout is marked saved, so a change found at the end can only come
    // from the action under test. Copying must not count as an edit either.
    F.Editor->btnCopy->click();
    F.Document->MarkSaved();
    QVERIFY(!F.Editor->MacroModified());
    // The speed and multiplay branches release the slider without moving it, so even a release at
    // the same value has to mark the macro as modified.
    if (change == u"record")
        F.Record(QStringLiteral("a"));
    else if (change == u"backspace")
        F.Editor->btnBackspaceMacro->click();
    else if (change == u"clear")
        F.Editor->btnClearMacro->click();
    else if (change == u"paste")
        F.Editor->btnPaste->click();
    else if (change == u"co-trigger")
        F.Editor->btnLeftAlt->click();
    else if (change == u"speed")
        QMetaObject::invokeMethod(F.Editor->sliderMacroSpeed, "MouseUp");
    else if (change == u"multiplay")
        QMetaObject::invokeMethod(F.Editor->sliderMultiplay, "MouseUp");
    else if (change == u"global")
        F.Editor->chkGlobalSpeed->click();
    else
        F.Editor->chkRepeatMultiplay->click();
    QVERIFY(F.Editor->MacroModified());
    // Closing or switching profiles then asks, even if nobody settles the macro first.
    QVERIFY(F.Document->LayoutChanged());
}

// Generates main for this class. The moc include after it is needed because the Q_OBJECT class is
// declared in a source file and not in a header.
QTEST_MAIN(TestMacroEditorSettle)
#include "test_macro_editor_settle.moc"
