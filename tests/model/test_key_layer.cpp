// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/u_key_layer.h"

#include <QTest>

using namespace quillmap;

namespace {

// The tests compare keys by code and name; the other arguments are fillers.
std::unique_ptr<TKey> MakeKey(quint16 code, const QString& name)
{
    return std::make_unique<TKey>(code, name, QString(), QString(), QString(), QString(), false, false,
                                  QString(), true, false, 0, QString(), QString());
}

// A key with something in every field of both parts.
std::unique_ptr<TKBKey> MakeAssignedKey()
{
    auto key = std::make_unique<TKBKey>(MakeKey(20, "caps"), 53, true, true);
    key->RemapKey = MakeKey(27, "esc");
    // The flag and the pointer are separate plain fields, and setting one does not set the other.
    key->IsRemapped = true;
    key->TapKey = MakeKey(65, "a");
    key->HoldKey = MakeKey(17, "Ctrl");
    key->TapHoldTime = 250;
    key->HasTapHold = true;
    key->KeyColour = 0x0000FF;
    key->HasMacros = true;
    key->Macro1.Add(MakeKey(66, "b"));
    key->Macro1.CoTrigger1 = MakeKey(16, "Shift");
    key->Macro1.PlaybackSpeed = 1;
    key->Macro1.Multiplay = 7;
    // Slot 2 is left empty on purpose: the key counts two macros, and copying it has to empty a
    // filled slot 2 in the target.
    key->Macro3.Add(MakeKey(67, "c"));
    key->Macro3.Add(MakeKey(68, "d"));
    key->Macro3.CoTrigger3 = MakeKey(18, "alt");
    return key;
}

} // namespace

// Covers the data types on their own: what a new key holds, how much each way of clearing removes,
// which part TKBKey::Assign copies, and who owns keys and layers. The fields are public, so most
// tests fill them by hand, make one call and compare both what changed and what had to stay.
class TestKeyLayer : public QObject {
    Q_OBJECT

private slots:
    void newKeyDefaults();
    void constructorTakesKeyAndFlags();
    void macroSlotByNumber();
    void macroCount_data();
    void macroCount();
    void clearMacrosKeepsSlotSettings();
    void clearAssignmentKeepsColourAndTime();
    void assignParts_data();
    void assignParts();
    void assignCopiesAreIndependent();
    void assignWithNothingChangesNothing();
    void keyListAndLayerList();
};

void TestKeyLayer::newKeyDefaults()
{
    const TKBKey key;
    QVERIFY(!key.DefaultKey && !key.RemapKey && !key.TapKey && !key.HoldKey);
    QCOMPARE(key.TapHoldTime, 0);
    QCOMPARE(key.Position, 0);
    // Above 0xFFFFFF, so no 24-bit colour can be mistaken for it.
    QCOMPARE(key.KeyColour, 0x1FFFFFFF);
    QCOMPARE(key.IsRemapped, false);
    QCOMPARE(key.HasMacros, false);
    QCOMPARE(key.Programmable, false);
    QCOMPARE(key.MacroAllowed, true);
    QCOMPARE(key.HasTapHold, false);
    // The pointer leads into the key itself. It has to be set for each key and cannot be taken
    // over from another.
    QCOMPARE(key.CurrentMacro, &key.Macro1);
    const TKeyList* macroSlots[] = {&key.Macro1, &key.Macro2, &key.Macro3};
    for (int i = 0; i < 3; ++i) {
        // Slots are numbered from 1, the array from 0.
        QCOMPARE(macroSlots[i]->MacroSlot, i + 1);
        QCOMPARE(macroSlots[i]->IsMacroList, true);
        QCOMPARE(macroSlots[i]->Count(), 0);
        QCOMPARE(macroSlots[i]->PlaybackSpeed, 5);
        QCOMPARE(macroSlots[i]->Multiplay, 1);
    }
    QCOMPARE(key.MacroCount(), 0);
}

