// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/u_form_export.h"

#include "formats/u_base_key_service.h"
#include "session/u_file_service.h"
#include "ui/common/u_services.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace quillmap {

TFormExport::TFormExport(TServices& services, const TBaseKeyService& service, const TFileService& files,
                         const QString& layoutFilePath, const QString& lightingFilePath, QWidget* parent)
    : TBaseForm(parent)
    , FServices(services)
    , FService(service)
    , FFiles(files)
    , FLayoutFilePath(layoutFilePath)
    , FLightingFilePath(lightingFilePath)
{
    // The services, key service and file service are held by reference and must outlive this
    // window. The two file paths are copied.
    setObjectName(QStringLiteral("FormExport"));
    resize(DesignWidth, DesignHeight);
    SetTitle(QStringLiteral("Export files"));

    const QString boxStyle =
        QStringLiteral("QCheckBox { color: %1; font-family: Tahoma; font-size: 15px; spacing: 0px; }"
                       "QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid %2; "
                       "border-radius: 3px; background: %3; }"
                       "QCheckBox::indicator:checked { background: %4; border-color: %4; "
                       "image: url(:/dialog_check_mark.svg); }")
            .arg(ColourText, ColourBorder, ColourPanel, ColourHighlight);
    int top = 48;
    // Each call takes the current top and moves it on by 32, so the boxes land at 48, 80 and 112.
    // The outer lambda may capture top and boxStyle by reference because it runs only inside this
    // constructor; the click handler outlives it and therefore captures just this and the box.
    auto makeBox = [&](const QString& name, const QString& caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        // The captions start with six blanks that hold the text off the indicator, as the style
        // sets its spacing to 0. Trimming keeps them out of the name a screen reader speaks.
        box->setAccessibleName(caption.trimmed());
        box->setStyleSheet(boxStyle);
        box->setGeometry(36, top, DesignWidth - 60, 26);
        box->setFocusPolicy(Qt::NoFocus);
        top += 32;
        connect(box, &QCheckBox::clicked, this, [this, box] { checkBoxClick(box); });
        return box;
    };
    chkBoth = makeBox(QStringLiteral("chkBoth"), QStringLiteral("      Layout and Lighting"));
    chkLayout = makeBox(QStringLiteral("chkLayout"), QStringLiteral("      Layout only"));
    chkLighting = makeBox(QStringLiteral("chkLighting"), QStringLiteral("      Lighting only"));
    // One box must be ticked from the start, since btnAcceptClick relies on there being a choice.
    // setChecked does not emit clicked, so checkBoxClick does not run here.
    chkBoth->setChecked(true);

    auto makeButton = [this](const QString& name, const QString& caption, int left) {
        auto* button = new TPictureButton(caption, this);
        button->setObjectName(name);
        button->SetColor(QColor(ColourDialogButton));
        button->SetHighlightColor(QColor(0x4F, 0x58, 0x5D));
        button->SetFontColor(Qt::white);
        button->SetBorderWidth(1);
        // With a width of 311 the buttons start at 111 and 211, which leaves 10 between them and
        // 10 at the right edge.
        button->setGeometry(left, DesignHeight - 46, 90, 32);
        return button;
    };
    btnAccept = makeButton(QStringLiteral("btnAccept"), QStringLiteral("Accept"), DesignWidth - 200);
    btnCancel = makeButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), DesignWidth - 100);
    connect(btnAccept, &TPictureButton::clicked, this, &TFormExport::btnAcceptClick);
    connect(btnCancel, &TPictureButton::clicked, this, [this] { done(ModalResultCancel); });
}

// Qt has already flipped the box when this runs, so a click on the ticked box arrives with it
// unticked and the loop ticks it again. Exactly one box is therefore ticked afterwards. FChecking
// turns away a nested call while the boxes are being set.
void TFormExport::checkBoxClick(QCheckBox* box)
{
    if (FChecking)
        return;
    FChecking = true;
    // The three boxes are one choice: the clicked one is the choice, also when it was ticked already.
    for (QCheckBox* other : {chkBoth, chkLayout, chkLighting})
        other->setChecked(other == box);
    FChecking = false;
}

