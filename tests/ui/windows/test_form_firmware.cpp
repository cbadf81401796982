// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/version_server.h"

#include "formats/u_base_key_service.h"
#include "platform/u_http.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"
#include "support/fake_services.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_user_dialog.h"
#include "ui/widgets/u_result_panel.h"
#include "ui/windows/u_form_firmware.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// The reply most tests serve. Its versions match a drive with 1.0.44 for both firmwares, and its
// app version leads to no update, so a test gets an update by lowering what is installed or by
// changing one member.
const QByteArray StandardReply = R"({"keyboard_ver":"1.0.44","lighting_ver":"1.0.44","app_ver":"2.1.5"})";
// Used as the request's deadline and as the base of the waiting times, so that tests of servers
// that never finish stay short.
constexpr int ShortTimeoutMs = 1500;

// The parts of a dialog request that these tests compare. Width is kept because the raw reply is
// shown in a dialog of a particular width.
struct TShown {
    QString Title;
    QString Message;
    int Kind = 0;
    int Width = 0;
};

} // namespace

// Tests the update check end to end against a local server. A test usually prepares a v-Drive with
// UseVDrive, puts the server's address into the environment, builds the window with the shortened
// options and calls RunCheck; then it compares the three captions, the dialogs in FShown and the
// requests the server saw. Two tests go below the window, to THttpGet and RedirectProblem.
// cleanup() removes the environment variables so that no address carries over.
class TestFormFirmware : public QObject {
    Q_OBJECT

    TSession FSession;

    // This folder is the root of the v-Drive itself; UseVDrive deletes it and builds it anew.
    QTemporaryDir FRoot;
    // Dialogs in the order they were requested. An empty list is a result too: the check ended
    // without bothering the user.
    QVector<TShown> FShown;
    std::unique_ptr<testing::TFakeServices> FServices;
    // The program's way of asking the version service, with the deadline shortened.
    THttpOptions FHttp;

