// The headless door: the page's assets and commands on 127.0.0.1 only, for a browser or a test.
// A command call is `POST /invoke/NAME` with the header `X-Tallyroost-Key`; the answer is 200 with
// the resolved JSON value or 422 with the rejected one. A wrong key, Host or Origin gets 403 and
// runs nothing.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "desktop/app.h"
#include "desktop/shell/main_loop.h"

namespace httplib {
class Server;
}

namespace tr {

class HeadlessDoor {
 public:
  // Commands go to `loop`, which runs them on the main thread; `key` is the bridge key.
  HeadlessDoor(App& app, MainLoop& loop, std::string key);
  ~HeadlessDoor();
  HeadlessDoor(const HeadlessDoor&) = delete;
  HeadlessDoor& operator=(const HeadlessDoor&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port the system picks) and serves on threads of its own.
  // Gives the port, or the cause when the address cannot be had.
  [[nodiscard]] std::expected<int, std::string> start(int port);

  // "Tallyroost ready at http://127.0.0.1:PORT/#key=KEY", the key percent-encoded.
  [[nodiscard]] std::string ready_line() const;

  // Stops taking connections, answers calls still waiting with 503, lets answers under way go out.
  void stop();

 private:
  struct Shared;

  // True when a presented key header is the bridge key.
  bool key_presented(const std::string& value) const;

  App& app_;
  MainLoop& loop_;
  std::string key_;
  std::string decoded_key_;
  int port_ = 0;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<httplib::Server> server_;
  std::thread serving_;
};

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX.
[[nodiscard]] std::string percent_encode(std::string_view text);

// TALLYROOST_PORT: absent or empty gives 0 (any free port); otherwise a port from 1 to 65535.
[[nodiscard]] std::expected<int, std::string> door_port_from_env(const char* value);

}  // namespace tr
