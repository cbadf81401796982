// SPDX-License-Identifier: GPL-3.0-or-later
// The nine key-frame animations of the lighting preview.
#include "formats/u_base_key_service.h"
#include "formats/u_preview_frames.h"

#include <QTest>

using namespace quillmap;

namespace {

// A null frame ends the loop at once and gives an empty list, the same as a frame without keys, so
// null is tested on the pointers themselves in outsideTheLists.
QList<int> Keys(const TGifFrame* frame)
{
    QList<int> keys;
    for (int k = 0; frame && k < frame->KeyCount(); ++k)
        keys << frame->Key(k);
    return keys;
}

// Both ends are included: Range(83, 94) gives twelve keys. If from is above to, the list is empty.
QList<int> Range(int from, int to)
{
    QList<int> keys;
    for (int k = from; k <= to; ++k)
        keys << k;
    return keys;
}

} // namespace

class TestPreviewFrames : public QObject {
    Q_OBJECT

private slots:
    void frameCounts_data()
    {
        QTest::addColumn<int>("animation");
        QTest::addColumn<int>("frames");
        // The index is the animation number. A count is one more than the last frame index, so A0
        // ends at Frame(5) and A8 at Frame(20).
        const int counts[9] = {6, 24, 6, 6, 17, 17, 28, 8, 21};
        for (int a = 0; a < 9; ++a)
            QTest::addRow("A%d", a) << a << counts[a];
    }
    void frameCounts()
    {
        QFETCH(int, animation);
        QFETCH(int, frames);
        TBaseKeyService service;
        QCOMPARE(service.Animation(animation)->FrameCount(), frames);
        // This compares pointers: the service must hand out the very object PreviewAnimation
        // returns, and an equal copy would fail.
        QCOMPARE(service.Animation(animation), PreviewAnimation(animation));
    }

    void outsideTheLists()
    {
        QCOMPARE(PreviewAnimation(9), nullptr);
        QCOMPARE(PreviewAnimation(-1), nullptr);
        // A0 has six frames, so 6 is the first index past its end.
        QCOMPARE(PreviewAnimation(0)->Frame(6), nullptr);
        QCOMPARE(PreviewAnimation(0)->Frame(-1), nullptr);
    }

    void reboundHorizontal()
    {
        // A6: A5 frames 2..15, then 16 back to 3.
        const TGif* a5 = PreviewAnimation(5);
        const TGif* a6 = PreviewAnimation(6);
        // Indexes start at 0 while the frame numbers above start at 1: f = 0 reads A5 index 1 and
        // f = 13 reads index 14. The second loop goes backwards from 29 - 14 = 15 to 29 - 27 = 2,
        // so the turning frame plays once.
        for (int f = 0; f < 14; ++f)
            QCOMPARE(Keys(a6->Frame(f)), Keys(a5->Frame(f + 1)));
        for (int f = 14; f < 28; ++f)
            QCOMPARE(Keys(a6->Frame(f)), Keys(a5->Frame(29 - f)));
        // The loops only show that A6 agrees with A5; these literal lists pin the keys of its
        // first and last frames.
        QCOMPARE(Keys(a6->Frame(0)), QList<int>({0, 17, 18, 34, 35, 51, 52, 67, 68, 83, 84}));
        QCOMPARE(Keys(a6->Frame(27)), QList<int>({1, 2, 18, 19, 20, 35, 36, 52, 53, 68, 69, 84, 85, 86}));
    }

    void rowsAndReverse()
    {
        QCOMPARE(Keys(PreviewAnimation(2)->Frame(0)), Range(0, 16));
        QCOMPARE(Keys(PreviewAnimation(2)->Frame(5)), Range(67, 94));
        QCOMPARE(Keys(PreviewAnimation(3)->Frame(0)), Range(83, 94));
        QCOMPARE(Keys(PreviewAnimation(3)->Frame(5)), Range(0, 33));
        QCOMPARE(Keys(PreviewAnimation(4)->Frame(0)), Keys(PreviewAnimation(5)->Frame(16)));
        QCOMPARE(Keys(PreviewAnimation(7)->Frame(4)), Range(67, 94));
        QCOMPARE(Keys(PreviewAnimation(7)->Frame(7)), Range(17, 50));
        QCOMPARE(Keys(PreviewAnimation(1)->Frame(0)), QList<int>());
        QCOMPARE(Keys(PreviewAnimation(0)->Frame(5)), QList<int>({10, 22, 33, 51, 73, 86, 89, 91}));
        QCOMPARE(Keys(PreviewAnimation(8)->Frame(20)),
                 QList<int>({2, 8, 19, 28, 32, 34, 43, 45, 53, 73, 74}));
    }

    void choiceByEffect_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("animation");
        QTest::newRow("Rain") << 12 << 0 << 0;
        QTest::newRow("Reactive") << 6 << 0 << 1;
        QTest::newRow("Rebound down plays A6") << 8 << 0 << 6;
        QTest::newRow("Rebound right plays A6") << 8 << 3 << 6;
        // PreviewAnimation(-1) is null, so an expected -1 means that no animation may be chosen.
        QTest::newRow("Loop outside") << 10 << 4 << -1;
        QTest::newRow("Ripple") << 9 << 0 << -1;
    }
    void choiceByEffect()
    {
        QFETCH(int, effect);
        QFETCH(int, direction);
        QFETCH(int, animation);
        QCOMPARE(PreviewAnimationFor(effect, direction), PreviewAnimation(animation));
    }
};

QTEST_MAIN(TestPreviewFrames)
#include "test_preview_frames.moc"
