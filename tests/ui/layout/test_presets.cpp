// SPDX-License-Identifier: GPL-3.0-or-later
// Presets: every table applied whole (targets looked up by key name), the layer question with its
// four answers, the keypad on the Fn layer, the hotkey sets with their macros, settling an open
// macro edit first, and closing the preset's own question after a nested dialog.
#include "dialog_services.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "model/u_key_layer.h"
#include "ui/common/u_user_dialog.h"
#include "ui/layout/u_action_tables.h"
#include "ui/layout/u_presets.h"

#include <QTest>

using namespace quillmap;

namespace {

// Records what the presets ask of the window and of the layout editor.
class TFakeHost : public TActionMenusHost, public TActionTarget {
public:
    // Stands in for the real dialogs; its Answer callback is set through TestPresets::Answer.
    testing::TDialogServices Dialogs;
    // Not owned. It must be set before a preset runs, because EditedDocument dereferences it; init
    // does so for each test.
    TProfileDocument* Document = nullptr;
    bool Selected = false;
    // The reply to settling a macro edit, used only while OnFinish is empty.
    bool FinishResult = true;
    std::function<bool()> OnFinish;
    // Calls in the order they came, with booleans written as 1 or 0, so one list comparison checks
    // calls, arguments and order together.
    QStringList Calls;

    TServices& Services() override { return Dialogs; }
    TProfileDocument& EditedDocument() override { return *Document; }
    bool KeySelected() const override { return Selected; }
    void HandleCapturedKey(int code, const QString& state, bool toMacro, bool bothLayers) override
    {
        Calls << QStringLiteral("capture %1 %2 %3 %4").arg(code).arg(state).arg(toMacro).arg(bothLayers);
    }
    bool FinishMacroEditing(bool) override
    {
        // Logged before the reply is worked out, so a refused attempt shows up in Calls too.
        Calls << QStringLiteral("finish");
        return OnFinish ? OnFinish() : FinishResult;
    }
    void SetKeyChangePending(bool pending) override { Calls << QStringLiteral("pending %1").arg(pending); }
    void SetMacroModified(bool modified) override { Calls << QStringLiteral("modified %1").arg(modified); }
    void SelectLayer(int layer) override { Calls << QStringLiteral("layer %1").arg(layer); }
    void RedrawKeyboard() override { Calls << QStringLiteral("redraw"); }
    void MacroInfoChanged() override { Calls << QStringLiteral("info"); }
};

// The code a position of the layer sends now.
int SentCode(const TBaseKeyService& service, int layer, int position)
{
    const TKBKey* key = service.KeyAtPosition(service.LayerByIndex(layer), position);
    if (!key)
        return -1;
    // A remap counts only when both the flag and the target are set; otherwise the position sends
    // its default key.
    return key->IsRemapped && key->RemapKey ? key->RemapKey->Code : key->DefaultKey->Code;
}

// Plays a click on the extra button with the caption, as the dialog would.
int ClickExtraButton(const TUserDialogRequest& request, const QString& caption)
{
    for (const TCustomButton& button : request.ExtraButtons) {
        if (button.Caption != caption)
            continue;
        // A button with a handler does its work and closes the question from there, so the result
        // is None and the caller must not overwrite what the handler set.
        if (button.OnClick) {
            button.OnClick();
            return ModalResultNone;
        }
        return button.Kind == CustomButtonCancel ? ModalResultCancel : ModalResultOk;
    }
    // No button has this caption. That looks the same as a dismissed question, so a mistyped
    // caption shows up only in the checks that follow.
    return ModalResultCancel;
}

} // namespace

// Runs the preset functions against a real key service and document, with only the window and the
// dialogs faked. Each test sets an answer, calls the preset, then compares the questions asked,
// the calls made and the keys changed.
class TestPresets : public QObject {
    Q_OBJECT

private slots:
    void init();

    void everyPresetAppliesAllEntries_data();
    void everyPresetAppliesAllEntries();
    void keyNameTargetsGiveTheirTokens_data();
    void keyNameTargetsGiveTheirTokens();
    void alternateLayout_data();
    void alternateLayout();
    void alternateLayoutTwiceIsTheSame();
    void alternateLayoutWaitsForTheMacroEdit();
    void ownQuestionClosedAfterNestedDialog();
    void keypad_data();
    void keypad();
    void hotkeys_data();
    void hotkeys();
    void settleRefusedAsksNothing_data();
    void settleRefusedAsksNothing();
    void presetOverMacrosAndTapHold();

private:
    // Sets how the next questions are answered and keeps a copy of each one in FRequests.
    void Answer(std::function<int(const TUserDialogRequest&)> answer);
    // Every question asked since init, oldest first.
    QVector<TUserDialogRequest> FRequests;
    std::unique_ptr<TBaseKeyService> FService;
    // Where the presets' changes become steps.
    std::unique_ptr<TProfileDocument> FDocument;
    // Plays both the menus' host and the action target, which is why the tests pass it twice to
    // each preset.
    TFakeHost FHost;
};

