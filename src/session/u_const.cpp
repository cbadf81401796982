// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_const.h"

#include <algorithm>
#include <limits>

namespace quillmap {

// Converts between text and the small values of the keyboard's files: integers, versions, colours,
// speeds and directions. The bracket cutters take one token off the front of a text, so repeated
// calls walk along it, and IntOrDefault turns number text into integers. Unreadable values become
// defaults instead of errors. IntOrDefault skips blanks before a number but not after it, so "12 "
// gives the default.
int IntOrDefault(QStringView text, int defaultValue)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= text.size())
        return defaultValue;
    // Accumulate as a negative number so that the smallest integer still fits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return defaultValue;
        value = value * 10 + (c.unicode() - u'0');
        // The limit is 2147483648, one above the largest int, so that the digits of the smallest
        // int pass. Checking after each digit keeps a long run of digits from overflowing the
        // 64-bit value.
        if (value > static_cast<qint64>(std::numeric_limits<int>::max()) + 1)
            return defaultValue;
    }
    if (negative)
        return static_cast<int>(-value);
    if (value > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(value);
}

// The key may stand anywhere in a line, even inside a longer word; the first such line wins. An
// empty key matches the first line.
int FindSettingLine(const QString& key, const QStringList& lines)
{
    const QString lowerKey = AsciiLower(key);
    for (int i = 0; i < lines.size(); ++i) {
        if (AsciiLower(lines[i]).contains(lowerKey))
            return i;
    }
    return -1;
}

// The position counts from 1: "ab3" gives 3.
int FirstDigitPos(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            return static_cast<int>(i) + 1;
    }
    return -1;
}

TVersionNumbers ParseVersion(const QString& text)
{
    TVersionNumbers numbers{0, 0, 0};
    QString rest = text;
    for (int& number : numbers) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0) {
            number = IntOrDefault(rest, 0);
            rest.clear();
        } else {
            number = IntOrDefault(QStringView(rest).left(dot), 0);
            rest.remove(0, dot + 1);
        }
    }
    return numbers;
}

bool VersionAtLeast(const TVersionNumbers& a, const TVersionNumbers& b)
{
    return !VersionBelow(a, b);
}

// The arrays compare number by number from the left, so 1.9.9 is below 1.10.0.
bool VersionBelow(const TVersionNumbers& a, const TVersionNumbers& b)
{
    return a < b;
}

QString ProgramVersion()
{
#ifdef QUILLMAP_VERSION_TEXT
    return QStringLiteral(QUILLMAP_VERSION_TEXT);
#else
    return QStringLiteral("No build information available");
#endif
}

QString AsciiLower(const QString& text)
{
    // Most file text is lower case already: share it instead of copying.
    const auto upper =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
    if (upper == text.cend())
        return text;
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return result;
}

QString TrimLineEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 32)
        --end;
    return text.left(end);
}

QString CutBracketToken(QString& side, QChar open, QChar close, bool* closed)
{
    // p and q are 1-based positions (0 when absent); the token is the q - 2 characters
    // starting at position p + 1, which is the text between the brackets when side starts with one.
    const qsizetype p = side.indexOf(open) + 1;
    const qsizetype q = side.indexOf(close) + 1;
    // Tells an empty token, "[]", from a missing closing bracket, since both return an empty text.
    if (closed)
        *closed = q > 0;
    QString token;
    // For "[spd5]x" p is 1 and q is 6: the token is the 4 characters "spd5", and "x" stays in
    // side.
    if (q - 2 > 0)
        token = side.mid(p, q - 2);
    side.remove(0, q);
    return token;
}

namespace {

// A lighting file holds up to two colours per key on each layer: these two run for every one of
// them, so they build and read the text directly instead of through the general string helpers.
void AppendComponent(QString& text, int value)
{
    text += u'[';
    if (value >= 100)
        text += QChar(u'0' + value / 100);
    // Tests the whole value, not the tens digit, so 105 keeps its inner 0 while 7 gets no leading
    // zeros.
    if (value >= 10)
        text += QChar(u'0' + value / 10 % 10);
    text += QChar(u'0' + value % 10);
    text += u']';
}

} // namespace

// The views point into the caller's text, which must stay alive and unchanged while they are used.
QStringView CutBracketView(QStringView& side, QChar open, QChar close)
{
    const qsizetype p = side.indexOf(open) + 1;
    const qsizetype q = side.indexOf(close) + 1;
    QStringView token;
    if (q - 2 > 0)
        token = side.mid(p, q - 2);
    side = side.mid(q);
    return token;
}

QString ColourToText(int colour, bool zeroForNone)
{
    if (colour == NoColour)
        return zeroForNone ? QStringLiteral("[0][0][0]") : QString();
    QString text;
    text.reserve(15);
    AppendComponent(text, colour & 255);
    AppendComponent(text, (colour >> 8) & 255);
    AppendComponent(text, (colour >> 16) & 255);
    return text;
}

// A missing, unreadable or negative component gives defaultColour. "[0][0][0]" reads as black, 0,
// and not as NoColour.
int TextToColour(QStringView text, int defaultColour)
{
    int parts[3];
    for (int& part : parts)
        part = IntOrDefault(CutBracketView(text, u'[', u']'), -1);
    if (parts[0] < 0 || parts[1] < 0 || parts[2] < 0)
        return defaultColour;
    // Every component is masked to one byte so that an oversized green cannot spill into blue.
    return (parts[0] & 255) | ((parts[1] & 255) << 8) | ((parts[2] & 255) << 16);
}

QString SpeedToText(int speed)
{
    return QStringLiteral("[spd%1]").arg(speed >= 1 && speed <= 9 ? speed : 5);
}

// A direction outside 0 to 3 is written as left.
QString DirectionToText(int direction)
{
    static const char* const names[] = {"down", "left", "up", "right"};
    const char* name = direction >= 0 && direction <= 3 ? names[direction] : "left";
    return QStringLiteral("[dir") + QLatin1String(name) + u']';
}

QString DirectionName(int direction)
{
    // Cuts off "[dir" and the closing bracket: "[dirleft]" becomes "left".
    return DirectionToText(direction).mid(4).chopped(1);
}

// A closed token is removed from text even when it holds no valid speed. "spd7" gives 7; "spd12"
// is out of range and gives 5.
int ReadSpeedToken(QString& text)
{
    const QString token = CutBracketToken(text, u'[', u']');
    // IntOrDefault would also take a sign or blanks, so the character at index 3 must be an ASCII
    // digit.
    if (token.contains(QLatin1String("spd")) && token.size() > 1 && token.size() >= 4 && token[3].isDigit() &&
        token[3].unicode() < 128) {
        const int speed = IntOrDefault(QStringView(token).mid(3), 0);
        if (speed >= 1 && speed <= 9)
            return speed;
    }
    return 5;
}

// Returns the number for which DirectionToText writes the name; "down", an unknown name and a
// missing token all give 0.
int ReadDirectionToken(QString& text)
{
    const QString token = CutBracketToken(text, u'[', u']');
    if (!token.contains(QLatin1String("dir")))
        return 0;
    const QStringView name = QStringView(token).mid(3);
    if (name == u"left")
        return 1;
    if (name == u"right")
        return 3;
    if (name == u"up")
        return 2;
    return 0;
}

} // namespace quillmap
