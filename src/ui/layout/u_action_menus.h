// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/u_action_menus_host.h"
#include "ui/layout/u_action_tables.h"

#include "ui/widgets/u_popup_list_box.h"

#include <QListWidget>
#include <QObject>
#include <QWidget>

#include <memory>

namespace quillmap {

class TBaseKeyService;
class TFileService;

// The list inside a pop-up panel of actions: 19-pixel rows in the action lists' look.
class TActionListBox : public TPopupListBox {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 19;

    explicit TActionListBox(QWidget* parent = nullptr);
};

// One pop-up list of actions: the panel and its list, used for every list of the action panel.
// Each row carries a code; the panel is as high as its rows plus the padding.
class TActionList : public QWidget {
    Q_OBJECT
public:
    static constexpr int Padding = 10;
    static constexpr int MinimumWidth = 160;
    static constexpr int CodeRole = Qt::UserRole + 1;

    explicit TActionList(QWidget* parent = nullptr);

    void Clear();
    void AddItem(const QString& caption, int code);
    int Count() const { return lbMenu->count(); }
    QString ItemText(int row) const;
    int ItemCode(int row) const;
    // Sizes the panel to its rows and puts its top-left corner at the anchor's bottom-left corner
    // (anchor in the panel's parent's coordinates).
    void PlaceUnder(const QRect& anchor);
    // The same with the panel's bottom on the anchor's top.
    void PlaceAbove(const QRect& anchor);
    // Beside the anchor, right of it, top rows level with it; moved up as far as needed to end
    // above bottomLimit, with a pointer at the anchor's middle so the list still shows its entry.
    void PlaceBeside(const QRect& anchor, int bottomLimit);
    // Where the pointer meets the panel's left edge (design pixels from its top); -1 without one.
    int PointerY() const { return FPointerY; }
    static constexpr int PointerWidth = 8;

    TActionListBox* lbMenu = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int PanelHeight() const { return Count() * TActionListBox::ItemHeight + Padding; }
    int FPointerY = -1;
};

// The action panel's pop-up lists and the single actions: which list is open, what its rows
// assign, and the presets behind some of them.
class TActionMenus : public QObject {
    Q_OBJECT
public:
    // The list panel is created on window, in whose coordinates lists are placed; the chosen
    // actions go to target, the layout editor.
    TActionMenus(TActionMenusHost& host, TActionTarget& target, TBaseKeyService& service,
                 const TFileService& files, QWidget* window);
    ~TActionMenus() override;

    // A click on an entry's picture or label: opens its list when a key is selected or the entry
    // needs none. Entries that open no list of these are ignored.
    void PopupLabelClick(const QString& labelName, QWidget* label);
    void OpenActionList(TActionListId list, QWidget* label);
    void SingleKeyMenuClick(int code);
    void lbMenuClick(int row);
    void lbMenuMouseLeave();
    void HideActionList();

    TActionListId OpenList() const { return FOpenList; }
    TActionList* pnlMenu = nullptr;

private:
    void FillList(TActionListId list);

    TActionMenusHost& FHost;
    TActionTarget& FTarget;
    TBaseKeyService& FService;
    const TFileService& FFiles;
    QWidget* FWindow;
    TActionListId FOpenList = TActionListId::None;
};

} // namespace quillmap
