// SPDX-License-Identifier: GPL-3.0-or-later
// The lighting preview: key box colours, Breathe and Pulse cycles, the frame animations, the drawn
// Wave and Spectrum animations, and stopping every timer.
#include "lighting_fixture.h"

#include "ui/lighting/u_animation_viewer.h"

#include <QCloseEvent>
#include <QSignalSpy>

using namespace quillmap;
using namespace quillmap::testing;
using E = LightingEffect;

// Checks how the lighting preview moves from choosing an effect to painting key boxes. A test sets
// speed, direction or colours on the service, chooses an effect, then calls the player's timer
// handlers itself, one call per tick, so the outcome does not hang on real time. The results are
// read back from the boxes, the keys, the animation viewer and the timers' active state. Settings
// go in before the effect is chosen where the animation or interval depends on them. The last
// group of concerns is stopping: a tab change, a save question and a close must leave no preview
// running.
class TestPreviewPlayer : public QObject {
    Q_OBJECT

    std::unique_ptr<TLightingFixture> F;

    // Lit (effect-coloured) positions of the current layer's boxes.
    QList<int> Lit(int colour)
    {
        QList<int> lit;
        // The preview has 95 boxes, positions 0 to 94. Walking them upwards gives a sorted list,
        // so a test can compare it directly with an expected one such as {37, 45}.
        for (int p = 0; p < 95; ++p) {
            if (F->Box(p)->BackColor() == colour)
                lit << p;
        }
        return lit;
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so no timer,
    // painted colour or queued answer carries over from one case to the next.
    void init() { F = std::make_unique<TLightingFixture>(); }
    void cleanup() { F.reset(); }

    void intervals()
    {
        // A higher speed means a shorter interval: the frame timer goes from 400 at speed 1 down
        // to 66 at speed 9. Speed 0 is accepted by the breathe formula and yields 0.
        QCOMPARE(TPreviewPlayer::BreatheInterval(9), 76);
        QCOMPARE(TPreviewPlayer::NewGifInterval(9), 66);
        QCOMPARE(TPreviewPlayer::NewGifInterval(1), 400);
        QCOMPARE(TPreviewPlayer::BreatheInterval(0), 0);
        QCOMPARE(ColourHex(TPreviewPlayer::PulseColour(2)), QStringLiteral("#FF0080"));
        QCOMPARE(ColourHex(TPreviewPlayer::PulseColour(12)), QStringLiteral("#8000FF"));
    }

    void breatheCycle()
    {
        // The speed is set before the effect is chosen, because the interval checked after the
        // first tick (76) is the one for speed 9.
        F->Service().SetSpeed(9);
        F->Choose(E::Pulse);
        TPreviewPlayer& player = F->Player();
        QVERIFY(player.BreatheTimer->isActive());
        QList<int> levels;
        // One full cycle takes 26 ticks: 13 up and 13 down. The level climbs by 20 from 20 to 240
        // in ticks 0 to 11, tick 12 is held at 255 instead of 260, and the way down runs 235, 215
        // and so on to 15, where the last step is held at 0 instead of -5.
        for (int tick = 0; tick < 26; ++tick) {
            player.BreatheTimerTimer();
            levels << player.breatheLevel;
            if (tick == 0) {
                // The first tick already shows pulse colour 1, and the level reaches the box as
                // its transparency, with the box no longer opaque.
                QCOMPARE(player.pulseColor, TPreviewPlayer::PulseColour(1));
                QCOMPARE(player.BreatheTimer->interval(), 76);
                QCOMPARE(F->Box(30)->BackColor(), TPreviewPlayer::PulseColour(1));
                QCOMPARE(F->Box(30)->Opaque(), false);
                QCOMPARE(F->Box(30)->Transparency(), 20);
            }
        }
        QCOMPARE(levels.first(), 20);
        QCOMPARE(levels[11], 240);
        // The clamp at the top matters for the next value too: the descent starts from 255, so it
        // gives 235 and not 240.
        QCOMPARE(levels[12], 255);
        QCOMPARE(levels[13], 235);
        QCOMPARE(levels.last(), 0);
        // The colour moves on only once the level is back at 0, so a pulse fades out in the colour
        // it came in with. After this one cycle the index has gone from 1 to 2.
        QCOMPARE(player.pulseColorIndex, 2);
        QCOMPARE(player.pulseColor, TPreviewPlayer::PulseColour(2));
    }

    void reactiveFrames()
    {
        // Key colour and base colour must differ here, since Lit tells the two apart by value
        // alone.
        F->Service().SetSpeed(9);
        F->Service().SetReactiveColour(0x0000FF);
        F->Service().SetReactiveBase(0x400000);
        F->Choose(E::Reactive);
        TPreviewPlayer& player = F->Player();
        // Before the first tick every key shows the base colour; frame 1 lights no key.
        QCOMPARE(Lit(0x400000).size(), 95);
        player.NewGifTimerTimer();
        QCOMPARE(player.animFrame, 1);
        QCOMPARE(player.NewGifTimer->interval(), 66);
        QCOMPARE(Lit(0x0000FF), QList<int>());
        player.NewGifTimerTimer();
        // Frame 2 lights position 45 alone. Frame 3 below keeps it and adds 37.
        QCOMPARE(Lit(0x0000FF), QList<int>{45});
        // A new base colour shows at the next frame, not at once.
        F->BasePanel().colorPreMixedClick(3);
        QCOMPARE(F->Box(0)->BackColor(), 0x400000);
        player.NewGifTimerTimer();
        QCOMPARE(F->Box(0)->BackColor(), 0x00FF00);
        QCOMPARE(Lit(0x0000FF), QList<int>({37, 45}));
        // Three ticks have run so far, so 21 more reach frame 24, the last one. The tick after
        // that wraps to frame 1, not 0; 0 is the value of a stopped player, as timersStopAtClose
        // shows.
        for (int tick = 0; tick < 21; ++tick)
            player.NewGifTimerTimer();
        QCOMPARE(player.animFrame, 24);
        player.NewGifTimerTimer();
        QCOMPARE(player.animFrame, 1);
    }

    void animationByEffectAndDirection_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("animation");
        // The last column is the index handed to the service's Animation(). Loop's four directions
        // do not map in order: 0, 1, 2, 3 give 2, 4, 3, 5. Rebound is tried with one vertical and
        // one horizontal direction.
        QTest::newRow("Rain") << int(E::Rain) << 1 << 0;
        QTest::newRow("Starlight") << int(E::Starlight) << 1 << 8;
        QTest::newRow("Loop down") << int(E::Loop) << 0 << 2;
        QTest::newRow("Loop left") << int(E::Loop) << 1 << 4;
        QTest::newRow("Loop up") << int(E::Loop) << 2 << 3;
        QTest::newRow("Loop right") << int(E::Loop) << 3 << 5;
        QTest::newRow("Rebound vertical") << int(E::Rebound) << 2 << 7;
        QTest::newRow("Rebound horizontal") << int(E::Rebound) << 1 << 6;
    }
    void animationByEffectAndDirection()
    {
        QFETCH(int, effect);
        QFETCH(int, direction);
        QFETCH(int, animation);
        F->Service().SetDirection(direction);
        F->Choose(effect);
        // Choosing an effect leaves the current animation null; it is the first frame tick that
        // looks it up from effect and direction. The direction therefore has to be set before that
        // tick.
        QCOMPARE(F->Service().currentAnimation, nullptr);
        F->Player().NewGifTimerTimer();
        QCOMPARE(F->Service().currentAnimation, F->Service().Animation(animation));
    }

