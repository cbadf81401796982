// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_window_parts.h"

#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_services.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"

#include <QFontMetrics>
#include <QMouseEvent>

#include <optional>

namespace quillmap {

// Builds and arranges the small widgets that several windows share, and handles the outcome of a
// message with a tick box. The functions keep no state between calls: each works on the buttons,
// events or services handed to it. A window typically makes its buttons first and gives them their
// widths before evening out the captions of a row, since the fitting reads those widths. New
// buttons belong to the parent passed in.
TPictureButton* MakeDialogButton(const QString& caption, const QString& name, int width, int height,
                                 int fontPixels, QWidget* parent)
{
    auto* button = new TPictureButton(caption, parent);
    button->setObjectName(name);
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPixelSize(fontPixels);
    captionFont.setBold(true);
    button->setFont(captionFont);
    button->SetFontColor(Qt::white);
    button->SetColor(QColor(QString::fromLatin1(ColourDialogButton)));
    button->SetHighlightColor(QColor(QString::fromLatin1(ColourDialogButtonHover)));
    button->SetBorderWidth(1);
    button->SetBorderColor(QColor(QString::fromLatin1(ColourDialogButtonBorder)));
    button->resize(width, height);
    return button;
}

bool IsCaptionClick(const QWidget* label, const QObject* watched, const QEvent* event)
{
    // The type test must come before the cast below, as the event is a mouse event only then.
    if (watched != label || event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint());
}

void ShareCaptionFont(const QVector<TPictureButton*>& row)
{
    // The starting font is taken from the first button, so an empty row has to stop here.
    if (row.isEmpty())
        return;
    // As the button fits its caption: its width less the border and 4 pixels each side.
    constexpr int CaptionMargin = 4;
    // Shrinking ends at 8 pixels even if a caption is still too wide. The font needs a pixel size:
    // one set in points reports -1 and is never reduced.
    constexpr int SmallestPixels = 8;
    QFont font = row.first()->font();
    // The font carries over from button to button and only shrinks, so it ends at the size the
    // tightest caption needs. A 90-pixel button with border 1 leaves 90 - 2 - 8 = 80 pixels.
    for (const TPictureButton* button : row) {
        const int available = button->width() - 2 * button->BorderWidth() - 2 * CaptionMargin;
        while (font.pixelSize() > SmallestPixels &&
               QFontMetrics(font).horizontalAdvance(button->Caption()) > available)
            font.setPixelSize(font.pixelSize() - 1);
    }
    for (TPictureButton* button : row)
        button->setFont(font);
}

bool KeepHiddenIfTicked(int answer, TFileService& files, bool TFileService::*hidden, bool muteErrors)
{
    // An OK with the box ticked arrives as 101, a plain OK as 1.
    if (answer < DialogCheckedBonus)
        return false;
    files.*hidden = true;
    // Declared outside the if so that the muting object lives until the function returns, and so
    // spans the save.
    std::optional<TErrorMessagesMuted> muted;
    if (muteErrors)
        muted.emplace(files.Session());
    files.SaveAppSettings();
    return true;
}

int ShowMessageOverWindow(TServices& services, const QString& title, const QString& message, int kind,
                          int width)
{
    return services.ShowUserDialog(title, message, kind, width);
}

TAcceptCancelButtons MakeAcceptCancelButtons(QWidget* parent, const QVector<QPixmap>& pictures, int top)
{
    TAcceptCancelButtons buttons;
    buttons.Cancel = new TPictureButton(parent);
    buttons.Cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons.Cancel->setAccessibleName(QStringLiteral("Cancel"));
    buttons.Cancel->SetPicture(pictures[0], pictures[1]);
    buttons.Accept = new TPictureButton(parent);
    buttons.Accept->setObjectName(QStringLiteral("btnAccept"));
    buttons.Accept->setAccessibleName(QStringLiteral("Accept"));
    buttons.Accept->SetPicture(pictures[2], pictures[3]);
    // The parent must already have its final width. At 300 the middle is 150: Cancel covers 94 to
    // 139 and Accept starts at 160, a 20-pixel gap.
    const int middle = parent->width() / 2;
    buttons.Cancel->setGeometry(middle - 56, top, 46, 46);
    buttons.Accept->setGeometry(middle + 10, top, 46, 46);
    return buttons;
}

} // namespace quillmap