// Enter on either part of the keyboard accepts; other keys keep the base form's handling.
void TFormExport::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        btnAcceptClick();
    else
        TBaseForm::FormKeyDown(event);
}

void TFormExport::btnAcceptClick()
{
    // An empty answer means no folder was chosen; the window stays open with its choice unchanged.
    const QString folder = FServices.AskFolder(this, QStringLiteral("Select export location"));
    if (folder.isEmpty())
        return;
    const QString target = QDir(folder).absolutePath() + u'/';
    struct TExportFile {
        bool Chosen;
        QString Name;
        QStringList Lines;
        QString ErrorText;
    };
    // Both entries are filled from the key service's current state whether chosen or not. The
    // names come from the profile's own paths, so "layouts/layout3.txt" is exported as
    // "layout3.txt".
    const TExportFile files[2] = {
        {chkBoth->isChecked() || chkLayout->isChecked(), QFileInfo(FLayoutFilePath).fileName(),
         FService.BuildLayoutLines(), QStringLiteral("Error exporting layout file: ")},
        {chkBoth->isChecked() || chkLighting->isChecked(), QFileInfo(FLightingFilePath).fileName(),
         FService.BuildLightingLines(), QStringLiteral("Error exporting lighting file: ")},
    };
    bool failed = false;
    bool asked = false;
    QStringList written;
    QStringList kept;
    for (const TExportFile& file : files) {
        if (!file.Chosen)
            continue;
        const QString path = target + file.Name;
        // A file already there may be the user's own or an earlier export: replaced only on Yes.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            // This is also reached for a link whose target is gone: exists() follows links and
            // reports false for it, so the link test is what makes the question appear.
            asked = true;
            const int answer = FServices.ShowUserDialog(
                QStringLiteral("Export"),
                QStringLiteral("%1 already exists in this folder. Replace it?").arg(file.Name),
                DialogKindQuestion, 0, QString(), {}, DefaultDialogHeight, DialogButtonYes | DialogButtonNo);
            // Any result other than Yes, such as closing the dialog, keeps the existing file. The
            // loop goes on, so the other file still gets its turn.
            if (answer != ModalResultYes) {
                kept << file.Name;
                continue;
            }
        }
        // An empty return means the file was written. A failure is shown at once but does not stop
        // the loop, so a layout that fails can still be followed by an exported lighting file.
        const QString error = FFiles.SaveFile(path, file.Lines, true);
        if (!error.isEmpty()) {
            failed = true;
            FServices.ShowUserDialog(QStringLiteral("Export"), file.ErrorText + error, DialogKindError);
        } else {
            written << file.Name;
        }
    }
    // Each error has already been shown, so no summary follows. The window stays open for another
    // try, even if one of the two files was written.
    if (failed)
        return;
    // With no failure and no question, each chosen file was written, so the short message is
    // enough.
    if (!asked) {
        FServices.ShowUserDialog(QStringLiteral("Export"), QStringLiteral("Files exported successfully!"),
                                 DialogKindQuestion);
        done(ModalResultOk);
        return;
    }
    if (written.isEmpty()) {
        // Nothing written: the window stays, so another folder can be chosen.
        FServices.ShowUserDialog(
            QStringLiteral("Export"),
            QStringLiteral("Nothing was exported. Kept as it was: %1").arg(kept.join(QStringLiteral(", "))),
            DialogKindInformation);
        return;
    }
    // When Both is chosen and only the layout is replaced, the message has two lines: the layout's
    // name after "Exported:" and the lighting file's name after "Kept as it was:".
    QString message = QStringLiteral("Exported: %1").arg(written.join(QStringLiteral(", ")));
    if (!kept.isEmpty())
        message += QStringLiteral("\nKept as it was: %1").arg(kept.join(QStringLiteral(", ")));
    FServices.ShowUserDialog(QStringLiteral("Export"), message, DialogKindInformation);
    done(ModalResultOk);
}

} // namespace quillmap
