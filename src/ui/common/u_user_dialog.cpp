// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_user_dialog.h"

#include "ui/common/u_key_hook.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <optional>

namespace quillmap {

namespace {

constexpr int MessageFontPixels = 16;
constexpr int CheckFontPixels = 13;
constexpr int ButtonFontPixels = 14;
constexpr int ButtonLineGap = 5;
constexpr int CheckBoxLeft = 20;
constexpr int CheckBoxSide = 16;
constexpr int CheckLabelGap = 6;
// With more than two extra buttons the check box goes under the button line.
constexpr int ManyButtonsGrowth = 25;
constexpr int ManyButtonsCheckDrop = 40;

// The order is tied to the indexes PictureForKind returns and to PictureNames below; change all
// three together.
constexpr std::array<const char*, TFormUserDialog::PictureCount> PictureResources = {
    ":/dialog_warning.svg",  ":/dialog_error.svg",         ":/dialog_information.svg",
    ":/dialog_question.svg", ":/dialog_settings_dark.svg", ":/dialog_settings_light.svg"};
constexpr std::array<const char*, TFormUserDialog::PictureCount> PictureNames = {
    "Warning", "Error", "Information", "Question", "Settings", "Settings"};

// The QPointer turns null when the dialog is destroyed, so CurrentUserDialog never returns a
// deleted window.
QPointer<TFormUserDialog>& CurrentDialogRef()
{
    static QPointer<TFormUserDialog> dialog;
    return dialog;
}

// While an answer stands in for the dialog, CloseUserDialog leaves its result here.
struct TAnswerInProgress {
    // Stays empty until CloseUserDialog is called, which tells "not closed by a handler" from any
    // result number.
    std::optional<int> ClosedWith;
};
// Points into the stack frame of the innermost running AnswerUserDialogRequest; null when there is
// none or while a real dialog runs.
TAnswerInProgress* AnswerInProgress = nullptr;

} // namespace

// A handler takes precedence over the kind once Prepare builds the button, and a width of 0 or
// less becomes the standard width.
void AddDialogButton(TCustomButtons& list, const QString& caption, int kind, std::function<void()> handler,
                     int width)
{
    list.append(TCustomButton{caption, width, std::move(handler), kind});
}

TUserDialogRequest MakeUserDialogRequest(const QString& title, const QString& message, int kind, int width,
                                         const QString& checkText, const TCustomButtons& extraButtons,
                                         int height, int buttonFlags)
{
    TUserDialogRequest request;
    request.Title = title;
    request.Message = message;
    request.Kind = kind;
    request.Width = width;
    request.Height = height;
    request.ButtonFlags = buttonFlags;
    request.CheckText = checkText;
    request.ExtraButtons = extraButtons;
    // The captions are listed in the order in which Prepare adds the buttons: Yes, No, OK, Cancel,
    // then the extra ones. Keep the two in step, so that a position in this list means the same
    // button in the window.
    if (buttonFlags & DialogButtonYes)
        request.ButtonCaptions << QStringLiteral("Yes");
    if (buttonFlags & DialogButtonNo)
        request.ButtonCaptions << QStringLiteral("No");
    if (buttonFlags & DialogButtonOk)
        request.ButtonCaptions << QStringLiteral("OK");
    if (buttonFlags & DialogButtonCancel)
        request.ButtonCaptions << QStringLiteral("Cancel");
    for (const TCustomButton& button : extraButtons)
        request.ButtonCaptions << button.Caption;
    return request;
}

int AnswerUserDialogRequest(const TUserDialogAnswer& answer, const TUserDialogRequest& request)
{
    const TKeyHookSuspension suspension;
    TAnswerInProgress inProgress;
    // A handler may ask another question while this one is being answered. The outer record is put
    // back afterwards, so a later CloseUserDialog reaches the right question.
    TAnswerInProgress* outer = AnswerInProgress;
    AnswerInProgress = &inProgress;
    const int answered = answer(request);
    AnswerInProgress = outer;
    // A result left by CloseUserDialog wins over the number the answer returned. When the answer
    // ran the real dialog, nothing was left here and the returned number, with any bonus for the
    // ticked box, goes through.
    return inProgress.ClosedWith.value_or(answered);
}

int RunUserDialog(const TUserDialogRequest& request, QWidget* parent)
{
    // The real dialog closes itself: CloseUserDialog must reach it, not an answer further out.
    TAnswerInProgress* outer = AnswerInProgress;
    AnswerInProgress = nullptr;
    int result = ModalResultNone;
    // The parent may be destroyed while exec runs and take the dialog with it. The QPointer is
    // then null, so the dialog is neither read nor deleted a second time and the result stays
    // ModalResultNone.
    QPointer<TFormUserDialog> dialog = new TFormUserDialog(parent);
    dialog->Prepare(request);
    dialog->exec();
    if (dialog) {
        result = dialog->FinalResult();
        delete dialog;
    }
    AnswerInProgress = outer;
    return result;
}

void CloseUserDialog(int result)
{
    if (AnswerInProgress != nullptr) {
        AnswerInProgress->ClosedWith = result;
    } else if (TFormUserDialog* dialog = CurrentUserDialog(); dialog != nullptr && dialog->isVisible()) {
        dialog->done(result);
    }
}

TFormUserDialog* CurrentUserDialog()
{
    return CurrentDialogRef();
}

TFormUserDialog::TFormUserDialog(QWidget* parent)
    : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FormUserDialog"));
    resize(DesignWidth, DesignHeight);