void TestKeyLayer::constructorTakesKeyAndFlags()
{
    auto defaultKey = MakeKey(160, "lshift");
    // Remembered before the move, to show that the key takes over this very object instead of
    // copying it.
    const TKey* raw = defaultKey.get();
    const TKBKey key(std::move(defaultKey), 69, true, false);
    QCOMPARE(key.DefaultKey.get(), raw);
    QCOMPARE(key.Position, 69);
    QCOMPARE(key.Programmable, true);
    QCOMPARE(key.MacroAllowed, false);
    QCOMPARE(key.KeyColour, NoColour);
    QCOMPARE(key.CurrentMacro, &key.Macro1);
    QCOMPARE(key.Macro2.MacroSlot, 2);
}

void TestKeyLayer::macroSlotByNumber()
{
    TKBKey key;
    QCOMPARE(key.MacroSlot(1), &key.Macro1);
    QCOMPARE(key.MacroSlot(2), &key.Macro2);
    QCOMPARE(key.MacroSlot(3), &key.Macro3);
    // Numbers outside 1 to 3 give null, so a caller with an unchecked number has to test the
    // result.
    QCOMPARE(key.MacroSlot(0), nullptr);
    QCOMPARE(key.MacroSlot(4), nullptr);
    const TKBKey& constKey = key;
    // Through a const reference the const overload is called, which must find the same slot.
    QCOMPARE(constKey.MacroSlot(3), &key.Macro3);
}

void TestKeyLayer::macroCount_data()
{
    QTest::addColumn<QList<int>>("filledSlots");
    QTest::addColumn<int>("count");
    QTest::newRow("none") << QList<int>{} << 0;
    QTest::newRow("slot 2") << QList<int>{2} << 1;
    QTest::newRow("slots 1 and 3") << QList<int>{1, 3} << 2;
    QTest::newRow("all") << QList<int>{1, 2, 3} << 3;
}

void TestKeyLayer::macroCount()
{
    QFETCH(QList<int>, filledSlots);
    QFETCH(int, count);
    TKBKey key;
    for (int slot : filledSlots)
        key.MacroSlot(slot)->Add(MakeKey(65, "a"));
    // A co-trigger alone does not make a macro.
    key.Macro2.CoTrigger1 = MakeKey(16, "Shift");
    // In the row without filled slots the co-trigger on slot 2 must leave the count at 0, and in
    // the row for slot 2 it must not add to the 1.
    QCOMPARE(key.MacroCount(), count);
}

void TestKeyLayer::clearMacrosKeepsSlotSettings()
{
    auto key = MakeAssignedKey();
    key->ClearMacros();
    QCOMPARE(key->HasMacros, false);
    QCOMPARE(key->MacroCount(), 0);
    // Co-triggers belong to the macro and go with it, while slot number, speed and repeat count
    // stay with the slot.
    QVERIFY(!key->Macro1.CoTrigger1);
    QVERIFY(!key->Macro3.CoTrigger3);
    QCOMPARE(key->Macro1.MacroSlot, 1);
    // Still the 1 set by MakeAssignedKey; clearing does not go back to the default of 5.
    QCOMPARE(key->Macro1.PlaybackSpeed, 1);
    QCOMPARE(key->Macro1.Multiplay, 7);
    // Remap and tap and hold belong to the key part, which ClearMacros leaves alone.
    QVERIFY(key->RemapKey);
    QCOMPARE(key->IsRemapped, true);
    QCOMPARE(key->HasTapHold, true);
}

