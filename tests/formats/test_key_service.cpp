// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "formats/u_default_layers.h"
#include "support/top_layer_tokens.h"

#include <QSet>
#include <QTest>

using namespace quillmap;

using quillmap::testing::TopLayerTokens;

namespace {

// What the look-ups must answer: a scan in catalogue order, first match wins.
const TKey* ScanByToken(const TKeyList& catalogue, const QString& text)
{
    // The wanted text is folded once here and each entry's token in the loop, so "SHIFT" and
    // "shift" find the same entry. Nothing is trimmed, so a trailing blank makes a different
    // token.
    const QString wanted = text.toLower();
    for (int i = 0; i < catalogue.Count(); ++i) {
        if (catalogue.Items(i)->FileToken.toLower() == wanted)
            return catalogue.Items(i);
    }
    // A null result is a valid answer that callers compare with the service's own null. An empty
    // text is different: it would match the first entry that has no token, so callers must skip
    // blank tokens.
    return nullptr;
}

// Codes are not unique in the catalogue: 10087 belongs to both "dran" and "d002". Walking upwards
// from index 0 makes "dran" the answer, and the service's code look-up has to agree.
const TKey* ScanByCode(const TKeyList& catalogue, int code)
{
    for (int i = 0; i < catalogue.Count(); ++i) {
        if (catalogue.Items(i)->Code == code)
            return catalogue.Items(i);
    }
    return nullptr;
}

// These are positions within a layer, not key codes. Position 69, for instance, holds the left
// shift key, whose code is 160.
const QList<int> MacroForbidden{69, 80, 85, 86, 87, 90, 91};

} // namespace

// Tests the key service from both ends: finding catalogue entries by token or code, and building
// the default layers out of those entries. Test data functions ending in _data supply the rows for
// the slot of the same name. The layer tests call LoadDefaultLayers themselves, since the set-up
// loads only the catalogue.
class TestKeyService : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls init before each test function and each data row, so a changed key or a
        // reloaded catalogue cannot leak into the next case. The catalogue has to be loaded before
        // the layers, whose default keys are copied from it.
        FService = std::make_unique<TBaseKeyService>();
        FService->LoadKeyCatalogue();
    }
    void cleanup() { FService.reset(); }

    void freshServiceHasNothing();
    void tokenLookups_data();
    void tokenLookups();
    void codeLookups_data();
    void codeLookups();
    void lookupsAgreeWithScan();
    void catalogueKeyCopyIsAClone();
    void reloadingReplacesCatalogue();

    void defaultLayersShape();
    void defaultLayerKeys_data();
    void defaultLayerKeys();
    void defaultLayerFnDifferences();
    void defaultLayerKeysStartEmpty();
    void keyInLayer_data();
    void keyInLayer();
    void keyAtPosition();
    void otherKindLeavesNoLayers();
    void reloadingLayersReplacesThem();

private:
    std::unique_ptr<TBaseKeyService> FService;
};

void TestKeyService::freshServiceHasNothing()
{
    // A separate service is built because the one from init already holds a catalogue. Here
    // KeyCatalogue is null, so the look-ups further down must answer null without reading through
    // it.
    const TBaseKeyService service;
    QVERIFY(!service.KeyCatalogue);
    QCOMPARE(service.Layers.Count(), 0);
    QCOMPARE(service.CurrentLayer, nullptr);
    QCOMPARE(service.HeldModifiers.Count(), 0);
    // The two backups exist from construction on, unlike the catalogue, so code that fills them
    // need not create them first.
    QVERIFY(service.AssignmentBackup);
    QVERIFY(service.MacroBackup);
    QCOMPARE(service.KeyboardLayoutId, QString("00000409"));
    QCOMPARE(service.CatalogueKey(27), nullptr);
    QCOMPARE(service.CatalogueKeyByToken("esc"), nullptr);
    QVERIFY(!service.CatalogueKeyCopy(27));
    QCOMPARE(service.LayerByIndex(0), nullptr);
    QCOMPARE(service.KeyInLayer(0, 27), nullptr);
}

