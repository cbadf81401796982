// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the widget benchmarks share: a 1920 by 1080 offscreen screen, where the main window keeps
// its design size, and one main window in demo mode.
#include "session/u_session.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/main/u_form_main.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace quillmap::bench {

// The benchmarks' session: demo mode, nothing read from a drive.
inline TSession& DemoSession()
{
    static TSession session;
    session.DemoMode = true;
    return session;
}

// What the benchmarked windows ask of the world: OK to every message, no window and no file
// chosen, so nothing waits on a modal loop.
class TBenchServices : public TServices {
public:
    int AnswerUserDialog(const TUserDialogRequest&) override { return ModalResultOk; }
    QString AskOpenFile(QWidget*, const QString&, const QString&) override { return QString(); }
    QString AskFolder(QWidget*, const QString&) override { return QString(); }
    QString AskSaveFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    void RunWindow(TBaseForm&) override {}
    bool AskPrinter(QPrinter&, QWidget*) override { return false; }
    void OpenWebPage(const QString&) override {}
    QString DesktopFolder() override { return QDir::tempPath() + u'/'; }
    QDateTime CurrentLocalTime() override { return QDateTime::currentDateTime(); }
};

inline TBenchServices& BenchServices()
{
    static TBenchServices services;
    return services;
}

inline std::unique_ptr<TFormMain>& MainFormRef()
{
    static std::unique_ptr<TFormMain> form;
    return form;
}

// The main window in demo mode, shown offscreen on the given tab, built on first use.
inline TFormMain& DemoForm(TMainTab tab)
{
    std::unique_ptr<TFormMain>& form = MainFormRef();
    if (!form) {
        form = std::make_unique<TFormMain>(DemoSession(), BenchServices());
        form->show();
        if (tab != TMainTab::Layout)
            form->SwitchTab(tab);
        QCoreApplication::processEvents();
    }
    return *form;
}

// Where the keyboard picture lies in the window: the area a redraw of the keys repaints.
inline QRect KeyboardArea(const TFormMain& form)
{
    return form.findChild<QWidget*>(QStringLiteral("imgKeyboardBack"))->geometry();
}

// Runs the benchmarks of the program under an offscreen application; the window goes before
// the application object does.
inline int RunWidgetBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUILLMAP_SCREEN_CONFIG);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MainFormRef().reset();
    return 0;
}

} // namespace quillmap::bench