    imgDialog = new QLabel(this);
    imgDialog->setObjectName(QStringLiteral("imgDialog"));
    imgDialog->setAlignment(Qt::AlignCenter);
    imgDialog->setGeometry(0, MessageTop, MessageLeft, MessageDesignHeight);

    QFont messageFont(QStringLiteral("Tahoma"));
    messageFont.setPixelSize(MessageFontPixels);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setFont(messageFont);
    // Messages are shown literally: a "<" in one, say from a file name, is not read as markup.
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblMessage->setGeometry(MessageLeft, MessageTop, MessageDesignWidth, MessageDesignHeight);

    QFont checkFont(QStringLiteral("Tahoma"));
    checkFont.setPixelSize(CheckFontPixels);
    chkCheckBox = new QCheckBox(this);
    chkCheckBox->setObjectName(QStringLiteral("chkCheckBox"));
    // Keeps the keyboard focus off the box, so a click on it does not take the focus from
    // elsewhere in the dialog.
    chkCheckBox->setFocusPolicy(Qt::NoFocus);
    // The platform's box is drawn for light windows; this one matches the dark frame.
    chkCheckBox->setStyleSheet(
        QStringLiteral(
            "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %1; background: %2; }"
            "QCheckBox::indicator:hover { border-color: %3; }"
            "QCheckBox::indicator:checked { background: %3; border-color: %3;"
            " image: url(:/dialog_check_mark.svg); }")
            .arg(QLatin1String(ColourBorder), QLatin1String(ColourPanel), QLatin1String(ColourHighlight)));
    chkCheckBox->resize(CheckBoxSide, CheckBoxSide);
    chkCheckBox->hide();
    lblCheckBox = new QLabel(this);
    lblCheckBox->setObjectName(QStringLiteral("lblCheckBox"));
    lblCheckBox->setFont(checkFont);
    lblCheckBox->setTextFormat(Qt::PlainText);
    lblCheckBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblCheckBox->setCursor(Qt::PointingHandCursor);
    // A plain QLabel has no clicked signal; eventFilter catches the click and toggles the box.
    lblCheckBox->installEventFilter(this);
    lblCheckBox->hide();

    // The pictures must be loaded before ShowPicture, which copies one of them into the label.
    LoadPictures();
    ShowPicture(DialogKindQuestion);
}

TFormUserDialog::~TFormUserDialog() = default;

int TFormUserDialog::PictureForKind(int kind)
{
    switch (kind) {
    case DialogKindWarning:
        return 0;
    case DialogKindError:
        return 1;
    case DialogKindInformation:
        return 2;
    case DialogKindQuestion:
        return 3;
    case DialogKindSettingsDark:
        return 4;
    case DialogKindSettingsLight:
        return 5;
    default:
        // An unknown kind gets the question picture, the same one the constructor shows.
        return 3;
    }
}

void TFormUserDialog::LoadPictures()
{
    const qreal dpr = devicePixelRatioF();
    for (int i = 0; i < PictureCount; ++i)
        ilDialog[i] =
            SvgPixmap(QString::fromLatin1(PictureResources[i]), QSize(PictureSize, PictureSize), dpr);
}

