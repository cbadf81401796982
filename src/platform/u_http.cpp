#include "platform/u_http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#include <QSslSocket>
#endif

namespace quillmap {

namespace {

int& TimeoutSetting()
{
    static int timeout = HttpTimeoutMs;
    return timeout;
}

bool IsWebScheme(const QString& scheme)
{
    return scheme == u"https" || scheme == u"http";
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

THttpGet::THttpGet(QObject* parent)
    : QObject(parent)
{
    FManager = new QNetworkAccessManager(this);
    FDeadline = new QTimer(this);
    FDeadline->setSingleShot(true);
    connect(FDeadline, &QTimer::timeout, this,
            [this] { Fail(QStringLiteral("The server did not answer in time")); });
}

THttpGet::~THttpGet()
{
    DropReply();
}

void THttpGet::Start(const QUrl& url)
{
    DropReply();
    FUrl = url;
    FBody.clear();
    FRunning = true;
    if (!url.isValid() || !IsWebScheme(url.scheme().toLower()) || url.host().isEmpty()) {
        // Reported from the event loop like every other outcome, never from inside Start.
        QTimer::singleShot(0, this,
                           [this] { Fail(QStringLiteral("Not a web address: ") + FUrl.toString()); });
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(HttpRedirectLimit);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(HttpTimeout());
#if QT_CONFIG(ssl)
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
#endif
    FReply = FManager->get(request);
    // Keeps what the reply may buffer near the limit, however fast the server sends.
    FReply->setReadBufferSize(HttpReplyLimit + 1);
    connect(FReply, &QNetworkReply::readyRead, this, &THttpGet::ReplyReadyRead);
    connect(FReply, &QNetworkReply::redirected, this, &THttpGet::ReplyRedirected);
    connect(FReply, &QNetworkReply::finished, this, &THttpGet::ReplyFinished);
    FDeadline->start(HttpTimeout());
}

void THttpGet::ReplyReadyRead()
{
    if (!FReply)
        return;
    FBody += FReply->read(HttpReplyLimit + 1 - FBody.size());
    if (FBody.size() > HttpReplyLimit)
        Fail(QStringLiteral("The reply is longer than %1 KiB").arg(HttpReplyLimit / 1024));
}

void THttpGet::ReplyRedirected(const QUrl& target)
{
    if (!FReply)
        return;
    const QUrl next = FUrl.resolved(target);
    const bool sameHost = next.host().compare(FUrl.host(), Qt::CaseInsensitive) == 0;
    const bool downgrade = FUrl.scheme().toLower() == u"https" && next.scheme().toLower() != u"https";
    if (!sameHost || downgrade || !IsWebScheme(next.scheme().toLower())) {
        Fail(QStringLiteral("Redirect to another host refused: ") + next.host());
        return;
    }
    emit FReply->redirectAllowed();
}

void THttpGet::ReplyFinished()
{
    if (!FReply || !FRunning)
        return;
    if (FReply->error() != QNetworkReply::NoError) {
        Fail(FReply->errorString());
        return;
    }
    ReplyReadyRead();
    if (!FRunning)
        return;
    const QByteArray body = FBody;
    DropReply();
    Finish(body, QString());
}

void THttpGet::Fail(const QString& error)
{
    if (!FRunning)
        return;
    DropReply();
    Finish(QByteArray(), error);
}

void THttpGet::Finish(const QByteArray& body, const QString& error)
{
    FRunning = false;
    FDeadline->stop();
    FBody.clear();
    emit Finished(body, error);
}

void THttpGet::DropReply()
{
    FDeadline->stop();
    if (!FReply)
        return;
    QNetworkReply* reply = FReply;
    FReply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

} // namespace quillmap
