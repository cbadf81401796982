#pragma once

#include <QPoint>
#include <QWidget>

#include <memory>

class QLabel;
class QTimer;

namespace quillmap {

class TBaseKeyService;
class TFileService;
class TWindowButton;

// The program's only main window: one profile at a time, its layout and its lighting.
class TFormMain : public QWidget {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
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

    // Profile files.
    bool LoadLayoutFile(const QString& path, const QStringList* lines = nullptr);
    bool LoadLightingFile(const QString& path, const QStringList* lines = nullptr);
    void UpdateMacroInfo();
    void SwitchTab(int tab);
    void SetChanged(bool layout, bool lighting);

    TBaseKeyService* KeyService() const { return FKeyService.get(); }
    TFileService* FileService() const { return FFileService.get(); }

    int ProfileNumber = 0;
    QString LayoutFilePath;
    QString LightingFilePath;
    bool StartupFailed = false;
    bool Closing = false;
    bool LayoutChanged = false;
    bool LightingChanged = false;
    int CurrentTab = 0;
    bool Maximized = false;
    bool AppSettingsLoaded = false;
    bool lightingLoading = false;
    int MacroTotal = 0;
    int MacroSizeTotal = 0;
    int TapHoldTotal = 0;
    int RemapTotal = 0;

    QWidget* pnlTop = nullptr;
    QLabel* lblVDriveOk = nullptr;
    QLabel* lblVDriveError = nullptr;
    QLabel* lblDemoMode = nullptr;
    QLabel* lblDebugMode = nullptr;
    QLabel* lblMacroInfo = nullptr;
    TWindowButton* btnMinimize = nullptr;
    TWindowButton* btnMaximize = nullptr;
    TWindowButton* btnClose = nullptr;
    QTimer* CheckVDriveTmr = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildTitleBar();
    void ShowConnectionState(bool connected);
    void btnMinimizeClick();
    void btnMaximizeClick();
    void btnCloseClick();
    void RefreshMaximizeButton();
    void TopMouseDown(const QPoint& globalPos);
    void TopMouseMove(const QPoint& globalPos);
    void FormClose(bool& accept);

    std::unique_ptr<TBaseKeyService> FKeyService;
    std::unique_ptr<TFileService> FFileService;
    QPoint FDragStart;
    QPoint FWindowStart;
    bool FDragging = false;
};

} // namespace quillmap