void TestKeyLayer::clearAssignmentKeepsColourAndTime()
{
    auto key = MakeAssignedKey();
    // Moved off slot 1 first, otherwise the return to slot 1 could not be seen.
    key->CurrentMacro = &key->Macro3;
    key->ClearAssignment();
    QVERIFY(!key->RemapKey && !key->TapKey && !key->HoldKey);
    QCOMPARE(key->IsRemapped, false);
    QCOMPARE(key->HasTapHold, false);
    QCOMPARE(key->HasMacros, false);
    QCOMPARE(key->MacroCount(), 0);
    QVERIFY(!key->Macro1.CoTrigger1);
    QCOMPARE(key->CurrentMacro, &key->Macro1);
    QVERIFY(key->DefaultKey);
    QCOMPARE(key->DefaultKey->Code, quint16(20));
    QCOMPARE(key->Position, 53);
    // The colour is lighting and no assignment, so it survives, as do the key's place and its
    // permissions.
    QCOMPARE(key->KeyColour, 0x0000FF);
    // The delay remains although the action is gone; HasTapHold tells whether it counts.
    QCOMPARE(key->TapHoldTime, 250);
    QCOMPARE(key->Programmable, true);
    QCOMPARE(key->MacroAllowed, true);
}

void TestKeyLayer::assignParts_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<bool>("keyPart");
    QTest::addColumn<bool>("macroPart");
    QTest::newRow("0 both") << 0 << true << true;
    QTest::newRow("1 key part") << 1 << true << false;
    QTest::newRow("2 macro part") << 2 << false << true;
}

void TestKeyLayer::assignParts()
{
    QFETCH(int, part);
    QFETCH(bool, keyPart);
    QFETCH(bool, macroPart);

    const auto source = MakeAssignedKey();
    // Code, position, flags and macros differ from the source's, so each check can tell a copied
    // field from a kept one.
    TKBKey target(MakeKey(9, "tab"), 36, false, false);
    target.RemapKey = MakeKey(8, "bspc");
    target.IsRemapped = true;
    target.Macro2.Add(MakeKey(90, "z"));
    // Differs both from the default 5 and from the source's speeds, so it shows whether slot 2 was
    // replaced.
    target.Macro2.PlaybackSpeed = 3;
    target.HasMacros = true;
    target.CurrentMacro = &target.Macro2;

    TKBKey::Assign(&target, source.get(), part);

    // Holds for each part: the pointer is not copied, since the source's leads into the source's
    // own slots.
    QCOMPARE(target.CurrentMacro, &target.Macro2);
    if (keyPart) {
        QCOMPARE(target.DefaultKey->Code, quint16(20));
        QCOMPARE(target.RemapKey->Code, quint16(27));
        QCOMPARE(target.TapKey->Code, quint16(65));
        QCOMPARE(target.HoldKey->Code, quint16(17));
        QCOMPARE(target.TapHoldTime, 250);
        QCOMPARE(target.HasTapHold, true);
        QCOMPARE(target.Position, 53);
        QCOMPARE(target.Programmable, true);
        QCOMPARE(target.MacroAllowed, true);
        QCOMPARE(target.KeyColour, 0x0000FF);
    } else {
        // With part 2 the key half must be just as it was built above.
        QCOMPARE(target.DefaultKey->Code, quint16(9));
        QCOMPARE(target.RemapKey->Code, quint16(8));
        QVERIFY(!target.TapKey && !target.HoldKey);
        QCOMPARE(target.HasTapHold, false);
        QCOMPARE(target.Position, 36);
        QCOMPARE(target.Programmable, false);
        QCOMPARE(target.KeyColour, NoColour);
    }
    // True on both keys before the call, so it is expected whichever part is copied.
    QCOMPARE(target.IsRemapped, true);
    if (macroPart) {
        QCOMPARE(target.HasMacros, true);
        QCOMPARE(target.Macro1.Count(), 1);
        QCOMPARE(target.Macro1.Items(0)->Code, quint16(66));
        QCOMPARE(target.Macro1.CoTrigger1->Code, quint16(16));
        QCOMPARE(target.Macro1.PlaybackSpeed, 1);
        QCOMPARE(target.Macro1.Multiplay, 7);
        // An empty slot is copied like a filled one: the target's own macro in slot 2 goes, and
        // its speed returns from 3 to the source's 5.
        QCOMPARE(target.Macro2.Count(), 0);
        QCOMPARE(target.Macro2.PlaybackSpeed, 5);
        QCOMPARE(target.Macro3.Count(), 2);
        QCOMPARE(target.Macro3.CoTrigger3->Code, quint16(18));
        QCOMPARE(target.Macro3.MacroSlot, 3);
    } else {
        // With part 1 the target keeps its own macros, the filled slot 2 included.
        QCOMPARE(target.Macro1.Count(), 0);
        QCOMPARE(target.Macro2.Count(), 1);
        QCOMPARE(target.Macro2.PlaybackSpeed, 3);
        QCOMPARE(target.Macro3.Count(), 0);
    }
}

