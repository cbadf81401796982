// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_preview_frames.h"

#include "model/u_lighting_effect.h"

#include <array>
#include <initializer_list>

namespace quillmap {

namespace {

using TFrameKeys = std::initializer_list<int>;

// Builds the key animations that preview the lighting effects, each a sequence of frames listing
// the lit key positions from 0 to 94. Some sequences are written out as tables, while others are
// computed from the key rows or by replaying a table in another order. BuildAnimations fills
// numbered slots on first use, and PreviewAnimationFor maps an effect and direction to a slot, so
// the numbers in the two must be changed together. The returned pointers refer to a static array
// and must not be freed by the caller.
const TFrameKeys RainFrames[] = {
    {2, 8, 12, 28, 39, 50, 67, 88},   {6, 20, 26, 30, 45, 56, 66, 83}, {0, 24, 37, 42, 47, 62, 71, 82},
    {17, 41, 54, 59, 64, 78, 87, 94}, {4, 16, 34, 58, 70, 75, 80, 90}, {10, 22, 33, 51, 73, 86, 89, 91},
};

// Starts dark and lights one more key per frame up to nine. Keys then go out in the order they
// came on, so each stays lit for nine frames: 45 in frames 1 to 9 and 61 in frames 15 to 23,
// counted from 0.
const TFrameKeys ReactiveFrames[] = {
    {},
    {45},
    {37, 45},
    {37, 45, 71},
    {37, 45, 71, 73},
    {37, 43, 45, 71, 73},
    {37, 43, 45, 70, 71, 73},
    {37, 43, 45, 59, 70, 71, 73},
    {37, 43, 45, 59, 62, 70, 71, 73},
    {37, 43, 45, 59, 62, 70, 71, 73, 79},
    {37, 43, 59, 62, 70, 71, 72, 73, 79},
    {41, 43, 59, 62, 70, 71, 72, 73, 79},
    {41, 43, 59, 62, 70, 72, 73, 74, 79},
    {41, 42, 43, 59, 62, 70, 72, 74, 79},
    {41, 42, 55, 59, 62, 70, 72, 74, 79},
    {41, 42, 55, 59, 61, 62, 72, 74, 79},
    {41, 42, 55, 61, 62, 72, 74, 79},
    {41, 42, 55, 61, 72, 74, 79},
    {41, 42, 55, 61, 72, 74},
    {41, 42, 55, 61, 74},
    {42, 55, 61, 74},
    {42, 55, 61},
    {55, 61},
    {61},
};

// A slanting band that enters at the first key of each row and leaves at the last. The leftward
// and rebound animations reuse these frames, so an edit here changes them too.
const TFrameKeys LoopRightFrames[] = {
    {0, 17, 34, 51, 67, 83},
    {0, 17, 18, 34, 35, 51, 52, 67, 68, 83, 84},
    {1, 2, 18, 19, 20, 35, 36, 52, 53, 68, 69, 84, 85, 86},
    {1, 2, 3, 19, 20, 21, 36, 37, 53, 54, 69, 70, 85, 86, 87},
    {3, 4, 21, 22, 37, 38, 54, 55, 70, 71, 87},
    {4, 5, 22, 23, 38, 39, 55, 56, 71, 72},
    {5, 6, 23, 24, 39, 40, 56, 57, 72, 73, 88},
    {6, 7, 24, 25, 40, 41, 57, 58, 73, 74, 88},
    {7, 8, 25, 26, 41, 42, 43, 58, 59, 74, 75, 89},
    {8, 9, 26, 27, 42, 43, 44, 59, 60, 75, 76, 89},
    {9, 10, 11, 27, 28, 44, 45, 60, 61, 76, 77},
    {11, 12, 28, 29, 45, 46, 61, 62, 77, 78, 90},
    {12, 13, 29, 30, 46, 47, 62, 63, 78, 79, 90, 91},
    {13, 14, 30, 31, 47, 48, 63, 64, 79, 80, 91, 92},
    {14, 15, 31, 32, 48, 49, 64, 65, 80, 81, 92, 93},
    {15, 16, 32, 33, 49, 50, 65, 66, 81, 82, 93, 94},
    {16, 33, 50, 66, 82, 94},
};

// Neighbouring frames differ by only a few keys, so the pattern drifts instead of jumping. The
// last frame is the first plus key 74, which keeps the change small when the sequence repeats.
const TFrameKeys StarlightFrames[] = {
    {2, 8, 19, 28, 32, 34, 43, 45, 53, 73},     {2, 19, 28, 32, 34, 37, 43, 45, 53, 73},
    {2, 15, 28, 32, 34, 37, 43, 45, 53, 73},    {2, 15, 28, 34, 37, 43, 45, 53, 70, 73},
    {1, 15, 28, 34, 37, 43, 45, 53, 70, 73},    {1, 13, 15, 28, 34, 37, 43, 53, 70, 73},
    {1, 13, 15, 28, 34, 37, 41, 43, 70, 73},    {1, 13, 15, 28, 34, 37, 41, 70, 73, 85},
    {1, 13, 15, 21, 28, 37, 41, 70, 73, 85},    {1, 13, 15, 21, 28, 37, 41, 62, 70, 85},
    {1, 13, 15, 21, 37, 41, 62, 70, 79, 85},    {1, 13, 15, 21, 41, 62, 70, 74, 79, 85},
    {1, 8, 13, 21, 41, 62, 70, 74, 79, 85},     {1, 8, 13, 19, 21, 41, 62, 74, 79, 85},
    {8, 13, 19, 21, 32, 41, 62, 74, 79, 85},    {2, 8, 19, 21, 32, 41, 62, 74, 79, 85},
    {2, 8, 19, 21, 32, 45, 62, 74, 79, 85},     {2, 8, 19, 21, 32, 45, 53, 62, 74, 79},
    {2, 8, 19, 32, 34, 43, 45, 53, 62, 74, 79}, {2, 8, 19, 32, 34, 43, 45, 53, 73, 74, 79},
    {2, 8, 19, 28, 32, 34, 43, 45, 53, 73, 74},
};

// The key rows R0..R5 as first and last position.
constexpr std::array<std::array<int, 2>, 6> Rows{{{0, 16}, {17, 33}, {34, 50}, {51, 66}, {67, 82}, {83, 94}}};

void AddKeys(TGifFrame* frame, const TFrameKeys& keys)
{
    for (const int key : keys)
        frame->AddKey(key);
}

void AddRows(TGif& gif, std::initializer_list<int> rows)
{
    // One call makes one frame, however many rows are listed. Both ends in Rows are inclusive:
    // rows 0 and 1 light keys 0 to 33. Row numbers are not checked and must be 0 to 5.
    TGifFrame* frame = gif.AddFrame();
    for (const int row : rows) {
        for (int key = Rows[size_t(row)][0]; key <= Rows[size_t(row)][1]; ++key)
            frame->AddKey(key);
    }
}

// N is deduced from the table, so adding a frame to it needs no change here.
template <size_t N> void AddFrames(TGif& gif, const TFrameKeys (&frames)[N])
{
    for (const TFrameKeys& keys : frames)
        AddKeys(gif.AddFrame(), keys);
}

std::array<TGif, PreviewAnimationCount> BuildAnimations()
{
    std::array<TGif, PreviewAnimationCount> gifs;
    AddFrames(gifs[0], RainFrames);
    AddFrames(gifs[1], ReactiveFrames);
    // Loop down and up: a band two rows deep entering from one edge.
    AddRows(gifs[2], {0});
    // Together with the single-row frame above this gives six frames: {0}, {0,1} and so on to
    // {4,5}. Slot 3 mirrors them from the bottom edge.
    for (int row = 0; row < 5; ++row)
        AddRows(gifs[2], {row, row + 1});
    AddRows(gifs[3], {5});
    for (int row = 4; row >= 0; --row)
        AddRows(gifs[3], {row, row + 1});
    const int rightCount = int(std::size(LoopRightFrames));
    // Leftward motion is the rightward table played backwards.
    for (int f = rightCount - 1; f >= 0; --f)
        AddKeys(gifs[4].AddFrame(), LoopRightFrames[f]);
    AddFrames(gifs[5], LoopRightFrames);
    // Rebound horizontally: right through frames 2..15, back through 16..3 (1-based).
    for (int f = 2; f <= 15; ++f)
        AddKeys(gifs[6].AddFrame(), LoopRightFrames[f - 1]);
    // Starting at 16 and stopping at 3 shows each turning frame once, so the band does not pause
    // when it reverses or when the sequence repeats.
    for (int f = 16; f >= 3; --f)
        AddKeys(gifs[6].AddFrame(), LoopRightFrames[f - 1]);
    for (int row = 0; row < 5; ++row)
        AddRows(gifs[7], {row, row + 1});
    // The way back leaves out {4,5}, just shown, and {0,1}, which opens the next round. That makes
    // eight frames in all.
    for (int row = 3; row >= 1; --row)
        AddRows(gifs[7], {row, row + 1});
    AddFrames(gifs[8], StarlightFrames);
    return gifs;
}

} // namespace

const TGif* PreviewAnimation(int index)
{
    static const std::array<TGif, PreviewAnimationCount> animations = BuildAnimations();
    // An index outside the array gives null instead of an animation.
    return index >= 0 && index < PreviewAnimationCount ? &animations[size_t(index)] : nullptr;
}

const TGif* PreviewAnimationFor(int effect, int direction)
{
    switch (effect) {
    case LightingEffect::Rain:
        return PreviewAnimation(0);
    case LightingEffect::Reactive:
        return PreviewAnimation(1);
    case LightingEffect::Starlight:
        return PreviewAnimation(8);
    case LightingEffect::Loop: {
        // Indexed by direction: 0 is down, 1 left, 2 up and 3 right. The slots are not in that
        // order, so direction 1 gives slot 4 and direction 2 slot 3.
        constexpr int byDirection[] = {2, 4, 3, 5};
        return direction >= 0 && direction <= 3 ? PreviewAnimation(byDirection[direction]) : nullptr;
    }
    case LightingEffect::Rebound:
        // Only direction 2 selects the vertical rebound; any other value, even one out of range,
        // gets the horizontal one.
        return PreviewAnimation(direction == 2 ? 7 : 6);
    default:
        return nullptr;
    }
}

} // namespace quillmap