// QTest runs this before every data row as well, so no row sees the remaps of the one before.
void TestPresets::init()
{
    FService = std::make_unique<TBaseKeyService>();
    FService->LoadKeyCatalogue();
    FService->LoadDefaultLayers(0);
    FService->CurrentLayer = FService->LayerByIndex(0);
    FDocument = std::make_unique<TProfileDocument>(*FService);
    // A new host clears the log, the flags and the answer callback at once. The document pointer
    // and the default answer therefore have to be set after it.
    FHost = TFakeHost();
    FHost.Document = FDocument.get();
    FRequests.clear();
    // Until a test says otherwise each question is cancelled, so an unexpected one changes nothing
    // but still appears in FRequests.
    Answer([](const TUserDialogRequest&) { return int(ModalResultCancel); });
}

void TestPresets::Answer(std::function<int(const TUserDialogRequest&)> answer)
{
    // The answer is copied into the callback, which outlives this call. Locals that a test's
    // lambda captures by reference must still live as long as the preset runs.
    FHost.Dialogs.Answer = [this, answer](const TUserDialogRequest& request) {
        // Recorded before answering, because an answer may press buttons that raise further
        // questions.
        FRequests << request;
        return answer(request);
    };
}

void TestPresets::everyPresetAppliesAllEntries_data()
{
    QTest::addColumn<int>("preset");
    // Written out by hand, so that an entry lost from or added to a table is noticed.
    QTest::addColumn<int>("count");
    QTest::newRow("Dvorak") << DvorakPreset << 33;
    QTest::newRow("Colemak") << ColemakPreset << 17;
    QTest::newRow("Workman") << WorkmanPreset << 21;
    QTest::newRow("Left Side") << LeftKeypadPreset << 19;
    QTest::newRow("Right Side") << RightKeypadPreset << 18;
}

void TestPresets::everyPresetAppliesAllEntries()
{
    QFETCH(int, preset);
    QFETCH(int, count);
    // Keypad presets and alternate layouts are kept in separate lookups, so the kind of preset
    // decides which one to ask.
    const QVector<TPresetRemap>& table =
        IsKeypadPreset(preset) ? KeypadTable(preset) : AlternateLayoutTable(preset);
    QCOMPARE(table.size(), count);
    for (int layer : {0, 1}) {
        // The return value is the number of entries applied. Equality with the table size means no
        // entry was skipped for an unknown position or key name.
        QCOMPARE(ApplyRemapTable(*FService, FService->LayerByIndex(layer), table), count);
        for (const TPresetRemap& entry : table) {
            const TKey* target = CatalogueKeyByName(*FService, entry.KeyName);
            QVERIFY2(target, qPrintable(entry.KeyName));
            // Checks every position after the whole table is in, so a later entry that overwrote
            // an earlier one would be caught.
            QCOMPARE(SentCode(*FService, layer, entry.Position), int(target->Code));
        }
    }
}

void TestPresets::keyNameTargetsGiveTheirTokens_data()
{
    // The tables name keys as the catalogue does, while the layout file uses tokens: "[" is
    // written as obrk, but numlk is the same in both.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("token");
    QTest::newRow("[") << "["
                       << "obrk";
    QTest::newRow("]") << "]"
                       << "cbrk";
    QTest::newRow("'") << "'"
                       << "apos";
    QTest::newRow(",") << ","
                       << "com";
    QTest::newRow(".") << "."
                       << "per";
    QTest::newRow(";") << ";"
                       << "colon";
    QTest::newRow("-") << "-"
                       << "hyph";
    QTest::newRow("kpenter") << "kpenter"
                             << "kpent";
    QTest::newRow("numlk") << "numlk"
                           << "numlk";
}

void TestPresets::keyNameTargetsGiveTheirTokens()
{
    QFETCH(QString, name);
    QFETCH(QString, token);
    const TKey* key = CatalogueKeyByName(*FService, name);
    QVERIFY(key);
    QCOMPARE(key->FileToken, token);
}

