// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/u_form_diagnostics.h"

#include "session/u_diagnostics.h"
#include "session/u_web_addresses.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_picture_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace quillmap {

namespace {

// Runs the two-step diagnostics window: the user types a serial number, has a file written to the
// desktop folder, then opens the technical support page. ShowDiagnostics builds the window and
// runs it; the constructor makes the controls and FormResize places them. A click on the first
// button leads to CreateDiagnosticsFile, which passes the serial number and FService to
// WriteDiagnosticsFile and reports the outcome in a message. The second button works on its own
// and does not depend on a file having been created.
constexpr int SideMargin = 24;
constexpr int StepOneTop = 44;
constexpr int StepFontPixels = 15;
constexpr int SerialFontPixels = 13;
constexpr int SerialHeight = 24;
constexpr int ButtonFontPixels = 14;
// Two digits, seven capital letters, four digits, as printed under the right key module.
constexpr char ExampleSerial[] = "23KBQLMRX0417";

// The hourglass on the window for as long as the file is being built and written.
class TWaitCursor {
public:
    // Sets the cursor on this one window, not on the whole application. The window is borrowed,
    // not owned, and has to outlive this object.
    explicit TWaitCursor(QWidget* window)
        : FWindow(window)
    {
        FWindow->setCursor(Qt::WaitCursor);
    }
    // Runs on every way out of the scope, early returns included. It drops the window's own cursor
    // instead of bringing back an earlier one, so a window that had set its own would lose it.
    ~TWaitCursor() { FWindow->unsetCursor(); }
    // A copy would clear the cursor when it died, while the first object was still meant to hold
    // it.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    QWidget* FWindow;
};

} // namespace

void ShowDiagnostics(TServices& services, QWidget* parent, const TFileService& service)
{
    // Declared ahead of the window, so the key hook stays suspended until the window has been
    // destroyed.
    const TKeyHookSuspension suspension;
    // The window keeps references to both services, so they must stay alive until RunWindow
    // returns. The parent does not end up deleting the window, as the unique_ptr does so first.
    auto window = std::make_unique<TFormDiagnostics>(services, service, parent);
    services.RunWindow(*window);
}

QString TFormDiagnostics::StepOneText()
{
    return QStringLiteral(
               "Step 1: Please enter the keyboard\u2019s serial number which found on the underside "
               "of the right key module (eg ") +
           QString::fromLatin1(ExampleSerial) + QStringLiteral(").");
}

QString TFormDiagnostics::StepTwoText()
{
    return QStringLiteral("Step 2: Contact Halvorn Tech Support and upload the diagnostic file just created "
                          "to the Ticket Submission page.");
}

TFormDiagnostics::TFormDiagnostics(TServices& services, const TFileService& service, QWidget* parent)
    : TBaseForm(parent)
    , FServices(services)
    , FService(service)
{
    setObjectName(QStringLiteral("FormDiagnostics"));
    resize(DesignWidth, DesignHeight);
    SetTitle(QString::fromLatin1(DiagnosticsTitle));

    Label1 = MakeStepLabel(StepOneText(), QStringLiteral("Label1"));
    eSerial = new QLineEdit(this);
    eSerial->setObjectName(QStringLiteral("eSerial"));
    eSerial->setAccessibleName(QStringLiteral("Serial number"));
    QFont serialFont(QStringLiteral("Tahoma"));
    serialFont.setPixelSize(SerialFontPixels);
    eSerial->setFont(serialFont);
    // Black on white is fixed here, so that the field does not take its text and background from
    // the colours of the window around it.
    QPalette serialColours = eSerial->palette();
    serialColours.setColor(QPalette::Base, Qt::white);
    serialColours.setColor(QPalette::Text, Qt::black);
    eSerial->setPalette(serialColours);
    // Controls with a fixed size get it at creation and are only moved by FormResize; the two step
    // labels get their whole geometry there, because their width follows the window.
    eSerial->resize(SerialWidth, SerialHeight);

    btnCreateDiagnosticFile =
        MakeDialogButton(QStringLiteral("Create Diagnostics File"), QStringLiteral("btnCreateDiagnosticFile"),
                         CreateButtonWidth, StepButtonHeight, ButtonFontPixels, this);
    Label3 = MakeStepLabel(StepTwoText(), QStringLiteral("Label3"));
    btnContactTechSupport = MakeDialogButton(QStringLiteral("Contact Halvorn Tech Support"),
                                             QStringLiteral("btnContactTechSupport"), ContactButtonWidth,
                                             StepButtonHeight, ButtonFontPixels, this);
    connect(btnCreateDiagnosticFile, &TPictureButton::clicked, this,
            &TFormDiagnostics::btnCreateDiagnosticFileClick);
    connect(btnContactTechSupport, &TPictureButton::clicked, this,
            &TFormDiagnostics::btnContactTechSupportClick);

    // The serial field is the only control that takes the focus, so it comes first.
    eSerial->setFocus();
    FormResize();
}

