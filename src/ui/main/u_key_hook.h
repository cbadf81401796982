#pragma once

namespace quillmap {

// Set while a modal window is open, so that the keyboard hook passes key presses on to that
// window instead of turning them into remaps or macro items.
extern bool KeyHookSuspended;

} // namespace quillmap
