// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/u_http.h"
#include "ui/common/u_base_form.h"

#include <QByteArray>

#include <array>

class QLabel;
class QTimer;

namespace quillmap {

class TFileService;
class THttpGet;
class TResultPanel;
class TServices;

inline constexpr char UpdateCheckTitle[] = "Check for Updates";

// Opens a fresh update check window modally over parent (the main window), with the keyboard hook
// passing keys on while it is open.
void ShowUpdateCheck(TServices& services, QWidget* parent, const TFileService& service);

// Asks the version service for the newest keyboard firmware, lighting firmware and program
// versions, 200 ms after the window appears, and compares them with the installed ones. The
// request runs while the window keeps painting; closing the window cancels it.
class TFormFirmware : public TBaseForm {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 511;
    static constexpr int DesignHeight = 216;
    static constexpr int PanelWidth = 200;
    static constexpr int PanelHeight = 42;
    static constexpr int CheckDelayMs = 200;
    static constexpr int RowKeyboard = 0;
    static constexpr int RowLighting = 1;
    static constexpr int RowApp = 2;

    // options: how the version service is asked (tests shorten the time and trust their own server).
    TFormFirmware(TServices& services, const TFileService& service, QWidget* parent = nullptr,
                  const THttpOptions& options = THttpOptions());
    ~TFormFirmware() override;

    bool UpdateAvailable(int row) const { return FUpdateAvailable[static_cast<size_t>(row)]; }
    bool CheckRunning() const;

    void tmrCheckTimer();
    void pnlKBFirwareClick();
    void pnlLightningFirmwareClick();
    void pnlAppClick();

    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    TResultPanel* pnlKBFirware = nullptr;
    TResultPanel* pnlLightningFirmware = nullptr;
    TResultPanel* pnlApp = nullptr;
    QTimer* tmrCheck = nullptr;

signals:
    // The check has ended, whatever its outcome.
    void CheckFinished();

protected:
    void FormShow();
    void FormKeyDown(QKeyEvent* event) override;
    void FormResize() override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* MakeRowLabel(const QString& caption, const QString& name);
    TResultPanel* MakePanel(const QString& name);
    void RequestFinished(const QByteArray& body, const QString& error);
    void ShowReply(const QByteArray& body);
    void ShowCheckConnection(const QString& error);
    void EndCheck();

    TServices& FServices;
    const TFileService& FService;
    THttpGet* FRequest = nullptr;
    std::array<bool, 3> FUpdateAvailable{false, false, false};
    bool FWaitCursor = false;
};

} // namespace quillmap