void TestKeyService::tokenLookups_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("code"); // -1: not found
    QTest::addColumn<QString>("keyName");

    QTest::newRow("esc") << "esc" << 27 << "esc";
    QTest::newRow("SHIFT") << "SHIFT" << 16 << "Shift";
    // Look-ups go by file token, not by key name. The entry named "lshift" has the token "lshft",
    // so asking for "lshift" finds nothing, while the next row finds code 160.
    QTest::newRow("lshift is a key name only") << "lshift" << -1 << "";
    QTest::newRow("lshft") << "LShft" << 160 << "lshift";
    QTest::newRow("ins") << "ins" << 45 << "insert";
    QTest::newRow("insert is a key name only") << "insert" << -1 << "";
    QTest::newRow("backslash") << "\\" << 220 << "\\";
    QTest::newRow("intl") << "INTL\\" << 226 << "intl-\\";
    QTest::newRow("f1") << "f1" << 112 << "F1";
    QTest::newRow("fn") << "FN" << 10017 << "Fn";
    // Some tokens occur on more than one entry. "numlk" belongs to both 144 and 10052, and the
    // token look-up must give 144, the earlier one; 10052 can be reached only by its code.
    QTest::newRow("numlk first") << "numlk" << 144 << "numlk";
    QTest::newRow("menu first") << "menu" << 93 << "menu";
    QTest::newRow("calc first") << "calc" << 10009 << "calc";
    QTest::newRow("kpshft first") << "kpshft" << 10016 << "kpshft";
    QTest::newRow("play first") << "play" << 179 << "play";
    QTest::newRow("prev first") << "prev" << 177 << "prev";
    QTest::newRow("next first") << "next" << 176 << "next";
    QTest::newRow("mute first") << "mute" << 173 << "mute";
    QTest::newRow("vol- first") << "vol-" << 174 << "vol-";
    QTest::newRow("vol+ first") << "vol+" << 175 << "vol+";
    // A single blank is a real token, the hold marker, so the look-up must not trim its input or
    // treat blank text as empty.
    QTest::newRow("hold marker") << " " << 10011 << "{ }";
    QTest::newRow("no trimming") << "esc " << -1 << "";
    QTest::newRow("two blanks") << "  " << -1 << "";
    // Some entries have no token at all, so an empty text must be refused rather than matched with
    // the first of them.
    QTest::newRow("empty names nothing") << "" << -1 << "";
    // Timed delay tokens run from d001 to d999, with the code being 10085 plus the number: d001
    // gives 10086 and d999 gives 11084. Numbers outside that range are no tokens.
    QTest::newRow("d000") << "d000" << -1 << "";
    QTest::newRow("d1000") << "d1000" << -1 << "";
    QTest::newRow("d001") << "d001" << 10086 << "d001";
    QTest::newRow("d002") << "d002" << 10087 << "d002";
    QTest::newRow("d999") << "D999" << 11084 << "d999";
    // This token and "d002" lead to different entries with the same code 10087, so comparing the
    // code alone could not tell them apart; the key name does.
    QTest::newRow("dran") << "dran" << 10087 << "dran";
    QTest::newRow("shtdn") << "shtdn" << 10010 << "shutdn";
    // Case folding is ASCII-only: a dotted capital I is no "i".
    QTest::newRow("non-ASCII capital") << QString::fromUtf8("\u0130") << -1 << "";
}

void TestKeyService::tokenLookups()
{
    QFETCH(QString, token);
    QFETCH(int, code);
    QFETCH(QString, keyName);
    const TKey* key = FService->CatalogueKeyByToken(token);
    if (code < 0) {
        QCOMPARE(key, nullptr);
        return;
    }
    QVERIFY(key);
    QCOMPARE(int(key->Code), code);
    QCOMPARE(key->KeyName, keyName);
}

void TestKeyService::codeLookups_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("keyName"); // empty: not found
    QTest::addColumn<QString>("fileToken");
    QTest::newRow("esc") << 27 << "esc"
                         << "esc";
    QTest::newRow("random delay before d002") << 10087 << "dran"
                                              << "dran";
    QTest::newRow("d001") << 10086 << "d001"
                          << "d001";
    // Reaches the entry that the token look-up passes over, because "numlk" leads to 144 first.
    QTest::newRow("second numlk by code") << 10052 << "numlk"
                                          << "numlk";
    QTest::newRow("second play by code") << 10044 << "play"
                                         << "play";
    // This entry exists although both its name and its token are empty, so an empty name cannot
    // stand for a failed look-up in this table.
    QTest::newRow("keypad toggle key, no token") << 10014 << ""
                                                 << "";
    QTest::newRow("program key, no token") << 10013 << ""
                                           << "";
    QTest::newRow("hold marker") << 10011 << "{ }"
                                 << " ";
    QTest::newRow("unknown") << 200 << "-"
                             << "";
    // Cut down to 16 bits, 65536 + 27 would become 27 and wrongly find escape. The range has to be
    // checked before any narrowing.
    QTest::newRow("beyond 16 bits") << 65536 + 27 << "-"
                                    << "";
    QTest::newRow("negative") << -1 << "-"
                              << "";
}

