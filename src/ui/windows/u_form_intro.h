// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

#include <functional>

class QCheckBox;
class QLabel;

namespace quillmap {

class TFileService;
class TFormIntro;
class TPictureButton;

inline constexpr char IntroTitle[] = "Introduction";

// Replaces the modal run of the window: the runner gets the window and may click on it and close
// it. An empty runner restores the modal run.
using TIntroFormRunner = std::function<void(TFormIntro& form)>;
void SetIntroFormRunner(TIntroFormRunner runner);

// Opens a fresh intro window modally. How it was closed does not matter to the caller.
void ShowIntro(TFileService& service);

// The welcome window offered at start: links, the update check, and the choice to hide it for
// good, stored in the application settings however the window is closed.
class TFormIntro : public TBaseForm {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 871;
    static constexpr int DesignHeight = 172;
    static constexpr int ButtonWidth = 165;

    explicit TFormIntro(TFileService& service, QWidget* parent = nullptr);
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
    TFileService& FService;
    bool FClosed = false;
};

} // namespace quillmap
