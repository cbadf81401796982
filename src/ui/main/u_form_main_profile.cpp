// Whole-profile operations of the main window: loading, counting, tabs.
#include "ui/main/u_form_main.h"

#include "formats/u_base_key_service.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "ui/main/u_user_dialog.h"

#include <QLabel>

namespace quillmap {

bool TFormMain::LoadLayoutFile(const QString& path, const QStringList* lines)
{
    if (DemoMode)
        return false;
    QStringList read;
    QString error;
    if (!lines) {
        error = TFileService::LoadFile(path, read);
        lines = &read;
    }
    bool result = false;
    if (!error.isEmpty()) {
        ShowUserDialog(QStringLiteral("Load Layout File"), error, 1);
    } else {
        FKeyService->CurrentLayer = nullptr;
        FKeyService->CurrentLayer = FKeyService->LayerByIndex(0);
        FKeyService->ParseLayout(*lines);
        result = true;
    }
    FKeyService->CurrentLayer = FKeyService->LayerByIndex(0);
    UpdateMacroInfo();
    return result;
}

bool TFormMain::LoadLightingFile(const QString& path, const QStringList* lines)
{
    if (DemoMode)
        return false;
    QStringList read;
    QString error;
    if (!lines) {
        error = TFileService::LoadFile(path, read);
        lines = &read;
    }
    if (!error.isEmpty()) {
        ShowUserDialog(QStringLiteral("Load Led File"), error, 1);
        return false;
    }
    lightingLoading = true;
    FKeyService->ParseLighting(*lines);
    lightingLoading = false;
    return true;
}

void TFormMain::UpdateMacroInfo()
{
    RemapTotal = 0;
    MacroTotal = 0;
    TapHoldTotal = 0;
    for (int l = 0; l < FKeyService->Layers.Count(); ++l) {
        const TKBLayer* layer = FKeyService->Layers.Items(l);
        for (int k = 0; k < layer->Keys.Count(); ++k) {
            const TKBKey* key = layer->Keys.Items(k);
            if (key->HasTapHold)
                ++TapHoldTotal;
            else if (key->IsRemapped)
                ++RemapTotal;
            if (key->HasMacros)
                MacroTotal += key->MacroCount();
        }
    }
    MacroSizeTotal = FKeyService->LayoutMacroSize();
    const int percent = static_cast<int>(static_cast<qint64>(MacroSizeTotal) * 100 / LayoutMacroUnitLimit);
    lblMacroInfo->setText(
        QStringLiteral("%1/%2  (%3% Full)").arg(MacroTotal).arg(MacroCountLimit).arg(percent));
}

void TFormMain::SwitchTab(int tab)
{
    CurrentTab = tab;
}

} // namespace quillmap
