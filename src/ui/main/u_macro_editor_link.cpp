// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/u_macro_editor_link.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_keyboard_picture.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QLabel>

namespace quillmap {

// Both objects are held by reference and must outlive this link.
TMacroEditorLink::TMacroEditorLink(TFormMain& form, TLayoutEditor& layoutEditor)
    : FForm(form)
    , FLayoutEditor(layoutEditor)
{
}

// Asks KeySelected first, so the macro editor gets a null pointer when nothing is selected.
TKBKey* TMacroEditorLink::SelectedKey() const
{
    return FLayoutEditor.KeySelected() ? FLayoutEditor.SelectedKey() : nullptr;
}

bool TMacroEditorLink::LayoutTabShown() const
{
    return FForm.CurrentTab == 0;
}

bool TMacroEditorLink::KeyChangePending() const
{
    return FLayoutEditor.KeyChangePending();
}

void TMacroEditorLink::SetKeyChangePending(bool pending)
{
    FLayoutEditor.SetKeyChangePending(pending);
}

bool TMacroEditorLink::AcceptKeyChange()
{
    return FLayoutEditor.AcceptKeyChange();
}

void TMacroEditorLink::SetLayoutChanged()
{
    FForm.Document()->MarkPending(true, false);
}

// Records the step with the layer it was made on, using index 0 when there is no current layer.
void TMacroEditorLink::TakeLayoutStep(const QString& name)
{
    const TKBLayer* layer = FForm.KeyService()->CurrentLayer;
    FForm.Document()->TakeStep(name, 0, layer ? layer->LayerIndex : 0);
}

void TMacroEditorLink::UpdateMacroInfo()
{
    FForm.UpdateMacroInfo();
}

void TMacroEditorLink::RedrawSelectedKey()
{
    FLayoutEditor.DrawKeyBox(FLayoutEditor.SelectedKey(), FLayoutEditor.SelectedBox(), false, false);
}

// Does nothing without a selection, so it can be called repeatedly.
void TMacroEditorLink::DeselectKey()
{
    if (FLayoutEditor.KeySelected())
        FLayoutEditor.SelectKey(nullptr);
}

void TMacroEditorLink::ResetHookKeys()
{
    // The hook may not exist, in which case there are no held keys to reset.
    if (FForm.KeyboardHook)
        FForm.KeyboardHook->ResetKeys();
}

int TMacroEditorLink::ProfileNumber() const
{
    return FForm.ProfileNumber;
}

QRect TMacroEditorLink::KeyboardArea() const
{
    return DesignGeometry(FForm.imgKeyboardBack);
}

// Marks the panel's macro entry while the editor is open, by highlighting its picture and
// recolouring its text. A panel without that entry is left alone.
void TMacroEditorLink::MacroEditorShown(bool open)
{
    TMenuAction* macro = FLayoutEditor.ActionPanel()->ActionNamed(QStringLiteral("lblMacro"));
    if (!macro)
        return;
    // The cast is unchecked: the picture of this entry must be a TActionPicture.
    static_cast<TActionPicture*>(macro->Picture)->SetHighlighted(open);
    // Changing a copy of the label's own palette keeps its other colour roles.
    QPalette palette = macro->Label->palette();
    palette.setColor(QPalette::WindowText, QColor(QString::fromLatin1(open ? ColourHighlight : ColourText)));
    macro->Label->setPalette(palette);
}

TServices& TMacroEditorLink::Services() const
{
    return FForm.Services();
}

} // namespace quillmap
