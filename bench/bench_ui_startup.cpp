// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first paint of `quillmap --demo` against two floors in the same run: a bare window
// of the same size (target at most 2 times) and a text floor, the bare window painting the texts the
// main window shows at start with the same fonts (target at most 1.5 times); peak memory against the
// bare window (target at most 1.6 times). Every side ends right after its first paint is flushed, so
// no teardown counts: the time runs from starting the process to the time stamp it prints there.
// Wall times are medians; with valgrind installed, instruction counts (callgrind) are measured once
// per side as well, which do not move with the machine's load.
#include "bench_ui_window.h"
#include "ui/common/u_dark_look.h"
#include "ui/layout/u_action_panel.h"
#include "ui/main/u_form_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

using namespace quillmap;

namespace {

// A program to start: the main window in demo mode, or a floor.
struct TSide {
    QString Program;
    QStringList Arguments;
};

struct TStart {
    double Ms = -1;
    double PeakMib = 0;
};

long long MonotonicNs()
{
    // steady_clock reads CLOCK_MONOTONIC, so the figures compare with the children's.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QProcessEnvironment StartEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLMAP_EXIT_AFTER_PAINT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       qEnvironmentVariable("QUILLMAP_STARTUP_PLATFORM",
                                            QStringLiteral("offscreen:configfile=" QUILLMAP_SCREEN_CONFIG)));
    return environment;
}

// The value after "name=" in the line the side prints at its first paint.
double Field(const QByteArray& output, const char* name)
{
    for (const QByteArray& word : output.simplified().split(' '))
        if (word.startsWith(name) && word.size() > qsizetype(qstrlen(name)) && word[qstrlen(name)] == '=')
            return word.mid(qsizetype(qstrlen(name)) + 1).toDouble();
    return -1;
}

