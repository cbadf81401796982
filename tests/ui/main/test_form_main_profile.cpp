// SPDX-License-Identifier: GPL-3.0-or-later
// The profile workflow of the main window: switching, saving, Save As, capacity, import, export, Reset All,
// closing.
#include "main_window_test.h"
#include "support/file_size_limit.h"
#include "support/form_control.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "ui/common/u_profile_list.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_window_button.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// A layout text with the given number of one-item macros spread over keys that accept them.
QStringList ManyMacros(int count, int itemsPerMacro = 1, const QString& item = QStringLiteral("{a}"))
{
    // "m" is not in the list, so the capacity rows can add {m} without repeating a macro built
    // here. They also add {n}, the last entry, which 98 macros do not reach: the last index, 97 /
    // 3 = 32, is "k".
    static const char* const triggers[] = {"esc", "F1",  "F2",  "F3",  "F4",   "F5", "F6", "F7", "F8", "F9",
                                           "F10", "F11", "F12", "tab", "q",    "w",  "e",  "r",  "t",  "y",
                                           "u",   "i",   "o",   "p",   "caps", "a",  "s",  "d",  "f",  "g",
                                           "h",   "j",   "k",   "l",   "z",    "x",  "c",  "v",  "b",  "n"};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // Three lines in a row share a trigger and differ in the co-trigger: i = 0, 1 and 2 give
        // {esc}, {lctrl}{esc} and {lalt}{esc}, and i = 3 moves on to {F1}. The 40 must stay equal
        // to the length of the list, or a shorter list would be read past its end.
        const QString trigger = QString::fromLatin1(triggers[(i / 3) % 40]);
        // 40 triggers with 3 co-triggers make 120 distinct lines, so i = 120 starts again at {esc}
        // with the "fn " prefix. From i = 240 on the same lines come back, so a larger count would
        // no longer give distinct macros.
        const QString prefix = i / 120 ? QStringLiteral("fn ") : QString();
        const QString coTrigger = QStringList{"", "{lctrl}", "{lalt}"}[i % 3];
        lines << prefix + coTrigger + "{" + trigger + "}>" + item.repeated(itemsPerMacro);
    }
    return lines;
}

} // namespace

// Drives the main window through its click handlers, while the fixture's services answer the
// dialogs, file pickers and child windows. The tests then compare the dialogs requested, the
// changed marks of the document and the bytes in the profile files. Answers and window callbacks
// are set before the click, because the handler asks for them while it runs. lbProfileClick takes
// a row that starts at 0, while profile numbers start at 1. The answers 6, 7 and 2 are Yes, No and
// Esc.
class TestFormMainProfile : public QObject, public TMainWindowUnderTest {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so a row works
    // on its own window and not on the one the row before it edited.
    void init() { OpenWindow(); }
    // This also runs after a failed check, which leaves the test function early, so the window is
    // closed on that path too.
    void cleanup() { CloseWindow(); }

