// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_file_dialogs.h"

#include "ui/common/u_dark_look.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace quillmap {

namespace {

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

QString TFileDialogs::StartFolder() const
{
    return !FLastFolder.isEmpty() && QFileInfo(FLastFolder).isDir() ? FLastFolder : QDir::homePath();
}

void TFileDialogs::Remember(const QString& path, bool isFolder)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    FLastFolder = isFolder ? info.absoluteFilePath() : info.absolutePath();
}

QString TFileDialogs::AskOpenFile(QWidget* parent, const QString& title, const QString& filter)
{
    KeepNoDialogState();
    QFileDialog dialog(parent, title, StartFolder(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dialog);
    QString path;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        path = dialog.selectedFiles().first();
    Remember(path, false);
    return path;
}

QString TFileDialogs::AskFolder(QWidget* parent, const QString& title)
{
    KeepNoDialogState();
    QFileDialog dialog(parent, title, StartFolder());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    PrepareFileDialog(dialog);
    QString path;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        path = dialog.selectedFiles().first();
    Remember(path, true);
    return path;
}

QString TFileDialogs::AskSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                  const QString& suggested)
{
    const QString start =
        QFileInfo(suggested).isAbsolute() ? suggested : QDir(StartFolder()).filePath(suggested);
    KeepNoDialogState();
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The window asks itself, through the message dialog, before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    PrepareFileDialog(dialog);
    QString path;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        path = dialog.selectedFiles().first();
    Remember(path, false);
    return path;
}

void PrepareFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setPalette(DarkPalette());
}

} // namespace quillmap
