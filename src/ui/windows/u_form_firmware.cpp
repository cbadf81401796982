// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/u_form_firmware.h"

#include "platform/u_http.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "session/u_version_reply.h"
#include "session/u_web_addresses.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_result_panel.h"
#include "ui/widgets/u_ui_colours.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include <memory>

namespace quillmap {

namespace {

// Asks the version service for the newest versions and shows one result panel each for the
// keyboard firmware, lighting firmware and program. Showing the window starts tmrCheck, whose
// timeout starts FRequest; the outcome reaches RequestFinished, which leads to ShowReply or
// ShowCheckConnection and then to EndCheck. FUpdateAvailable carries the verdicts over to the
// click handlers, which open a page only where an update was found. FWaitCursor records whether
// this window holds the application's wait cursor, so that it is given back once.
constexpr int RowTop = 46;
constexpr int RowStep = 54;
constexpr int LabelLeft = 20;
constexpr int PanelLeft = 280;
constexpr int JsonResultWidth = 900;

} // namespace

void ShowUpdateCheck(TServices& services, QWidget* parent, const TFileService& service)
{
    // Must precede the window: locals are destroyed in reverse order, so the key hook resumes
    // after the window is gone.
    const TKeyHookSuspension suspension;
    // A fresh window every time: nothing of an earlier check survives.
    auto window = std::make_unique<TFormFirmware>(services, service, parent);
    services.RunWindow(*window);
}

TFormFirmware::TFormFirmware(TServices& services, const TFileService& service, QWidget* parent,
                             const THttpOptions& options)
    : TBaseForm(parent)
    , FServices(services)
    , FService(service)
{
    setObjectName(QStringLiteral("FormFirmware"));
    resize(DesignWidth, DesignHeight);
    SetTitle(QString::fromLatin1(UpdateCheckTitle));

    Label3 = MakeRowLabel(QStringLiteral("Keyboard Firmware :"), QStringLiteral("Label3"));
    Label4 = MakeRowLabel(QStringLiteral("Lighting Firmware :"), QStringLiteral("Label4"));
    Label5 = MakeRowLabel(QStringLiteral("Quillmap App :"), QStringLiteral("Label5"));
    pnlKBFirware = MakePanel(QStringLiteral("pnlKBFirware"));
    pnlLightningFirmware = MakePanel(QStringLiteral("pnlLightningFirmware"));
    pnlApp = MakePanel(QStringLiteral("pnlApp"));
    connect(pnlKBFirware, &TResultPanel::clicked, this, &TFormFirmware::pnlKBFirwareClick);
    connect(pnlLightningFirmware, &TResultPanel::clicked, this, &TFormFirmware::pnlLightningFirmwareClick);
    connect(pnlApp, &TResultPanel::clicked, this, &TFormFirmware::pnlAppClick);

    tmrCheck = new QTimer(this);
    tmrCheck->setObjectName(QStringLiteral("tmrCheck"));
    // The timer is left repeating, and tmrCheckTimer stops it on its first timeout. Without that
    // stop it would fire every 200 ms.
    tmrCheck->setInterval(CheckDelayMs);
    connect(tmrCheck, &QTimer::timeout, this, &TFormFirmware::tmrCheckTimer);

    FRequest = new THttpGet(this, options);
    // Queued, so that the messages of the outcome never open inside the network code's signal.
    connect(FRequest, &THttpGet::Finished, this, &TFormFirmware::RequestFinished, Qt::QueuedConnection);
    // A closed window asks nothing more of the server: the connection ends with it.
    connect(this, &QDialog::finished, this, [this] {
        tmrCheck->stop();
        FRequest->Cancel();
        if (FWaitCursor) {
            QApplication::restoreOverrideCursor();
            FWaitCursor = false;
        }
    });

    FormResize();
}

// Covers a window destroyed without being closed through QDialog, where finished is not emitted.
// Override cursors form a stack for the whole application, so one left behind would keep the
// hourglass on every window.
TFormFirmware::~TFormFirmware()
{
    if (FWaitCursor)
        QApplication::restoreOverrideCursor();
}

QLabel* TFormFirmware::MakeRowLabel(const QString& caption, const QString& name)
{
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPixelSize(15);
    captionFont.setBold(true);
    label->setFont(captionFont);
    label->setAccessibleName(caption);
    return label;
}

// A panel starts with the checking caption and keeps it until a reply or an error replaces it. Its
// size is fixed here; FormResize only moves it.
TResultPanel* TFormFirmware::MakePanel(const QString& name)
{
    auto* panel = new TResultPanel(this);
    panel->setObjectName(name);
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPixelSize(13);
    captionFont.setBold(true);
    panel->setFont(captionFont);
    panel->SetColor(QColor(QString::fromLatin1(ColourBackground)));
    panel->SetFontColor(Qt::white);
    panel->SetCaption(QString::fromLatin1(CheckingCaption));
    panel->resize(PanelWidth, PanelHeight);
    return panel;
}

void TFormFirmware::FormResize()
{
    TBaseForm::FormResize();
    // pnlApp is the last of the row controls to be made, so this test vouches for the labels and
    // panels used below.
    if (pnlApp == nullptr)
        return;
    const QList<QLabel*> labels = {Label3, Label4, Label5};
    const QList<TResultPanel*> panels = {pnlKBFirware, pnlLightningFirmware, pnlApp};
    // The rows start at 46, 100 and 154, and the last panel ends at 196 within the design height
    // of 216. Labels are 280 - 20 - 16 = 244 wide, which leaves a gap of 16 before the panels.
    for (int row = 0; row < 3; ++row) {
        const int top = RowTop + row * RowStep;
        labels[row]->setGeometry(LabelLeft, top, PanelLeft - LabelLeft - 16, PanelHeight);
        panels[row]->move(PanelLeft, top);
    }
}

void TFormFirmware::showEvent(QShowEvent* event)
{
    TBaseForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps that from starting another check.
    if (!event->spontaneous())
        FormShow();
}

void TFormFirmware::FormShow()
{
    tmrCheck->start();
}

bool TFormFirmware::CheckRunning() const
{
    // Looks at the request and not at the timer, so the delay before the request starts is not
    // counted as a running check.
    return FRequest->Running();
}

void TFormFirmware::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        done(ModalResultCancel);
    }
}

