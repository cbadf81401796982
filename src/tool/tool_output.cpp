#include "formats/u_base_key_service.h"
#include "tool/tool_commands.h"

namespace quillmap {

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
