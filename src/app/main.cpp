// SPDX-License-Identifier: GPL-3.0-or-later
// quillmap: the desktop configuration program of the keyboard.
#include "platform/u_volumes.h"
#include "render/u_sheet_fonts.h"
#include "session/u_diagnostics.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"
#include "ui/common/u_dark_look.h"
#include "ui/common/u_user_dialog.h"
#include "ui/main/u_desktop_services.h"
#include "ui/main/u_form_main.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The first line of the help says what the program is for.
const char Purpose[] =
    "quillmap: configure the layouts, macros and lighting of the Marlowind Vaxe RGB keyboard\n";

struct TOptions {
    QCommandLineOption VDrive{QStringLiteral("vdrive"), QStringLiteral("Use DIR as the v-Drive root."),
                              QStringLiteral("DIR")};
    QCommandLineOption Demo{QStringLiteral("demo"), QStringLiteral("Start in demo mode.")};
};

void DescribeOptions(QCommandLineParser& parser, const TOptions& options)
{
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(options.VDrive);
    parser.addOption(options.Demo);
}

// The help or version option asked for, empty for none. These only print, so they are answered before
// the GUI starts: without a display the GUI cannot start at all.
QString TextOnlyRequest(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return QString::fromLatin1(option);
        }
        // What follows is no option, and --vdrive takes the next word as its folder.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--vdrive") == 0)
            ++i;
    }
    return QString();
}

// Prints the help or the version; the parser ends the process with status 0.
int AnswerTextOnly(char** argv, const QString& request)
{
    // The toolkit's options are listed by the application that takes them, which needs no display
    // when it draws offscreen; the rest needs no GUI at all.
    int appArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (request == u"--help-all") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's notes about the offscreen session (no runtime folder) are no part of the help.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(message));
        });
        app = std::make_unique<QApplication>(appArgc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(appArgc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quillmap"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMAP_VERSION_TEXT));
    QCommandLineParser parser;
    const TOptions options;
    DescribeOptions(parser, options);
    if (request != u"-v" && request != u"--version") {
        std::fputs(Purpose, stdout);
        std::fflush(stdout);
    }
    // Only the request: the toolkit's own options (-platform, -style) are not for this application.
    parser.process(QStringList{QString::fromLocal8Bit(argv[0]), request});
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const QString request = TextOnlyRequest(argc, argv); !request.isEmpty())
        return AnswerTextOnly(argv, request);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmap App"));
    // The installed desktop entry's id, so desktops group the window with its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.marlowind.Quillmap"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillmap_key.svg")));
    quillmap::RegisterFontSubstitutions();
    quillmap::ApplyDarkLook(app);

    QCommandLineParser parser;
    const TOptions options;
    DescribeOptions(parser, options);
    parser.process(app);

    using namespace quillmap;
    TSession session;
    session.Volumes = std::make_shared<TSystemVolumeSource>();
    session.TraceHandler = [](const QString& title, const QString& text) {
        QMessageBox::information(nullptr, title, text);
    };
    // Made before the window and gone after it: everything the window opens asks through it.
    TDesktopServices services;
    session.ErrorMessageHandler = [&services](const QString& title, const QString& text) {
        services.ShowUserDialog(title, text, 1);
    };

    InitialiseSession(session, QCoreApplication::applicationDirPath(), parser.value(options.VDrive));
    StartProgram(session, QCoreApplication::arguments());
    if (parser.isSet(options.Demo))
        session.DemoMode = true;

    TFormMain form(session, services);
    if (form.StartupFailed())
        return 0;
    form.show();
    return QApplication::exec();
}
