// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_macro_text_box.h"

#include "session/u_const.h"
#include "ui/widgets/u_plain_look.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace quillmap {

namespace {

// Shows a macro as coloured text that only the program changes. SetMacroText rebuilds the whole
// text, while InsertItemText and RemoveText change a part and move the caret to the place of the
// change. These edits go through a QTextCursor on the document, which works although the box is
// read-only to the user. Key, input method and context menu events are swallowed, which leaves the
// mouse to place the caret. Positions are counted in shown characters, from 0 to TextLength.
QTextCharFormat ColourFormat(const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

} // namespace

TMacroTextBox::TMacroTextBox(QWidget* parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("memoMacro"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    font.setBold(true);
    setFont(font);
    document()->setDefaultFont(font);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    setReadOnly(true);
    // Read-only, yet with a caret the user can place: the caret decides where recorded keys go.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetFieldLook(this, QColor(ColourBackground), DefaultColour(), QColor(ColourDimmed));

    // A child of the viewport, so it lies over the text area; mouse presses pass through it and
    // still place the caret.
    textMacroInput = new QLabel(QStringLiteral("Input Text Here"), viewport());
    textMacroInput->setObjectName(QStringLiteral("textMacroInput"));
    textMacroInput->setAccessibleName(textMacroInput->text());
    textMacroInput->setAttribute(Qt::WA_TransparentForMouseEvents);
    textMacroInput->setFont(font);
    SetTextColour(textMacroInput, QColor(0x6E, 0x6E, 0x6E));
    // Placed here at the window's scale, sized to its text at the font it has when it shows.
    MarkPlacedByParent(textMacroInput);
    textMacroInput->hide();
}

QColor TMacroTextBox::DefaultColour()
{
    return QColor(Qt::white);
}

QColor TMacroTextBox::BracedColour()
{
    return QColor(Qt::red);
}

// Swaps one character for one, so "a b" keeps its length of 3 and positions in the original text
// stay valid in the shown text.
QString TMacroTextBox::ShownText(QString text)
{
    return text.replace(u' ', QChar(BlankMark));
}

// The spans must lie within the new text, as they are not clamped here. They must be applied after
// the insertion, which gives everything the default colour.
void TMacroTextBox::SetMacroText(const QString& text, const QVector<TKeyPos>& braced)
{
    QTextCursor cursor(document());
    // The edit block groups the replacement and the recolouring into one change of the document.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(ShownText(text), ColourFormat(DefaultColour()));
    const QTextCharFormat red = ColourFormat(BracedColour());
    for (const TKeyPos& span : braced) {
        // EndPos is exclusive: a span from 0 to 3 colours characters 0, 1 and 2.
        cursor.setPosition(span.StartPos);
        cursor.setPosition(span.EndPos, QTextCursor::KeepAnchor);
        cursor.setCharFormat(red);
    }
    cursor.endEditBlock();
}

void TMacroTextBox::InsertItemText(int position, const QString& text, bool braced)
{
    QTextCursor cursor(document());
    // A position outside the text moves to its nearest end: with 5 characters, 9 becomes 5, and
    // inserting 3 more leaves the caret at 8.
    cursor.setPosition(qBound(0, position, TextLength()));
    cursor.insertText(ShownText(text), ColourFormat(braced ? BracedColour() : DefaultColour()));
    setTextCursor(cursor);
}

void TMacroTextBox::RemoveText(int position, int count)
{
    QTextCursor cursor(document());
    position = qBound(0, position, TextLength());
    cursor.setPosition(position);
    // The end is cut off at the text's length: with 10 characters, removing 5 from position 8
    // takes only the last two.
    cursor.setPosition(qMin(TextLength(), position + count), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

int TMacroTextBox::CaretPosition() const
{
    return textCursor().position();
}

void TMacroTextBox::SetCaretPosition(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(qBound(0, position, TextLength()));
    setTextCursor(cursor);
}

// An empty document counts one character, the separator, and so gives 0.
int TMacroTextBox::TextLength() const
{
    // The document always ends in one paragraph separator that is no part of the text.
    return document()->characterCount() - 1;
}

// Blanks come back as BlankMark, since the document holds the shown text.
QString TMacroTextBox::Text() const
{
    return toPlainText();
}

// With a selection, charFormat describes the character before the cursor's position, so the cursor
// has to end one past the character asked about. The position must be that of an existing
// character.
bool TMacroTextBox::IsRedAt(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat().foreground().color() == BracedColour();
}

void TMacroTextBox::SetPlaceholderVisible(bool visible)
{
    FPlaceholderShown = visible;
    if (visible) {
        // Placed and sized again at each showing, so it follows the window's present scale and
        // font.
        textMacroInput->move(ScaledPixels(this, 6), ScaledPixels(this, 4));
        textMacroInput->adjustSize();
    }
    textMacroInput->setVisible(visible);
}

// Answers from the flag, because the label's own isVisible is false while the box or its window is
// hidden.
bool TMacroTextBox::PlaceholderVisible() const
{
    return FPlaceholderShown;
}

// The base class is not called, so arrow keys and the copy shortcut do nothing here either;
// accepting the event keeps it from going on to the parent widget.
void TMacroTextBox::keyPressEvent(QKeyEvent* event)
{
    // memoMacroKeyDown: typed keys never edit the text; keys reach the macro through the hook.
    event->accept();
}

void TMacroTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
}

void TMacroTextBox::contextMenuEvent(QContextMenuEvent* event)
{
    // No copy or select-all menu over a box whose text is the editor's business.
    event->accept();
}

} // namespace quillmap