void TFormUserDialog::ShowPicture(int index)
{
    FPictureIndex = index;
    imgDialog->setPixmap(ilDialog[index]);
    imgDialog->setAccessibleName(QString::fromLatin1(PictureNames[index]));
}

// Fills the dialog from the request: sizes first, then buttons, then the check box, as each step
// uses positions set by the one before. Call it once per dialog, since buttons are appended to
// those already there.
void TFormUserDialog::Prepare(const TUserDialogRequest& request)
{
    CurrentDialogRef() = this;

    SetTitle(request.Title);
    lblMessage->setText(request.Message);
    lblMessage->setAccessibleName(request.Message);

    // The message area takes up whatever height the dialog gains or loses against its design.
    const int messageHeight = qMax(0, request.Height + MessageDesignHeight - DesignHeight);
    // A width of 0 keeps the present width, which the constructor set to the design's.
    const int dialogWidth = request.Width > 0 ? request.Width : width();
    resize(dialogWidth, request.Height);
    lblMessage->setGeometry(MessageLeft, MessageTop, dialogWidth - (DesignWidth - MessageDesignWidth),
                            messageHeight);
    imgDialog->setGeometry(0, MessageTop, MessageLeft, messageHeight);
    // Must be set before the first AddButton, which places the buttons at this height.
    FButtonTop = MessageTop + messageHeight + ButtonLineGap;

    ShowPicture(PictureForKind(request.Kind));
    // The flag counts only together with a No button, so Return cannot give an answer the dialog
    // does not offer.
    FDefaultNo = (request.ButtonFlags & DialogDefaultNo) && (request.ButtonFlags & DialogButtonNo);

    if (request.ButtonFlags & DialogButtonYes)
        AddButton(QStringLiteral("Yes"), StandardButtonWidth, THandler::Yes, {});
    if (request.ButtonFlags & DialogButtonNo)
        AddButton(QStringLiteral("No"), StandardButtonWidth, THandler::No, {});
    if (request.ButtonFlags & DialogButtonOk)
        AddButton(QStringLiteral("OK"), StandardButtonWidth, THandler::Ok, {});
    if (request.ButtonFlags & DialogButtonCancel)
        AddButton(QStringLiteral("Cancel"), StandardButtonWidth, THandler::Cancel, {});
    for (const TCustomButton& extra : request.ExtraButtons) {
        THandler handler = THandler::None;
        // The button's own handler comes first; its kind matters only without one.
        if (extra.OnClick)
            handler = THandler::Custom;
        else if (extra.Kind == CustomButtonOk)
            handler = THandler::Ok;
        else if (extra.Kind == CustomButtonYes)
            handler = THandler::Yes;
        else if (extra.Kind == CustomButtonNo)
            handler = THandler::No;
        else if (extra.Kind == CustomButtonCancel)
            handler = THandler::Cancel;
        AddButton(extra.Caption, extra.Width > 0 ? extra.Width : StandardButtonWidth, handler, extra.OnClick);
    }

    // Kept for FinalResult, which ignores the check box when the text is empty.
    FCheckText = request.CheckText;
    if (FCheckText.isEmpty()) {
        chkCheckBox->hide();
        lblCheckBox->hide();
        return;
    }
    lblCheckBox->setText(FCheckText);
    lblCheckBox->setAccessibleName(FCheckText);
    chkCheckBox->setAccessibleName(FCheckText);
    int checkTop = FButtonTop;
    // With three extra buttons, for example, the dialog grows by 25 and the box moves 40 below its
    // usual place. FButtonTop is unchanged, so the buttons stay where they are.
    if (request.ExtraButtons.size() > 2) {
        resize(width(), height() + ManyButtonsGrowth);
        checkTop += ManyButtonsCheckDrop;
    }
    // Box and label are centred on the button line, and no taller than the box, so that moved
    // under the buttons they still clear the bottom border.
    checkTop += (ButtonHeight - CheckBoxSide) / 2;
    chkCheckBox->move(CheckBoxLeft, checkTop);
    const int labelLeft = chkCheckBox->x() + chkCheckBox->width() + CheckLabelGap;
    lblCheckBox->setGeometry(labelLeft, checkTop,
                             lblCheckBox->fontMetrics().horizontalAdvance(FCheckText) + CheckLabelGap,
                             CheckBoxSide);
    chkCheckBox->show();
    lblCheckBox->show();
}