void TestKeyLayer::assignCopiesAreIndependent()
{
    auto source = MakeAssignedKey();
    TKBKey target;
    TKBKey::Assign(&target, source.get(), 0);
    // Different addresses show that keys and macro entries are cloned, not shared.
    QVERIFY(target.DefaultKey.get() != source->DefaultKey.get());
    QVERIFY(target.Macro1.Items(0) != source->Macro1.Items(0));
    // Frees the source before the copies are read, so a copy that still leaned on it would show up
    // here.
    source.reset();
    QCOMPARE(target.DefaultKey->KeyName, QString("caps"));
    QCOMPARE(target.Macro3.Items(1)->KeyName, QString("d"));

    // A source without keys clears the target's keys.
    TKBKey empty;
    TKBKey::Assign(&target, &empty, 1);
    QVERIFY(!target.DefaultKey && !target.RemapKey && !target.TapKey && !target.HoldKey);
    // Part 1 leaves the macros alone: slots 1 and 3 are still filled from the first copy.
    QCOMPARE(target.MacroCount(), 2);
}

void TestKeyLayer::assignWithNothingChangesNothing()
{
    auto key = MakeAssignedKey();
    // Null source, null target and a key assigned to itself must each change nothing. The last
    // matters because emptying the target before copying would lose the data.
    TKBKey::Assign(key.get(), nullptr, 0);
    TKBKey::Assign(nullptr, key.get(), 0);
    TKBKey::Assign(key.get(), key.get(), 0);
    QCOMPARE(key->RemapKey->Code, quint16(27));
    QCOMPARE(key->MacroCount(), 2);
}

void TestKeyLayer::keyListAndLayerList()
{
    TKBLayerList layers;
    auto layer = std::make_unique<TKBLayer>();
    QCOMPARE(layer->LayerIndex, 0);
    // A new layer has no layout kind yet; -1 marks that, as 0 is an ordinary index.
    QCOMPARE(layer->LayoutKind, -1);
    QCOMPARE(layer->LayoutName, QString());
    QCOMPARE(layer->Keys.Count(), 0);
    // Add takes ownership and returns a plain pointer for further use, which is good until the
    // entry is removed.
    TKBLayer* top = layers.Add(std::move(layer));
    TKBKey* first = top->Keys.Add(MakeAssignedKey());
    TKBKey* second = top->Keys.Add(std::make_unique<TKBKey>(MakeKey(9, "tab"), 36, true, true));
    QCOMPARE(top->Keys.Count(), 2);
    QCOMPARE(top->Keys.Items(1), second);

    top->Keys.Remove(first);
    QCOMPARE(top->Keys.Count(), 1);
    // The remaining key moves up to index 0 but stays the same object, so pointers to it still
    // hold.
    QCOMPARE(top->Keys.Items(0), second);

    TKBLayer* fn = layers.Add(std::make_unique<TKBLayer>());
    fn->Keys.Add(MakeAssignedKey());
    QCOMPARE(layers.Count(), 2);
    // The layer still holds a key at this point, and that key goes with it.
    layers.Remove(top);
    QCOMPARE(layers.Count(), 1);
    QCOMPARE(layers.Items(0), fn);
    // Freeing the layers frees their keys with everything they hold; the sanitizer build checks it.
    layers.Clear();
    QCOMPARE(layers.Count(), 0);
}

QTEST_GUILESS_MAIN(TestKeyLayer)
#include "test_key_layer.moc"
