// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmap {

class TProfileDocument;
class TServices;

// What the action menus and presets need from the window around them; tests stand in.
class TActionMenusHost {
public:
    virtual ~TActionMenusHost();
    virtual TServices& Services() = 0;
    // Where a preset's changes are pending and become one step.
    virtual TProfileDocument& EditedDocument() = 0;
    // The macro count or size changed.
    virtual void MacroInfoChanged() = 0;
};

// What the action menus and presets act on: the layout editor beside them, whose selected key
// takes a chosen action and whose layers a preset rewrites; tests stand in.
class TActionTarget {
public:
    virtual ~TActionTarget();
    virtual bool KeySelected() const = 0;
    // Assigns a code to the selected key, or puts it into the open macro when toMacro is set.
    virtual void HandleCapturedKey(int code, const QString& modifierState, bool toMacro, bool bothLayers) = 0;
    // Settles an open macro edit; false when the user chose to stay with it.
    virtual bool FinishMacroEditing(bool allowApply) = 0;
    virtual void SetKeyChangePending(bool pending) = 0;
    virtual void SetMacroModified(bool modified) = 0;
    // Shows the layer and sets the Top/Fn switch to it.
    virtual void SelectLayer(int layer) = 0;
    virtual void RedrawKeyboard() = 0;
};

} // namespace quillmap
