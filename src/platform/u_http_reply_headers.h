// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quillmap {

inline constexpr qint64 HttpReplyLimit = 64 * 1024;
// The status line and header lines of one answer together (interim 1xx answers count towards the
// answer that follows them); a server sending header lines for ever is cut off here.
inline constexpr qint64 HttpHeaderLimit = 16 * 1024;

QString HttpReplyTooLong();
QString HttpHeadersTooLong();

// What the header lines of a reply say, taken one line at a time as the HTTP library hands them
// on (status line, header lines, the empty line; then the next answer after a 1xx or a redirect,
// or the trailer lines of a chunked body). The library does the framing; this decides what our
// limits refuse before the body is read.
class THttpReplyHeaders {
public:
    // Takes one line, its line end included. Returns why the reply is refused, empty to go on.
    QString Take(QByteArrayView line);

    // The empty line after a final (not 1xx) answer's headers has been taken.
    bool Complete() const { return FState == TState::Body; }
    int Code() const { return FCode; }
    QString StatusText() const;
    bool Redirect() const { return FCode >= 300 && FCode < 400 && !FLocation.isEmpty(); }
    // The first Location of the answer, as sent (the one the library follows).
    const QByteArray& Location() const { return FLocation; }
    bool Chunked() const { return FChunked; }
    // The Content-Encoding codings in lower case, joined by ", "; empty when none but identity.
    const QByteArray& ContentEncoding() const { return FEncoding; }

    // Why a complete body must be refused by what the headers said of it: a compressed reply
    // (named a compression bomb when its gzip trailer says it unpacks past the limit), or an
    // answer that is no success. Empty when the body may be used.
    QString BodyProblem(const QByteArray& body) const;

private:
    enum class TState { Status, Headers, Body };

    QString TakeStatus(QByteArrayView line);
    QString TakeField(QByteArrayView name, QByteArrayView value);
    QString TakeContentLength(QByteArrayView value);
    QString TakeTransferEncoding(QByteArrayView value);
    void TakeContentEncoding(QByteArrayView value);
    QString EndOfHeaders();

    TState FState = TState::Status;
    qint64 FHeaderBytes = 0;
    int FCode = 0;
    QByteArray FReason;
    QByteArray FLastField;
    QByteArray FLocation;
    qint64 FContentLength = -1;
    bool FChunked = false;
    QByteArray FEncoding;
};

} // namespace quillmap
