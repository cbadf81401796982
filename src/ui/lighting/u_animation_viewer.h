// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QTimer;

namespace quillmap {

// Plays the Wave and Spectrum previews over the keyboard picture. The animations are drawn,
// not stored: a name such as "WaveLeft-Spd3" or "Spectrum-spd9" (any letter case) selects the
// kind, the direction and the speed.
class TAnimationViewer : public QWidget {
    Q_OBJECT
public:
    // Frames per second of the drawn animations.
    static constexpr int FrameIntervalMs = 100;

    explicit TAnimationViewer(QWidget* parent = nullptr);

    // Loads the animation of that name; false (nothing changes) when there is none.
    bool Load(const QString& name);
    QString Name() const { return FName; }
    // Starts from the first frame; emits Started.
    void Start();
    void Pause();
    // Goes on from the frame where Pause left it.
    void Resume();
    void Stop();
    bool IsPlaying() const;
    int Frame() const { return FFrame; }
    // Moves to the next frame, as the frame timer does.
    void StepFrame();

    // The colour of a key (position 0..94) in the current frame, red in the low byte.
    int KeyColour(int position) const;

    // Whether a name is one of the 45 animations.
    static bool IsAnimationName(const QString& name);

signals:
    void Started();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class TKind { None, Wave, Spectrum };

    QTimer* FFrameTimer;
    QString FName;
    TKind FKind = TKind::None;
    int FDirection = 0;
    int FSpeed = 5;
    int FFrame = 0;
};

} // namespace quillmap
