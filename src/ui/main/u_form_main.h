// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/u_layout_editor.h"
#include "ui/main/u_form_main_controls.h"
#include "ui/main/u_on_demand.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

namespace quillmap {

class TActionMenus;
class TBaseKeyService;
class TEffectEditor;
class TFileService;
class TKeyHook;
class TWindowScaler;
class TMacroEditor;
class TProfileDocument;
class TSession;
class TServices;

// The program's only main window: one profile at a time, its layout and its lighting.
class TFormMain : public QWidget, public TLayoutEditorHost, private TFormMainControls {
    Q_OBJECT
public:
    // The session is the program's (or a test's): its v-Drive, modes and handlers. services: what
    // the window and everything it opens ask of the world outside (dialogs, windows, the browser).
    // The caller keeps both for the window's whole life.
    TFormMain(TSession& session, TServices& services, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Start-up and the v-Drive session.
    void StartSession();
    bool CheckVDrive();
    bool LoadStateSettings();
    void LoadCustomColors();
    bool ShowKeyboardMissing(bool atStartup);
    void RescanVDrive(bool atStartup);
    void StartDemoMode();
    void CheckVDriveTmrTimer();

    // Whole profiles.
    bool LoadLayoutFile(const QString& path, const QStringList* lines = nullptr);
    bool LoadLightingFile(const QString& path, const QStringList* lines = nullptr);
    bool SaveProfile(bool showMessage);
    void SaveProfileAs(const QString& number);
    bool ConfirmSaveChanges(bool checkConnection);
    bool CheckMacroCapacity();
    void UpdateMacroInfo();
    bool FinishMacroEditing(bool allowApply);
    void SwitchTab(int tab);
    void SetChanged(bool layout, bool lighting);
    // Marks the profile picture and the save button while the profile has unsaved changes.
    void ShowUnsavedMark();
    void CloseProfileList();
    // Marks the start-up profile and the empty ones in the profile list.
    void MarkProfileList();
    void RedrawKeyboard();
    void SelectLayer(int layerIndex);

    // The lighting editor (u_form_main_lighting.cpp).
    void WatchLightingTab();
    void LightingTabShown();
    void LightingTabHidden();
    void RefreshLightingEditor();
    void StopLightingPreview();

    // Handlers of the window's controls.
    void btnSaveClick();
    void btnSaveAsClick();
    // Profile History: the kept versions of this profile's files (u_form_main_history.cpp).
    void btnHistoryClick();
    // Loads a layout or lighting text into the editor the way Import does, as unsaved changes;
    // the one way a kept version comes back.
    void RestoreProfileText(bool lighting, const QStringList& lines);
    // Lists what a save would change in the profile's files on the v-Drive.
    void ShowPendingChanges();
    // Opens the global keyboard settings window modally (u_form_main_settings.cpp).
    void btnSettingsClick();
    void btnImportClick();
    void btnExportClick();
    void btnFirmwareClick();
    void btnDiagnosticClick();
    void btnHelpClick();
    // Opens the printable sheet of the profile as it stands (u_form_main_windows.cpp).
    void btnSheetClick();
    // Offers the intro window on the first activation only.
    void FormActivate();
    void btnResetAllClick();
    void btnCloseClick();
    void btnMinimizeClick();
    void btnMaximizeClick();
    void imgProfileClick();
    void lbProfileClick(int row);
    void TopMenuClick(int tab);
    void imgBackgroundClick();
    static constexpr QSize DesignSize() { return MainWindowDesignSize; }
    // Sizes the window for a work area: scaled to fit it, or, maximised, to fill it.
    void PlaceOnScreen(const QRect& area, const QPoint& topLeft);

    TBaseKeyService* KeyService() const { return FKeyService.get(); }
    // The profile being edited: its changed flags and its history (u_form_main_history.cpp).
    TProfileDocument* Document() const { return FDocument; }
    int ShownTab() const override { return CurrentTab; }
    TProfileDocument* EditedDocument() const override { return FDocument; }
    void MacroInfoChanged() override { UpdateMacroInfo(); }
    TServices& Services() const override { return FServices; }
    void btnUndoClick();
    void btnRedoClick();
    void btnRevertClick();
    // Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and Ctrl+S from the keyboard hook; true when the key was one.
    bool HandleShortcutKey(int code);
    TFileService* FileService() const { return FFileService.get(); }
    TSession& Session() const { return FSession; }

    int ProfileNumber = 0;
    QString LayoutFilePath;
    QString LightingFilePath;
    bool StartupFailed = false;
    bool Closing = false;
    int CurrentTab = 0;
    int ProfileListMode = 0;
    bool Maximized = false;
    bool IntroOffered = false;
    int MacroTotal = 0;
    int TapHoldTotal = 0;
    int RemapTotal = 0;
    // The layout editor owns the key selection, key capture and the action panel.
    TLayoutEditor* LayoutEditor = nullptr;
    // The action panel's pop-up lists and presets.
    TActionMenus* ActionMenus = nullptr;
    // The macro editor panel (pnlMacro) below the keyboard, built when it first opens.
    TOnDemand<TMacroEditor> MacroEditor{[this] { return BuildMacroEditor(); }};
    TKeyHook* KeyboardHook = nullptr;
    // The lighting editor owns the effect list, its panels and the preview; built on the first
    // visit of the Lighting tab.
    TOnDemand<TEffectEditor> LightingEditor{[this] { return BuildLightingEditor(); }};

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BuildTitleBar();
    void BuildProfileRow();
    void BuildHistoryButton();
    void BuildHistoryButtons();
    void UpdateHistoryButtons();
    void ShowRestoredStep(int tab, int layer);
    void BuildLeftColumn();
    void BuildKeyboard();
    void BuildLowerBand();
    void PlaceMacroCounter();
    TMacroEditor* BuildMacroEditor();
    TEffectEditor* BuildLightingEditor();
    void BuildProfileList();
    void ShowConnectionState(bool connected);
    void ShowProfilePicture(bool highlighted);
    const QPixmap& ProfilePicture(int index, bool highlighted);
    void SetDemoControls();
    void OpenProfileList(int mode, QWidget* anchor);
    void RefreshMaximizeButton();
    void FitToScreen();
    void WatchScreen();
    void TopMouseDown(const QPoint& globalPos);
    void TopMouseMove(const QPoint& globalPos);
    void FormClose(bool& accept);
    void WatchFirstActivation();
    void ShowFileNotice(int file, const QString& path, int skippedLines);
    void ShowHistoryNotice(const QString& notice);
    bool ConfirmReplaceProfile(int number);

    // Parts of this window that reach its controls.
    friend class TMacroEditorLink;
    friend TActionMenus* InstallActionMenus(TFormMain& form);

    TSession& FSession;
    bool AppSettingsLoaded = false;
    int MacroSizeTotal = 0;
    TServices& FServices;
    std::unique_ptr<TBaseKeyService> FKeyService;
    std::unique_ptr<TFileService> FFileService;
    TProfileDocument* FDocument = nullptr;
    QPoint FDragStart;
    QPoint FWindowStart;
    bool FDragging = false;
    QRect FNormalGeometry;
    TWindowScaler* FScaler = nullptr;
    bool FWatchingWindowScreen = false;
    // One strip of the background's gradient, tiled across the window.
    QPixmap FBackground;
    QString FFileNotices[2];
    QString FHistoryNotice;
};

} // namespace quillmap
