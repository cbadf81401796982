// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace quillmap {

// One catalogue entry or one macro item.
class TKey {
public:
    // Empty Caption and FileToken default to KeyName; an empty LongName defaults to the
    // caption argument as passed, before its own defaulting.
    TKey(quint16 code, const QString& keyName, const QString& caption, const QString& fileToken,
         const QString& plainChar, const QString& shiftedChar, bool isCharacterKey, bool showsShiftedChar,
         const QString& modifierState, bool isKeyAction, bool hasHoldMarker, int captionFontSize,
         const QString& captionFontName, const QString& longName);

    static std::unique_ptr<TKey> Clone(const TKey* key);

    quint16 Code = 0;
    QString KeyName;
    QString Caption;
    QString FileToken;
    QString ShiftedChar;
    bool ShowsShiftedChar = false;
    QString PlainChar;
    QString ModifierState;
    bool IsKeyAction = true;
    bool HasHoldMarker = false;
    bool IsCharacterKey = false;
    int CaptionFontSize = 0;
    QString CaptionFontName;
    QString LongName;
};

// An owning ordered list of keys; also the container of one macro slot.
class TKeyList {
public:
    TKeyList() = default;
    TKeyList(const TKeyList&) = delete;
    TKeyList& operator=(const TKeyList&) = delete;
    ~TKeyList();

    TKey* Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TKey* Add(std::unique_ptr<TKey> key);
    TKey* Insert(int index, std::unique_ptr<TKey> key);
    void Remove(const TKey* key);
    void Delete(int index);
    void Clear();
    void Reserve(int count) { FItems.reserve(static_cast<size_t>(count)); }
    // Empties the list and copies the slot fields, co-triggers and items of source.
    void Assign(const TKeyList* source);
    bool ContainsCode(const TKey* key) const;

    int MacroSlot = 0;
    bool IsMacroList = false;
    std::unique_ptr<TKey> CoTrigger1;
    std::unique_ptr<TKey> CoTrigger2;
    std::unique_ptr<TKey> CoTrigger3;
    int PlaybackSpeed = 5;
    int Multiplay = 1;

private:
    std::vector<std::unique_ptr<TKey>> FItems;
};

bool IsWindows10OrLater();

// The catalogue of every key and action the files can name, in its fixed order.
std::unique_ptr<TKeyList> BuildKeyCatalogue();

} // namespace quillmap
