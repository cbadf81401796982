// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

class QCheckBox;

namespace quillmap {

class TBaseKeyService;
class TFileService;
class TPictureButton;
class TServices;

// Writes the profile being edited, unsaved edits included, into a folder the user chooses.
class TFormExport : public TBaseForm {
    Q_OBJECT
public:
    // The constructor sizes the window from these and places the buttons from its right and bottom
    // edges.
    static constexpr int DesignWidth = 311;
    static constexpr int DesignHeight = 191;

    TFormExport(TServices& services, const TBaseKeyService& service, const TFileService& files,
                const QString& layoutFilePath, const QString& lightingFilePath, QWidget* parent = nullptr);

    void btnAcceptClick();
    void checkBoxClick(QCheckBox* box);

    // One choice shown as three boxes: checkBoxClick leaves exactly one ticked, and btnAcceptClick
    // reads them to pick the files.
    QCheckBox* chkBoth = nullptr;
    QCheckBox* chkLayout = nullptr;
    QCheckBox* chkLighting = nullptr;
    TPictureButton* btnAccept = nullptr;
    TPictureButton* btnCancel = nullptr;

protected:
    void FormKeyDown(QKeyEvent* event) override;

private:
    // Borrowed, not owned: the caller keeps all three alive as long as this window.
    TServices& FServices;
    const TBaseKeyService& FService;
    const TFileService& FFiles;
    // Only the file name part is used for the export; the folder comes from the user.
    QString FLayoutFilePath;
    QString FLightingFilePath;
    // True while checkBoxClick sets the boxes, so that a nested call returns at once.
    bool FChecking = false;
};

} // namespace quillmap
