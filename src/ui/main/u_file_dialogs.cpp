#include "ui/main/u_file_dialogs.h"

#include <QFileDialog>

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
} // namespace

QString ShowOpenFileDialog(QWidget* parent, const QString& title, const QString& filter)
{
    if (OpenFileAnswerer())
        return OpenFileAnswerer()(title);
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QString ShowSelectFolderDialog(QWidget* parent, const QString& title)
{
    if (SelectFolderAnswerer())
        return SelectFolderAnswerer()(title);
    return QFileDialog::getExistingDirectory(parent, title);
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