void TestKeyService::codeLookups()
{
    QFETCH(int, code);
    QFETCH(QString, keyName);
    QFETCH(QString, fileToken);
    const TKey* key = FService->CatalogueKey(code);
    // The dash is the mark for a code that must not be found. Rows with an empty name go on to the
    // checks below, where the entry must exist.
    if (keyName == "-") {
        QCOMPARE(key, nullptr);
        return;
    }
    QVERIFY(key);
    QCOMPARE(int(key->Code), code);
    QCOMPARE(key->KeyName, keyName);
    QCOMPARE(key->FileToken, fileToken);
    // Entries without a token can be reached by code only.
    if (fileToken.isEmpty())
        QVERIFY(FService->CatalogueKeyByToken(fileToken) != key);
}

void TestKeyService::lookupsAgreeWithScan()
{
    const TKeyList& catalogue = *FService->KeyCatalogue;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TKey* entry = catalogue.Items(i);
        const QString token = entry->FileToken;
        // Entries without a token are left out because the two sides differ on empty text: the
        // scan would match the first such entry, while the service answers null.
        if (token.isEmpty())
            continue;
        // Pointers are compared, not contents, so returning a later entry with the same token
        // fails even if its fields look alike.
        QCOMPARE(FService->CatalogueKeyByToken(token), ScanByToken(catalogue, token));
        QCOMPARE(FService->CatalogueKeyByToken(token.toUpper()), ScanByToken(catalogue, token));
    }
    QSet<int> codes;
    for (int i = 0; i < catalogue.Count(); ++i)
        codes.insert(catalogue.Items(i)->Code);
    // Covers the whole 16-bit range, gaps included. The set of known codes spares a full scan for
    // each absent code, which over some 65,000 codes and 1178 entries would be slow.
    for (int code = 0; code <= 0xFFFF; ++code)
        QCOMPARE(FService->CatalogueKey(code), codes.contains(code) ? ScanByCode(catalogue, code) : nullptr);
}

void TestKeyService::catalogueKeyCopyIsAClone()
{
    const TKey* f1 = FService->CatalogueKey(112);
    const auto copy = FService->CatalogueKeyCopy(112);
    QVERIFY(copy);
    QVERIFY(copy.get() != f1);
    QCOMPARE(copy->KeyName, QString("F1"));
    // The copy gets its long name from the key name, "F1", while the catalogue entry keeps an
    // empty one. Checking the entry after the copy was made shows that the shared catalogue was
    // not written to.
    QCOMPARE(f1->LongName, QString());
    QCOMPARE(copy->LongName, QString("F1"));
    QVERIFY(!FService->CatalogueKeyCopy(200));
}

void TestKeyService::reloadingReplacesCatalogue()
{
    FService->LoadKeyCatalogue();
    // init has already loaded the catalogue once, so this is the second load. Appending instead of
    // replacing would give 2356 entries.
    QCOMPARE(FService->KeyCatalogue->Count(), 1178);
    const TKey* esc = FService->CatalogueKeyByToken("esc");
    QCOMPARE(esc, FService->KeyCatalogue->Items(0));
    // The look-up by code must lead into the new list as well, and to the first holder of 10087,
    // the random delay at index 133. A stale index would return a pointer into the discarded list.
    QCOMPARE(FService->CatalogueKey(10087), FService->KeyCatalogue->Items(133));
}

void TestKeyService::defaultLayersShape()
{
    FService->LoadDefaultLayers(0);
    QCOMPARE(FService->Layers.Count(), 2);
    const TKBLayer* top = FService->Layers.Items(0);
    const TKBLayer* fn = FService->Layers.Items(1);
    QCOMPARE(top->LayerIndex, 0);
    QCOMPARE(top->LayoutName, QString("Qwerty-top"));
    QCOMPARE(top->LayoutKind, 0);
    QCOMPARE(fn->LayerIndex, 1);
    QCOMPARE(fn->LayoutName, QString("Qwerty-keypad"));
    QCOMPARE(fn->LayoutKind, 0);
    QCOMPARE(FService->LayerByIndex(0), top);
    QCOMPARE(FService->LayerByIndex(1), fn);
    QCOMPARE(FService->LayerByIndex(2), nullptr);
    QCOMPARE(TopLayerTokens.size(), 95);
    for (const TKBLayer* layer : {top, fn}) {
        QCOMPARE(layer->Keys.Count(), 95);
        // An entry's Position equals its index in Keys, which lets other tests use the position
        // directly as an index.
        for (int position = 0; position < 95; ++position)
            QCOMPARE(layer->Keys.Items(position)->Position, position);
    }
}

