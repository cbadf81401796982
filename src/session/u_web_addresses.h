// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmap {

// Every web address the program opens or asks, in one place. The pages live on the maker's site;
// the support page and the version endpoint can be pointed elsewhere through the environment
// (QUILLMAP_SUPPORT_URL, QUILLMAP_VERSION_URL), which tests use to reach a local server.
inline constexpr char WebSiteRoot[] = "https://www.marlowind.example";
inline constexpr char SupportPagePath[] = "/mw-vaxe-rgb-support/";
inline constexpr char TechSupportPagePath[] = "/support-ticket/";
inline constexpr char HomePagePath[] = "/";
inline constexpr char SupportFirmwareSection[] = "firmware";
inline constexpr char SupportAppSection[] = "quillmap-app";
inline constexpr char VersionEndpointPath[] = "/wp-json/pzr/v1/get_versions";
inline constexpr char TutorialVideosUrlText[] =
    "https://videos.marlowind.example/playlist/vaxe-rgb-tutorials";

// The product support page: manual, troubleshooting tips, firmware downloads.
QString SupportPageUrl();
// The support page's sections on firmware downloads and on the configuration program, where the
// update check sends the user.
QString SupportFirmwareSectionUrl();
QString SupportAppSectionUrl();
// The technical support contact page where tickets are submitted.
QString TechSupportPageUrl();
// The playlist of tutorial videos.
QString TutorialVideosUrl();
// The maker's home page.
QString HomePageUrl();
// The endpoint that answers the newest firmware and program versions.
QString VersionEndpointUrl();

// An override from the environment is taken only when it is an https address, or an http address
// on this computer (127.0.0.1 or localhost).
bool IsAcceptedWebAddressOverride(const QString& url);

} // namespace quillmap
