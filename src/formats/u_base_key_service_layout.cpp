// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "formats/u_base_key_service_lines.h"

#include <type_traits>

namespace quillmap {

namespace {

// Whether "fn " occurs anywhere: a plain scan, as every line of a file is tested.
bool ContainsFnPrefix(QStringView text)
{
    // The bound i + 2 keeps all three compared characters inside the text; a shorter text never
    // enters the loop.
    for (qsizetype i = 0; i + 2 < text.size(); ++i)
        if (text[i] == u'f' && text[i + 1] == u'n' && text[i + 2] == u' ')
            return true;
    return false;
}

} // namespace

TPreparedLine PrepareLayoutLine(const QString& line)
{
    TPreparedLine prepared;
    // Lower case comes first, so "FN [A]>[B]" is recognised too: it becomes "fn [a]>[b]", then
    // "[a]>[b]" with FnLayer set.
    prepared.Text = TrimLineEnd(AsciiLower(line));
    // "fn " anywhere marks a Fn-layer line, but it is always the first three characters that go.
    if (ContainsFnPrefix(prepared.Text)) {
        prepared.FnLayer = true;
        prepared.Text.remove(0, 3);
    }
    return prepared;
}

const TKey* TokenKey(const TBaseKeyService& service, QStringView token)
{
    if (token.isEmpty())
        return nullptr;
    return service.CatalogueKeyByToken(token);
}

// Keeps a view of the side, not a copy, so the text behind it must outlive the scanner and the
// views it hands out.
TBracketScanner::TBracketScanner(QStringView side, QChar open, QChar close)
    : FSide(side)
    , FOpen(open)
    , FClose(close)
{
}

bool TBracketScanner::Next(QString& token)
{
    QStringView view;
    if (!Next(view))
        return false;
    token = view.toString();
    return true;
}

bool TBracketScanner::Next(QStringView& token)
{
    // The cut of CutBracketToken done with offsets into the side, so that a long line costs
    // linear time: FStart is where the rest of the side begins.
    const qsizetype closeAt = FSide.indexOf(FClose, FStart);
    if (closeAt < 0)
        return false;
    // Searches again only when the remembered opening bracket lies behind FStart. -1 is final:
    // with no opening bracket ahead of one start, there is none ahead of a later one.
    if (FOpenAt != -1 && FOpenAt < FStart)
        FOpenAt = FSide.indexOf(FOpen, FStart);
    const qsizetype p = FOpenAt < 0 ? 0 : FOpenAt - FStart + 1; // 1-based in the rest, 0 when absent
    const qsizetype q = closeAt - FStart + 1;
    // For "[a][b]" the first call has closeAt 2, p 1 and q 3, so it takes one character from
    // offset 1, "a", and FStart becomes 3. The second call finds 5 and 3 and takes "b" from offset
    // 4. "[]" has q 2 and gives an empty token.
    token = q - 2 > 0 ? FSide.mid(FStart + p, q - 2) : QStringView();
    // Moves past the closing bracket even when the token was empty, so each successful call
    // shortens the rest and loops over Next come to an end.
    FStart = closeAt + 1;
    return true;
}

bool TBracketScanner::OpenAhead()
{
    // -2 means not searched yet, -1 none left. The offset found here is kept for Next, which need
    // not search for it again.
    if (FOpenAt == -2 || (FOpenAt != -1 && FOpenAt < FStart))
        FOpenAt = FSide.indexOf(FOpen, FStart);
    return FOpenAt >= 0;
}

namespace {

template <typename TTokens>
TTokens CutTokens(QStringView side, QChar open, QChar close, const TLineNotes& notes)
{
    TTokens tokens;
    // Each token uses up one closing bracket, so their count is an upper bound and the list never
    // has to grow.
    tokens.reserve(side.count(close));
    TBracketScanner scanner(side, open, close);
    QStringView token;
    while (!scanner.AtEnd()) {
        // Asked before Next, because Next itself goes by the closing bracket. In "[a] x" the rest
        // after "a" holds no opening bracket, so the loop ends with a note.
        if (!scanner.OpenAhead()) {
            if (notes.Wanted())
                notes.Add(QStringLiteral("text after the last token ignored"));
            break;
        }
        // An opening bracket without its closing one ends the side: "[a][b" yields "a" alone.
        if (!scanner.Next(token)) {
            if (notes.Wanted())
                notes.Add(QStringLiteral("\"%1\" without \"%2\": the rest of the side is dropped")
                              .arg(open)
                              .arg(close));
            break;
        }
        if constexpr (std::is_same_v<TTokens, QStringList>)
            tokens.append(token.toString());
        else
            tokens.append(token);
    }
    return tokens;
}

} // namespace

QStringList CutBracketTokens(QStringView side, QChar open, QChar close, const TLineNotes& notes)
{
    return CutTokens<QStringList>(side, open, close, notes);
}

QVector<QStringView> CutBracketTokenViews(QStringView side, QChar open, QChar close, const TLineNotes& notes)
{
    // The views point into the caller's text and are valid just as long as it is.
    return CutTokens<QVector<QStringView>>(side, open, close, notes);
}

QStringView NthBracketTokenView(QStringView side, int n)
{
    // Once a side runs out of closing brackets every further cut is empty.
    TBracketScanner scanner(side, QLatin1Char('['), QLatin1Char(']'));
    QStringView token;
    // n counts from 0, so n + 1 cuts are made and the last one stays: n = 1 on "[a][b]" gives "b".
    // Too few tokens and an empty token both come back empty.
    for (int i = 0; i <= n; ++i)
        if (scanner.AtEnd() || !scanner.Next(token))
            return QStringView();
    return token;
}

QString NthBracketToken(QStringView side, int n)
{
    return NthBracketTokenView(side, n).toString();
}

QString UnknownTokenNote(const QString& token)
{
    return token.isEmpty() ? QStringLiteral("missing token")
                           : QStringLiteral("unknown token \"%1\"").arg(token);
}

QString LayerName(int layerIndex)
{
    return layerIndex == 1 ? QStringLiteral("Fn") : QStringLiteral("top");
}

// Resolves the first token of each side: the left one names the key to change, the right one its
// new action. Both must be found before anything is changed; a failure leaves a note and the key
// as it was. Further tokens on either side are not looked at.
void ReadRemapLine(TBaseKeyService& service, int layerIndex, QStringView left, QStringView right,
                   const TLineNotes& notes)
{
    // Views: a layout holds a remap line for nearly every key, and the tokens are only looked up.
    const QStringView positionToken = NthBracketTokenView(left, 0);
    const TKey* position = TokenKey(service, positionToken);
    if (!position) {
        notes.Add(UnknownTokenNote(positionToken.toString()));
        return;
    }
    // The token may be in the catalogue and still name no key of this layer, hence the second
    // check.
    TKBKey* layerKey = service.KeyInLayer(layerIndex, position->Code);
    if (!layerKey) {
        notes.Add(QStringLiteral("\"%1\" is not a key of the %2 layer")
                      .arg(positionToken.toString(), LayerName(layerIndex)));
        return;
    }
    const QStringView actionToken = NthBracketTokenView(right, 0);
    const TKey* action = TokenKey(service, actionToken);
    if (!action) {
        notes.Add(UnknownTokenNote(actionToken.toString()));
        return;
    }
    // Just the code is passed on, so where catalogue entries share it, the key receives the
    // earliest of them. RemapKey also applies its own rules: "[a]>[a]" leaves the key without a
    // remap.
    service.RemapKey(layerKey, action->Code);
}

void TBaseKeyService::ParseLayout(const QStringList& lines, TParseReport* report)
{
    // The lines replace the present assignments; without this, keys they don't mention would keep
    // their old ones.
    ClearAssignments();
    for (int i = 0; i < lines.size(); ++i) {
        // Held modifiers are state of the service shared by all lines; clearing them here keeps
        // one line's modifiers out of the next, and the call after the loop does the same for the
        // last line.
        ClearHeldModifiers();
        const TLineNotes notes(report, i + 1);
        const TPreparedLine line = PrepareLayoutLine(lines[i]);
        const int separator = line.Text.indexOf(QLatin1Char('>'));
        if (separator < 0) {
            // A blank line is passed over silently, but one holding nothing besides the Fn prefix
            // is reported.
            if (!line.Text.isEmpty() || line.FnLayer)
                notes.Add(QStringLiteral("skipped: no \">\" in the line"));
            continue;
        }
        const int layerIndex = line.FnLayer ? 1 : 0;
        const QStringView left = QStringView(line.Text).left(separator);
        const QStringView right = QStringView(line.Text).mid(separator + 1);
        // front() needs a non-empty text, which the separator found above guarantees.
        const QChar first = line.Text.front();
        if (first == QLatin1Char('[')) {
            // Tap-and-hold lines may start with "[" like remaps, so this test has to come before
            // the remap reader.
            if (QStringView(line.Text).contains(u"[t&h"))
                ReadTapHoldLine(*this, layerIndex, left, right, notes);
            else
                ReadRemapLine(*this, layerIndex, left, right, notes);
        } else if (first == QLatin1Char('{')) {
            ReadMacroLine(*this, layerIndex, left, right, notes);
        } else if (first.unicode() <= 32) {
            notes.Add(QStringLiteral("skipped: blanks before the first bracket"));
        } else {
            notes.Add(QStringLiteral("skipped: neither a remap, a macro nor a tap-and-hold line"));
        }
    }
    ClearHeldModifiers();
}

QStringList TBaseKeyService::BuildLayoutLines() const
{
    QStringList lines;
    for (int l = 0; l < Layers.Count(); ++l) {
        const TKBLayer* layer = Layers.Items(l);
        const QString prefix = layer->LayerIndex == 1 ? QStringLiteral("fn ") : QString();
        for (int k = 0; k < layer->Keys.Count(); ++k) {
            const TKBKey* key = layer->Keys.Items(k);
            // Without a default key there is no token to name the position with.
            if (!key->DefaultKey)
                continue;
            // A tap-and-hold line takes the place of the remap line, while macro lines are added
            // to either. A plain remap on the Fn layer reads like "fn [a]>[b]", the form
            // ParseLayout takes apart.
            const QString tapHold = TapHoldLine(*key, prefix);
            if (!tapHold.isEmpty())
                lines << tapHold;
            else if (key->IsRemapped && key->RemapKey)
                lines << prefix + QLatin1Char('[') + key->DefaultKey->FileToken + QLatin1String("]>[") +
                             key->RemapKey->FileToken + QLatin1Char(']');
            if (key->HasMacros)
                AppendMacroLines(*this, *key, prefix, lines);
        }
    }
    return lines;
}

// One line of the right shape is enough; tokens are not looked up, so a true answer doesn't mean
// that ParseLayout will accept any line.
bool TBaseKeyService::IsLayoutText(const QStringList& lines) const
{
    for (const QString& raw : lines) {
        const TPreparedLine line = PrepareLayoutLine(raw);
        if (line.Text.contains(QLatin1Char('>')) &&
            (line.Text.startsWith(QLatin1Char('[')) || line.Text.startsWith(QLatin1Char('{'))))
            return true;
    }
    return false;
}

void TBaseKeyService::RemapKey(TKBKey* layerKey, int code)
{
    if (!layerKey)
        return;
    std::unique_ptr<TKey> copy = CatalogueKeyCopy(code);
    // Leaves before either field is touched, so a failed copy keeps the present remap.
    if (!copy)
        return;
    // Remapping a key to its own default removes the remap.
    const bool own = layerKey->DefaultKey && layerKey->DefaultKey->Code == code;
    // A key that is not programmable ends up without a remap as well. RemapKey and IsRemapped
    // change together, since BuildLayoutLines writes a remap only when both are set.
    if (!own && layerKey->Programmable) {
        layerKey->RemapKey = std::move(copy);
        layerKey->IsRemapped = true;
    } else {
        layerKey->RemapKey.reset();
        layerKey->IsRemapped = false;
    }
}

void TBaseKeyService::RemapKeyAt(TKBLayer* layer, int position, int code)
{
    // A position not in the layer gives null, which RemapKey ignores.
    RemapKey(KeyAtPosition(layer, position), code);
}

void TBaseKeyService::ClearAssignments()
{
    for (int l = 0; l < Layers.Count(); ++l)
        ClearLayerAssignments(Layers.Items(l));
}

void TBaseKeyService::ClearLayerAssignments(TKBLayer* layer)
{
    if (!layer)
        return;
    for (int k = 0; k < layer->Keys.Count(); ++k)
        layer->Keys.Items(k)->ClearAssignment();
}

void TBaseKeyService::BackupAssignment(const TKBKey* layerKey)
{
    if (!layerKey) {
        // Backing up null drops the old backup, so a later restore does nothing instead of
        // bringing back another key's assignment.
        AssignmentBackup.reset();
        return;
    }
    AssignmentBackup = std::make_unique<TKBKey>();
    TKBKey::Assign(AssignmentBackup.get(), layerKey, 0);
}

void TBaseKeyService::RestoreAssignment(TKBKey* layerKey)
{
    // Restoring keeps the backup, so it can be repeated. Before the first backup this assigns from
    // the blank key made in the constructor.
    if (AssignmentBackup)
        TKBKey::Assign(layerKey, AssignmentBackup.get(), 1);
}

void TBaseKeyService::BackupMacros(const TKBKey* layerKey)
{
    if (!layerKey) {
        MacroBackup.reset();
        return;
    }
    // Held apart from AssignmentBackup, so backing up macros does not overwrite a saved
    // assignment; each new backup replaces the one before.
    MacroBackup = std::make_unique<TKBKey>();
    TKBKey::Assign(MacroBackup.get(), layerKey, 0);
}

void TBaseKeyService::RestoreMacros(TKBKey* layerKey)
{
    if (MacroBackup)
        TKBKey::Assign(layerKey, MacroBackup.get(), 2);
}

} // namespace quillmap
