// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "platform/u_desktop_folder.h"
#include "session/u_clock.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"
#include "support/fake_services.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_user_dialog.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/windows/u_form_diagnostics.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmap;

// HOME (with its own XDG_CONFIG_HOME) at a folder of the test, with or without a Desktop folder,
// for as long as it lives.
class THomeFolder {
public:
    // The old values are saved in the initialiser list, before the body overwrites the
    // environment. Reading them later would save the test's own folder.
    THomeFolder(const QString& home, bool desktopExists)
        : FOldHome(qgetenv("HOME"))
        , FOldConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir().mkpath(home);
        if (desktopExists)
            QDir().mkpath(home + "/Desktop");
        // Changing the environment affects the whole process, so objects of this class should live
        // in a narrow scope around the calls that look up the home.
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    }
    // qgetenv gives an empty array both for an unset variable and for an empty one. An empty
    // XDG_CONFIG_HOME is therefore put back as unset, which the XDG rules treat the same way.
    ~THomeFolder()
    {
        qputenv("HOME", FOldHome);
        if (FOldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", FOldConfig);
    }

private:
    // Kept as raw bytes, so the old values go back without a conversion to text and back.
    QByteArray FOldHome;
    QByteArray FOldConfig;
};

// Runs the diagnostics window against a v-Drive and a Desktop folder inside a temporary folder.
// init() rebuilds both for each test and routes two sources of messages into FShown: the window's
// own dialogs, and the errors the file service reports through the session. Tests fill in a serial
// number, trigger the button, and then compare FShown with the files that appeared on disk.
class TestFormDiagnostics : public QObject {
    Q_OBJECT

    TSession FSession;

    QTemporaryDir FRoot;
    // The folder DesktopFiles() lists. init() also hands it to the fake services, so a test that
    // changes it has to change DesktopPath as well.
    QString FDesktop;
    // Dialog requests in the order they were made. The order matters where one failure produces
    // two of them.
    QVector<TUserDialogRequest> FShown;
    std::unique_ptr<testing::TFakeServices> FServices;

