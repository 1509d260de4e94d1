/*
 * Builds the site's base address, which TALLYROOST_SITE can replace. It also builds the installer
 * address of a release version, refusing versions that do not parse and pre-release ones.
 */
#include "desktop/services/web_pages.h"

#include <cstdlib>

#include "desktop/platform/semver.h"

namespace tr {

std::string site_address() {
  const char* site = std::getenv("TALLYROOST_SITE");
  // An empty TALLYROOST_SITE counts as unset.
  if (site != nullptr && *site != '\0') return site;
  return std::string(kDefaultSiteAddress);
}

std::expected<std::string, std::string> download_address(std::string_view version) {
  auto parsed = parse_semver(version);
  if (!parsed) return std::unexpected("bad version: " + parsed.error());
  if (!parsed->is_release()) return std::unexpected("not a release version: " + std::string(version));
  // Only the three version numbers go into both places in the address.
  std::string v = parsed->core_text();
  return site_address() + "/releases/" + v + "/Tallyroost_" + v + "_x64-setup.exe";
}

}  // namespace tr
