// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/u_sheet_fonts.h"

#include <QFont>
#include <QStringList>

namespace quillmap {

// Gives Qt an ordered list of substitutes for each of three font families, used where the family
// is not installed: text that asks for Tahoma tries DejaVu Sans first and then Verdana.
void RegisterFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana")});
    QFont::insertSubstitutions(QStringLiteral("Arial Narrow"), {QStringLiteral("Liberation Sans Narrow"),
                                                                QStringLiteral("DejaVu Sans Condensed")});
    QFont::insertSubstitutions(
        QStringLiteral("Cambria Math"),
        {QStringLiteral("Symbola"), QStringLiteral("Noto Color Emoji"), QStringLiteral("DejaVu Sans")});
}

} // namespace quillmap
