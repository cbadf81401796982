// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/u_http.h"

#include <QList>
#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>

#include <limits>
#include <map>
#include <mutex>

namespace quillmap {

namespace {

bool IsWebScheme(const QString& scheme)
{
    return scheme == u"https" || scheme == u"http";
}

QString NotAnswered()
{
    return QStringLiteral("The server did not answer in time");
}

void InitialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A text the URL parser of the library hands out, taken and freed.
QByteArray TakeText(char* text)
{
    const QByteArray copy(text);
    curl_free(text);
    return copy;
}

// The host of a URL as the library names it, in the form that compares: no brackets around an
// IPv6 address, a name in its ASCII form and lower case.
QString ComparableHost(const QByteArray& host)
{
    if (host.startsWith('[') && host.endsWith(']'))
        return QString::fromLatin1(host.mid(1, host.size() - 2)).toLower();
    return QString::fromLatin1(QUrl::toAce(QString::fromUtf8(host))).toLower();
}

// The environment's no_proxy list with the loopback addresses added (the library takes either its
// own list or the environment's, not both).
QByteArray LoopbackAddedToNoProxy()
{
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty())
        list = qgetenv("NO_PROXY");
    if (list.trimmed() == "*")
        return list;
    if (!list.trimmed().isEmpty())
        list += ',';
    return list + "localhost,127.0.0.0/8,::1";
}

} // namespace

int THttpOptions::Timeout() const
{
    return TimeoutMs > 0 ? TimeoutMs : HttpTimeoutMs;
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

// One request on the HTTP library's multi interface, driven from the event loop: a socket
// notifier for each socket the library watches, the owner's timer for the library's timeouts.
// Destroying it closes the connection at once.
class THttpGet::TTransfer {
public:
    TTransfer(THttpGet& owner, const QUrl& url);
    ~TTransfer();
    TTransfer(const TTransfer&) = delete;
    TTransfer& operator=(const TTransfer&) = delete;

    // Hands the request to the library; the error text when it cannot be.
    QString Begin();
    // Lets the library go on with a socket that is ready (or CURL_SOCKET_TIMEOUT); may end the
    // request, which destroys this object.
    void Act(curl_socket_t socket, int events);

private:
    struct TWatch {
        QSocketNotifier* Read = nullptr;
        QSocketNotifier* Write = nullptr;
    };

    static int SocketCallback(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int TimerCallback(CURLM* multi, long milliseconds, void* self);
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* self);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* self);

    void Watch(curl_socket_t socket, int what);
    QSocketNotifier* MakeNotifier(curl_socket_t socket, QSocketNotifier::Type type, int events);
    static void Drop(QSocketNotifier* notifier);
    size_t TakeHeaderLine(QByteArrayView line);
    QString CheckRedirect();
    void Conclude(CURLcode code);
    QString ErrorText(CURLcode code) const;

    THttpGet& FOwner;
    CURLM* FMulti = nullptr;
    CURL* FEasy = nullptr;
    curl_slist* FRequestHeaders = nullptr;
    std::map<curl_socket_t, TWatch> FWatches;
    bool FClosing = false;
    char FError[CURL_ERROR_SIZE] = {};
    QUrl FCurrent;
    QList<QUrl> FVisited;
    THttpReplyHeaders FHeaders;
    bool FHeaderSeen = false;
    QByteArray FBody;
    // Why a callback stopped the transfer: the reason the user is shown.
    QString FProblem;
};

THttpGet::TTransfer::TTransfer(THttpGet& owner, const QUrl& url)
    : FOwner(owner)
    , FCurrent(url)
    , FVisited{url}
{
    InitialiseCurl();
    FMulti = curl_multi_init();
    FEasy = curl_easy_init();
}

THttpGet::TTransfer::~TTransfer()
{
    FClosing = true;
    // The notifiers go first, so that nothing watches a socket the library is about to close.
    for (auto& [socket, watch] : FWatches) {
        Drop(watch.Read);
        Drop(watch.Write);
    }
    FWatches.clear();
    if (FMulti && FEasy)
        curl_multi_remove_handle(FMulti, FEasy);
    if (FEasy)
        curl_easy_cleanup(FEasy);
    if (FMulti)
        curl_multi_cleanup(FMulti);
    curl_slist_free_all(FRequestHeaders);
}

