// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lighting/u_preview_player.h"

#include "formats/u_base_key_service.h"
#include "ui/lighting/u_animation_viewer.h"
#include "ui/lighting/u_lighting_effects.h"
#include "ui/widgets/u_label_box.h"

#include <QTimer>

namespace quillmap {

namespace {

using E = LightingEffect;

// Plays the lighting preview by changing the colours of the key boxes or by running an animation
// in the viewer. Timer ticks drive it: a tick advances the shared brightness level, pulse colour
// or frame number and then calls RefreshLightingKeys, which asks KeyBoxColour for each key's
// colour. Wave and Spectrum go another way: LoadGifPreview builds an animation name and hands it
// to the viewer. Effect, speed and direction are read from the service as needed, so a changed
// setting shows at the next tick.
constexpr int BreatheIntervals[9] = {461, 384, 346, 307, 269, 230, 192, 153, 76};
constexpr int NewGifIntervals[9] = {400, 333, 300, 266, 233, 200, 166, 133, 66};
constexpr int PulseColours[12] = {0xFF00FF, 0x8000FF, 0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF80,
                                  0x00FF00, 0x80FF00, 0xFFFF00, 0xFF8000, 0xFF0000, 0xFF0080};
constexpr int BreatheStep = 20;

QTimer* MakeTimer(QObject* parent, const char* name, int interval)
{
    // The parent owns the timer and deletes it. The timers repeat by default, so a handler meant
    // to run once has to stop its own.
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

int EffectBase(const TBaseKeyService& service, int effect)
{
    switch (effect) {
    case E::Reactive:
        return service.ReactiveBase();
    case E::Starlight:
        return service.StarBase();
    case E::Rebound:
        return service.ReboundBase();
    case E::Loop:
        return service.LoopBase();
    default:
        return service.RainBase();
    }
}

// As in EffectBase, Rain is the default case; KeyBoxColour calls both only for Reactive,
// Starlight, Rebound, Loop and Rain.
int EffectColour(const TBaseKeyService& service, int effect)
{
    switch (effect) {
    case E::Reactive:
        return service.ReactiveColour();
    case E::Starlight:
        return service.StarColour();
    case E::Rebound:
        return service.ReboundColour();
    case E::Loop:
        return service.LoopColour();
    default:
        return service.RainColour();
    }
}

} // namespace

// Keeps a reference to the service and bare pointers to the boxes and the viewer without owning
// them, so they must outlive the player's use of them. The viewer is used without null checks. The
// 500 ms given to two timers holds only until their first tick picks an interval by speed.
TPreviewPlayer::TPreviewPlayer(TBaseKeyService& service, const QVector<TLabelBox*>& keyBoxes,
                               TAnimationViewer* viewer, QObject* parent)
    : QObject(parent)
    , pulseColor(NoColour)
    , BreatheTimer(MakeTimer(this, "BreatheTimer", 500))
    , NewGifTimer(MakeTimer(this, "NewGifTimer", 500))
    , LoadGifTimer(MakeTimer(this, "LoadGifTimer", 50))
    , MonochromeTimer(MakeTimer(this, "MonochromeTimer", 10))
    , FService(service)
    , FKeyBoxes(keyBoxes)
    , FViewer(viewer)
{
    connect(BreatheTimer, &QTimer::timeout, this, &TPreviewPlayer::BreatheTimerTimer);
    connect(NewGifTimer, &QTimer::timeout, this, &TPreviewPlayer::NewGifTimerTimer);
    connect(LoadGifTimer, &QTimer::timeout, this, &TPreviewPlayer::LoadGifTimerTimer);
    connect(MonochromeTimer, &QTimer::timeout, this, &TPreviewPlayer::MonochromeTimerTimer);
    connect(FViewer, &TAnimationViewer::Started, this, &TPreviewPlayer::gifViewerStart);
}

// Milliseconds between brightness steps: 461 at speed 1, 76 at speed 9. For other speeds the
// result is 0, which the tick handler takes as "keep the present interval".
int TPreviewPlayer::BreatheInterval(int speed)
{
    return speed >= 1 && speed <= 9 ? BreatheIntervals[speed - 1] : 0;
}

int TPreviewPlayer::NewGifInterval(int speed)
{
    return speed >= 1 && speed <= 9 ? NewGifIntervals[speed - 1] : 0;
}

int TPreviewPlayer::PulseColour(int index)
{
    return index >= 1 && index <= 12 ? PulseColours[index - 1] : NoColour;
}

// Wave, Spectrum, PitchBlack and Disable end in the default and leave the boxes empty.
int TPreviewPlayer::KeyBoxColour(int effect, int position, const TKBKey* key) const
{
    switch (effect) {
    case E::Marlowind:
    case E::Breathe:
        return key->KeyColour;
    case E::Pulse:
        return pulseColor;
    case E::Monochrome:
        return FService.MonoColour();
    case E::Reactive:
    case E::Starlight:
    case E::Rebound:
    case E::Loop:
    case E::Rain: {
        const TGif* animation = FService.currentAnimation;
        // animFrame counts from 1 and is 0 before the first tick, hence the minus 1. Keys listed
        // in the frame get the effect's colour, the rest its base colour; with no animation or
        // frame all keys get the base.
        const TGifFrame* frame = animation ? animation->Frame(animFrame - 1) : nullptr;
        return frame && frame->Contains(position) ? EffectColour(FService, effect)
                                                  : EffectBase(FService, effect);
    }
    case E::Ripple:
        return FService.RippleColour();
    default:
        return NoColour;
    }
}

// Works out each key's look, applies it to its box, and repaints only boxes found to differ. The
// repaint flag does not switch painting on or off: it only allows many changed boxes to be covered
// by one update of the repaint area.
void TPreviewPlayer::RefreshLightingKeys(bool clear, bool repaint)
{
    const TKBLayer* layer = FService.CurrentLayer;
    if (!layer || !FActive)
        return;
    const int effect = FService.Effect();
    const bool perKey = IsKeyColourEffect(effect);
    // Only Breathe and Pulse are drawn see-through, because only they vary with breatheLevel.
    const bool opaque = effect != E::Breathe && effect != E::Pulse;
    // Boxes do not invalidate themselves one by one while the loop runs: many small dirty
    // rectangles cost far more to repaint than the keyboard's one rectangle.
    for (TLabelBox* box : FKeyBoxes)
        box->setAttribute(Qt::WA_UpdatesDisabled, true);
    QVector<TLabelBox*> changed;
    for (int k = 0; k < layer->Keys.Count(); ++k) {
        TKBKey* key = layer->Keys.Items(k);
        TLabelBox* box = nullptr;
        // A key finds its box by comparing its Position with the box's Index, and the first match
        // wins. A key without a box is skipped.
        for (TLabelBox* candidate : FKeyBoxes) {
            if (candidate->Index() == key->Position) {
                box = candidate;
                break;
            }
        }
        if (!box)
            continue;
        // The old look is noted before any setter runs, as the test at the end of the loop
        // compares against it.
        const int before = box->BackColor();
        const bool wasOpaque = box->Opaque();
        const int wasAlpha = box->Transparency();
        const bool hadCaption = !box->text().isEmpty();
        if (hadCaption)
            box->clear();
        box->SetMacroMark(0);
        if (box->BorderStyle() != TLabelBox::TBorderStyle::None)
            box->SetBorderStyle(TLabelBox::TBorderStyle::None);
        if (clear) {
            box->SetBackColor(NoColour);
        } else {
            box->SetOpaque(opaque);
            box->SetTransparency(breatheLevel);
            int colour = KeyBoxColour(effect, key->Position, key);
            // Colour 0 is shown as an empty box. For a per-key effect the change is also written
            // back to the layer's key, so this drawing routine can alter the key data.
            if (colour == 0) {
                colour = NoColour;
                // Only a per-key colour is the key's own; a black base colour of another effect
                // must not wipe the colours painted under Marlowind or Breathe.
                if (perKey)
                    key->KeyColour = NoColour;
            }
            box->SetBackColor(colour);
        }
        // An empty box looks the same at any opacity.
        const bool looksDifferent =
            hadCaption || box->BackColor() != before ||
            (box->BackColor() != NoColour && (box->Opaque() != wasOpaque || box->Transparency() != wasAlpha));
        if (looksDifferent)
            changed << box;
    }
    // The attribute is set directly because setUpdatesEnabled(true) would schedule a repaint of
    // each box. Updates requested during the loop were dropped, so the changed boxes are updated
    // explicitly below.
    for (TLabelBox* box : FKeyBoxes)
        box->setAttribute(Qt::WA_UpdatesDisabled, false);
    constexpr int ManyBoxes = 24;
    // Exactly 24 changed boxes are still updated singly; the 25th tips it over to one update of
    // the whole area.
    if (repaint && FRepaintArea && changed.size() > ManyBoxes) {
        FRepaintArea->update();
    } else {
        for (TLabelBox* box : std::as_const(changed))
            box->update();
    }
}

// One brightness step for Breathe and Pulse. From 0 the level takes 13 ticks to reach 255 (240 +
// 20 is cut to 255) and 13 more to return (15 - 20 is cut to 0), so a full cycle is 26 ticks,
// about 2 seconds at speed 9.
void TPreviewPlayer::BreatheTimerTimer()
{
    if (!BreatheTimer->isActive())
        return;
    BreatheTimer->stop();
    if (const int interval = BreatheInterval(FService.Speed()))
        BreatheTimer->setInterval(interval);
    breatheLevel += breatheFalling ? -BreatheStep : BreatheStep;
    if (breatheLevel >= 255) {
        breatheLevel = 255;
        breatheFalling = true;
    } else if (breatheLevel <= 0) {
        breatheLevel = 0;
        breatheFalling = false;
        // The colour moves on only when the level is back at 0, so it never changes in mid-pulse;
        // index 12 wraps to 1.
        pulseColorIndex = pulseColorIndex % 12 + 1;
    }
    pulseColor = PulseColour(pulseColorIndex);
    RefreshLightingKeys(false, true);
    // Restarted only after the redraw, so the next interval counts from its end.
    BreatheTimer->start();
}

void TPreviewPlayer::NewGifTimerTimer()
{
    if (!NewGifTimer->isActive())
        return;
    NewGifTimer->stop();
    const int effect = FService.Effect();
    const int direction = FService.Direction();
    // A Loop direction outside 0..3 keeps whatever plays now.
    if (effect != E::Loop || (direction >= 0 && direction <= 3))
        FService.currentAnimation = PreviewAnimationFor(effect, direction);
    const TGif* animation = FService.currentAnimation;
    // With nothing to play the handler leaves its timer stopped; it has to be started again from
    // outside.
    if (!animation)
        return;
    if (const int interval = NewGifInterval(FService.Speed()))
        NewGifTimer->setInterval(interval);
    // Starting from 0, an animation of four frames gives 1, 2, 3, 4, 1.
    animFrame = animFrame == animation->FrameCount() ? 1 : animFrame + 1;
    RefreshLightingKeys(false, true);
    NewGifTimer->start();
}

void TPreviewPlayer::LoadGifTimerTimer()
{
    if (!LoadGifTimer->isActive())
        return;
    LoadGifTimer->stop();
    // Runs once for each start of the timer. The knob's speed is preferred when a source is set;
    // otherwise the service's speed is used.
    LoadGifPreview(FKnobSpeed ? FKnobSpeed() : FService.Speed(), FService.Direction());
}

void TPreviewPlayer::LoadGifPreview(int speed, int direction)
{
    if (!FActive)
        return;
    const int effect = FService.Effect();
    QString name;
    if (effect == E::Wave) {
        const char* directions[4] = {"DOWN-", "LEFT-", "UP-", "RIGHT-"};
        name = QStringLiteral("WAVE");
        if (direction >= 0 && direction <= 3)
            name += QLatin1String(directions[direction]);
        // Wave with direction 1 and speed 5 gives WAVELEFT-SPD5. A direction outside 0..3 adds no
        // part, giving WAVESPD5.
        name += QStringLiteral("SPD") + QString::number(speed);
    } else if (effect == E::Spectrum) {
        name = QStringLiteral("SPECTRUM-SPD") + QString::number(speed);
    }
    if (name.isEmpty()) {
        if (FViewer->IsPlaying())
            FViewer->Stop();
        FViewer->hide();
        return;
    }
    // An animation that does not exist leaves the viewer as it was, without a word.
    if (name != currentGifName) {
        FViewer->Pause();
        if (!FViewer->Load(name))
            return;
    }
    FViewer->show();
    FViewer->raise();
    FViewer->Start();
    // Recorded only after a successful load, so a name that failed is tried again on the next
    // call.
    currentGifName = name;
}

void TPreviewPlayer::MonochromeTimerTimer()
{
    if (!MonochromeTimer->isActive())
        return;
    // A single refresh is enough because the colour does not change with time, so the timer is
    // stopped after its first tick.
    RefreshLightingKeys(false, true);
    MonochromeTimer->stop();
}

void TPreviewPlayer::gifViewerStart()
{
    const int effect = FService.Effect();
    // The range from Reactive to Rain relies on the numeric order of the codes and takes in Ripple
    // and Pulse. For other effects the boxes keep their present visibility.
    if (effect == E::Breathe || (effect >= E::Reactive && effect <= E::Rain))
        ShowKeyBoxes(true);
}

// Resets only the counters: it neither stops a timer nor redraws. With animFrame at 0, the next
// animation tick shows frame 1.
void TPreviewPlayer::ResetBreathe()
{
    breatheLevel = 0;
    pulseColorIndex = 1;
    breatheFalling = false;
    pulseColor = NoColour;
    animFrame = 0;
}

void TPreviewPlayer::StopTimers()
{
    // Forgetting the paused timers matters: a ResumePreview after this call would otherwise start
    // them again.
    FPausedTimers.clear();
    FViewerPaused = false;
    BreatheTimer->stop();
    LoadGifTimer->stop();
    NewGifTimer->stop();
    MonochromeTimer->stop();
}

// Pauses do not nest. The record is rebuilt on each call, so a second pause before a resume finds
// no timer running and leaves none to restart.
void TPreviewPlayer::PausePreview()
{
    FPausedTimers.clear();
    for (QTimer* timer : {BreatheTimer, LoadGifTimer, NewGifTimer, MonochromeTimer}) {
        if (timer->isActive()) {
            FPausedTimers.append(timer);
            timer->stop();
        }
    }
    FViewerPaused = FViewer->IsPlaying();
    if (FViewerPaused)
        FViewer->Pause();
}

void TPreviewPlayer::ResumePreview()
{
    for (QTimer* timer : std::as_const(FPausedTimers))
        timer->start();
    FPausedTimers.clear();
    if (FViewerPaused)
        FViewer->Resume();
    FViewerPaused = false;
}

// currentGifName is kept, so asking for the same animation later starts it without a new load. The
// brightness and frame counters stay too; ResetBreathe is the call that clears them.
void TPreviewPlayer::StopPreview()
{
    StopTimers();
    FViewer->Stop();
    FViewer->hide();
    ShowKeyBoxes(false);
    for (TLabelBox* box : FKeyBoxes)
        box->SetBackColor(NoColour);
}

void TPreviewPlayer::ShowKeyBoxes(bool visible)
{
    for (TLabelBox* box : FKeyBoxes)
        box->setVisible(visible);
}

void TPreviewPlayer::BringKeyBoxesToFront()
{
    for (TLabelBox* box : FKeyBoxes)
        box->raise();
}

void TPreviewPlayer::SendKeyBoxesToBack()
{
    // Each box goes beneath the ones lowered before it, so among sibling boxes the last in the
    // list ends at the bottom; raising them in list order leaves the last on top.
    for (TLabelBox* box : FKeyBoxes)
        box->lower();
}

} // namespace quillmap
