// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/u_form_tapandhold.h"

#include "formats/u_base_key_service.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/common/u_window_parts.h"
#include "ui/layout/u_form_timingdelays.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

namespace quillmap {

namespace {

// Lets the user pick a tap action, a hold action and a delay for one key, and writes an accepted
// choice to that key. AssignTapAndHold checks the rules, RunTapAndHoldDialog fills and runs the
// form, and the choice is then read from the form's TapCode, HoldCode and Delay. While the form is
// visible, captured keys arrive through TapAndHoldDialogInput and land in the focused action
// field, whereas ordinary typing there is swallowed by the event filter. One form is kept at a
// time and the next opening deletes it, so its values must be read before then.
const QString DelayRangeText =
    QStringLiteral("Please select a timing delay between 1ms and 999ms. To achieve a longer delay, insert "
                   "multiple delays back-to-back.");
// AssignTapAndHold compares this with the text CheckTapAndHoldRules returns. The wording has to
// match exactly, or the refusal falls through to the plain message without the custom button.
const QString FirmwareText =
    QStringLiteral("To utilize Tap and Hold Actions, please download and install the latest firmware.");
constexpr int FirmwareButtonWidth = 100;

// A QPointer turns null by itself when the form is destroyed by someone else, so the callers never
// see a dangling pointer. It is returned by reference so that RunTapAndHoldDialog can store the
// new form in it.
QPointer<TFormTapAndHold>& Instance()
{
    static QPointer<TFormTapAndHold> instance;
    return instance;
}

QLabel* MakeFieldLabel(const QString& name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setToolTip(hint);
    label->setAccessibleName(text);
    label->setStyleSheet(QStringLiteral("color: %1; font-family: Tahoma; font-size: 14px; font-weight: bold; "
                                        "background: transparent;")
                             .arg(QString::fromLatin1(ColourText)));
    return label;
}

QLineEdit* MakeField(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(accessibleName);
    field->setAlignment(Qt::AlignCenter);
    // Pasting from the context menu would change an action field's text without setting TapCode or
    // HoldCode, so the caption and the stored code would disagree.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setAcceptDrops(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: white; border: 1px solid %2; "
                                        "font-family: Tahoma; font-size: 15px; font-weight: bold; }")
                             .arg(QString::fromLatin1(ColourBackground), QString::fromLatin1(ColourBorder)));
    return field;
}

} // namespace

TFormTapAndHold* CurrentTapAndHoldDialog()
{
    return Instance();
}

bool TapAndHoldDialogInput(int code)
{
    TFormTapAndHold* form = Instance();
    // A closed form still exists until the next opening, so a non-null pointer alone does not mean
    // that the dialog is up.
    if (!form || !form->isVisible())
        return false;
    // With no field given, the focus decides. The result is true even if the code is unknown or
    // the focus is in the delay field, in which case the key changes nothing.
    form->SetActionFromKey(code, nullptr);
    return true;
}

bool RunTapAndHoldDialog(TServices& services, QWidget* parent, const TBaseKeyService& service,
                         const TKey* tapKey, const TKey* holdKey, int delay)
{
    // Pointers obtained earlier from CurrentTapAndHoldDialog are invalid from here on. Deleting
    // null on the first opening does nothing.
    delete Instance().data();
    auto* form = new TFormTapAndHold(services, service, parent);
    Instance() = form;
    // A key without a tap-and-hold time starts at 250. A value above the maximum is kept as it is
    // and refused only on Accept.
    if (delay <= 0)
        delay = TFormTapAndHold::DefaultDelay;
    form->eTimingDelay->setText(QString::number(delay));
    // setText has already run eTimingDelayChange; assigning afterwards makes Delay exactly the
    // number passed in.
    form->Delay = delay;
    // The field is named explicitly because the form is not shown yet and no field has the focus.
    // If the catalogue does not know the code, TapCode stays 0 and Accept asks for a tap action.
    if (tapKey)
        form->SetActionFromKey(tapKey->Code, form->eTapAction);
    else
        form->TapCode = 0;
    if (holdKey)
        form->SetActionFromKey(holdKey->Code, form->eHoldAction);
    else
        form->HoldCode = 0;
    // The result and the chosen values are read straight after this call, so it must not return
    // before done() has closed the form.
    services.RunWindow(*form);
    return form->result() == ModalResultOk;
}

