// Talking to an X display as a window manager would, for tests of the program's window.
#pragma once

#include <expected>
#include <string>

namespace tr::test {

// Asks the window `window_id` (decimal) on `display` to close, as a window manager does when the
// user clicks its close button: the WM_DELETE_WINDOW message. Gives the cause when it could not be
// sent.
[[nodiscard]] std::expected<void, std::string> ask_window_to_close(const std::string& display,
                                                                   const std::string& window_id);

}  // namespace tr::test
