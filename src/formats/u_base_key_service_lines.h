// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readers and writers of the single line kinds of a layout file, shared by the files of the
// key service; not used outside src/formats.

#include "formats/u_base_key_service.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace quillmap {

// The catalogue entry that marks the key before it as held ("{ }").
inline constexpr int HoldMarkerCode = 10011;

// Collects what the reader skips on one line, when a report was asked for.
class TLineNotes {
public:
    TLineNotes(TParseReport* report, int line)
        : FReport(report)
        , FLine(line)
    {
    }
    bool Wanted() const { return FReport != nullptr; }
    void Add(const QString& text) const
    {
        if (FReport)
            FReport->append(TParseFinding{FLine, text});
    }

private:
    TParseReport* FReport;
    int FLine;
};

// A line made ready for reading: ASCII lower case, the end trimmed, the Fn prefix taken off.
struct TPreparedLine {
    QString Text;
    bool FnLayer = false;
};
TPreparedLine PrepareLayoutLine(const QString& line);

// The catalogue entry of a file token; an empty token names nothing.
const TKey* TokenKey(const TBaseKeyService& service, QStringView token);

// Takes the bracket tokens of a side one after the other, as repeated cuts take them.
class TBracketScanner {
public:
    TBracketScanner(QStringView side, QChar open, QChar close);
    bool AtEnd() const { return FStart >= FSide.size(); }
    // The next token; false, taking nothing, when the rest holds no closing bracket.
    bool Next(QString& token);
    bool Next(QStringView& token);
    QStringView Rest() const { return FSide.mid(FStart); }
    // Whether the rest still holds an opening bracket.
    bool OpenAhead();

private:
    QStringView FSide;
    QChar FOpen;
    QChar FClose;
    qsizetype FStart = 0;
    qsizetype FOpenAt = -2; // first opening bracket at or after FStart; -1 none left, -2 not looked up
};

// The bracket tokens of a side in order. The scan ends where the rest holds no opening bracket (text
// after the last token is not read, whatever closing brackets it holds) or no closing bracket (a stray
// opening bracket drops the rest of the side instead of stalling).
QStringList CutBracketTokens(QStringView side, QChar open, QChar close, const TLineNotes& notes);
// The same tokens as views into the side, for readers that only look them up.
QVector<QStringView> CutBracketTokenViews(QStringView side, QChar open, QChar close, const TLineNotes& notes);

// The token the (n + 1)th square-bracket cut of a side gives.
QString NthBracketToken(QStringView side, int n);
QStringView NthBracketTokenView(QStringView side, int n);
QString LayerName(int layerIndex);
QString UnknownTokenNote(const QString& token);

void ReadRemapLine(TBaseKeyService& service, int layerIndex, QStringView left, QStringView right,
                   const TLineNotes& notes);
void ReadMacroLine(TBaseKeyService& service, int layerIndex, QStringView left, QStringView right,
                   const TLineNotes& notes);
void ReadTapHoldLine(TBaseKeyService& service, int layerIndex, QStringView left, QStringView right,
                     const TLineNotes& notes);

// The tap-and-hold line of a key that has both actions; empty otherwise.
QString TapHoldLine(const TKBKey& key, const QString& prefix);
void AppendMacroLines(const TBaseKeyService& service, const TKBKey& key, const QString& prefix,
                      QStringList& lines);

} // namespace quillmap
