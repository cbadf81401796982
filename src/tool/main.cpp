// SPDX-License-Identifier: GPL-3.0-or-later
// quillmap-tool: the program's own readers and writers for the v-Drive's text files.
#include "formats/u_base_key_service.h"
#include "formats/u_keyboard_layout.h"
#include "platform/u_volumes.h"
#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "tool/tool_commands.h"

#include <QCoreApplication>
#include <QStringConverter>

namespace quillmap {
namespace {

// The first line of the help says what the program is for.
const char Purpose[] =
    "quillmap-tool: read, check and rewrite the text files of the Marlowind Vaxe RGB keyboard\n";

// Runs one command per start. main prepares the session and the two streams, Run takes off the
// layout option and picks the command, and RunFileCommand serves the commands that read a single
// file through a key service. Results go to out and problems to err, and the code a command
// returns becomes the program's exit code.
const char Usage[] =
    "usage: quillmap-tool [--keyboard-layout ID] COMMAND ...\n"
    "  fmt layout FILE | fmt lighting FILE | check FILE | show FILE\n"
    "  keys [--fields] | settings DIR [KEY=VALUE...] | detect | diagnostics DIR\n"
    "  history DIR | diff FILE_A FILE_B\n"
    "  sheet DIR --profile N -o OUT [--force] | sheet LAYOUT_FILE [LIGHTING_FILE] -o OUT [--force]\n"
    "  --help | --version\n";

// The length is tested first, so "407" fails at once and "0000040G" at its last character. Letters
// pass in either case because Run upper-cases the accepted ID.
bool IsLayoutId(const QString& id)
{
    if (id.size() != 8)
        return false;
    for (const QChar c : id) {
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return false;
    }
    return true;
}

// Reads FILE for fmt, check and show; the service gets the catalogue, the built-in layers and the layout.
int RunFileCommand(TSession& session, const QString& command, const QStringList& args,
                   const QString& layoutId, QTextStream& out, QTextStream& err)
{
    const bool isFmt = command == u"fmt";
    // fmt names the kind before the file and so needs two arguments where check and show need one.
    // The count is tested before args[0] is read, and it also guarantees that args.last() below
    // has something to return.
    if (args.size() != (isFmt ? 2 : 1) || (isFmt && args[0] != u"layout" && args[0] != u"lighting")) {
        err << Usage;
        return ToolUsage;
    }
    const QString path = args.last();
    QStringList lines;
    // Asked before loading, so a path with a problem is reported in DescribeFileProblem's words
    // and never reaches LoadFile. Both failures end with ToolUsage, the same code as a wrong
    // command line.
    if (const QString problem = FileReadProblem(path); !problem.isEmpty()) {
        err << DescribeFileProblem(path, problem) << "\n";
        return ToolUsage;
    }
    const QString error = TFileService(session).LoadFile(path, lines);
    if (!error.isEmpty()) {
        err << error << "\n";
        return ToolUsage;
    }

    TBaseKeyService service;
    service.SetKeyboardLayout(KeyboardLayoutForId(layoutId));
    service.LoadKeyCatalogue();
    service.LoadDefaultLayers(0);

    // For fmt the user's word decides the kind: the file is formatted as named, without asking
    // ToolFileKind, which only check and show rely on.
    if (isFmt) {
        // File content is bytes: written back as Latin-1, like the program writes it.
        out.setEncoding(QStringConverter::Latin1);
        if (args[0] == u"layout")
            ToolFmtLayout(service, lines, out);
        else
            ToolFmtLighting(service, lines, out);
        return ToolOk;
    }
    const TToolFileKind kind = ToolFileKind(service, path, lines);
    // The file was read without trouble here, so an unknown kind is a finding about its content,
    // told on out with ToolFindings, and not a usage error.
    if (kind == TToolFileKind::Neither) {
        out << path
            << (IsEmptyFile(lines)
                    ? ": empty, and named neither layoutN.txt nor ledN.txt: its kind is unknown\n"
                    : ": neither a layout nor a lighting file\n");
        return ToolFindings;
    }
    const bool lighting = kind == TToolFileKind::Lighting;
    if (command == u"check") {
        out << path << ": " << (lighting ? "lighting file" : "layout file") << "\n";
        // check passes on the checker's own result as the exit code, while show ends with ToolOk
        // once the kind is known.
        return lighting ? ToolCheckLighting(service, lines, out) : ToolCheckLayout(service, lines, out);
    }
    if (lighting)
        ToolShowLighting(service, lines, out);
    else
        ToolShowLayout(service, lines, out);
    return ToolOk;
}

int Run(TSession& session, QStringList args, QTextStream& out, QTextStream& err)
{
    QString layoutId = QString::fromLatin1(DefaultKeyboardLayoutId);
    // The option is seen only in front of the command. Given alone, without an ID, it fails the
    // size test, is then taken for a command, matches none and ends in the usage text.
    if (args.size() >= 2 && args[0] == u"--keyboard-layout") {
        if (!IsLayoutId(args[1])) {
            err << "--keyboard-layout takes 8 hexadecimal digits, such as 00000407\n";
            return ToolUsage;
        }
        layoutId = args[1].toUpper();
        // From "--keyboard-layout 00000407 check a.txt" this leaves "check a.txt", so the code
        // below need not know whether the option was given.
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        err << Usage;
        return ToolUsage;
    }
    const QString command = args.takeFirst();
    // Help that was asked for goes to out and succeeds; the same usage text after a mistake goes
    // to err with ToolUsage. With further arguments, as in "--version x", no branch matches and
    // the usage at the end answers.
    if ((command == u"--help" || command == u"-h" || command == u"help") && args.isEmpty()) {
        out << Purpose << Usage;
        return ToolOk;
    }
    if (command == u"--version" && args.isEmpty()) {
        out << "quillmap-tool " << QUILLMAP_VERSION_TEXT << "\n";
        return ToolOk;
    }
    if (command == u"fmt" || command == u"check" || command == u"show")
        return RunFileCommand(session, command, args, layoutId, out, err);
    if (command == u"keys")
        return ToolKeys(args, out, err);
    if (command == u"settings")
        return ToolSettings(session, args, out, err);
    if (command == u"detect" && args.isEmpty())
        return ToolDetect(session, out, err);
    if (command == u"diagnostics")
        return ToolDiagnostics(session, args, out, err);
    if (command == u"sheet")
        return ToolSheet(session, args, layoutId, out, err);
    if (command == u"history")
        return ToolHistory(args, out, err);
    if (command == u"diff")
        return ToolDiff(session, args, out, err);
    err << Usage;
    return ToolUsage;
}

} // namespace
} // namespace quillmap

int main(int argc, char* argv[])
{
    // Must come first: QCoreApplication::arguments() needs a living application object.
    const std::unique_ptr<QCoreApplication> app = quillmap::MakeToolApplication(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // The first argument is the program's own name; without it, args[0] in Run is the option or
    // the command.
    args.removeFirst();
    quillmap::TSession session;
    // Set before Run, since ListDrives gives an empty list without a source and FindVDrive would
    // have no drive to look at.
    session.Volumes = std::make_shared<quillmap::TSystemVolumeSource>();
    // Every command prints the errors it gets itself; without this the readers would print them too.
    session.ErrorMessageHandler = [](const QString&, const QString&) {};
    QTextStream out(stdout);
    QTextStream err(stderr);
    // A save whose earlier version could not be kept still went ahead; the user learns why.
    session.HistoryNoticeHandler = [&err](const QString&, const QString& notice) {
        if (!notice.isEmpty())
            err << notice << "\n";
    };
    const int code = quillmap::Run(session, args, out, err);
    // Writes out what the streams still buffer, results before messages, before the exit code is
    // returned.
    out.flush();
    err.flush();
    return code;
}
