#include "ui/common/u_file_dialogs.h"

#include "ui/common/u_dark_look.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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
