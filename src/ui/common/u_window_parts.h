// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QString>
#include <QVector>

class QEvent;
class QObject;
class QWidget;

namespace quillmap {

class TFileService;
class TPictureButton;
class TServices;

inline constexpr int DialogButtonHeight = 32;

// The flat caption button of the help, intro and diagnostics windows: border 1, bold white
// Tahoma caption, the message dialog's colours. Its accessible name is its caption.
TPictureButton* MakeDialogButton(const QString& caption, const QString& name, int width, int height,
                                 int fontPixels, QWidget* parent);

// Gives the caption buttons of one row the same caption font: the largest size, up to the one
// they have, at which every caption fits its button. A longer caption no longer shrinks alone.
void ShareCaptionFont(const QVector<TPictureButton*>& row);

// The round Cancel and Accept picture buttons of the small dialogs, side by side at the bottom centre;
// pictures holds Cancel's normal and hover pictures, then Accept's.
struct TAcceptCancelButtons {
    TPictureButton* Cancel = nullptr;
    TPictureButton* Accept = nullptr;
};
TAcceptCancelButtons MakeAcceptCancelButtons(QWidget* parent, const QVector<QPixmap>& pictures, int top);

// True for a left-button release inside label: the caption beside a check box, which toggles it.
bool IsCaptionClick(const QWidget* label, const QObject* watched, const QEvent* event);

// The message dialog shown from a window that stays open afterwards: the dialog lets the hook
// loose when it closes, so the flag is put back as it was.
// A message answered with its "Hide this notification?" box ticked (the answer carries
// DialogCheckedBonus) stays away from now on: the hidden flag is set and the application settings
// are saved, without a second error message about them when muteErrors. True when it was ticked.
bool KeepHiddenIfTicked(int answer, TFileService& files, bool TFileService::*hidden, bool muteErrors = false);

int ShowMessageOverWindow(TServices& services, const QString& title, const QString& message, int kind,
                          int width = 0);

} // namespace quillmap
