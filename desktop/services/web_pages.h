// The product's web address and the addresses of its pages.
#pragma once

#include <expected>
#include <string>
#include <string_view>


namespace tr {

// The website's base address when TALLYROOST_SITE does not name another.
inline constexpr std::string_view kDefaultSiteAddress = "https://tallyroost.app";

// The base address (no trailing slash): TALLYROOST_SITE when set and not empty, else the default.
[[nodiscard]] std::string site_address();

// The installer's address of a release version: "{site}/releases/{v}/Tallyroost_{v}_x64-setup.exe",
// with {v} the version's three numbers. "bad version: …" when `version` (taken exactly as sent)
// does not parse; "not a release version: {version}" with a pre-release or build part.
[[nodiscard]] std::expected<std::string, std::string> download_address(std::string_view version);

}  // namespace tr
