#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace quillmap {

inline constexpr int HttpTimeoutMs = 15000;
inline constexpr qint64 HttpReplyLimit = 64 * 1024;
inline constexpr int HttpRedirectLimit = 5;

// The whole time a request may take; tests shorten it. Zero or less restores the default.
int HttpTimeout();
void SetHttpTimeout(int milliseconds);

// One GET of a URL without blocking: the event loop keeps running, so windows keep painting.
// Finished comes exactly once, after Start returns: the body on success, or an error text. The
// request fails when it takes longer than HttpTimeout() in all (a slow trickle counts), when the
// reply is longer than HttpReplyLimit bytes, when a TLS certificate does not verify, or when the
// server redirects to another host or from https to http. Destroying the object cancels the
// request without a Finished.
class THttpGet : public QObject {
    Q_OBJECT

public:
    explicit THttpGet(QObject* parent = nullptr);
    ~THttpGet() override;

    void Start(const QUrl& url);
    bool Running() const { return FRunning; }

signals:
    void Finished(const QByteArray& body, const QString& error);

private:
    void ReplyReadyRead();
    void ReplyRedirected(const QUrl& target);
    void ReplyFinished();
    void Fail(const QString& error);
    void Finish(const QByteArray& body, const QString& error);
    void DropReply();

    QNetworkAccessManager* FManager = nullptr;
    QPointer<QNetworkReply> FReply;
    QTimer* FDeadline = nullptr;
    QUrl FUrl;
    QByteArray FBody;
    bool FRunning = false;
};

} // namespace quillmap
