// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "formats/u_profile_diff.h"
#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "tool/tool_commands.h"

namespace quillmap {

namespace {

// Compares two profile files and prints how they differ. ToolDiff reads both through the session's
// file service and sorts each by its content, never by its name, into layout, lighting, empty or
// neither. Files of two different kinds are refused before anything is compared, while an empty
// one pairs with either. The exit code tells the outcome: ToolOk without differences, ToolFindings
// once they are printed, ToolUsage for wrong arguments or a file that cannot be used.
enum class TFileKind { Empty, Layout, Lighting, Neither };

TFileKind KindOf(const TBaseKeyService& service, const QStringList& lines)
{
    // Asked first, so a text that both tests would accept counts as lighting.
    if (TBaseKeyService::IsLightingText(lines))
        return TFileKind::Lighting;
    if (service.IsLayoutText(lines))
        return TFileKind::Layout;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            return TFileKind::Neither;
    }
    return TFileKind::Empty;
}

// Words only the mismatch message, which is reached with one Layout and one Lighting; Empty would
// read as "a layout file" here.
const char* KindName(TFileKind kind)
{
    return kind == TFileKind::Lighting ? "a lighting file" : "a layout file";
}

} // namespace

int ToolDiff(TSession& session, const QStringList& args, QTextStream& out, QTextStream& err)
{
    const TFileService files(session);
    if (args.size() != 2) {
        err << "usage: quillmap-tool diff FILE_A FILE_B\n";
        return ToolUsage;
    }
    TBaseKeyService service;
    service.LoadKeyCatalogue();
    QStringList lines[2];
    TFileKind kinds[2];
    for (int i = 0; i < 2; ++i) {
        if (const QString problem = FileReadProblem(args[i]); !problem.isEmpty()) {
            err << DescribeFileProblem(args[i], problem) << "\n";
            return ToolUsage;
        }
        if (const QString error = files.LoadFile(args[i], lines[i]); !error.isEmpty()) {
            err << error << "\n";
            return ToolUsage;
        }
        kinds[i] = KindOf(service, lines[i]);
        if (kinds[i] == TFileKind::Neither) {
            err << args[i] << ": neither a layout nor a lighting file\n";
            return ToolUsage;
        }
    }
    // An empty file is an empty profile of either kind.
    if (kinds[0] != kinds[1] && kinds[0] != TFileKind::Empty && kinds[1] != TFileKind::Empty) {
        err << args[0] << " is " << KindName(kinds[0]) << " and " << args[1] << " " << KindName(kinds[1])
            << "\n";
        return ToolUsage;
    }
    // One lighting file is enough, as the other is then lighting or empty. Two empty files take
    // the layout comparison.
    const bool lighting = kinds[0] == TFileKind::Lighting || kinds[1] == TFileKind::Lighting;
    const TProfileDiff diff =
        lighting ? DiffLightingText(lines[0], lines[1]) : DiffLayoutText(lines[0], lines[1]);
    // Without differences nothing is printed, not even the summary.
    if (diff.IsEmpty())
        return ToolOk;
    for (const QString& line : diff.Lines())
        out << line << "\n";
    out << "Summary: " << diff.Summary() << "\n";
    return ToolFindings;
}

} // namespace quillmap