    // A v-Drive whose version.txt holds these firmware versions; none at all when both are empty.
    void UseVDrive(const QString& kbd, const QString& led)
    {
        // Clears what an earlier test left, so that a call with two empty versions really has no
        // version.txt.
        QDir(FRoot.path()).removeRecursively();
        QDir().mkpath(FRoot.path() + "/firmware");
        if (!kbd.isEmpty() || !led.isEmpty()) {
            // The file object ends with this block, which closes the file before the session is
            // set up on the folder.
            QFile file(FRoot.path() + "/firmware/version.txt");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Model Name: test\r\nKBD Firmware: " + kbd.toLatin1() +
                       "\r\nLED Firmware: " + led.toLatin1() + "\r\n");
        }
        InitialiseSession(FSession, FRoot.path(), FRoot.path());
    }

    // Runs one check against the server; the window is left for the caller to look at.
    void RunCheck(TFormFirmware& window)
    {
        // A QSignalSpy records from its creation on, so it is made before show(), which sets the
        // check going.
        QSignalSpy finished(&window, &TFormFirmware::CheckFinished);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waits up to 9.5 seconds: the request's own deadline of 1.5 plus room for a slow machine.
        // A check that gives up at its deadline still ends well within this.
        QVERIFY(finished.wait(ShortTimeoutMs + 8000));
        QCOMPARE(window.CheckRunning(), false);
        // A cursor override applies to the whole application, so one left over would keep the
        // hourglass after the check.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // The order is keyboard, lighting, app. The captions columns and the row numbers given to
    // UpdateAvailable follow it.
    static QStringList Captions(const TFormFirmware& window)
    {
        return {window.pnlKBFirware->Caption(), window.pnlLightningFirmware->Caption(),
                window.pnlApp->Caption()};
    }

private slots:
    void initTestCase()
    {
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    }

    void init()
    {
        FShown.clear();
        FSession.FirmwareDebugMode = false;
        FServices = std::make_unique<testing::TFakeServices>();
        FServices->OnRequest = [this](const TUserDialogRequest& request) {
            FShown.append({request.Title, request.Message, request.Kind, request.Width});
        };
        // Fresh options for each test, since trustedCertificateIsUsed() adds a certificate file
        // that must not affect the tests after it.
        FHttp = THttpOptions();
        FHttp.TimeoutMs = ShortTimeoutMs;
    }

    void cleanup()
    {
        FServices.reset();
        // A test's server is gone by now, so a later test must not find its address here.
        qunsetenv("QUILLMAP_VERSION_URL");
        qunsetenv("QUILLMAP_SUPPORT_URL");
        FSession.FirmwareDebugMode = false;
    }

    void windowAtStart()
    {
        UseVDrive("1.0.44", "1.0.44");
        TFileService service(FSession);
        TFormFirmware window(*FServices, service, nullptr, FHttp);
        // The window is built but never shown in this test, so what is compared is its state
        // before a check.
        QCOMPARE(window.size(), QSize(511, 216));
        QCOMPARE(window.Title(), QStringLiteral("Check for Updates"));
        QCOMPARE(window.Label3->text(), QStringLiteral("Keyboard Firmware :"));
        QCOMPARE(window.Label4->text(), QStringLiteral("Lighting Firmware :"));
        QCOMPARE(window.Label5->text(), QStringLiteral("Quillmap App :"));
        // Builds a list of three equal captions, one for each row.
        QCOMPARE(Captions(window), QStringList(3, QStringLiteral("Checking for update...")));
        QCOMPARE(window.pnlKBFirware->accessibleName(), QStringLiteral("Checking for update..."));
        QCOMPARE(window.pnlKBFirware->size(), QSize(200, 42));
        QCOMPARE(window.tmrCheck->interval(), 200);
        // Building the window must not start the check; the timer is still idle until the window
        // is shown.
        QCOMPARE(window.tmrCheck->isActive(), false);
    }

    // Each row gives the installed versions, how the server behaves and what the window must show.
    // The last column tells whether a dialog about the connection is expected as well.
    void replies_data()
    {
        QTest::addColumn<QString>("kbd");
        QTest::addColumn<QString>("led");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("firmwareMessage");

        const QString none = QStringLiteral("No update available");
        const QString update = QStringLiteral("Update Now");
        // When the reply as a whole is unusable, the three rows show this same caption.
        const QStringList connection(3, QStringLiteral("Check connection"));
        // The server's mode is stored in an int column; replies() casts it back.
        const int reply = static_cast<int>(TServe::Reply);
        QTest::newRow("equal versions") << "1.0.44"
                                        << "1.0.44" << reply << TVersionServer::Ok(StandardReply)
                                        << QStringList{none, none, none} << false;
        QTest::newRow("lower keyboard firmware") << "1.0.43"
                                                 << "1.0.44" << reply << TVersionServer::Ok(StandardReply)
                                                 << QStringList{update, none, none} << false;
        // Installed versions above the offered ones count as up to date, so a downgrade is never
        // offered as an update.
        QTest::newRow("newer installed") << "2.0.0"
                                         << "1.1.0" << reply << TVersionServer::Ok(StandardReply)
                                         << QStringList{none, none, none} << false;
        // A missing last part counts as 0, so an installed 1.1.0 equals the offered 1.1. The
        // lighting row shows that earlier parts weigh more: 1.0.99 is lower than 1.1.
        QTest::newRow("1.1 read as 1.1.0")
            << "1.1.0"
            << "1.0.99" << reply
            << TVersionServer::Ok(R"({"keyboard_ver":"1.1","lighting_ver":"1.1","app_ver":"2.1"})")
            << QStringList{none, update, none} << false;
        // With no version.txt there is nothing to compare, and both firmware rows offer the
        // update. The app's version does not depend on the drive.
        QTest::newRow("no v-Drive") << ""
                                    << "" << reply << TVersionServer::Ok(StandardReply)
                                    << QStringList{update, update, none} << false;
        QTest::newRow("newer app")
            << "1.0.44"
            << "1.0.44" << reply
            << TVersionServer::Ok(R"({"keyboard_ver":"1.0.44","lighting_ver":"1.0.44","app_ver":"2.1.6"})")
            << QStringList{none, none, update} << false;
        // Members that are present but empty give each row its own error text and no dialog.
        // Compare the missing member below, which makes the whole reply unusable.
        QTest::newRow("empty members")
            << "1.0.44"
            << "1.0.44" << reply
            << TVersionServer::Ok(R"({"keyboard_ver":"","lighting_ver":"","app_ver":""})")
            << QStringList{"Error fetching keyboard firmware", "Error fetching lighting firmware",
                           "Error fetching app version"}
            << false;
        QTest::newRow("extra members")
            << "1.0.43"
            << "1.0.44" << reply
            << TVersionServer::Ok(R"({"x":[1,2],"keyboard_ver":"1.0.44","lighting_ver":"1.0.44",)"
                                  R"("app_ver":"2.1.5","note":{"a":"b"}})")
            << QStringList{update, none, none} << false;
        // 99999999999 does not fit in 32 bits. The row must settle on no update and leave the
        // other two rows unaffected.
        QTest::newRow("huge numbers")
            << "1.0.44"
            << "1.0.44" << reply
            << TVersionServer::Ok(
                   R"({"keyboard_ver":"99999999999.1.1","lighting_ver":"1.0.44","app_ver":"2.1.5"})")
            << QStringList{none, none, none} << false;
        QTest::newRow("empty reply") << "1.0.44"
                                     << "1.0.44" << reply << TVersionServer::Ok("") << connection << true;
        QTest::newRow("no content") << "1.0.44"
                                    << "1.0.44" << reply << TVersionServer::Status(204) << connection << true;
        QTest::newRow("endless headers")
            << "1.0.44"
            << "1.0.44" << static_cast<int>(TServe::EndlessHeaders) << QByteArray() << connection << true;
        // A small compressed body that unpacks beyond the 64 KiB limit, so the limit has to hold
        // for the unpacked data.
        QTest::newRow("gzip bomb") << "1.0.44"
                                   << "1.0.44" << reply << TVersionServer::GzipBomb(1024 * 1024) << connection
                                   << true;
        QTest::newRow("missing member")
            << "1.0.44"
            << "1.0.44" << reply << TVersionServer::Ok(R"({"keyboard_ver":"1.0.44","app_ver":"2.1.5"})")
            << connection << true;
        // The versions must be JSON strings; numbers are not converted.
        QTest::newRow("numbers instead of texts")
            << "1.0.44"
            << "1.0.44" << reply << TVersionServer::Ok(R"({"keyboard_ver":1.1,"lighting_ver":1,"app_ver":2})")
            << connection << true;
        QTest::newRow("html") << "1.0.44"
                              << "1.0.44" << reply
                              << TVersionServer::Ok("<html><body>Maintenance</body></html>", "text/html")
                              << connection << true;
        QTest::newRow("truncated json")
            << "1.0.44"
            << "1.0.44" << reply << TVersionServer::Ok(R"({"keyboard_ver":"1.0.44","light)") << connection
            << true;
        QTest::newRow("json array") << "1.0.44"
                                    << "1.0.44" << reply
                                    << TVersionServer::Ok(R"(["1.0.44","1.0.44","2.1.5"])") << connection
                                    << true;
        // Blanks before a JSON object are legal, so this body would parse. It is the size that
        // makes the check fail.
        QTest::newRow("20 MB reply") << "1.0.44"
                                     << "1.0.44" << reply
                                     << TVersionServer::Ok(QByteArray(20 * 1024 * 1024, ' ') + StandardReply)
                                     << connection << true;
        // The reply is 67 bytes long, so 65469 blanks bring the body to exactly 65536, which is
        // still accepted. The keyboard is at 1.0.43 so that the update caption proves the reply
        // was read.
        QTest::newRow("64 KiB exactly")
            << "1.0.43"
            << "1.0.44" << reply
            << TVersionServer::Ok(QByteArray(64 * 1024 - StandardReply.size(), ' ') + StandardReply)
            << QStringList{update, none, none} << false;
        QTest::newRow("not found") << "1.0.44"
                                   << "1.0.44" << reply << TVersionServer::Status(404) << connection << true;
        QTest::newRow("redirect to another host")
            << "1.0.44"
            << "1.0.44" << reply
            << TVersionServer::Status(302, "Location: http://127.0.0.2:9/wp-json/pzr/v1/get_versions\r\n")
            << connection << true;
        // The content is the good reply, but in this mode it must end like a failed connection:
        // data still arriving does not extend the deadline.
        QTest::newRow("trickled") << "1.0.44"
                                  << "1.0.44" << static_cast<int>(TServe::Trickle)
                                  << TVersionServer::Ok(StandardReply) << connection << true;
        QTest::newRow("never answered")
            << "1.0.44"
            << "1.0.44" << static_cast<int>(TServe::Silent) << QByteArray() << connection << true;
    }

    void replies()
    {
        QFETCH(QString, kbd);
        QFETCH(QString, led);
        QFETCH(int, mode);
        QFETCH(QByteArray, response);
        QFETCH(QStringList, captions);
        QFETCH(bool, firmwareMessage);
        UseVDrive(kbd, led);
        // Declared before the window, so the server is still there when the window is destroyed.
        TVersionServer server;
        server.Mode = static_cast<TServe>(mode);
        server.Response = response;
        // Has to be set before the check starts, as this is how the window finds the test's
        // server.
        qputenv("QUILLMAP_VERSION_URL", server.Url().toLatin1());
        TFileService service(FSession);
        // An empty result means that the versions were read without an error. In the row without a
        // v-Drive there is no file to load.
        if (!kbd.isEmpty())
            QCOMPARE(service.LoadVersion(), QString());
        TFormFirmware window(*FServices, service, nullptr, FHttp);

        // The window keeps painting and the hourglass shows while the request runs.
        int ticks = 0;
        // Fires every 20 ms from the event loop. If the check blocked the loop, this timer could
        // not run and ticks would stay 0.
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (window.CheckRunning()) {
                ++ticks;
                QCOMPARE(QApplication::overrideCursor() != nullptr, true);
            }
        });
        ticker.start(20);
        RunCheck(window);
        // A plain reply can arrive before the first tick, so ticks are required just for the modes
        // that keep the request going for a while.
        if (server.Mode != TServe::Reply)
            QVERIFY(ticks > 0);

        // Exactly one request, even after a failure: the check does not try again by itself.
        QCOMPARE(server.Requests.size(), 1);
        QVERIFY(server.Requests.first().startsWith("GET /wp-json/pzr/v1/get_versions HTTP/1.1\r\n"));
        QCOMPARE(Captions(window), captions);
        // The caption is drawn by the panel, so a screen reader depends on the accessible name
        // changing along with it.
        QCOMPARE(window.pnlKBFirware->accessibleName(), captions[0]);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(window.UpdateAvailable(row), captions[row] == u"Update Now");
        // The panel looks like a button just when there is an update to click on.
        QCOMPARE(window.pnlKBFirware->Raised(), captions[0] == u"Update Now");
        if (firmwareMessage) {
            QCOMPARE(FShown.size(), 1);
            QCOMPARE(FShown[0].Title, QStringLiteral("Firmware"));
            QCOMPARE(FShown[0].Kind, 3);
            QVERIFY2(FShown[0].Message.startsWith("Error accessing internet or firmware website: \n"),
                     qPrintable(FShown[0].Message));
            // The fixed start of the message is 47 characters long, so this requires a reason
            // after it.
            QVERIFY(FShown[0].Message.size() > 48);
        } else {
            QCOMPARE(FShown.size(), 0);
        }
    }

    // Every way a server can fail to give a body ends within the deadline with its own reason, and
    // the connection is closed: nothing is read after the request has given up.
    void requestStopsWithItsReason_data()
    {
        // Expected reasons are compared as beginnings, which lets the request add details after
        // them.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("reason");
        const int reply = int(TServe::Reply);
        QTest::newRow("endless header lines")
            << int(TServe::EndlessHeaders) << QByteArray() << "The reply's headers are longer than 16 KiB";
        QTest::newRow("empty 200") << reply << TVersionServer::Ok("") << "The server sent an empty reply";
        QTest::newRow("204 no content")
            << reply << TVersionServer::Status(204) << "The server sent no content (HTTP 204)";
        // A marker and not a real response: the redirect has to name the server's own address,
        // which is not known until the test has created it.
        QTest::newRow("redirect loop on the same host") << reply << QByteArray("loop") << "Redirect loop";
        QTest::newRow("gzip bomb") << reply << TVersionServer::GzipBomb(1024 * 1024)
                                   << "The reply unpacks to more than 64 KiB: a compression bomb";
        QTest::newRow("never answered")
            << int(TServe::Silent) << QByteArray() << "The server did not answer in time";
    }
    void requestStopsWithItsReason()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, response);
        QFETCH(QString, reason);
        TVersionServer server;
        server.Mode = TServe(mode);
        // Turns the marker into a redirect that points back at the same server, so following it
        // leads to the same redirect again.
        server.Response = response == "loop"
                              ? TVersionServer::Status(302, "Location: " + server.Url().toLatin1() + "\r\n")
                              : response;
        // The request is used without a window here, so its reason is seen directly and not inside
        // a dialog's text.
        THttpGet request(nullptr, FHttp);
        QSignalSpy finished(&request, &THttpGet::Finished);
        QElapsedTimer clock;
        clock.start();
        request.Start(QUrl(server.Url()));
        // The wait is longer than the limit checked next, so a request that ends late fails on its
        // time and not as a missing signal.
        QVERIFY(finished.wait(ShortTimeoutMs + 3000));
        QVERIFY(clock.elapsed() < ShortTimeoutMs + 1000);
        QCOMPARE(finished.size(), 1);
        // The second argument of Finished carries the error text.
        const QString error = finished.first().at(1).toString();
        QVERIFY2(error.startsWith(reason), qPrintable(error));
        QCOMPARE(request.Running(), false);
        // The server learns of the closed connection through the event loop, so the count is
        // polled for up to two seconds.
        QTRY_COMPARE_WITH_TIMEOUT(server.OpenConnections(), 0, 2000);
        // Checked again after the connection has closed, because the closing must not make the
        // request report a second end.
        QCOMPARE(finished.size(), 1);
    }

    // A redirect from https to http is named for what it is, whatever the host.
    void downgradeToHttpIsRefused()
    {
        // The host is the same in both addresses, so the change of scheme alone causes the
        // refusal.
        QCOMPARE(
            RedirectProblem(QUrl("https://marlowind.example/a"), QUrl("http://marlowind.example/a")),
            QStringLiteral("Redirect refused: a downgrade from https to http (http://marlowind.example/a)"));
        QCOMPARE(RedirectProblem(QUrl("https://marlowind.example/a"), QUrl("https://other.example/a")),
                 QStringLiteral("Redirect to another host refused: other.example"));
        // Going from http up to https on the same host is allowed, which an empty text stands for.
        QCOMPARE(RedirectProblem(QUrl("http://marlowind.example/a"), QUrl("https://marlowind.example/b")),
                 QString());
    }

    void redirectOnTheSameHostIsFollowed()
    {
        UseVDrive("1.0.43", "1.0.44");
        // Two servers: the first answers with the redirect and the second holds the reply. The
        // target is created first because the redirect needs its address.
        TVersionServer target;
        target.Response = TVersionServer::Ok(StandardReply);
        TVersionServer first;
        first.Response = TVersionServer::Status(301, "Location: " + target.Url().toLatin1() + "\r\n");
        qputenv("QUILLMAP_VERSION_URL", first.Url().toLatin1());
        TFileService service(FSession);
        QCOMPARE(service.LoadVersion(), QString());
        TFormFirmware window(*FServices, service, nullptr, FHttp);
        RunCheck(window);
        QCOMPARE(target.Requests.size(), 1);
        // The drive has keyboard firmware 1.0.43, so the update shown here can come only from the
        // second server's reply.
        QCOMPARE(Captions(window), (QStringList{"Update Now", "No update available", "No update available"}));
    }

    void untrustedCertificateIsRefused()
    {
        TTestCertificate certificate;
        // The certificate is made on the spot, so the test is skipped on a machine where that is
        // not possible.
        if (!certificate.Make())
            QSKIP("openssl cannot make a certificate here");
        TVersionServer server(&certificate);
        server.Response = TVersionServer::Ok(StandardReply);
        UseVDrive("1.0.43", "1.0.44");
        qputenv("QUILLMAP_VERSION_URL", server.Url().toLatin1());
        TFileService service(FSession);
        TFormFirmware window(*FServices, service, nullptr, FHttp);
        RunCheck(window);
        // The TLS handshake fails before any HTTP is sent, so the server must not have seen a
        // request, although its reply would have been a good one.
        QCOMPARE(server.Requests.size(), 0);
        QCOMPARE(Captions(window), QStringList(3, QStringLiteral("Check connection")));
        QCOMPARE(FShown.size(), 1);
        // The dialog has to name SSL, so that the user can tell this from a network that is down.
        QVERIFY2(FShown[0].Message.contains(QStringLiteral("SSL")), qPrintable(FShown[0].Message));
    }

    // With the server's certificate trusted, the same check over https succeeds.
    void trustedCertificateIsUsed()
    {
        TTestCertificate certificate;
        if (!certificate.Make())
            QSKIP("openssl cannot make a certificate here");
        TVersionServer server(&certificate);
        server.Response = TVersionServer::Ok(StandardReply);
        // The options are passed to the window's constructor, so the certificate file must be
        // entered before the window is built.
        FHttp.TrustedCertificates = certificate.CertificateFile();
        UseVDrive("1.0.43", "1.0.44");
        qputenv("QUILLMAP_VERSION_URL", server.Url().toLatin1());
        TFileService service(FSession);
        QCOMPARE(service.LoadVersion(), QString());
        TFormFirmware window(*FServices, service, nullptr, FHttp);
        RunCheck(window);
        QCOMPARE(server.Requests.size(), 1);
        QCOMPARE(Captions(window), (QStringList{"Update Now", "No update available", "No update available"}));
        QCOMPARE(FShown.size(), 0);
    }

    void debugModeShowsTheRawReply()
    {
        UseVDrive("1.0.44", "1.0.44");
        FSession.FirmwareDebugMode = true;
        TVersionServer server;
        server.Response = TVersionServer::Ok(StandardReply);
        qputenv("QUILLMAP_VERSION_URL", server.Url().toLatin1());
        TFileService service(FSession);
        QCOMPARE(service.LoadVersion(), QString());
        TFormFirmware window(*FServices, service, nullptr, FHttp);
        RunCheck(window);
        // In debug mode even a successful check shows a dialog: the server's reply, byte for byte,
        // as an information message.
        QCOMPARE(FShown.size(), 1);
        QCOMPARE(FShown[0].Title, QStringLiteral("Json Result"));
        QCOMPARE(FShown[0].Message, QString::fromLatin1(StandardReply));
        QCOMPARE(FShown[0].Kind, 2);
        QCOMPARE(FShown[0].Width, 900);
    }

    // The opened column lists the expected pages in click order: keyboard, lighting, app.
    void panelClicks_data()
    {
        QTest::addColumn<QString>("kbd");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("supportUrl");
        QTest::addColumn<QStringList>("opened");
        const QString page = QStringLiteral("https://www.marlowind.example/mw-vaxe-rgb-support/");
        QTest::newRow("no update anywhere") << "1.0.44" << StandardReply << QString() << QStringList();
        // The drive's lighting firmware is always 1.0.44 in this test, so the server offers 1.0.45
        // to get an update in that row as well. Both firmware rows lead to the same section of the
        // page.
        QTest::newRow("updates everywhere")
            << "1.0.43"
            << QByteArray(R"({"keyboard_ver":"1.0.44","lighting_ver":"1.0.45","app_ver":"2.2.0"})")
            << QString() << QStringList{page + "#firmware", page + "#firmware", page + "#quillmap-app"};
        // The standard reply updates just the keyboard here, so three clicks open one page. The
        // section name is added to the address from the environment too.
        QTest::newRow("support page from the environment")
            << "1.0.43" << StandardReply << QStringLiteral("http://127.0.0.1:1/support")
            << QStringList{"http://127.0.0.1:1/support#firmware"};
    }
    void panelClicks()
    {
        QFETCH(QString, kbd);
        QFETCH(QByteArray, body);
        QFETCH(QString, supportUrl);
        QFETCH(QStringList, opened);
        if (!supportUrl.isEmpty())
            qputenv("QUILLMAP_SUPPORT_URL", supportUrl.toLatin1());
        UseVDrive(kbd, "1.0.44");
        TVersionServer server;
        server.Response = TVersionServer::Ok(body);
        qputenv("QUILLMAP_VERSION_URL", server.Url().toLatin1());
        TFileService service(FSession);
        QCOMPARE(service.LoadVersion(), QString());
        TFormFirmware window(*FServices, service, nullptr, FHttp);
        RunCheck(window);
        // The three panels are clicked whatever they show; a panel without an update must ignore
        // the click.
        for (TResultPanel* panel : {window.pnlKBFirware, window.pnlLightningFirmware, window.pnlApp})
            QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(FServices->OpenedPages, opened);
    }

    // Saves a picture of the window after a check for a person to look at; skipped unless asked for.
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("QUILLMAP_SHOT_DIR");
        if (folder.isEmpty())
            QSKIP("set QUILLMAP_SHOT_DIR to save a picture of the update check window");
        UseVDrive("1.0.43", "1.0.44");
        TVersionServer server;
        // Chosen to show three different results in one picture: an update, no update and, through
        // the empty app version, an error.
        server.Response =
            TVersionServer::Ok(R"({"keyboard_ver":"1.0.44","lighting_ver":"1.0.44","app_ver":""})");
        qputenv("QUILLMAP_VERSION_URL", server.Url().toLatin1());
        TFileService service(FSession);
        QCOMPARE(service.LoadVersion(), QString());
        TFormFirmware window(*FServices, service, nullptr, FHttp);
        RunCheck(window);
        QVERIFY(window.grab().save(folder + "/firmware_checked.png"));
    }

    void closingDuringTheCheckCancelsIt()
    {
        UseVDrive("1.0.44", "1.0.44");
        TVersionServer server;
        // The server accepts the connection and never answers, which keeps the check running until
        // the window is closed.
        server.Mode = TServe::Silent;
        qputenv("QUILLMAP_VERSION_URL", server.Url().toLatin1());
        TFileService service(FSession);
        {
            TFormFirmware window(*FServices, service, nullptr, FHttp);
            window.show();
            // Showing the window starts a 200 ms timer and not the request itself, so the test has
            // to wait for the check to begin.
            QTRY_COMPARE(window.CheckRunning(), true);
            QVERIFY(QApplication::overrideCursor() != nullptr);
            // Waits until the server has the connection. Otherwise the count of 0 expected below
            // could mean that it was never made.
            QTRY_COMPARE(server.OpenConnections(), 1);
            QTest::keyClick(&window, Qt::Key_Escape);
            QCOMPARE(window.isVisible(), false);
            QCOMPARE(window.result(), ModalResultCancel);
            // Closed, not yet destroyed: the request has ended and its connection is closed.
            QCOMPARE(window.CheckRunning(), false);
            QCOMPARE(QApplication::overrideCursor(), nullptr);
            QTRY_COMPARE_WITH_TIMEOUT(server.OpenConnections(), 0, 2000);
        }
        // Destroying the window after it was closed must leave the cursor alone as well; a second
        // restore or a late override would be a mistake in the pairing.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // Gives signals still in the queue time to arrive. A check that the user cancelled must
        // not report an error afterwards.
        QTest::qWait(50);
        QCOMPARE(FShown.size(), 0);
    }

    void showUpdateCheckSuspendsTheHook()
    {
        UseVDrive("1.0.44", "1.0.44");
        TFileService service(FSession);
        QWidget mainWindow;
        TBaseKeyService keys;
        const TKeyHook hook(keys, &mainWindow, &mainWindow);
        bool suspended = false;
        // Runs while ShowUpdateCheck has the window open, the one moment at which the hook can be
        // seen suspended.
        FServices->OnWindow<TFormFirmware>([&](TFormFirmware& form) {
            suspended = hook.Suspended();
            QCOMPARE(form.Title(), QStringLiteral("Check for Updates"));
        });
        ShowUpdateCheck(*FServices, nullptr, service);
        QCOMPARE(suspended, true);
        // The hook must be back as soon as the call has returned.
        QCOMPARE(hook.Suspended(), false);
    }
};

QTEST_MAIN(TestFormFirmware)
#include "test_form_firmware.moc"
