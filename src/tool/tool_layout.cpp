// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "model/u_key_text.h"
#include "tool/tool_commands.h"

#include <algorithm>

namespace quillmap {

namespace {

// The tool prints plain text.
QString ShownName(const TKey* key)
{
    return KeyShownName(key, TKeyNameMedium::PlainText);
}

// Index 1 is the Fn layer; any other index reads as the top layer.
QString LayerTitle(const TKBLayer* layer)
{
    return layer->LayerIndex == 1 ? QStringLiteral("Fn layer") : QStringLiteral("Top layer");
}

// One row of the table that ToolShowLayout prints. Key and Kind are padded to a common width
// there; Detail comes last and runs free.
struct TShowRow {
    QString Key;
    QString Kind;
    QString Detail;
};

// Collects what is assigned on one layer, in the order of its keys. A key without assignments adds
// no row; one with everything set adds five: tap-and-hold, remap and three macros.
QVector<TShowRow> RowsOf(const TBaseKeyService& service, const TKBLayer* layer)
{
    QVector<TShowRow> rows;
    for (int k = 0; k < layer->Keys.Count(); ++k) {
        const TKBKey* key = layer->Keys.Items(k);
        const QString name = ShownName(key->DefaultKey.get());
        // Full means the flag and both keys are there. It decides two notes below: the one on an
        // incomplete tap-and-hold and the one on a remap that a full tap-and-hold displaces.
        const bool fullTapHold = key->HasTapHold && key->TapKey && key->HoldKey;
        if (key->HasTapHold) {
            QString detail = ShownName(key->TapKey.get()) + QStringLiteral(" / ") +
                             ShownName(key->HoldKey.get()) + QStringLiteral(" / ") +
                             QString::number(key->TapHoldTime) + QStringLiteral(" ms");
            if (!fullTapHold)
                detail += QStringLiteral("  (incomplete, not saved)");
            rows.append({name, QStringLiteral("tap-and-hold"), detail});
        }
        // Listed even when a full tap-and-hold displaces it, with a note saying so. Beside an
        // incomplete one the remap carries no note.
        if (key->IsRemapped && key->RemapKey)
            rows.append(
                {name, QStringLiteral("remap"),
                 ShownName(key->RemapKey.get()) +
                     (fullTapHold ? QStringLiteral("  (not saved: the tap-and-hold action takes its place)")
                                  : QString())});
        if (!key->HasMacros)
            continue;
        // Macro slots count from 1, and an empty slot is passed over without ending the search: a
        // key may have macro 3 but no macro 2.
        for (int s = 1; s <= 3; ++s) {
            const TKeyList* macro = key->MacroSlot(s);
            if (macro->Count() == 0)
                continue;
            // MacroText asks for this argument; the listing uses only the text it returns.
            TKeysPos spans;
            QStringList settings;
            if (macro->CoTrigger1)
                settings << QStringLiteral("co-trigger ") + ShownName(macro->CoTrigger1.get());
            // Zero is a setting of its own here and in the repeat count below, not a missing
            // value. A macro with speed 5 and multiplay 0 and no co-trigger ends in "(speed 5,
            // repeat)".
            settings << (macro->PlaybackSpeed == 0 ? QStringLiteral("speed global")
                                                   : QStringLiteral("speed %1").arg(macro->PlaybackSpeed));
            settings << (macro->Multiplay == 0 ? QStringLiteral("repeat")
                                               : QStringLiteral("multiplay %1").arg(macro->Multiplay));
            rows.append({name, QStringLiteral("macro %1").arg(s),
                         service.MacroText(macro, spans) + QStringLiteral("   (") +
                             settings.join(QStringLiteral(", ")) + QLatin1Char(')')});
        }
    }
    return rows;
}

} // namespace

// Writes the layout anew from the parsed layers, not from the lines given. No report is passed to
// the parser, so this command prints nothing about lines it skipped; ToolCheckLayout does that.
void ToolFmtLayout(TBaseKeyService& service, const QStringList& lines, QTextStream& out)
{
    service.ParseLayout(lines);
    PrintFileLines(service.BuildLayoutLines(), out);
}

// Prints the parser's findings, then each macro that is too large, then the totals against their
// limits. The checks do not stop at the first trouble, so one run shows everything; a single
// finding or exceeded limit is enough for ToolFindings.
int ToolCheckLayout(TBaseKeyService& service, const QStringList& lines, QTextStream& out)
{
    TParseReport report;
    service.ParseLayout(lines, &report);
    PrintFindings(report, out);
    bool overLimit = false;

    for (int l = 0; l < service.Layers.Count(); ++l) {
        const TKBLayer* layer = service.Layers.Items(l);
        for (int k = 0; k < layer->Keys.Count(); ++k) {
            const TKBKey* key = layer->Keys.Items(k);
            if (!key->HasMacros)
                continue;
            for (int s = 1; s <= 3; ++s) {
                // Each slot is measured on its own; a macro of exactly MacroUnitLimit units still
                // passes. The size of all macros together has its own limit below.
                const int size = TBaseKeyService::MacroSize(key->MacroSlot(s));
                if (size <= MacroUnitLimit)
                    continue;
                overLimit = true;
                out << LayerTitle(layer) << ", " << ShownName(key->DefaultKey.get()) << ", macro " << s
                    << ": " << size << " units, more than the " << MacroUnitLimit << " of one macro\n";
            }
        }
    }

    const TLayoutCounts counts = service.CountLayout();
    // The three totals are printed even when they are within their limits; only the indented line
    // after a total marks it as exceeded.
    out << "macros: " << counts.Macros << " of " << MacroCountLimit << "\n";
    if (counts.TooManyMacros()) {
        overLimit = true;
        out << "  " << TBaseKeyService::MacroCountExcessText(counts.Macros) << "\n";
    }
    out << "macro size: " << counts.MacroSize << " of " << LayoutMacroUnitLimit << " units\n";
    if (counts.MacrosTooLarge()) {
        overLimit = true;
        out << "  over the limit: delete an unused macro from this layout\n";
    }
    out << "tap-and-hold actions: " << counts.TapHolds << " of " << TapHoldLimit << "\n";
    if (counts.TooManyTapHolds()) {
        overLimit = true;
        // The difference is the least number to remove: with three more than TapHoldLimit the text
        // says "remove 3".
        out << "  over the limit: remove " << (counts.TapHolds - TapHoldLimit) << " tap-and-hold actions\n";
    }
    return report.isEmpty() && !overLimit ? ToolOk : ToolFindings;
}

// Prints a table for each layer, with a placeholder line for one that has no assignments. Like
// ToolFmtLayout it parses without a report.
void ToolShowLayout(TBaseKeyService& service, const QStringList& lines, QTextStream& out)
{
    service.ParseLayout(lines);
    for (int l = 0; l < service.Layers.Count(); ++l) {
        const TKBLayer* layer = service.Layers.Items(l);
        out << LayerTitle(layer) << "\n";
        const QVector<TShowRow> rows = RowsOf(service, layer);
        if (rows.isEmpty()) {
            out << "  (no assignments)\n";
            continue;
        }
        // Measured anew for each layer, so the columns line up within a layer but may stand
        // elsewhere in the next. All rows must be known first, which is why RowsOf collects them
        // instead of printing.
        qsizetype keyWidth = 0;
        qsizetype kindWidth = 0;
        for (const TShowRow& row : rows) {
            keyWidth = std::max(keyWidth, row.Key.size());
            kindWidth = std::max(kindWidth, row.Kind.size());
        }
        for (const TShowRow& row : rows)
            out << "  " << row.Key.leftJustified(keyWidth) << "  " << row.Kind.leftJustified(kindWidth)
                << "  " << row.Detail << "\n";
    }
}

} // namespace quillmap
