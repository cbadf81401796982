// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_messages.h"

#include "session/u_session.h"

#include <cstdio>

namespace quillmap {

// Sends errors and trace texts where the session says. ShowErrorMessage reads the counter that
// living TErrorMessagesMuted objects raise, so muting holds for one session only.
TErrorMessagesMuted::TErrorMessagesMuted(TSession& session)
    : FSession(session)
{
    // A count lets mutes nest: with two alive, ending one leaves 1 and errors stay hidden.
    ++FSession.ErrorMessagesMuted;
}

TErrorMessagesMuted::~TErrorMessagesMuted()
{
    --FSession.ErrorMessagesMuted;
}

void ShowErrorMessage(const TSession& session, const QString& message)
{
    if (session.ErrorMessagesMuted > 0)
        return;
    if (session.ErrorMessageHandler)
        session.ErrorMessageHandler(QStringLiteral("Error"), message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void TraceMessage(const TSession& session, const QString& text)
{
    if (!session.DebugMode)
        return;
    // Without a handler the text is dropped; there is no fallback to stderr as for errors.
    if (session.TraceHandler)
        session.TraceHandler(session.AppName, text);
}

} // namespace quillmap