QString THttpGet::TTransfer::Begin()
{
    if (!FMulti || !FEasy)
        return QStringLiteral("The HTTP library cannot start a request");
    const bool secure = FCurrent.scheme().toLower() == u"https";
    // No compression asked for: what arrives is what is counted against the limit.
    FRequestHeaders = curl_slist_append(FRequestHeaders, "Accept: application/json, */*");
    FRequestHeaders = curl_slist_append(FRequestHeaders, "Accept-Encoding: identity");

    curl_multi_setopt(FMulti, CURLMOPT_SOCKETFUNCTION, &TTransfer::SocketCallback);
    curl_multi_setopt(FMulti, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(FMulti, CURLMOPT_TIMERFUNCTION, &TTransfer::TimerCallback);
    curl_multi_setopt(FMulti, CURLMOPT_TIMERDATA, this);

    curl_easy_setopt(FEasy, CURLOPT_URL, FCurrent.toEncoded().constData());
    curl_easy_setopt(FEasy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(FEasy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // HTTP/1.1 over https too: a reply this small gains nothing from HTTP/2, and one framing is
    // less to trust.
    curl_easy_setopt(FEasy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(FEasy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(FEasy, CURLOPT_MAXREDIRS, long(HttpRedirectLimit));
    curl_easy_setopt(FEasy, CURLOPT_TIMEOUT_MS, long(FOwner.FOptions.Timeout()));
    curl_easy_setopt(FEasy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(FEasy, CURLOPT_USERAGENT, "Quillmap App");
    curl_easy_setopt(FEasy, CURLOPT_HTTPHEADER, FRequestHeaders);
    curl_easy_setopt(FEasy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(FEasy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(FEasy, CURLOPT_SSL_VERIFYHOST, 2L);
    const QString& trusted = FOwner.FOptions.TrustedCertificates;
    if (!trusted.isEmpty())
        curl_easy_setopt(FEasy, CURLOPT_CAINFO, trusted.toLocal8Bit().constData());
    // One connection for one request, closed when it ends.
    curl_easy_setopt(FEasy, CURLOPT_FORBID_REUSE, 1L);
    // The proxy comes from the environment (http_proxy, https_proxy); this machine's own addresses
    // are reached directly, as a proxy elsewhere could not reach them.
    const QByteArray noProxy = LoopbackAddedToNoProxy();
    curl_easy_setopt(FEasy, CURLOPT_NOPROXY, noProxy.constData());
    // A proxy's answer to CONNECT is not the server's reply.
    curl_easy_setopt(FEasy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(FEasy, CURLOPT_ERRORBUFFER, FError);
    curl_easy_setopt(FEasy, CURLOPT_HEADERFUNCTION, &TTransfer::HeaderCallback);
    curl_easy_setopt(FEasy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(FEasy, CURLOPT_WRITEFUNCTION, &TTransfer::WriteCallback);
    curl_easy_setopt(FEasy, CURLOPT_WRITEDATA, this);

    if (curl_multi_add_handle(FMulti, FEasy) != CURLM_OK)
        return QStringLiteral("The HTTP library cannot start a request");
    return QString();
}

void THttpGet::TTransfer::Act(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(FMulti, socket, events, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(FMulti, &left)) {
        if (message->msg == CURLMSG_DONE) {
            Conclude(message->data.result);
            return;
        }
    }
}

int THttpGet::TTransfer::SocketCallback(CURL*, curl_socket_t socket, int what, void* self, void*)
{
    static_cast<TTransfer*>(self)->Watch(socket, what);
    return 0;
}

int THttpGet::TTransfer::TimerCallback(CURLM*, long milliseconds, void* self)
{
    auto* transfer = static_cast<TTransfer*>(self);
    if (transfer->FClosing || milliseconds < 0)
        transfer->FOwner.FCurlTimer->stop();
    else
        transfer->FOwner.FCurlTimer->start(int(qMin<long>(milliseconds, std::numeric_limits<int>::max())));
    return 0;
}

void THttpGet::TTransfer::Watch(curl_socket_t socket, int what)
{
    if (FClosing)
        return;
    if (what == CURL_POLL_REMOVE) {
        const auto found = FWatches.find(socket);
        if (found != FWatches.end()) {
            Drop(found->second.Read);
            Drop(found->second.Write);
            FWatches.erase(found);
        }
        return;
    }
    TWatch& watch = FWatches[socket];
    if (!watch.Read)
        watch.Read = MakeNotifier(socket, QSocketNotifier::Read, CURL_CSELECT_IN);
    if (!watch.Write)
        watch.Write = MakeNotifier(socket, QSocketNotifier::Write, CURL_CSELECT_OUT);
    watch.Read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch.Write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

QSocketNotifier* THttpGet::TTransfer::MakeNotifier(curl_socket_t socket, QSocketNotifier::Type type,
                                                   int events)
{
    auto* notifier = new QSocketNotifier(qintptr(socket), type, &FOwner);
    notifier->setEnabled(false);
    connect(notifier, &QSocketNotifier::activated, &FOwner, [this, socket, events] { Act(socket, events); });
    return notifier;
}

void THttpGet::TTransfer::Drop(QSocketNotifier* notifier)
{
    if (!notifier)
        return;
    // Called from inside the library, perhaps while this very notifier's signal is delivered.
    notifier->setEnabled(false);
    notifier->disconnect();
    notifier->deleteLater();
}

size_t THttpGet::TTransfer::HeaderCallback(char* data, size_t size, size_t count, void* self)
{
    return static_cast<TTransfer*>(self)->TakeHeaderLine(QByteArrayView(data, qsizetype(size * count)));
}

size_t THttpGet::TTransfer::TakeHeaderLine(QByteArrayView line)
{
    FHeaderSeen = true;
    const bool wasComplete = FHeaders.Complete();
    QString problem = FHeaders.Take(line);
    if (problem.isEmpty() && !wasComplete && FHeaders.Complete()) {
        // A new body begins (the one of a redirect is never used).
        FBody.clear();
        if (FHeaders.Redirect())
            problem = CheckRedirect();
    }
    if (problem.isEmpty())
        return size_t(line.size());
    FProblem = problem;
    // Anything but the line's size stops the transfer.
    return 0;
}

size_t THttpGet::TTransfer::WriteCallback(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<TTransfer*>(self);
    const size_t bytes = size * count;
    if (qint64(bytes) > HttpReplyLimit - transfer->FBody.size()) {
        transfer->FProblem = HttpReplyTooLong();
        return 0;
    }
    transfer->FBody.append(data, qsizetype(bytes));
    return bytes;
}

QString THttpGet::TTransfer::CheckRedirect()
{
    const QByteArray location = FHeaders.Location();
    // Resolved by the library's own URL parser, the one it follows the redirect with, so that the
    // host checked is the host the request goes to.
    CURLU* parser = curl_url();
    if (!parser)
        return QStringLiteral("The HTTP library cannot read a redirect");
    const bool read = curl_url_set(parser, CURLUPART_URL, FCurrent.toEncoded().constData(), 0) == CURLUE_OK &&
                      curl_url_set(parser, CURLUPART_URL, location.constData(),
                                   CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK;
    char* url = nullptr;
    char* host = nullptr;
    const bool parts = read && curl_url_get(parser, CURLUPART_URL, &url, 0) == CURLUE_OK &&
                       curl_url_get(parser, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    const QByteArray nextText = url ? TakeText(url) : QByteArray();
    const QByteArray nextHost = host ? TakeText(host) : QByteArray();
    curl_url_cleanup(parser);
    if (!parts)
        return QStringLiteral("Redirect refused: not a web address (") + QString::fromLatin1(location) + u')';

    const QUrl next = QUrl::fromEncoded(nextText);
    const QString problem = RedirectProblem(FCurrent, next);
    if (!problem.isEmpty())
        return problem;
    if (ComparableHost(nextHost) != next.host(QUrl::FullyEncoded).toLower())
        return QStringLiteral("Redirect to another host refused: ") + QString::fromUtf8(nextHost);
    if (FVisited.contains(next))
        return QStringLiteral("Redirect loop: the server sends the request back to ") + next.toString();
    if (FVisited.size() > HttpRedirectLimit)
        return QStringLiteral("Too many redirects (more than %1)").arg(HttpRedirectLimit);
    FVisited << next;
    FCurrent = next;
    return QString();
}

QString THttpGet::TTransfer::ErrorText(CURLcode code) const
{
    const QString detail =
        FError[0] ? QString::fromLocal8Bit(FError) : QString::fromUtf8(curl_easy_strerror(code));
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return NotAnswered();
    case CURLE_GOT_NOTHING:
        return QStringLiteral("The connection closed before the reply's headers arrived");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("The connection closed before the whole reply arrived");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("Too many redirects (more than %1)").arg(HttpRedirectLimit);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("SSL handshake refused, the server's certificate does not verify: ") + detail;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("SSL handshake failed: ") + detail;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
        if (!FHeaderSeen)
            return QStringLiteral("The server's answer is not HTTP (") + detail + u')';
        return detail;
    case CURLE_OUT_OF_MEMORY:
        // The library's own cap on one header line (it keeps at most 100 KiB of a line that has
        // not ended yet) reports itself so.
        if (!FHeaders.Complete())
            return HttpHeadersTooLong();
        return detail;
    case CURLE_RECV_ERROR:
        if (FHeaders.Complete() && FHeaders.Chunked())
            return QStringLiteral("The reply's chunks cannot be read: ") + detail;
        return detail;
    default:
        return detail;
    }
}

void THttpGet::TTransfer::Conclude(CURLcode code)
{
    QString error = FProblem;
    if (error.isEmpty())
        error = code == CURLE_OK ? FHeaders.BodyProblem(FBody) : ErrorText(code);
    if (error.isEmpty())
        FOwner.Finish(FBody, QString());
    else
        FOwner.Fail(error);
}

THttpGet::THttpGet(QObject* parent, THttpOptions options)
    : QObject(parent)
    , FOptions(std::move(options))
{
    FDeadline = new QTimer(this);
    FDeadline->setSingleShot(true);
    connect(FDeadline, &QTimer::timeout, this, [this] { Fail(NotAnswered()); });
    FCurlTimer = new QTimer(this);
    FCurlTimer->setSingleShot(true);
    connect(FCurlTimer, &QTimer::timeout, this, &THttpGet::CurlTimerTimeout);
}

THttpGet::~THttpGet()
{
    Cancel();
}

void THttpGet::Start(const QUrl& url)
{
    Cancel();
    FUrl = url;
    FRunning = true;
    QString problem;
    if (!url.isValid() || !IsWebScheme(url.scheme().toLower()) || url.host().isEmpty()) {
        problem = QStringLiteral("Not a web address: ") + url.toString();
    } else {
        FTransfer = std::make_unique<TTransfer>(*this, url);
        problem = FTransfer->Begin();
    }
    if (!problem.isEmpty()) {
        FTransfer.reset();
        // Reported from the event loop like every other outcome, never from inside Start; a later
        // Start or Cancel makes it void.
        const quint64 start = ++FStarts;
        QTimer::singleShot(0, this, [this, start, problem] {
            if (start == FStarts)
                Fail(problem);
        });
        return;
    }
    FDeadline->start(FOptions.Timeout());
}

void THttpGet::Cancel()
{
    ++FStarts;
    FRunning = false;
    FDeadline->stop();
    // Closed at once: nothing more is read from a server the request has given up on.
    FTransfer.reset();
    FCurlTimer->stop();
}

void THttpGet::CurlTimerTimeout()
{
    if (FTransfer)
        FTransfer->Act(CURL_SOCKET_TIMEOUT, 0);
}

void THttpGet::Fail(const QString& error)
{
    if (!FRunning)
        return;
    Finish(QByteArray(), error);
}

void THttpGet::Finish(const QByteArray& body, const QString& error)
{
    // Copied first: the body may live in the transfer that is closed here.
    const QByteArray result = body;
    Cancel();
    emit Finished(result, error);
}

} // namespace quillmap
