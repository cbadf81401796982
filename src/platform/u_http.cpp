#include "platform/u_http.h"

#include <QTcpSocket>
#include <QTimer>
#if QT_CONFIG(ssl)
#include <QSslError>
#include <QSslSocket>
#endif

namespace quillmap {

namespace {

// A chunk's size line is a few hexadecimal digits; anything longer is not HTTP.
constexpr qsizetype MaxChunkLine = 64;

int& TimeoutSetting()
{
    static int timeout = HttpTimeoutMs;
    return timeout;
}

bool IsWebScheme(const QString& scheme)
{
    return scheme == u"https" || scheme == u"http";
}

QString TooLong()
{
    return QStringLiteral("The reply is longer than %1 KiB").arg(HttpReplyLimit / 1024);
}

QString HeadersTooLong()
{
    return QStringLiteral("The reply's headers are longer than %1 KiB").arg(HttpHeaderLimit / 1024);
}

} // namespace

int HttpTimeout()
{
    return TimeoutSetting();
}

void SetHttpTimeout(int milliseconds)
{
    TimeoutSetting() = milliseconds > 0 ? milliseconds : HttpTimeoutMs;
}

QString RedirectProblem(const QUrl& from, const QUrl& to)
{
    const QString scheme = to.scheme().toLower();
    if (!IsWebScheme(scheme) || to.host().isEmpty())
        return QStringLiteral("Redirect refused: not a web address (") + to.toString() + u')';
    if (from.scheme().toLower() == u"https" && scheme != u"https")
        return QStringLiteral("Redirect refused: a downgrade from https to http (") + to.toString() + u')';
    if (to.host().compare(from.host(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("Redirect to another host refused: ") + to.host();
    return QString();
}

THttpGet::THttpGet(QObject* parent)
    : QObject(parent)
{
    FDeadline = new QTimer(this);
    FDeadline->setSingleShot(true);
    connect(FDeadline, &QTimer::timeout, this,
            [this] { Fail(QStringLiteral("The server did not answer in time")); });
}

THttpGet::~THttpGet()
{
    Cancel();
}

void THttpGet::Start(const QUrl& url)
{
    Cancel();
    FUrl = url;
    FVisited = {url};
    FRunning = true;
    if (!url.isValid() || !IsWebScheme(url.scheme().toLower()) || url.host().isEmpty()) {
        // Reported from the event loop like every other outcome, never from inside Start.
        QTimer::singleShot(0, this,
                           [this] { Fail(QStringLiteral("Not a web address: ") + FUrl.toString()); });
        return;
    }
    FDeadline->start(HttpTimeout());
    Connect(url);
}

void THttpGet::Cancel()
{
    FRunning = false;
    FDeadline->stop();
    DropSocket();
    FHead.clear();
    FRaw.clear();
    FBody.clear();
}

void THttpGet::Connect(const QUrl& url)
{
    DropSocket();
    FUrl = url;
    FHead.clear();
    FRaw.clear();
    FBody.clear();
    FInBody = false;
    FChunked = false;
    FContentLength = -1;
    FChunkLeft = -1;
    FEncoding.clear();

    const bool secure = url.scheme().toLower() == u"https";
#if QT_CONFIG(ssl)
    QTcpSocket* socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
#else
    if (secure) {
        QTimer::singleShot(0, this, [this] { Fail(QStringLiteral("This build cannot use https")); });
        return;
    }
    QTcpSocket* socket = new QTcpSocket(this);
#endif
    FSocket = socket;
    // What the socket may hold between two reads stays near the limits, however fast the server sends.
    socket->setReadBufferSize(HttpReplyLimit + HttpHeaderLimit);
    connect(socket, &QTcpSocket::readyRead, this, &THttpGet::SocketReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &THttpGet::SocketDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &THttpGet::SocketError);
#if QT_CONFIG(ssl)
    if (secure) {
        auto* tls = static_cast<QSslSocket*>(socket);
        tls->setPeerVerifyMode(QSslSocket::VerifyPeer);
        connect(tls, &QSslSocket::encrypted, this, &THttpGet::SendRequest);
        connect(tls, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            Fail(QStringLiteral("SSL handshake refused, the server's certificate does not verify: ") +
                 (errors.isEmpty() ? QString() : errors.first().errorString()));
        });
        tls->connectToHostEncrypted(url.host(), quint16(url.port(443)));
        return;
    }
#endif
    connect(socket, &QTcpSocket::connected, this, &THttpGet::SendRequest);
    socket->connectToHost(url.host(), quint16(url.port(80)));
}

void THttpGet::SendRequest()
{
    if (!FSocket)
        return;
    QByteArray target = FUrl.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (FUrl.hasQuery())
        target += '?' + FUrl.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = FUrl.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (FUrl.port() != -1)
        host += ':' + QByteArray::number(FUrl.port());
    // No compression asked for: what arrives is what is counted against the limit.
    FSocket->write("GET " + target + " HTTP/1.1\r\nHost: " + host +
                   "\r\nUser-Agent: Quillmap App\r\nAccept: application/json, */*\r\n"
                   "Accept-Encoding: identity\r\nConnection: close\r\n\r\n");
}

void THttpGet::SocketReadyRead()
{
    if (!FSocket || !FRunning)
        return;
    const QByteArray bytes = FSocket->readAll();
    if (FInBody) {
        TakeBody(bytes);
        return;
    }
    // The headers count too: a server sending header lines for ever is stopped at the limit.
    FHead += bytes;
    const qsizetype end = FHead.indexOf("\r\n\r\n");
    if ((end < 0 && FHead.size() > HttpHeaderLimit) || end + 4 > HttpHeaderLimit) {
        Fail(HeadersTooLong());
        return;
    }
    if (end < 0)
        return;
    const QByteArray rest = FHead.mid(end + 4);
    FHead.truncate(end);
    TakeHeaders();
    // A redirect has started over on a new connection, or the request has ended.
    if (!FRunning || !FInBody)
        return;
    if (FContentLength == 0 && rest.isEmpty())
        BodyComplete();
    else
        TakeBody(rest);
}

void THttpGet::TakeHeaders()
{
    const QList<QByteArray> lines = FHead.split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    bool numeric = false;
    const int code = status.size() >= 2 ? status[1].toInt(&numeric) : 0;
    if (!status.first().startsWith("HTTP/") || !numeric) {
        Fail(QStringLiteral("The server's answer is not HTTP"));
        return;
    }
    QByteArray location;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            FContentLength = value.toLongLong(&ok);
            if (!ok || FContentLength < 0) {
                Fail(QStringLiteral("The server's answer has a broken Content-Length"));
                return;
            }
        } else if (name == "transfer-encoding") {
            FChunked = value.toLower().contains("chunked");
        } else if (name == "content-encoding") {
            FEncoding = QString::fromLatin1(value.toLower());
        } else if (name == "location") {
            location = value;
        }
    }

    if (code >= 300 && code < 400 && !location.isEmpty()) {
        const QUrl next = FUrl.resolved(QUrl::fromEncoded(location));
        const QString problem = RedirectProblem(FUrl, next);
        if (!problem.isEmpty()) {
            Fail(problem);
        } else if (FVisited.contains(next)) {
            Fail(QStringLiteral("Redirect loop: the server sends the request back to ") + next.toString());
        } else if (FVisited.size() > HttpRedirectLimit) {
            Fail(QStringLiteral("Too many redirects (more than %1)").arg(HttpRedirectLimit));
        } else {
            FVisited << next;
            Connect(next);
        }
        return;
    }
    if (code == 204) {
        Fail(QStringLiteral("The server sent no content (HTTP 204)"));
        return;
    }
    if (code < 200 || code >= 300) {
        Fail(QStringLiteral("The server answered HTTP %1 %2")
                 .arg(code)
                 .arg(QString::fromLatin1(status.mid(2).join(' '))));
        return;
    }
    if (FContentLength > HttpReplyLimit) {
        Fail(TooLong());
        return;
    }
    FInBody = true;
}

void THttpGet::TakeBody(const QByteArray& bytes)
{
    if (!FChunked) {
        FBody += bytes;
        if (FBody.size() > HttpReplyLimit) {
            Fail(TooLong());
        } else if (FContentLength >= 0 && FBody.size() >= FContentLength) {
            FBody.truncate(FContentLength);
            BodyComplete();
        }
        return;
    }
    FRaw += bytes;
    while (FRunning) {
        if (FChunkLeft < 0) {
            const qsizetype end = FRaw.indexOf("\r\n");
            if (end < 0) {
                if (FRaw.size() > MaxChunkLine)
                    Fail(QStringLiteral("The reply's chunks cannot be read"));
                return;
            }
            bool ok = false;
            const qint64 size = FRaw.left(end).split(';').first().trimmed().toLongLong(&ok, 16);
            FRaw.remove(0, end + 2);
            if (!ok || size < 0) {
                Fail(QStringLiteral("The reply's chunks cannot be read"));
                return;
            }
            if (size == 0) {
                BodyComplete();
                return;
            }
            if (FBody.size() + size > HttpReplyLimit) {
                Fail(TooLong());
                return;
            }
            FChunkLeft = size;
        }
        if (FRaw.size() < FChunkLeft + 2)
            return;
        FBody += FRaw.left(FChunkLeft);
        FRaw.remove(0, FChunkLeft + 2);
        FChunkLeft = -1;
    }
}

void THttpGet::BodyComplete()
{
    if (!FEncoding.isEmpty() && FEncoding != u"identity") {
        // A gzip stream ends with its unpacked size: enough to name a bomb without unpacking it.
        if ((FEncoding == u"gzip" || FEncoding == u"x-gzip") && FBody.size() >= 18) {
            const auto* tail = reinterpret_cast<const uchar*>(FBody.constData() + FBody.size() - 4);
            const quint32 unpacked =
                quint32(tail[0]) | quint32(tail[1]) << 8 | quint32(tail[2]) << 16 | quint32(tail[3]) << 24;
            if (unpacked > HttpReplyLimit) {
                Fail(QStringLiteral("The reply unpacks to more than %1 KiB: a compression bomb (%2 bytes "
                                    "packed into %3)")
                         .arg(HttpReplyLimit / 1024)
                         .arg(unpacked)
                         .arg(FBody.size()));
                return;
            }
        }
        Fail(QStringLiteral("The reply is compressed (%1), though the program asked for a plain one")
                 .arg(FEncoding));
        return;
    }
    if (FBody.isEmpty()) {
        Fail(QStringLiteral("The server sent an empty reply"));
        return;
    }
    const QByteArray body = FBody;
    DropSocket();
    Finish(body, QString());
}

void THttpGet::SocketDisconnected()
{
    QTcpSocket* socket = FSocket;
    if (!socket || !FRunning)
        return;
    // What came with the close is still to be read.
    SocketReadyRead();
    if (FSocket != socket || !FRunning)
        return;
    if (!FInBody)
        Fail(QStringLiteral("The connection closed before the reply's headers arrived"));
    else if (FChunked || FContentLength >= 0)
        Fail(QStringLiteral("The connection closed before the whole reply arrived"));
    else
        BodyComplete();
}

void THttpGet::SocketError()
{
    if (!FSocket || !FRunning)
        return;
    // The end of a reply that runs until the connection closes; disconnected follows.
    if (FSocket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    Fail(FSocket->errorString());
}

void THttpGet::Fail(const QString& error)
{
    if (!FRunning)
        return;
    DropSocket();
    Finish(QByteArray(), error);
}

void THttpGet::Finish(const QByteArray& body, const QString& error)
{
    FRunning = false;
    FDeadline->stop();
    FHead.clear();
    FRaw.clear();
    FBody.clear();
    emit Finished(body, error);
}

void THttpGet::DropSocket()
{
    if (!FSocket)
        return;
    QTcpSocket* socket = FSocket;
    FSocket = nullptr;
    socket->disconnect(this);
    // Closed at once: nothing more is read from a server the request has given up on.
    socket->abort();
    socket->deleteLater();
}

} // namespace quillmap
