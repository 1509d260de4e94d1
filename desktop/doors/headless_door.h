// The headless door: the page's assets and commands on 127.0.0.1 only, for a browser or a test.
// A command call is `POST /invoke/NAME` with the header `X-Tallyroost-Key`; the answer is 200 with
// the resolved JSON value or 422 with the rejected one. A wrong key, Host or Origin gets 403 and
// runs nothing. Every other answer to a call with the key is JSON too: 400 for a body that is not
// JSON or nests too deeply, 405 for another method, 413 for a request over its size limit, 503 while
// the program ends.
//
// Requests that arrive slowly, or connections that send nothing, hold up nobody (see
// loopback_server.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/app.h"
#include "desktop/doors/loopback_server.h"
#include "desktop/shell/main_loop.h"

namespace tr {

class HeadlessDoor {
 public:
  // Commands go to `loop`, which runs them on the main thread; `key` is the bridge key.
  HeadlessDoor(App& app, MainLoop& loop, std::string key, ServerLimits limits = {});
  ~HeadlessDoor();
  HeadlessDoor(const HeadlessDoor&) = delete;
  HeadlessDoor& operator=(const HeadlessDoor&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port the system picks) and serves on a thread of its
  // own. Gives the port, or the cause when the address cannot be had or the door was stopped.
  [[nodiscard]] std::expected<int, std::string> start(int port);

  // "Tallyroost ready at http://127.0.0.1:PORT/#key=KEY", the key percent-encoded.
  [[nodiscard]] std::string ready_line() const;

  // Stops taking connections, answers calls still waiting with 503, lets answers under way go out.
  void stop();

 private:
  struct Shared;

  // The answer to a request judged by its header alone, or none when its body is to be read.
  std::optional<HttpResponse> screen(const HttpRequest& head) const;
  // Runs a command call on the main loop; `reply` gets its answer.
  void serve(HttpRequest request, HttpReply reply);

  App& app_;
  MainLoop& loop_;
  std::string key_;
  std::atomic<int> port_ = 0;  // read on the server's thread
  std::shared_ptr<Shared> shared_;
  LoopbackServer server_;
};

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX.
[[nodiscard]] std::string percent_encode(std::string_view text);

// Each %XX (two hex digits) as its byte; any other "%" stays as it is.
[[nodiscard]] std::string percent_decode(std::string_view text);

// TALLYROOST_PORT: absent or empty gives 0 (any free port); otherwise a port from 1 to 65535.
[[nodiscard]] std::expected<int, std::string> door_port_from_env(const char* value);

}  // namespace tr