void TestPresets::alternateLayout_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("shownLayer");
    QTest::addColumn<bool>("topChanged");
    QTest::addColumn<bool>("fnChanged");
    QTest::addColumn<QStringList>("calls");

    // Applying to both layers marks the change pending once per layer and then redraws the layer
    // on show. A single layer is marked once and then selected instead.
    const QStringList both{"finish", "pending 1", "pending 1", "redraw", "info"};
    const QStringList top{"finish", "pending 1", "layer 0", "info"};
    const QStringList fn{"finish", "pending 1", "layer 1", "info"};
    for (int preset : {DvorakPreset, ColemakPreset, WorkmanPreset}) {
        const QByteArray name = preset == DvorakPreset    ? "Dvorak"
                                : preset == ColemakPreset ? "Colemak"
                                                          : "Workman";
        QTest::addRow("%s Both Layers", name.data()) << preset << "Both Layers" << 0 << true << true << both;
        // Starts on the other layer, to prove that the answer and not the layer on show decides
        // where the preset goes.
        QTest::addRow("%s Top Layer while Fn shows", name.data())
            << preset << "Top Layer" << 1 << true << false << top;
        QTest::addRow("%s Fn Layer", name.data()) << preset << "Fn Layer" << 0 << false << true << fn;
        // Cancel expects no calls at all, not even "finish": the question comes first, and the
        // macro edit is settled only after a layer has been chosen.
        QTest::addRow("%s Cancel", name.data()) << preset << "Cancel" << 0 << false << false << QStringList();
    }
}

void TestPresets::alternateLayout()
{
    QFETCH(int, preset);
    QFETCH(QString, button);
    QFETCH(int, shownLayer);
    QFETCH(bool, topChanged);
    QFETCH(bool, fnChanged);
    QFETCH(QStringList, calls);
    // Sets the layer on show directly on the service, so this step leaves nothing in the host's
    // log.
    FService->CurrentLayer = FService->LayerByIndex(shownLayer);
    Answer([&](const TUserDialogRequest& request) { return ClickExtraButton(request, button); });
    AlternateLayoutClick(FHost, FHost, *FService, preset);

    QCOMPARE(FRequests.size(), 1);
    const TUserDialogRequest& question = FRequests.first();
    QCOMPARE(question.Title, QStringLiteral("Alternate Layout"));
    QCOMPARE(question.Message,
             QStringLiteral("To which Layer would you like to apply this alternate layout?\n\n"
                            "Note: Implementing this layout may overwrite existing remaps."));
    QCOMPARE(question.Kind, DialogKindWarning);
    // No standard buttons: all four answers are extra buttons with captions of their own.
    QCOMPARE(question.ButtonFlags, 0);
    QCOMPARE(question.ButtonCaptions, (QStringList{"Both Layers", "Top Layer", "Fn Layer", "Cancel"}));
    for (const TCustomButton& extra : question.ExtraButtons)
        QCOMPARE(extra.Width, 110);
    QCOMPARE(FHost.Calls, calls);
    const QString where = button == u"Both Layers" ? QStringLiteral("both layers")
                          : button == u"Top Layer" ? QStringLiteral("the Top layer")
                                                   : QStringLiteral("the Fn layer");
    // A cancelled preset must leave no undo step, so the name stays empty.
    QCOMPARE(FDocument->UndoName(),
             button == u"Cancel" ? QString() : QStringLiteral("Alternate layout on ") + where);
    // Position 41 (T) receives "y", "g" or "b" in every one of the three layouts.
    const int defaultT = 'T';
    // Comparing "changed" with the expected flag covers both directions: the chosen layer must
    // differ from T and the other one must still send it.
    QCOMPARE(SentCode(*FService, 0, 41) != defaultT, topChanged);
    QCOMPARE(SentCode(*FService, 1, 41) != defaultT, fnChanged);
}

