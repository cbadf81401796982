// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/u_macro_editor.h"

namespace quillmap {

class TFormMain;
class TLayoutEditor;

// The macro editor's view of the real window: the layout editor's selection and
// the main window's flags, counters and keyboard picture.
class TMacroEditorLink : public TMacroEditorHost {
public:
    TMacroEditorLink(TFormMain& form, TLayoutEditor& layoutEditor);

    TKBKey* SelectedKey() const override;
    bool LayoutTabShown() const override;
    bool KeyChangePending() const override;
    void SetKeyChangePending(bool pending) override;
    bool AcceptKeyChange() override;
    void SetLayoutChanged() override;
    void TakeLayoutStep(const QString& name) override;
    void UpdateMacroInfo() override;
    void RedrawSelectedKey() override;
    void DeselectKey() override;
    void ResetHookKeys() override;
    int ProfileNumber() const override;
    QRect KeyboardArea() const override;
    void MacroEditorShown(bool open) override;
    TServices& Services() const override;

private:
    TFormMain& FForm;
    TLayoutEditor& FLayoutEditor;
};

} // namespace quillmap
