#pragma once

#include <QString>

#include <functional>

namespace quillmap {

// The session owns no widgets: what it must show the user goes through handlers the UI installs.
// Without a handler (the command-line tool, tests) messages go to the standard error stream.
using TMessageHandler = std::function<void(const QString& title, const QString& message)>;

void SetErrorMessageHandler(TMessageHandler handler);
void ShowErrorMessage(const QString& message);

// Start-up trace: shown one at a time in a plain modal box when the debug marker file exists.
void SetTraceHandler(TMessageHandler handler);
void TraceMessage(const QString& text);

} // namespace quillmap
