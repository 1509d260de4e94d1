#include "desktop/doors/loopback_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <limits>
#include <list>
#include <mutex>
#include <set>
#include <thread>

namespace tr {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

using namespace std::chrono_literals;

// After a refused request the client may still be sending; its bytes are read and dropped for a
// while, so closing does not reset the connection before the client has read the refusal.
constexpr auto kLingerTime = 2s;
// When accepting fails (say, no file descriptors are left), the next try waits a little.
constexpr auto kAcceptRetry = 50ms;
// How long answers under way may still go out once the server stops.
constexpr auto kStopGrace = 2s;

class Session;

// Where answers given on other threads are handed to the server's thread; closed once the server
// has stopped, after which they are dropped.
struct ReplyGate {
  std::mutex mutex;
  net::io_context* io = nullptr;
};

}  // namespace

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

size_t HttpRequest::count(std::string_view name) const {
  size_t n = 0;
  for (const auto& [k, v] : headers) n += ascii_iequals(k, name) ? 1 : 0;
  return n;
}

std::string HttpRequest::value(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (ascii_iequals(k, name)) return v;
  }
  return {};
}

struct LoopbackServer::State {
  State(ServerLimits l, HttpRoutes r) : limits(l), routes(std::move(r)) {}

  // Declared first so it goes last: the sessions below still close their sockets through it.
  net::io_context io{1};
  ServerLimits limits;
  HttpRoutes routes;
  tcp::acceptor acceptor{io};
  net::steady_timer retry{io};
  std::shared_ptr<ReplyGate> gate = std::make_shared<ReplyGate>();

  // Touched on the server's thread only.
  std::list<std::weak_ptr<Session>> waiting;    // waiting for their request, longest first
  std::set<std::shared_ptr<Session>> serving;  // waiting for the answer to their request
  bool closing = false;

  std::thread thread;
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;    // the server's thread has run out of work
  bool stopped = false;  // stop() was called
};

namespace {

using State = LoopbackServer::State;

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(State& state, tcp::socket socket) : state_(state), stream_(std::move(socket)) {}

  void start() { read_next(); }

  // Ends the connection at once; a read or write under way ends with an error.
  void close() {
    leave_line();
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.socket().close(ec);
  }

 private:
  void read_next() {
    parser_.emplace();
    parser_->header_limit(state_.limits.max_header_bytes);
    // The length a header announces is weighed once the header is read (see on_header). No limit
    // is given as the largest one: this Beast takes "none" for a limit of zero.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    head_ = HttpRequest{};
    stream_.expires_after(state_.limits.request_deadline);
    wait_in_line();
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, size_t) { self->on_header(ec); });
  }

  // While waiting for its request a connection stands in line; when the line is too long the one
  // that has waited longest is let go.
  void wait_in_line() {
    auto& line = state_.waiting;
    line.push_back(weak_from_this());
    place_ = std::prev(line.end());
    in_line_ = true;
    while (line.size() > state_.limits.max_waiting && line.front().lock().get() != this) {
      std::shared_ptr<Session> oldest = line.front().lock();
      line.pop_front();
      if (oldest) {
        oldest->in_line_ = false;
        oldest->close();
      }
    }
  }

  void leave_line() {
    if (!in_line_) return;
    state_.waiting.erase(place_);
    in_line_ = false;
  }

  void read_head_fields() {
    const auto& message = parser_->get();
    head_.method = std::string(message.method_string());
    head_.target = std::string(message.target());
    for (const auto& field : message) head_.headers.emplace_back(field.name_string(), field.value());
    head_only_ = message.method() == http::verb::head;
  }

  void on_header(beast::error_code ec) {
    read_head_fields();
    if (ec == http::error::header_limit) {
      send(state_.routes.too_large(head_, "header", state_.limits.max_header_bytes), true);
      return;
    }
    if (ec && ec.category() == http::make_error_code(http::error::bad_method).category()) {
      send(HttpResponse{400, "text/plain; charset=utf-8", "Bad Request", {}}, true);
      return;
    }
    if (ec) {
      close();
      return;
    }
    head_.has_body = !parser_->is_done();
    keep_alive_ = parser_->keep_alive();
    if (auto answer = state_.routes.screen(head_)) {
      send(std::move(*answer), head_.has_body || !keep_alive_);
      return;
    }
    const uint64_t limit = state_.limits.max_body_bytes;
    if (parser_->content_length().value_or(0) > limit) {
      send(state_.routes.too_large(head_, "body", limit), true);
      return;
    }
    parser_->body_limit(limit);
    if (head_.has_body && ascii_iequals(head_.value("Expect"), "100-continue")) {
      auto go_on = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
      http::async_write(stream_, *go_on, [self = shared_from_this(), go_on](beast::error_code ec, size_t) {
        if (ec) return self->close();
        self->read_body();
      });
      return;
    }
    read_body();
  }

  void read_body() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->on_body(ec); });
  }

  void on_body(beast::error_code ec) {
    if (ec == http::error::body_limit) {
      send(state_.routes.too_large(head_, "body", state_.limits.max_body_bytes), true);
      return;
    }
    if (ec) {
      close();
      return;
    }
    leave_line();
    stream_.expires_never();
    HttpRequest request = head_;
    request.body = std::move(parser_->get().body());
    auto self = shared_from_this();
    state_.serving.insert(self);
    std::weak_ptr<Session> weak = self;
    auto gate = state_.gate;
    auto given = std::make_shared<std::atomic<bool>>(false);
    state_.routes.serve(std::move(request), [weak, gate, given](HttpResponse response) {
      if (given->exchange(true)) return;
      std::lock_guard lock(gate->mutex);
      if (gate->io == nullptr) return;
      net::post(*gate->io, [weak, response = std::move(response)]() mutable {
        if (auto session = weak.lock()) session->answer(std::move(response));
      });
    });
  }

  void answer(HttpResponse response) {
    auto self = shared_from_this();
    state_.serving.erase(self);
    send(std::move(response), !keep_alive_);
  }

  void send(HttpResponse response, bool close_after) {
    leave_line();
    if (state_.closing) close_after = true;
    auto out = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
    if (!response.content_type.empty()) out->set(http::field::content_type, response.content_type);
    for (const auto& [name, value] : response.headers) out->set(name, value);
    const size_t length = response.body.size();
    if (!head_only_) out->body() = std::move(response.body);
    out->content_length(length);
    out->keep_alive(!close_after);
    stream_.expires_after(state_.limits.write_deadline);
    http::async_write(stream_, *out, [self = shared_from_this(), out, close_after](beast::error_code ec, size_t) {
      if (ec || self->state_.closing) return self->close();
      if (!close_after) return self->read_next();
      // A request whose body was not read in full may still be arriving.
      if (self->parser_ && !self->parser_->is_done()) return self->linger();
      self->close();
    });
  }

  // Sends no more, drops what still arrives for a short while, then closes.
  void linger() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.expires_after(kLingerTime);
    drain();
  }

  void drain() {
    stream_.async_read_some(net::buffer(scrap_), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec || self->state_.closing) return self->close();
      self->drain();
    });
  }

  State& state_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  HttpRequest head_;
  bool head_only_ = false;
  bool keep_alive_ = false;
  bool in_line_ = false;
  std::list<std::weak_ptr<Session>>::iterator place_;
  std::array<char, 4096> scrap_{};
};

