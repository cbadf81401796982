// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/version_server.h"

#include "platform/u_http.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// The body a successful fetch returns, 67 bytes long. The first 16 bytes end just after the first
// colon, which is where the chunked rows cut it.
const QByteArray Json = R"({"keyboard_ver":"1.0.44","lighting_ver":"1.0.44","app_ver":"2.1.5"})";
// Keeps the rows that run into the deadline short. Fetch derives its own waiting times from it.
constexpr int ShortTimeoutMs = 1500;
// Replies to successive requests are separated by this; the last one answers every later request.
const QByteArray NextReply = "@NEXT@";

// HttpsUntrusted serves the same certificate as Https, but the client is not told to trust it. It
// is a plain enum, so the int column can be compared with it directly.
enum TServer { Http, Https, HttpsUntrusted };

// Status line and headers without any length. Each header passed in must bring its own line end,
// and the last one added here closes the header block.
QByteArray Head(const QByteArray& headers)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + headers + "\r\n";
}

// The size is written in hexadecimal, so 16 bytes are announced as "10". Empty data would give "0"
// and a blank line, which is the end of a chunked body.
QByteArray Chunk(const QByteArray& data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

QByteArray Redirect(const QByteArray& location)
{
    return TVersionServer::Status(302, "Location: " + location + "\r\n");
}

} // namespace

// Runs THttpGet against a server on this machine. The reply table drives most cases through Fetch,
// which turns one request into a body and an error text. Cancelling needs a request still in
// progress, so that test handles THttpGet itself. The proxy tests change environment variables
// that cleanup has to remove again.
class TestHttp : public QObject {
    Q_OBJECT

    TTestCertificate FCertificate;
    // When no certificate can be made, the https rows are skipped and the plain ones still run.
    bool FHaveCertificate = false;

    // The program's options with the deadline shortened, trusting the system's certificates.
    static THttpOptions ShortOptions(const QString& trusted = QString())
    {
        THttpOptions options;
        options.TimeoutMs = ShortTimeoutMs;
        options.TrustedCertificates = trusted;
        return options;
    }

    // Starts one request and waits for its end: the body and the error text it finished with.
    static std::pair<QByteArray, QString> Fetch(const QUrl& url, const THttpOptions& options = ShortOptions())
    {
        THttpGet request(nullptr, options);
        // The spy is set up before Start, or a signal sent from inside Start would be missed.
        QSignalSpy finished(&request, &THttpGet::Finished);
        QElapsedTimer clock;
        clock.start();
        request.Start(url);
        // Never from inside Start: the caller has connected everything by the time it comes.
        if (!finished.isEmpty())
            return {QByteArray(), QStringLiteral("Finished inside Start")};
        // Waits up to 4500 ms, longer than the 2500 ms allowed below, so that a late end and no
        // end at all give different messages.
        if (!finished.wait(ShortTimeoutMs + 3000))
            return {QByteArray(), QStringLiteral("no Finished")};
        if (clock.elapsed() > ShortTimeoutMs + 1000)
            return {QByteArray(), QStringLiteral("ended after its deadline")};
        // By the time Finished has been handled, the request must already count as over.
        if (request.Running())
            return {QByteArray(), QStringLiteral("still running after Finished")};
        // Lets the event loop run a little longer, so that a second Finished has a chance to show
        // up.
        QTest::qWait(20);
        if (finished.size() != 1)
            return {QByteArray(), QStringLiteral("Finished more than once")};
        return {finished.first().at(0).toByteArray(), finished.first().at(1).toString()};
    }

private slots:
    void initTestCase()
    {
        // Which hosts bypass the proxy is up to each test, whatever the machine running them says.
        qunsetenv("no_proxy");
        // Both spellings are cleared once, as they may come from the machine. The tests themselves
        // set only the lower-case one.
        qunsetenv("NO_PROXY");
        FHaveCertificate = FCertificate.Make();
    }

    // Runs after every test and every data row, including failed ones, so a proxy set for one row
    // does not carry the next row's request.
    void cleanup()
    {
        qunsetenv("http_proxy");
        qunsetenv("no_proxy");
    }

