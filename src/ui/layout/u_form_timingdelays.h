// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

#include <QPixmap>
#include <QVector>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace quillmap {

class TPictureButton;
class TServices;

inline constexpr int MinimumDelay = 1;
inline constexpr int MaximumDelay = 999;

// The delay a field's text steps to with Up (+1) or Down (-1): text that is no number counts as 0,
// and the result stays within 1 to 999.
int SteppedDelay(const QString& text, int step);
// The text as a whole number, or -1.
int DelayFromText(const QString& text);
// The four pictures of a dialog's Cancel and Accept buttons: 0 cancel, 1 cancel highlighted,
// 2 accept, 3 accept highlighted.
QVector<QPixmap> TimingButtonPictures();

class TFormTimingDelays;

// Frees the previous dialog, shows a new one modally over parent and returns 0 for the random delay,
// 1 to 999 for a custom delay, -1 when cancelled.
int RunTimingDelayDialog(TServices& services, QWidget* parent);
// The dialog of the last opening, kept until the next one; null before the first.
TFormTimingDelays* CurrentTimingDelaysDialog();

// "Macro Timing Delays": a random delay or a custom delay of 1 to 999 ms for the macro editor.
class TFormTimingDelays : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 352;
    static constexpr int DesignHeight = 175;

    explicit TFormTimingDelays(TServices& services, QWidget* parent = nullptr);
    ~TFormTimingDelays() override;

    int CustomDelay = 0;

    QRadioButton* rbRandom = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* eCustomDelay = nullptr;
    TPictureButton* btnCancel = nullptr;
    TPictureButton* btnAccept = nullptr;
    QVector<QPixmap> imgListTiming;

    void FormCreate();
    void Label1Click();
    void btnAcceptClick();
    void btnCancelClick();
    void eCustomDelayChange();
    // Up and Down step the delay; true when the key was one of them.
    bool eCustomDelayKeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TServices& FServices;
};

} // namespace quillmap
