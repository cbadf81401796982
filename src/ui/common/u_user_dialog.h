// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;

namespace quillmap {

class TPictureButton;

// Kinds of message, choosing the picture.
inline constexpr int DialogKindWarning = 0;
inline constexpr int DialogKindError = 1;
inline constexpr int DialogKindInformation = 2;
inline constexpr int DialogKindQuestion = 3;
inline constexpr int DialogKindSettingsDark = 5;
inline constexpr int DialogKindSettingsLight = 6;

// Standard buttons, as bits of the button flags.
inline constexpr int DialogButtonYes = 1;
inline constexpr int DialogButtonNo = 2;
inline constexpr int DialogButtonOk = 4;
inline constexpr int DialogButtonCancel = 8;
// With Yes and No: Enter answers No, for questions where Yes would replace the user's data.
inline constexpr int DialogDefaultNo = 16;

// Kinds of an extra button without a handler of its own.
inline constexpr int CustomButtonOk = 1;
inline constexpr int CustomButtonCancel = 2;
inline constexpr int CustomButtonYes = 4;
inline constexpr int CustomButtonNo = 5;

// Added to the result when the dialog had a check box and it was ticked.
inline constexpr int DialogCheckedBonus = 100;
inline constexpr int DefaultDialogHeight = 210;
inline constexpr char HideNotificationText[] = "Hide this notification?";

// An extra button of the message dialog. With a handler the button only runs it (the handler
// may end the dialog with CloseUserDialog); without one its kind decides how it closes.
struct TCustomButton {
    QString Caption;
    int Width = 0;
    std::function<void()> OnClick;
    int Kind = 0;
};
using TCustomButtons = QVector<TCustomButton>;

void AddDialogButton(TCustomButtons& list, const QString& caption, int kind, std::function<void()> handler,
                     int width);

// Everything a message dialog is asked to show. ButtonCaptions lists the captions of all its
// buttons, standard then extra, left to right.
struct TUserDialogRequest {
    QString Title;
    QString Message;
    int Kind = DialogKindWarning;
    int Width = 0;
    int Height = DefaultDialogHeight;
    int ButtonFlags = DialogButtonOk;
    QString CheckText;
    QStringList ButtonCaptions;
    TCustomButtons ExtraButtons;
};

TUserDialogRequest MakeUserDialogRequest(const QString& title, const QString& message, int kind,
                                         int width = 0, const QString& checkText = QString(),
                                         const TCustomButtons& extraButtons = TCustomButtons(),
                                         int height = DefaultDialogHeight, int buttonFlags = DialogButtonOk);

// Asks answer for the result of request in place of the modal dialog, with the keyboard hook
// suspended meanwhile; this is how every message dialog is asked (TServices::ShowUserDialog). An
// answer that stands in for the dialog (a test's) may play a click on an extra button: when that
// button's handler calls CloseUserDialog, the result given there is the answer instead.
using TUserDialogAnswer = std::function<int(const TUserDialogRequest& request)>;
int AnswerUserDialogRequest(const TUserDialogAnswer& answer, const TUserDialogRequest& request);

// Shows the real dialog modally over parent (centred on it) and returns the result of the button
// that closed it: 1 OK, 2 Cancel (also Esc and the close button), 6 Yes, 7 No; plus 100 when a
// check text was given and the box is ticked. An extra button's handler ends it with CloseUserDialog.
int RunUserDialog(const TUserDialogRequest& request, QWidget* parent);

// Ends the open dialog with the given result; always lets the keyboard hook work again.
void CloseUserDialog(int result);

class TFormUserDialog;
// The dialog shown last; null once it is gone.
TFormUserDialog* CurrentUserDialog();

class TFormUserDialog : public TBaseForm {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 581;
    static constexpr int DesignHeight = 206;
    static constexpr int MessageLeft = 88;
    static constexpr int MessageTop = 34;
    static constexpr int MessageDesignWidth = 472;
    static constexpr int MessageDesignHeight = 126;
    static constexpr int StandardButtonWidth = 90;
    static constexpr int ButtonHeight = 32;
    static constexpr int ButtonGap = 10;
    static constexpr int PictureCount = 6;
    static constexpr int PictureSize = 32;

    explicit TFormUserDialog(QWidget* parent = nullptr);
    ~TFormUserDialog() override;

    // Fills and lays out the dialog for a request and makes it the current dialog; showing it
    // is left to the caller.
    void Prepare(const TUserDialogRequest& request);
    // The modal result with the check box folded in.
    int FinalResult() const;

    static int PictureForKind(int kind);
    int PictureIndex() const { return FPictureIndex; }
    int ButtonTop() const { return FButtonTop; }
    QVector<TPictureButton*> Buttons() const;

    QLabel* imgDialog = nullptr;
    QLabel* lblMessage = nullptr;
    QCheckBox* chkCheckBox = nullptr;
    QLabel* lblCheckBox = nullptr;
    std::array<QPixmap, PictureCount> ilDialog;

protected:
    void FormKeyDown(QKeyEvent* event) override;
    void FormResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class THandler { None, Custom, Ok, Cancel, Yes, No };
    struct TDialogButton {
        TPictureButton* Button = nullptr;
        THandler Handler = THandler::None;
    };

    void AddButton(const QString& caption, int width, THandler handler, const std::function<void()>& custom);
    void LayOutButtons(int newestWidth);
    void LoadPictures();
    void ShowPicture(int index);

    void btnOkClick();
    void btnCancelClick();
    void btnYesClick();
    void btnNoClick();
    void lblCheckBoxClick();

    QVector<TDialogButton> FButtons;
    QString FCheckText;
    int FPictureIndex = DialogKindQuestion;
    int FButtonTop = 0;
    bool FDefaultNo = false;
};

} // namespace quillmap