    // Every reply ends in its body or in the reason the user is shown, within the deadline, and
    // leaves no connection open.
    void reply_data()
    {
        // An empty reason means the fetch must succeed. Otherwise the error has to begin with the
        // given text and the body has to be empty.
        QTest::addColumn<int>("server");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");

        const int reply = int(TServe::Reply);
        // Two chunks of 16 and 51 bytes, announced as 10 and 33 in hexadecimal, followed by the
        // closing chunk.
        const QByteArray halves = Chunk(Json.left(16)) + Chunk(Json.mid(16)) + "0\r\n\r\n";
        // More than the 64 KiB limit, so the rows with huge chunk sizes really do send too much
        // data.
        const QByteArray filler(70 * 1024, ' ');
        // Together with the JSON this makes exactly 65536 bytes, the longest body accepted.
        const QByteArray exact(64 * 1024 - Json.size(), ' ');
        QByteArray tooManyRedirects;
        // Every hop has a path of its own, so the check for loops does not end the request before
        // the hop count does. Two hops more than the limit keep the server from running out of
        // redirects first.
        for (int hop = 1; hop <= HttpRedirectLimit + 2; ++hop)
            tooManyRedirects += Redirect("/hop" + QByteArray::number(hop)) + NextReply;

        QTest::newRow("plain") << int(Http) << reply << TVersionServer::Ok(Json) << Json << QString();
        // The interim reply ends with a blank line of its own. Taking that for the end of the real
        // headers would make the 200 reply part of the body.
        QTest::newRow("100 Continue before the 200")
            << int(Http) << reply << "HTTP/1.1 100 Continue\r\n\r\n" + TVersionServer::Ok(Json) << Json
            << QString();
        QTest::newRow("two interim replies before the 200")
            << int(Http) << reply
            << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX-Step: 1\r\n\r\n" +
                   TVersionServer::Ok(Json)
            << Json << QString();
        QTest::newRow("chunked") << int(Http) << reply << Head("Transfer-Encoding: chunked\r\n") + halves
                                 << Json << QString();
        // The chunk holds its 16 bytes, but "XY" stands where its line end belongs.
        QTest::newRow("chunk without its CRLF")
            << int(Http) << reply
            << Head("Transfer-Encoding: chunked\r\n") + "10\r\n" + Json.left(16) + "XY" +
                   Chunk(Json.mid(16)) + "0\r\n\r\n"
            << QByteArray() << "The reply's chunks cannot be read";
        // This size is the largest signed 64-bit number. Adding the 5 bytes already received would
        // overflow, so the limit has to be checked without forming that sum.
        QTest::newRow("chunk size near 2^63")
            << int(Http) << reply
            << Head("Transfer-Encoding: chunked\r\n") + Chunk("{\"a\":") + "7fffffffffffffff\r\n" + filler
            << QByteArray() << "The reply is longer than 64 KiB";
        // Seventeen hexadecimal digits do not fit in 64 bits. The size must be refused as
        // unreadable, not cut down to its lower digits.
        QTest::newRow("chunk size past 2^64")
            << int(Http) << reply
            << Head("Transfer-Encoding: chunked\r\n") + Chunk("{\"a\":") + "1ffffffffffffffff\r\n" + filler
            << QByteArray() << "The reply's chunks cannot be read";
        // No single chunk is too long. Eight of 8192 bytes make exactly 64 KiB and the ninth goes
        // past it, so the limit has to apply to the sum.
        QTest::newRow("chunked body past the limit")
            << int(Http) << reply
            << Head("Transfer-Encoding: chunked\r\n") + QByteArray(Chunk(QByteArray(8192, ' '))).repeated(9) +
                   "0\r\n\r\n"
            << QByteArray() << "The reply is longer than 64 KiB";
        QTest::newRow("gzip, chunked")
            << int(Http) << reply
            << Head("Transfer-Encoding: gzip, chunked\r\n") +
                   Chunk(QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10)) + "0\r\n\r\n"
            << QByteArray() << "The reply is compressed (gzip), though the program asked for a plain one";
        // The lengths 5 and 67 contradict each other, and choosing either would be a guess about
        // where the body ends.
        QTest::newRow("two different Content-Length")
            << int(Http) << reply
            << Head("Content-Length: 5\r\nContent-Length: " + QByteArray::number(Json.size()) + "\r\n") + Json
            << QByteArray() << "The server's answer has two different Content-Length headers";
        // Repeating the same length is harmless, whether as two headers or, in the next row, as a
        // list in one header.
        QTest::newRow("one Content-Length twice")
            << int(Http) << reply
            << Head("Content-Length: " + QByteArray::number(Json.size()) +
                    "\r\nContent-Length: " + QByteArray::number(Json.size()) + "\r\n") +
                   Json
            << Json << QString();
        QTest::newRow("Content-Length listed twice")
            << int(Http) << reply
            << Head("Content-Length: " + QByteArray::number(Json.size()) + ", " +
                    QByteArray::number(Json.size()) + "\r\n") +
                   Json
            << Json << QString();
        // As a decimal fraction this would be 67, the correct length. It is refused because a
        // length may consist of digits only.
        QTest::newRow("Content-Length not a number")
            << int(Http) << reply << Head("Content-Length: 6.7e1\r\n") + Json << QByteArray()
            << "The server's answer has a broken Content-Length";
        // The body is plain JSON, so it is the header alone that leads to the refusal.
        QTest::newRow("brotli") << int(Http) << reply << Head("Content-Encoding: br\r\n") + Json
                                << QByteArray()
                                << "The reply is compressed (br), though the program asked for a plain one";
        // Each interim reply is 134 bytes, well within the limit, but 200 of them come to 26800.
        // The header limit has to cover them together.
        QTest::newRow("interim replies past the header limit")
            << int(Http) << reply
            << QByteArray("HTTP/1.1 100 Continue\r\nX-Pad: " + QByteArray(100, 'x') + "\r\n\r\n")
                       .repeated(200) +
                   TVersionServer::Ok(Json)
            << QByteArray() << "The reply's headers are longer than 16 KiB";
        QTest::newRow("endless header lines") << int(Http) << int(TServe::EndlessHeaders) << QByteArray()
                                              << QByteArray() << "The reply's headers are longer than 16 KiB";
        QTest::newRow("one endless header line") << int(Http) << int(TServe::EndlessLine) << QByteArray()
                                                 << QByteArray() << "The reply's headers are longer than";
        // The length is announced here. In the next row it is not, so there the limit can only be
        // noticed by counting what arrives.
        QTest::newRow("20 MB with its length")
            << int(Http) << reply << TVersionServer::Ok(QByteArray(20 * 1024 * 1024, ' ') + Json)
            << QByteArray() << "The reply is longer than 64 KiB";
        QTest::newRow("1 MB until the connection closes")
            << int(Http) << reply << Head(QByteArray()) + QByteArray(1024 * 1024, ' ') << QByteArray()
            << "The reply is longer than 64 KiB";
        QTest::newRow("64 KiB exactly")
            << int(Http) << reply << TVersionServer::Ok(exact + Json) << exact + Json << QString();
        // The limit applies to the unpacked size, however few bytes were sent.
        QTest::newRow("gzip bomb") << int(Http) << reply << TVersionServer::GzipBomb(1024 * 1024)
                                   << QByteArray()
                                   << "The reply unpacks to more than 64 KiB: a compression bomb";
        QTest::newRow("redirect loop") << int(Http) << reply << Redirect("@URL@") << QByteArray()
                                       << "Redirect loop: the server sends the request back to";
        // The new address is relative and must be resolved against the first one. The JSON is the
        // answer to the second request.
        QTest::newRow("redirect on the same host")
            << int(Http) << reply << Redirect("/elsewhere?x=1") + NextReply + TVersionServer::Ok(Json) << Json
            << QString();
        QTest::newRow("too many redirects")
            << int(Http) << reply << tooManyRedirects << QByteArray() << "Too many redirects (more than 5)";
        // The port is the same and only the host differs, which is enough for a refusal.
        QTest::newRow("redirect to another host")
            << int(Http) << reply << Redirect("http://127.0.0.2:@PORT@/wp-json/pzr/v1/get_versions")
            << QByteArray() << "Redirect to another host refused: 127.0.0.2";
        QTest::newRow("redirect to another scheme") << int(Http) << reply << Redirect("ftp://127.0.0.1/x")
                                                    << QByteArray() << "Redirect refused: not a web address";
        QTest::newRow("not found") << int(Http) << reply << TVersionServer::Status(404) << QByteArray()
                                   << "The server answered HTTP 404";
        QTest::newRow("closed before the headers")
            << int(Http) << reply << QByteArray() << QByteArray()
            << "The connection closed before the reply's headers arrived";
        // Announces 100 bytes and sends 4.
        QTest::newRow("closed in the body")
            << int(Http) << reply << Head("Content-Length: 100\r\n") + "{\"a\"" << QByteArray()
            << "The connection closed before the whole reply arrived";
        // All of the JSON has arrived, but without the closing chunk the client cannot know that,
        // so it must not report success.
        QTest::newRow("closed between chunks")
            << int(Http) << reply << Head("Transfer-Encoding: chunked\r\n") + Chunk(Json) << QByteArray()
            << "The connection closed before the whole reply arrived";
        QTest::newRow("not HTTP") << int(Http) << reply << QByteArray("hello there\r\n\r\n") << QByteArray()
                                  << "The server's answer is not HTTP";
        QTest::newRow("silent server") << int(Http) << int(TServe::Silent) << QByteArray() << QByteArray()
                                       << "The server did not answer in time";
        // The reply itself is valid. The deadline covers the whole request, so data that keeps
        // coming in slowly does not extend it.
        QTest::newRow("trickled") << int(Http) << int(TServe::Trickle) << TVersionServer::Ok(Json)
                                  << QByteArray() << "The server did not answer in time";

