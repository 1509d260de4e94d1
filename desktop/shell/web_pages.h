// The product's web address and the commands that open its pages in the user's browser.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "desktop/commands/command_table.h"

namespace tr {

// The website's base address when TALLYROOST_SITE does not name another.
inline constexpr std::string_view kDefaultSiteAddress = "https://tallyroost.app";

// The base address (no trailing slash): TALLYROOST_SITE when set and not empty, else the default.
[[nodiscard]] std::string site_address();

// The installer's address of a release version: "{site}/releases/{v}/Tallyroost_{v}_x64-setup.exe",
// with {v} the version's three numbers. "bad version: …" when `version` (taken exactly as sent)
// does not parse; "not a release version: {version}" with a pre-release or build part.
[[nodiscard]] std::expected<std::string, std::string> download_address(std::string_view version);

// Command bodies; a failure is answered as its plain text ("open website: …", "open download: …").
void open_website_command(CommandContext& ctx);
void open_download_command(CommandContext& ctx);

}  // namespace tr
