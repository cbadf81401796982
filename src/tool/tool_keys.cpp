// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/tool_commands.h"

#include "model/u_keys.h"

#include <QStringConverter>

namespace quillmap {

namespace {

// Keeps one entry on one line and one field between two tabs, and stays reversible.
QString EscapeField(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Doubling the backslash is what makes this reversible: a line feed becomes \n, while a
    // backslash followed by the letter n becomes \\n, so the two cannot be confused.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            result += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            result += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            result += QLatin1String("\\t");
        else
            result += c;
    }
    return result;
}

QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Prints a heading row and then one row per key, tab-separated. The column names and the list of
// fields below are matched by position alone, so a field added to one needs its place in the
// other. Numbers and flags go out as they are, since they can hold no tab or line feed.
void PrintFields(const TKeyList& catalogue, QTextStream& out)
{
    out << "no\tcode\tkey_name\tfile_token\tcaption\tplain_char\tshifted_char\tis_character_key\t"
           "shows_shifted_char\tis_key_action\tcaption_font_size\tcaption_font_name\tlong_name\n";
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TKey* key = catalogue.Items(i);
        const QStringList fields{QString::number(i),
                                 QString::number(key->Code),
                                 EscapeField(key->KeyName),
                                 EscapeField(key->FileToken),
                                 EscapeField(key->Caption),
                                 EscapeField(key->PlainChar),
                                 EscapeField(key->ShiftedChar),
                                 Flag(key->IsCharacterKey),
                                 Flag(key->ShowsShiftedChar),
                                 Flag(key->IsKeyAction),
                                 QString::number(key->CaptionFontSize),
                                 EscapeField(key->CaptionFontName),
                                 EscapeField(key->LongName)};
        out << fields.join(QLatin1Char('\t')) << '\n';
    }
}

// Prints token and long name only. Unlike PrintFields it escapes nothing, so a line feed turned
// into a space cannot be told from a real space afterwards.
void PrintTokens(const TKeyList& catalogue, QTextStream& out)
{
    // Tokens are printed as they are written in a layout file; a long name spread over two
    // lines of a key cap reads as one line here.
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TKey* key = catalogue.Items(i);
        QString longName = key->LongName;
        longName.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out << key->FileToken << '\t' << longName << '\n';
    }
}

} // namespace

int ToolKeys(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // True for exactly one argument that is --fields; any other argument, or a second one, ends in
    // the usage text.
    const bool fields = args.size() == 1 && args.first() == QLatin1String("--fields");
    if (!args.isEmpty() && !fields) {
        err << "usage: quillmap-tool keys [--fields]\n";
        return ToolUsage;
    }
    // Set before the first write, so that the whole catalogue goes out as UTF-8 whatever encoding
    // the stream had. The stream keeps this encoding after the command returns.
    out.setEncoding(QStringConverter::Utf8);
    const auto catalogue = BuildKeyCatalogue();
    if (fields)
        PrintFields(*catalogue, out);
    else
        PrintTokens(*catalogue, out);
    // Hands the buffered text to the device before success is returned.
    out.flush();
    return ToolOk;
}

} // namespace quillmap