void TFormFirmware::tmrCheckTimer()
{
    tmrCheck->stop();
    // A second call during a request leaves that request alone. Past this point the old verdicts
    // are cleared, so a click during the new check opens no page.
    if (FRequest->Running())
        return;
    FUpdateAvailable = {false, false, false};
    // Pushes the override cursor just once, however often a check is started before the last one
    // has been closed off; each push needs exactly one restore.
    if (!FWaitCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FWaitCursor = true;
    }
    FRequest->Start(QUrl(VersionEndpointUrl()));
}

void TFormFirmware::RequestFinished(const QByteArray& body, const QString& error)
{
    // An empty error text means that the request itself succeeded; the body may still turn out to
    // be unreadable, which ShowReply handles. Either way EndCheck follows.
    if (!error.isEmpty()) {
        ShowCheckConnection(error);
    } else {
        // The raw reply is shown before it is parsed, so in debug mode it can be read even when
        // ShowReply rejects it.
        if (FService.Session().FirmwareDebugMode)
            ShowMessageOverWindow(FServices, QStringLiteral("Json Result"), QString::fromUtf8(body),
                                  DialogKindInformation, JsonResultWidth);
        // An empty reply leaves the panels as they are.
        if (!body.isEmpty())
            ShowReply(body);
    }
    EndCheck();
}

void TFormFirmware::ShowReply(const QByteArray& body)
{
    TVersionReply reply;
    // On an error nothing in reply is used, and the window falls back to the same state as after a
    // failed connection.
    const QString error = ReadVersionReply(body, reply);
    if (!error.isEmpty()) {
        ShowCheckConnection(error);
        return;
    }
    // Verdicts and panels must keep the order of RowKeyboard, RowLighting and RowApp, since the
    // click handlers look up FUpdateAvailable by those indexes. If only the lighting verdict
    // reports an update, the flags become false, true, false: the middle panel is raised with a
    // hand cursor, and clicks on the other two do nothing.
    const std::array<TUpdateVerdict, 3> verdicts = {
        JudgeUpdate(reply.Keyboard, FService.KbdFirmware.Numbers,
                    QStringLiteral("Error fetching keyboard firmware")),
        JudgeUpdate(reply.Lighting, FService.LedFirmware.Numbers,
                    QStringLiteral("Error fetching lighting firmware")),
        JudgeUpdate(reply.App, FService.AppVersion.Numbers, QStringLiteral("Error fetching app version")),
    };
    const std::array<TResultPanel*, 3> panels = {pnlKBFirware, pnlLightningFirmware, pnlApp};
    for (size_t row = 0; row < panels.size(); ++row) {
        TResultPanel* panel = panels[row];
        FUpdateAvailable[row] = verdicts[row].UpdateAvailable;
        panel->SetCaption(verdicts[row].Caption);
        panel->SetRaised(verdicts[row].UpdateAvailable);
        panel->setCursor(verdicts[row].UpdateAvailable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        panel->show();
    }
}

void TFormFirmware::ShowCheckConnection(const QString& error)
{
    // Flags and panels are reset before the message opens, so a failed check leaves no panel that
    // looks or acts like a link.
    FUpdateAvailable = {false, false, false};
    for (TResultPanel* panel : {pnlKBFirware, pnlLightningFirmware, pnlApp}) {
        panel->SetCaption(QString::fromLatin1(CheckConnectionCaption));
        panel->SetRaised(false);
        panel->setCursor(Qt::ArrowCursor);
    }
    ShowMessageOverWindow(FServices, QStringLiteral("Firmware"),
                          QStringLiteral("Error accessing internet or firmware website: \n") + error,
                          DialogKindQuestion);
}

void TFormFirmware::EndCheck()
{
    // The flag may already be false if the window was closed in the meantime; the cursor is then
    // left alone, but CheckFinished is still emitted.
    if (FWaitCursor) {
        QApplication::restoreOverrideCursor();
        FWaitCursor = false;
    }
    emit CheckFinished();
}

void TFormFirmware::pnlKBFirwareClick()
{
    // The panel reports clicks whatever its state, so the verdict is tested here. Keyboard and
    // lighting firmware share one section of the support site, while the program has its own.
    if (FUpdateAvailable[RowKeyboard])
        FServices.OpenWebPage(SupportFirmwareSectionUrl());
}

void TFormFirmware::pnlLightningFirmwareClick()
{
    if (FUpdateAvailable[RowLighting])
        FServices.OpenWebPage(SupportFirmwareSectionUrl());
}

void TFormFirmware::pnlAppClick()
{
    if (FUpdateAvailable[RowApp])
        FServices.OpenWebPage(SupportAppSectionUrl());
}

} // namespace quillmap