void TestPresets::alternateLayoutTwiceIsTheSame()
{
    Answer([](const TUserDialogRequest& request) {
        return ClickExtraButton(request, QStringLiteral("Both Layers"));
    });
    AlternateLayoutClick(FHost, FHost, *FService, ColemakPreset);
    const QStringList once = FService->BuildLayoutLines();
    // Seventeen entries on each of the two layers give 34 lines, one for each remapped key.
    QCOMPARE(once.size(), 2 * 17);
    QVERIFY(once.contains(QStringLiteral("[e]>[f]")));
    // Lines of the Fn layer carry the "fn " prefix, and the source key is written as its token,
    // colon.
    QVERIFY(once.contains(QStringLiteral("fn [colon]>[o]")));
    AlternateLayoutClick(FHost, FHost, *FService, ColemakPreset);
    // The second run has to start from the keys' own positions, not from what they send now. E,
    // for example, must stay at [e]>[f] and not move on to whatever the table gives for F.
    QCOMPARE(FService->BuildLayoutLines(), once);
}

void TestPresets::alternateLayoutWaitsForTheMacroEdit()
{
    // The user keeps editing the macro the first time, then lets it go.
    int attempts = 0;
    // The first call counts to 1 and is refused, since 1 > 1 is false; the second counts to 2 and
    // is accepted.
    FHost.OnFinish = [&] { return ++attempts > 1; };
    Answer([&](const TUserDialogRequest& request) {
        if (request.Title != u"Alternate Layout")
            return int(ModalResultCancel);
        // Refused: the question stays open for another answer.
        ClickExtraButton(request, QStringLiteral("Top Layer"));
        // The same request is clicked twice, which works only because the refused click left the
        // question open and its handler usable.
        ClickExtraButton(request, QStringLiteral("Top Layer"));
        return int(ModalResultNone);
    });
    AlternateLayoutClick(FHost, FHost, *FService, DvorakPreset);
    QCOMPARE(attempts, 2);
    // Two attempts to settle but one change: the refused click stopped right after "finish".
    QCOMPARE(FHost.Calls, (QStringList{"finish", "finish", "pending 1", "layer 0", "info"}));
    QCOMPARE(FDocument->UndoName(), QStringLiteral("Alternate layout on the Top layer"));
    // Position 37 is the Q key, which Dvorak turns into the apostrophe.
    QCOMPARE(SentCode(*FService, 0, 37), int(CatalogueKeyByName(*FService, "'")->Code));
}

void TestPresets::ownQuestionClosedAfterNestedDialog()
{
    // Real dialogs, shown without their modal loop: the question, then the nested "Apply changes"
    // that settling the macro edit brings up and that is still the dialog shown last.
    TFormUserDialog question;
    TFormUserDialog nested;
    // Runs while the question's button is being handled, so the nested dialog becomes the last one
    // shown before the preset gets to close its own.
    FHost.OnFinish = [&] {
        nested.Prepare(MakeUserDialogRequest(QStringLiteral("Apply changes"), QStringLiteral("?"), 3));
        nested.show();
        return true;
    };
    Answer([&](const TUserDialogRequest& request) {
        question.Prepare(request);
        question.show();
        // The handler settles the edit, applies the preset and closes the question. By then "the
        // current dialog" is the nested one, so closing that instead would hit the wrong window.
        ClickExtraButton(request, QStringLiteral("Fn Layer"));
        // Read from the dialog itself, because the handler has set it; the return value of
        // ClickExtraButton would only be None.
        return question.result();
    });
    AlternateLayoutClick(FHost, FHost, *FService, WorkmanPreset);
    QVERIFY(!question.isVisible());
    QCOMPARE(question.result(), int(ModalResultOk));
    QVERIFY(nested.isVisible());
    // The nested dialog must survive as the current one, which shows that only the question was
    // closed.
    QCOMPARE(CurrentUserDialog(), &nested);
    QVERIFY(SentCode(*FService, 1, 41) != 'T');
    // Nothing else closes it, as neither dialog ran a modal loop here.
    nested.hide();
}

void TestPresets::keypad_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("answer");
    // The space key on the preset's own side: 88 for the left keypad and 89 for the right.
    QTest::addColumn<int>("position");
    QTest::newRow("Left Side, Yes") << LeftKeypadPreset << int(ModalResultYes) << 88;
    QTest::newRow("Left Side, No") << LeftKeypadPreset << int(ModalResultNo) << 88;
    QTest::newRow("Right Side, Yes") << RightKeypadPreset << int(ModalResultYes) << 89;
    // Closing the question has to count as No.
    QTest::newRow("Right Side, closed") << RightKeypadPreset << int(ModalResultCancel) << 89;
}

