#include "formats/u_base_key_service.h"

namespace quillmap {

TBaseKeyService::TBaseKeyService()
    : AssignmentBackup(std::make_unique<TKBKey>())
    , MacroBackup(std::make_unique<TKBKey>())
{
}

TBaseKeyService::~TBaseKeyService() = default;

void TBaseKeyService::LoadKeyCatalogue()
{
    KeyCatalogue = BuildKeyCatalogue();
    FCodeIndex.clear();
    FTokenIndex.clear();
    const int count = KeyCatalogue->Count();
    FCodeIndex.reserve(count);
    FTokenIndex.reserve(count);
    for (int i = 0; i < count; ++i) {
        const TKey* key = KeyCatalogue->Items(i);
        // Codes and tokens repeat in the catalogue; the earlier entry keeps its place, so
        // the index answers exactly as a scan in catalogue order would.
        if (!FCodeIndex.contains(key->Code))
            FCodeIndex.insert(key->Code, i);
        // An empty token names nothing: a blank line must never resolve to an entry.
        if (key->FileToken.isEmpty())
            continue;
        const QString token = AsciiLower(key->FileToken);
        if (!FTokenIndex.contains(token))
            FTokenIndex.insert(token, i);
    }
}

const TKey* TBaseKeyService::CatalogueKey(int code) const
{
    if (!KeyCatalogue)
        return nullptr;
    const auto it = FCodeIndex.constFind(code);
    return it == FCodeIndex.constEnd() ? nullptr : KeyCatalogue->Items(it.value());
}

std::unique_ptr<TKey> TBaseKeyService::CatalogueKeyCopy(int code) const
{
    return TKey::Clone(CatalogueKey(code));
}

const TKey* TBaseKeyService::CatalogueKeyByToken(const QString& text) const
{
    if (!KeyCatalogue)
        return nullptr;
    const auto it = FTokenIndex.constFind(AsciiLower(text));
    return it == FTokenIndex.constEnd() ? nullptr : KeyCatalogue->Items(it.value());
}

TKBLayer* TBaseKeyService::LayerByIndex(int index) const
{
    for (int i = 0; i < Layers.Count(); ++i) {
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
