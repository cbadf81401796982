// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/u_form_intro.h"

#include "session/u_file_service.h"
#include "session/u_web_addresses.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"
#include "ui/windows/u_form_firmware.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <memory>

namespace quillmap {

namespace {

// Shows the welcome window with its message, three buttons for help and updates, Continue, and a
// check box that hides the window at later starts. The link and update buttons do their work
// without closing it, while Continue, Enter and Escape all go through done. That method runs
// FormClose before the base class closes the window, and FormClose stores the hide choice if the
// box is ticked. The box and its text are separate widgets, joined by an event filter.
constexpr int MessageFontPixels = 19;
constexpr int ButtonFontPixels = 16;
constexpr int CheckFontPixels = 13;
constexpr int MessageLeft = 20;
constexpr int MessageTop = 36;
constexpr int ButtonGap = 10;
constexpr int CheckBoxLeft = 12;
constexpr int CheckBoxSide = 16;

} // namespace

void ShowIntro(TServices& services, QWidget* parent, TFileService& service)
{
    // Must outlive the window, so it is declared first; locals are destroyed in reverse order.
    const TKeyHookSuspension suspension;
    auto window = std::make_unique<TFormIntro>(services, service, parent);
    services.RunWindow(*window);
}

QString TFormIntro::WelcomeText()
{
    return QStringLiteral("Welcome to the Quillmap App for the Marlowind Vaxe RGB. The Quillmap App lets you "
                          "customize Layout and Lighting Effects for each of the 9 Profiles and adjust the "
                          "Global Keyboard Settings.");
}

TFormIntro::TFormIntro(TServices& services, TFileService& service, QWidget* parent)
    : TBaseForm(parent)
    , FServices(services)
    , FService(service)
{
    setObjectName(QStringLiteral("FormIntro"));
    resize(DesignWidth, DesignHeight);
    SetTitle(QString::fromLatin1(IntroTitle));

    QFont messageFont(QStringLiteral("Tahoma"));
    messageFont.setPixelSize(MessageFontPixels);
    Label1 = new QLabel(WelcomeText(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(messageFont);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setAccessibleName(WelcomeText());

    // All four buttons get the same width, which FormResize relies on when it spaces them evenly.
    auto makeButton = [this](const QString& caption, const QString& name) {
        return MakeDialogButton(caption, name, ButtonWidth, DialogButtonHeight, ButtonFontPixels, this);
    };
    btnFirmware = makeButton(QStringLiteral("Check for Updates"), QStringLiteral("btnFirmware"));
    btnWatchTutorial = makeButton(QStringLiteral("Watch Tutorial"), QStringLiteral("btnWatchTutorial"));
    btnReadManual = makeButton(QStringLiteral("Read Manual"), QStringLiteral("btnReadManual"));
    btnContinue = makeButton(QStringLiteral("Continue"), QStringLiteral("btnContinue"));
    ShareCaptionFont({btnFirmware, btnWatchTutorial, btnReadManual, btnContinue});
    connect(btnFirmware, &TPictureButton::clicked, this, &TFormIntro::btnFirmwareClick);
    connect(btnWatchTutorial, &TPictureButton::clicked, this, &TFormIntro::btnWatchTutorialClick);
    connect(btnReadManual, &TPictureButton::clicked, this, &TFormIntro::btnReadManualClick);
    connect(btnContinue, &TPictureButton::clicked, this, &TFormIntro::btnContinueClick);

    const QString hideText = QString::fromLatin1(HideNotificationText);
    // The box has no text of its own, since a QCheckBox caption does not wrap. The text stands in
    // lblCheckBox, and the accessible name set here tells a screen reader what the bare box means.
    chkCheckBox = new QCheckBox(this);
    chkCheckBox->setObjectName(QStringLiteral("chkCheckBox"));
    // Tab skips the box and a click on it does not take the focus.
    chkCheckBox->setFocusPolicy(Qt::NoFocus);
    chkCheckBox->setAccessibleName(hideText);
    chkCheckBox->setStyleSheet(
        QStringLiteral(
            "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %1; background: %2; }"
            "QCheckBox::indicator:hover { border-color: %3; }"
            "QCheckBox::indicator:checked { background: %3; border-color: %3;"
            " image: url(:/dialog_check_mark.svg); }")
            .arg(QLatin1String(ColourBorder), QLatin1String(ColourPanel), QLatin1String(ColourHighlight)));
    chkCheckBox->resize(CheckBoxSide, CheckBoxSide);
    QFont checkFont(QStringLiteral("Tahoma"));
    checkFont.setPixelSize(CheckFontPixels);
    lblCheckBox = new QLabel(hideText, this);
    lblCheckBox->setObjectName(QStringLiteral("lblCheckBox"));
    lblCheckBox->setFont(checkFont);
    lblCheckBox->setTextFormat(Qt::PlainText);
    lblCheckBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The four buttons leave little room at the left; a wider stand-in font wraps instead of clipping.
    lblCheckBox->setWordWrap(true);
    lblCheckBox->setCursor(Qt::PointingHandCursor);
    lblCheckBox->setAccessibleName(hideText);
    // A QLabel has no clicked signal, so eventFilter watches its events and passes clicks on to
    // the box.
    lblCheckBox->installEventFilter(this);

    FormResize();
}

TFormIntro::~TFormIntro() = default;

// Does only the base part until lblCheckBox, the last control the constructor makes, exists. The
// constructor calls it again at its end for the first full layout.
void TFormIntro::FormResize()
{
    TBaseForm::FormResize();
    if (lblCheckBox == nullptr)
        return;
    const QSize size = LayoutSize();
    const int buttonTop = size.height() - ButtonGap - DialogButtonHeight;
    const QList<TPictureButton*> buttons = {btnFirmware, btnWatchTutorial, btnReadManual, btnContinue};
    const int n = static_cast<int>(buttons.size());
    // Counts from the right edge: at a width of 871 the first button stands at 871 - 4 * 175 = 171
    // and the last at 696, which leaves a gap of 10 after it.
    for (int i = 0; i < n; ++i)
        buttons[i]->move(size.width() - (n - i) * (ButtonWidth + ButtonGap), buttonTop);
    Label1->setGeometry(MessageLeft, MessageTop, size.width() - 2 * MessageLeft, buttonTop - MessageTop - 4);
    // Centres the box on the height of the button row.
    const int checkTop = buttonTop + (DialogButtonHeight - CheckBoxSide) / 2;
    chkCheckBox->move(CheckBoxLeft, checkTop);
    const int labelLeft = CheckBoxLeft + CheckBoxSide + 4;
    // Reads the position of the first button, so the buttons must have been moved before this.
    // With that button at 171 and labelLeft at 12 + 16 + 4 = 32, the text gets a width of 171 - 32
    // - 4 = 135.
    lblCheckBox->setGeometry(labelLeft, buttonTop, DesignGeometry(buttons.first()).x() - labelLeft - 4,
                             DialogButtonHeight);
}

// Returning true ends the handling of a click on the text here; every other event goes on to the
// base class.
bool TFormIntro::eventFilter(QObject* watched, QEvent* event)
{
    if (IsCaptionClick(lblCheckBox, watched, event)) {
        lblCheckBoxClick();
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

// Enter does the same as Continue and Escape cancels. Both reach done, so a ticked box is stored
// even when the window is left with Escape.
void TFormIntro::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        btnContinueClick();
    } else if (event->key() == Qt::Key_Escape) {
        event->accept();
        done(ModalResultCancel);
    }
}

void TFormIntro::done(int result)
{
    // Must come before the base class closes the window, as it still reads the check box.
    FormClose();
    TBaseForm::done(result);
}

// Runs its body once per window, however often done is called. An unticked box writes nothing, so
// this window can turn HideAppIntro on but not off.
void TFormIntro::FormClose()
{
    if (FClosed)
        return;
    FClosed = true;
    if (chkCheckBox->isChecked()) {
        // Set in the shared file service before the write, so the value holds for the running
        // program even if the write fails.
        FService.HideAppIntro = true;
        // A failed write is not reported: the intro then shows again at the next start.
        (void)FService.SaveAppSettings();
    }
}

void TFormIntro::btnContinueClick()
{
    done(ModalResultOk);
}

void TFormIntro::btnReadManualClick()
{
    FServices.OpenWebPage(SupportPageUrl());
}

void TFormIntro::btnWatchTutorialClick()
{
    FServices.OpenWebPage(TutorialVideosUrl());
}

void TFormIntro::btnFirmwareClick()
{
    // Over the window the intro itself was opened over.
    ShowUpdateCheck(FServices, parentWidget(), FService);
}

void TFormIntro::lblCheckBoxClick()
{
    // Changes just the tick; FormClose stores it when the window closes.
    chkCheckBox->toggle();
}

} // namespace quillmap
