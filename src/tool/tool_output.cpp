// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "tool/tool_commands.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace quillmap {

// Holds what the commands share: wording a file problem, telling what kind of file some lines are,
// and printing lines and findings. The kind comes from the content first, and the file name counts
// only when there is nothing but blanks. Problems are joined to their path by their wording: "not
// found" gives "a.txt not found", while other messages follow a colon.
QString DescribeFileProblem(const QString& path, const QString& problem)
{
    // Our own reasons read as the end of a sentence; the system's messages stand after a colon.
    if (problem == u"not found" || problem.startsWith(QLatin1String("is ")))
        return path + u' ' + problem;
    return path + QStringLiteral(": ") + problem;
}

// A list without lines counts as empty too, since all_of is true for an empty range.
bool IsEmptyFile(const QStringList& lines)
{
    return std::all_of(lines.cbegin(), lines.cend(),
                       [](const QString& line) { return line.trimmed().isEmpty(); });
}

TToolFileKind ToolFileKind(const TBaseKeyService& service, const QString& path, const QStringList& lines)
{
    // Content outranks the name: lighting text in a file called layout1.txt is still Lighting.
    if (TBaseKeyService::IsLightingText(lines))
        return TToolFileKind::Lighting;
    if (service.IsLayoutText(lines))
        return TToolFileKind::Layout;
    if (!IsEmptyFile(lines))
        return TToolFileKind::Neither;
    // The keyboard's own empty profiles; FAT shows their names in either case.
    static const QRegularExpression layoutName(QStringLiteral("^layout[1-9]\\.txt$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lightingName(QStringLiteral("^led[1-9]\\.txt$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // Only the last part of the path is matched, and as a whole: layouts/LAYOUT3.TXT is a Layout,
    // while an empty layout10.txt or layout3.txt.bak is Neither.
    const QString name = QFileInfo(path).fileName();
    if (layoutName.match(name).hasMatch())
        return TToolFileKind::Layout;
    if (lightingName.match(name).hasMatch())
        return TToolFileKind::Lighting;
    return TToolFileKind::Neither;
}

void PrintFileLines(const QStringList& lines, QTextStream& out)
{
    for (const QString& line : lines)
        out << line << "\r\n";
}

bool PrintFindings(const QVector<TParseFinding>& findings, QTextStream& out)
{
    for (const TParseFinding& finding : findings)
        out << "line " << finding.Line << ": " << finding.Text << "\n";
    return !findings.isEmpty();
}

} // namespace quillmap
