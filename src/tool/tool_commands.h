// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <memory>

class QCoreApplication;

namespace quillmap {

class TBaseKeyService;
class TSession;
struct TParseFinding;

// Exit codes of quillmap-tool.
inline constexpr int ToolOk = 0;
inline constexpr int ToolFindings = 1;
inline constexpr int ToolUsage = 2;

// Each command writes its result to out and its complaints to err and returns the exit code. Those
// that read files do so through the tool's session; those given a v-Drive make it the session's.
int ToolKeys(const QStringList& args, QTextStream& out, QTextStream& err);
int ToolSettings(TSession& session, const QStringList& args, QTextStream& out, QTextStream& err);
int ToolDetect(TSession& session, QTextStream& out, QTextStream& err);
int ToolDiagnostics(TSession& session, const QStringList& args, QTextStream& out, QTextStream& err);
// The printable sheet of a profile (tool_sheet.cpp).
int ToolSheet(TSession& session, const QStringList& args, const QString& layoutId, QTextStream& out,
              QTextStream& err);
// A GUI application, offscreen unless a platform is chosen, for the sheet; a core one for the rest.
std::unique_ptr<QCoreApplication> MakeToolApplication(int& argc, char** argv);
int ToolHistory(const QStringList& args, QTextStream& out, QTextStream& err);
int ToolDiff(TSession& session, const QStringList& args, QTextStream& out, QTextStream& err);

// "PATH is a folder", "PATH not found", "PATH: File name too long": a reason of FileReadProblem with its
// path.
QString DescribeFileProblem(const QString& path, const QString& problem);

// What a file read for a command holds. A file of blank lines at most is an empty layout or lighting, as the
// program opens it: its name says which (layoutN.txt, ledN.txt); under another name it is Neither.
enum class TToolFileKind { Layout, Lighting, Neither };
TToolFileKind ToolFileKind(const TBaseKeyService& service, const QString& path, const QStringList& lines);
// Whether the lines hold nothing but blanks.
bool IsEmptyFile(const QStringList& lines);

// Prints the lines as the program writes a file: each followed by CR LF.
void PrintFileLines(const QStringList& lines, QTextStream& out);
// Prints what a reader skipped, one "line N: ..." each; whether there was anything.
bool PrintFindings(const QVector<TParseFinding>& findings, QTextStream& out);

// The service given has its catalogue and default layers loaded and the keyboard layout set.
void ToolFmtLayout(TBaseKeyService& service, const QStringList& lines, QTextStream& out);
int ToolCheckLayout(TBaseKeyService& service, const QStringList& lines, QTextStream& out);
void ToolShowLayout(TBaseKeyService& service, const QStringList& lines, QTextStream& out);
void ToolFmtLighting(TBaseKeyService& service, const QStringList& lines, QTextStream& out);
int ToolCheckLighting(TBaseKeyService& service, const QStringList& lines, QTextStream& out);
void ToolShowLighting(TBaseKeyService& service, const QStringList& lines, QTextStream& out);

} // namespace quillmap
