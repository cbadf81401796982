// SPDX-License-Identifier: GPL-3.0-or-later
// The update check's reply headers: no crash on any bytes. The HTTP library does the framing; this
// feeds what it would hand on, one line at a time, and then the rest as the body.
#include "harness_check.h"
#include "platform/u_http_reply_headers.h"

#include <cstdint>

using namespace quillmap;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    THttpReplyHeaders headers;
    qsizetype at = 0;
    while (at < bytes.size() && !headers.Complete()) {
        qsizetype end = bytes.indexOf('\n', at);
        end = end < 0 ? bytes.size() : end + 1;
        if (!headers.Take(QByteArrayView(bytes).sliced(at, end - at)).isEmpty())
            return 0;
        at = end;
    }
    if (!headers.Complete())
        return 0;
    if (headers.Code() < 100 || headers.Code() > 999)
        fuzz::Fail("a complete answer has no three-digit status");
    if (headers.Code() < 200)
        fuzz::Fail("an interim answer was taken as the final one");
    headers.BodyProblem(bytes.sliced(at));
    return 0;
}
