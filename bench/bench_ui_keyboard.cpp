// The keyboard picture of the Layout tab: RedrawKeyboard of the 95 key boxes with one paint of the
// keyboard area (target under 2 ms), and the start-up to first paint of `quillmap --demo` against a
// bare window of the same size (target at most 1.5 times).
#include "bench_ui_window.h"
#include "session/u_const.h"
#include "ui/common/u_keyboard_picture.h"
#include "ui/common/u_user_dialog.h"
#include "ui/main/u_form_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace quillmap;

namespace {

constexpr char FloorArgument[] = "--floor";

void BM_RedrawKeyboard(benchmark::State& state)
{
    TFormMain& form = bench::DemoForm(0);
    const QRect area = form.imgKeyboardBack->geometry();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.RedrawKeyboard();
        form.repaint(area);
    }
    state.counters["target_ms"] = 2;
}
BENCHMARK(BM_RedrawKeyboard)->Unit(benchmark::kMillisecond);

// The floor: a bare window of the main window's size that quits after its first paint.
class TFloorWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(ColourBackground));
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
};

int RunFloor(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFloorWindow window;
    window.resize(1550, 850);
    window.show();
    return QApplication::exec();
}

double StartupMs(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLMAP_EXIT_AFTER_PAINT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       qEnvironmentVariable("QUILLMAP_STARTUP_PLATFORM",
                                            QStringLiteral("offscreen:configfile=" QUILLMAP_SCREEN_CONFIG)));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// Both programs start in turn within one loop, so they share the machine's state.
void BM_StartupToFirstPaint(benchmark::State& state)
{
    const QString quillmap = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/quillmap");
    if (!QFileInfo(quillmap).isExecutable()) {
        state.SkipWithError("quillmap is not built beside the benchmarks");
        return;
    }
    double floor = 0;
    double demo = 0;
    for (auto _ : state) {
        const double floorMs =
            StartupMs(QCoreApplication::applicationFilePath(), {QString::fromLatin1(FloorArgument)});
        const double demoMs = StartupMs(quillmap, {QStringLiteral("--demo")});
        if (floorMs < 0 || demoMs < 0) {
            state.SkipWithError("a program did not end after its first paint");
            return;
        }
        floor += floorMs;
        demo += demoMs;
    }
    state.counters["floor_ms"] = floor / double(state.iterations());
    state.counters["demo_ms"] = demo / double(state.iterations());
    state.counters["ratio"] = floor > 0 ? demo / floor : 0;
    state.counters["target"] = 1.5;
}
BENCHMARK(BM_StartupToFirstPaint)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], FloorArgument) == 0)
        return RunFloor(argc, argv);
    return bench::RunWidgetBenchmarks(argc, argv);
}
