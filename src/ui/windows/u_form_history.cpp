// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/u_form_history.h"

#include "ui/common/u_key_hook.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/windows/u_changed_keys_picture.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>
#include <memory>

namespace quillmap {

namespace {

// Builds the window that lists the kept versions of one profile's layout and lighting files and
// hands a chosen one back to the editor. The constructor calls ReadVersions once, which reads,
// compares and sorts the versions into FEntries, and then adds one list row for each entry, so a
// row number is also an index into FEntries. Selecting a row compares that version with the lines
// the editor holds now and fills the text and the key picture. Restore passes the lines of the
// selected version to the callback and then closes the window.
constexpr int SideMargin = 24;
constexpr int ContentTop = 44;
constexpr int ListWidth = 420;
constexpr int RestoreWidth = 120;
constexpr int FontPixels = 13;

// The first arg call fills %1 to %4 together, and each later call fills the lowest marker still
// left, so the font size lands in %5 and the highlight colour in %6. Reordering the calls would
// put the values in the wrong places.
QString ListStyle(const char* type)
{
    return QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4; font-family: Tahoma; "
                          "font-size: %5px; } %1::item:selected { background: %6; color: white; }")
        .arg(QLatin1String(type), QLatin1String(ColourPanel), QLatin1String(ColourText),
             QLatin1String(ColourDimmed))
        .arg(FontPixels)
        .arg(QLatin1String(ColourHighlight));
}

// Orders by time, then by Clash, the higher first in both cases, and last puts a layout before a
// lighting file. Two versions of the same second with Clash 0 and 1 therefore list the one with 1
// first. Entries that tie on all three compare false both ways, as the sort requires.
bool NewerFirst(const THistoryEntry& a, const THistoryEntry& b)
{
    if (a.Version.Time != b.Version.Time)
        return a.Version.Time > b.Version.Time;
    if (a.Version.Clash != b.Version.Clash)
        return a.Version.Clash > b.Version.Clash;
    return !a.Lighting && b.Lighting;
}

// What the save that replaced the version changed, or why it cannot be read.
QString EntrySummary(const THistoryEntry& entry)
{
    return entry.Problem.isEmpty() ? entry.Summary : QStringLiteral("unreadable: ") + entry.Problem;
}

QString EntryText(const THistoryEntry& entry)
{
    return entry.Version.Time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
           (entry.Lighting ? QStringLiteral("  Lighting  ") : QStringLiteral("  Layout  ")) +
           EntrySummary(entry);
}

} // namespace

void ShowProfileHistory(TServices& services, QWidget* parent, const THistoryProfile& profile,
                        const THistoryRestore& restore)
{
    // Declared before the window and so destroyed after it: the hook stays suspended until the
    // window is gone.
    const TKeyHookSuspension pause;
    auto window = std::make_unique<TFormHistory>(profile, restore, parent);
    services.RunWindow(*window);
}

