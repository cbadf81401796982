// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace quillmap {

// Colours are 24-bit RGB integers, red in the low byte; NoColour marks "not set".
inline constexpr int NoColour = 0x1FFFFFFF;

// Limits the keyboard imposes and the timer of the connection check, named once.
inline constexpr int MacroCountLimit = 100;
inline constexpr int LayoutMacroUnitLimit = 7200;
inline constexpr int MacroUnitLimit = 300;
inline constexpr int TapHoldLimit = 10;
inline constexpr int CheckVDriveIntervalMs = 30000;
inline constexpr int ImportSizeLimit = 50 * 1024;

inline constexpr char VDriveLabel[] = "MW VAXE RGB";
inline constexpr char DefaultKeyboardLayoutId[] = "00000409";

// The span of one braced macro item in the macro editor's text, in UTF-16 code units.
struct TKeyPos {
    int StartPos = 0;
    int EndPos = 0;
};
using TKeysPos = QVector<TKeyPos>;

// The keyboard settings file as the program reads it.
struct TStateSettings {
    QString StartupFile;
    int Profile = 0;
    QString LayoutFile;
    QString LightingFile;
    int MacroSpeed = 0;
    int StatusPlaySpeed = 0;
    bool VDriveAuto = false;
    bool GameMode = false;
    bool ProgramKeyLock = false;
};

using TVersionNumbers = std::array<int, 3>;

int IntOrDefault(QStringView text, int defaultValue);
int FindSettingLine(const QString& key, const QStringList& lines);
int FirstDigitPos(QStringView text);
TVersionNumbers ParseVersion(const QString& text);
bool VersionAtLeast(const TVersionNumbers& a, const TVersionNumbers& b);
bool VersionBelow(const TVersionNumbers& a, const TVersionNumbers& b);
QString ProgramVersion();

// ASCII-only lower-casing: file content is Latin-1 and must not go through a locale.
QString AsciiLower(const QString& text);
// Removes the characters with codes 0 to 32 from the end of a line.
QString TrimLineEnd(const QString& text);

// Cuts one bracket token from the front of side: the text between the first opening and the
// first closing bracket as the file grammar defines it; removes everything up to and including
// that closing bracket. When side holds no closing bracket, nothing is removed and closed is false.
QString CutBracketToken(QString& side, QChar open, QChar close, bool* closed = nullptr);
// The same cut on a view, for the readers' hot paths: side moves past the cut instead of shrinking.
QStringView CutBracketView(QStringView& side, QChar open, QChar close);

QString ColourToText(int colour, bool zeroForNone = false);
int TextToColour(QStringView text, int defaultColour);
QString SpeedToText(int speed);
QString DirectionToText(int direction);
// The direction as DirectionToText names it, without the brackets: "down", "left", "up", "right".
QString DirectionName(int direction);
int ReadSpeedToken(QString& text);
int ReadDirectionToken(QString& text);

} // namespace quillmap
