// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "formats/u_keyboard_layout.h"
#include "render/u_sheet_export.h"
#include "render/u_sheet_fonts.h"
#include "render/u_sheet_renderer.h"
#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "tool/tool_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>

namespace quillmap {

namespace {

// Draws a profile as a printable sheet and writes it as PDF, SVG or PNG. MakeToolApplication looks
// for the sheet command before any command runs and creates the GUI application that ToolSheet
// later requires. ToolSheet then checks the arguments, settles the layout and lighting paths,
// parses both files into one key service and gives that service to the renderer, which WriteSheet
// turns into the file. A step that fails writes its reason to err and ends the command with
// ToolUsage.
const char SheetUsage[] = "usage: quillmap-tool sheet DIR --profile N -o OUT [--force]\n"
                          "       quillmap-tool sheet LAYOUT_FILE [LIGHTING_FILE] -o OUT [--force]\n"
                          "  OUT ends in .pdf, .svg or .png\n";

// Profile 0 means that --profile was not given, as accepted numbers start at 1; ParseArgs and
// ToolSheet both rely on this.
struct TSheetArgs {
    QStringList Inputs;
    QString Out;
    int Profile = 0;
    bool Force = false;
};

// The arguments, or an error text for a usage mistake.
QString ParseArgs(const QStringList& args, TSheetArgs& parsed)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--force") {
            parsed.Force = true;
        } else if (arg == u"-o" || arg == u"--profile") {
            if (i + 1 >= args.size())
                return arg + QStringLiteral(" needs a value");
            // The next argument is taken as the value whatever it looks like, so "-o -x.pdf"
            // writes to -x.pdf. Moving i on keeps it from being read again as an option or input.
            const QString value = args[++i];
            if (arg == u"-o") {
                parsed.Out = value;
                continue;
            }
            bool ok = false;
            parsed.Profile = value.toInt(&ok);
            if (!ok || parsed.Profile < 1 || parsed.Profile > 9)
                return QStringLiteral("--profile takes a number from 1 to 9, not '%1'").arg(value);
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return QStringLiteral("unknown option '%1'").arg(arg);
        } else {
            // A lone "-" also lands here, as it is too short to be an option.
            parsed.Inputs << arg;
        }
    }
    // These checks wait until all arguments are read, so options and inputs may come in any order;
    // of a repeated option the last one counts.
    if (parsed.Out.isEmpty())
        return QStringLiteral("-o OUT is missing");
    if (SheetFormatOf(parsed.Out) == TSheetFormat::None)
        return QStringLiteral("OUT must end in .pdf, .svg or .png: ") + parsed.Out;
    if (parsed.Inputs.isEmpty() || parsed.Inputs.size() > 2)
        return QStringLiteral("give a v-Drive folder or a layout file");
    // The disk decides which of the two forms is meant. A path that does not exist counts as a
    // file here, and its absence is reported when it is read.
    const bool folder = QFileInfo(parsed.Inputs.first()).isDir();
    if (folder && (parsed.Inputs.size() != 1 || parsed.Profile == 0))
        return QStringLiteral("a v-Drive folder takes --profile N and nothing else");
    if (!folder && parsed.Profile != 0)
        return QStringLiteral("--profile goes with a v-Drive folder");
    return QString();
}

// Reads path into lines; the reason it could not, as the other commands word it.
QString ReadLines(const TFileService& files, const QString& path, QStringList& lines)
{
    // FileReadProblem gives a bare reason that still needs its path, while the message of LoadFile
    // is passed on unchanged.
    if (const QString problem = FileReadProblem(path); !problem.isEmpty())
        return DescribeFileProblem(path, problem);
    if (const QString error = files.LoadFile(path, lines); !error.isEmpty())
        return error;
    return QString();
}

} // namespace

// Qt keeps the reference to argc and the argv pointer, so both must outlive the returned
// application.
std::unique_ptr<QCoreApplication> MakeToolApplication(int& argc, char** argv)
{
    // The command is argv[1], or argv[3] when --keyboard-layout and its value come first. With
    // nothing after that value, command equals argc, and the bounds check below leads to the core
    // application.
    int command = 1;
    if (argc > 2 && std::strcmp(argv[1], "--keyboard-layout") == 0)
        command = 3;
    if (command < argc && std::strcmp(argv[command], "sheet") == 0) {
        // The sheet draws text, which needs the GUI's fonts; it never needs a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The command says itself what went wrong; Qt's own notes (a missing runtime folder) are noise.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                fprintf(stderr, "%s\n", qPrintable(message));
        });
        // Qt picks its platform and prints its first notes while this object is built, so the
        // environment variable and the message handler have to be set before it.
        auto app = std::make_unique<QGuiApplication>(argc, argv);
        RegisterFontSubstitutions();
        return app;
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

