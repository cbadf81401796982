// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/u_http_reply_headers.h"

#include <QList>

#include <algorithm>

namespace quillmap {

namespace {

// Enough digits for any length we could take, few enough never to overflow.
constexpr qsizetype MaxLengthDigits = 18;
// A gzip stream's smallest size: 10 bytes of header, an empty block, 8 bytes of trailer.
constexpr qsizetype GzipMinimum = 18;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView Trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && IsSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsSpace(text.back()))
        text.chop(1);
    return text;
}

QByteArrayView WithoutLineEnd(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The items of a comma-separated list, trimmed and lower-cased, without the empty ones.
QList<QByteArray> ListItems(QByteArrayView value)
{
    QList<QByteArray> items;
    qsizetype from = 0;
    while (from <= value.size()) {
        qsizetype comma = value.indexOf(',', from);
        if (comma < 0)
            comma = value.size();
        const QByteArrayView item = Trimmed(value.sliced(from, comma - from));
        if (!item.isEmpty())
            items << item.toByteArray().toLower();
        from = comma + 1;
    }
    return items;
}

QString CompressedReply(QByteArrayView coding)
{
    return QStringLiteral("The reply is compressed (%1), though the program asked for a plain one")
        .arg(QString::fromLatin1(coding));
}

QString BrokenContentLength()
{
    return QStringLiteral("The server's answer has a broken Content-Length");
}

} // namespace

QString HttpReplyTooLong()
{
    return QStringLiteral("The reply is longer than %1 KiB").arg(HttpReplyLimit / 1024);
}

QString HttpHeadersTooLong()
{
    return QStringLiteral("The reply's headers are longer than %1 KiB").arg(HttpHeaderLimit / 1024);
}

QString THttpReplyHeaders::Take(QByteArrayView line)
{
    const bool status = line.startsWith("HTTP/");
    if (status && FState == TState::Body) {
        // The answer after a redirect: its headers get a limit of their own.
        FState = TState::Status;
        FHeaderBytes = 0;
    }
    FHeaderBytes += line.size();
    if (FHeaderBytes > HttpHeaderLimit)
        return HttpHeadersTooLong();
    const QByteArrayView text = WithoutLineEnd(line);
    switch (FState) {
    case TState::Status:
        if (!status)
            return QStringLiteral("The server's answer is not HTTP");
        return TakeStatus(text);
    case TState::Headers: {
        if (text.isEmpty())
            return EndOfHeaders();
        // A folded line goes on with the field before it.
        if (IsSpace(text.front()))
            return TakeField(FLastField, Trimmed(text));
        const qsizetype colon = text.indexOf(':');
        if (colon <= 0)
            return QString();
        FLastField = Trimmed(text.first(colon)).toByteArray().toLower();
        return TakeField(FLastField, Trimmed(text.sliced(colon + 1)));
    }
    case TState::Body:
        // Trailer lines of a chunked body: nothing in them changes what the body is.
        return QString();
    }
    return QString();
}

