// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_messages.h"

#include "session/u_const.h"

#include <cstdio>

namespace quillmap {

namespace {
TMessageHandler& ErrorHandler()
{
    static TMessageHandler handler;
    return handler;
}
TMessageHandler& TraceHandler()
{
    static TMessageHandler handler;
    return handler;
}
int MutedDepth = 0;
} // namespace

TErrorMessagesMuted::TErrorMessagesMuted()
{
    ++MutedDepth;
}

TErrorMessagesMuted::~TErrorMessagesMuted()
{
    --MutedDepth;
}

void SetErrorMessageHandler(TMessageHandler handler)
{
    ErrorHandler() = std::move(handler);
}

void ShowErrorMessage(const QString& message)
{
    if (MutedDepth > 0)
        return;
    if (ErrorHandler())
        ErrorHandler()(QStringLiteral("Error"), message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void SetTraceHandler(TMessageHandler handler)
{
    TraceHandler() = std::move(handler);
}

void TraceMessage(const QString& text)
{
    if (!DebugMode)
        return;
    if (TraceHandler())
        TraceHandler()(AppName, text);
}

} // namespace quillmap
