// SPDX-License-Identifier: GPL-3.0-or-later
// The names in the history folders: no crash on any name, a name the reader takes as a version gives
// a time and a clash number that the writer's name for them (in UTC, as the history names versions)
// reads back unchanged, and naming settles.
//
// The zone is one with summer time, so that names in the hour a clock skips or repeats are read too.
#include "harness_check.h"
#include "session/u_error_log.h"
#include "session/u_history.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace quillmap;

namespace {

struct TParsed {
    bool Ours = false;
    QDateTime Time;
    int Clash = 0;
};

TParsed Parse(const QString& name)
{
    TParsed parsed;
    parsed.Ours = ParseVersionName(name, &parsed.Time, &parsed.Clash);
    return parsed;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "Europe/Berlin", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As the folder listing gives a name: the file system's bytes decoded.
    const QString name =
        QFile::decodeName(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const TParsed read = Parse(name);
    if (!read.Ours)
        return 0;
    if (!read.Time.isValid() || read.Clash < 0)
        fuzz::Fail("a version name gives no time");
    const QString w1 = ErrorReportName(read.Time.toUTC(), read.Clash);
    const TParsed read1 = Parse(w1);
    if (!read1.Ours || read1.Time != read.Time || read1.Clash != read.Clash)
        fuzz::Fail("the name written for a version's time and clash reads back otherwise");
    const QString w2 = ErrorReportName(read1.Time.toUTC(), read1.Clash);
    const QString w3 = ErrorReportName(Parse(w2).Time.toUTC(), Parse(w2).Clash);
    if (w3 != w2)
        fuzz::Fail("naming does not settle");
    return 0;
}
