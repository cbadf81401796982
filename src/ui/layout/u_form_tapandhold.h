// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

#include <QPixmap>
#include <QVector>

class QLabel;
class QLineEdit;

namespace quillmap {

class TBaseKeyService;
class TFileService;
class TKBKey;
class TKey;
class TPictureButton;
class TServices;

class TFormTapAndHold;

// Frees the previous dialog and shows a new one over parent for a key's current actions and delay;
// true when the user accepted. The choice is then in the dialog's TapCode, HoldCode and Delay.
bool RunTapAndHoldDialog(TServices& services, QWidget* parent, const TBaseKeyService& service,
                         const TKey* tapKey, const TKey* holdKey, int delay);
// The dialog of the last opening, kept until the next one; null before the first.
TFormTapAndHold* CurrentTapAndHoldDialog();
// Where the keyboard hook's keys go while the dialog is visible; false when it is not.
bool TapAndHoldDialogInput(int code);

// The main window's step behind "Tap and Hold Action": the rules in their order, then the dialog.
// True when the user accepted and the key now carries the chosen action; the caller marks the
// change pending, redraws the key and updates the counters.
bool AssignTapAndHold(TServices& services, QWidget* parent, TBaseKeyService& service,
                      const TFileService& files, TKBKey* key);

// "Assign Tap and Hold Action": tap and hold actions taken from captured keys, and the delay.
class TFormTapAndHold : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 389;
    static constexpr int DesignHeight = 226;
    static constexpr int DefaultDelay = 250;

    TFormTapAndHold(TServices& services, const TBaseKeyService& service, QWidget* parent = nullptr);
    ~TFormTapAndHold() override;

    int TapCode = 0;
    int HoldCode = 0;
    int Delay = 0;

    QLabel* Label1 = nullptr;
    QLineEdit* eTapAction = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* eHoldAction = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* eTimingDelay = nullptr;
    TPictureButton* btnCancel = nullptr;
    TPictureButton* btnAccept = nullptr;
    QVector<QPixmap> imgListTiming;

    void FormCreate();
    void FormShow();
    // A key into the tap or hold field: the given one, else the focused one.
    void SetActionFromKey(int code, QLineEdit* field);
    void btnAcceptClick();
    void btnCancelClick();
    void eTimingDelayChange();
    // Up and Down step the delay; true when the key was one of them.
    bool eTimingDelayKeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TServices& FServices;
    const TBaseKeyService& FService;
};

} // namespace quillmap