void TestKeyService::defaultLayerKeys_data()
{
    QTest::addColumn<int>("layerIndex");
    QTest::newRow("top") << 0;
    QTest::newRow("fn") << 1;
}

void TestKeyService::defaultLayerKeys()
{
    QFETCH(int, layerIndex);
    FService->LoadDefaultLayers(0);
    const TKBLayer* layer = FService->LayerByIndex(layerIndex);
    const TDefaultLayerTable& table = layerIndex == 0 ? DefaultTopLayerTable() : DefaultFnLayerTable();
    for (int position = 0; position < 95; ++position) {
        const TKBKey* key = layer->Keys.Items(position);
        QVERIFY(key->DefaultKey);
        // The layer is compared with the table it is built from; for the top layer, the token list
        // below gives a second, independent check, so a wrong code in the table is noticed too.
        QCOMPARE(int(table[size_t(position)].Code), int(key->DefaultKey->Code));
        QCOMPARE(key->Programmable, true);
        QCOMPARE(key->MacroAllowed, !MacroForbidden.contains(position));
        // The default key is a copy of the first catalogue entry with its code.
        const TKey* entry = FService->CatalogueKey(key->DefaultKey->Code);
        QVERIFY(key->DefaultKey.get() != entry);
        QCOMPARE(key->DefaultKey->FileToken, entry->FileToken);
        // TopLayerTokens describes the top layer only. The tokens of the fn layer are checked in
        // defaultLayerFnDifferences.
        if (layerIndex == 0) {
            const TKey* named = FService->CatalogueKeyByToken(TopLayerTokens[position]);
            QVERIFY2(named, qPrintable(TopLayerTokens[position]));
            QCOMPARE(int(key->DefaultKey->Code), int(named->Code));
        }
    }
}

void TestKeyService::defaultLayerFnDifferences()
{
    FService->LoadDefaultLayers(0);
    const TKBLayer* top = FService->LayerByIndex(0);
    const TKBLayer* fn = FService->LayerByIndex(1);
    // Maps a position to the token expected on the fn layer. Position 2, for example, is F1 (112)
    // on top and mute (173) on fn. Positions missing here must carry the same code on both layers.
    const QHash<int, QString> fnTokens{{2, "mute"}, {3, "vol-"}, {4, "vol+"}, {5, "play"},
                                       {6, "prev"}, {7, "next"}, {15, "ins"}, {16, "scrlk"}};
    // With the size fixed at eight, a new row in the table fails here until the expected tokens
    // are extended too.
    QCOMPARE(int(FnLayerDifferences.size()), 8);
    for (int position = 0; position < 95; ++position) {
        const int topCode = top->Keys.Items(position)->DefaultKey->Code;
        const int fnCode = fn->Keys.Items(position)->DefaultKey->Code;
        if (!fnTokens.contains(position)) {
            QCOMPARE(fnCode, topCode);
            continue;
        }
        QVERIFY(fnCode != topCode);
        QCOMPARE(fnCode, int(FService->CatalogueKeyByToken(fnTokens[position])->Code));
    }
    // Checks the table against the built layers in both columns, so a row whose TopCode no longer
    // fits the top layer fails even when its FnCode is right.
    for (const TFnLayerDifference& difference : FnLayerDifferences) {
        QCOMPARE(int(top->Keys.Items(difference.Position)->DefaultKey->Code), int(difference.TopCode));
        QCOMPARE(int(fn->Keys.Items(difference.Position)->DefaultKey->Code), int(difference.FnCode));
    }
}

