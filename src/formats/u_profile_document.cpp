// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_profile_document.h"

#include "formats/u_base_key_service.h"
#include "model/u_key_layer.h"
#include "model/u_key_text.h"
#include "model/u_keys.h"

namespace quillmap {

namespace {

// Keeps the undo history of a profile as complete text states, made by the key service's writers
// and put back through its readers. TakeStep captures a state, cuts off the redo states and trims
// the oldest ones; Undo and Redo move FIndex and restore what it points to. UpdateFlags derives
// the changed flags from the pending marks and the saved lines, so it runs after those or FIndex
// change. Neighbouring states share unchanged lists, and the byte counts rely on that. The free
// functions word the step names.
qint64 ListBytes(const QStringList& lines)
{
    // The characters, plus what a string and its place in the list cost.
    qint64 bytes = 0;
    // A line of 10 characters counts as 10 * 2 + 32 = 52 bytes.
    for (const QString& line : lines)
        bytes += qint64(line.size()) * qint64(sizeof(QChar)) + 32;
    return bytes;
}

} // namespace

// Having no current layer also counts as the top layer.
int ShownLayerIndex(const TBaseKeyService& service)
{
    return service.CurrentLayer && service.CurrentLayer->LayerIndex == 1 ? 1 : 0;
}

QString StepLayerName(int layer)
{
    return layer == 1 ? QStringLiteral("Fn") : QStringLiteral("Top");
}

QString StepKeyName(const TBaseKeyService& service, const TKBKey* key)
{
    // A key without a partner on the top layer keeps its own DefaultKey as the name.
    const TKBKey* top = key ? service.KeyAtPosition(service.LayerByIndex(0), key->Position) : nullptr;
    if (top)
        key = top;
    const TKey* shown = key ? key->DefaultKey.get() : nullptr;
    // A step without a key still reads as a sentence.
    return shown ? KeyShownName(shown) : QStringLiteral("Key");
}

namespace {

// A missing key gets -1, so setting or clearing a key shows up as a changed code.
int CodeOf(const std::unique_ptr<TKey>& key)
{
    return key ? key->Code : -1;
}

} // namespace

// The order of the tests decides the name: a changed tap-and-hold that is still set wins over a
// remap. With neither changed, the macros are named. The rest, including a removed tap-and-hold or
// a missing key to compare with, reads as remapped.
QString KeyStepName(const TBaseKeyService& service, const TKBKey* key, const TKBKey* before, int layer)
{
    const QString where = QStringLiteral(" on the ") + StepLayerName(layer) + QStringLiteral(" layer");
    const QString name = StepKeyName(service, key);
    if (key && before) {
        const bool remap =
            key->IsRemapped != before->IsRemapped || CodeOf(key->RemapKey) != CodeOf(before->RemapKey);
        const bool tapHold =
            key->HasTapHold != before->HasTapHold || CodeOf(key->TapKey) != CodeOf(before->TapKey) ||
            CodeOf(key->HoldKey) != CodeOf(before->HoldKey) || key->TapHoldTime != before->TapHoldTime;
        if (tapHold && key->HasTapHold)
            return QStringLiteral("Tap and hold set on ") + name + where;
        if (!remap && !tapHold)
            return QStringLiteral("Macros of ") + name + QStringLiteral(" changed") + where;
    }
    return name + QStringLiteral(" remapped") + where;
}

TProfileDocument::TProfileDocument(TBaseKeyService& service, QObject* parent)
    : QObject(parent)
    , FService(service)
{
    // Puts in the first state, so FStates is never empty and Current is valid from here on.
    Reset();
}

// Leaves Bytes at 0; CountBytes fills it once the state has its place in FStates.
TProfileState TProfileDocument::Capture(const QString& name, TMainTab tab, int layer) const
{
    TProfileState state;
    state.Name = name;
    state.Layout = FService.BuildLayoutLines();
    state.Lighting = FService.BuildLightingLines();
    state.Tab = tab;
    state.Layer = layer;
    return state;
}

// Charges a list only if it does not share its data with the state before; equal text in separate
// lists is charged twice. A lighting step thus pays for its lighting lines alone.
void TProfileDocument::CountBytes(size_t index)
{
    TProfileState& state = FStates[index];
    const TProfileState* before = index > 0 ? &FStates[index - 1] : nullptr;
    state.Bytes = qint64(sizeof(TProfileState)) + state.Name.size() * qint64(sizeof(QChar));
    if (!before || !state.Layout.isSharedWith(before->Layout))
        state.Bytes += ListBytes(state.Layout);
    if (!before || !state.Lighting.isSharedWith(before->Lighting))
        state.Bytes += ListBytes(state.Lighting);
}

void TProfileDocument::Reset()
{
    FStates.clear();
    FStates.push_back(Capture(QString(), TMainTab::Layout, 0));
    CountBytes(0);
    FIndex = 0;
    FLayoutPending = false;
    FLightingPending = false;
    FSavedLayout = FStates.front().Layout;
    FSavedLighting = FStates.front().Lighting;
    // Nothing is pending and the current state equals the saved one, so both flags come out false.
    UpdateFlags();
    emit HistoryChanged();
}

// Rewrites the current state in place and adds no step, so the undo count stays the same. Lists
// with equal text are left alone, which keeps them shared.
void TProfileDocument::Absorb()
{
    TProfileState& current = FStates[size_t(FIndex)];
    bool changed = false;
    QStringList layout = FService.BuildLayoutLines();
    if (layout != current.Layout) {
        current.Layout = std::move(layout);
        changed = true;
    }
    QStringList lighting = FService.BuildLightingLines();
    if (lighting != current.Lighting) {
        current.Lighting = std::move(lighting);
        changed = true;
    }
    if (changed)
        CountBytes(size_t(FIndex));
}

void TProfileDocument::MarkSaved()
{
    // The files were written from the key service (or the user let them be): that is the saved state.
    Absorb();
    FLayoutPending = false;
    FLightingPending = false;
    FSavedLayout = Current().Layout;
    FSavedLighting = Current().Lighting;
    UpdateFlags();
}

bool TProfileDocument::TakeStep(const QString& name, TMainTab tab, int layer, bool mergeWithSameName)
{
    TProfileState state = Capture(name, tab, layer);
    const TProfileState& current = Current();
    const bool layoutSame = state.Layout == current.Layout;
    const bool lightingSame = state.Lighting == current.Lighting;
    if (layoutSame && lightingSame) {
        // Nothing to keep; the commit still counts as an edit of its tab's file for the question
        // on leaving the profile, as it always has.
        BeginPendingEdit(tab);
        return false;
    }
    // Unchanged parts share the state before's lines, so a lighting step costs no layout.
    if (layoutSame)
        state.Layout = current.Layout;
    if (lightingSame)
        state.Lighting = current.Lighting;

    // FIndex > 0 protects the starting state from being overwritten. The time runs from the last
    // step or merge, so a long drag stays one step while each gap is below the window. A window of
    // 0 never merges.
    const bool merge = mergeWithSameName && FIndex > 0 && !CanRedo() && current.Name == name &&
                       current.Tab == tab && current.Layer == layer && FLastStep.isValid() &&
                       FLastStep.elapsed() < FMergeWindowMs;
    if (!merge) {
        // A new step after an undo gives up the undone states.
        while (CanRedo())
            FStates.pop_back();
        FStates.push_back(std::move(state));
        ++FIndex;
    } else {
        FStates.back() = std::move(state);
    }
    CountBytes(size_t(FIndex));
    FLastStep.start();
    // FIndex equals the number of steps, so at 200 steps there are 201 states.
    while (FIndex > StepLimit)
        DropOldest();
    // Stops at the current state, which is kept even if it exceeds the limit alone.
    while (FIndex > 0 && MemoryUsed() > FMemoryLimit)
        DropOldest();
    FLayoutPending = false;
    FLightingPending = false;
    UpdateFlags();
    emit HistoryChanged();
    return true;
}

// FIndex moves down with the shifted positions. The new first state is recounted because it now
// pays for lists it shared with the dropped one. Callers make sure FIndex is above 0.
void TProfileDocument::DropOldest()
{
    FStates.pop_front();
    --FIndex;
    CountBytes(0);
}

// A state carries the name of the step that led to it, so undo names the current state and redo
// the next.
QString TProfileDocument::UndoName() const
{
    return CanUndo() ? Current().Name : QString();
}

QString TProfileDocument::RedoName() const
{
    return CanRedo() ? FStates[size_t(FIndex + 1)].Name : QString();
}

// FIndex must already point to this state, since UpdateFlags compares Current with the saved
// lines.
void TProfileDocument::Restore(const TProfileState& state)
{
    FService.ParseLayout(state.Layout);
    FService.ParseLighting(state.Lighting);
    FLayoutPending = false;
    FLightingPending = false;
    // A step taken after an undo never merges with the one before it.
    FLastStep.invalidate();
    UpdateFlags();
    emit HistoryChanged();
}

bool TProfileDocument::Undo()
{
    if (!CanUndo())
        return false;
    // Read before FIndex moves: they belong to the step being undone, not to the state it returns
    // to.
    const TMainTab tab = Current().Tab;
    const int layer = Current().Layer;
    --FIndex;
    Restore(Current());
    emit Restored(tab, layer);
    return true;
}

bool TProfileDocument::Redo()
{
    if (!CanRedo())
        return false;
    ++FIndex;
    Restore(Current());
    emit Restored(Current().Tab, Current().Layer);
    return true;
}

void TProfileDocument::BeginPendingEdit(TMainTab part)
{
    (part == TMainTab::Layout ? FLayoutPending : FLightingPending) = true;
    UpdateFlags();
}

// Clears only the marks; the caller has to put the key service back itself.
void TProfileDocument::DiscardPending()
{
    FLayoutPending = false;
    FLightingPending = false;
    UpdateFlags();
}

void TProfileDocument::UpdateFlags()
{
    const bool layout = FLayoutPending || Current().Layout != FSavedLayout;
    const bool lighting = FLightingPending || Current().Lighting != FSavedLighting;
    if (layout == FLayoutChanged && lighting == FLightingChanged)
        return;
    // Stored before the signal, so a receiver that asks for the flags gets the new values.
    FLayoutChanged = layout;
    FLightingChanged = lighting;
    emit FlagsChanged(layout, lighting);
}

void TProfileDocument::SetMemoryLimit(qint64 bytes)
{
    FMemoryLimit = bytes;
    bool dropped = false;
    // Only states before the current one go. Redo states stay, so the total can remain above the
    // limit.
    while (FIndex > 0 && MemoryUsed() > FMemoryLimit) {
        DropOldest();
        dropped = true;
    }
    if (dropped)
        emit HistoryChanged();
}

qint64 TProfileDocument::MemoryUsed() const
{
    qint64 bytes = 0;
    for (const TProfileState& state : FStates)
        bytes += state.Bytes;
    return bytes;
}

} // namespace quillmap