    // Sorted by name so the result can be compared with a fixed list. A missing folder gives an
    // empty list.
    QStringList DesktopFiles() const
    {
        return QDir(FDesktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        // Where Tahoma is not installed, Qt draws it with DejaVu Sans. The substitution is global
        // to the process, so setting it once is enough.
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    }

    void init()
    {
        // This deletes the temporary folder itself, not just its content; the mkpath calls that
        // follow create it again under the same path.
        QDir(FRoot.path()).removeRecursively();
        QDir().mkpath(FRoot.path() + "/vdrive/firmware");
        QFile version(FRoot.path() + "/vdrive/firmware/version.txt");
        QVERIFY(version.open(QIODevice::WriteOnly));
        // serials() looks for these two lines, unchanged, in the diagnostic file.
        version.write("KBD Firmware: 1.0.44\r\nLED Firmware: 1.0.40\r\n");
        // Closing flushes the text to disk, so the window's file service can read it.
        version.close();
        FDesktop = FRoot.path() + "/home/Desktop";
        QDir().mkpath(FDesktop);
        InitialiseSession(FSession, FRoot.path() + "/vdrive", FRoot.path() + "/vdrive");
        // A fixed clock makes the heading of the diagnostic file predictable: 2026-01-02 03:04.
        FSession.Clock = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4)); };
        FShown.clear();
        FServices = std::make_unique<testing::TFakeServices>();
        FServices->DesktopPath = FDesktop;
        FServices->OnRequest = [this](const TUserDialogRequest& request) { FShown.append(request); };
        // Sends session errors through the fake services, so they land in FShown next to the
        // window's own messages. A failed save therefore counts as two requests.
        FSession.ErrorMessageHandler = [this](const QString& title, const QString& text) {
            FServices->ShowUserDialog(title, text, 1);
        };
    }

    void cleanup()
    {
        FSession.Clock = {};
        // The handler uses FServices, so it is taken off the session, which lives on between
        // tests, before the services are destroyed.
        FSession.ErrorMessageHandler = {};
        FServices.reset();
    }

    void windowAtStart()
    {
        // The window works with this service, so the service is declared first and outlives it.
        TFileService service(FSession);
        TFormDiagnostics window(*FServices, service);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(823, 241));
        QCOMPARE(window.Title(), QStringLiteral("Diagnostics"));
        QCOMPARE(window.Label1->text(),
                 QStringLiteral("Step 1: Please enter the keyboard\u2019s serial number which found on the "
                                "underside of the right key module (eg 23KBQLMRX0417)."));
        QCOMPARE(window.Label3->text(),
                 QStringLiteral("Step 2: Contact Halvorn Tech Support and upload the diagnostic file just "
                                "created to the Ticket Submission page."));
        QCOMPARE(window.eSerial->accessibleName(), QStringLiteral("Serial number"));
        QCOMPARE(window.eSerial->text(), QString());
        QCOMPARE(window.eSerial->width(), 162);
        QCOMPARE(window.btnCreateDiagnosticFile->accessibleName(), QStringLiteral("Create Diagnostics File"));
        QCOMPARE(window.btnCreateDiagnosticFile->size(), QSize(198, 34));
        QCOMPARE(window.btnContactTechSupport->accessibleName(),
                 QStringLiteral("Contact Halvorn Tech Support"));
        QCOMPARE(window.btnContactTechSupport->size(), QSize(264, 34));
        // The cursor starts in the serial field, so the user can type at once.
        QCOMPARE(QApplication::focusWidget(), window.eSerial);
    }

    // Expected kinds are 3 for success and 1 for an error; -1 is this table's own mark for no
    // dialog at all.
    void serials_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << "23KBQLMRX0417" << QStringList{"23KBQLMRX0417.txt"} << 3
                               << "Diagnostics file saved to Desktop!";
        // Blanks around the serial must not reach the file name.
        QTest::newRow("surrounding blanks") << "  23KBQLMRX0417 " << QStringList{"23KBQLMRX0417.txt"} << 3
                                            << "Diagnostics file saved to Desktop!";
        // A serial of blanks counts as empty: the click creates no file and shows no message.
        QTest::newRow("blanks only") << "    " << QStringList() << -1 << QString();
        QTest::newRow("empty") << "" << QStringList() << -1 << QString();
        // Joined to the Desktop path, this serial would name a file one folder higher. The serial
        // is refused as a whole; it is not cut down to its last part.
        QTest::newRow("path separator")
            << "../23KB" << QStringList() << 1
            << "Error creating diagnostics file: the serial number must not contain a path separator";
        // NUL is a device name on Windows, where it cannot serve as an ordinary file name. The
        // test expects a refusal without asking which platform it runs on.
        QTest::newRow("device name") << "NUL" << QStringList() << 1
                                     << "Error creating diagnostics file: the serial number is a reserved "
                                        "device name";
    }
    void serials()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, files);
        QFETCH(int, kind);
        QFETCH(QString, message);
        TFileService service(FSession);
        TFormDiagnostics window(*FServices, service);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Typed key by key and followed by a real click, so the field's input handling and the
        // button's connection are tested too. Other tests set the text and call the click method
        // directly.
        QTest::keyClicks(window.eSerial, typed);
        QTest::mouseClick(window.btnCreateDiagnosticFile, Qt::LeftButton);
        QCOMPARE(DesktopFiles(), files);
        // Looks one folder above the Desktop, where a serial such as ../23KB would have left its
        // file.
        QCOMPARE(QDir(FRoot.path() + "/home").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"Desktop"});
        if (kind < 0) {
            QCOMPARE(FShown.size(), 0);
        } else {
            QCOMPARE(FShown.size(), 1);
            QCOMPARE(FShown[0].Title, QStringLiteral("Diagnostics"));
            QCOMPARE(FShown[0].Message, message);
            QCOMPARE(FShown[0].Kind, kind);
            QCOMPARE(FShown[0].Height, 210);
            // The message offers a single OK button, as there is nothing to choose.
            QCOMPARE(FShown[0].ButtonFlags, DialogButtonOk);
        }
        if (!files.isEmpty()) {
            QFile file(FDesktop + u'/' + files.first());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            QVERIFY(
                text.startsWith("Diagnostic file, 2026-01-02 03:04\r\n\r\nversion.txt\r\n--------------\r\n"
                                "KBD Firmware: 1.0.44\r\nLED Firmware: 1.0.40\r\n\r\n"));
            // init() creates no led9.txt. A missing file gets its own section with the full path
            // and a note, so a reader can tell that it was absent from the drive.
            QVERIFY(text.contains("led9.txt\r\n--------------\r\n" + FSession.LightingFolder.toLatin1() +
                                  "led9.txt not found\r\n\r\n"));
        }
        // The window stays open for step 2, and its cursor is back to normal.
        QCOMPARE(window.isVisible(), true);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    void saveFailureIsReported()
    {
        // This folder is never created, so opening the file in it fails.
        FDesktop = FRoot.path() + "/home/NoDesktop";
        FServices->DesktopPath = FDesktop;
        TFileService service(FSession);
        TFormDiagnostics window(*FServices, service);
        window.eSerial->setText(QStringLiteral("S1"));
        window.btnCreateDiagnosticFileClick();
        // The file service reports the failure itself, then the window says what it was for.
        QCOMPARE(FShown.size(), 2);
        QCOMPARE(FShown[1].Title, QStringLiteral("Diagnostics"));
        QCOMPARE(FShown[1].Kind, 1);
        // Just the start is compared, because the text after the comma is the reason for the
        // failure, which can differ between systems.
        QVERIFY(FShown[1].Message.startsWith(
            "Error creating diagnostics file: Error saving file: " + FDesktop + "/S1.txt, "));
    }

    // A link on the desktop named like the file is not followed: what it points at stays as it was.
    void linkOnTheDesktopIsNotFollowed()
    {
        const QString target = FRoot.path() + "/elsewhere.txt";
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not ours\r\n");
        file.close();
        // The link has the name the window is about to write, so a save that followed it would
        // overwrite elsewhere.txt.
        QVERIFY(QFile::link(target, FDesktop + "/S1.txt"));
        TFileService service(FSession);
        TFormDiagnostics window(*FServices, service);
        window.eSerial->setText(QStringLiteral("S1"));
        window.btnCreateDiagnosticFileClick();
        QCOMPARE(FShown.size(), 2);
        QCOMPARE(FShown[1].Message, "Error creating diagnostics file: Error saving file: " + FDesktop +
                                        "/S1.txt, S1.txt is a link; the program only replaces plain files");
        // Opens the same QFile again, now for reading, to see what the link's target holds after
        // the refused save.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not ours\r\n"));
        // The link must survive as well: replacing it with a plain file would also leave the
        // target unchanged, but is not what is expected.
        QCOMPARE(QFileInfo(FDesktop + "/S1.txt").symLinkTarget(), target);
    }

    void contactTechSupport()
    {
        TFileService service(FSession);
        TFormDiagnostics window(*FServices, service);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.btnContactTechSupport, Qt::LeftButton);
        // The fake services note the address instead of starting a browser.
        QCOMPARE(FServices->OpenedPages, QStringList{"https://www.marlowind.example/support-ticket/"});
        // Opening the page must not close the window; Escape does that, with the cancel result.
        QCOMPARE(window.isVisible(), true);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(window.isVisible(), false);
        QCOMPARE(window.result(), ModalResultCancel);
    }

    void desktopFolderOfTheHome_data()
    {
        QTest::addColumn<bool>("desktopExists");
        QTest::newRow("desktop folder") << true;
        QTest::newRow("no desktop folder, the home stands in") << false;
    }
    void desktopFolderOfTheHome()
    {
        QFETCH(bool, desktopExists);
        const QString home = FRoot.path() + "/home2";
        QString folder;
        {
            // The inner block limits the changed HOME to this one lookup, so the environment is
            // back to normal before the comparison can end the test.
            THomeFolder homeFolder(home, desktopExists);
            folder = DesktopFolder();
        }
        // Both results end in a slash, so a caller can append a file name directly.
        QCOMPARE(folder, desktopExists ? home + "/Desktop/" : home + "/");
    }

    // Where there is no desktop folder the file goes into the home folder, and the message says so.
    void messageSaysWhereTheFileWent_data()
    {
        QTest::addColumn<bool>("desktopExists");
        QTest::addColumn<QString>("message"); // %H the home folder
        QTest::newRow("desktop") << true << "Diagnostics file saved to Desktop!";
        QTest::newRow("no desktop folder")
            << false << "Diagnostics file saved to your home folder: %H/S3.txt";
    }
    void messageSaysWhereTheFileWent()
    {
        QFETCH(bool, desktopExists);
        QFETCH(QString, message);
        const QString home = FRoot.path() + "/home3";
        {
            // The environment has to last until after the click, because the window is expected to
            // tell a real Desktop folder from the home folder while it builds its message.
            THomeFolder homeFolder(home, desktopExists);
            // The desktop folder the system gives for that home.
            FServices->DesktopPath = DesktopFolder();
            TFileService service(FSession);
            TFormDiagnostics window(*FServices, service);
            window.eSerial->setText(QStringLiteral("S3"));
            window.btnCreateDiagnosticFileClick();
        }
        QCOMPARE(FShown.size(), 1);
        // Fills in the folder that was not known when the table was written. The desktop row has
        // no %H and stays as it is.
        QCOMPARE(FShown[0].Message, message.replace("%H", home));
        QCOMPARE(FShown[0].Kind, 3);
        // The file is looked for directly, since DesktopFiles() lists the Desktop folder made by
        // init() and not the one under this home.
        QVERIFY(QFileInfo(desktopExists ? home + "/Desktop/S3.txt" : home + "/S3.txt").isFile());
    }

    void showDiagnosticsKeepsTheHookAwayWhileOpen()
    {
        TFileService service(FSession);
        QWidget mainWindow;
        TBaseKeyService keys;
        const TKeyHook hook(keys, &mainWindow, &mainWindow);
        QVector<bool> suspended;
        // ShowDiagnostics opens the window itself, so the test reaches it through this callback,
        // which plays the user's part.
        FServices->OnWindow<TFormDiagnostics>([&](TFormDiagnostics& form) {
            // The first sample is taken before the message is shown and the second after it has
            // closed. A hook that came back with the message's end would show up as true, false.
            suspended << hook.Suspended();
            form.eSerial->setText(QStringLiteral("S2"));
            form.btnCreateDiagnosticFileClick();
            // The message has closed; the window is still open, so the hook stays away.
            suspended << hook.Suspended();
        });
        ShowDiagnostics(*FServices, nullptr, service);
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // comma inside the braces.
        QCOMPARE(suspended, (QVector<bool>{true, true}));
        // Once ShowDiagnostics has returned, the hook must be active again.
        QCOMPARE(hook.Suspended(), false);
        QCOMPARE(DesktopFiles(), QStringList{"S2.txt"});
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(TestFormDiagnostics)
#include "test_form_diagnostics.moc"
