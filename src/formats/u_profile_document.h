// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>

namespace quillmap {

class TBaseKeyService;
class TKBKey;

// The two parts of a profile, its layout file and its lighting file; each has a tab of the main
// window, and a step remembers which one it changed so that undo can show it.
enum class TMainTab { Layout, Lighting };

// One state of the profile: the layout and lighting files the writers make of it, and the step
// that led to it (its name, and the tab and layer it changed).
struct TProfileState {
    QString Name;
    QStringList Layout;
    QStringList Lighting;
    TMainTab Tab = TMainTab::Layout;
    int Layer = 0;
    // What this state holds beyond the state before it (lists it shares are counted there).
    qint64 Bytes = 0;
};

// The profile being edited: the key service's layers, the two changed flags and the history of
// committed changes, the one place that knows what is pending, committed and saved. An editor
// opens a pending edit of its part before it changes the key service (BeginPendingEdit), and
// either commits it as one named step (TakeStep) or puts the key service back and discards it
// (DiscardPending); undo and redo put a kept state back through the readers, so it comes back
// exactly. The window only tells the document that the files were written (MarkSaved) and reads
// the two flags; nothing else sets them.
class TProfileDocument : public QObject {
    Q_OBJECT
public:
    // The history keeps at least this many steps while memory allows.
    static constexpr int StepLimit = 200;
    static constexpr qint64 DefaultMemoryLimit = 64LL * 1024 * 1024;
    // Steps of the same name that follow within this time are one step (a colour dragged on the ring).
    static constexpr int MergeWindowMs = 800;

    explicit TProfileDocument(TBaseKeyService& service, QObject* parent = nullptr);

    TBaseKeyService& Service() const { return FService; }

    // The profile as it now stands in the key service becomes the start and the saved state; the
    // history goes. Called after another profile was loaded.
    void Reset();
    // The profile in memory is what its files now hold; pending edits count as saved with it. Also
    // where the user declined to save a profile that is about to go.
    void MarkSaved();
    // Commits the change as one step named for the user ("F1 remapped on the Top layer"), ending
    // any pending edit. False when the files would not change: no step then, and the part counts
    // as edited.
    bool TakeStep(const QString& name, TMainTab tab, int layer, bool mergeWithSameName = false);

    bool CanUndo() const { return FIndex > 0; }
    bool CanRedo() const { return FIndex + 1 < int(FStates.size()); }
    QString UndoName() const;
    QString RedoName() const;
    // Put the state before (after) the step back into the key service and say where it was.
    bool Undo();
    bool Redo();
    int UndoCount() const { return FIndex; }
    int RedoCount() const { return int(FStates.size()) - 1 - FIndex; }
    const TProfileState& Current() const { return FStates[size_t(FIndex)]; }

    // An edit of the part is under way in the key service: the profile counts as changed until the
    // edit is committed (TakeStep) or discarded.
    void BeginPendingEdit(TMainTab part);
    // The editor put back what its pending edit changed: the flags follow the committed profile again.
    void DiscardPending();
    bool LayoutChanged() const { return FLayoutChanged; }
    bool LightingChanged() const { return FLightingChanged; }

    void SetMemoryLimit(qint64 bytes);
    qint64 MemoryUsed() const;
    // Zero makes every step a step of its own (tests).
    void SetMergeWindow(int ms) { FMergeWindowMs = ms; }

signals:
    void FlagsChanged(bool layout, bool lighting);
    // The undo and redo names or counts changed.
    void HistoryChanged();
    // A kept state was put back; the editors show the tab and the layer the step changed.
    void Restored(TMainTab tab, int layer);

private:
    TProfileState Capture(const QString& name, TMainTab tab, int layer) const;
    void Restore(const TProfileState& state);
    void UpdateFlags();
    void DropOldest();
    void CountBytes(size_t index);
    // Takes what the key service holds as the present state (a pending edit being saved with it).
    void Absorb();

    TBaseKeyService& FService;
    std::deque<TProfileState> FStates;
    int FIndex = 0;
    QStringList FSavedLayout;
    QStringList FSavedLighting;
    bool FLayoutPending = false;
    bool FLightingPending = false;
    bool FLayoutChanged = false;
    bool FLightingChanged = false;
    qint64 FMemoryLimit = DefaultMemoryLimit;
    int FMergeWindowMs = MergeWindowMs;
    QElapsedTimer FLastStep;
};

// The layer the editors show: 0 for the top layer, 1 for the Fn layer.
int ShownLayerIndex(const TBaseKeyService& service);
// The layer's name in step names: "Top" or "Fn".
QString StepLayerName(int layer);
// A key as step names call it, after the top layer's key at its place (the legend on the keycap):
// its shown name ("F1", "Caps Lock").
QString StepKeyName(const TBaseKeyService& service, const TKBKey* key);
// The step of a key committed with Done, named after what changed against the key as it was
// ("F1 remapped on the Top layer", "Macros of F1 changed on the Fn layer").
QString KeyStepName(const TBaseKeyService& service, const TKBKey* key, const TKBKey* before, int layer);

} // namespace quillmap
