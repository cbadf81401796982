// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace quillmap {

// The open-file, save-file and select-folder dialogs; tests install answerers that return a path or
// cancel (empty).
using TPathAnswerer = std::function<QString(const QString& title)>;

QString ShowOpenFileDialog(QWidget* parent, const QString& title, const QString& filter);
QString ShowSelectFolderDialog(QWidget* parent, const QString& title);
// Asks for a new file's path, starting at suggested; replacing an existing file is the caller's question.
QString ShowSaveFileDialog(QWidget* parent, const QString& title, const QString& filter,
                           const QString& suggested);

// Where the next dialog opens: the folder a dialog of this run was last answered in, else the
// home folder (never the process's working folder, which means nothing to the user).
QString FileDialogStartFolder();
// Remembers the folder of a path a dialog gave (the folder itself for a chosen folder).
void RememberFileDialogFolder(const QString& path, bool isFolder);

// Qt's own dialog rather than the desktop's, in the program's dark colours, so no light window appears.
void PrepareFileDialog(QFileDialog& dialog);

void SetOpenFileAnswerer(TPathAnswerer answerer);
void SetSelectFolderAnswerer(TPathAnswerer answerer);
void SetSaveFileAnswerer(TPathAnswerer answerer);

} // namespace quillmap
