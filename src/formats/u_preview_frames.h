// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include <memory>
#include <vector>

namespace quillmap {

// One frame of a key-frame animation: the key positions lit in it.
class TGifFrame {
public:
    int KeyCount() const { return int(FKeys.size()); }
    int Key(int index) const { return FKeys[index]; }
    void AddKey(int position) { FKeys.append(position); }
    bool Contains(int position) const { return FKeys.contains(position); }

private:
    QVector<qint32> FKeys;
};

// A key-frame animation: an owning, ordered list of frames.
class TGif {
public:
    int FrameCount() const { return int(FFrames.size()); }
    // No frame for an index outside the list.
    const TGifFrame* Frame(int index) const
    {
        return index >= 0 && index < FrameCount() ? FFrames[size_t(index)].get() : nullptr;
    }
    TGifFrame* AddFrame()
    {
        FFrames.push_back(std::make_unique<TGifFrame>());
        return FFrames.back().get();
    }

private:
    std::vector<std::unique_ptr<TGifFrame>> FFrames;
};

inline constexpr int PreviewAnimationCount = 9;

// The nine animations A0..A8 of the lighting preview, built once; nullptr outside 0..8.
const TGif* PreviewAnimation(int index);

// The animation the preview plays for an effect and direction, or nullptr: Rain A0, Reactive A1,
// Loop A2..A5 by direction, Rebound A7 vertically and A6 otherwise, Starlight A8.
const TGif* PreviewAnimationFor(int effect, int direction);

} // namespace quillmap
