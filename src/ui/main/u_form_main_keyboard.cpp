// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard picture of the main window: the layout editor draws it, the window switches tabs.
#include "ui/main/u_form_main.h"

#include "session/u_file_service.h"
#include "session/u_session.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/layout/u_macro_editor.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_toggle_switch.h"
#include "ui/widgets/u_ui_colours.h"

#include <QCoreApplication>

namespace quillmap {

void TFormMain::RedrawKeyboard()
{
    FLayoutEditor->RedrawKeyboard();
}

void TFormMain::SelectLayer(int layerIndex)
{
    FLayoutEditor->SelectLayer(layerIndex);
}

void TFormMain::TopMenuClick(TMainTab tab)
{
    if (tab != FCurrentTab)
        SwitchTab(tab);
}

void TFormMain::SwitchTab(TMainTab tab)
{
    QCoreApplication::processEvents();
    if (!FinishMacroEditing(true))
        return;
    FLayoutEditor->SelectMenuAction(nullptr);
    FCurrentTab = tab;
    const bool lighting = tab == TMainTab::Lighting;
    (lighting ? pnlLightingBtn : pnlLayoutBtn)->SetColor(QColor(ColourBackground));
    (lighting ? pnlLayoutBtn : pnlLightingBtn)->SetColor(QColor(ColourDimmed));
    pnlLayoutBtn->SetFontColor(lighting ? QColor(ColourText) : QColor(Qt::white));
    pnlLightingBtn->SetFontColor(lighting ? QColor(Qt::white) : QColor(ColourText));
    pnlLayout->setVisible(!lighting);
    // Built before its panel shows, so that its controls show with the panel.
    if (lighting)
        FLightingEditor.Get();
    pnlLighting->setVisible(lighting);
    // The macro editor opens from the Macro entry only; the Lighting tab closes it.
    if (lighting && FMacroEditor)
        FMacroEditor->CloseMacroEditor();
    imgKeyboardLayout->setVisible(!lighting);
    imgKeyboardLighting->setVisible(lighting);
    btnResetAll->SetHint(lighting ? QStringLiteral("Erase color assignments for all keys")
                                  : QStringLiteral("Reset layout to default"));
    swLayerSwitch->setVisible(!lighting || FSession.DemoMode || FFileService->LedFirmwareAtLeast(1, 0, 44));
    btnDone->setVisible(!lighting);
    btnCancel->setVisible(!lighting);
    btnResetKey->setVisible(!lighting);
    QCoreApplication::processEvents();
    if (!lighting)
        RedrawKeyboard();
}

} // namespace quillmap
