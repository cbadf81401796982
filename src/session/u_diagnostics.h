// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace quillmap {

class TFileService;
class TSession;

inline constexpr char DiagnosticsErrorPrefix[] = "Error creating diagnostics file: ";
inline constexpr char DiagnosticsSavedText[] = "Diagnostics file saved to Desktop!";

// Why a serial number cannot name a file in the desktop folder; empty when it can. The file must
// land in that folder and nowhere else, on every file system the program runs on.
QString DiagnosticsSerialError(const QString& serial);

// Writes the diagnostics text of the v-Drive into folder + serial + ".txt" (folder ends in a
// separator). Returns the error text, empty on success; a refused serial writes nothing.
QString WriteDiagnosticsFile(const TFileService& service, const QString& folder, const QString& serial);

// What the user is told once the file is in folder (ending in a separator): the desktop by name; the
// home folder, which stands in where there is no desktop folder, with the file's path.
QString DiagnosticsSavedMessage(const QString& folder, const QString& serial);

// The developer heap trace: appends one line with the program path and every argument, each
// followed by a blank, to the trace file. When the file cannot be opened, says so on the standard
// error stream and writes the line there. Returns false in that case.
bool StartHeapTrace(const QString& path, const QStringList& arguments);

// The program's first steps once the session knows its v-Drive: the session's program name and
// keyboard model, the "App Start" trace in debug mode, and in developer mode the heap trace into "trace.log".
void StartProgram(TSession& session, const QStringList& arguments);

} // namespace quillmap
