// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/u_key_box_layout.h"

namespace quillmap {

// Holds the fixed rectangles of the key boxes and turns a point into a position number. The
// position number is nothing but the index into this table, so drawing code that walks the table
// and KeyBoxAt, which searches it, agree as long as both use the same order. The table is built on
// the first call and shared by later ones; callers get a read-only reference that stays valid
// until the program ends.
const std::array<TKeyBoxPlace, KeyBoxCount>& KeyBoxPlaces()
{
    // The order is part of the meaning: moving or inserting an entry renumbers the positions after
    // it. Entries run left to right, one keyboard row after another, and the rows start at indices
    // 0, 17, 34, 51, 67 and 83. The names do not follow that order: lbRow1_2 is index 17, not 1.
    // In the fifth row the left eight boxes have y 466 and the right eight y 464. KeyBoxCount has
    // to change together with the list: with too few entries the rest would be filled silently
    // with null names and empty rectangles, with too many the code does not compile.
    static const std::array<TKeyBoxPlace, KeyBoxCount> places{{
        TKeyBoxPlace{"lbRow1_1", QRect(416, 237, 105, 46)},
        TKeyBoxPlace{"lbRow3_1", QRect(536, 237, 52, 46)},
        TKeyBoxPlace{"lbRow4_1", QRect(589, 237, 52, 46)},
        TKeyBoxPlace{"lbRow4_2", QRect(642, 237, 52, 46)},
        TKeyBoxPlace{"lbRow5_1", QRect(695, 237, 52, 46)},
        TKeyBoxPlace{"lbRow6_1", QRect(748, 237, 52, 46)},
        TKeyBoxPlace{"lbRow6_2", QRect(801, 237, 52, 46)},
        TKeyBoxPlace{"lbRow7_1", QRect(854, 237, 52, 46)},
        TKeyBoxPlace{"lbRow8_1", QRect(998, 237, 52, 46)},
        TKeyBoxPlace{"lbRow9_1", QRect(1051, 237, 52, 46)},
        TKeyBoxPlace{"lbRow9_2", QRect(1104, 237, 52, 46)},
        TKeyBoxPlace{"lbRow10_1", QRect(1157, 237, 52, 46)},
        TKeyBoxPlace{"lbRow11_1", QRect(1210, 237, 52, 46)},
        TKeyBoxPlace{"lbRow12_1", QRect(1263, 237, 52, 46)},
        TKeyBoxPlace{"lbRow13_1", QRect(1316, 237, 52, 46)},
        TKeyBoxPlace{"lbRow13_2", QRect(1369, 237, 52, 46)},
        TKeyBoxPlace{"lbRow14_1", QRect(1422, 237, 52, 46)},
        TKeyBoxPlace{"lbRow1_2", QRect(416, 307, 52, 46)},
        TKeyBoxPlace{"lbRow2_1", QRect(469, 307, 52, 46)},
        TKeyBoxPlace{"lbRow3_2", QRect(536, 307, 52, 46)},
        TKeyBoxPlace{"lbRow4_3", QRect(589, 307, 52, 46)},
        TKeyBoxPlace{"lbRow4_4", QRect(642, 307, 52, 46)},
        TKeyBoxPlace{"lbRow5_2", QRect(695, 307, 52, 46)},
        TKeyBoxPlace{"lbRow6_3", QRect(748, 307, 52, 46)},
        TKeyBoxPlace{"lbRow6_4", QRect(801, 307, 52, 46)},
        TKeyBoxPlace{"lbRow7_2", QRect(854, 307, 52, 46)},
        TKeyBoxPlace{"lbRow8_2", QRect(998, 307, 52, 46)},
        TKeyBoxPlace{"lbRow9_3", QRect(1051, 307, 52, 46)},
        TKeyBoxPlace{"lbRow9_4", QRect(1104, 307, 52, 46)},
        TKeyBoxPlace{"lbRow10_2", QRect(1157, 307, 52, 46)},
        TKeyBoxPlace{"lbRow11_2", QRect(1210, 307, 52, 46)},
        TKeyBoxPlace{"lbRow12_2", QRect(1263, 307, 52, 46)},
        TKeyBoxPlace{"lbRow13_3", QRect(1316, 307, 104, 46)},
        TKeyBoxPlace{"lbRow14_2", QRect(1422, 307, 52, 46)},
        TKeyBoxPlace{"lbRow1_3", QRect(416, 360, 52, 46)},
        TKeyBoxPlace{"lbRow2_2", QRect(469, 360, 52, 46)},
        TKeyBoxPlace{"lbRow3_3", QRect(536, 360, 78, 46)},
        TKeyBoxPlace{"lbRow4_5", QRect(615, 360, 52, 46)},
        TKeyBoxPlace{"lbRow5_3", QRect(668, 360, 52, 46)},
        TKeyBoxPlace{"lbRow6_5", QRect(721, 360, 52, 46)},
        TKeyBoxPlace{"lbRow6_6", QRect(774, 360, 52, 46)},
        TKeyBoxPlace{"lbRow7_3", QRect(827, 360, 52, 46)},
        TKeyBoxPlace{"lbRow8_3", QRect(972, 360, 52, 46)},
        TKeyBoxPlace{"lbRow8_4", QRect(1025, 360, 52, 46)},
        TKeyBoxPlace{"lbRow9_5", QRect(1078, 360, 52, 46)},
        TKeyBoxPlace{"lbRow9_6", QRect(1131, 360, 52, 46)},
        TKeyBoxPlace{"lbRow10_3", QRect(1184, 360, 52, 46)},
        TKeyBoxPlace{"lbRow11_3", QRect(1237, 360, 52, 46)},
        TKeyBoxPlace{"lbRow12_3", QRect(1291, 360, 52, 46)},
        TKeyBoxPlace{"lbRow13_4", QRect(1344, 360, 77, 46)},
        TKeyBoxPlace{"lbRow14_3", QRect(1422, 360, 52, 46)},
        TKeyBoxPlace{"lbRow1_4", QRect(416, 412, 52, 46)},
        TKeyBoxPlace{"lbRow2_3", QRect(469, 412, 52, 46)},
        TKeyBoxPlace{"lbRow3_4", QRect(536, 412, 91, 46)},
        TKeyBoxPlace{"lbRow4_6", QRect(629, 412, 52, 46)},
        TKeyBoxPlace{"lbRow5_4", QRect(682, 412, 52, 46)},
        TKeyBoxPlace{"lbRow6_7", QRect(735, 412, 52, 46)},
        TKeyBoxPlace{"lbRow6_8", QRect(787, 412, 52, 46)},
        TKeyBoxPlace{"lbRow7_4", QRect(841, 412, 52, 46)},
        TKeyBoxPlace{"lbRow8_5", QRect(985, 412, 52, 46)},
        TKeyBoxPlace{"lbRow9_7", QRect(1038, 412, 52, 46)},
        TKeyBoxPlace{"lbRow9_8", QRect(1091, 412, 52, 46)},
        TKeyBoxPlace{"lbRow10_4", QRect(1144, 412, 52, 46)},
        TKeyBoxPlace{"lbRow11_4", QRect(1197, 412, 52, 46)},
        TKeyBoxPlace{"lbRow11_5", QRect(1250, 412, 52, 46)},
        TKeyBoxPlace{"lbRow12_4", QRect(1303, 412, 118, 46)},
        TKeyBoxPlace{"lbRow14_4", QRect(1422, 412, 52, 46)},
        TKeyBoxPlace{"lbRow1_5", QRect(416, 466, 52, 46)},
        TKeyBoxPlace{"lbRow2_4", QRect(469, 466, 52, 46)},
        TKeyBoxPlace{"lbRow3_5", QRect(536, 466, 117, 46)},
        TKeyBoxPlace{"lbRow4_7", QRect(654, 466, 52, 46)},
        TKeyBoxPlace{"lbRow5_5", QRect(707, 466, 52, 46)},
        TKeyBoxPlace{"lbRow6_9", QRect(760, 466, 52, 46)},
        TKeyBoxPlace{"lbRow6_10", QRect(813, 466, 52, 46)},
        TKeyBoxPlace{"lbRow7_5", QRect(866, 466, 52, 46)},
        TKeyBoxPlace{"lbRow8_6", QRect(1012, 464, 52, 46)},
        TKeyBoxPlace{"lbRow9_9", QRect(1065, 464, 52, 46)},
        TKeyBoxPlace{"lbRow9_10", QRect(1118, 464, 52, 46)},
        TKeyBoxPlace{"lbRow10_5", QRect(1171, 464, 52, 46)},
        TKeyBoxPlace{"lbRow11_6", QRect(1224, 464, 52, 46)},
        TKeyBoxPlace{"lbRow12_5", QRect(1277, 464, 90, 46)},
        TKeyBoxPlace{"lbRow13_5", QRect(1368, 464, 52, 46)},
        TKeyBoxPlace{"lbRow14_5", QRect(1422, 464, 52, 46)},
        TKeyBoxPlace{"lbRow1_6", QRect(416, 519, 52, 46)},
        TKeyBoxPlace{"lbRow2_5", QRect(469, 519, 52, 46)},
        TKeyBoxPlace{"lbRow3_6", QRect(536, 519, 78, 46)},
        TKeyBoxPlace{"lbRow4_8", QRect(615, 519, 52, 46)},
        TKeyBoxPlace{"lbRow5_6", QRect(669, 519, 63, 46)},
        TKeyBoxPlace{"lbRow6_11", QRect(735, 519, 185, 46)},
        TKeyBoxPlace{"lbRow8_7", QRect(972, 519, 185, 46)},
        TKeyBoxPlace{"lbRow10_6", QRect(1158, 519, 65, 46)},
        TKeyBoxPlace{"lbRow11_7", QRect(1224, 519, 90, 46)},
        TKeyBoxPlace{"lbRow12_6", QRect(1315, 519, 52, 46)},
        TKeyBoxPlace{"lbRow13_6", QRect(1368, 519, 53, 46)},
        TKeyBoxPlace{"lbRow14_6", QRect(1422, 519, 52, 46)},
    }};
    return places;
}

// Searches the table from index 0 and returns the first hit. No two rectangles overlap, so the
// order of the search does not affect the answer. The point must be in the same coordinates as the
// table; a caller that shows the picture scaled or shifted has to convert it first. For (600,
// 250), box 0 covers x 416 to 520 and box 1 covers 536 to 587, so both miss; box 2 covers 589 to
// 640 and the result is 2.
int KeyBoxAt(const QPoint& point)
{
    const auto& places = KeyBoxPlaces();
    for (int i = 0; i < KeyBoxCount; ++i) {
        // QRect::contains counts the edge pixels as inside, and the last column is x + width - 1.
        // Box 1 therefore ends at 587 while box 2 starts at 589.
        if (places[static_cast<size_t>(i)].Rect.contains(point))
            return i;
    }
    // Reached for the narrow gaps between boxes too, such as (588, 250), so callers must handle -1
    // even for points within the keyboard picture, and must not use the result as an index
    // unchecked.
    return -1;
}

} // namespace quillmap
