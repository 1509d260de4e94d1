/*
 * Builds the product's web addresses and opens them in the user's browser for two commands.
 * `download_address` checks the version with `parse_semver` before building the installer path.
 * Both commands reply through `answer_opened`, which sends JSON null on success or the prefixed
 * error text.
 */
#include "desktop/shell/web_pages.h"

#include <cstdlib>

#include "desktop/commands/command_error.h"
#include "desktop/platform/open_url.h"
#include "desktop/platform/semver.h"

namespace tr {

namespace {

void answer_opened(Responder& responder, std::expected<void, std::string> opened, std::string_view prefix) {
  if (!opened) {
    respond_json(responder, std::unexpected(Json(std::string(prefix) + opened.error())));
    return;
  }
  respond_json(responder, Json(nullptr));
}

}  // namespace

std::string site_address() {
  const char* site = std::getenv("TALLYROOST_SITE");
  // An empty TALLYROOST_SITE counts as unset, so the default is used.
  if (site != nullptr && *site != '\0') return site;
  return std::string(kDefaultSiteAddress);
}

std::expected<std::string, std::string> download_address(std::string_view version) {
  auto parsed = parse_semver(version);
  if (!parsed) return std::unexpected("bad version: " + parsed.error());
  // For example "1.2.3-beta" parses but is refused, so a pre-release never yields an address.
  if (!parsed->is_release()) return std::unexpected("not a release version: " + std::string(version));
  std::string v = parsed->core_text();
  return site_address() + "/releases/" + v + "/Tallyroost_" + v + "_x64-setup.exe";
}

void open_website_command(CommandContext& ctx) {
  answer_opened(ctx.call.responder, open_url(site_address()), "open website: ");
}

void open_download_command(CommandContext& ctx) {
  auto address = download_address(ctx.args.text(0));
  if (!address) {
    // Version errors go out as they are, without the "open download: " prefix.
    respond_json(ctx.call.responder, std::unexpected(Json(std::move(address.error()))));
    return;
  }
  answer_opened(ctx.call.responder, open_url(*address), "open download: ");
}

}  // namespace tr
