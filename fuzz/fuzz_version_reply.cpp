// SPDX-License-Identifier: GPL-3.0-or-later
// Update reply reader: no crash on any bytes, and what it accepts always judges to one of the
// row captions.
#include "session/u_const.h"
#include "session/u_version_reply.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace quillmap;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TVersionReply reply;
    const QString error = ReadVersionReply(body, reply);
    if (!error.isEmpty())
        return 0;
    const TVersionNumbers installed{1, 0, 44};
    for (const QString& offered : {reply.Keyboard, reply.Lighting, reply.App}) {
        const TUpdateVerdict verdict = JudgeUpdate(offered, installed, QStringLiteral("error"));
        const bool known = verdict.Caption == QLatin1String(UpdateNowCaption) ||
                           verdict.Caption == QLatin1String(NoUpdateCaption) || verdict.Caption == u"error";
        if (!known || verdict.UpdateAvailable != (verdict.Caption == QLatin1String(UpdateNowCaption)))
            std::abort();
    }
    // Reading the same bytes again gives the same texts.
    TVersionReply again;
    if (!ReadVersionReply(body, again).isEmpty() || again.Keyboard != reply.Keyboard ||
        again.Lighting != reply.Lighting || again.App != reply.App)
        std::abort();
    return 0;
}