TStart StartToFirstPaint(const TSide& side)
{
    QProcess process;
    process.setProcessEnvironment(StartEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long start = MonotonicNs();
    process.start(side.Program, side.Arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    const QByteArray output = process.readAllStandardOutput();
    const double paintedAt = Field(output, "first_paint_ns");
    if (paintedAt < 0)
        return {};
    return {(paintedAt - double(start)) / 1e6, Field(output, "peak_kib") / 1024};
}

// Instructions the side executes up to its first paint, by callgrind; -1 when it cannot be measured.
double InstructionsToFirstPaint(const TSide& side, const QString& valgrind, const QString& folder)
{
    const QString out = folder + QStringLiteral("/callgrind.out");
    QFile::remove(out);
    QProcess process;
    process.setProcessEnvironment(StartEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(valgrind, QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--quiet"),
                                        QStringLiteral("--callgrind-out-file=") + out, side.Program} +
                                side.Arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toDouble();
    }
    return -1;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The texts of the main window at start: every label it shows (the 95 key legends, the entries of
// the action panel, the title bar's state and the bottom line) and the logo's name, each with its
// rectangle, colour and the font it is really drawn in.
bool WriteTextFloor(const QString& path)
{
    // The look and the font substitutions the program sets up in main() before its window.
    ApplyDarkLook(*qApp);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana")});
    QFont::insertSubstitutions(QStringLiteral("Arial Narrow"), {QStringLiteral("Liberation Sans Narrow"),
                                                                QStringLiteral("DejaVu Sans Condensed")});
    QFont::insertSubstitutions(
        QStringLiteral("Cambria Math"),
        {QStringLiteral("Symbola"), QStringLiteral("Noto Color Emoji"), QStringLiteral("DejaVu Sans")});
    TFormMain& form = bench::DemoForm(TMainTab::Layout);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto write = [&](const QRect& rect, int alignment, const QColor& colour, QFont font,
                     const QString& text) {
        font.setFamily(QFontInfo(font).family());
        file.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
                       .arg(rect.x())
                       .arg(rect.y())
                       .arg(rect.width())
                       .arg(rect.height())
                       .arg(alignment)
                       .arg(colour.name(), font.toString(), text)
                       .toUtf8());
    };
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect area = label->contentsRect();
        write(QRect(label->mapTo(&form, area.topLeft()), area.size()), int(label->alignment()),
              label->palette().color(label->foregroundRole()), label->font(), label->text());
    }
    QFont logo(QStringLiteral("Tahoma"));
    logo.setPixelSize(15);
    logo.setBold(true);
    write(QRect(48, 0, 142, 40), Qt::AlignVCenter | Qt::AlignLeft, Qt::white, logo,
          QStringLiteral("QUILLMAP"));
    return true;
}

void BM_StartupToFirstPaint(benchmark::State& state)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const TSide demo{folder + QStringLiteral("/../src/app/quillmap"), {QStringLiteral("--demo")}};
    const QString floor = folder + QStringLiteral("/startup_floor");
    if (!QFileInfo(demo.Program).isExecutable() || !QFileInfo(floor).isExecutable()) {
        state.SkipWithError("quillmap or startup_floor is not built beside the benchmarks");
        return;
    }
    QTemporaryDir scratch;
    const QString texts = scratch.filePath(QStringLiteral("texts.tsv"));
    if (!scratch.isValid() || !WriteTextFloor(texts)) {
        state.SkipWithError("cannot write the text floor's texts");
        return;
    }
    const TSide bare{floor, {QStringLiteral("bare")}};
    const TSide text{floor, {QStringLiteral("text"), texts}};
    const std::vector<TSide> sides{bare, text, demo};

    // The three start in turn within one loop, so they share the machine's state.
    std::vector<std::vector<double>> ms(sides.size());
    std::vector<std::vector<double>> mib(sides.size());
    for (auto _ : state) {
        for (size_t k = 0; k < sides.size(); ++k) {
            const TStart start = StartToFirstPaint(sides[k]);
            if (start.Ms < 0) {
                const QString failed =
                    QFileInfo(sides[k].Program).fileName() + QLatin1Char(' ') + sides[k].Arguments.value(0);
                state.SkipWithError(("did not report its first paint: " + failed.toStdString()).c_str());
                return;
            }
            ms[k].push_back(start.Ms);
            mib[k].push_back(start.PeakMib);
        }
    }
    const double bareMs = Median(ms[0]);
    const double textMs = Median(ms[1]);
    const double demoMs = Median(ms[2]);
    const double bareMib = Median(mib[0]);
    const double demoMib = Median(mib[2]);
    state.counters["bare_ms"] = bareMs;
    state.counters["text_ms"] = textMs;
    state.counters["demo_ms"] = demoMs;
    state.counters["ratio_bare"] = bareMs > 0 ? demoMs / bareMs : 0;
    state.counters["target_bare"] = 2;
    state.counters["ratio_text"] = textMs > 0 ? demoMs / textMs : 0;
    state.counters["target_text"] = 1.5;
    state.counters["bare_mib"] = bareMib;
    state.counters["text_mib"] = Median(mib[1]);
    state.counters["demo_mib"] = demoMib;
    state.counters["mem_ratio_bare"] = bareMib > 0 ? demoMib / bareMib : 0;
    state.counters["mem_target"] = 1.6;

    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty() || qEnvironmentVariable("QUILLMAP_BENCH_CALLGRIND") == u"0")
        return;
    std::vector<double> instructions;
    for (const TSide& side : sides)
        instructions.push_back(InstructionsToFirstPaint(side, valgrind, scratch.path()));
    if (std::any_of(instructions.begin(), instructions.end(), [](double count) { return count <= 0; }))
        return;
    state.counters["bare_Minstr"] = instructions[0] / 1e6;
    state.counters["text_Minstr"] = instructions[1] / 1e6;
    state.counters["demo_Minstr"] = instructions[2] / 1e6;
    state.counters["instr_ratio_bare"] = instructions[2] / instructions[0];
    state.counters["instr_ratio_text"] = instructions[2] / instructions[1];
}
BENCHMARK(BM_StartupToFirstPaint)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWidgetBenchmarks(argc, argv);
}
