// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the lighting editor: composing it on the first visit of the Lighting
// tab, the tab, the layer switch, Reset All on the Lighting tab and stopping the preview at close.
#include "ui/main/u_form_main.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "ui/common/u_keyboard_picture.h"
#include "ui/common/u_profile_list.h"
#include "ui/lighting/u_effect_editor.h"
#include "ui/lighting/u_preview_player.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_toggle_switch.h"
#include "ui/widgets/u_window_scale.h"

#include <QEvent>

namespace quillmap {

namespace {

// Follows the Lighting panel's visibility, which every way of switching tabs changes, and the
// window's hiding at close.
class TLightingTabWatcher : public QObject {
public:
    TLightingTabWatcher(TFormMain* form, QObject* panel)
        : QObject(form)
        , FPanel(panel)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While the window is being destroyed it is no TFormMain any more: nothing to follow then.
        auto* form = qobject_cast<TFormMain*>(parent());
        if (!form)
            return false;
        if (watched == FPanel) {
            if (event->type() == QEvent::ShowToParent)
                form->LightingTabShown();
            else if (event->type() == QEvent::HideToParent)
                form->LightingTabHidden();
        } else if (watched == form && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
            if (form->Closing())
                form->StopLightingPreview();
        }
        return false;
    }

private:
    QObject* FPanel;
};

} // namespace

TEffectEditor* TFormMain::BuildLightingEditor()
{
    // The window may be scaled by now: the editor is placed in design coordinates, then scaled.
    TEffectEditorPlaces places;
    places.EffectListParent = pnlLighting;
    places.Window = this;
    const QRect keyboard = DesignGeometry(imgKeyboardBack);
    places.PanelBand = QRect(keyboard.left(), keyboard.bottom() + 14, keyboard.width(), 172);
    places.PreviewArea = keyboard;
    places.KeyboardPicture = imgKeyboardBack;
    places.KeyboardLighting = imgKeyboardLighting;
    places.ResetAll = btnResetAll;
    auto* editor = new TEffectEditor(*this, *FKeyService, *FFileService, KeyBoxes, places, this);
    if (FScaler)
        FScaler->ScaleNewControls();
    return editor;
}

void TFormMain::WatchLightingTab()
{
    auto* watcher = new TLightingTabWatcher(this, pnlLighting);
    pnlLighting->installEventFilter(watcher);
    installEventFilter(watcher);

    // These run after the window's own handlers: the effect editor follows what they changed.
    connect(swLayerSwitch, &TToggleSwitch::toggled, this, &TFormMain::RefreshLightingEditor);
    connect(lbProfile, &TProfileList::ItemClicked, this, &TFormMain::RefreshLightingEditor);
    connect(btnImport, &TPictureButton::clicked, this, &TFormMain::RefreshLightingEditor);
    connect(btnResetAll, &TPictureButton::clicked, this, [this] {
        if (FCurrentTab == TMainTab::Lighting)
            FLightingEditor->Player()->RefreshLightingKeys(false, true);
    });
}

void TFormMain::LightingTabShown()
{
    if (!FClosing)
        FLightingEditor->OpenTab();
}

void TFormMain::LightingTabHidden()
{
    if (FLightingEditor)
        FLightingEditor->CloseTab();
}

void TFormMain::RefreshLightingEditor()
{
    if (FCurrentTab == TMainTab::Lighting && !FClosing)
        FLightingEditor->SelectEffect(FKeyService->Effect());
}

void TFormMain::StopLightingPreview()
{
    if (FLightingEditor)
        FLightingEditor->StopAll();
}

} // namespace quillmap
