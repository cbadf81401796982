// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

#include <functional>

class QCheckBox;

namespace quillmap {

class TBaseKeyService;
class TFileService;
class TPictureButton;

class TFormExport;

// Runs the export window in place of its modal loop, so tests can click through it.
using TExportFormRunner = std::function<void(TFormExport& form)>;
void SetExportFormRunner(TExportFormRunner runner);
int RunExportForm(TFormExport& form);

// Writes the profile being edited, unsaved edits included, into a folder the user chooses.
class TFormExport : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 311;
    static constexpr int DesignHeight = 191;

    TFormExport(const TBaseKeyService& service, const TFileService& files, const QString& layoutFilePath,
                const QString& lightingFilePath, QWidget* parent = nullptr);

    void btnAcceptClick();
    void checkBoxClick(QCheckBox* box);

    QCheckBox* chkBoth = nullptr;
    QCheckBox* chkLayout = nullptr;
    QCheckBox* chkLighting = nullptr;
    TPictureButton* btnAccept = nullptr;
    TPictureButton* btnCancel = nullptr;

protected:
    void FormKeyDown(QKeyEvent* event) override;

private:
    const TBaseKeyService& FService;
    const TFileService& FFiles;
    QString FLayoutFilePath;
    QString FLightingFilePath;
    bool FChecking = false;
};

} // namespace quillmap