TFormDiagnostics::~TFormDiagnostics() = default;

// Makes a wrapping label owned by the window. The text is shown literally and repeated as the
// accessible name, so changing a label's text later means setting both.
QLabel* TFormDiagnostics::MakeStepLabel(const QString& text, const QString& name)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont stepFont(QStringLiteral("Tahoma"));
    stepFont.setPixelSize(StepFontPixels);
    label->setFont(stepFont);
    label->setAccessibleName(text);
    return label;
}

void TFormDiagnostics::FormResize()
{
    TBaseForm::FormResize();
    // The contact button is the last control made, so a layout pass that comes before it exists
    // stops here instead of using null pointers.
    if (btnContactTechSupport == nullptr)
        return;
    const int textWidth = LayoutSize().width() - 2 * SideMargin;
    Label1->setGeometry(SideMargin, StepOneTop, textWidth, 40);
    // Each row is placed relative to the one above. With step one at 44 the serial row starts at
    // 90, the second label at 90 + 34 + 12 = 136 and the contact button at 180, ending at 214
    // within the design height of 241.
    const int rowTop = StepOneTop + 46;
    // Centres the 24 high field on the 34 high button beside it, which puts it 5 below the top of
    // the row.
    eSerial->move(SideMargin, rowTop + (StepButtonHeight - SerialHeight) / 2);
    btnCreateDiagnosticFile->move(SideMargin + SerialWidth + 16, rowTop);
    const int stepTwoTop = rowTop + StepButtonHeight + 12;
    Label3->setGeometry(SideMargin, stepTwoTop, textWidth, 40);
    btnContactTechSupport->move(SideMargin, stepTwoTop + 44);
}

void TFormDiagnostics::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        done(ModalResultCancel);
    }
}

void TFormDiagnostics::CreateDiagnosticsFile()
{
    // Trimming comes first, so a field holding nothing but spaces counts as blank and returns
    // before the cursor changes or a file is attempted.
    const QString serial = eSerial->text().trimmed();
    if (serial.isEmpty())
        return;
    const TWaitCursor wait(this);
    const QString folder = FServices.DesktopFolder();
    // An empty result means success; otherwise it is the reason for the failure, shown after the
    // error prefix. The same folder and serial number go into the success message, so it matches
    // what was written.
    const QString error = WriteDiagnosticsFile(FService, folder, serial);
    if (error.isEmpty())
        ShowMessageOverWindow(FServices, QString::fromLatin1(DiagnosticsTitle),
                              DiagnosticsSavedMessage(folder, serial), DialogKindQuestion);
    else
        ShowMessageOverWindow(FServices, QString::fromLatin1(DiagnosticsTitle),
                              QString::fromLatin1(DiagnosticsErrorPrefix) + error, DialogKindError);
}

void TFormDiagnostics::btnCreateDiagnosticFileClick()
{
    CreateDiagnosticsFile();
}

void TFormDiagnostics::btnContactTechSupportClick()
{
    FServices.OpenWebPage(TechSupportPageUrl());
}

} // namespace quillmap
