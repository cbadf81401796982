// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/u_const.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace quillmap {

class TBaseKeyService;

// One difference between two profiles, as a line a user reads.
struct TProfileChange {
    int Layer = 0;     // 0 top, 1 Fn
    int Position = -1; // the key's position on its layer; -1 for a layer's lighting settings
    QString Text;      // "Top layer, Caps Lock: remap (none) → Escape"
    QString Before;    // the two sides Text ends in ("(none)", "Escape"); both empty when it names none
    QString After;
};

// What differs between two profiles (or two layout files, or two lighting files), by meaning:
// what the readers make of the files, never their spelling.
struct TProfileDiff {
    QVector<TProfileChange> Changes;
    int Remaps = 0;
    int TapHolds = 0;
    int MacrosAdded = 0;
    int MacrosRemoved = 0;
    int MacrosChanged = 0;
    int KeyColours = 0;
    int LightingSettings = 0; // colours, speed and direction of the layers
    QStringList Effects;      // "effect Wave → Breathe", "Fn effect Wave → Breathe"

    bool IsEmpty() const { return Changes.isEmpty(); }
    QStringList Lines() const;
    // "3 keys remapped, 1 macro added; effect Wave → Breathe", or "no changes".
    QString Summary() const;
    void Append(const TProfileDiff& other);
};

// The arrow between before and after.
inline constexpr char16_t DiffArrow[] = u" \u2192 ";

// Compares the assignments of both layers: remaps, tap-and-hold actions, the three macro slots.
TProfileDiff DiffLayouts(const TBaseKeyService& before, const TBaseKeyService& after);
// Compares each layer's effect, colours, speed, direction and key colours.
TProfileDiff DiffLighting(const TBaseKeyService& before, const TBaseKeyService& after);

// The same for file texts, each read onto the built-in layers with the given keyboard layout.
TProfileDiff DiffLayoutText(const QStringList& before, const QStringList& after,
                            const QString& keyboardLayoutId = QString::fromLatin1(DefaultKeyboardLayoutId));
TProfileDiff DiffLightingText(const QStringList& before, const QStringList& after,
                              const QString& keyboardLayoutId = QString::fromLatin1(DefaultKeyboardLayoutId));

} // namespace quillmap