void TestPresets::keypad()
{
    QFETCH(int, preset);
    QFETCH(int, answer);
    QFETCH(int, position);
    Answer([&](const TUserDialogRequest&) { return answer; });
    KeypadPresetClick(FHost, FHost, *FService, preset);
    QCOMPARE(FRequests.size(), 1);
    QCOMPARE(FRequests.first().Title, QStringLiteral("Insert Numeric Keypad"));
    QCOMPARE(FRequests.first().Message,
             QStringLiteral("Inserting this numeric keypad may overwrite existing remaps "
                            "in the Fn Layer of this Layout, proceed?"));
    QCOMPARE(FRequests.first().ButtonFlags, DialogButtonYes | DialogButtonNo);
    const bool yes = answer == ModalResultYes;
    // "finish" is there even when the user declines: unlike the alternate layouts, a keypad preset
    // settles the macro edit before it asks.
    const QStringList calls =
        yes ? QStringList{"finish", "pending 1", "layer 1", "info"} : QStringList{"finish"};
    QCOMPARE(FHost.Calls, calls);
    QCOMPARE(FDocument->UndoName(), yes ? QStringLiteral("Numeric keypad on the Fn layer") : QString());
    QCOMPARE(FDocument->LayoutChanged(), yes);
    // The space key of that side becomes keypad Enter on the Fn layer only.
    QCOMPARE(SentCode(*FService, 1, position),
             yes ? 10000
                 : int(FService->KeyAtPosition(FService->LayerByIndex(1), position)->DefaultKey->Code));
    QCOMPARE(FService->KeyAtPosition(FService->LayerByIndex(0), position)->IsRemapped, false);
    // Each table entry gives one line, so Yes writes 19 for the left side or 18 for the right, and
    // nothing besides them.
    QCOMPARE(FService->BuildLayoutLines().size(), yes ? KeypadTable(preset).size() : 0);
}

void TestPresets::hotkeys_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("layer");
    // The one entry of each set that is a plain remap; the others become macros.
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("first hotkey set, top layer") << Hotkeys2Preset << 0 << QStringList{"[hk6]>[del]"};
    QTest::newRow("Pro hotkey set, Fn layer") << ProHotkeysPreset << 1 << QStringList{"fn [hk6]>[del]"};
}

void TestPresets::hotkeys()
{
    QFETCH(int, preset);
    QFETCH(int, layer);
    QFETCH(QStringList, lines);
    // Hotkey presets ask no layer question. They go to the layer on show, so the test sets it up
    // front.
    TKBLayer* shown = FService->LayerByIndex(layer);
    FService->CurrentLayer = shown;
    // Old macros in all three slots of a hotkey: they all go.
    TKBKey* hotkey1 = FService->KeyAtPosition(shown, 17);
    for (TKeyList* slot : {&hotkey1->Macro1, &hotkey1->Macro2, &hotkey1->Macro3}) {
        slot->Add(FService->NewMacroItem('Q', QString()));
        // Different from the speed of 5 expected afterwards, so a setting left over from the old
        // macro would be noticed.
        slot->PlaybackSpeed = 9;
    }
    // The items went straight into the lists, so the flag has to be set by hand.
    hotkey1->HasMacros = true;
    Answer([](const TUserDialogRequest&) { return int(ModalResultYes); });
    HotkeyPresetClick(FHost, FHost, *FService, preset);

    QCOMPARE(FRequests.size(), 1);
    QCOMPARE(FRequests.first().Title, QStringLiteral("Preconfigured Hotkeys"));
    const QString name =
        preset == Hotkeys2Preset ? QStringLiteral("Marlowind2") : QStringLiteral("Marlowind Pro");
    QCOMPARE(FRequests.first().Message, QStringLiteral("Insert ") + name +
                                            QStringLiteral(" Hotkeys?\n\nNote: Implementing this layout may "
                                                           "overwrite existing macros/remaps."));
    // The shown layer is the one changed, so it is redrawn and not selected. "modified 1" comes in
    // addition to the pending change because macros were touched.
    QCOMPARE(FHost.Calls, (QStringList{"finish", "pending 1", "modified 1", "redraw", "info"}));
    QCOMPARE(FDocument->UndoName(), name + QStringLiteral(" Hotkeys inserted"));
    const QVector<TPresetHotkey>& table = HotkeyTable(preset);
    QCOMPARE(table.size(), 8);
    for (const TPresetHotkey& entry : table) {
        const TKBKey* key = FService->KeyAtPosition(shown, entry.Position);
        const int target = CatalogueKeyByName(*FService, entry.KeyName)->Code;
        // Only position 52 may be a remap. It is checked through what it sends, and the macro
        // checks below do not apply to it.
        if (entry.IsRemap) {
            QCOMPARE(entry.Position, 52);
            QCOMPARE(SentCode(*FService, layer, 52), target);
            continue;
        }
        QVERIFY(key->HasMacros);
        // Exactly one item is left in the first slot: the old Q was replaced, not added to.
        QCOMPARE(key->Macro1.Count(), 1);
        QCOMPARE(int(key->Macro1.Items(0)->Code), target);
        QCOMPARE(key->Macro1.Items(0)->ModifierState, entry.ModifierState);
        QCOMPARE(key->Macro1.PlaybackSpeed, 5);
        QCOMPARE(key->Macro1.Multiplay, 1);
        QCOMPARE(key->Macro2.Count(), 0);
        QCOMPARE(key->Macro3.Count(), 0);
        // Must point at the first slot again, whichever one was current before the preset.
        QCOMPARE(key->CurrentMacro, &key->Macro1);
    }
    // Hotkey 1 of each set, as the tables give it.
    const TKBKey* first = FService->KeyAtPosition(shown, 17);
    QCOMPARE(first->Macro1.Items(0)->ModifierState,
             preset == Hotkeys2Preset ? QStringLiteral("LA") : QStringLiteral("LW"));
    // Spelled out here on purpose: the loop above compares the keys with the table itself and
    // could not notice a wrong entry in it.
    QCOMPARE(int(first->Macro1.Items(0)->Code), preset == Hotkeys2Preset ? 37 : int('D'));
    QVERIFY(FService->BuildLayoutLines().contains(lines.first()));
    // The other layer is untouched.
    QCOMPARE(FService->KeyAtPosition(FService->LayerByIndex(1 - layer), 17)->HasMacros, false);
}

