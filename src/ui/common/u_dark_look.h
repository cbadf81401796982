#pragma once

#include <QPalette>
#include <QString>

class QApplication;

namespace quillmap {

// The program's colours as a palette, so that what Qt draws itself (file dialogs, tooltips, scroll bars,
// pop-up lists, check marks) matches the windows that paint their own dark look.
QPalette DarkPalette();
QString DarkStyleSheet();
// Fusion style with the dark palette and style sheet, for the whole application.
void ApplyDarkLook(QApplication& app);

} // namespace quillmap
