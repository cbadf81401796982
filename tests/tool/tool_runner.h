// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs quillmap-tool as a user would, for the tool tests.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace quillmap::testing {

struct TToolRun {
    int ExitCode = -1; // -1 when the tool did not finish normally
    QByteArray Out;
    QByteArray Err;
};

inline TToolRun RunTool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(QUILLMAP_TOOL), args);
    TToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// The bytes of a file holding the lines, each followed by lineEnd.
inline QByteArray FileContent(const QStringList& lines, const QByteArray& lineEnd = "\r\n")
{
    QByteArray content;
    for (const QString& line : lines)
        content += line.toLatin1() + lineEnd;
    return content;
}

// Writes each content to a new file in a scratch folder and runs the tool with its path last.
class TToolFileRunner {
public:
    explicit TToolFileRunner(const QString& stem)
        : FStem(stem)
    {
    }
    bool IsValid() const { return FDir.isValid(); }
    TToolRun Run(const QStringList& command, const QByteArray& content)
    {
        const QString path = FDir.filePath(QStringLiteral("%1%2.txt").arg(FStem).arg(++FCount));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        file.close();
        return RunTool(command + QStringList{path});
    }

private:
    QTemporaryDir FDir;
    QString FStem;
    int FCount = 0;
};

} // namespace quillmap::testing
