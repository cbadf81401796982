// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace quillmap {

// Finds catalogue entries by file token, ignoring ASCII case, without building a lower-case copy
// of the token: readers look up every token of a file. The first entry inserted for a token wins.
class TTokenIndex {
public:
    void Clear();
    // Inserts the token unless it is there already; tokens are compared ignoring ASCII case.
    void Insert(QStringView token, int index);
    // The index stored for the token, or -1.
    int Find(QStringView token) const;

private:
    struct TSlot {
        QString Token; // lower case
        int Index = -1;
    };
    static quint32 Hash(QStringView token);
    qsizetype Probe(QStringView token) const;

    std::vector<TSlot> FSlots;
    int FCount = 0;
};

} // namespace quillmap