    void blackBaseDoesNotWipePaintedColours()
    {
        // Colours painted under Marlowind survive a preview of Reactive with its black base.
        F->Choose(E::Marlowind);
        F->Editor().PaintKey(F->Box(10), 0x00FF00);
        for (int effect : {E::Reactive, E::Starlight, E::Rebound, E::Loop, E::Rain, E::Monochrome}) {
            // The mono colour is made black as well, so that Monochrome, the last effect in the
            // list, puts the painted key to the same test as the others.
            F->Service().SetMonoColour(0);
            F->Choose(effect);
            F->Player().NewGifTimerTimer();
            // Two things are kept apart here: what the box shows during the preview, which must
            // not turn black, and the colour stored in the key, which must stay as painted so that
            // Marlowind can show it again.
            QCOMPARE(F->Box(10)->BackColor() == 0, false);
            QCOMPARE(F->Key(10)->KeyColour, 0x00FF00);
        }
        F->Choose(E::Marlowind);
        QCOMPARE(F->Box(10)->BackColor(), 0x00FF00);
    }

    void blackKeyColourBecomesNoColour()
    {
        // Black is written straight into the key, past the editor. Choosing Marlowind then turns
        // it into NoColour both on the box and in the key itself, so the stored value changes and
        // not just the display.
        F->Key(5)->KeyColour = 0;
        F->Choose(E::Marlowind);
        QCOMPARE(F->Box(5)->BackColor(), NoColour);
        QCOMPARE(F->Key(5)->KeyColour, NoColour);
    }

