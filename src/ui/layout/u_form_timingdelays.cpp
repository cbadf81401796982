// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/u_form_timingdelays.h"

#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace quillmap {

namespace {

// Asks for the delay to put into a macro and hands it back as one number. RunTimingDelayDialog
// builds the form, runs it modally and reads its state once it has closed. The form holds two
// rival choices, rbRandom and the typed delay: a change of the text fills CustomDelay and clears
// rbRandom, while a checked rbRandom outranks CustomDelay. The closed form stays in place until
// the next run, so CurrentTimingDelaysDialog can still give access to it.
const QString DelayRangeText =
    QStringLiteral("Please select a timing delay between 1ms and 999ms. To achieve a longer delay, insert "
                   "multiple delays back-to-back.");

// A QPointer turns null by itself when the dialog is destroyed, for example together with its
// parent, so the delete in RunTimingDelayDialog then gets null instead of a stale address.
QPointer<TFormTimingDelays>& Instance()
{
    static QPointer<TFormTimingDelays> instance;
    return instance;
}

QString FieldStyle()
{
    return QStringLiteral(
               "QLineEdit { background: %1; color: white; border: 1px solid %2; font-family: Tahoma; "
               "font-size: 15px; font-weight: bold; }")
        .arg(QString::fromLatin1(ColourBackground), QString::fromLatin1(ColourBorder));
}

QString LabelStyle()
{
    return QStringLiteral("color: %1; font-family: Tahoma; font-size: 14px; font-weight: bold; background: "
                          "transparent;")
        .arg(QString::fromLatin1(ColourText));
}

} // namespace

int DelayFromText(const QString& text)
{
    bool ok = false;
    // No range is checked here: "0" gives 0 and "abc" or an empty text gives -1, both outside 1 to
    // 999, so the range tests in the form refuse them.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

int SteppedDelay(const QString& text, int step)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // The step comes before the clamp: "999" with +1 makes 1000 and ends at 999, an empty text
    // with -1 makes -1 and ends at 1.
    return qBound(MinimumDelay, (ok ? value : 0) + step, MaximumDelay);
}

QVector<QPixmap> TimingButtonPictures()
{
    const QSize size(46, 46);
    const QPixmap cancel = SvgPixmap(QStringLiteral(":/icon_cancel.svg"), size);
    const QPixmap accept = SvgPixmap(QStringLiteral(":/icon_done.svg"), size);
    const QColor highlight(QString::fromLatin1(ColourHighlight));
    return {cancel, TintedPixmap(cancel, highlight), accept, TintedPixmap(accept, highlight)};
}

TFormTimingDelays* CurrentTimingDelaysDialog()
{
    return Instance();
}

int RunTimingDelayDialog(TServices& services, QWidget* parent)
{
    delete Instance().data();
    auto* form = new TFormTimingDelays(services, parent);
    // Stored before the window runs, so CurrentTimingDelaysDialog returns this form while it is
    // still open.
    Instance() = form;
    services.RunWindow(*form);
    if (form->result() != ModalResultOk)
        return -1;
    // Tested first, because CustomDelay keeps its value when random is picked afterwards: typing
    // 50 and then clicking Label1 returns 0.
    if (form->rbRandom->isChecked())
        return 0;
    // The same range test as in btnAcceptClick, so the result holds to 1 to 999 whatever ended the
    // form with ModalResultOk.
    if (form->CustomDelay >= MinimumDelay && form->CustomDelay <= MaximumDelay)
        return form->CustomDelay;
    return -1;
}

