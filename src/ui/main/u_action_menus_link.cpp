// SPDX-License-Identifier: GPL-3.0-or-later
// The action menus in the real window: the layout editor's selection and captured keys, the
// main window's layers, flags and counters, and the action panel's entries that open the lists.
#include "ui/main/u_action_menus_link.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "ui/layout/u_action_menus.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/layout/u_presets.h"
#include "ui/main/u_form_main.h"

#include <QEvent>
#include <QLabel>

namespace quillmap {

namespace {

class TActionMenusLink : public TActionMenusHost {
public:
    TActionMenusLink(TFormMain& form, TLayoutEditor& editor)
        : FForm(form)
        , FEditor(editor)
    {
    }

    bool KeySelected() const override { return FEditor.KeySelected(); }
    void HandleCapturedKey(int code, const QString& modifierState, bool toMacro, bool bothLayers) override
    {
        FEditor.HandleCapturedKey(code, modifierState, toMacro, bothLayers);
    }
    bool FinishMacroEditing(bool allowApply) override { return FForm.FinishMacroEditing(allowApply); }
    void SetKeyChangePending(bool pending) override { FEditor.SetKeyChangePending(pending); }
    void SetMacroModified(bool modified) override { FEditor.SetMacroModified(modified); }
    void SetLayoutChanged() override { FForm.Document()->MarkPending(true, false); }
    void TakeLayoutStep(const QString& name, int layer) override
    {
        FForm.Document()->TakeStep(name, 0, layer);
    }
    void SelectLayer(int layer) override { FForm.SelectLayer(layer); }
    void RedrawKeyboard() override { FForm.RedrawKeyboard(); }
    void UpdateMacroInfo() override { FForm.UpdateMacroInfo(); }

private:
    TFormMain& FForm;
    TLayoutEditor& FEditor;
};

// Closes the open list when the user turns to something else: a click on the keyboard picture
// or the window, or the Layout tab going away.
class TActionListCloser : public QObject {
public:
    TActionListCloser(TActionMenus& menus, QObject* parent)
        : QObject(parent)
        , FMenus(menus)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Hide)
            FMenus.HideActionList();
        return QObject::eventFilter(watched, event);
    }

private:
    TActionMenus& FMenus;
};

} // namespace

TActionMenus* InstallActionMenus(TFormMain& form)
{
    TLayoutEditor* editor = form.LayoutEditor;
    auto link = std::make_unique<TActionMenusLink>(form, *editor);
    auto* menus = new TActionMenus(*link, *form.KeyService(), *form.FileService(), &form);
    menus->AdoptHost(std::move(link));

    QObject::connect(editor, &TLayoutEditor::ActionChosen, menus, [menus, editor](const QString& labelName) {
        TMenuAction* action = editor->ActionPanel()->ActionNamed(labelName);
        menus->PopupLabelClick(labelName, action ? action->Label : nullptr);
    });
    // Entries that start an edit of their own (single actions, Macro, Tap and Hold) close the list.
    QObject::connect(editor->ActionPanel(), &TActionPanel::Clicked, menus, [menus](TMenuAction* action) {
        if (action && action->Kind != TActionKind::Menu)
            menus->HideActionList();
    });
    QObject::connect(editor, &TLayoutEditor::LayerSelected, menus, &TActionMenus::HideActionList);
    auto* closer = new TActionListCloser(*menus, menus);
    for (QObject* watched : {static_cast<QObject*>(&form), static_cast<QObject*>(form.imgKeyboardLayout),
                             static_cast<QObject*>(form.pnlLayout)})
        if (watched)
            watched->installEventFilter(closer);
    return menus;
}

} // namespace quillmap
