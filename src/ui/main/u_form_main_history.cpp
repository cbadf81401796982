// SPDX-License-Identifier: GPL-3.0-or-later
// The profile's history: the Profile History window, restoring a version, what a save changes.
#include "ui/main/u_form_main.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_diff.h"
#include "formats/u_profile_document.h"
#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "session/u_history.h"
#include "session/u_session.h"
#include "ui/common/u_main_pictures.h"
#include "ui/common/u_services.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/windows/u_form_history.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace quillmap {

namespace {

// Past this many lines the list of changes ends with how many more there are.
constexpr int ShownChangeLines = 14;
constexpr int ChangeLineHeight = 17;

// The lines of a profile file on the v-Drive; none for a file that is missing or cannot be read.
QStringList LinesOnDrive(const QString& path)
{
    QByteArray bytes;
    if (!ReadRegularFile(path, bytes).isEmpty())
        return {};
    return TFileService::SplitLines(bytes);
}

// Whether a profile file holds anything a reader could take.
bool HoldsSomething(const QString& path)
{
    for (const QString& line : LinesOnDrive(path)) {
        if (!line.trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

void TFormMain::BuildHistoryButton()
{
    btnHistory = new TPictureButton(this);
    btnHistory->setObjectName(QStringLiteral("btnHistory"));
    btnHistory->SetHint(QStringLiteral("Profile History"));
    // After Undo, Redo and Revert to saved, which follow Save As.
    btnHistory->setGeometry(
        QRect(QPoint(btnRevert->geometry().right() + 7, btnSaveAs->y()), btnSaveAs->size()));
    btnHistory->setCursor(Qt::PointingHandCursor);
    const TImageList pictures = MakeIconList({QStringLiteral("icon_history.svg")}, btnHistory->size());
    btnHistory->SetPicture(pictures[0], pictures[1]);
    connect(btnHistory, &TPictureButton::clicked, this, &TFormMain::btnHistoryClick);
    // Every save of this profile's files says here when its history could not be kept.
    // The notice names its file, so that only a later save of that file takes it away.
    FSession.HistoryNoticeHandler = [form = QPointer<TFormMain>(this)](const QString& path,
                                                                       const QString& notice) {
        if (!form)
            return;
        const QString file = QStringLiteral(" (%1)").arg(QFileInfo(path).fileName());
        if (!notice.isEmpty())
            form->ShowHistoryNotice(notice + file);
        else if (form->FHistoryNotice.endsWith(file))
            form->ShowHistoryNotice(QString());
    };
}

void TFormMain::btnHistoryClick()
{
    if (FSession.DemoMode || FProfileNumber < 1)
        return;
    THistoryProfile profile;
    profile.VDriveRoot = FSession.VDriveRoot;
    profile.Number = FProfileNumber;
    profile.LayoutNow = FKeyService->BuildLayoutLines();
    profile.LightingNow = FKeyService->BuildLightingLines();
    profile.LayoutSaved = LinesOnDrive(FLayoutFilePath);
    profile.LightingSaved = LinesOnDrive(FLightingFilePath);
    profile.KeyboardLayoutId = FKeyService->KeyboardLayoutId;
    ShowProfileHistory(FServices, this, profile, [this](bool lighting, const QStringList& lines) {
        RestoreProfileText(lighting, lines);
    });
}

void TFormMain::RestoreProfileText(bool lighting, const QStringList& lines)
{
    // As Import loads a file: through the readers, as one step that Undo takes back; nothing is
    // written until the user saves.
    if (lighting) {
        LoadLightingFile(FLightingFilePath, &lines);
        FDocument->TakeStep(QStringLiteral("Lighting restored"), TMainTab::Lighting,
                            ShownLayerIndex(*FKeyService));
        if (FCurrentTab != TMainTab::Lighting)
            SwitchTab(TMainTab::Lighting);
    } else {
        LoadLayoutFile(FLayoutFilePath, &lines);
        FDocument->TakeStep(QStringLiteral("Layout restored"), TMainTab::Layout, 0);
        if (FCurrentTab != TMainTab::Layout)
            SwitchTab(TMainTab::Layout);
    }
}

void TFormMain::ShowPendingChanges()
{
    TProfileDiff diff = DiffLayoutText(LinesOnDrive(FLayoutFilePath), FKeyService->BuildLayoutLines(),
                                       FKeyService->KeyboardLayoutId);
    diff.Append(DiffLightingText(LinesOnDrive(FLightingFilePath), FKeyService->BuildLightingLines(),
                                 FKeyService->KeyboardLayoutId));
    QStringList lines = diff.Lines();
    if (lines.isEmpty())
        lines << QStringLiteral("The files on the v-Drive already hold what a save would write.");
    if (lines.size() > ShownChangeLines) {
        const qsizetype more = lines.size() - (ShownChangeLines - 1);
        lines = lines.mid(0, ShownChangeLines - 1);
        lines << QStringLiteral("\u2026 and %1 more (quillmap-tool diff lists them all)").arg(more);
    }
    const int height = std::max(DefaultDialogHeight, 110 + int(lines.size()) * ChangeLineHeight);
    FServices.ShowUserDialog(QStringLiteral("Changes to Profile %1").arg(FProfileNumber), lines.join(u'\n'),
                             DialogKindInformation, 760, QString(), {}, height);
}

bool TFormMain::ConfirmReplaceProfile(int number)
{
    const QString layoutPath = FSession.LayoutsFolder + QStringLiteral("layout%1.txt").arg(number);
    const QString lightingPath = FSession.LightingFolder + QStringLiteral("led%1.txt").arg(number);
    // Saving onto the open profile's own files is a plain save.
    if (number == FProfileNumber && layoutPath == FLayoutFilePath)
        return true;
    const bool layout = HoldsSomething(layoutPath);
    if (!layout && !HoldsSomething(lightingPath))
        return true;
    const int answer = FServices.ShowUserDialog(
        QStringLiteral("Save As"),
        QStringLiteral("Profile %1 already holds %2. Replace it?\nIts files are kept in the Profile History, "
                       "from where they can be restored.")
            .arg(number)
            .arg(layout ? QStringLiteral("a layout") : QStringLiteral("a lighting effect")),
        DialogKindQuestion, 0, QString(), {}, DefaultDialogHeight, DialogButtonYes | DialogButtonNo);
    return answer == ModalResultYes;
}

void TFormMain::ShowHistoryNotice(const QString& notice)
{
    FHistoryNotice = notice;
    ShowFileNotice(-1, QString(), 0);
}

} // namespace quillmap