TFormTimingDelays::TFormTimingDelays(TServices& services, QWidget* parent)
    : TBaseForm(parent)
    , FServices(services)
{
    setObjectName(QStringLiteral("FormTimingDelays"));
    resize(DesignWidth, DesignHeight);
    imgListTiming = TimingButtonPictures();

    rbRandom = new QRadioButton(this);
    rbRandom->setObjectName(QStringLiteral("rbRandom"));
    rbRandom->setAccessibleName(QStringLiteral("Random Delay (1-150ms)"));
    // Without auto-exclusion a second click clears the button, and eCustomDelayChange can uncheck
    // it although no other button takes over.
    rbRandom->setAutoExclusive(false);
    rbRandom->setGeometry(30, 50, 20, 24);
    // The platform's own indicator is dark grey on the dark background: a ring that shows.
    rbRandom->setStyleSheet(
        QStringLiteral("QRadioButton::indicator { width: 14px; height: 14px; border-radius: 8px; "
                       "border: 2px solid %1; background: %2; }"
                       "QRadioButton::indicator:checked { background: qradialgradient(cx: 0.5, "
                       "cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %3, stop: 0.55 %3, "
                       "stop: 0.65 %2, stop: 1 %2); }"
                       "QRadioButton::indicator:hover { border-color: %3; }")
            .arg(QString::fromLatin1(ColourText), QString::fromLatin1(ColourBackground),
                 QString::fromLatin1(ColourHighlight)));
    Label1 = new QLabel(QStringLiteral("Random Delay (1-150ms)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(Label1->text());
    Label1->setStyleSheet(LabelStyle());
    Label1->setGeometry(54, 50, 260, 24);
    // QLabel has no clicked signal, so the filter turns a mouse release on the text into
    // Label1Click.
    Label1->installEventFilter(this);

    Label2 = new QLabel(QStringLiteral("Custom Delay (1-999ms)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAccessibleName(Label2->text());
    Label2->setStyleSheet(LabelStyle());
    Label2->setGeometry(54, 88, 200, 24);
    eCustomDelay = new QLineEdit(this);
    eCustomDelay->setObjectName(QStringLiteral("eCustomDelay"));
    eCustomDelay->setAccessibleName(Label2->text());
    eCustomDelay->setAlignment(Qt::AlignCenter);
    // At most three characters typed; a validator rather than a length limit, so a longer text
    // set from outside shows as it is and is refused rather than silently cut.
    eCustomDelay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,3}")), eCustomDelay));
    eCustomDelay->setStyleSheet(FieldStyle());
    eCustomDelay->setGeometry(250, 86, 60, 28);
    eCustomDelay->installEventFilter(this);
    // textChanged, unlike textEdited, also fires for setText, so a stepped value reaches
    // eCustomDelayChange just as a typed one does.
    connect(eCustomDelay, &QLineEdit::textChanged, this, &TFormTimingDelays::eCustomDelayChange);

    const TAcceptCancelButtons buttons = MakeAcceptCancelButtons(this, imgListTiming, DesignHeight - 56);
    btnCancel = buttons.Cancel;
    btnAccept = buttons.Accept;
    connect(btnCancel, &TPictureButton::clicked, this, &TFormTimingDelays::btnCancelClick);
    connect(btnAccept, &TPictureButton::clicked, this, &TFormTimingDelays::btnAcceptClick);
    FormCreate();
}

TFormTimingDelays::~TFormTimingDelays() = default;

void TFormTimingDelays::FormCreate()
{
    SetTitle(QStringLiteral("Macro Timing Delays"));
    setAccessibleName(Title());
}

void TFormTimingDelays::Label1Click()
{
    rbRandom->setChecked(true);
}

void TFormTimingDelays::eCustomDelayChange()
{
    CustomDelay = DelayFromText(eCustomDelay->text());
    rbRandom->setChecked(false);
}

bool TFormTimingDelays::eCustomDelayKeyDown(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const int value = SteppedDelay(eCustomDelay->text(), key == Qt::Key_Up ? 1 : -1);
    eCustomDelay->setText(QString::number(value));
    // setText emits textChanged only if the text differs; this line sets CustomDelay in the other
    // case too, as with Up at 999.
    CustomDelay = value;
    return true;
}

void TFormTimingDelays::btnAcceptClick()
{
    // CustomDelay starts at 0, so accepting an untouched form is refused; done is not called then
    // and the form stays open for another try.
    if (rbRandom->isChecked() || (CustomDelay >= MinimumDelay && CustomDelay <= MaximumDelay)) {
        done(ModalResultOk);
        return;
    }
    ShowMessageOverWindow(FServices, QStringLiteral("Timing Delays"), DelayRangeText, DialogKindError);
}

void TFormTimingDelays::btnCancelClick()
{
    done(ModalResultCancel);
}

bool TFormTimingDelays::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        Label1Click();
        return true;
    }
    // The type is tested before the cast, which is valid for key events alone. Keys other than Up
    // and Down give false and go on to the field as normal input.
    if (watched == eCustomDelay && event->type() == QEvent::KeyPress &&
        eCustomDelayKeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return TBaseForm::eventFilter(watched, event);
}

} // namespace quillmap
