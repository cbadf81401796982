// SPDX-License-Identifier: GPL-3.0-or-later
// The looks and clicks of the Layout tab's action panel.
#include "ui/layout/u_action_menus.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/layout/u_macro_editor.h"

#include "ui/widgets/u_ui_colours.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

namespace quillmap {

namespace {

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
        // Returning the base result lets the press or hide go on to the watched object, so a click
        // on the keyboard picture still does its usual work after the list closes.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Hide)
            FMenus.HideActionList();
        return QObject::eventFilter(watched, event);
    }

private:
    TActionMenus& FMenus;
};

} // namespace

// Opening and closing of the action list both run through the connections made here. Each uses
// menus as its context object, so Qt drops them when menus is destroyed and the captured pointer
// is not used after that.
void TLayoutEditor::SetActionMenus(TActionMenus* menus)
{
    connect(this, &TLayoutEditor::ActionChosen, menus, [this, menus](const QString& labelName) {
        // The signal carries only the label's object name, so the entry is looked up again. A name
        // with no entry still reaches PopupLabelClick, with a null label.
        TMenuAction* action = FActionPanel->ActionNamed(labelName);
        menus->PopupLabelClick(labelName, action ? action->Label : nullptr);
    });
    // Entries that start an edit of their own (single actions, Macro, Tap and Hold) close the list.
    connect(FActionPanel, &TActionPanel::Clicked, menus, [menus](TMenuAction* action) {
        if (action && action->Kind != TActionKind::Menu)
            menus->HideActionList();
    });
    connect(this, &TLayoutEditor::LayerSelected, menus, &TActionMenus::HideActionList);
    // menus is also the parent of the closer, which therefore goes away together with the object
    // its FMenus reference points to.
    auto* closer = new TActionListCloser(*menus, menus);
    for (QObject* watched :
         {static_cast<QObject*>(FPlaces.Window), static_cast<QObject*>(FPlaces.KeyboardLayout),
          static_cast<QObject*>(FPlaces.ActionParent)})
        if (watched)
            watched->installEventFilter(closer);
}

void TLayoutEditor::MacroEditorShown(bool open)
{
    TMenuAction* macro = FActionPanel->ActionNamed(QStringLiteral("lblMacro"));
    if (!macro)
        return;
    // The cast is unchecked: Picture has to be a TActionPicture for every entry of the panel.
    static_cast<TActionPicture*>(macro->Picture)->SetHighlighted(open);
    QPalette palette = macro->Label->palette();
    palette.setColor(QPalette::WindowText, QColor(QString::fromLatin1(open ? ColourHighlight : ColourText)));
    macro->Label->setPalette(palette);
}

void TLayoutEditor::SetLabelColour(TMenuAction* action, const char* colour)
{
    QPalette palette = action->Label->palette();
    palette.setColor(QPalette::WindowText, QColor(colour));
    action->Label->setPalette(palette);
}

void TLayoutEditor::UpdateActionLabels()
{
    for (TMenuAction& action : FActionPanel->Actions())
        if (action.NeedsKey)
            SetLabelColour(&action, KeySelected() ? ColourText : ColourDimmed);
}

// Tells the hover code which colours to leave alone: the highlight of a pressed button or of Macro
// while its editor is open, and the dimming of an entry that lacks its key.
bool TLayoutEditor::LabelStaysAsIs(const TMenuAction* action) const
{
    return (action->Button && action->Button->isDown()) ||
           (action->Kind == TActionKind::Macro && MacroEditorOpen()) || (action->NeedsKey && !KeySelected());
}

void TLayoutEditor::HoverEntry(TMenuAction* action)
{
    // Resetting the others first leaves a single hover highlight even if the entry left before got
    // no leave event.
    for (TMenuAction& other : FActionPanel->Actions())
        if (!LabelStaysAsIs(&other))
            SetLabelColour(&other, ColourText);
    if (KeySelected() || !action->NeedsKey)
        SetLabelColour(action, ColourHighlight);
}

void TLayoutEditor::LeaveEntry(TMenuAction* action)
{
    if (!LabelStaysAsIs(action))
        SetLabelColour(action, ColourText);
}

void TLayoutEditor::MenuActionMouseEnter(TMenuAction* action)
{
    HoverEntry(action);
}

void TLayoutEditor::MenuActionMouseLeave(TMenuAction* action)
{
    LeaveEntry(action);
}

void TLayoutEditor::lblActionMouseEnter(TMenuAction* action)
{
    HoverEntry(action);
}

void TLayoutEditor::lblActionMouseLeave(TMenuAction* action)
{
    LeaveEntry(action);
}

// A null or unknown control leaves no entry current. Choosing the current entry again returns at
// once, so its look is not rebuilt.
void TLayoutEditor::SelectMenuAction(const QObject* control)
{
    TMenuAction* found = control ? FActionPanel->ActionOf(control) : nullptr;
    if (found && found == FCurrentMenuAction)
        return;
    // Everything is reset before the new entry is marked, so the highlight set at the end is not
    // painted over by this loop or by the dimming after it.
    for (TMenuAction& action : FActionPanel->Actions()) {
        if (action.Button)
            action.Button->setDown(false);
        static_cast<TActionPicture*>(action.Picture)->SetHighlighted(false);
        SetLabelColour(&action, ColourText);
    }
    // Entries that need a key stay dimmed while none is selected.
    UpdateActionLabels();
    // Layout entries do not stay current: remapping by key press is the standing mode.
    FCurrentMenuAction = found && found->StaysSelected ? found : nullptr;
    if (FCurrentMenuAction) {
        if (found->Button)
            found->Button->setDown(true);
        SetLabelColour(found, ColourHighlight);
        static_cast<TActionPicture*>(found->Picture)->SetHighlighted(true);
    }
}

void TLayoutEditor::MenuLabelClick(TMenuAction* action)
{
    // A dimmed entry ignores clicks, in line with the hover code that leaves its colour alone.
    if (!action || (action->NeedsKey && !KeySelected()))
        return;
    SelectMenuAction(action->Label);
    // Order matters for Macro: with neither an editor nor a source for one, it drops through to
    // ActionChosen and is handled like a menu entry.
    if (action->Kind == TActionKind::SingleKey)
        HandleCapturedKey(action->KeyCode, QString(), false, false);
    else if (action->Kind == TActionKind::Macro && (FMacroEditor || FMacroEditorSource)) {
        // The editor is made on first use. The source has to leave FMacroEditor set, because the
        // next call goes through it unchecked.
        if (!FMacroEditor)
            FMacroEditorSource();
        FMacroEditor->lblMacroClick();
    } else if (action->Kind == TActionKind::TapHold)
        AssignTapAndHold();
    else
        emit ActionChosen(action->Label->objectName());
}

} // namespace quillmap
