// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-profile operations of the main window: loading, saving, switching and the macro counter.
#include "ui/main/u_form_main.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_main_pictures.h"
#include "ui/common/u_profile_list.h"
#include "ui/common/u_services.h"
#include "ui/common/u_window_parts.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/lighting/u_effect_editor.h"
#include "ui/lighting/u_preview_player.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_toggle_switch.h"
#include "ui/widgets/u_window_scale.h"

#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QSet>

namespace quillmap {

namespace {

// The question's "Show changes" button closes it with this result, and the question comes back.
constexpr int ModalResultShowChanges = 20;
constexpr int ShowChangesButtonWidth = 130;

// Findings name a line once per problem; the user wants to know how many lines were lost.
int SkippedLineCount(const TParseReport& report)
{
    QSet<int> lines;
    for (const TParseFinding& finding : report)
        lines.insert(finding.Line);
    return int(lines.size());
}

} // namespace

// Replaces the layout in memory with the given lines or, when lines is null, with what is read
// from path. It does not change FLayoutFilePath, which lets Import pass a foreign file name.
// Returns false in demo mode and when reading fails; after a failed read nothing is parsed, so the
// previous assignments remain, but layer 0 is still selected and the macro counter refreshed.
bool TFormMain::LoadLayoutFile(const QString& path, const QStringList* lines)
{
    if (FSession.DemoMode)
        return false;
    QStringList read;
    QString error;
    if (!lines) {
        error = FFileService->LoadProfileFile(path, read);
        // Points at a local list, which is enough because the lines are used only within this
        // call.
        lines = &read;
    }
    bool result = false;
    if (!error.isEmpty()) {
        imgProfile->SetPicture(ProfilePicture(0, false), ProfilePicture(0, true));
        ShowFileNotice(0, path, 0);
        FServices.ShowUserDialog(QStringLiteral("Load Layout File"), error, DialogKindError);
    } else {
        // The current layer is dropped before parsing and chosen anew by SelectLayer(0) below, so
        // the old selection is not carried through the change of layout.
        FKeyService->CurrentLayer = nullptr;
        swLayerSwitch->setChecked(true);
        TParseReport report;
        FKeyService->ParseLayout(*lines, &report);
        ShowFileNotice(0, path, SkippedLineCount(report));
        ShowProfilePicture(false);
        result = true;
    }
    SelectLayer(0);
    UpdateMacroInfo();
    return result;
}

// The lighting counterpart of LoadLayoutFile, with the same meaning of path and lines. A failed
// read returns before ParseLighting, so the lighting in memory stays as it was. After a successful
// parse the effect editor is told to follow, which has an effect only while the Lighting tab is
// current.
bool TFormMain::LoadLightingFile(const QString& path, const QStringList* lines)
{
    if (FSession.DemoMode)
        return false;
    QStringList read;
    QString error;
    if (!lines) {
        error = FFileService->LoadProfileFile(path, read);
        lines = &read;
    }
    if (!error.isEmpty()) {
        FServices.ShowUserDialog(QStringLiteral("Load Led File"), error, DialogKindError);
        return false;
    }
    TParseReport report;
    FKeyService->ParseLighting(*lines, &report);
    ShowFileNotice(1, path, SkippedLineCount(report));
    RefreshLightingEditor();
    return true;
}

// Slot 0 of FFileNotices belongs to the layout file and slot 1 to the lighting file, so loading
// one keeps the other's notice. A count of 0 empties the slot. For file 0, layout3.txt and 2
// skipped lines, the label gets "layout3.txt: 2 lines could not be read, see quillmap-tool check".
// The history notice comes last, and the label hides when there is nothing to say.
void TFormMain::ShowFileNotice(int file, const QString& path, int skippedLines)
{
    // File -1 only shows the notices again, the history's among them.
    if (file >= 0)
        FFileNotices[file].clear();
    if (file >= 0 && skippedLines > 0)
        FFileNotices[file] =
            QFileInfo(path).fileName() + QStringLiteral(": ") +
            (skippedLines == 1 ? QStringLiteral("1 line could not be read")
                               : QStringLiteral("%1 lines could not be read").arg(skippedLines)) +
            QStringLiteral(", see quillmap-tool check");
    QStringList shown;
    for (const QString& notice : FFileNotices) {
        if (!notice.isEmpty())
            shown << notice;
    }
    if (!FHistoryNotice.isEmpty())
        shown << FHistoryNotice;
    lblFileNotice->setText(shown.join(QStringLiteral("; ")));
    lblFileNotice->setAccessibleName(lblFileNotice->text());
    lblFileNotice->setVisible(!shown.isEmpty());
}

// Recounts from the key service instead of adjusting the old totals, so it has to be called after
// each change of the layout that should show in the counter.
void TFormMain::UpdateMacroInfo()
{
    const TLayoutCounts counts = FKeyService->CountLayout();
    FRemapTotal = counts.Remaps;
    FMacroTotal = counts.Macros;
    FTapHoldTotal = counts.TapHolds;
    MacroSizeTotal = counts.MacroSize;
    // Widened before multiplying: in 32 bits the product would overflow from 21474837 units on.
    // The division rounds down, so 100% appears only once the limit is really reached.
    const qint64 percent = static_cast<qint64>(MacroSizeTotal) * 100 / LayoutMacroUnitLimit;
    lblMacroInfo->setText(
        QStringLiteral("%1/%2  (%3% Full)").arg(FMacroTotal).arg(MacroCountLimit).arg(percent));
    lblMacroInfo->setAccessibleName(lblMacroInfo->text());
}

// Returns whether the layout fits the limits; an empty title from CapacityMessage means it does.
// The counter is refreshed first, so that it agrees with the error the user is about to read.
bool TFormMain::CheckMacroCapacity()
{
    UpdateMacroInfo();
    const TUserMessage excess = TBaseKeyService::CapacityMessage(FKeyService->CountLayout(), FProfileNumber);
    if (excess.Title.isEmpty())
        return true;
    FServices.ShowUserDialog(excess.Title, excess.Text, DialogKindError);
    return false;
}

// False means the macro editing could not be ended, and the callers then give up what they were
// doing: switching tab, saving or opening another profile.
bool TFormMain::FinishMacroEditing(bool allowApply)
{
    return FLayoutEditor->FinishMacroEditing(allowApply);
}

// Writes the layout, then the lighting, and returns true only when both are written. Everything
// that can refuse the save comes before the first write. showMessage governs only the message
// after success; errors are shown either way.
bool TFormMain::SaveProfile(bool showMessage)
{
    if (FSession.DemoMode)
        return false;
    if (!CheckVDrive() && !ShowKeyboardMissing(false))
        return false;
    if (!FinishMacroEditing(true) || !CheckMacroCapacity())
        return false;

    // A file that could not be read when the profile was opened holds what the user never saw.
    for (const QString& path : {FLayoutFilePath, FLightingFilePath}) {
        // Asked for each unread file before either is written, so any answer but Yes leaves both
        // as they are. No is the default button.
        if (FFileService->WasUnread(path) &&
            FServices.ShowUserDialog(
                QStringLiteral("Save Profile"),
                QFileInfo(path).fileName() +
                    QStringLiteral(" could not be read when the profile was opened. Saving will "
                                   "replace it with what you see. Replace it?"),
                DialogKindQuestion, 0, QString(), {}, DefaultDialogHeight,
                DialogButtonYes | DialogButtonNo | DialogDefaultNo) != ModalResultYes)
            return false;
    }

    const QString advice = QStringLiteral("\nConfirm that the v-drive is still open.");
    QString error;
    bool layoutSaved = false;
    {
        // One dialog says what failed; the file service's own would repeat it.
        const TErrorMessagesMuted muted(FSession);
        error = FFileService->SaveFile(FLayoutFilePath, FKeyService->BuildLayoutLines(), true);
        // Noted before error is reused for the lighting file, because the failure message below
        // needs to know which of the two writes failed. The lighting is not attempted after a
        // failed layout.
        layoutSaved = error.isEmpty();
        if (layoutSaved)
            error = FFileService->SaveFile(FLightingFilePath, FKeyService->BuildLightingLines(), true);
    }
    if (!error.isEmpty()) {
        const QString prefix = QStringLiteral("Error saving file: ");
        // The layout may be on the v-Drive already while the lighting is not: the user hears so.
        const QString written =
            layoutSaved ? u'\n' + QFileInfo(FLayoutFilePath).fileName() + QStringLiteral(" was saved.")
                        : QString();
        FServices.ShowUserDialog(QStringLiteral("Save Profile"),
                                 (error.startsWith(prefix) ? error : prefix + error) + written + advice,
                                 DialogKindError);
        return false;
    }

    FProfileNumber = TFileService::ProfileFromFileName(FLayoutFilePath);
    ShowProfilePicture(false);
    // Reached only after both writes. After a failed save the document still counts as changed, so
    // ConfirmSaveChanges will ask again.
    FDocument->MarkSaved();

    if (showMessage && !FFileService->HideSaveMsg) {
        const int n = FProfileNumber;
        // The profile that the state settings name gets the advice on refreshing; any other has to
        // be loaded on the keyboard first.
        const QString text =
            n == FFileService->State.Profile
                ? QStringLiteral(
                      "Use the Refresh Shortcut (Quillmap + Profile) to preview your Layout and Lighting "
                      "updates or simply Eject the \u201CMW VAXE RGB\u201D drive in File Explorer and then "
                      "disconnect the v-Drive (Quillmap + F8).")
                : QStringLiteral(
                      "To load Profile %1 to the keyboard, hold the Quillmap key and tap the %1 key.")
                      .arg(n);
        const int answer =
            FServices.ShowUserDialog(QStringLiteral("Profile %1 Saved").arg(n), text, DialogKindInformation,
                                     0, QString::fromLatin1(HideNotificationText));
        KeepHiddenIfTicked(answer, *FFileService, &TFileService::HideSaveMsg);
    }
    return true;
}

// Points the window at another number's files and saves there. All questions come before the paths
// change, so a refusal up to that point leaves the open profile as it was.
void TFormMain::SaveProfileAs(const QString& number)
{
    const TKeyHookSuspension suspension;
    if (FSession.DemoMode)
        return;
    if (!CheckVDrive() && !ShowKeyboardMissing(false))
        return;
    // SaveProfile repeats these checks, but by then the paths have already moved; here a failure
    // still costs nothing.
    if (!FinishMacroEditing(true) || !CheckMacroCapacity())
        return;
    if (!ConfirmReplaceProfile(IntOrDefault(number, 0)))
        return;
    // SaveProfile takes its targets from these fields, so both must be set before it is called.
    FLayoutFilePath = FSession.LayoutsFolder + QStringLiteral("layout") + number + QStringLiteral(".txt");
    FLightingFilePath = FSession.LightingFolder + QStringLiteral("led") + number + QStringLiteral(".txt");
    FProfileNumber = IntOrDefault(number, 0);
    const bool saved = SaveProfile(true);
    LoadLayoutFile(FLayoutFilePath);
    // Saved, the profile is the one in memory and keeps its history; otherwise it is what was read.
    if (!saved)
        FDocument->Reset();
}

// Returns whether the caller may go on and leave the present state behind: nothing was changed,
// the user chose No, or the save succeeded. A missing keyboard, a failed save or a question closed
// without an answer gives false, and the changes stay pending.
bool TFormMain::ConfirmSaveChanges(bool checkConnection)
{
    if ((!FDocument->LayoutChanged() && !FDocument->LightingChanged()) || FSession.DemoMode)
        return true;
    if (checkConnection && !CheckVDrive() && !ShowKeyboardMissing(false))
        return false;
    // The preview holds still while the question is open.
    TPreviewPlayer* preview =
        FCurrentTab == TMainTab::Lighting && FLightingEditor ? FLightingEditor->Player() : nullptr;
    // The early returns lie above this line, so every path that pauses the preview also reaches
    // ResumePreview below.
    if (preview)
        preview->PausePreview();
    // "Show changes" closes the question, lists the changes and asks again.
    TCustomButtons showChanges;
    AddDialogButton(
        showChanges, QStringLiteral("Show changes"), 0, [] { CloseUserDialog(ModalResultShowChanges); },
        ShowChangesButtonWidth);
    // Starts with the repeat value so that the question is asked at least once.
    int answer = ModalResultShowChanges;
    while (answer == ModalResultShowChanges) {
        answer = FServices.ShowUserDialog(
            QStringLiteral("Save"),
            QStringLiteral("Do you want to save changes to Profile %1?").arg(FProfileNumber),
            DialogKindQuestion, 0, QString(), showChanges, DefaultDialogHeight,
            DialogButtonYes | DialogButtonNo);
        if (answer == ModalResultShowChanges)
            ShowPendingChanges();
    }
    bool result = false;
    if (answer == ModalResultYes) {
        // Without the success message, as the user is on the way to something else. A failed save
        // makes the result false and so stops the caller.
        result = SaveProfile(false);
    } else if (answer == ModalResultNo) {
        // The profile in memory goes without being saved: nothing is left to ask about.
        FDocument->MarkSaved();
        result = true;
    }
    if (preview)
        preview->ResumePreview();
    return result;
}

void TFormMain::btnSaveClick()
{
    // Colour edits still open in the lighting editor must reach the key service before
    // BuildLightingLines runs, or the file would lack them. The editor does not exist until the
    // Lighting tab has been visited.
    if (FLightingEditor)
        FLightingEditor->CommitColourEdits();
    SaveProfile(true);
}

// FProfileListMode is 0 while the list is closed, 1 when a click opens a profile and 2 when it
// picks the target of Save As. With the list open in either mode, a click here only closes it.
void TFormMain::imgProfileClick()
{
    if (FProfileListMode != 0) {
        CloseProfileList();
        return;
    }
    OpenProfileList(1, imgProfile);
    ShowProfilePicture(true);
}

void TFormMain::btnSaveAsClick()
{
    if (FProfileListMode != 0) {
        CloseProfileList();
        return;
    }
    OpenProfileList(2, btnSaveAs);
    // A Qt button ignores setChecked while it is not checkable, hence this order; CloseProfileList
    // undoes the two in reverse.
    btnSaveAs->setCheckable(true);
    btnSaveAs->setChecked(true);
}

void TFormMain::OpenProfileList(int mode, QWidget* anchor)
{
    FProfileListMode = mode;
    const QRect place = DesignGeometry(anchor);
    // Directly below the anchor: one at y 40 with height 30 puts the panel at y 70.
    pnlSelectProfile->move(place.x(), place.y() + place.height());
    pnlSelectProfile->raise();
    pnlSelectProfile->show();
    // No row starts out selected, so the list does not suggest a profile.
    lbProfile->setCurrentRow(-1);
    MarkProfileList();
    lbProfile->setFocus();
    // Moves the pointer into the panel, 50 to the right of and 10 below its top left corner.
    QCursor::setPos(mapToGlobal(pnlSelectProfile->pos() + QPoint(50, 10)));
}

void TFormMain::lbProfileClick(int row)
{
    // Rows count from 0 and profiles from 1: row 0 is profile 1, and a row of -1 gives 0, which is
    // turned away below.
    const int n = row + 1;
    // Kept in a local, since CloseProfileList sets the field back to 0.
    const int mode = FProfileListMode;
    // The list closes first: the dialogs below must not find it open under the pointer.
    CloseProfileList();
    if (FSession.DemoMode || n < 1 || n > 9)
        return;
    if (!CheckVDrive() && !ShowKeyboardMissing(false))
        return;
    if (mode == 1) {
        // Settled while the paths still name the old profile, because a save made from this
        // question must go to its files.
        if (!FinishMacroEditing(true) || !ConfirmSaveChanges(true))
            return;
        const QString layoutPath = FSession.LayoutsFolder + QStringLiteral("layout%1.txt").arg(n);
        const QString lightingPath = FSession.LightingFolder + QStringLiteral("led%1.txt").arg(n);
        for (const QString& path : {layoutPath, lightingPath}) {
            // A profile never used may lack its files; empty ones are created so that the loads
            // below have something to read.
            if (!TFileService::FileExists(path))
                FFileService->SaveFile(path, {}, true);
        }
        FLayoutFilePath = layoutPath;
        FLightingFilePath = lightingPath;
        FProfileNumber = n;
        LoadLayoutFile(FLayoutFilePath);
        LoadLightingFile(FLightingFilePath);
        // Another profile: its own start, nothing to undo.
        FDocument->Reset();
    } else if (mode == 2) {
        SaveProfileAs(QString::number(n));
    }
}

void TFormMain::MarkProfileList()
{
    // Read afresh: the settings window may have changed the start-up profile since start.
    TFileService settings(FSession);
    // Stays 0 when the settings cannot be read; as profiles run from 1 to 9, no profile is then
    // given as the start-up one.
    int startup = 0;
    {
        const TErrorMessagesMuted muted(FSession);
        if (settings.LoadStateSettings().isEmpty())
            startup = settings.State.Profile;
    }
    QVector<bool> empty;
    // Profile n ends up at index n - 1, the same as its row in the list.
    for (int n = 1; n <= 9; ++n)
        empty << ProfileIsEmpty(FSession, n);
    lbProfile->SetMarks(startup, empty);
}

// Closes the list for both modes and resets both buttons, whichever opened it, so callers need not
// know the mode.
void TFormMain::CloseProfileList()
{
    FProfileListMode = 0;
    pnlSelectProfile->hide();
    ShowProfilePicture(false);
    btnSaveAs->setChecked(false);
    btnSaveAs->setCheckable(false);
}

} // namespace quillmap