QString THttpReplyHeaders::TakeStatus(QByteArrayView line)
{
    FCode = 0;
    FReason.clear();
    FLastField.clear();
    FLocation.clear();
    FContentLength = -1;
    FChunked = false;
    FEncoding.clear();

    const qsizetype space = line.indexOf(' ');
    const QByteArrayView rest = space < 0 ? QByteArrayView() : line.sliced(space + 1);
    const bool digits = rest.size() >= 3 && std::all_of(rest.begin(), rest.begin() + 3,
                                                        [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || (rest.size() > 3 && rest[3] != ' '))
        return QStringLiteral("The server's answer is not HTTP");
    FCode = (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
    FReason = Trimmed(rest.sliced(3)).toByteArray();
    FState = TState::Headers;
    return QString();
}

QString THttpReplyHeaders::TakeField(QByteArrayView name, QByteArrayView value)
{
    if (name == "content-length")
        return TakeContentLength(value);
    if (name == "transfer-encoding")
        return TakeTransferEncoding(value);
    if (name == "content-encoding")
        TakeContentEncoding(value);
    else if (name == "location" && FLocation.isEmpty())
        FLocation = value.toByteArray();
    return QString();
}

QString THttpReplyHeaders::TakeContentLength(QByteArrayView value)
{
    // One length, possibly repeated ("42, 42" or a second header): any two that differ leave the
    // body's end in doubt.
    const QList<QByteArray> items = ListItems(value);
    if (items.isEmpty())
        return BrokenContentLength();
    for (const QByteArray& item : items) {
        if (item.size() > MaxLengthDigits ||
            !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return BrokenContentLength();
        const qint64 length = item.toLongLong();
        if (FContentLength >= 0 && length != FContentLength)
            return QStringLiteral("The server's answer has two different Content-Length headers (%1 and %2)")
                .arg(FContentLength)
                .arg(length);
        FContentLength = length;
    }
    return QString();
}

QString THttpReplyHeaders::TakeTransferEncoding(QByteArrayView value)
{
    // Chunks are the library's to undo; any other coding would hand packed bytes on as the body.
    for (const QByteArray& item : ListItems(value)) {
        const QByteArray coding = Trimmed(item.split(';').first()).toByteArray();
        if (coding == "chunked")
            FChunked = true;
        else if (coding != "identity" && !coding.isEmpty())
            return CompressedReply(coding);
    }
    return QString();
}

void THttpReplyHeaders::TakeContentEncoding(QByteArrayView value)
{
    for (const QByteArray& coding : ListItems(value)) {
        if (coding == "identity")
            continue;
        if (!FEncoding.isEmpty())
            FEncoding += ", ";
        FEncoding += coding;
    }
}

QString THttpReplyHeaders::EndOfHeaders()
{
    if (FCode >= 100 && FCode < 200) {
        // An interim answer (100 Continue, 102 Processing): the real one follows, and the header
        // lines of both count towards one limit.
        FState = TState::Status;
        return QString();
    }
    FState = TState::Body;
    if (Redirect())
        return QString();
    if (FCode == 204)
        return QStringLiteral("The server sent no content (HTTP 204)");
    if (FCode < 200 || FCode >= 300)
        return QStringLiteral("The server answered HTTP ") + StatusText();
    if (FContentLength > HttpReplyLimit)
        return HttpReplyTooLong();
    return QString();
}

QString THttpReplyHeaders::StatusText() const
{
    return QString::number(FCode) + u' ' + QString::fromLatin1(FReason);
}

QString THttpReplyHeaders::BodyProblem(const QByteArray& body) const
{
    if (FState != TState::Body)
        return QStringLiteral("The connection closed before the reply's headers arrived");
    if (FCode == 204)
        return QStringLiteral("The server sent no content (HTTP 204)");
    if (FCode < 200 || FCode >= 300)
        return QStringLiteral("The server answered HTTP ") + StatusText();
    if (!FEncoding.isEmpty()) {
        // A gzip stream ends with its unpacked size: enough to name a bomb without unpacking it.
        if ((FEncoding == "gzip" || FEncoding == "x-gzip") && body.size() >= GzipMinimum) {
            const auto* tail = reinterpret_cast<const uchar*>(body.constData() + body.size() - 4);
            const quint32 unpacked =
                quint32(tail[0]) | quint32(tail[1]) << 8 | quint32(tail[2]) << 16 | quint32(tail[3]) << 24;
            if (unpacked > HttpReplyLimit)
                return QStringLiteral("The reply unpacks to more than %1 KiB: a compression bomb (%2 bytes "
                                      "packed into %3)")
                    .arg(HttpReplyLimit / 1024)
                    .arg(unpacked)
                    .arg(body.size());
        }
        return CompressedReply(FEncoding);
    }
    if (body.isEmpty())
        return QStringLiteral("The server sent an empty reply");
    return QString();
}

} // namespace quillmap
