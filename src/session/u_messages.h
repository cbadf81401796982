// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmap {

class TSession;

// Tells the user through the session's error handler; to the standard error stream without one.
void ShowErrorMessage(const TSession& session, const QString& message);

// While one lives, ShowErrorMessage shows nothing for that session: the caller reports the same
// error itself, in the words of its own dialog, and the user should not read it twice. Error
// reports are still written.
class TErrorMessagesMuted {
public:
    explicit TErrorMessagesMuted(TSession& session);
    ~TErrorMessagesMuted();
    TErrorMessagesMuted(const TErrorMessagesMuted&) = delete;
    TErrorMessagesMuted& operator=(const TErrorMessagesMuted&) = delete;

private:
    TSession& FSession;
};

// Start-up trace: shown one at a time through the session's trace handler when the debug marker
// file exists.
void TraceMessage(const TSession& session, const QString& text);

} // namespace quillmap
