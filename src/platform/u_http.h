#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QTcpSocket;
class QTimer;

namespace quillmap {

inline constexpr int HttpTimeoutMs = 15000;
inline constexpr qint64 HttpReplyLimit = 64 * 1024;
// The status line and header lines together; a server sending header lines for ever is cut off here.
inline constexpr qint64 HttpHeaderLimit = 16 * 1024;
inline constexpr int HttpRedirectLimit = 5;

// The whole time a request may take; tests shorten it. Zero or less restores the default.
int HttpTimeout();
void SetHttpTimeout(int milliseconds);

// Why a redirect from one address to the next is refused (another host, a downgrade from https to
// http, not a web address); empty when it may be followed.
QString RedirectProblem(const QUrl& from, const QUrl& to);

// One GET of a URL without blocking: the event loop keeps running, so windows keep painting.
// Finished comes exactly once, after Start returns: the body on success, or an error text. The
// request fails when it takes longer than HttpTimeout() in all (a slow trickle counts), when the
// headers are longer than HttpHeaderLimit or the body longer than HttpReplyLimit bytes, when the
// body is empty or the server sends no content, when a TLS certificate does not verify, when a
// redirect goes to another host, from https to http or round in a loop, and when the reply is
// compressed (the request asks for none; a gzip reply that says it unpacks past the limit is named
// a compression bomb). Whenever it ends, the connection is closed at once. Cancel, or destroying
// the object, ends the request without a Finished.
class THttpGet : public QObject {
    Q_OBJECT

public:
    explicit THttpGet(QObject* parent = nullptr);
    ~THttpGet() override;

    void Start(const QUrl& url);
    void Cancel();
    bool Running() const { return FRunning; }

signals:
    void Finished(const QByteArray& body, const QString& error);

private:
    void Connect(const QUrl& url);
    void SendRequest();
    void SocketReadyRead();
    void SocketDisconnected();
    void SocketError();
    void TakeHeaders();
    void TakeBody(const QByteArray& bytes);
    void BodyComplete();
    void Fail(const QString& error);
    void Finish(const QByteArray& body, const QString& error);
    void DropSocket();

    QPointer<QTcpSocket> FSocket;
    QTimer* FDeadline = nullptr;
    QUrl FUrl;
    QList<QUrl> FVisited;
    QByteArray FHead;
    QByteArray FRaw;
    QByteArray FBody;
    bool FRunning = false;
    bool FInBody = false;
    bool FChunked = false;
    qint64 FContentLength = -1;
    qint64 FChunkLeft = -1;
    QString FEncoding;
};

} // namespace quillmap
