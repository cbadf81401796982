// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/u_first_paint.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace quillmap {

namespace {

// Reads the process's peak resident set from the kernel's status text. A line such as "VmHWM:
// 5120 kB" gives 5120, as atol skips the blanks and stops at the unit. The result is 0 when the
// file can't be opened or has no such line.
long PeakResidentKib()
{
    long peak = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0) {
                peak = std::atol(line + 6);
                break;
            }
        std::fclose(status);
    }
    return peak;
}

void ReportAndEnd()
{
    // steady_clock reads CLOCK_MONOTONIC, which the benchmark compares across processes.
    const long long nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count();
    std::printf("first_paint_ns=%lld peak_kib=%ld\n", nanoseconds, PeakResidentKib());
    // _exit does not flush stdio buffers, so without this a report written to a pipe would be
    // lost.
    std::fflush(stdout);
    _exit(0);
}

} // namespace

void EndAfterFirstPaint()
{
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool asked = qEnvironmentVariable("QUILLMAP_EXIT_AFTER_PAINT") == u"1";
    static bool pending = false;
    // A second paint can come before the queued report runs; pending keeps it from queuing
    // another.
    if (!asked || pending)
        return;
    pending = true;
    // Queued: the window's backing store is flushed when the update that paints returns.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &ReportAndEnd, Qt::QueuedConnection);
}

} // namespace quillmap
