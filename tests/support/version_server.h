// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A local HTTP or HTTPS server on 127.0.0.1 that answers every request with one canned reply (or
// a scripted one per request), for the update check tests. It never connects anywhere itself.
#include <QByteArray>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace quillmap::testing {

// A self-signed certificate for 127.0.0.1, made by openssl for this test run only.
class TTestCertificate {
public:
    QString KeyFile() const { return FDir.path() + QStringLiteral("/key.pem"); }
    QString CertificateFile() const { return FDir.path() + QStringLiteral("/cert.pem"); }

    // False when openssl cannot make one here.
    bool Make()
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                                  KeyFile(), "-out", CertificateFile(), "-days", "1", "-subj",
                                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }

    QSslConfiguration Configuration() const
    {
        QFile key(KeyFile());
        QFile certificate(CertificateFile());
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (key.open(QIODevice::ReadOnly) && certificate.open(QIODevice::ReadOnly)) {
            tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
            tls.setLocalCertificate(QSslCertificate(&certificate));
        }
        return tls;
    }

private:
    QTemporaryDir FDir;
};

// Reply: the canned reply, then close. Trickle: the reply one byte a second. Silent: nothing at all.
// EndlessHeaders: a status line, then header lines for ever, a few kilobytes every few milliseconds.
// EndlessLine: a status line, then one header line that never ends. Hold: the canned reply, and the
// connection kept open.
enum class TServe { Reply, Trickle, Silent, EndlessHeaders, EndlessLine, Hold };

class TVersionServer : public QObject {
public:
    TServe Mode = TServe::Reply;
    QByteArray Response;
    // When set, the reply to each request (in Reply mode) instead of Response.
    std::function<QByteArray(const QByteArray& request)> Script;
    QList<QByteArray> Requests;

    // HTTPS with the given certificate; plain HTTP without one.
    explicit TVersionServer(const TTestCertificate* certificate = nullptr)
    {
        if (certificate) {
            auto* server = new QSslServer(this);
            server->setSslConfiguration(certificate->Configuration());
            FServer = server;
        } else {
            FServer = new QTcpServer(this);
        }
        FServer->listen(QHostAddress::LocalHost, 0);
        // Emitted once a connection is ready to use: after the TLS handshake for HTTPS.
        connect(FServer, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = FServer->nextPendingConnection())
                Accept(socket);
        });
    }

    quint16 Port() const { return FServer->serverPort(); }

    QString Url(const QString& path = QStringLiteral("/wp-json/pzr/v1/get_versions")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(qobject_cast<QSslServer*>(FServer) ? "https" : "http")
            .arg(FServer->serverPort())
            .arg(path);
    }

    static QByteArray Ok(const QByteArray& body, const QByteArray& type = "application/json")
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
               body;
    }

    // A gzip-encoded reply whose body unpacks to size bytes of zeros: a few kilobytes on the wire.
    static QByteArray GzipBomb(int size)
    {
        const QByteArray plain(size, '\0');
        // qCompress gives a size prefix and a zlib stream: its raw deflate data sits between the
        // stream's 2-byte header and 4-byte check value.
        const QByteArray zlib = qCompress(plain, 9);
        const QByteArray deflate = zlib.mid(6, zlib.size() - 10);
        QByteArray body("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
        body += deflate;
        auto little = [](quint32 value) {
            QByteArray bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[i] = char((value >> (8 * i)) & 0xFF);
            return bytes;
        };
        body += little(Crc32(plain)) + little(quint32(size));
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n"
               "Content-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // Connections the server still has open: every one a client gave up on must be closed.
    int OpenConnections() const { return FOpen; }

    static QByteArray Status(int code, const QByteArray& extraHeaders = QByteArray())
    {
        return "HTTP/1.1 " + QByteArray::number(code) + " Status\r\n" + extraHeaders +
               "Content-Length: 0\r\nConnection: close\r\n\r\n";
    }

private:
    static quint32 Crc32(const QByteArray& data)
    {
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : data) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    void Accept(QTcpSocket* socket)
    {
        socket->setParent(this);
        ++FOpen;
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --FOpen;
            socket->deleteLater();
        });
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n") || request->isEmpty())
                return;
            Requests << *request;
            const QByteArray scripted = Script ? Script(*request) : Response;
            request->clear();
            request->append("done");
            Answer(socket, scripted);
        });
    }

    void Answer(QTcpSocket* socket, const QByteArray& response)
    {
        if (Mode == TServe::Reply) {
            socket->write(response);
            socket->disconnectFromHost();
        } else if (Mode == TServe::Hold) {
            socket->write(response);
        } else if (Mode == TServe::Trickle) {
            // One byte a second: each byte keeps the connection alive, the whole never arrives.
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<int>(0);
            QPointer<QTcpSocket> guard(socket);
            connect(timer, &QTimer::timeout, socket, [guard, sent, response] {
                if (guard && *sent < response.size())
                    guard->write(response.mid((*sent)++, 1));
            });
            timer->start(1000);
        } else if (Mode == TServe::EndlessHeaders) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n");
            auto* timer = new QTimer(socket);
            auto line = std::make_shared<int>(0);
            QPointer<QTcpSocket> guard(socket);
            connect(timer, &QTimer::timeout, socket, [guard, line] {
                for (int i = 0; guard && i < 20; ++i)
                    guard->write("X-Filler-" + QByteArray::number((*line)++) + ": " + QByteArray(200, 'x') +
                                 "\r\n");
            });
            timer->start(5);
        } else if (Mode == TServe::EndlessLine) {
            socket->write("HTTP/1.1 200 OK\r\nX-Filler: ");
            auto* timer = new QTimer(socket);
            QPointer<QTcpSocket> guard(socket);
            connect(timer, &QTimer::timeout, socket, [guard] {
                if (guard)
                    guard->write(QByteArray(4096, 'x'));
            });
            timer->start(5);
        }
    }

    QTcpServer* FServer = nullptr;
    int FOpen = 0;
};

} // namespace quillmap::testing
