// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace quillmap {

// The real open-file, save-file and select-folder dialogs, and the folder they open in: the folder
// a dialog of this run was last answered in, else the home folder (never the process's working
// folder, which means nothing to the user). The program keeps one, in its desktop services.
class TFileDialogs {
public:
    QString AskOpenFile(QWidget* parent, const QString& title, const QString& filter);
    QString AskFolder(QWidget* parent, const QString& title);
    // Asks for a new file's path, starting at suggested; replacing an existing file is the caller's question.
    QString AskSaveFile(QWidget* parent, const QString& title, const QString& filter,
                        const QString& suggested);

    // Where the next dialog opens.
    QString StartFolder() const;
    // Remembers the folder of a path a dialog gave (the folder itself for a chosen folder).
    void Remember(const QString& path, bool isFolder);

private:
    QString FLastFolder;
};

// Qt's own dialog rather than the desktop's, in the program's dark colours, so no light window appears.
void PrepareFileDialog(QFileDialog& dialog);

} // namespace quillmap
