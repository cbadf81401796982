// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_main_pictures.h"

#include <QVector>

class QLabel;
class QTimer;
class QWidget;

namespace quillmap {

class TKeyboardPicture;
class TLabelBox;
class TPictureButton;
class TProfileList;
class TToggleSwitch;
class TWindowButton;

// A picture button with the pair of pictures it shows from an image list.
struct THoveredObj {
    TPictureButton* Button = nullptr;
    int NormalIndex = 0;
    int HighlightedIndex = 1;
    const TImageList* Images = nullptr;
};

// The main window's controls, each named after its object name; only the window and its own
// parts in this folder reach them, others find them by that name.
struct TFormMainControls {
    // Title bar.
    QWidget* pnlTop = nullptr;
    QLabel* lblVDriveOk = nullptr;
    QLabel* lblVDriveError = nullptr;
    QLabel* lblDemoMode = nullptr;
    QLabel* lblDebugMode = nullptr;
    TWindowButton* btnMinimize = nullptr;
    TWindowButton* btnMaximize = nullptr;
    TWindowButton* btnClose = nullptr;

    // Profile row.
    TPictureButton* imgProfile = nullptr;
    TPictureButton* btnSave = nullptr;
    TPictureButton* btnSaveAs = nullptr;
    TPictureButton* btnHistory = nullptr;
    TPictureButton* btnUndo = nullptr;
    TPictureButton* btnRedo = nullptr;
    TPictureButton* btnRevert = nullptr;
    TPictureButton* btnSettings = nullptr;
    TPictureButton* btnImport = nullptr;
    TPictureButton* btnExport = nullptr;
    TPictureButton* btnFirmware = nullptr;
    TPictureButton* btnDiagnostic = nullptr;
    TPictureButton* btnHelp = nullptr;
    TPictureButton* btnSheet = nullptr;

    // Left column.
    QWidget* pnlProfile = nullptr;
    TPictureButton* pnlLayoutBtn = nullptr;
    TPictureButton* pnlLightingBtn = nullptr;
    QWidget* pnlLighting = nullptr;
    QWidget* pnlProfileOptions = nullptr;
    TToggleSwitch* swLayerSwitch = nullptr;
    TPictureButton* btnDone = nullptr;
    TPictureButton* btnCancel = nullptr;
    TPictureButton* btnResetKey = nullptr;
    TPictureButton* btnResetAll = nullptr;
    QWidget* pnlLayout = nullptr;

    // Keyboard picture and lower band.
    TKeyboardPicture* imgKeyboardBack = nullptr;
    QWidget* imgKeyboardLayout = nullptr;
    QWidget* imgKeyboardLighting = nullptr;
    QVector<TLabelBox*> KeyBoxes;
    QWidget* pnlMacro = nullptr;
    QLabel* lblMacroEditor = nullptr;
    QLabel* lblMacroInfo = nullptr;
    QLabel* lblBottomInfo = nullptr;
    // Says, without interrupting, that the open profile's files held lines the readers skipped.
    QLabel* lblFileNotice = nullptr;

    // Pop-up list of profiles.
    QWidget* pnlSelectProfile = nullptr;
    TProfileList* lbProfile = nullptr;

    QTimer* CheckVDriveTmr = nullptr;

    TImageList imgListSettings;
    TImageList imgListSave;
    TImageList imgListHistory;
    TImageList imgListMiniIcons;
    // Drawn when first shown (ProfilePicture): null until then.
    TImageList imgListProfileDefault;
    TImageList imgListProfileHover;
    QVector<THoveredObj> HoveredObjs;
};

} // namespace quillmap
