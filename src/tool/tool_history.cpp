// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_history.h"
#include "tool/tool_commands.h"

#include <QDir>
#include <QFileInfo>

namespace quillmap {

namespace {

// Where the file of a kind lives on the v-Drive, relative to its root.
QString FileOfKind(const QString& kind)
{
    // The prefix picks the folder and the kind itself is the file name: "layout3" gives
    // layouts/layout3.txt, "led3" gives lighting/led3.txt, and a kind with neither prefix goes
    // under settings/.
    if (kind.startsWith(QLatin1String("layout")))
        return QStringLiteral("layouts/") + kind + QStringLiteral(".txt");
    if (kind.startsWith(QLatin1String("led")))
        return QStringLiteral("lighting/") + kind + QStringLiteral(".txt");
    return QStringLiteral("settings/") + kind + QStringLiteral(".txt");
}

} // namespace

// Prints one block for each kind that has versions: the path of its file, then one indented line
// per version. Having no versions at all is a finding, not a usage mistake.
int ToolHistory(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1) {
        err << "usage: quillmap-tool history DIR\n";
        return ToolUsage;
    }
    const QString root = args[0];
    if (!QFileInfo(root).isDir()) {
        err << root << " is not a folder\n";
        return ToolUsage;
    }
    const QDir rootDir(root);
    // Serves twice: it puts a blank line between blocks but not before the first, and it decides
    // the exit code at the end.
    bool any = false;
    for (const QString& kind : HistoryKinds()) {
        const THistoryVersions versions = ListVersions(root, kind);
        if (versions.isEmpty())
            continue;
        if (any)
            out << "\n";
        any = true;
        out << FileOfKind(kind) << "\n";
        for (const THistoryVersion& version : versions) {
            QStringList lines;
            // Read only to learn whether it can be read; the lines are dropped. An unreadable
            // version stays in the list with its reason and leaves the exit code alone.
            const QString problem = ReadVersion(version, lines);
            out << "  " << QDir::toNativeSeparators(rootDir.relativeFilePath(version.Path)) << "  "
                << version.Time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << "  " << version.Size
                << " bytes";
            if (!problem.isEmpty())
                out << "  (unreadable: " << problem << ")";
            out << "\n";
        }
    }
    if (!any) {
        err << "no versions kept under " << QDir::toNativeSeparators(HistoryFolder(root)) << "\n";
        return ToolFindings;
    }
    return ToolOk;
}

} // namespace quillmap