int TFormUserDialog::FinalResult() const
{
    int value = result();
    // An OK with the box ticked gives ModalResultOk + DialogCheckedBonus; the caller has to take
    // the bonus off to learn the button.
    if (!FCheckText.isEmpty() && chkCheckBox->isChecked())
        value += DialogCheckedBonus;
    return value;
}

QVector<TPictureButton*> TFormUserDialog::Buttons() const
{
    QVector<TPictureButton*> buttons;
    for (const TDialogButton& entry : FButtons)
        buttons.append(entry.Button);
    return buttons;
}

void TFormUserDialog::AddButton(const QString& caption, int width, THandler handler,
                                const std::function<void()>& custom)
{
    auto* button = MakeDialogButton(caption, QStringLiteral("btn%1").arg(FButtons.size() + 1), width,
                                    ButtonHeight, ButtonFontPixels, this);
    switch (handler) {
    case THandler::Custom:
        // The lambda holds its own copy of the handler, so it does not depend on the request. The
        // click does not close the dialog by itself; the handler does so through CloseUserDialog.
        connect(button, &TPictureButton::clicked, this, [custom] { custom(); });
        break;
    case THandler::Ok:
        connect(button, &TPictureButton::clicked, this, &TFormUserDialog::btnOkClick);
        break;
    case THandler::Cancel:
        connect(button, &TPictureButton::clicked, this, &TFormUserDialog::btnCancelClick);
        break;
    case THandler::Yes:
        connect(button, &TPictureButton::clicked, this, &TFormUserDialog::btnYesClick);
        break;
    case THandler::No:
        connect(button, &TPictureButton::clicked, this, &TFormUserDialog::btnNoClick);
        break;
    case THandler::None:
        break;
    }
    button->show();
    FButtons.append(TDialogButton{button, handler});
    // Each new button moves the earlier ones to the left, so the whole line is placed again.
    LayOutButtons(width);
}

void TFormUserDialog::LayOutButtons(int newestWidth)
{
    // From the right, with the newest button's width for all: the last button ends one gap
    // before the right side.
    const int n = static_cast<int>(FButtons.size());
    // With two buttons and a width of 90, the second starts at width() - 90 - ButtonGap and the
    // first at width() - 180 - 2 * ButtonGap.
    for (int i = 0; i < n; ++i)
        FButtons[i].Button->move(width() - (n - i) * newestWidth - (n - i) * ButtonGap, FButtonTop);
}

// The sizes are read in design units, so the window's scale does not enter the sum. A dialog 50
// wider gets a label 50 wider, while the height Prepare chose is kept.
void TFormUserDialog::FormResize()
{
    TBaseForm::FormResize();
    // The message area keeps its right margin when the width changes.
    if (lblMessage != nullptr)
        lblMessage->resize(DesignGeometry(this).width() - (DesignWidth - MessageDesignWidth),
                           DesignGeometry(lblMessage).height());
}

void TFormUserDialog::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Return answers No directly here, even when a Yes or OK button is present.
        if (FDefaultNo) {
            done(ModalResultNo);
            return;
        }
        // Works on a copy, so the loop does not depend on FButtons while click handlers run.
        const QVector<TDialogButton> buttons = FButtons;
        for (const TDialogButton& entry : buttons) {
            // Extra buttons of kind OK or Yes without a handler of their own count too. Custom
            // buttons do not react to Return; if no button matches, the key is accepted and
            // nothing happens.
            if (entry.Handler == THandler::Ok || entry.Handler == THandler::Yes)
                entry.Button->click();
        }
    } else if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Escape gives Cancel even if the dialog shows no Cancel button, so callers must expect
        // that result.
        done(ModalResultCancel);
    }
}

bool TFormUserDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the caption acts as one on the small box and goes no further.
    if (IsCaptionClick(lblCheckBox, watched, event)) {
        lblCheckBoxClick();
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

void TFormUserDialog::btnOkClick()
{
    // done stores the result and ends exec; RunUserDialog then reads it through FinalResult.
    done(ModalResultOk);
}

void TFormUserDialog::btnCancelClick()
{
    done(ModalResultCancel);
}

void TFormUserDialog::btnYesClick()
{
    done(ModalResultYes);
}

void TFormUserDialog::btnNoClick()
{
    done(ModalResultNo);
}

void TFormUserDialog::lblCheckBoxClick()
{
    chkCheckBox->toggle();
}

} // namespace quillmap
