// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillmap {

// Interface colours shared by every window, as style sheet and QColor names.
inline constexpr char ColourHighlight[] = "#1E9AD6";
inline constexpr char ColourText[] = "#D2D2D2";
inline constexpr char ColourDimmed[] = "#323232";
inline constexpr char ColourBackground[] = "#191919";
inline constexpr char ColourPanel[] = "#262626";
inline constexpr char ColourBorder[] = "#969696";
inline constexpr char ColourDialogButton[] = "#2F383D";
inline constexpr char ColourDialogButtonHover[] = "#4F585D";
inline constexpr char ColourDialogButtonBorder[] = "#56646B";

} // namespace quillmap
