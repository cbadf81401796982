// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

#include <QVector>

class QAbstractButton;
class QLabel;

namespace quillmap {

class TPictureButton;
class TServices;

inline constexpr char HelpWindowCaption[] = "Help";

// Opens a fresh Help window modally over parent for the program of that name, with the firmware
// versions read from version.txt.
void ShowHelp(TServices& services, QWidget* parent, const QString& appName, const QString& kbdFirmware,
              const QString& ledFirmware);

// One line of the Help window's list of keyboard shortcuts.
struct TShortcutHelp {
    const char* Keys;
    const char* What;
};
// The keys the program answers to, as the Help window lists them.
const QVector<TShortcutHelp>& ShortcutHelp();
// When the main window's Ctrl shortcuts work, and what a selected key does with every key.
extern const char ShortcutHelpNote[];

// The Help window: program and firmware versions, the logo leading to the home page, the keyboard
// shortcuts, and links to the manual, the tutorial videos and technical support.
class TFormAbout : public TBaseForm {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 419;
    // Room for the list of shortcuts under the logo.
    static constexpr int ShortcutsHeight = 266;
    static constexpr int DesignHeight = 321 + ShortcutsHeight;
    static constexpr int LogoWidth = 290;
    static constexpr int LogoHeight = 175;

    TFormAbout(TServices& services, const QString& appName, QWidget* parent = nullptr);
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
    QLabel* lblShortcutsTitle = nullptr;
    QLabel* lblShortcuts = nullptr;
    TPictureButton* btnReadManual = nullptr;
    TPictureButton* btnRequestSupport = nullptr;
    TPictureButton* btnWatchTutorial = nullptr;

protected:
    void FormCreate();
    void FormKeyDown(QKeyEvent* event) override;
    void FormResize() override;

private:
    QLabel* MakeLabel(const QString& name, bool bold);

    TServices& FServices;
    QString FAppName;
};

} // namespace quillmap
