// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QVector>

class QAbstractButton;
class QLabel;
class QWidget;

namespace quillmap {

class TAnimationViewer;
class TBaseKeyService;
class TColourPanel;
class TEffectList;
class TFileService;
class TLabelBox;
class TPictureButton;
class TPreviewPlayer;
class TProfileDocument;
class TServices;
class TSpeedKnob;

// What the lighting editor asks of the window that holds it.
class TEffectEditorHost {
public:
    virtual ~TEffectEditorHost();
    virtual TServices& Services() = 0;
    // Where every committed change of the lighting becomes an undoable step.
    virtual TProfileDocument& EditedDocument() = 0;
};

// Where the lighting editor puts its controls, and the main window's controls it works with.
struct TEffectEditorPlaces {
    QWidget* EffectListParent = nullptr; // pnlLighting
    QWidget* Window = nullptr;           // holds the key boxes, the panels and the preview
    QRect PanelBand;                     // the lower band in Window's coordinates
    QRect PreviewArea;                   // the keyboard picture in Window's coordinates
    QWidget* KeyboardPicture = nullptr;  // imgKeyboardBack: repainted in one piece
    QWidget* KeyboardLighting = nullptr; // imgKeyboardLighting: takes the painting clicks
    QWidget* ResetAll = nullptr;         // btnResetAll: shown only where colours can be erased
};

// The lighting editor of the Lighting tab: the effect list, the effect's panels (colours, speed,
// direction, zones), key painting, and the preview player. Every user change is written at once
// into the key service's settings of the current layer and committed to the host's document as
// one named step.
class TEffectEditor : public QObject {
    Q_OBJECT
public:
    // A setter of the key service for one of the shown lighting's colours.
    using TColourSetter = void (TBaseKeyService::*)(int);

    TEffectEditor(TEffectEditorHost& host, TBaseKeyService& service, TFileService& files,
                  const QVector<TLabelBox*>& keyBoxes, const TEffectEditorPlaces& places,
                  QObject* parent = nullptr);
    ~TEffectEditor() override;

    // Applies the effect to the current layer and rebuilds the tab for it.
    void SelectEffect(int effect);
    void ShowEffectPanel(int panel, int effect, bool visible);
    void SetDirectionButtons(int direction, int effect);
    void SetEffectColor(int colour);
    void SetBaseColor(int colour);
    void RequestPreviewRefresh();
    void PaintKey(TLabelBox* box, int colour);
    void ApplyZone(int zone);

    // The Lighting tab opens or closes.
    void OpenTab();
    void CloseTab();
    // The window closes: nothing of the preview runs any more.
    void StopAll();
    // Applies what was typed into a shown colour field and not applied yet; a hidden panel's
    // typing is dropped. The focus leaves the panels, so no hidden field keeps it.
    void CommitColourEdits();
    // A click beside the colour fields: what was typed is applied and the focus leaves them.
    void LeaveColourFields();
    // Whether the Lighting tab is open: only then does the editor draw into the key boxes.
    bool TabOpen() const { return FTabOpen; }
    // Gives the twelve custom swatches the colours the file service holds, saving nothing.
    void LoadCustomSwatches();
    // The first box whose rectangle holds the point (window coordinates, edges included).
    TLabelBox* KeyBoxAt(const QPoint& point) const;
    TLabelBox* FindKeyBox(int position) const;

    // Handlers of the controls.
    void ImageMenuClick(int effect);
    void MenuLabelClick(int effect);
    void btnDirectionClick(QAbstractButton* sender);
    void knobSpeedChange();
    void knobSpeedMouseUp();
    void imgKeyboardLightingMouseDown(const QPoint& point);
    void btnAllZoneClick() { ApplyZone(0); }
    void btnNumberZoneClick() { ApplyZone(1); }
    void btnWASDZoneClick() { ApplyZone(2); }
    void btnFunctionZoneClick() { ApplyZone(3); }
    void btnGameZoneClick() { ApplyZone(4); }
    void btnArrowZoneClick() { ApplyZone(5); }
    void btnLeftModuleClick() { ApplyZone(6); }
    void btnRightModuleClick() { ApplyZone(7); }
    // A colour dropped on custom swatch 1..12.
    void custColorDragDrop(int number, int colour);
    void miAddCustColorClick(int colour);
    void custColorChange();
    // Custom swatch 1..12.
    int CustomColour(int number) const;

    bool EffectBusy() const { return effectBusy; }
    bool LightingLoading() const { return lightingLoading; }
    void SetLightingLoading(bool loading) { lightingLoading = loading; }

    TPreviewPlayer* Player() const { return FPlayer; }
    TEffectList* EffectList() const { return FEffectList; }
    TColourPanel* EffectPanel() const { return pnlEffectColor; }
    TColourPanel* BasePanel() const { return pnlBaseColor; }
    TAnimationViewer* Viewer() const { return gifViewer; }
    QWidget* PanelBand() const { return FBand; }

    TColourPanel* pnlEffectColor = nullptr;
    TColourPanel* pnlBaseColor = nullptr;
    QWidget* pnlSpeed = nullptr;
    QWidget* pnlDirection = nullptr;
    QWidget* pnlZone = nullptr;
    TSpeedKnob* knobSpeed = nullptr;
    QLabel* lblSpeedText = nullptr;
    TPictureButton* btnDirUp = nullptr;
    TPictureButton* btnDirDown = nullptr;
    TPictureButton* btnDirLeft = nullptr;
    TPictureButton* btnDirRight = nullptr;
    TPictureButton* btnDirHorizontal = nullptr;
    TPictureButton* btnDirVertical = nullptr;
    QVector<TPictureButton*> ZoneButtons; // by zone code 0..7

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StoreColour(TColourSetter setter, int colour, const QString& what);
    void BuildPanels();
    QWidget* MakePanel(const QString& name, const QString& caption, const QString& hint);
    // Commits a change of the shown layer's lighting as a step named for the history; merge joins
    // it to the step before of the same name (a colour dragged across the ring).
    void MarkChanged(const QString& what, bool merge = false);
    void StartPreviewTimer(int effect);
    void RestackPreview(int effect);
    void ColourPanelChosen(TColourPanel* panel, int colour);
    void ReleaseBandFocus();
    TColourPanel* CustomPanel(int number) const;

    TEffectEditorHost& FHost;
    TBaseKeyService& FService;
    TFileService& FFiles;
    // A zone paints many keys as one step.
    bool FPaintingZone = false;
    QVector<TLabelBox*> FKeyBoxes;
    TEffectEditorPlaces FPlaces;
    TEffectList* FEffectList = nullptr;
    QWidget* FBand = nullptr;
    TAnimationViewer* gifViewer = nullptr;
    TPreviewPlayer* FPlayer = nullptr;
    QVector<TPictureButton*> FDirectionButtons;
    bool effectBusy = false;
    bool lightingLoading = false;
    bool baseRingGuard = false;
    bool ringGuard = false;
    bool FTabOpen = false;
};

} // namespace quillmap
