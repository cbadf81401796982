// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>

namespace quillmap {

// A part of a window built when it is first reached rather than with the window: -> and * build
// it, while the test "if (part)" only asks whether it exists, building nothing. The window owns
// the part through Qt's parent.
template <typename T> class TOnDemand {
public:
    explicit TOnDemand(std::function<T*()> build)
        : FBuild(std::move(build))
    {
    }
    TOnDemand(const TOnDemand&) = delete;
    TOnDemand& operator=(const TOnDemand&) = delete;

    T* Get()
    {
        if (!FPart)
            FPart = FBuild();
        return FPart;
    }
    T* operator->() { return Get(); }
    T& operator*() { return *Get(); }
    explicit operator bool() const { return FPart != nullptr; }

private:
    std::function<T*()> FBuild;
    T* FPart = nullptr;
};

} // namespace quillmap
