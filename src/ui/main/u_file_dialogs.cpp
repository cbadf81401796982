/*
 * Shows the open, select-folder and save dialogs, or lets an installed function answer in their
 * place. Each of the three kinds has its own static answerer, empty until its setter fills it. A
 * Show function asks its answerer first and returns that text unchanged, so no dialog is built.
 * Otherwise it sets up a QFileDialog, passes it through PrepareFileDialog and runs it modally.
 * Either way an empty string stands for no choice.
 */
#include "ui/main/u_file_dialogs.h"

#include "ui/main/u_dark_look.h"

#include <QFileDialog>

namespace quillmap {

namespace {
TPathAnswerer& OpenFileAnswerer()
{
    // Built on first use, so a setter may run at any point of start-up without depending on the
    // order of global initialisation.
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
} // namespace

QString ShowOpenFileDialog(QWidget* parent, const QString& title, const QString& filter)
{
    // An empty std::function tests false, which selects the real dialog. The answerer sees the
    // title alone, not the parent or the filter.
    if (OpenFileAnswerer())
        return OpenFileAnswerer()(title);
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

QString ShowSelectFolderDialog(QWidget* parent, const QString& title)
{
    if (SelectFolderAnswerer())
        return SelectFolderAnswerer()(title);
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    PrepareFileDialog(dialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

QString ShowSaveFileDialog(QWidget* parent, const QString& title, const QString& filter,
                           const QString& suggested)
{
    if (SaveFileAnswerer())
        return SaveFileAnswerer()(title);
    // The suggested path is passed as the dialog's starting directory argument.
    QFileDialog dialog(parent, title, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The window asks itself, through the message dialog, before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    PrepareFileDialog(dialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

void PrepareFileDialog(QFileDialog& dialog)
{
    // The palette set below only reaches Qt's own dialog; a native one is drawn by the platform
    // and would ignore it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setPalette(DarkPalette());
}

void SetOpenFileAnswerer(TPathAnswerer answerer)
{
    // Passing an empty function brings the real dialog back.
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