int ToolSheet(TSession& session, const QStringList& args, const QString& layoutId, QTextStream& out,
              QTextStream& err)
{
    const TFileService files(session);
    TSheetArgs parsed;
    if (const QString problem = ParseArgs(args, parsed); !problem.isEmpty()) {
        err << problem << "\n" << SheetUsage;
        return ToolUsage;
    }
    // MakeToolApplication knows the command only in the two places it looks at. If sheet was
    // reached in another way, the application is a core one and cannot draw text.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        err << "sheet must be the command\n" << SheetUsage;
        return ToolUsage;
    }
    TSheetOptions options;
    options.Date = QDate::currentDate();
    QString layoutPath;
    QString lightingPath;
    // ParseArgs lets a profile number through only together with a single folder, so the first
    // input is the v-Drive root here.
    if (parsed.Profile > 0) {
        const QDir root(parsed.Inputs.first());
        // Profile 3 gives layouts/layout3.txt and lighting/led3.txt. Only the lighting file may be
        // missing; a missing layout is reported when it is read.
        layoutPath = root.filePath(QStringLiteral("layouts/layout%1.txt").arg(parsed.Profile));
        lightingPath = root.filePath(QStringLiteral("lighting/led%1.txt").arg(parsed.Profile));
        // A profile whose lighting file was never written has no lighting to show.
        if (!QFileInfo::exists(lightingPath))
            lightingPath.clear();
        options.ProfileNumber = parsed.Profile;
    } else {
        layoutPath = parsed.Inputs.first();
        // Without a second input this is an empty string, which means no lighting. A file that was
        // named but does not exist is an error later, unlike in the folder form.
        lightingPath = parsed.Inputs.value(1);
        const QRegularExpression profileName(QStringLiteral("^layout([1-9])\\.txt$"),
                                             QRegularExpression::CaseInsensitiveOption);
        // The sheet is labelled from the file name: LAYOUT3.TXT sets profile number 3, while
        // work.txt becomes the title "work.txt".
        const QRegularExpressionMatch match = profileName.match(QFileInfo(layoutPath).fileName());
        if (match.hasMatch())
            options.ProfileNumber = match.captured(1).toInt();
        else
            options.Title = QFileInfo(layoutPath).fileName();
    }
    // Decided only after both branches, since the folder form may have cleared the path.
    options.IncludeLighting = !lightingPath.isEmpty();

    TBaseKeyService service;
    // The keyboard layout, the catalogue and the default layers have to be in place before the
    // lines are judged and parsed.
    service.SetKeyboardLayout(KeyboardLayoutForId(layoutId));
    service.LoadKeyCatalogue();
    service.LoadDefaultLayers(0);
    QStringList lines;
    if (const QString error = ReadLines(files, layoutPath, lines); !error.isEmpty()) {
        err << error << "\n";
        return ToolUsage;
    }
    // An empty file is an empty layout here, whatever its name: the command says what it is.
    if (!IsEmptyFile(lines) && (TBaseKeyService::IsLightingText(lines) || !service.IsLayoutText(lines))) {
        err << layoutPath << ": not a layout file\n";
        return ToolUsage;
    }
    service.ParseLayout(lines);
    if (!lightingPath.isEmpty()) {
        QStringList lightingLines;
        if (const QString error = ReadLines(files, lightingPath, lightingLines); !error.isEmpty()) {
            err << error << "\n";
            return ToolUsage;
        }
        if (!IsEmptyFile(lightingLines) && !TBaseKeyService::IsLightingText(lightingLines)) {
            err << lightingPath << ": not a lighting file\n";
            return ToolUsage;
        }
        // Goes into the same service as the layout, so the renderer finds both in one place. Blank
        // lighting text is accepted and parsed as well.
        service.ParseLighting(lightingLines);
    }
    service.CurrentLayer = service.LayerByIndex(0);

    TSheetRenderer renderer(service, options);
    // Looked up before writing, because afterwards the file may exist through this very run. The
    // link test covers a link whose target is missing, for which exists() is false.
    const QFileInfo before(parsed.Out);
    const bool existed = before.exists() || before.isSymLink();
    const QString error =
        WriteSheet(parsed.Out, renderer, parsed.Force, SheetPageSize(QLocale::system()), session.VDriveRoot);
    if (!error.isEmpty()) {
        // Only a file that was there before calls for --force, not one a failed write left in place.
        err << error << (existed && !parsed.Force ? " (--force replaces it)" : "") << "\n";
        return ToolUsage;
    }
    // The path is printed only once the sheet is written, so text on out means success.
    out << parsed.Out << "\n";
    return ToolOk;
}

} // namespace quillmap
