// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

class QCheckBox;
class QLabel;

namespace quillmap {

class TFileService;
class TPictureButton;
class TServices;

inline constexpr char IntroTitle[] = "Introduction";

// Opens a fresh intro window modally over parent. How it was closed does not matter to the caller.
void ShowIntro(TServices& services, QWidget* parent, TFileService& service);

// The welcome window offered at start: links, the update check, and the choice to hide it for
// good, stored in the application settings however the window is closed.
class TFormIntro : public TBaseForm {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 871;
    static constexpr int DesignHeight = 172;
    static constexpr int ButtonWidth = 165;

    TFormIntro(TServices& services, TFileService& service, QWidget* parent = nullptr);
    ~TFormIntro() override;

    static QString WelcomeText();

    // Every way of closing ends here, so the hide choice is stored exactly once.
    void done(int result) override;

    void btnContinueClick();
    void btnReadManualClick();
    void btnWatchTutorialClick();
    void btnFirmwareClick();
    void lblCheckBoxClick();

    QLabel* Label1 = nullptr;
    TPictureButton* btnFirmware = nullptr;
    TPictureButton* btnWatchTutorial = nullptr;
    TPictureButton* btnReadManual = nullptr;
    TPictureButton* btnContinue = nullptr;
    QCheckBox* chkCheckBox = nullptr;
    QLabel* lblCheckBox = nullptr;

protected:
    void FormClose();
    void FormKeyDown(QKeyEvent* event) override;
    void FormResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TServices& FServices;
    TFileService& FService;
    bool FClosed = false;
};

} // namespace quillmap
