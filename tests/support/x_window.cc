/*
 * Loads libX11 at run time to act toward an X display as a window manager would.
 * ask_window_to_close sends a WM_PROTOCOLS client message that carries WM_DELETE_WINDOW.
 * wait_for_display retries opening a connection until one succeeds or the limit passes. Each
 * function opens and closes its own library handle and display connections.
 */
#include "tests/support/x_window.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <thread>

namespace tr::test {

std::expected<void, std::string> ask_window_to_close(const std::string& display, const std::string& window_id) {
  // Xlib is loaded here only, so no test needs a link of its own to it.
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return std::unexpected(std::string(::dlerror()));
  // Each symbol is cast to the type of the Xlib declaration of the same name; a symbol that is not
  // found gives nullptr, which is checked below.
  auto open = reinterpret_cast<decltype(&XOpenDisplay)>(::dlsym(x11, "XOpenDisplay"));
  auto atom = reinterpret_cast<decltype(&XInternAtom)>(::dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<decltype(&XSendEvent)>(::dlsym(x11, "XSendEvent"));
  auto close = reinterpret_cast<decltype(&XCloseDisplay)>(::dlsym(x11, "XCloseDisplay"));
  // open is called only when it resolved, so the single check below covers both a missing symbol
  // and an unreachable display.
  Display* dpy = open != nullptr ? open(display.c_str()) : nullptr;
  if (dpy == nullptr || atom == nullptr || send == nullptr || close == nullptr) {
    ::dlclose(x11);
    return std::unexpected("cannot reach display " + display);
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window_id);
  event.xclient.message_type = atom(dpy, "WM_PROTOCOLS", False);
  // Format 32 makes data.l hold 32-bit items: the WM_DELETE_WINDOW atom first, then the timestamp.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(atom(dpy, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = send(dpy, event.xclient.window, False, NoEventMask, &event);
  close(dpy);  // flushes the request
  ::dlclose(x11);
  // A zero status means the event could not be sent; any other status counts as sent.
  if (sent == 0) return std::unexpected(std::string("the close request could not be sent"));
  return {};
}

std::expected<void, std::string> wait_for_display(const std::string& display, std::chrono::milliseconds limit) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return std::unexpected(std::string(::dlerror()));
  auto open = reinterpret_cast<decltype(&XOpenDisplay)>(::dlsym(x11, "XOpenDisplay"));
  auto close = reinterpret_cast<decltype(&XCloseDisplay)>(::dlsym(x11, "XCloseDisplay"));
  if (open == nullptr || close == nullptr) {
    ::dlclose(x11);
    return std::unexpected(std::string("libX11 has no XOpenDisplay"));
  }
  // The deadline is fixed once on a steady clock. The loop always tries at least once, even with a
  // zero limit, and then retries every 50 ms, so a 200 ms limit gives about five attempts.
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (Display* dpy = open(display.c_str()); dpy != nullptr) {
      close(dpy);
      ::dlclose(x11);
      return {};
    }
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::dlclose(x11);
  return std::unexpected("display " + display + " accepted no client");
}

}  // namespace tr::test
