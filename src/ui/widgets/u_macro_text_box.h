// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextEdit>

class QLabel;

namespace quillmap {

struct TKeyPos;

// The macro as text: read-only rich text in bold 16-pixel Tahoma with a caret the user places
// with the mouse. Typing never edits it; the editor changes it only through the operations
// below. Braced spans are red, everything else the box's own colour. The placeholder
// "Input Text Here" floats over the box while the editor says so.
class TMacroTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit TMacroTextBox(QWidget* parent = nullptr);

    // The open-box character that stands for a blank.
    static constexpr char16_t BlankMark = u'\u2423';
    static QString ShownText(QString text);

    // Replaces the whole text in one pass: default colour, then each span red.
    void SetMacroText(const QString& text, const QVector<TKeyPos>& braced);
    // Inserts text at a position, red or default, and leaves the caret behind it.
    void InsertItemText(int position, const QString& text, bool braced);
    // Removes count characters from a position and leaves the caret there.
    void RemoveText(int position, int count);
    int CaretPosition() const;
    void SetCaretPosition(int position);
    int TextLength() const;
    QString Text() const;
    // Whether the character at a position is drawn red.
    bool IsRedAt(int position) const;

    void SetPlaceholderVisible(bool visible);
    bool PlaceholderVisible() const;
    QLabel* textMacroInput = nullptr;

    static QColor DefaultColour();
    static QColor BracedColour();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool FPlaceholderShown = false;
};

} // namespace quillmap