void accept_next(State& state) {
  state.acceptor.async_accept([&state](beast::error_code ec, tcp::socket socket) {
    if (state.closing || ec == net::error::operation_aborted) return;
    if (ec) {
      state.retry.expires_after(kAcceptRetry);
      state.retry.async_wait([&state](beast::error_code waited) {
        if (!waited && !state.closing) accept_next(state);
      });
      return;
    }
    std::make_shared<Session>(state, std::move(socket))->start();
    accept_next(state);
  });
}

}  // namespace

LoopbackServer::LoopbackServer(ServerLimits limits, HttpRoutes routes)
    : state_(std::make_unique<State>(limits, std::move(routes))) {}

LoopbackServer::~LoopbackServer() {
  stop();
  // Answers given from now on are dropped.
  std::lock_guard lock(state_->gate->mutex);
  state_->gate->io = nullptr;
}

std::expected<int, std::string> LoopbackServer::start(int port) {
  State& s = *state_;
  {
    std::lock_guard lock(s.mutex);
    if (s.stopped) return std::unexpected(std::string("the server was stopped before it started"));
    if (s.thread.joinable()) return std::unexpected(std::string("the server was started already"));
  }
  beast::error_code ec;
  const tcp::endpoint where(net::ip::address_v4::loopback(), static_cast<unsigned short>(port));
  const std::string address = "127.0.0.1" + (port == 0 ? std::string() : ":" + std::to_string(port));
  s.acceptor.open(where.protocol(), ec);
  // Only SO_REUSEADDR: a second program must never share the port with the first.
  if (!ec) s.acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor.bind(where, ec);
  if (!ec) s.acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) return std::unexpected("could not listen on " + address + ": " + ec.message());
  const int bound = s.acceptor.local_endpoint(ec).port();
  if (ec) return std::unexpected("could not listen on " + address + ": " + ec.message());

  {
    std::lock_guard lock(s.gate->mutex);
    s.gate->io = &s.io;
  }
  accept_next(s);
  std::lock_guard lock(s.mutex);
  if (s.stopped) return std::unexpected(std::string("the server was stopped before it started"));
  s.thread = std::thread([&s] {
    s.io.run();
    {
      std::lock_guard ended(s.mutex);
      s.ended = true;
    }
    s.changed.notify_all();
  });
  return bound;
}

void LoopbackServer::stop() {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  s.stopped = true;
  if (!s.thread.joinable()) return;
  net::post(s.io, [&s] {
    s.closing = true;
    beast::error_code ec;
    s.acceptor.close(ec);
    s.retry.cancel();
    for (auto& waiting : std::list<std::weak_ptr<Session>>(s.waiting)) {
      if (auto session = waiting.lock()) session->close();
    }
    s.waiting.clear();
  });
  s.changed.wait_for(lock, kStopGrace, [&s] { return s.ended; });
  lock.unlock();
  s.io.stop();
  s.thread.join();
}

}  // namespace tr