bool AssignTapAndHold(TServices& services, QWidget* parent, TBaseKeyService& service,
                      const TFileService& files, TKBKey* key)
{
    if (!key)
        return false;
    // An empty string means that the rules allow the action. The check comes before the dialog, so
    // a refused key never opens it.
    const QString refusal =
        service.CheckTapAndHoldRules(key, files.KbdFirmware.Numbers, files.Session().DemoMode);
    if (!refusal.isEmpty()) {
        if (refusal == FirmwareText) {
            TCustomButtons buttons;
            AddDialogButton(buttons, QStringLiteral("OK"), CustomButtonOk, nullptr, FirmwareButtonWidth);
            services.ShowUserDialog(QStringLiteral("Tap and Hold"), refusal, DialogKindWarning, 0, QString(),
                                    buttons, DefaultDialogHeight, 0);
        } else {
            services.ShowUserDialog(QStringLiteral("Tap and Hold"), refusal, DialogKindWarning);
        }
        return false;
    }
    if (!RunTapAndHoldDialog(services, parent, service, key->TapKey.get(), key->HoldKey.get(),
                             key->TapHoldTime))
        return false;
    // The form is still there because accepting only closes it. Mind the argument order below: the
    // delay stands between the two codes.
    const TFormTapAndHold* form = CurrentTapAndHoldDialog();
    service.SetTapAndHold(key, form->TapCode, form->Delay, form->HoldCode);
    return true;
}

// The form keeps references to services and service and outlives the call that shows it, so both
// must exist until the form is deleted.
TFormTapAndHold::TFormTapAndHold(TServices& services, const TBaseKeyService& service, QWidget* parent)
    : TBaseForm(parent)
    , FServices(services)
    , FService(service)
{
    setObjectName(QStringLiteral("FormTapAndHold"));
    resize(DesignWidth, DesignHeight);
    imgListTiming = TimingButtonPictures();

    Label1 = MakeFieldLabel(
        QStringLiteral("Label1"), QStringLiteral("Tap Action"),
        QStringLiteral("Designate the action sent when the key is tapped and released faster than the delay"),
        this);
    Label2 = MakeFieldLabel(
        QStringLiteral("Label2"), QStringLiteral("Hold Action"),
        QStringLiteral("Designate the action sent when the key is held longer than the delay"), this);
    Label3 = MakeFieldLabel(
        QStringLiteral("Label3"), QStringLiteral("Delay (1-999ms)"),
        QStringLiteral("Designate the time interval used to differentiate between the Tap and Hold actions"),
        this);
    // The accessible names are taken from the labels, so the labels have to be created first.
    eTapAction = MakeField(QStringLiteral("eTapAction"), Label1->text(), this);
    eHoldAction = MakeField(QStringLiteral("eHoldAction"), Label2->text(), this);
    eTimingDelay = MakeField(QStringLiteral("eTimingDelay"), Label3->text(), this);
    // Digits only, at most three typed; a longer delay set from the file shows whole and is refused.
    eTimingDelay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), eTimingDelay));
    // Rows are 38 apart and 28 high, which leaves 10 between them; the wider fields end at 180 +
    // 180 = 360, inside the design width of 389.
    const int labelLeft = 24;
    const int fieldLeft = 180;
    Label1->setGeometry(labelLeft, 48, 150, 28);
    eTapAction->setGeometry(fieldLeft, 48, 180, 28);
    Label2->setGeometry(labelLeft, 86, 150, 28);
    eHoldAction->setGeometry(fieldLeft, 86, 180, 28);
    Label3->setGeometry(labelLeft, 124, 150, 28);
    eTimingDelay->setGeometry(fieldLeft, 124, 80, 28);
    for (QLineEdit* field : {eTapAction, eHoldAction, eTimingDelay})
        field->installEventFilter(this);
    connect(eTimingDelay, &QLineEdit::textChanged, this, &TFormTapAndHold::eTimingDelayChange);

    const TAcceptCancelButtons buttons = MakeAcceptCancelButtons(this, imgListTiming, DesignHeight - 58);
    btnCancel = buttons.Cancel;
    btnAccept = buttons.Accept;
    connect(btnCancel, &TPictureButton::clicked, this, &TFormTapAndHold::btnCancelClick);
    connect(btnAccept, &TPictureButton::clicked, this, &TFormTapAndHold::btnAcceptClick);
    FormCreate();
}

