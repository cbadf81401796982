#include "formats/u_base_key_service.h"
#include "tool/tool_commands.h"

namespace quillmap {

QString DescribeFileProblem(const QString& path, const QString& problem)
{
    // Our own reasons read as the end of a sentence; the system's messages stand after a colon.
    if (problem == u"not found" || problem.startsWith(QLatin1String("is ")))
        return path + u' ' + problem;
    return path + QStringLiteral(": ") + problem;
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
