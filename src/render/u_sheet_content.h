// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/u_lighting_effect.h"

#include <QDate>
#include <QRect>
#include <QString>
#include <QVector>

namespace quillmap {

class TBaseKeyService;

// What the sheet of a profile says, taken from the key service before anything is laid out.
struct TSheetOptions {
    int ProfileNumber = 0; // "Profile 3"
    QString Title;         // in place of the profile number (a layout file given by path)
    QDate Date;
    bool IncludeLighting = true;
};

// One key box of a layer picture with its legend as the key box shows it.
struct TSheetKey {
    int Position = 0;
    QRect Place; // the key box in the main window's design coordinates
    QString Legend;
    QString FontName; // empty: the key boxes' own font
    int FontSize = 0; // 0: the key boxes' own size
    bool Remapped = false;
    bool TapHold = false;
    int MacroCount = 0;
    QString MacroMarks;   // "M1", "M1 M2"
    int LightColour = -1; // -1: unlit; otherwise 0xRRGGBB
};

struct TSheetLayer {
    QString Title; // "Top layer", "Fn layer"
    QVector<TSheetKey> Keys;
    int Effect = LightingEffect::Disable;
    QString EffectText; // "Wave, speed 5, left"; empty without lighting
};

struct TSheetMacroRow {
    QString Number;  // "M1"
    QString Layer;   // "Top", "Fn"
    QString Trigger; // "Left Ctrl + F12"
    QString Text;    // as the macro editor shows it
    QString Speed;   // "5", "Global"
    QString Repeats; // "1", "Repeat"
};

struct TSheetTapHoldRow {
    QString Layer;
    QString Key;
    QString Tap;
    QString Hold;
    QString Delay; // "200 ms"
};

struct TSheetContent {
    QString Title; // "Profile 3"
    QString DateText;
    TSheetLayer Layers[2];
    QVector<TSheetMacroRow> Macros;
    QVector<TSheetTapHoldRow> TapHolds;
    bool IncludeLighting = true;
};

inline constexpr char SheetTopLayerHeading[] = "Top layer";
inline constexpr char SheetFnLayerHeading[] = "Fn layer";
inline constexpr char SheetMacrosHeading[] = "Macros";
inline constexpr char SheetTapHoldHeading[] = "Tap and hold";

// The legends, macros and tap-and-hold actions of both layers of the service, numbering the macros
// M1, M2, ... in key order, top layer first.
TSheetContent BuildSheetContent(const TBaseKeyService& service, const TSheetOptions& options);

} // namespace quillmap
