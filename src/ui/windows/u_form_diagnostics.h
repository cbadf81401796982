// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/u_base_form.h"

class QLabel;
class QLineEdit;

namespace quillmap {

class TFileService;
class TPictureButton;
class TServices;

inline constexpr char DiagnosticsTitle[] = "Diagnostics";

// Opens a fresh diagnostics window modally over parent.
void ShowDiagnostics(TServices& services, QWidget* parent, const TFileService& service);

// Step 1: the keyboard's serial number and the diagnostics file on the desktop; step 2: the
// technical support contact page. The window stays open after each step.
class TFormDiagnostics : public TBaseForm {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 823;
    static constexpr int DesignHeight = 241;
    static constexpr int SerialWidth = 162;
    static constexpr int CreateButtonWidth = 198;
    static constexpr int ContactButtonWidth = 264;
    static constexpr int StepButtonHeight = 34;

    TFormDiagnostics(TServices& services, const TFileService& service, QWidget* parent = nullptr);
    ~TFormDiagnostics() override;

    static QString StepOneText();
    static QString StepTwoText();

    // Writes the diagnostics file named after the trimmed serial number into the desktop folder
    // and says how it went; a blank serial does nothing.
    void CreateDiagnosticsFile();

    void btnCreateDiagnosticFileClick();
    void btnContactTechSupportClick();

    QLabel* Label1 = nullptr;
    QLineEdit* eSerial = nullptr;
    TPictureButton* btnCreateDiagnosticFile = nullptr;
    QLabel* Label3 = nullptr;
    TPictureButton* btnContactTechSupport = nullptr;

protected:
    void FormKeyDown(QKeyEvent* event) override;
    void FormResize() override;

private:
    QLabel* MakeStepLabel(const QString& text, const QString& name);

    TServices& FServices;
    const TFileService& FService;
};

} // namespace quillmap
