// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace quillmap {

// The session owns no widgets: what it must show the user goes through handlers the UI installs.
// Without a handler (the command-line tool, tests) messages go to the standard error stream.
using TMessageHandler = std::function<void(const QString& title, const QString& message)>;

void SetErrorMessageHandler(TMessageHandler handler);
void ShowErrorMessage(const QString& message);

// While one lives, ShowErrorMessage shows nothing: the caller reports the same error itself, in the
// words of its own dialog, and the user should not read it twice. Error reports are still written.
class TErrorMessagesMuted {
public:
    TErrorMessagesMuted();
    ~TErrorMessagesMuted();
    TErrorMessagesMuted(const TErrorMessagesMuted&) = delete;
    TErrorMessagesMuted& operator=(const TErrorMessagesMuted&) = delete;
};

// Start-up trace: shown one at a time in a plain modal box when the debug marker file exists.
void SetTraceHandler(TMessageHandler handler);
void TraceMessage(const QString& text);

} // namespace quillmap