TFormHistory::TFormHistory(const THistoryProfile& profile, THistoryRestore restore, QWidget* parent)
    : TBaseForm(parent)
    , FProfile(profile)
    , FRestore(std::move(restore))
{
    setObjectName(QStringLiteral("FormHistory"));
    resize(DesignWidth, DesignHeight);
    SetTitle(QString::fromLatin1(HistoryTitle));

    lstVersions = new QListWidget(this);
    lstVersions->setObjectName(QStringLiteral("lstVersions"));
    lstVersions->setAccessibleName(QStringLiteral("Versions"));
    lstVersions->setStyleSheet(ListStyle("QListWidget") +
                               QStringLiteral(" QListWidget::item { padding: 3px 2px; }"));
    // A summary can be long: each row wraps at the list's width and shows it whole.
    lstVersions->setWordWrap(true);
    lstVersions->setUniformItemSizes(false);
    lstVersions->setTextElideMode(Qt::ElideNone);
    lstVersions->setResizeMode(QListView::Adjust);
    lstVersions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstVersions->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lblDifference = new QLabel(QStringLiteral("What Restore changes in the profile as it is now"), this);
    lblDifference->setObjectName(QStringLiteral("lblDifference"));
    lblDifference->setStyleSheet(QStringLiteral("color: %1; font-family: Tahoma; font-size: %2px;")
                                     .arg(QLatin1String(ColourText))
                                     .arg(FontPixels));
    memDifference = new QPlainTextEdit(this);
    memDifference->setObjectName(QStringLiteral("memDifference"));
    memDifference->setAccessibleName(lblDifference->text());
    memDifference->setReadOnly(true);
    memDifference->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memDifference->setStyleSheet(ListStyle("QPlainTextEdit"));
    imgChangedKeys = new TChangedKeysPicture(this);
    btnRestore = MakeDialogButton(QStringLiteral("Restore"), QStringLiteral("btnRestore"), RestoreWidth,
                                  DialogButtonHeight, 14, this);
    // Stays disabled until lstVersionsChange finds a readable version, and so for good when the
    // list is empty.
    btnRestore->setEnabled(false);

    ReadVersions();
    // Rows must keep the order of FEntries, because the handlers use the current row as an index
    // into it. Sorting the list widget by itself would show and restore the wrong version.
    for (const THistoryEntry& entry : FEntries) {
        auto* item = new QListWidgetItem(EntryText(entry), lstVersions);
        item->setToolTip(EntrySummary(entry));
    }
    if (FEntries.isEmpty())
        memDifference->setPlainText(
            QStringLiteral("No earlier versions of Profile %1 are kept yet: each save "
                           "keeps the files it replaces.")
                .arg(FProfile.Number));

    // Connected before the first row is selected below, so that this selection already fills the
    // right-hand side.
    connect(lstVersions, &QListWidget::currentRowChanged, this, &TFormHistory::lstVersionsChange);
    connect(btnRestore, &TPictureButton::clicked, this, &TFormHistory::btnRestoreClick);
    if (!FEntries.isEmpty())
        lstVersions->setCurrentRow(0);
    lstVersions->setFocus();
    FormResize();
}

TFormHistory::~TFormHistory() = default;

// Handles the two kinds of file separately, so that a layout is compared with layouts only, and
// merges them by sorting at the end. The comparison relies on ListVersions giving the newest
// version first.
void TFormHistory::ReadVersions()
{
    const QString number = QString::number(FProfile.Number);
    for (const bool lighting : {false, true}) {
        // Profile 3 gives "layout3" and "led3".
        const QString kind = (lighting ? QStringLiteral("led") : QStringLiteral("layout")) + number;
        const THistoryVersions versions = ListVersions(FProfile.VDriveRoot, kind);
        // Each version is compared with the one that replaced it: the next newer readable one, or
        // the file on the v-Drive for the newest.
        const QStringList* newer = lighting ? &FProfile.LightingSaved : &FProfile.LayoutSaved;
        // All versions are read before the first comparison, since newer will point at the Lines
        // of an element in this vector. Appending during the second loop could move the elements
        // and leave that pointer dangling.
        QVector<THistoryEntry> entries;
        entries.reserve(versions.size());
        for (const THistoryVersion& version : versions) {
            THistoryEntry entry;
            entry.Version = version;
            entry.Lighting = lighting;
            entry.Problem = ReadVersion(version, entry.Lines);
            entries.append(entry);
        }
        for (THistoryEntry& entry : entries) {
            // An unreadable version gets no summary and does not become newer. With C, B, A from
            // newest to oldest and B unreadable, C is compared with the saved file and A with C.
            if (!entry.Problem.isEmpty())
                continue;
            // The older text comes first, so the difference reads as what the later save changed.
            const TProfileDiff diff = lighting
                                          ? DiffLightingText(entry.Lines, *newer, FProfile.KeyboardLayoutId)
                                          : DiffLayoutText(entry.Lines, *newer, FProfile.KeyboardLayoutId);
            entry.Summary = diff.Summary();
            newer = &entry.Lines;
        }
        FEntries += entries;
    }
    std::stable_sort(FEntries.begin(), FEntries.end(), NewerFirst);
}

