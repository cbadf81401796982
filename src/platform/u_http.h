// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/u_http_reply_headers.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QTimer;

namespace quillmap {

inline constexpr int HttpTimeoutMs = 15000;
inline constexpr int HttpRedirectLimit = 5;

// How a request is made; the defaults are the program's, tests shorten the time and trust their
// own self-signed certificate.
struct THttpOptions {
    // The whole time a request may take; zero or less means HttpTimeoutMs.
    int TimeoutMs = HttpTimeoutMs;
    // The certificates TLS trusts, as a PEM file; empty means the system's store.
    QString TrustedCertificates;

    int Timeout() const;
};

// Why a redirect from one address to the next is refused (another host, a downgrade from https to
// http, not a web address); empty when it may be followed.
QString RedirectProblem(const QUrl& from, const QUrl& to);

// One GET of a URL without blocking: the event loop keeps running, so windows keep painting.
// Finished comes exactly once, after Start returns: the body on success, or an error text. The
// request fails when it takes longer than the options' timeout in all (a slow trickle counts), when the
// headers are longer than HttpHeaderLimit or the body longer than HttpReplyLimit bytes, when the
// body is empty or the server sends no content, when a TLS certificate does not verify, when a
// redirect goes to another host, from https to http or round in a loop, and when the reply is
// compressed (the request asks for none; a gzip reply that says it unpacks past the limit is named
// a compression bomb). The proxy of the environment (http_proxy, https_proxy, no_proxy) is used.
// Whenever it ends, the connection is closed at once. Cancel, or destroying the object, ends the
// request without a Finished.
class THttpGet : public QObject {
    Q_OBJECT

public:
    explicit THttpGet(QObject* parent = nullptr, THttpOptions options = THttpOptions());
    ~THttpGet() override;

    void Start(const QUrl& url);
    void Cancel();
    bool Running() const { return FRunning; }
    const THttpOptions& Options() const { return FOptions; }

signals:
    void Finished(const QByteArray& body, const QString& error);

private:
    class TTransfer;

    void Fail(const QString& error);
    void Finish(const QByteArray& body, const QString& error);
    void CurlTimerTimeout();

    THttpOptions FOptions;
    std::unique_ptr<TTransfer> FTransfer;
    QTimer* FDeadline = nullptr;
    // When the HTTP library next wants to be called without any socket being ready.
    QTimer* FCurlTimer = nullptr;
    QUrl FUrl;
    bool FRunning = false;
    // Counts starts and cancels, so that a failure reported late belongs to its own start only.
    quint64 FStarts = 0;
};

} // namespace quillmap
