#pragma once

#include "ui/common/u_base_form.h"

#include <functional>

class QAbstractButton;
class QLabel;

namespace quillmap {

class TFormAbout;
class TPictureButton;

inline constexpr char HelpWindowCaption[] = "Help";

// Replaces the modal run of the window: the runner gets the window, filled in, and may click on
// it and close it. An empty runner restores the modal run.
using TAboutFormRunner = std::function<void(TFormAbout& form)>;
void SetAboutFormRunner(TAboutFormRunner runner);

// Opens a fresh Help window modally with the firmware versions read from version.txt.
void ShowHelp(const QString& kbdFirmware, const QString& ledFirmware);

// The Help window: program and firmware versions, the logo leading to the home page, and links
// to the manual, the tutorial videos and technical support.
class TFormAbout : public TBaseForm {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 419;
    static constexpr int DesignHeight = 321;
    static constexpr int LogoWidth = 290;
    static constexpr int LogoHeight = 175;

    explicit TFormAbout(QWidget* parent = nullptr);
    ~TFormAbout() override;

    void SetFirmwareVersions(const QString& kbdText, const QString& ledText);

    void btnReadManualClick();
    void btnRequestSupportClick();
    void btnWatchTutorialClick();
    void imgHalvornClick();

    QLabel* lblAppTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblFirmware = nullptr;
    QAbstractButton* imgHalvorn = nullptr;
    TPictureButton* btnReadManual = nullptr;
    TPictureButton* btnRequestSupport = nullptr;
    TPictureButton* btnWatchTutorial = nullptr;

protected:
    void FormCreate();
    void FormKeyDown(QKeyEvent* event) override;
    void FormResize() override;

private:
    QLabel* MakeLabel(const QString& name, bool bold);
};

} // namespace quillmap
