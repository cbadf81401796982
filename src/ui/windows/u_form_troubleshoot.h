// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

class QLabel;

namespace quillmap {

class TPictureButton;
class TServices;

inline constexpr char KeyboardNotDetectedTitle[] = "Keyboard not detected";

// What the user chose in the troubleshooting window.
inline constexpr int TroubleshootGaveUp = 0;
inline constexpr int TroubleshootScan = 1;
inline constexpr int TroubleshootDemo = 2;

// Shows the "Keyboard not detected" window modally over parent: 1 when the user wants to scan for the
// v-Drive again, 2 for demo mode (the caller starts it), 0 when the window was closed otherwise.
int ShowTroubleshoot(TServices& services, QWidget* parent,
                     const QString& title = QString::fromLatin1(KeyboardNotDetectedTitle));

class TFormTroubleshoot : public TBaseForm {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 871;
    static constexpr int DesignHeight = 172;
    static constexpr int ButtonWidth = 200;
    static constexpr int ButtonHeight = 32;
    static constexpr int ButtonGap = 10;
    static constexpr int KeyPictureSize = 23;

    explicit TFormTroubleshoot(TServices& services, QWidget* parent = nullptr);
    ~TFormTroubleshoot() override;

    static QString InitMessage();

    bool ScanChosen() const { return scanChosen; }
    bool DemoChosen() const { return demoChosen; }
    // The outcome once the window has closed.
    int Outcome() const;

    QLabel* lblInitMessage = nullptr;
    QLabel* imgQuillmapKey = nullptr;
    TPictureButton* btnScan = nullptr;
    TPictureButton* btnTroubleshootingTips = nullptr;
    TPictureButton* btnDemoMode = nullptr;

protected:
    void FormKeyDown(QKeyEvent* event) override;
    void FormResize() override;

private:
    TPictureButton* MakeButton(const QString& caption, const QString& name);
    void PlaceKeyPicture();

    void btnScanClick();
    void btnTroubleshootingTipsClick();
    void btnDemoModeClick();

    TServices& FServices;
    bool scanChosen = false;
    bool demoChosen = false;
};

} // namespace quillmap
