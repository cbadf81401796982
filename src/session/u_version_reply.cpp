// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_version_reply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace quillmap {

namespace {

// Turns the version service's JSON answer into three texts and judges an offered version against
// an installed one. ReadVersionReply parses the body and has TakeText fetch each member, stopping
// at the first error. JudgeUpdate works on one offered text at a time and gives the caption and
// the flag together.
QString TakeText(const QJsonObject& object, const char* member, QString& text)
{
    const QString name = QString::fromLatin1(member);
    const auto found = object.constFind(name);
    if (found == object.constEnd())
        return QStringLiteral("The reply lacks \"%1\"").arg(name);
    // Nothing is converted: a bare number such as 1.5, or null, is refused just like an object.
    if (!found->isString())
        return QStringLiteral("\"%1\" in the reply is not a text").arg(name);
    text = found->toString();
    return QString();
}

} // namespace

QString ReadVersionReply(const QByteArray& body, TVersionReply& reply)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("The reply is not valid JSON: ") + parseError.errorString();
    if (!document.isObject())
        return QStringLiteral("The reply is not a JSON object");
    const QJsonObject object = document.object();
    // Filled aside and copied only at the end, so an error at the third member still leaves the
    // caller's reply as it was.
    TVersionReply read;
    for (const auto& [member, text] : {std::pair<const char*, QString*>{ReplyKeyboardMember, &read.Keyboard},
                                       {ReplyLightingMember, &read.Lighting},
                                       {ReplyAppMember, &read.App}}) {
        const QString error = TakeText(object, member, *text);
        if (!error.isEmpty())
            return error;
    }
    reply = read;
    return QString();
}

TUpdateVerdict JudgeUpdate(const QString& offered, const TVersionNumbers& installed,
                           const QString& errorCaption)
{
    // An empty text passes ReadVersionReply, since the member is there and is a string; it ends
    // here as the error caption, not as a version.
    if (offered.isEmpty())
        return {errorCaption, false};
    if (VersionBelow(installed, ParseVersion(offered)))
        return {QString::fromLatin1(UpdateNowCaption), true};
    return {QString::fromLatin1(NoUpdateCaption), false};
}

} // namespace quillmap
