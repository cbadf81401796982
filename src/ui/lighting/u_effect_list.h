// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QVector>
#include <QWidget>

class QAbstractButton;

namespace quillmap {

// The row picture of one effect entry: a strip that shows a small sketch of the effect and
// a highlight while its entry is selected.
class TEffectPicture : public QWidget {
    Q_OBJECT
public:
    TEffectPicture(int effect, QWidget* parent);

    int Effect() const { return FEffect; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool selected);
    // Whether the keyboard focus mark shows: only for focus that came by the keyboard.
    bool FocusMarkShown() const { return hasFocus() && FKeyboardFocus; }

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int FEffect;
    bool FSelected = false;
    bool FKeyboardFocus = false;
};

// The Lighting tab's list of effects. Each entry is a row picture, a caption label on it and a
// hidden button that carries the selection; at most one button is down.
class TEffectList : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 43;

    explicit TEffectList(QWidget* parent = nullptr);

    // Presses the entry's button and highlights it, releasing every other; 0 selects none.
    void SelectEffectItem(int effect);
    // The code of the first button that is down, in the order of the codes; 0 when none is.
    int SelectedEffect() const;

    TEffectPicture* Picture(int effect) const;
    QLabel* Label(int effect) const;
    QAbstractButton* Button(int effect) const;

signals:
    void ImageClicked(int effect);
    void LabelClicked(int effect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TEntry {
        int Effect = 0;
        TEffectPicture* Picture = nullptr;
        QLabel* Label = nullptr;
        QAbstractButton* Button = nullptr;
    };
    const TEntry* Entry(int effect) const;

    QVector<TEntry> FEntries; // by effect code - 1
};

} // namespace quillmap
