// The window door: the page in the program's window, a GTK window with a WebKit web view. The page
// is served from the embedded assets under a fixed origin, keeps its local storage under the
// application-data folder, and reaches the commands through the web view's script-message handler;
// every call goes through the same `deliver_call` as the headless door.
#pragma once

#include <expected>
#include <functional>
#include <string>

#include "desktop/app.h"

namespace tr {

// Opens the window "main", which starts loading the page, then calls `setup` (the setup hook) and
// runs the event loop on the calling thread (the main thread) until the window is closed, the page
// asks to quit or SIGTERM/SIGINT arrives. Gives the exit code, or the cause when the window cannot
// be made (nothing was shown then).
[[nodiscard]] std::expected<int, std::string> run_window_door(App& app, const std::string& key,
                                                              std::move_only_function<void()> setup);

}  // namespace tr
