// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's look on stock Qt controls through their fonts and palettes, not style sheets: a
// control with a style sheet is polished through Qt's style sheet machinery, which costs start-up
// time for every control of the window.
class QColor;
class QFrame;
class QWidget;

namespace quillmap {

// Text in Tahoma at a pixel size (the window scaler scales it), in a colour, on no background.
void SetTextLook(QWidget* widget, const QColor& colour, int pixels, bool bold);
// Only the colour of the text, in every state.
void SetTextColour(QWidget* widget, const QColor& colour);
// A flat field (a list, a text box): its background, its text colour and a 1-pixel border in the
// border colour, or none when that colour is invalid.
void SetFieldLook(QFrame* frame, const QColor& background, const QColor& text, const QColor& border);
// A panel painted on a rounded background of that colour, its corners following the window's scale.
void SetRoundedBackground(QWidget* panel, const QColor& colour, int designRadius);

} // namespace quillmap
