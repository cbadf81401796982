#pragma once

#include "ui/widgets/u_popup_list_box.h"

namespace quillmap {

// The pop-up list "PROFILE 1" to "PROFILE 9": the item under the pointer is selected as it moves,
// leaving the list closes it.
class TProfileList : public TPopupListBox {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 34;

    explicit TProfileList(QWidget* parent = nullptr);
};

} // namespace quillmap