        QTest::newRow("https") << int(Https) << reply << TVersionServer::Ok(Json) << Json << QString();
        QTest::newRow("https, 100 Continue before the 200")
            << int(Https) << reply << "HTTP/1.1 100 Continue\r\n\r\n" + TVersionServer::Ok(Json) << Json
            << QString();
        QTest::newRow("https, chunk without its CRLF")
            << int(Https) << reply
            << Head("Transfer-Encoding: chunked\r\n") + "10\r\n" + Json.left(16) + "XY" +
                   Chunk(Json.mid(16)) + "0\r\n\r\n"
            << QByteArray() << "The reply's chunks cannot be read";
        // The host stays the same and the redirect is still refused, because it would give up
        // encryption.
        QTest::newRow("https to http")
            << int(Https) << reply << Redirect("http://127.0.0.1:@PORT@/wp-json/pzr/v1/get_versions")
            << QByteArray() << "Redirect refused: a downgrade from https to http";
        QTest::newRow("https, redirect on the same host")
            << int(Https) << reply << Redirect("/elsewhere") + NextReply + TVersionServer::Ok(Json) << Json
            << QString();
        QTest::newRow("https, certificate not trusted")
            << int(HttpsUntrusted) << reply << TVersionServer::Ok(Json) << QByteArray()
            << "SSL handshake refused, the server's certificate does not verify";
    }

    void reply()
    {
        QFETCH(int, server);
        QFETCH(int, mode);
        QFETCH(QByteArray, response);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        // Only rows that need a certificate are skipped.
        if (server != Http && !FHaveCertificate)
            QSKIP("openssl cannot make a certificate here");
        // Only the Https rows pass the certificate file. HttpsUntrusted gets an empty list, so the
        // handshake has to fail.
        const THttpOptions options =
            ShortOptions(server == Https ? FCertificate.CertificateFile() : QString());

        TVersionServer local(server == Http ? nullptr : &FCertificate);
        local.Mode = TServe(mode);
        // The address and port are known only once the server exists, so the table holds markers.
        // They are replaced before the split, which covers every part.
        response.replace("@URL@", local.Url().toLatin1());
        response.replace("@PORT@", QByteArray::number(local.Port()));
        QList<QByteArray> parts;
        // Cuts the response at each marker: "A", marker, "B" gives two parts, and a response
        // without a marker gives one. There is always at least one part, so first() below has
        // something to return.
        for (qsizetype from = 0;;) {
            const qsizetype next = response.indexOf(NextReply, from);
            parts << response.mid(from, next < 0 ? -1 : next - from);
            if (next < 0)
                break;
            from = next + NextReply.size();
        }
        local.Response = parts.first();
        // Picks the part by the number of requests so far: with two parts, the first request gets
        // part 0 and all later ones part 1. The current request must already be in Requests, or
        // the index would be -1.
        local.Script = [&local, parts](const QByteArray&) {
            return parts[qMin(local.Requests.size(), parts.size()) - 1];
        };

        const auto [got, error] = Fetch(QUrl(local.Url()), options);
        if (reason.isEmpty())
            QCOMPARE(error, QString());
        else
            QVERIFY2(error.startsWith(reason), qPrintable(error));
        QCOMPARE(got, body);
        // With an untrusted certificate the handshake ends before any request is sent, so an empty
        // list is right there.
        QVERIFY(!local.Requests.isEmpty() || server == HttpsUntrusted);
        // Goes through all requests, including those made after a redirect.
        for (const QByteArray& request : local.Requests) {
            QVERIFY2(request.startsWith("GET /"), request.constData());
            // Nothing compressed is asked for.
            QCOMPARE(request.contains("\r\nAccept-Encoding: identity\r\n"), true);
        }
        // The server learns of the closing through the event loop, so the count is polled instead
        // of read once.
        QTRY_COMPARE_WITH_TIMEOUT(local.OpenConnections(), 0, 2000);
    }

    // Cancelling or destroying the request closes its connection at once, before any deadline, and
    // nothing is reported.
    void endingMidTransferClosesTheConnection_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<int>("server");
        QTest::newRow("cancelled") << false << int(Http);
        QTest::newRow("destroyed") << true << int(Http);
        QTest::newRow("https, cancelled") << false << int(Https);
    }
    void endingMidTransferClosesTheConnection()
    {
        QFETCH(bool, destroy);
        QFETCH(int, server);
        if (server != Http && !FHaveCertificate)
            QSKIP("openssl cannot make a certificate here");
        TVersionServer local(server == Http ? nullptr : &FCertificate);
        // The header promises 1000 bytes and only 16 are sent, so the client is still waiting for
        // the rest when it is stopped.
        local.Mode = TServe::Hold;
        local.Response = Head("Content-Length: 1000\r\n") + "{\"keyboard_ver\":";
        THttpOptions patient = ShortOptions(FCertificate.CertificateFile());
        // With a minute to go, a connection closed within a second cannot be the work of the
        // deadline.
        patient.TimeoutMs = 60000;
        auto request = std::make_unique<THttpGet>(nullptr, patient);
        QSignalSpy finished(request.get(), &THttpGet::Finished);
        request->Start(QUrl(local.Url()));
        // Waits until the server has the request. Stopping earlier would test the connecting phase
        // instead of the transfer.
        QTRY_COMPARE(local.Requests.size(), 1);
        QCOMPARE(local.OpenConnections(), 1);
        // The part of the reply that was sent has had time to arrive.
        QTest::qWait(100);
        QCOMPARE(request->Running(), true);
        QElapsedTimer clock;
        clock.start();
        if (destroy)
            request.reset();
        else
            request->Cancel();
        QTRY_COMPARE_WITH_TIMEOUT(local.OpenConnections(), 0, 1000);
        QVERIFY(clock.elapsed() < 1000);
        // In the other case the request no longer exists and cannot be asked.
        if (!destroy) {
            QCOMPARE(request->Running(), false);
            // Gives a late Finished time to arrive before the count is taken as final.
            QTest::qWait(50);
            QCOMPARE(finished.size(), 0);
        }
    }

    // The proxy named in the environment carries the request; this machine's own addresses are
    // reached directly.
    void proxyFromTheEnvironment_data()
    {
        QTest::addColumn<bool>("loopback");
        QTest::addColumn<QByteArray>("noProxy");
        QTest::newRow("a named host") << false << QByteArray();
        QTest::newRow("a named host, other hosts bypassed") << false << QByteArray("other.example");
        QTest::newRow("127.0.0.1") << true << QByteArray();
        QTest::newRow("127.0.0.1, other hosts bypassed") << true << QByteArray("other.example");
    }
    // Both servers give the same reply, so the body does not tell which one was used. The request
    // lists do.
    void proxyFromTheEnvironment()
    {
        QFETCH(bool, loopback);
        QFETCH(QByteArray, noProxy);
        TVersionServer proxy;
        proxy.Response = TVersionServer::Ok(Json);
        TVersionServer direct;
        direct.Response = TVersionServer::Ok(Json);
        qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.Port()).toLatin1());
        // The variable stays unset in rows without a value. The host it names is not the one
        // requested, so it must change nothing.
        if (!noProxy.isEmpty())
            qputenv("no_proxy", noProxy);
        // The named host need not exist, since the proxy answers for it.
        const QString url = loopback ? direct.Url() : "http://marlowind.example/wp-json/pzr/v1/get_versions";
        const auto [got, error] = Fetch(QUrl(url));
        QCOMPARE(error, QString());
        QCOMPARE(got, Json);
        QCOMPARE(proxy.Requests.size(), loopback ? 0 : 1);
        QCOMPARE(direct.Requests.size(), loopback ? 1 : 0);
        // A proxy gets the full address in the request line. The path alone would not tell it
        // which host is meant.
        if (!loopback)
            QVERIFY2(proxy.Requests.first().startsWith("GET " + url.toLatin1() + " HTTP/1.1\r\n"),
                     proxy.Requests.first().constData());
    }

    void notAWebAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("ftp") << "ftp://127.0.0.1/versions";
        QTest::newRow("file") << "file:///etc/passwd";
        // The scheme is fine but the host is empty, so checking the scheme alone is not enough.
        QTest::newRow("no host") << "http:///versions";
    }
    // These are refused without any server. Fetch still insists that Finished comes after Start
    // has returned, so the refusal must be reported through the event loop.
    void notAWebAddress()
    {
        QFETCH(QString, url);
        const auto [got, error] = Fetch(QUrl(url));
        QCOMPARE(got, QByteArray());
        // The message ends with the address in the form QUrl prints it, so the expected text is
        // built the same way.
        QCOMPARE(error, QStringLiteral("Not a web address: ") + QUrl(url).toString());
    }
};

// Provides an application object without a GUI. Its event loop is what the waits above and the
// local servers run on.
QTEST_GUILESS_MAIN(TestHttp)
#include "test_http.moc"
