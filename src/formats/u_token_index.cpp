// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_token_index.h"

namespace quillmap {

namespace {

// Maps file tokens to integer indices in an open-addressing hash table. Insert and Find both go
// through Probe, which yields either the slot holding the token or the empty slot where it
// belongs. Lower-casing touches A to Z only, so accented letters differing in case stay distinct
// tokens.
inline char16_t LowerAscii(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

// Must be a power of two, since Probe masks the hash with size - 1; doubling in Insert keeps it
// so.
constexpr qsizetype InitialSlots = 4096;

} // namespace

void TTokenIndex::Clear()
{
    FSlots.assign(InitialSlots, TSlot());
    FCount = 0;
}

quint32 TTokenIndex::Hash(QStringView token)
{
    // FNV-1a over the lower-cased characters.
    quint32 hash = 2166136261u;
    for (const QChar c : token) {
        hash ^= LowerAscii(c);
        hash *= 16777619u;
    }
    return hash;
}

qsizetype TTokenIndex::Probe(QStringView token) const
{
    const qsizetype mask = qsizetype(FSlots.size()) - 1;
    for (qsizetype slot = Hash(token) & mask;; slot = (slot + 1) & mask) {
        const TSlot& entry = FSlots[size_t(slot)];
        // A negative Index marks an empty slot, so stored indices must be 0 or more. Insert keeps
        // half the slots empty, which is what ends this loop.
        if (entry.Index < 0)
            return slot;
        if (entry.Token.size() != token.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < token.size() && same; ++i)
            same = entry.Token[i].unicode() == LowerAscii(token[i]);
        if (same)
            return slot;
    }
}

void TTokenIndex::Insert(QStringView token, int index)
{
    if (FSlots.empty())
        Clear();
    // Keep the table at most half full so that probes stay short.
    if (2 * (FCount + 1) > qsizetype(FSlots.size())) {
        std::vector<TSlot> old = std::move(FSlots);
        FSlots.assign(old.size() * 2, TSlot());
        // Each entry is inserted anew because the larger mask can change its slot, and the nested
        // calls count it again. With 4096 slots this happens once 2048 tokens are stored.
        FCount = 0;
        for (TSlot& entry : old)
            if (entry.Index >= 0)
                Insert(entry.Token, entry.Index);
    }
    TSlot& slot = FSlots[size_t(Probe(token))];
    if (slot.Index >= 0)
        return;
    slot.Token.resize(token.size());
    for (qsizetype i = 0; i < token.size(); ++i)
        slot.Token[i] = QChar(LowerAscii(token[i]));
    slot.Index = index;
    ++FCount;
}

int TTokenIndex::Find(QStringView token) const
{
    if (FSlots.empty())
        return -1;
    return FSlots[size_t(Probe(token))].Index;
}

} // namespace quillmap