TFormTapAndHold::~TFormTapAndHold() = default;

void TFormTapAndHold::FormCreate()
{
    SetTitle(QStringLiteral("Assign Tap and Hold Action"));
    setAccessibleName(Title());
}

void TFormTapAndHold::FormShow()
{
    // Focus starts in the tap field, so the first captured key becomes the tap action without a
    // click.
    eTapAction->setFocus();
    eTapAction->deselect();
    eTapAction->setCursorPosition(0);
}

void TFormTapAndHold::showEvent(QShowEvent* event)
{
    TBaseForm::showEvent(event);
    FormShow();
}

void TFormTapAndHold::SetActionFromKey(int code, QLineEdit* field)
{
    if (code == 0)
        return;
    // The copy belongs to this function and is freed on return; only its long name is kept, as the
    // field's text.
    const std::unique_ptr<TKey> key = FService.CatalogueKeyCopy(code);
    if (!key)
        return;
    // Text and code are set together so that what the user sees is what gets assigned. Without a
    // given field, and with neither action field focused, both branches are skipped.
    if (field == eTapAction || eTapAction->hasFocus()) {
        eTapAction->setText(key->LongName);
        TapCode = code;
    } else if (field == eHoldAction || eHoldAction->hasFocus()) {
        eHoldAction->setText(key->LongName);
        HoldCode = code;
    }
}

void TFormTapAndHold::eTimingDelayChange()
{
    Delay = DelayFromText(eTimingDelay->text());
}

bool TFormTapAndHold::eTimingDelayKeyDown(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // The step starts from the text shown and not from Delay. Returning true afterwards makes the
    // event filter consume the arrow key.
    const int value = SteppedDelay(eTimingDelay->text(), key == Qt::Key_Up ? 1 : -1);
    eTimingDelay->setText(QString::number(value));
    Delay = value;
    return true;
}

void TFormTapAndHold::btnAcceptClick()
{
    QString refusal;
    // Only the first failed check is reported, in the order delay, tap, hold. A delay of 1500
    // taken from the file is caught here, since setText does not apply the validator.
    if (Delay < MinimumDelay || Delay > MaximumDelay)
        refusal = DelayRangeText;
    else if (TapCode == 0)
        refusal = QStringLiteral("Plese select a Tap Action");
    else if (HoldCode == 0)
        refusal = QStringLiteral("Plese select a Hold Action");
    if (refusal.isEmpty()) {
        done(ModalResultOk);
        return;
    }
    // The hook keeps capturing for the action fields after the message.
    ShowMessageOverWindow(FServices, QStringLiteral("Tap and Hold Action"), refusal, DialogKindError);
}

void TFormTapAndHold::btnCancelClick()
{
    // The fields keep whatever was picked, but RunTapAndHoldDialog returns false, so
    // AssignTapAndHold leaves the key alone.
    done(ModalResultCancel);
}

bool TFormTapAndHold::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == eTapAction || watched == eHoldAction) {
        // eTapActionKeyDown, eHoldActionKeyDown: typing never reaches the action fields, only
        // captured keys do.
        if (type == QEvent::KeyPress || type == QEvent::InputMethod || type == QEvent::Drop)
            return true;
    }
    // The type test comes first because the cast to QKeyEvent is valid only for key events. Keys
    // other than Up and Down go on to the base class and then to the field.
    if (watched == eTimingDelay && type == QEvent::KeyPress &&
        eTimingDelayKeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return TBaseForm::eventFilter(watched, event);
}

} // namespace quillmap
