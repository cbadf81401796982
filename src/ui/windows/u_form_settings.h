// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;

namespace quillmap {

class TFileService;
class TFocusMark;
class TPictureButton;
class TServices;
class TSlider;
class TToggleSwitch;

// The keyboard settings the window shows; which of them the user has set since the window opened.
struct TSettingsChoice {
    int Profile = 1;
    int MacroSpeed = 1;
    int StatusPlaySpeed = 1;
    bool GameMode = true;
    bool ProfileSet = false;
    bool MacroSpeedSet = false;
    bool StatusPlaySpeedSet = false;
    bool GameModeSet = false;
};

// Writes the settings the user set into kbd_settings.txt, each line as the file service writes it
// and where it puts it, and leaves every other line as it was, byte for byte: a value the keyboard
// wrote that the window could not show (profile 12, speed 10) survives a save that did not touch it.
// The file service's fields take the values written. Returns the error text, empty on success.
QString SaveChosenStateSettings(TFileService& files, const TSettingsChoice& choice);

// Opens a new settings window modally over parent. vDriveCheck answers whether the v-Drive is still
// there after a failed save (and offers the way back when it is not); it may be empty.
void ShowSettings(TServices& services, QWidget* parent, TFileService& files,
                  std::function<bool()> vDriveCheck = {});

// "Settings": start-up profile, global macro speed, status report speed and game mode of the
// keyboard, read afresh from kbd_settings.txt at every opening.
class TFormSettings : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 1105;
    static constexpr int DesignHeight = 162;

    TFormSettings(TServices& services, TFileService& files, QWidget* parent = nullptr);
    ~TFormSettings() override;

    // Called after a failed save: true when the v-Drive is still there.
    std::function<bool()> VDriveCheck;

    bool SettingsLoading() const { return settingsLoading; }
    bool SettingsChanged() const { return settingsChanged; }
    const TSettingsChoice& Choice() const { return FChoice; }

    void FormCreate();
    // The window's own close path: asks about unsaved changes; accept false keeps it open.
    void FormClose(bool& accept);
    void btnSaveClick();
    void sliderActiveProfileChange();
    void sliderActiveProfileMouseUp();
    void sliderGlobalSpeedChange();
    void sliderGlobalSpeedMouseUp();
    void sliderStatusReportChange();
    void sliderStatusReportMouseUp();
    void chkDisableSpeedClick();
    void chkDisableStatusClick();
    void lblDisableSpeedClick();
    void lblDisableStatusClick();
    void swGameModeChange();

    void done(int result) override;

    QLabel* lblActions1 = nullptr;
    QLabel* lblSliderText = nullptr;
    TSlider* sliderActiveProfile = nullptr;
    QLabel* lblActiveProfile = nullptr;
    QLabel* lblSliderText1 = nullptr;
    TSlider* sliderGlobalSpeed = nullptr;
    QLabel* lblMacroSpeed = nullptr;
    QCheckBox* chkDisableSpeed = nullptr;
    QLabel* lblDisableSpeed = nullptr;
    QLabel* lblSliderText2 = nullptr;
    TSlider* sliderStatusReport = nullptr;
    QLabel* lblStatusReport = nullptr;
    QCheckBox* chkDisableStatus = nullptr;
    QLabel* lblDisableStatus = nullptr;
    QLabel* lblSliderText3 = nullptr;
    TToggleSwitch* swGameMode = nullptr;
    TPictureButton* btnSave = nullptr;
    // The outline around the control reached with Tab.
    TFocusMark* FocusMark = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillControls();
    // Saves when anything changed; true when the settings are on the v-Drive afterwards.
    bool SaveSettings(bool reportError);
    void RefreshSpeedLabel(TSlider* slider, QCheckBox* box, QLabel* label);
    // The common part of a speed slider's release.
    void SpeedSliderReleased(TSlider* slider, QCheckBox* box, bool& set);

    TServices& FServices;
    TFileService& FFiles;
    TSettingsChoice FChoice;
    bool settingsLoading = false;
    bool settingsChanged = false;
    bool FClosing = false;
};

} // namespace quillmap
