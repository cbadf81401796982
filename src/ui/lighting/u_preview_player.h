// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QTimer;
class QWidget;

namespace quillmap {

class TAnimationViewer;
class TBaseKeyService;
class TLabelBox;

// The lighting preview on the keyboard picture: per-key colours in the key boxes, the brightness
// pulse of Breathe and Pulse, the frame animations, and the drawn Wave and Spectrum animations.
// It owns the four preview timers and stops them itself; every tick handler does nothing unless
// its timer is running, so a tick after a stop changes nothing.
class TPreviewPlayer : public QObject {
    Q_OBJECT
public:
    TPreviewPlayer(TBaseKeyService& service, const QVector<TLabelBox*>& keyBoxes, TAnimationViewer* viewer,
                   QObject* parent = nullptr);

    static int BreatheInterval(int speed);
    static int NewGifInterval(int speed);
    static int PulseColour(int index);

    void RefreshLightingKeys(bool clear, bool repaint);
    void LoadGifPreview(int speed, int direction);

    void BreatheTimerTimer();
    void NewGifTimerTimer();
    void LoadGifTimerTimer();
    void MonochromeTimerTimer();
    void gifViewerStart();

    // Level 0 rising, pulse colour 1 next, no pulse colour yet, no frame shown.
    void ResetBreathe();
    void StopTimers();
    // Stops every timer and the viewer, hides the viewer and the key boxes and empties every box.
    void StopPreview();
    // Holds whatever runs while a question is asked, and goes on with exactly that afterwards.
    void PausePreview();
    void ResumePreview();
    void ShowKeyBoxes(bool visible);
    void BringKeyBoxesToFront();
    void SendKeyBoxesToBack();

    // While inactive (the Lighting tab closed) nothing is drawn into the key boxes or the viewer.
    void SetActive(bool active) { FActive = active; }
    bool Active() const { return FActive; }
    // The widget whose rectangle a refresh with repaint invalidates in one piece.
    void SetRepaintArea(QWidget* area) { FRepaintArea = area; }
    // The speed the knob shows, for the drawn animations.
    void SetKnobSpeedSource(std::function<int()> source) { FKnobSpeed = std::move(source); }

    int breatheLevel = 0;
    bool breatheFalling = false;
    int pulseColorIndex = 1;
    int pulseColor;
    int animFrame = 0;
    QString currentGifName;

    QTimer* BreatheTimer;
    QTimer* NewGifTimer;
    QTimer* LoadGifTimer;
    QTimer* MonochromeTimer;

private:
    int KeyBoxColour(int effect, int position, const class TKBKey* key) const;

    TBaseKeyService& FService;
    QVector<TLabelBox*> FKeyBoxes;
    TAnimationViewer* FViewer;
    std::function<int()> FKnobSpeed;
    QWidget* FRepaintArea = nullptr;
    QVector<QTimer*> FPausedTimers;
    bool FViewerPaused = false;
    bool FActive = true;
};

} // namespace quillmap
