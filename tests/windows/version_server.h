/*
 * Collects the bytes of each connection until the request headers are complete, stores them in
 * Requests, then answers as Mode says. Mode and Response are read when answering, so a test sets
 * them before its request goes out. Everything runs on signals, so the thread that owns the server
 * needs a running event loop.
 */
#pragma once

// A local HTTP server on 127.0.0.1 that answers every request with one canned reply, for the
// update check tests. It never connects anywhere itself.
#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace quillmap::testing {

// Silent has no branch in Answer: the request is recorded and the connection stays open without a
// reply.
enum class TServe { Reply, Trickle, Silent };

class TVersionServer : public QObject {
public:
    TServe Mode = TServe::Reply;
    QByteArray Response;
    QList<QByteArray> Requests;

    TVersionServer()
    {
        // Port 0 lets the system pick a free port, which Url reads back.
        FServer.listen(QHostAddress::LocalHost, 0);
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = FServer.nextPendingConnection())
                Accept(socket);
        });
    }

    QString Url(const QString& path = QStringLiteral("/wp-json/pzr/v1/get_versions")) const
    {
        // The path is inserted last, so a sequence such as %20 in it is not taken for a place
        // marker.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path);
    }

    static QByteArray Ok(const QByteArray& body, const QByteArray& type = "application/json")
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
               body;
    }

    // Each extra header must bring its own line ending, for example "Location: /next\r\n", or it
    // would run into Content-Length.
    static QByteArray Status(int code, const QByteArray& extraHeaders = QByteArray())
    {
        return "HTTP/1.1 " + QByteArray::number(code) + " Status\r\n" + extraHeaders +
               "Content-Length: 0\r\nConnection: close\r\n\r\n";
    }

private:
    void Accept(QTcpSocket* socket)
    {
        socket->setParent(this);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            *request += socket->readAll();
            // Headers may arrive in several pieces; the shared buffer keeps them until the blank
            // line. A request body is not waited for.
            if (!request->contains("\r\n\r\n") || request->isEmpty())
                return;
            Requests << *request;
            request->clear();
            request->append("done");
            Answer(socket);
        });
    }

    void Answer(QTcpSocket* socket)
    {
        // disconnectFromHost closes only after the written bytes have gone out, so the reply is
        // not cut short.
        if (Mode == TServe::Reply) {
            socket->write(Response);
            socket->disconnectFromHost();
        } else if (Mode == TServe::Trickle) {
            // One byte a second: each byte keeps the connection alive, the whole never arrives.
            auto* timer = new QTimer(socket);
            // The count lives as long as the timer's connection and belongs to one socket, so
            // parallel clients each start at byte 0.
            auto sent = std::make_shared<int>(0);
            QPointer<QTcpSocket> guard(socket);
            connect(timer, &QTimer::timeout, socket, [this, guard, sent] {
                if (guard && *sent < Response.size())
                    guard->write(Response.mid((*sent)++, 1));
            });
            timer->start(1000);
        }
    }

    QTcpServer FServer;
};

} // namespace quillmap::testing
