// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillmap {

// The end point of the start-up benchmark. With QUILLMAP_EXIT_AFTER_PAINT=1, the first call, made
// from a window's first paint, waits until that paint is flushed, prints the monotonic time in
// nanoseconds and the peak resident memory ("first_paint_ns=... peak_kib=...") and ends the process
// at once, so that no teardown counts. Without the variable it does nothing. The benchmark's floor
// windows call it too, so both sides end at the same point.
void EndAfterFirstPaint();

} // namespace quillmap
