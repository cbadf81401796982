#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quillmap {

// The open-file and select-folder dialogs; tests install answerers that return a path or cancel (empty).
using TPathAnswerer = std::function<QString(const QString& title)>;

QString ShowOpenFileDialog(QWidget* parent, const QString& title, const QString& filter);
QString ShowSelectFolderDialog(QWidget* parent, const QString& title);

void SetOpenFileAnswerer(TPathAnswerer answerer);
void SetSelectFolderAnswerer(TPathAnswerer answerer);

} // namespace quillmap
