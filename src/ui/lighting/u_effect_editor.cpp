// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lighting/u_effect_editor.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "ui/lighting/u_animation_viewer.h"
#include "ui/lighting/u_colour_panel.h"
#include "ui/lighting/u_effect_list.h"
#include "ui/lighting/u_lighting_effects.h"
#include "ui/lighting/u_preview_player.h"
#include "ui/widgets/u_colour_ring.h"
#include "ui/widgets/u_colour_swatch.h"
#include "ui/widgets/u_label_box.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_speed_knob.h"

#include <QMouseEvent>
#include <QTimer>

#include <cmath>

namespace quillmap {

namespace {

using E = LightingEffect;

// Where each effect keeps its effect colour and its base colour; none for the other effects.
TEffectEditor::TColourSetter EffectColourSetter(int effect)
{
    // The function only picks a member pointer; StoreColour calls it on FService. With a null
    // result StoreColour returns without writing or committing, so an effect that gains a stored
    // colour needs its case here.
    switch (effect) {
    case E::Monochrome:
        return &TBaseKeyService::SetMonoColour;
    case E::Reactive:
        return &TBaseKeyService::SetReactiveColour;
    case E::Starlight:
        return &TBaseKeyService::SetStarColour;
    case E::Rebound:
        return &TBaseKeyService::SetReboundColour;
    case E::Ripple:
        return &TBaseKeyService::SetRippleColour;
    case E::Loop:
        return &TBaseKeyService::SetLoopColour;
    case E::Rain:
        return &TBaseKeyService::SetRainColour;
    default:
        return nullptr;
    }
}

// The list is shorter than the one above: Monochrome and Ripple store an effect colour but no base
// colour. Under them SetBaseColor would change what the panel shows and store nothing.
TEffectEditor::TColourSetter BaseColourSetter(int effect)
{
    switch (effect) {
    case E::Reactive:
        return &TBaseKeyService::SetReactiveBase;
    case E::Starlight:
        return &TBaseKeyService::SetStarBase;
    case E::Rebound:
        return &TBaseKeyService::SetReboundBase;
    case E::Loop:
        return &TBaseKeyService::SetLoopBase;
    case E::Rain:
        return &TBaseKeyService::SetRainBase;
    default:
        return nullptr;
    }
}

// Key positions of the zones 1..7; zone 0 is every key of the layer.
QVector<int> ZonePositions(int zone)
{
    // Both ends belong to the range: 19 to 31 gives 13 positions.
    auto range = [](QVector<int>& list, int from, int to) {
        for (int p = from; p <= to; ++p)
            list << p;
    };
    QVector<int> positions;
    switch (zone) {
    case 1:
        range(positions, 19, 31);
        break;
    case 2:
        positions = {38, 54, 55, 56};
        break;
    case 3:
        range(positions, 1, 13);
        break;
    case 4:
        positions = {0, 17, 18, 34, 35, 51, 52, 67, 68, 83, 84};
        break;
    case 5:
        positions = {81, 92, 93, 94};
        break;
    // Zones 6 and 7 divide the positions 0..94 between them with no gap and no overlap: 0..7 here,
    // 8..16 there, 17..25 here, 26..33 there, and so on to 83..88 and 89..94. A position taken out
    // of one belongs in the other. The smaller zones may cross this split: of zone 1, 19..25 lie
    // here and 26..31 in zone 7.
    case 6:
        range(positions, 0, 7);
        range(positions, 17, 25);
        range(positions, 34, 41);
        range(positions, 51, 58);
        range(positions, 67, 74);
        range(positions, 83, 88);
        break;
    case 7:
        range(positions, 8, 16);
        range(positions, 26, 33);
        range(positions, 42, 50);
        range(positions, 59, 66);
        range(positions, 75, 82);
        range(positions, 89, 94);
        break;
    default:
        break;
    }
    // Zone 0 and unknown codes end up with an empty list, which is why ApplyZone treats zone 0
    // separately.
    return positions;
}

} // namespace

TEffectEditorHost::~TEffectEditorHost() = default;

TEffectEditor::TEffectEditor(TEffectEditorHost& host, TBaseKeyService& service, TFileService& files,
                             const QVector<TLabelBox*>& keyBoxes, const TEffectEditorPlaces& places,
                             QObject* parent)
    : QObject(parent)
    , FHost(host)
    , FService(service)
    , FFiles(files)
    , FKeyBoxes(keyBoxes)
    , FPlaces(places)
{
    // This has to come first: the player is handed gifViewer and the speed source reads knobSpeed,
    // and both are created here. FPlayer is still null during the call, so nothing that
    // BuildPanels sets off may reach the player.
    BuildPanels();
    FPlayer = new TPreviewPlayer(FService, FKeyBoxes, gifViewer, this);
    // The key boxes belong to the Layout tab until the Lighting tab opens.
    FPlayer->SetActive(false);
    FPlayer->SetRepaintArea(FPlaces.KeyboardPicture);
    // The player asks the knob and not the service. During a drag the knob is ahead of the stored
    // speed, which knobSpeedMouseUp writes only on release.
    FPlayer->SetKnobSpeedSource([this] { return knobSpeed->RoundedPosition(); });
    if (FPlaces.KeyboardLighting)
        FPlaces.KeyboardLighting->installEventFilter(this);
}

TEffectEditor::~TEffectEditor()
{
    // The player is a child object, deleted by the QObject base destructor after the members of
    // this class are gone. Its timers are therefore stopped while the editor is still whole.
    if (FPlayer)
        FPlayer->StopTimers();
}

TLabelBox* TEffectEditor::FindKeyBox(int position) const
{
    for (TLabelBox* box : FKeyBoxes) {
        if (box->Index() == position)
            return box;
    }
    // A position without a box is no error: ApplyZone passes the null on and PaintKey ignores it.
    return nullptr;
}

TLabelBox* TEffectEditor::KeyBoxAt(const QPoint& point) const
{
    // A box at x = 100 with width 40 still holds x = 140, one pixel beyond QRect::right(). If a
    // neighbour starts at 140, both hold the point and the one earlier in FKeyBoxes wins.
    for (TLabelBox* box : FKeyBoxes) {
        const QRect r = box->geometry();
        // Both edges count: left <= x <= left + width, top <= y <= top + height.
        if (point.x() >= r.x() && point.x() <= r.x() + r.width() && point.y() >= r.y() &&
            point.y() <= r.y() + r.height())
            return box;
    }
    return nullptr;
}

void TEffectEditor::ShowEffectPanel(int panel, int effect, bool visible)
{
    // The codes are the ones SelectEffect passes. Code 4 and unknown codes change nothing.
    switch (panel) {
    case 1:
        pnlEffectColor->setVisible(visible);
        break;
    case 2: {
        pnlDirection->setVisible(visible);
        // One panel serves two sets of buttons: Rebound gets Horizontal and Vertical, the other
        // effects get the four arrows. Each set also follows visible, so hiding the panel hides
        // all six buttons.
        const bool rebound = effect == E::Rebound;
        for (TPictureButton* button : {btnDirUp, btnDirDown, btnDirLeft, btnDirRight})
            button->setVisible(visible && !rebound);
        for (TPictureButton* button : {btnDirHorizontal, btnDirVertical})
            button->setVisible(visible && rebound);
        break;
    }
    case 3:
        pnlSpeed->setVisible(visible);
        break;
    case 5:
        pnlZone->setVisible(visible);
        break;
    case 6:
        // The effect alone does not decide here: outside demo mode the base colour panel also
        // needs LED firmware 1.0.44 or later, and stays hidden without it.
        pnlBaseColor->setVisible(visible &&
                                 (FFiles.Session().DemoMode || FFiles.LedFirmwareAtLeast(1, 0, 44)));
        break;
    default:
        break;
    }
}

void TEffectEditor::RestackPreview(int effect)
{
    // Spectrum, Wave and Ripple lay the drawn animation over the key boxes; the rest keep the
    // boxes on top. The painting surface stays above both.
    if (effect == E::Spectrum || effect == E::Wave || effect == E::Ripple) {
        gifViewer->raise();
    } else if (!FKeyBoxes.isEmpty()) {
        // The viewer goes below the first box, then the boxes are raised in list order, which
        // lifts them over their other siblings as well, the painting surface included. That is why
        // the surface is raised last: covered by the boxes, it would miss the presses that
        // eventFilter waits for.
        gifViewer->stackUnder(FKeyBoxes.first());
        for (TLabelBox* box : FKeyBoxes)
            box->raise();
    }
    if (FPlaces.KeyboardLighting)
        FPlaces.KeyboardLighting->raise();
}

// The steps build on each other: stop the old preview, store the new effect, hide what was shown,
// choose the panels, fill them from the stored settings, then start one preview timer. The choice
// itself is not committed as a step here; ImageMenuClick does that afterwards, while OpenTab only
// shows what is already stored.
void TEffectEditor::SelectEffect(int effect)
{
    // Focus leaving a colour edit can apply what was typed there. Done at this point, the colour
    // still goes to the old effect; after the next line StoreColour would discard it.
    ReleaseBandFocus();
    // While this is set, StoreColour and btnDirectionClick return early, so filling the controls
    // from the settings does not count as a change by the user.
    effectBusy = true;
    FService.currentAnimation = nullptr;
    FPlayer->BreatheTimer->stop();
    FPlayer->LoadGifTimer->stop();
    FPlayer->NewGifTimer->stop();

    FService.SetEffect(effect);
    gifViewer->Pause();
    gifViewer->hide();
    FPlayer->ShowKeyBoxes(false);
    for (TPictureButton* button : std::as_const(FDirectionButtons))
        button->setChecked(false);
    FPlayer->ResetBreathe();

    const bool effectColour = effect == E::Marlowind || effect == E::Monochrome || effect == E::Breathe ||
                              effect == E::Ripple || IsFrameEffect(effect);
    ShowEffectPanel(1, effect, effectColour);
    ShowEffectPanel(6, effect, IsFrameEffect(effect));
    ShowEffectPanel(2, effect, effect == E::Wave || effect == E::Rebound || effect == E::Loop);
    ShowEffectPanel(3, effect, effect >= E::Breathe && effect <= E::Rain);
    ShowEffectPanel(5, effect, IsKeyColourEffect(effect));
    if (FPlaces.ResetAll)
        FPlaces.ResetAll->setVisible(IsKeyColourEffect(effect));
    QWidget* surface = FPlaces.KeyboardLighting;
    if (surface)
        surface->setCursor(Qt::ArrowCursor);

    if (effect >= E::Marlowind && effect <= E::Disable)
        FEffectList->SelectEffectItem(effect);
    // An effect outside this range leaves the stacking as it was.
    if (effect >= E::Marlowind && effect <= E::Rain)
        RestackPreview(effect);
    const int speed = FService.Speed();
    switch (effect) {
    case E::Marlowind:
        FPlayer->ShowKeyBoxes(true);
        if (surface)
            surface->setCursor(Qt::PointingHandCursor);
        break;
    case E::Monochrome:
        FPlayer->ShowKeyBoxes(true);
        SetEffectColor(FService.MonoColour());
        break;
    case E::Breathe:
    case E::Pulse:
        knobSpeed->SetPosition(speed);
        FPlayer->ShowKeyBoxes(true);
        // A click paints single keys under Breathe, hence the hand. Pulse shares this branch but
        // keeps the arrow cursor.
        if (effect == E::Breathe && surface)
            surface->setCursor(Qt::PointingHandCursor);
        break;
    case E::Spectrum:
        knobSpeed->SetPosition(speed);
        break;
    case E::Wave:
        knobSpeed->SetPosition(speed);
        SetDirectionButtons(FService.Direction(), effect);
        break;
    case E::Ripple:
        knobSpeed->SetPosition(speed);
        SetEffectColor(FService.RippleColour());
        SetDirectionButtons(FService.Direction(), effect);
        break;
    case E::Reactive:
    case E::Starlight:
    case E::Rebound:
    case E::Loop:
    case E::Rain: {
        knobSpeed->SetPosition(speed);
        FPlayer->ShowKeyBoxes(true);
        // A row is found by effect - E::Reactive, so the rows must follow the numbering of the
        // effects. The zero row fills the number between Rebound and Loop and is read by none of
        // the cases here; for Loop the difference has to be 4.
        const int colours[5][2] = {
            {FService.ReactiveColour(), FService.ReactiveBase()},
            {FService.StarColour(), FService.StarBase()},
            {FService.ReboundColour(), FService.ReboundBase()},
            {0, 0},
            {FService.LoopColour(), FService.LoopBase()},
        };
        // Rain has no row: -1 sends it to its own getters in the next two lines, and the table is
        // not indexed with it.
        const int row = effect == E::Rain ? -1 : effect - E::Reactive;
        SetEffectColor(row < 0 ? FService.RainColour() : colours[row][0]);
        SetBaseColor(row < 0 ? FService.RainBase() : colours[row][1]);
        int direction = FService.Direction();
        // Rebound runs only horizontally or vertically.
        if (effect == E::Rebound && (direction == 0 || direction == 3))
            direction = 1;
        // This call also stores the direction. Rebound with a stored 3 arrives here as 1, checks
        // Horizontal and leaves 1 in the service.
        SetDirectionButtons(direction, effect);
        break;
    }
    default:
        break;
    }
    // In debug mode the viewer ends up above the boxes and the painting surface, whatever
    // RestackPreview arranged.
    if (FFiles.Session().DebugMode)
        gifViewer->raise();
    FPlayer->RefreshLightingKeys(false, true);
    StartPreviewTimer(effect);
    effectBusy = false;
}

void TEffectEditor::StartPreviewTimer(int effect)
{
    // Each kind of preview has its own timer and exactly one is started. SelectEffect has stopped
    // all three before, so two previews do not draw at the same time.
    if (effect == E::Breathe || effect == E::Pulse)
        FPlayer->BreatheTimer->start();
    else if (IsFrameEffect(effect))
        FPlayer->NewGifTimer->start();
    else
        FPlayer->LoadGifTimer->start();
}

void TEffectEditor::SetDirectionButtons(int direction, int effect)
{
    // The codes are 0 down, 1 left or horizontal, 2 up or vertical, 3 right. Codes 1 and 2 each
    // stand for two buttons and the effect decides: 2 checks Vertical under Rebound and Up under
    // Wave. The code is also written to the service, so a call meant only to show a direction
    // stores it too.
    const bool rebound = effect == E::Rebound;
    btnDirVertical->setChecked(direction == 2 && rebound);
    btnDirUp->setChecked(direction == 2 && !rebound);
    btnDirDown->setChecked(direction == 0);
    btnDirHorizontal->setChecked(direction == 1 && rebound);
    btnDirLeft->setChecked(direction == 1 && !rebound);
    btnDirRight->setChecked(direction == 3);
    FService.SetDirection(direction);
}

void TEffectEditor::btnDirectionClick(QAbstractButton* sender)
{
    if (effectBusy)
        return;
    // Down is the button left untested below, so 0 stands for it.
    int direction = 0;
    if (sender == btnDirUp || sender == btnDirVertical)
        direction = 2;
    else if (sender == btnDirLeft || sender == btnDirHorizontal)
        direction = 1;
    else if (sender == btnDirRight)
        direction = 3;
    const int effect = FService.Effect();
    // A checkable Qt button toggles before it reports the click, so clicking the current direction
    // has just unchecked it. Setting all six buttons anew checks it again.
    SetDirectionButtons(direction, effect);
    MarkChanged(QStringLiteral("Direction changed"));
    if (IsFrameEffect(effect)) {
        FPlayer->animFrame = 0;
        FPlayer->NewGifTimer->start();
    } else {
        FPlayer->LoadGifTimer->start();
    }
}

void TEffectEditor::knobSpeedChange()
{
    // Only the label follows the knob while it turns. The speed is stored on release, so a drag
    // from 2 to 7 becomes one step and not one for each value passed.
    lblSpeedText->setText(QString::number(knobSpeed->RoundedPosition()));
}

void TEffectEditor::knobSpeedMouseUp()
{
    if (lightingLoading)
        return;
    const int speed = knobSpeed->RoundedPosition();
    // The knob snaps to the whole number that is stored, so that it and the setting agree.
    knobSpeed->SetPosition(speed);
    FService.SetSpeed(speed);
    MarkChanged(QStringLiteral("Speed changed"));
    knobSpeed->setEnabled(false);
    // All three timers are stopped before the one for this effect is started. Its frame or breathe
    // state is reset first, so the preview begins again at the new speed.
    FPlayer->LoadGifTimer->stop();
    FPlayer->BreatheTimer->stop();
    FPlayer->NewGifTimer->stop();
    const int effect = FService.Effect();
    if (effect == E::Breathe || effect == E::Pulse) {
        FPlayer->ResetBreathe();
        FPlayer->BreatheTimer->start();
    } else if (IsFrameEffect(effect)) {
        FPlayer->animFrame = 0;
        FPlayer->NewGifTimer->start();
    } else {
        FPlayer->LoadGifTimer->start();
    }
    knobSpeed->setEnabled(true);
}

void TEffectEditor::ImageMenuClick(int effect)
{
    FEffectList->SelectEffectItem(effect);
    // The effect is read back from the list, so what is applied is what the list shows as
    // selected. The step is taken only after this call, once the service holds the new effect.
    SelectEffect(FEffectList->SelectedEffect());
    const TEffectInfo* info = EffectInfo(FService.Effect());
    MarkChanged(info ? LightingEffectName(info->Effect) + QStringLiteral(" chosen")
                     : QStringLiteral("Effect chosen"));
}

void TEffectEditor::MenuLabelClick(int effect)
{
    ImageMenuClick(effect);
}

void TEffectEditor::SetEffectColor(int colour)
{
    // If setting the controls makes the panel report a colour, ColourPanelChosen sees this guard
    // and returns; without it the report would lead back into this method.
    ringGuard = true;
    pnlEffectColor->ShowColour(colour);
    // Under Marlowind and Breathe the colour only paints keys.
    StoreColour(EffectColourSetter(FService.Effect()), colour, QStringLiteral("Colour changed"));
    ringGuard = false;
}

void TEffectEditor::SetBaseColor(int colour)
{
    baseRingGuard = true;
    pnlBaseColor->ShowColour(colour);
    StoreColour(BaseColourSetter(FService.Effect()), colour, QStringLiteral("Base colour changed"));
    baseRingGuard = false;
}

void TEffectEditor::StoreColour(TColourSetter setter, int colour, const QString& what)
{
    // In these cases the panel already shows the colour, but the settings stay as they are and no
    // step is taken.
    if (lightingLoading || effectBusy || !setter)
        return;
    (FService.*setter)(colour);
    MarkChanged(what, true);
}

void TEffectEditor::MarkChanged(const QString& what, bool merge)
{
    // PaintKey commits on every call. During a zone those steps are dropped here, and ApplyZone
    // takes a single one after clearing the flag.
    if (FPaintingZone)
        return;
    const int layer = ShownLayerIndex(FService);
    FHost.EditedDocument().TakeStep(what + QStringLiteral(" on the ") + StepLayerName(layer) +
                                        QStringLiteral(" layer"),
                                    TMainTab::Lighting, layer, merge);
}

void TEffectEditor::ColourPanelChosen(TColourPanel* panel, int colour)
{
    if (panel == pnlEffectColor) {
        if (ringGuard)
            return;
        SetEffectColor(colour);
        RequestPreviewRefresh();
    } else {
        if (baseRingGuard)
            return;
        // The running animation shows a new base colour at its next frame.
        SetBaseColor(colour);
    }
}

void TEffectEditor::RequestPreviewRefresh()
{
    if (!FTabOpen)
        return;
    const int effect = FService.Effect();
    // Starting a running QTimer again restarts its wait, so colours that follow each other quickly
    // postpone the refresh instead of piling up refreshes.
    if (effect == E::Monochrome || effect == E::Ripple || IsFrameEffect(effect))
        FPlayer->MonochromeTimer->start();
}

void TEffectEditor::PaintKey(TLabelBox* box, int colour)
{
    if (!box || !FTabOpen)
        return;
    TKBKey* key = FService.KeyAtPosition(FService.CurrentLayer, box->Index());
    // Black is not kept as a key colour: painting with 0 stores NoColour, and the step is named as
    // an erasure.
    if (colour == 0)
        colour = NoColour;
    if (key)
        key->KeyColour = colour;
    box->SetBackColor(colour);
    box->repaint();
    MarkChanged(colour == NoColour ? QStringLiteral("Key colour erased") : QStringLiteral("Key painted"));
}

void TEffectEditor::ApplyZone(int zone)
{
    if (!IsKeyColourEffect(FService.Effect()))
        return;
    const int colour = pnlEffectColor->ringPicker->SelectedColor();
    // Zone 0 writes straight into the layer's keys and redraws the boxes with one refresh. The
    // other zones go through PaintKey, which updates key and box together and skips positions that
    // have no box.
    if (zone == 0) {
        if (const TKBLayer* layer = FService.CurrentLayer) {
            for (int k = 0; k < layer->Keys.Count(); ++k)
                layer->Keys.Items(k)->KeyColour = colour;
        }
        FPlayer->RefreshLightingKeys(false, true);
    } else {
        FPaintingZone = true;
        for (const int position : ZonePositions(zone))
            PaintKey(FindKeyBox(position), colour);
        FPaintingZone = false;
    }
    MarkChanged(QStringLiteral("Zone painted"));
}

void TEffectEditor::imgKeyboardLightingMouseDown(const QPoint& point)
{
    // A colour typed and not applied yet is the colour the click paints with.
    LeaveColourFields();
    if (!IsKeyColourEffect(FService.Effect()))
        return;
    // The click arrives in the surface's own coordinates, while KeyBoxAt expects those of the
    // window. With the surface at (20, 50), a click at (5, 5) is looked up at (25, 55).
    const QPoint offset = FPlaces.KeyboardLighting ? FPlaces.KeyboardLighting->pos() : QPoint();
    TLabelBox* box = KeyBoxAt(point + offset);
    if (box)
        PaintKey(box, pnlEffectColor->ringPicker->SelectedColor());
}

bool TEffectEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The button is not tested, so any mouse button paints. Returning true consumes the press
    // before the surface handles it.
    if (watched == FPlaces.KeyboardLighting && event->type() == QEvent::MouseButtonPress) {
        imgKeyboardLightingMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

TColourPanel* TEffectEditor::CustomPanel(int number) const
{
    return number <= 6 ? pnlEffectColor : pnlBaseColor;
}

int TEffectEditor::CustomColour(int number) const
{
    if (number < 1 || number > CustomColourCount)
        return NoColour;
    // The global number becomes a place within its panel: 7 gives place 0 of the base panel, 12
    // gives place 5.
    return CustomPanel(number)->CustomSwatch((number - 1) % 6)->Color();
}

void TEffectEditor::custColorDragDrop(int number, int colour)
{
    if (number < 1 || number > CustomColourCount)
        return;
    // Nothing is saved here: the swatch's ColorChanged signal is connected to custColorChange,
    // which does that.
    CustomPanel(number)->CustomSwatch((number - 1) % 6)->SetColor(colour);
}

void TEffectEditor::miAddCustColorClick(int colour)
{
    // The first empty swatch takes the colour, so the effect panel fills up before the base panel.
    // When none is empty, nothing changes.
    for (int number = 1; number <= CustomColourCount; ++number) {
        if (CustomColour(number) == NoColour) {
            custColorDragDrop(number, colour);
            return;
        }
    }
}

void TEffectEditor::custColorChange()
{
    if (lightingLoading)
        return;
    // The signal does not say which swatch changed, so all of them are copied.
    for (int number = 1; number <= CustomColourCount; ++number)
        FFiles.SetCustomColour(number, CustomColour(number));
    // Demo mode writes nothing: the swatches live in memory only. A failed save is not reported.
    if (!FFiles.Session().DemoMode) {
        // The object needs a name: it has to live until the end of the block to cover the save.
        const TErrorMessagesMuted muted(FFiles.Session());
        FFiles.SaveAppSettings();
    }
}

void TEffectEditor::LoadCustomSwatches()
{
    // Setting a swatch can lead to custColorChange. Without this flag the first one would copy the
    // swatches not loaded yet over the colours the file service holds.
    lightingLoading = true;
    for (int number = 1; number <= CustomColourCount; ++number)
        custColorDragDrop(number, FFiles.CustomColour(number));
    lightingLoading = false;
}

void TEffectEditor::OpenTab()
{
    FTabOpen = true;
    FPlayer->SetActive(true);
    FPlayer->StopTimers();
    gifViewer->Pause();
    gifViewer->hide();
    FPlayer->ShowKeyBoxes(false);
    for (TLabelBox* box : FKeyBoxes)
        box->SetBackColor(NoColour);
    LoadCustomSwatches();
    // The band is shown before SelectEffect runs, because a panel inside a hidden band reports
    // isVisible() as false however it was set.
    FBand->show();
    FBand->raise();
    if (FPlaces.KeyboardLighting)
        FPlaces.KeyboardLighting->raise();
    SelectEffect(FService.Effect());
}

void TEffectEditor::CommitColourEdits()
{
    for (TColourPanel* panel : {pnlEffectColor, pnlBaseColor}) {
        // Both panels are settled before the focus is released below, since losing the focus could
        // itself apply what is still pending, even in a hidden panel.
        if (FTabOpen && panel->isVisible())
            panel->CommitPendingEdit();
        else
            panel->DropPendingEdit();
    }
    ReleaseBandFocus();
}

void TEffectEditor::LeaveColourFields()
{
    // Only a shown field can hold the focus; a closed tab has settled its typing already.
    if (!FTabOpen)
        return;
    for (TColourPanel* panel : {pnlEffectColor, pnlBaseColor}) {
        if (panel->isVisible())
            panel->LeaveFields();
    }
}

void TEffectEditor::ReleaseBandFocus()
{
    // A focused control that is hidden hands the focus on along the Tab chain (to the first entry
    // of the effect list, drawn as focused) or keeps it while hidden; neither is the user's doing.
    QWidget* focus = FBand->window()->focusWidget();
    if (focus && FBand->isAncestorOf(focus))
        focus->clearFocus();
}

void TEffectEditor::CloseTab()
{
    // Typing pending in a colour field is applied now, while the tab is still open: left to a
    // later focus change (a dialog opening over the Layout tab) it would apply unseen and repaint
    // the key boxes, which then belong to the Layout tab.
    CommitColourEdits();
    FTabOpen = false;
    FPlayer->StopPreview();
    FPlayer->SetActive(false);
    FService.currentAnimation = nullptr;
    FBand->hide();
    for (TColourPanel* panel : {pnlEffectColor, pnlBaseColor})
        panel->hide();
    for (QWidget* panel : {pnlSpeed, pnlDirection, pnlZone})
        panel->hide();
    // The Layout tab shows every key box again, above the pictures.
    FPlayer->ShowKeyBoxes(true);
    FPlayer->BringKeyBoxesToFront();
    // SelectEffect hides this button under effects without single key colours, and that must not
    // outlast the tab.
    if (FPlaces.ResetAll)
        FPlaces.ResetAll->show();
}

void TEffectEditor::StopAll()
{
    // In contrast to CloseTab, pending typing is not settled, and FTabOpen and the visibility of
    // the controls stay as they are.
    FPlayer->StopTimers();
    gifViewer->Stop();
    FService.currentAnimation = nullptr;
}

} // namespace quillmap
