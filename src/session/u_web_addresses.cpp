// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_web_addresses.h"

#include <QUrl>

namespace quillmap {

namespace {

// Builds the web addresses from the site root and the page paths, and lets the environment replace
// two of them. WithOverride takes a variable's value only if IsAcceptedWebAddressOverride agrees,
// and otherwise keeps the built-in address without a message. The section addresses start from
// SupportPageUrl, so they follow an overridden support page.
QString WithOverride(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable).trimmed();
    if (!value.isEmpty() && IsAcceptedWebAddressOverride(value))
        return value;
    return fallback;
}

QString OnWebSite(const char* path)
{
    return QString::fromLatin1(WebSiteRoot) + QString::fromLatin1(path);
}

QString WithSection(const QString& page, const char* section)
{
    QUrl url(page);
    // Replaces a fragment the page already has: an override ending in "/help#top" becomes
    // "/help#firmware".
    url.setFragment(QString::fromLatin1(section));
    return url.toString();
}

} // namespace

bool IsAcceptedWebAddressOverride(const QString& url)
{
    // Strict mode makes a malformed address invalid instead of correcting it. The host test drops
    // texts such as "https:", and an address with a user name or password is refused whatever its
    // scheme.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme == u"http") {
        const QString host = parsed.host().toLower();
        // The whole host must match, so "localhost.example" is refused over http, and so is the
        // IPv6 loopback address.
        return host == u"127.0.0.1" || host == u"localhost";
    }
    return false;
}

QString SupportPageUrl()
{
    return WithOverride("QUILLMAP_SUPPORT_URL", OnWebSite(SupportPagePath));
}

QString SupportFirmwareSectionUrl()
{
    return WithSection(SupportPageUrl(), SupportFirmwareSection);
}

QString SupportAppSectionUrl()
{
    return WithSection(SupportPageUrl(), SupportAppSection);
}

QString TechSupportPageUrl()
{
    return OnWebSite(TechSupportPagePath);
}

QString TutorialVideosUrl()
{
    return QString::fromLatin1(TutorialVideosUrlText);
}

QString HomePageUrl()
{
    return OnWebSite(HomePagePath);
}

QString VersionEndpointUrl()
{
    return WithOverride("QUILLMAP_VERSION_URL", OnWebSite(VersionEndpointPath));
}

} // namespace quillmap
