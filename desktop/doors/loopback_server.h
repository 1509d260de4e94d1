// A small HTTP/1.1 server on 127.0.0.1 that no client can stall: one thread waits on every
// connection at once, so connections that send slowly or not at all hold no worker. Each request
// must arrive whole within a deadline, its body (also when chunked) within a size limit; when too
// many connections wait for their request, the one that has waited longest is closed, which always
// leaves room for a caller that sends its request at once.
//
// The server knows nothing of what it serves: `HttpRoutes` looks at each request's header first
// (answering at once, or asking for the body) and then serves the whole request, answering from any
// thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tr {

// Header names (and some values) compare without regard to ASCII case.
[[nodiscard]] bool ascii_iequals(std::string_view a, std::string_view b);

struct ServerLimits {
  // How long a request may take to arrive whole, header and body, counted from when the server
  // starts waiting for it (a new connection, or the answer to the previous request).
  std::chrono::milliseconds request_deadline{10'000};
  // How long an answer may take to go out.
  std::chrono::milliseconds write_deadline{10'000};
  // Connections waiting for their request at one time.
  size_t max_waiting = 100;
  uint32_t max_header_bytes = 16 * 1024;
  uint64_t max_body_bytes = 1024 * 1024;
};

struct HttpRequest {
  std::string method;  // as sent, e.g. "POST"
  std::string target;  // as sent, e.g. "/invoke/startup_state"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool has_body = false;  // the request announces a body (a length above 0, or chunks)

  // The number of header lines of that name, and the first one's value (names in any case).
  [[nodiscard]] size_t count(std::string_view name) const;
  [[nodiscard]] std::string value(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

using HttpReply = std::move_only_function<void(HttpResponse)>;

struct HttpRoutes {
  // Called with the header alone: an answer to send without reading the body, or none to read the
  // body and then `serve` the whole request.
  std::function<std::optional<HttpResponse>(const HttpRequest& head)> screen;
  // The answer when the header or the body is larger than its limit (`what` is "header" or "body";
  // `limit` in bytes). The connection is closed after it.
  std::function<HttpResponse(const HttpRequest& head, std::string_view what, uint64_t limit)> too_large;
  // The whole request. The reply may be given from any thread, once; later replies are ignored.
  std::function<void(HttpRequest request, HttpReply reply)> serve;
};

class LoopbackServer {
 public:
  LoopbackServer(ServerLimits limits, HttpRoutes routes);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port the system picks) and serves on a thread of its
  // own. Gives the port, or the cause when the address cannot be had or the server was stopped.
  [[nodiscard]] std::expected<int, std::string> start(int port);

  // Stops taking connections and closes those waiting for a request; answers under way may go out
  // for a short while. Returns once the server's thread has ended.
  void stop();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tr
