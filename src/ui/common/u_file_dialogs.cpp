// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_file_dialogs.h"

#include "ui/common/u_dark_look.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace quillmap {

namespace {
TPathAnswerer& OpenFileAnswerer()
{
    static TPathAnswerer answerer;
    return answerer;
}
TPathAnswerer& SelectFolderAnswerer()
{
    static TPathAnswerer answerer;
    return answerer;
}
TPathAnswerer& SaveFileAnswerer()
{
    static TPathAnswerer answerer;
    return answerer;
}
QString& LastFolder()
{
    static QString folder;
    return folder;
}

// Qt's file dialog keeps its history, sizes and last folder in the user's configuration folder
// (QtProject.conf) when it closes, and nothing can switch that off; the program keeps no state of its
// own. The program has no settings of Qt's kind either, so they all go to a folder that can never be
// made: /dev/null is no folder, and no one, root included, can create one beneath it.
void KeepNoDialogState()
{
#ifdef Q_OS_UNIX
    static const bool done = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)done;
#endif
}
} // namespace

QString FileDialogStartFolder()
{
    const QString& last = LastFolder();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void RememberFileDialogFolder(const QString& path, bool isFolder)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    LastFolder() = isFolder ? info.absoluteFilePath() : info.absolutePath();
}

QString ShowOpenFileDialog(QWidget* parent, const QString& title, const QString& filter)
{
    QString path;
    if (OpenFileAnswerer()) {
        path = OpenFileAnswerer()(title);
    } else {
        KeepNoDialogState();
        QFileDialog dialog(parent, title, FileDialogStartFolder(), filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        PrepareFileDialog(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    RememberFileDialogFolder(path, false);
    return path;
}

QString ShowSelectFolderDialog(QWidget* parent, const QString& title)
{
    QString path;
    if (SelectFolderAnswerer()) {
        path = SelectFolderAnswerer()(title);
    } else {
        KeepNoDialogState();
        QFileDialog dialog(parent, title, FileDialogStartFolder());
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        PrepareFileDialog(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    RememberFileDialogFolder(path, true);
    return path;
}

QString ShowSaveFileDialog(QWidget* parent, const QString& title, const QString& filter,
                           const QString& suggested)
{
    QString path;
    if (SaveFileAnswerer()) {
        path = SaveFileAnswerer()(title);
    } else {
        const QString start =
            QFileInfo(suggested).isAbsolute() ? suggested : QDir(FileDialogStartFolder()).filePath(suggested);
        KeepNoDialogState();
        QFileDialog dialog(parent, title, start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The window asks itself, through the message dialog, before it replaces a file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        PrepareFileDialog(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    RememberFileDialogFolder(path, false);
    return path;
}

void PrepareFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setPalette(DarkPalette());
}

void SetOpenFileAnswerer(TPathAnswerer answerer)
{
    OpenFileAnswerer() = std::move(answerer);
}

void SetSelectFolderAnswerer(TPathAnswerer answerer)
{
    SelectFolderAnswerer() = std::move(answerer);
}

} // namespace quillmap

namespace quillmap {

void SetSaveFileAnswerer(TPathAnswerer answerer)
{
    SaveFileAnswerer() = std::move(answerer);
}

} // namespace quillmap
