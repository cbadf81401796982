// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/u_popup_list_box.h"

namespace quillmap {

class TSession;

// The pop-up list "PROFILE 1" to "PROFILE 9": the item under the pointer is selected as it moves,
// leaving the list closes it.
class TProfileList : public TPopupListBox {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 34;

    explicit TProfileList(QWidget* parent = nullptr);

    // Marks the profile the keyboard loads at start (1..9, another number marks none) and the
    // profiles without content; the item texts, and so their accessible names, stay "PROFILE n".
    void SetMarks(int startupProfile, const QVector<bool>& empty);
    static constexpr int StartupRole = Qt::UserRole + 10;
    static constexpr int EmptyRole = Qt::UserRole + 11;
};

// Whether profile n (1..9) has nothing in it: its layout and lighting files are missing or empty.
bool ProfileIsEmpty(const TSession& session, int n);

} // namespace quillmap
