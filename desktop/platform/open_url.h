// Opening an address in the user's browser.
#pragma once

#include <expected>
#include <string>

namespace tr {

// Starts `xdg-open` (found on PATH) with `url` as its one argument, without a shell and without
// waiting for it; a thread of its own reaps it when it ends. The child gets no file descriptor of
// ours beyond standard error. When it cannot be started: "xdg-open: " and the system's text.
[[nodiscard]] std::expected<void, std::string> open_url(const std::string& url);

}  // namespace tr