void TestPresets::settleRefusedAsksNothing_data()
{
    // Only presets that settle before asking belong here; an alternate layout asks first, so it
    // would record a question.
    QTest::addColumn<int>("preset");
    QTest::newRow("keypad") << LeftKeypadPreset;
    QTest::newRow("hotkeys") << ProHotkeysPreset;
}

void TestPresets::settleRefusedAsksNothing()
{
    QFETCH(int, preset);
    // The user keeps the open macro edit, so the preset has to stop at once.
    FHost.FinishResult = false;
    if (IsKeypadPreset(preset))
        KeypadPresetClick(FHost, FHost, *FService, preset);
    else
        HotkeyPresetClick(FHost, FHost, *FService, preset);
    QVERIFY(FRequests.isEmpty());
    // The attempt to settle is the only call; nothing may be marked pending or redrawn after it.
    QCOMPARE(FHost.Calls, QStringList{"finish"});
    QVERIFY(FService->BuildLayoutLines().isEmpty());
}

void TestPresets::presetOverMacrosAndTapHold()
{
    TKBLayer* top = FService->LayerByIndex(0);
    // A macro on a target key stays; the preset says nothing about it.
    TKBKey* q = FService->KeyAtPosition(top, 37);
    // Added directly to the list, so HasMacros has to be set along with it on the next line.
    q->Macro1.Add(FService->NewMacroItem('A', QStringLiteral("LC")));
    q->HasMacros = true;
    // A tap-and-hold key would be written as that action alone and lose the remap.
    TKBKey* w = FService->KeyAtPosition(top, 38);
    // Tap sends A, hold sends B, with a time of 200; the check after it makes sure the key really
    // starts out as tap-and-hold.
    FService->SetTapAndHold(w, 'A', 200, 'B');
    QVERIFY(w->HasTapHold);
    Answer([](const TUserDialogRequest& request) {
        return ClickExtraButton(request, QStringLiteral("Top Layer"));
    });
    AlternateLayoutClick(FHost, FHost, *FService, DvorakPreset);
    QCOMPARE(FRequests.size(), 1);
    QVERIFY(q->HasMacros);
    // Q keeps its one macro item and still gets its remap line below: a key can hold both.
    QCOMPARE(q->Macro1.Count(), 1);
    QVERIFY(!w->HasTapHold);
    const QStringList lines = FService->BuildLayoutLines();
    QVERIFY(lines.contains(QStringLiteral("[q]>[apos]")));
    // This line appears only because the preset removed the tap-and-hold from W first.
    QVERIFY(lines.contains(QStringLiteral("[w]>[com]")));
}

QTEST_MAIN(TestPresets)
#include "test_presets.moc"
