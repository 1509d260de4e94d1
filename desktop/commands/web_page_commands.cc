/*
 * Opens the product's site, or a download address built from the first argument, in the user's
 * browser. Success answers null; a failure is rejected with plain text.
 */
#include "desktop/commands/web_page_commands.h"

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "desktop/commands/command_error.h"
#include "desktop/platform/open_url.h"
#include "desktop/services/web_pages.h"

namespace tr {

namespace {

void answer_opened(Responder& responder, std::expected<void, std::string> opened, std::string_view prefix) {
  if (!opened) {
    // The rejection joins `prefix` and the opener's cause into one JSON string, such as "open
    // website: " followed by the cause.
    respond_json(responder, std::unexpected(Json(std::string(prefix) + opened.error())));
    return;
  }
  respond_json(responder, Json(nullptr));
}

}  // namespace

void open_website_command(CommandContext& ctx) {
  answer_opened(ctx.call.responder, open_url(site_address()), "open website: ");
}

void open_download_command(CommandContext& ctx) {
  auto address = download_address(ctx.args.text(0));
  // When no download address can be made from the argument, the service's own text is rejected
  // without a prefix, and nothing is opened.
  if (!address) {
    respond_json(ctx.call.responder, std::unexpected(Json(std::move(address.error()))));
    return;
  }
  answer_opened(ctx.call.responder, open_url(*address), "open download: ");
}

}  // namespace tr