    // Qt Test calls a _data function before the test of the same name and runs that test once per
    // row. QFETCH looks the columns up by name and type at run time, so a renamed column must be
    // changed in both places.
    void switchProfile_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("profile");
        QTest::addColumn<bool>("saved");
        // The answer 0 is a filler: without a pending edit the switch asks nothing, and the test
        // expects an empty title list.
        QTest::newRow("no changes") << false << 0 << 2 << false;
        QTest::newRow("yes saves") << true << 6 << 2 << true;
        QTest::newRow("no discards") << true << 7 << 2 << false;
        QTest::newRow("esc stays") << true << 2 << 1 << false;
    }
    // The remap is made in memory for all four rows, so the file of profile 1 shows what the
    // switch did with it: [tab]>[esc] may be there after Yes and must be absent in the other rows.
    void switchProfile()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(int, profile);
        QFETCH(bool, saved);
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, 9), 27); // Tab sends Escape
        // The changed mark is set by hand, apart from the remap. In the "no changes" row MarkSaved
        // clears it, so the remap counts as saved and is dropped without a question.
        if (changed)
            Form().Document()->BeginPendingEdit(TMainTab::Layout);
        else
            Form().Document()->MarkSaved();
        Fixture().Services.Answers.enqueue(answer);
        Form().imgProfileClick();
        // Mode 1 is the list opened for switching and 0 is the closed list. Save As opens the same
        // list in mode 2.
        QCOMPARE(Form().ProfileListMode(), 1);
        // isVisibleTo tells whether the panel would show if the window did, so the check does not
        // depend on the window being on screen.
        QCOMPARE(Control(Form(), "pnlSelectProfile")->isVisibleTo(&Form()), true);
        Form().lbProfileClick(1);
        QCOMPARE(Form().ProfileListMode(), 0);
        QCOMPARE(Control(Form(), "pnlSelectProfile")->isVisibleTo(&Form()), false);
        QCOMPARE(Form().ProfileNumber(), profile);
        if (changed) {
            QCOMPARE(Fixture().Services.Titles(), QStringList{"Save"});
            QCOMPARE(Fixture().Services.Requests.first().Message,
                     QStringLiteral("Do you want to save changes to Profile 1?"));
            QCOMPARE(Fixture().Services.Requests.first().ButtonFlags, 3);
        } else {
            QCOMPARE(Fixture().Services.Titles(), QStringList());
        }
        QCOMPARE(ReadAll(Fixture().Layout(1)).contains("[tab]>[esc]"), saved);
        // Esc is the one answer that leaves the edit pending. After Yes it is in the file, after
        // No it is given up, and the profile loaded next starts unchanged.
        QCOMPARE(Form().Document()->LayoutChanged(), answer == 2);
        if (profile == 2)
            QCOMPARE(Form().LayoutFilePath(), Fixture().Layout(2));
    }

    void switchToNewProfileCreatesEmptyFiles()
    {
        // Both files are removed so that the switch meets a profile without files, whatever the
        // sample drive holds.
        QFile::remove(Fixture().Layout(7));
        QFile::remove(Fixture().Lighting(7));
        Form().imgProfileClick();
        Form().lbProfileClick(6);
        QCOMPARE(Form().ProfileNumber(), 7);
        QCOMPARE(QFileInfo(Fixture().Layout(7)).size(), 0);
        QCOMPARE(QFileInfo(Fixture().Lighting(7)).size(), 0);
        QCOMPARE(Fixture().Services.Titles(), QStringList());
        // The sample's first profile has layout lines, so an empty list shows that the switch
        // cleared the old keys although there was nothing to read for profile 7.
        QCOMPARE(Form().KeyService()->BuildLayoutLines(), QStringList());
        QCOMPARE(Control<TPictureButton>(Form(), "imgProfile")->Hint(), QStringLiteral("PROFILE 7"));
    }

    // The text depends on whether the saved profile is the active one. Profile 1 gets the refresh
    // hint, and another profile gets the keys that load it, with its own number in the text, here
    // 5.
    void saveMessages_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("message");
        QTest::newRow("active profile")
            << 1
            << "Use the Refresh Shortcut (Quillmap + Profile) to preview your Layout and "
               "Lighting updates or simply Eject the \u201CMW VAXE RGB\u201D drive in File "
               "Explorer and then disconnect the v-Drive (Quillmap + F8).";
        QTest::newRow("other profile")
            << 5 << "To load Profile 5 to the keyboard, hold the Quillmap key and tap the 5 key.";
    }
    void saveMessages()
    {
        QFETCH(int, profile);
        QFETCH(QString, message);
        // The switch has to come before the edit, because loading another profile replaces the
        // keys in memory. With nothing pending yet it also asks nothing, which keeps the save
        // message the only title.
        if (profile != 1) {
            Form().imgProfileClick();
            Form().lbProfileClick(profile - 1);
        }
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, 9), 27);
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        Form().btnSaveClick();
        QCOMPARE(Fixture().Services.Titles(), QStringList{QStringLiteral("Profile %1 Saved").arg(profile)});
        const TUserDialogRequest& request = Fixture().Services.Requests.first();
        QCOMPARE(request.Message, message);
        QCOMPARE(request.Kind, 2);
        QCOMPARE(request.CheckText, QStringLiteral("Hide this notification?"));
        QCOMPARE(Form().Document()->LayoutChanged(), false);
        QVERIFY(ReadAll(Fixture().Layout(profile)).contains("[tab]>[esc]\r\n"));
    }

    void hideSaveMessagePersists()
    {
        // 101 is the answer for a ticked "Hide this notification?" box. It puts save_msg=on into
        // the settings file, where "on" means that the message is hidden, as the silent second
        // save shows.
        Fixture().Services.Answers.enqueue(101);
        Form().btnSaveClick();
        QVERIFY(ReadAll(Fixture().Root + "/settings/app_settings.txt").contains("save_msg=on\r\n"));
        // The first save did show its message, so the list is emptied to let the next check see
        // the second save alone.
        Fixture().Services.Requests.clear();
        Form().btnSaveClick();
        QCOMPARE(Fixture().Services.Titles(), QStringList());
        // Also after a restart.
        FForm.reset();
        // The old form is destroyed before this one is made, so two forms do not work on the same
        // session. The session and the services themselves are kept.
        FForm = std::make_unique<TFormMain>(FFixture->Session, FFixture->Services);
        Form().btnSaveClick();
        QCOMPARE(Fixture().Services.Titles(), QStringList());
    }

    void saveFailureKeepsChanges()
    {
        // The file has to go first, because mkpath cannot create a folder where a file of that
        // name exists.
        QFile::remove(Fixture().Layout(1));
        QVERIFY(QDir().mkpath(Fixture().Layout(1))); // a folder where the file should be
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        // With both parts pending, a save that reported each file on its own would show two
        // dialogs instead of the one expected below.
        Form().Document()->BeginPendingEdit(TMainTab::Lighting);
        QCOMPARE(Form().SaveProfile(true), false);
        // One dialog, its text saying once what failed.
        QCOMPARE(Fixture().Services.Titles(), QStringList{"Save Profile"});
        const QString message = Fixture().Services.Requests.last().Message;
        // The start and the end of the message are compared, and the reason between them is left
        // open.
        QVERIFY2(message.startsWith("Error saving file: " + Fixture().Layout(1) + ", "), qPrintable(message));
        QVERIFY(message.endsWith("\nConfirm that the v-drive is still open."));
        // A failed save must keep the edit pending, or the window would later switch or close
        // without offering to save it.
        QCOMPARE(Form().Document()->LayoutChanged(), true);
    }

    // A disk that fills up during a profile save leaves both files as they were and no temporary file.
    void saveOntoFullDiskKeepsFiles()
    {
        // The old bytes are kept for comparison, since an interrupted write must not leave a
        // shortened file behind.
        const QByteArray layout = ReadAll(Fixture().Layout(1));
        const QByteArray lighting = ReadAll(Fixture().Lighting(1));
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        Form().Document()->BeginPendingEdit(TMainTab::Lighting);
        bool saved = true;
        {
            // The limit has a block of its own so that it is destroyed before the checks run. The
            // result is declared outside the block to outlive it.
            const TFileSizeLimit limit(10);
            saved = Form().SaveProfile(true);
        }
        QCOMPARE(saved, false);
        QCOMPARE(ReadAll(Fixture().Layout(1)), layout);
        QCOMPARE(ReadAll(Fixture().Lighting(1)), lighting);
        QCOMPARE(Fixture().Services.Titles(), QStringList{"Save Profile"});
        // "File too large" is the system's text for a write beyond the file size limit, so a disk
        // that is really full would give another reason in the same place.
        QCOMPARE(Fixture().Services.Requests.last().Message,
                 "Error saving file: " + Fixture().Layout(1) +
                     ", File too large\nConfirm that the v-drive is still open.");
        // QDir::Hidden is needed to list a leftover whose name starts with a dot, which entryList
        // otherwise passes over.
        const QStringList layouts = QDir(Fixture().Root + "/layouts").entryList(QDir::Files | QDir::Hidden);
        // A name counts as a leftover when it goes on after the extension, as layout1.txt.abc
        // would. Joining with spaces keeps two neighbouring names from forming ".txt." between
        // them.
        QVERIFY2(!layouts.join(' ').contains(".txt."), qPrintable(layouts.join(' ')));
        QCOMPARE(Form().Document()->LayoutChanged(), true);
    }

    // Lines the readers skip are counted in the window, without a dialog in the way.
    void skippedLinesShowNotice()
    {
        // Three of the five lines count as unread: the two junk lines and the one with the unknown
        // {zzz}. {c}>{d} is read and the blank line is passed over. The file is written before the
        // form is rebuilt, because the form loads its profile while it is constructed.
        WriteAll(Fixture().Layout(1), "junk\r\n{a}>{zzz}{b}\r\n{c}>{d}\r\n\r\nmore junk\r\n");
        FForm.reset();
        FForm = std::make_unique<TFormMain>(FFixture->Session, FFixture->Services);
        QCOMPARE(Fixture().Services.Titles(), QStringList());
        QVERIFY(!Control<QLabel>(Form(), "lblFileNotice")->isHidden());
        QCOMPARE(Control<QLabel>(Form(), "lblFileNotice")->text(),
                 QStringLiteral("layout1.txt: 3 lines could not be read, see quillmap-tool check"));
        WriteAll(Fixture().Layout(1), "{c}>{d}\r\n");
        // Loading a file without unread lines has to take the notice away again, or it would
        // describe the file before.
        QVERIFY(Form().LoadLayoutFile(Fixture().Layout(1)));
        QVERIFY(Control<QLabel>(Form(), "lblFileNotice")->isHidden());
    }

    void capacity_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // 100 macros of 72 items are 100 * 72 = 7200 units, so both limits are met exactly and the
        // save still passes. The empty message tells the test to skip the refusal checks.
        QTest::newRow("100 macros, 7200 units pass") << ManyMacros(100, 72) << "Profile 1 Saved"
                                                     << "";
        // These macros have one item each, 101 units in all, so the count limit alone refuses the
        // save. The number in the message is the excess, 101 - 100 = 1.
        QTest::newRow("101 macros")
            << ManyMacros(101) << "Macro Capacity Reached"
            << "Please delete 1 macros before proceeding. Each layout can accommodate a "
               "maximum of 100 macros.";
        // 98 * 72 = 7056, and 72 + 73 more make 7201 units in exactly 100 macros. The count
        // passes, so the length limit is what refuses the save.
        QTest::newRow("100 macros, 7201 units")
            << ManyMacros(98, 72) +
                   QStringList{"{m}>" + QString("{a}").repeated(72), "{n}>" + QString("{a}").repeated(73)}
            << "Macro Limit Reached"
            << "You have reached the macro limit for Profile 1. To proceed, please "
               "delete an unused macro from this layout or create a new layout.";
        // 99 * 72 + 73 is 7201 as well, here with one added macro carrying the excess unit.
        QTest::newRow("over 7200 units")
            << ManyMacros(99, 72) + QStringList{"{m}>" + QString("{a}").repeated(73)} << "Macro Limit Reached"
            << "You have reached the macro limit for Profile 1. To proceed, please "
               "delete an unused macro from this layout or create a new layout.";
    }
    void capacity()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, title);
        QFETCH(QString, message);
        const QByteArray before = ReadAll(Fixture().Layout(1));
        // With a list given, the layout comes from these lines and not from a file. The save below
        // still goes to profile 1, whose bytes are compared with the copy taken before.
        QVERIFY(Form().LoadLayoutFile(QString(), &lines));
        // Titles that the load may have added are dropped, so the list holds what the save asked
        // for.
        Fixture().Services.Requests.clear();
        Form().btnSaveClick();
        QCOMPARE(Fixture().Services.Titles(), QStringList{title});
        if (!message.isEmpty()) {
            QCOMPARE(Fixture().Services.Requests.first().Message, message);
            QCOMPARE(ReadAll(Fixture().Layout(1)), before);
        }
    }

    void saveAs_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("another profile") << 3;
        QTest::newRow("its own number") << 0;
    }
    void saveAs()
    {
        QFETCH(int, row);
        const int target = row + 1;
        const QByteArray firstBefore = ReadAll(Fixture().Layout(1));
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, 9), 27);
        Form().Document()->BeginPendingEdit(TMainTab::Layout);
        // Another profile that holds files asks first; the answer here is Yes.
        Fixture().Services.Answers.enqueue(target != 1 ? 6 : 1);
        // Save As opens the list first and writes once a row is chosen, so the file checks come
        // after lbProfileClick.
        Form().btnSaveAsClick();
        QCOMPARE(Form().ProfileListMode(), 2);
        // The same panel serves both buttons, so it has to move to the left edge of the one that
        // opened it.
        QCOMPARE(Control(Form(), "pnlSelectProfile")->x(), Control<TPictureButton>(Form(), "btnSaveAs")->x());
        Form().lbProfileClick(row);
        QCOMPARE(Form().ProfileNumber(), target);
        QCOMPARE(Form().LayoutFilePath(), Fixture().Layout(target));
        QVERIFY(ReadAll(Fixture().Layout(target)).contains("[tab]>[esc]\r\n"));
        // The edit was never saved to profile 1, so Save As must put it into the target and leave
        // the first file as it was.
        if (target != 1)
            QCOMPARE(ReadAll(Fixture().Layout(1)), firstBefore);
        const QString saved = QStringLiteral("Profile %1 Saved").arg(target);
        QCOMPARE(Fixture().Services.Titles(),
                 (target != 1 ? QStringList{"Save As", saved} : QStringList{saved}));
        // The window moves to the target with the edited keys. Reading the target's former layout
        // back would lose the remap.
        QCOMPARE(Form().KeyService()->KeyInLayer(0, 9)->IsRemapped, true);
        QCOMPARE(Form().Document()->LayoutChanged(), false);
    }

    void import_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<int>("tab");
        QTest::newRow("layout") << QByteArray("[tab]>[esc]\r\n") << "" << 0;
        QTest::newRow("lighting") << QByteArray("[wave]>[spd3][dirup]\r\n") << "" << 1;
        QTest::newRow("tap-and-hold first is layout")
            << QByteArray("[caps]>[esc][t&h250][lctrl]\r\n") << "" << 0;
        // Both readers find a line they know in this file, and lighting wins. The row above guards
        // the other side: a tap-and-hold line at the start must not be taken for lighting.
        QTest::newRow("both readers: lighting") << QByteArray("[mono]>[1][2][3]\r\n{a}>{b}\r\n") << "" << 1;
        QTest::newRow("neither") << QByteArray("hello\r\n") << "File not recognized" << 0;
        QTest::newRow("empty") << QByteArray() << "File not recognized" << 0;
        // The explicit length is needed because the first byte is zero, which would otherwise end
        // the string and make this row the same as the empty one.
        QTest::newRow("binary") << QByteArray("\x00\xff\x01[", 4) << "File not recognized" << 0;
        // The first line is 12 bytes long, so 12 + 51188 gives exactly 51200 bytes, or 50 * 1024,
        // which is still accepted. The next row is one byte longer and is refused.
        QTest::newRow("51200 bytes") << QByteArray("[tab]>[esc]\n") + QByteArray(51200 - 12, 'x') << "" << 0;
        QTest::newRow("51201 bytes") << QByteArray("[tab]>[esc]\n") + QByteArray(51201 - 12, 'x')
                                     << "File size must not exceed 50 KB" << 0;
    }
    void import()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(int, tab);
        const QString path = Fixture().Scratch.path() + "/import.txt";
        WriteAll(path, bytes);
        // The open dialog returns this path, so it has to be set before the click.
        Fixture().Services.NextOpenFile = path;
        const QStringList layoutBefore = Form().KeyService()->BuildLayoutLines();
        const QStringList lightingBefore = Form().KeyService()->BuildLightingLines();
        Form().btnImportClick();
        if (message.isEmpty()) {
            QCOMPARE(Fixture().Services.Titles(), QStringList());
            QCOMPARE(Form().ShownTab(), tab == 1 ? TMainTab::Lighting : TMainTab::Layout);
            QCOMPARE(tab == 0 ? Form().Document()->LayoutChanged() : Form().Document()->LightingChanged(),
                     true);
            // An import marks only the part it replaced, so a later save has no reason to rewrite
            // the other file.
            QCOMPARE(tab == 0 ? Form().Document()->LightingChanged() : Form().Document()->LayoutChanged(),
                     false);
        } else {
            QCOMPARE(Fixture().Services.Titles(), QStringList{"Import File"});
            QCOMPARE(Fixture().Services.Requests.first().Message, message);
            // A refused file must leave the keys in memory alone, both the layout and the
            // lighting.
            QCOMPARE(Form().KeyService()->BuildLayoutLines(), layoutBefore);
            QCOMPARE(Form().KeyService()->BuildLightingLines(), lightingBefore);
            QCOMPARE(Form().Document()->LayoutChanged() || Form().Document()->LightingChanged(), false);
        }
        // An import fills the current profile and does not make the imported file the save target.
        QCOMPARE(Form().ProfileNumber(), 1);
        QCOMPARE(Form().LayoutFilePath(), Fixture().Layout(1));
    }

    void importCancelled()
    {
        // An empty path is what a cancelled dialog returns, and the import must then end without
        // an error message.
        Fixture().Services.NextOpenFile.clear();
        Form().btnImportClick();
        QCOMPARE(Fixture().Services.Titles(), QStringList());
    }

    void exportChoices_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("layout");
        QTest::addColumn<bool>("lighting");
        QTest::newRow("both") << "chkBoth" << true << true;
        QTest::newRow("layout") << "chkLayout" << true << false;
        QTest::newRow("lighting") << "chkLighting" << false << true;
    }
    void exportChoices()
    {
        QFETCH(QString, box);
        QFETCH(bool, layout);
        QFETCH(bool, lighting);
        // The remap is in memory only, so finding it in the exported file shows that the export
        // takes the current state and not the file on the drive.
        Form().KeyService()->RemapKey(Form().KeyService()->KeyInLayer(0, 9), 27); // unsaved edit
        const QString folder = Fixture().Scratch.path() + "/export";
        QDir().mkpath(folder);
        Fixture().Services.NextFolder = folder;
        int result = -1;
        // The callback runs inside btnExportClick, while the window exists, so the result is
        // copied out of it. A QCOMPARE that fails in here leaves only the callback, and result
        // then stays -1.
        Fixture().Services.OnWindow<TFormExport>([&](TFormExport& form) {
            QCOMPARE(form.Title(), QStringLiteral("Export files"));
            QCOMPARE(form.chkBoth->isChecked(), true);
            auto* choice = form.findChild<QCheckBox*>(box);
            choice->click();
            // The three boxes act as one choice. The "both" row clicks a box that is already
            // checked, and that click must not leave all three unchecked.
            QCOMPARE(form.chkBoth->isChecked() + form.chkLayout->isChecked() + form.chkLighting->isChecked(),
                     1);
            form.btnAcceptClick();
            result = form.result();
        });
        Form().btnExportClick();
        QCOMPARE(result, 1);
        QCOMPARE(Fixture().Services.Titles(), QStringList{"Export"});
        QCOMPARE(Fixture().Services.Requests.first().Message, QStringLiteral("Files exported successfully!"));
        QCOMPARE(QFile::exists(folder + "/layout1.txt"), layout);
        QCOMPARE(QFile::exists(folder + "/led1.txt"), lighting);
        if (layout)
            QVERIFY(ReadAll(folder + "/layout1.txt").contains("[tab]>[esc]\r\n"));
    }

    void exportKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter accepts") << int(Qt::Key_Return) << 1;
        QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << 2;
    }
    void exportKeys()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        const QString folder = Fixture().Scratch.path() + "/export";
        QDir().mkpath(folder);
        Fixture().Services.NextFolder = folder;
        int closedWith = -1;
        Fixture().Services.OnWindow<TFormExport>([&](TFormExport& form) {
            QTest::keyClick(&form, Qt::Key(key));
            closedWith = form.result();
        });
        Form().btnExportClick();
        QCOMPARE(closedWith, result);
        // The window opens with "both" checked, so Enter writes two files, and Esc must write
        // none.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), result == 1 ? 2 : 0);
    }

    void exportFailureKeepsTheWindowOpen()
    {
        WriteAll(Fixture().Scratch.path() + "/plain", "x");
        // Nothing can be created below a plain file, so both exports fail.
        Fixture().Services.NextFolder = Fixture().Scratch.path() + "/plain"; // a file, not a folder
        int result = -1;
        Fixture().Services.OnWindow<TFormExport>([&](TFormExport& form) {
            form.btnAcceptClick();
            result = form.result();
        });
        Form().btnExportClick();
        // A result of 0 means that the window was neither accepted (1) nor cancelled (2), so
        // another folder can be chosen.
        QCOMPARE(result, 0);
        const QStringList titles = Fixture().Services.Titles();
        // A failed layout export does not stop the lighting export, which gives two messages. This
        // check also protects the indexes 0 and 1 used below.
        QCOMPARE(titles.count("Export"), 2);
        QStringList messages;
        for (const TUserDialogRequest& request : Fixture().Services.Requests)
            if (request.Title == "Export")
                messages << request.Message;
        QVERIFY(messages[0].startsWith("Error exporting layout file: Error saving file: "));
        QVERIFY(messages[1].startsWith("Error exporting lighting file: Error saving file: "));
    }

    void resetAll_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << 6;
        QTest::newRow("no") << 7;
    }
    void resetAll()
    {
        QFETCH(int, answer);
        Fixture().Services.Answers.enqueue(answer);
        const QStringList before = Form().KeyService()->BuildLayoutLines();
        // If the sample had no layout lines, the "yes" and "no" rows could not be told apart.
        QVERIFY(!before.isEmpty());
        Form().btnResetAllClick();
        QCOMPARE(Fixture().Services.Titles(), QStringList{"Reset layout"});
        QCOMPARE(Fixture().Services.Requests.first().Message,
                 QStringLiteral(
                     "Do you want to reset the current Layout?\nAll remapped keys and stored macros in both "
                     "layers will be lost."));
        QCOMPARE(Form().KeyService()->BuildLayoutLines(), answer == 6 ? QStringList() : before);
        QCOMPARE(Form().Document()->LayoutChanged(), answer == 6);
        // The sample's layout holds one macro, so the count tells the two outcomes apart, while
        // the percentage reads 0 in both.
        QCOMPARE(Control<QLabel>(Form(), "lblMacroInfo")->text(),
                 answer == 6 ? QStringLiteral("0/100  (0% Full)") : QStringLiteral("1/100  (0% Full)"));
    }

    void closing_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("unchanged") << false << 0 << true;
        QTest::newRow("yes") << true << 6 << true;
        QTest::newRow("no") << true << 7 << true;
        QTest::newRow("esc") << true << 2 << false;
    }
    void closing()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        if (changed)
            Form().Document()->BeginPendingEdit(TMainTab::Layout);
        else
            Form().Document()->MarkSaved();
        Fixture().Services.Answers.enqueue(answer);
        QCloseEvent event;
        // sendEvent runs the close handler before it returns, so the event can live on the stack
        // and its accepted flag is final here.
        QApplication::sendEvent(&Form(), &event);
        QCOMPARE(event.isAccepted(), closes);
        QCOMPARE(Fixture().Services.Titles(), changed ? QStringList{"Save"} : QStringList());
        QCOMPARE(Form().Closing(), closes);
        // The edit stays pending only when the window stays open. Yes saves it and No gives it up.
        QCOMPARE(Form().Document()->LayoutChanged(), changed && !closes);
    }

    void tabsAndMaximize()
    {
        Form().TopMenuClick(TMainTab::Lighting);
        QCOMPARE(Form().ShownTab(), TMainTab::Lighting);
        QCOMPARE(Control(Form(), "pnlLighting")->isVisibleTo(&Form()), true);
        QCOMPARE(Control(Form(), "pnlLayout")->isVisibleTo(&Form()), false);
        // One Reset All button serves both tabs, so its hint has to follow the tab shown.
        QCOMPARE(Control<TPictureButton>(Form(), "btnResetAll")->Hint(),
                 QStringLiteral("Erase color assignments for all keys"));
        QCOMPARE(Control<TPictureButton>(Form(), "btnDone")->isVisibleTo(&Form()), false);
        Form().TopMenuClick(TMainTab::Layout);
        QCOMPARE(Control<TPictureButton>(Form(), "btnResetAll")->Hint(),
                 QStringLiteral("Reset layout to default"));
        QCOMPARE(Control<TPictureButton>(Form(), "btnDone")->isVisibleTo(&Form()), true);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        Form().btnMaximizeClick();
        QCOMPARE(Form().Maximized(), true);
        // The maximized window fills the available area of the screen, which leaves out space
        // reserved by the desktop, such as a task bar.
        QCOMPARE(Form().geometry(), area);
        QCOMPARE(Control<TWindowButton>(Form(), "btnMaximize")->toolTip(), QStringLiteral("Restore window"));
        Form().btnMaximizeClick();
        QCOMPARE(Form().Maximized(), false);
        // The second click has to bring back the normal size, not just clear the flag.
        QCOMPARE(Form().size(), QSize(1550, 850));
        QCOMPARE(Control<TWindowButton>(Form(), "btnMaximize")->toolTip(), QStringLiteral("Maximize"));
    }
};

// QTEST_MAIN supplies main with the application object that widgets need. The .moc include after
// it is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestFormMainProfile)
#include "test_form_main_profile.moc"
