// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/u_profile_document.h"
#include "ui/layout/u_action_menus_host.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/layout/u_macro_editor.h"
#include "ui/lighting/u_effect_editor.h"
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
class TFileService;
class TKeyHook;
class TWindowScaler;
class TSession;
class TServices;

// The program's only main window: one profile at a time, its layout and its lighting. It is the
// host of each editor it composes; the editors see only their host interface.
class TFormMain : public QWidget,
                  private TLayoutEditorHost,
                  private TMacroEditorHost,
                  private TActionMenusHost,
                  private TEffectEditorHost,
                  private TFormMainControls {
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
    void SwitchTab(TMainTab tab);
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
    void TopMenuClick(TMainTab tab);
    void imgBackgroundClick();
    static constexpr QSize DesignSize() { return MainWindowDesignSize; }
    // Sizes the window for a work area: scaled to fit it at topLeft, or, maximised, to fill it.
    void PlaceOnScreen(const QRect& area, const QPoint& topLeft, bool maximized);

    TBaseKeyService* KeyService() const { return FKeyService.get(); }
    // The profile being edited: its changed flags and its history (u_form_main_history.cpp).
    TProfileDocument* Document() const { return FDocument; }
    void btnUndoClick();
    void btnRedoClick();
    void btnRevertClick();
    // Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and Ctrl+S from the keyboard hook; true when the key was one.
    bool HandleShortcutKey(int code);
    TFileService* FileService() const { return FFileService.get(); }
    TSession& Session() const { return FSession; }

    // The open profile: its number and its two files.
    int ProfileNumber() const override { return FProfileNumber; }
    const QString& LayoutFilePath() const { return FLayoutFilePath; }
    const QString& LightingFilePath() const { return FLightingFilePath; }
    bool StartupFailed() const { return FStartupFailed; }
    // The window is closing: the question about unsaved changes was answered.
    bool Closing() const { return FClosing; }
    TMainTab ShownTab() const override { return FCurrentTab; }
    // 0 while the profile list is closed, 1 while it opens a profile, 2 while it saves one as.
    int ProfileListMode() const { return FProfileListMode; }
    bool Maximized() const { return FMaximized; }
    bool IntroOffered() const { return FIntroOffered; }
    int MacroTotal() const { return FMacroTotal; }
    int TapHoldTotal() const { return FTapHoldTotal; }
    int RemapTotal() const { return FRemapTotal; }
    // The layout editor owns the key selection, key capture and the action panel.
    TLayoutEditor* LayoutEditor() const { return FLayoutEditor; }
    // The action panel's pop-up lists and presets.
    TActionMenus* ActionMenus() const { return FActionMenus; }
    // The macro editor panel (pnlMacro) below the keyboard, built when first asked for.
    TMacroEditor* MacroEditor() { return FMacroEditor.Get(); }
    // The lighting editor of the Lighting tab, built when first asked for.
    TEffectEditor* LightingEditor() { return FLightingEditor.Get(); }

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
    // What the editors ask of the window (their hosts).
    TServices& Services() override { return FServices; }
    TProfileDocument& EditedDocument() override { return *FDocument; }
    void MacroInfoChanged() override { UpdateMacroInfo(); }
    void ResetHookKeys() override;
    QRect KeyboardArea() const override;

    void BuildTitleBar();
    void BuildProfileRow();
    void BuildHistoryButton();
    void BuildHistoryButtons();
    void UpdateHistoryButtons();
    void ShowRestoredStep(TMainTab tab, int layer);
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

    TSession& FSession;
    int FProfileNumber = 0;
    QString FLayoutFilePath;
    QString FLightingFilePath;
    bool FStartupFailed = false;
    bool FClosing = false;
    TMainTab FCurrentTab = TMainTab::Layout;
    int FProfileListMode = 0;
    bool FMaximized = false;
    bool FIntroOffered = false;
    int FMacroTotal = 0;
    int FTapHoldTotal = 0;
    int FRemapTotal = 0;
    TLayoutEditor* FLayoutEditor = nullptr;
    TActionMenus* FActionMenus = nullptr;
    TOnDemand<TMacroEditor> FMacroEditor{[this] { return BuildMacroEditor(); }};
    TKeyHook* FKeyboardHook = nullptr;
    // Built on the first visit of the Lighting tab.
    TOnDemand<TEffectEditor> FLightingEditor{[this] { return BuildLightingEditor(); }};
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
