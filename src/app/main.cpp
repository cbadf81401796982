// quillmap: the desktop configuration program of the keyboard.
#include "platform/u_volumes.h"
#include "render/u_sheet_fonts.h"
#include "session/u_const.h"
#include "session/u_diagnostics.h"
#include "session/u_messages.h"
#include "session/u_vdrive.h"
#include "ui/common/u_dark_look.h"
#include "ui/common/u_user_dialog.h"
#include "ui/main/u_form_main.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmap App"));
    // The installed desktop entry's id, so desktops group the window with its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.marlowind.Quillmap"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillmap_key.svg")));
    quillmap::RegisterFontSubstitutions();
    quillmap::ApplyDarkLook(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configuration program of the keyboard"));
    parser.addHelpOption();
    const QCommandLineOption vdriveOption(
        QStringLiteral("vdrive"), QStringLiteral("Use DIR as the v-Drive root."), QStringLiteral("DIR"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Start in demo mode."));
    parser.addOption(vdriveOption);
    parser.addOption(demoOption);
    parser.process(app);

    using namespace quillmap;
    SetVolumeSource(std::make_shared<TSystemVolumeSource>());
    SetTraceHandler(
        [](const QString& title, const QString& text) { QMessageBox::information(nullptr, title, text); });
    SetErrorMessageHandler([](const QString& title, const QString& text) { ShowUserDialog(title, text, 1); });

    InitialiseSession(QCoreApplication::applicationDirPath(), parser.value(vdriveOption));
    StartProgram(QCoreApplication::arguments());
    if (parser.isSet(demoOption))
        DemoMode = true;

    TFormMain form;
    if (form.StartupFailed)
        return 0;
    form.show();
    return QApplication::exec();
}
