// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/u_profile_diff.h"
#include "session/u_history.h"
#include "ui/common/u_base_form.h"

#include <QStringList>
#include <QVector>

#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace quillmap {

class TChangedKeysPicture;
class TPictureButton;
class TServices;

inline constexpr char HistoryTitle[] = "Profile History";

// The profile the window shows the history of: where its versions are kept, what the editor
// holds now and what the files on the v-Drive hold.
struct THistoryProfile {
    QString VDriveRoot;
    int Number = 0;
    QStringList LayoutNow;
    QStringList LightingNow;
    QStringList LayoutSaved;
    QStringList LightingSaved;
    QString KeyboardLayoutId = QString::fromLatin1(DefaultKeyboardLayoutId);
};

// Loads a version's lines into the editor: the lighting file's when lighting, else the layout's.
using THistoryRestore = std::function<void(bool lighting, const QStringList& lines)>;

// One version in the list.
struct THistoryEntry {
    THistoryVersion Version;
    bool Lighting = false;
    QString Problem; // why it cannot be read; such a version is never restored
    QStringList Lines;
    QString Summary; // what the save that replaced it changed
};

// Opens the history of the profile modally over parent.
void ShowProfileHistory(TServices& services, QWidget* parent, const THistoryProfile& profile,
                        const THistoryRestore& restore);

// The kept versions of a profile's layout and lighting files, newest first; the one selected is
// compared with the profile as it is now, and Restore loads it into the editor.
class TFormHistory : public TBaseForm {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 900;
    static constexpr int DesignHeight = 600;

    TFormHistory(const THistoryProfile& profile, THistoryRestore restore, QWidget* parent = nullptr);
    ~TFormHistory() override;

    const QVector<THistoryEntry>& Entries() const { return FEntries; }
    // The difference of the selected version against the profile now (what Restore would change).
    const TProfileDiff& SelectedDiff() const { return FSelectedDiff; }

    void lstVersionsChange();
    void btnRestoreClick();

    QListWidget* lstVersions = nullptr;
    QLabel* lblDifference = nullptr;
    QPlainTextEdit* memDifference = nullptr;
    TChangedKeysPicture* imgChangedKeys = nullptr;
    TPictureButton* btnRestore = nullptr;

protected:
    void FormResize() override;

private:
    void ReadVersions();

    THistoryProfile FProfile;
    THistoryRestore FRestore;
    QVector<THistoryEntry> FEntries;
    TProfileDiff FSelectedDiff;
};

} // namespace quillmap
