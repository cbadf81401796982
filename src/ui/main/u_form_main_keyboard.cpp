// The keyboard picture of the main window: key boxes, layers and tabs.
#include "ui/main/u_form_main.h"

#include "formats/u_base_key_service.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "ui/main/u_keyboard_picture.h"
#include "ui/widgets/u_label_box.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_toggle_switch.h"

#include <QCoreApplication>
#include <QLabel>

namespace quillmap {

namespace {

constexpr int DefaultCaptionSize = 10;

void DrawKeyBox(const TKBKey* key, TLabelBox* box, bool selected)
{
    if (!key || !box)
        return;
    box->SetBackColor(NoColour);
    box->SetBorderWidth(1);
    box->SetBorderStyle(TLabelBox::TBorderStyle::None);
    QColor fontColour = Qt::white;
    const TKey* shown = key->DefaultKey.get();
    QString caption;
    if (key->HasTapHold) {
        caption = (key->TapKey ? key->TapKey->LongName : QString()) + u'\n' +
                  (key->HoldKey ? key->HoldKey->LongName : QString());
        fontColour = QColor(ColourHighlight);
        shown = nullptr;
    } else if (key->IsRemapped && key->RemapKey) {
        shown = key->RemapKey.get();
        fontColour = QColor(ColourHighlight);
    }
    if (shown)
        caption = shown->Caption;
    if (key->HasMacros) {
        box->SetBorderColor(QColor(ColourHighlight));
        box->SetBorderStyle(TLabelBox::TBorderStyle::Single);
        if (key->MacroCount() > 1)
            box->SetBorderWidth(3);
    }
    if (selected) {
        box->SetBorderColor(Qt::white);
        box->SetBorderStyle(TLabelBox::TBorderStyle::Single);
    }
    QFont font = box->font();
    const int size = shown && shown->CaptionFontSize > 0 ? shown->CaptionFontSize : DefaultCaptionSize;
    font.setPointSize(size);
    font.setFamily(shown && !shown->CaptionFontName.isEmpty() ? shown->CaptionFontName
                                                              : QStringLiteral("Arial Narrow"));
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, fontColour);
    box->setPalette(palette);
    box->setText(caption);
    box->setAccessibleName(QString(caption).replace(u'\n', u' '));
}

} // namespace

void TFormMain::RedrawKeyboard()
{
    SelectedKey = nullptr;
    SelectedBox = nullptr;
    const TKBLayer* layer = FKeyService->CurrentLayer;
    for (TLabelBox* box : KeyBoxes) {
        const TKBKey* key = FKeyService->KeyAtPosition(layer, box->Index());
        if (key)
            DrawKeyBox(key, box, false);
        else
            box->clear();
    }
    imgKeyboardBack->update();
}

void TFormMain::SelectLayer(int layerIndex)
{
    if (!FinishMacroEditing(true))
        return;
    FKeyService->CurrentLayer = FKeyService->LayerByIndex(layerIndex);
    if (CurrentTab == 0)
        RedrawKeyboard();
    const QSignalBlocker blocker(swLayerSwitch);
    swLayerSwitch->setChecked(layerIndex == 0);
}

void TFormMain::TopMenuClick(int tab)
{
    if (tab != CurrentTab)
        SwitchTab(tab);
}

void TFormMain::SwitchTab(int tab)
{
    QCoreApplication::processEvents();
    if (!FinishMacroEditing(true))
        return;
    CurrentTab = tab;
    const bool lighting = tab == 1;
    (lighting ? pnlLightingBtn : pnlLayoutBtn)->SetColor(QColor(ColourBackground));
    (lighting ? pnlLayoutBtn : pnlLightingBtn)->SetColor(QColor(ColourDimmed));
    pnlLayoutBtn->SetFontColor(lighting ? QColor(ColourText) : QColor(Qt::white));
    pnlLightingBtn->SetFontColor(lighting ? QColor(Qt::white) : QColor(ColourText));
    pnlLayout->setVisible(!lighting);
    pnlLighting->setVisible(lighting);
    pnlMacro->setVisible(!lighting);
    imgKeyboardLayout->setVisible(!lighting);
    imgKeyboardLighting->setVisible(lighting);
    btnResetAll->SetHint(lighting ? QStringLiteral("Erase color assignments for all keys")
                                  : QStringLiteral("Reset layout to default"));
    swLayerSwitch->setVisible(!lighting || DemoMode || FFileService->LedFirmwareAtLeast(1, 0, 44));
    btnDone->setVisible(!lighting);
    btnCancel->setVisible(!lighting);
    btnResetKey->setVisible(!lighting);
    QCoreApplication::processEvents();
    if (!lighting)
        RedrawKeyboard();
}

} // namespace quillmap