// Resets FSelectedDiff before anything else, so SelectedDiff() is empty when no row is selected or
// the version cannot be read.
void TFormHistory::lstVersionsChange()
{
    const int row = lstVersions->currentRow();
    FSelectedDiff = TProfileDiff();
    if (row < 0 || row >= FEntries.size()) {
        btnRestore->setEnabled(false);
        imgChangedKeys->SetChangedKeys({}, {});
        memDifference->clear();
        return;
    }
    const THistoryEntry& entry = FEntries[row];
    if (!entry.Problem.isEmpty()) {
        btnRestore->setEnabled(false);
        imgChangedKeys->SetChangedKeys({}, {});
        memDifference->setPlainText(QStringLiteral("This version cannot be read: ") +
                                    QDir::toNativeSeparators(entry.Version.Path) + u' ' + entry.Problem);
        return;
    }
    // The editor's present lines come first and the version second, so the difference runs in the
    // direction Restore would take. The Now lists are used rather than the Saved ones, which makes
    // edits not yet saved count too.
    FSelectedDiff = entry.Lighting
                        ? DiffLightingText(FProfile.LightingNow, entry.Lines, FProfile.KeyboardLayoutId)
                        : DiffLayoutText(FProfile.LayoutNow, entry.Lines, FProfile.KeyboardLayoutId);
    QSet<int> top;
    QSet<int> fn;
    for (const TProfileChange& change : FSelectedDiff.Changes) {
        // A negative position has no key to mark. Layer 1 goes to the fn set and every other layer
        // to the top set; several changes on one key mark it once.
        if (change.Position >= 0)
            (change.Layer == 1 ? fn : top).insert(change.Position);
    }
    imgChangedKeys->SetChangedKeys(top, fn);
    memDifference->setPlainText(FSelectedDiff.IsEmpty()
                                    ? QStringLiteral("This version is the same as the profile now.")
                                    : FSelectedDiff.Lines().join(u'\n'));
    btnRestore->setEnabled(true);
}

void TFormHistory::btnRestoreClick()
{
    const int row = lstVersions->currentRow();
    // The button is disabled in these cases, but the method is public and can be called without
    // it.
    if (row < 0 || row >= FEntries.size() || !FEntries[row].Problem.isEmpty())
        return;
    // Calling an empty std::function would throw, so without a callback the window just closes.
    if (FRestore)
        FRestore(FEntries[row].Lighting, FEntries[row].Lines);
    done(ModalResultOk);
}

// May run before the constructor has made the controls. btnRestore is created last, so once it is
// set the others exist as well.
void TFormHistory::FormResize()
{
    TBaseForm::FormResize();
    if (btnRestore == nullptr)
        return;
    const QSize size = LayoutSize();
    const int bottom = size.height() - SideMargin;
    // At a layout size of 900 by 600 the right column starts at 24 + 420 + 16 = 460, is 900 - 460
    // - 24 = 416 wide, and the picture below gets 416 * 2 / 7 = 118 in height.
    const int rightLeft = SideMargin + ListWidth + 16;
    const int rightWidth = size.width() - rightLeft - SideMargin;
    lstVersions->setGeometry(SideMargin, ContentTop, ListWidth, bottom - ContentTop);
    lblDifference->setGeometry(rightLeft, ContentTop, rightWidth, 20);
    const int pictureHeight = rightWidth * 2 / 7;
    const int buttonTop = bottom - DialogButtonHeight;
    const int pictureTop = buttonTop - 12 - pictureHeight;
    // The right column is placed from the bottom up, and the text box takes what is left: from 24
    // below ContentTop to 12 above the picture.
    memDifference->setGeometry(rightLeft, ContentTop + 24, rightWidth, pictureTop - 12 - ContentTop - 24);
    imgChangedKeys->setGeometry(rightLeft, pictureTop, rightWidth, pictureHeight);
    btnRestore->move(size.width() - SideMargin - RestoreWidth, buttonTop);
}

} // namespace quillmap