    void timersStopOnTheLayoutTab()
    {
        F->Choose(E::Breathe);
        TPreviewPlayer& player = F->Player();
        QVERIFY(player.BreatheTimer->isActive());
        F->Form->SwitchTab(TMainTab::Layout);
        for (QTimer* timer :
             {player.BreatheTimer, player.NewGifTimer, player.LoadGifTimer, player.MonochromeTimer})
            QCOMPARE(timer->isActive(), false);
        // A tick after the stop changes nothing.
        const int level = player.breatheLevel;
        // The handlers are called directly, as a tick already queued when the timers stopped would
        // do. Breathe must keep its level and the frame handler must not pick up an animation.
        player.BreatheTimerTimer();
        player.NewGifTimerTimer();
        QCOMPARE(player.breatheLevel, level);
        QCOMPARE(F->Service().currentAnimation, nullptr);
        QVERIFY(!F->Box(3)->isHidden());
        QVERIFY(F->Editor().PanelBand()->isHidden());
        QVERIFY(F->Editor().Viewer()->isHidden());
    }

    // The question about unsaved changes holds the preview still and lets it go on afterwards.
    void previewPausesDuringTheSaveQuestion_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("answer");
        // Answer 7 is No, which lets the caller go on, and 2 is Esc, which does not. The preview
        // has to resume in both cases.
        QTest::newRow("Breathe, No") << int(E::Breathe) << 7;
        QTest::newRow("Wave, Esc") << int(E::Wave) << 2;
    }
    void previewPausesDuringTheSaveQuestion()
    {
        QFETCH(int, effect);
        QFETCH(int, answer);
        F->Choose(effect);
        TPreviewPlayer& player = F->Player();
        // Breathe runs on its own timer, while Wave first waits on the load timer and then plays
        // in the viewer. Checking these sources together lets one test body serve both rows.
        auto running = [&player, this] {
            return player.BreatheTimer->isActive() || player.NewGifTimer->isActive() ||
                   player.LoadGifTimer->isActive() || F->Editor().Viewer()->IsPlaying();
        };
        QVERIFY(running());
        F->Form->Document()->BeginPendingEdit(TMainTab::Lighting);
        // Starts as true so that the test fails if the question is never asked. The callback takes
        // the sample at the moment of the request, while the answer is still pending.
        bool runningWhileAsked = true;
        F->Files->Services.OnRequest = [&](const TUserDialogRequest&) { runningWhileAsked = running(); };
        F->Files->Services.Answers.enqueue(answer);
        QCOMPARE(F->Form->ConfirmSaveChanges(false), answer == 7);
        QCOMPARE(F->Files->Services.Titles(), QStringList{"Save"});
        QCOMPARE(runningWhileAsked, false);
        QVERIFY(running());
    }

    void timersStopAtClose()
    {
        F->Form->show();
        F->Choose(E::Rain);
        TPreviewPlayer& player = F->Player();
        QVERIFY(player.NewGifTimer->isActive());
        // Marking the document saved keeps the question about unsaved changes out of the close,
        // which is meant to succeed here.
        F->Form->Document()->MarkSaved();
        QVERIFY(F->Form->close());
        QCOMPARE(player.NewGifTimer->isActive(), false);
        player.NewGifTimerTimer();
        QCOMPARE(player.animFrame, 0);
    }

    void waveTwiceRestartsWithoutReloading()
    {
        F->Service().SetSpeed(3);
        F->Service().SetDirection(0);
        F->Choose(E::Wave);
        TPreviewPlayer& player = F->Player();
        QVERIFY(player.LoadGifTimer->isActive());
        // Choosing Wave only starts the load timer. Its handler, called by hand, builds the name
        // from direction 0 and speed 3 (WAVEDOWN-SPD3) and shows the viewer.
        player.LoadGifTimerTimer();
        TAnimationViewer& viewer = *F->Editor().Viewer();
        QCOMPARE(player.currentGifName, QStringLiteral("WAVEDOWN-SPD3"));
        QVERIFY(!viewer.isHidden());
        QVERIFY(viewer.IsPlaying());
        const int before = viewer.KeyColour(40);
        // Stepping away from the first frame is what gives the later check of frame 0 its meaning:
        // without it, a viewer that never restarted would pass too.
        viewer.StepFrame();
        viewer.StepFrame();
        QVERIFY(viewer.KeyColour(40) != before);
        // The spy is attached after the first start, so the count of 1 belongs to the second
        // choice of Wave alone.
        QSignalSpy started(&viewer, &TAnimationViewer::Started);
        F->Choose(E::Wave);
        player.LoadGifTimerTimer();
        QCOMPARE(started.count(), 1);
        QCOMPARE(viewer.Frame(), 0);
        QCOMPARE(viewer.Name(), QStringLiteral("WAVEDOWN-SPD3"));
        // Another effect hides and stops it.
        F->Choose(E::Monochrome);
        player.LoadGifTimerTimer();
        QVERIFY(viewer.isHidden());
        QVERIFY(!viewer.IsPlaying());
    }

    void animationNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        // Letter case does not matter, but the name needs a direction and a speed; speed 0 is
        // refused.
        QTest::newRow("WaveDown-Spd1") << "WaveDown-Spd1" << true;
        QTest::newRow("upper case") << "WAVERIGHT-SPD9" << true;
        QTest::newRow("Spectrum-spd5") << "Spectrum-spd5" << true;
        QTest::newRow("speed 0") << "WaveUp-Spd0" << false;
        QTest::newRow("no direction") << "WAVESPD3" << false;
        QTest::newRow("empty") << "" << false;
    }
    void animationNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QCOMPARE(TAnimationViewer::IsAnimationName(name), known);
    }

    void unknownAnimationIsSilent()
    {
        // A direction outside 0..3 names no animation: the viewer stays as it was, no message.
        F->Choose(E::Wave);
        // Wave's load timer has not been handled yet, so the viewer is still hidden and the
        // current name empty. Both must stay that way after the call.
        F->Player().LoadGifPreview(5, 7);
        QVERIFY(F->Editor().Viewer()->isHidden());
        QCOMPARE(F->Player().currentGifName, QString());
        QCOMPARE(F->Files->Services.Requests.size(), 0);
    }

    void monochromeRepaintsAfterAColourChange()
    {
        F->Choose(E::Monochrome);
        F->EffectPanel().colorPreMixedClick(2);
        QCOMPARE(F->Service().MonoColour(), 0x0000FF);
        // A colour change does not paint at once: it starts the monochrome timer, whose handler
        // paints the boxes and then stops the timer, so one change costs one repaint.
        QVERIFY(F->Player().MonochromeTimer->isActive());
        F->Player().MonochromeTimerTimer();
        QCOMPARE(F->Box(60)->BackColor(), 0x0000FF);
        QVERIFY(!F->Player().MonochromeTimer->isActive());
    }

    void clearEmptiesEveryBox()
    {
        F->Choose(E::Monochrome);
        // With both arguments true the refresh takes the effect's colour off again and leaves each
        // of the 95 boxes at NoColour.
        F->Player().RefreshLightingKeys(true, true);
        QCOMPARE(Lit(NoColour).size(), 95);
    }
};

QTEST_MAIN(TestPreviewPlayer)
#include "test_preview_player.moc"
