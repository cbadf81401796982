// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"

namespace quillmap {

// Builds two look-up indexes over the key catalogue and finds layers and keys in the loaded
// layers. LoadKeyCatalogue has to run first; until then CatalogueKey and CatalogueKeyByToken
// answer null. Those two read the indexes, while the layer look-ups scan in list order and return
// the first match. The pointers they return refer to objects of the service, whereas
// CatalogueKeyCopy hands ownership to the caller.
TBaseKeyService::TBaseKeyService()
    : AssignmentBackup(std::make_unique<TKBKey>())
    , MacroBackup(std::make_unique<TKBKey>())
{
}

TBaseKeyService::~TBaseKeyService() = default;

void TBaseKeyService::LoadKeyCatalogue()
{
    KeyCatalogue = BuildKeyCatalogue();
    // One slot for each code from 0 to 65535; -1 marks a code without an entry. Assigning also
    // wipes what an earlier load left.
    FCodeIndex.assign(65536, -1);
    FTokenIndex.Clear();
    const int count = KeyCatalogue->Count();
    for (int i = 0; i < count; ++i) {
        const TKey* key = KeyCatalogue->Items(i);
        // Codes and tokens repeat in the catalogue; the earlier entry keeps its place, so
        // the index answers exactly as a scan in catalogue order would.
        if (FCodeIndex[key->Code] < 0)
            FCodeIndex[key->Code] = qint16(i);
        // An empty token names nothing: a blank line must never resolve to an entry.
        if (!key->FileToken.isEmpty())
            FTokenIndex.Insert(key->FileToken, i);
    }
}

const TKey* TBaseKeyService::CatalogueKey(int code) const
{
    // The range test stands before the indexing, so a negative code or one above 65535 gives null
    // instead of reading outside the vector.
    if (!KeyCatalogue || code < 0 || code >= int(FCodeIndex.size()) || FCodeIndex[size_t(code)] < 0)
        return nullptr;
    return KeyCatalogue->Items(FCodeIndex[size_t(code)]);
}

std::unique_ptr<TKey> TBaseKeyService::CatalogueKeyCopy(int code) const
{
    return TKey::Clone(CatalogueKey(code));
}

const TKey* TBaseKeyService::CatalogueKeyByToken(const QString& text) const
{
    return CatalogueKeyByToken(QStringView(text));
}

const TKey* TBaseKeyService::CatalogueKeyByToken(QStringView text) const
{
    if (!KeyCatalogue || text.isEmpty())
        return nullptr;
    const int index = FTokenIndex.Find(text);
    return index < 0 ? nullptr : KeyCatalogue->Items(index);
}

TKBLayer* TBaseKeyService::LayerByIndex(int index) const
{
    for (int i = 0; i < Layers.Count(); ++i) {
        // Compares the layer's own LayerIndex, not its place in the list.
        if (Layers.Items(i)->LayerIndex == index)
            return Layers.Items(i);
    }
    return nullptr;
}

TKBKey* TBaseKeyService::KeyInLayer(int layerIndex, int code) const
{
    const TKBLayer* layer = LayerByIndex(layerIndex);
    if (!layer)
        return nullptr;
    for (int i = 0; i < layer->Keys.Count(); ++i) {
        TKBKey* key = layer->Keys.Items(i);
        // A key without a DefaultKey can match no code and is passed over.
        if (key->DefaultKey && key->DefaultKey->Code == code)
            return key;
    }
    return nullptr;
}

TKBKey* TBaseKeyService::KeyAtPosition(const TKBLayer* layer, int position) const
{
    if (!layer)
        return nullptr;
    for (int i = 0; i < layer->Keys.Count(); ++i) {
        if (layer->Keys.Items(i)->Position == position)
            return layer->Keys.Items(i);
    }
    return nullptr;
}

} // namespace quillmap