void TestKeyService::defaultLayerKeysStartEmpty()
{
    FService->LoadDefaultLayers(0);
    for (int l = 0; l < FService->Layers.Count(); ++l) {
        const TKBLayer* layer = FService->Layers.Items(l);
        for (int i = 0; i < layer->Keys.Count(); ++i) {
            const TKBKey* key = layer->Keys.Items(i);
            QVERIFY(!key->RemapKey && !key->TapKey && !key->HoldKey);
            QCOMPARE(key->IsRemapped, false);
            QCOMPARE(key->HasTapHold, false);
            QCOMPARE(key->HasMacros, false);
            QCOMPARE(key->KeyColour, NoColour);
            QCOMPARE(key->MacroCount(), 0);
            // The pointer leads to a member of the same key, so it is valid only as long as that
            // key lives, and a fresh key starts on its first macro.
            QCOMPARE(key->CurrentMacro, &key->Macro1);
            QCOMPARE(key->Macro3.MacroSlot, 3);
            QCOMPARE(key->Macro1.PlaybackSpeed, 5);
            QCOMPARE(key->Macro1.Multiplay, 1);
        }
    }
}

void TestKeyService::keyInLayer_data()
{
    QTest::addColumn<int>("layerIndex");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("position"); // -1: not found
    QTest::newRow("top F1") << 0 << 112 << 2;
    // The search stays within the given layer and does not fall back to the top one: F1 gives way
    // to mute at position 2 on fn.
    QTest::newRow("fn F1 is gone") << 1 << 112 << -1;
    QTest::newRow("fn mute") << 1 << 173 << 2;
    QTest::newRow("top mute absent") << 0 << 173 << -1;
    QTest::newRow("fn scrlk") << 1 << 145 << 16;
    QTest::newRow("top lshft") << 0 << 160 << 69;
    QTest::newRow("fn rght") << 1 << 39 << 94;
    QTest::newRow("no such layer") << 2 << 27 << -1;
}

void TestKeyService::keyInLayer()
{
    QFETCH(int, layerIndex);
    QFETCH(int, code);
    QFETCH(int, position);
    FService->LoadDefaultLayers(0);
    const TKBKey* key = FService->KeyInLayer(layerIndex, code);
    if (position < 0) {
        QCOMPARE(key, nullptr);
        return;
    }
    QVERIFY(key);
    QCOMPARE(key->Position, position);
    // The result is the layer's own key, not a copy, so a caller that changes it changes the
    // layer.
    QCOMPARE(key, FService->LayerByIndex(layerIndex)->Keys.Items(position));
}

void TestKeyService::keyAtPosition()
{
    FService->LoadDefaultLayers(0);
    const TKBLayer* fn = FService->LayerByIndex(1);
    QCOMPARE(FService->KeyAtPosition(fn, 2)->DefaultKey->Code, quint16(173));
    QCOMPARE(FService->KeyAtPosition(fn, 94)->DefaultKey->Code, quint16(39));
    // Valid positions end at 94. One past the end, a negative position and a null layer must all
    // answer null instead of reaching into the list.
    QCOMPARE(FService->KeyAtPosition(fn, 95), nullptr);
    QCOMPARE(FService->KeyAtPosition(fn, -1), nullptr);
    QCOMPARE(FService->KeyAtPosition(nullptr, 2), nullptr);
}

void TestKeyService::otherKindLeavesNoLayers()
{
    FService->LoadDefaultLayers(0);
    // CurrentLayer is set first so that the next load has something to clear. Left alone, it would
    // still point at a layer that has been removed.
    FService->CurrentLayer = FService->LayerByIndex(1);
    FService->LoadDefaultLayers(1);
    QCOMPARE(FService->Layers.Count(), 0);
    QCOMPARE(FService->CurrentLayer, nullptr);
    // Loading when there are no layers must work as well, and a negative kind counts as unknown,
    // just like 1.
    FService->LoadDefaultLayers(-1);
    QCOMPARE(FService->Layers.Count(), 0);
}

void TestKeyService::reloadingLayersReplacesThem()
{
    FService->LoadDefaultLayers(0);
    TKBKey* caps = FService->KeyInLayer(0, 20);
    // The remap gets its own copy of the escape entry, since RemapKey owns what it holds and the
    // catalogue entry stays with the catalogue.
    caps->RemapKey = FService->CatalogueKeyCopy(27);
    caps->IsRemapped = true;
    // From here on caps must not be used, because the layer it belonged to is replaced. The checks
    // below fetch the key again by code 20.
    FService->LoadDefaultLayers(0);
    QCOMPARE(FService->Layers.Count(), 2);
    QCOMPARE(FService->KeyInLayer(0, 20)->IsRemapped, false);
    QVERIFY(!FService->KeyInLayer(0, 20)->RemapKey);
}

QTEST_GUILESS_MAIN(TestKeyService)
#include "test_key_service.moc"
