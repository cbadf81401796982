// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace quillmap {

// What a click on an action entry leads to.
enum class TActionKind { Macro, Menu, TapHold, SingleKey };

// One entry of an action panel: its row picture, its caption label and how it behaves.
struct TMenuAction {
    QAbstractButton* Button = nullptr; // hidden on the Layout panel, so none there
    QWidget* Picture = nullptr;
    QLabel* Label = nullptr;
    bool IsLighting = false;
    bool StaysSelected = false;
    bool NeedsKey = false;
    TActionKind Kind = TActionKind::Menu;
    int KeyCode = 0; // the code a single-key entry assigns
};

// The row picture of one entry: a full-width strip that reports hovering and clicks.
class TActionPicture : public QWidget {
    Q_OBJECT
public:
    explicit TActionPicture(QWidget* parent = nullptr);
    // The row highlight of an entry that stays selected.
    void SetHighlighted(bool highlighted);
    bool Highlighted() const { return FHighlighted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool FHighlighted = false;
};

// The Layout tab's action panel: the fourteen entries, top to bottom, with rows fitted to the
// panel's height so that every entry shows.
class TActionPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 45;
    static constexpr int EntryCount = 14;

    explicit TActionPanel(QWidget* parent = nullptr);

    QVector<TMenuAction>& Actions() { return FActions; }
    const QVector<TMenuAction>& Actions() const { return FActions; }
    // The entry whose button, label or picture has the control's name; null for none.
    TMenuAction* ActionOf(const QObject* control);
    TMenuAction* ActionNamed(const QString& labelName);

    // Lays the rows out over the panel's height, at most RowHeight each.
    void FitRows();

signals:
    void Entered(TMenuAction* action, bool onLabel);
    void Left(TMenuAction* action, bool onLabel);
    void Clicked(TMenuAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QVector<TMenuAction> FActions;
};

} // namespace quillmap
