// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillmap {

// The key catalogue and the windows name Windows font families; these stand in for them here.
// The program and the tool call it once before anything is drawn.
void RegisterFontSubstitutions();

} // namespace quillmap
