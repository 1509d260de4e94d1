#include "desktop/shell/headless_door.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "desktop/assets/asset_table.h"
#include "desktop/commands/call.h"
#include "desktop/shell/bridge_key.h"
#include "desktop/shell/startup_gate.h"

namespace tr {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kJsonType = "application/json";
constexpr size_t kMaxBody = 64 * 1024 * 1024;

// What became of one call: its answer, or why none will come.
struct PendingCall {
  std::optional<Answer> answer;
  bool unanswered = false;  // the responder was released without answering
  bool ran = false;         // the main thread has run the call
  bool handled = false;     // the name was a command
  bool dropped = false;     // the program ended before the call ran
};

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// "127.0.0.1:PORT" or "localhost:PORT" (the host name in any case).
bool is_own_host(std::string_view host, int port) {
  const std::string suffix = ":" + std::to_string(port);
  if (!host.ends_with(suffix)) return false;
  host.remove_suffix(suffix.size());
  return host == kLoopback || ascii_iequals(host, "localhost");
}

bool is_own_origin(std::string_view origin, int port) {
  constexpr std::string_view kScheme = "http://";
  if (origin.size() < kScheme.size() || !ascii_iequals(origin.substr(0, kScheme.size()), kScheme)) return false;
  return is_own_host(origin.substr(kScheme.size()), port);
}

std::string media_type(const std::string& content_type) {
  std::string_view type = content_type;
  type = type.substr(0, type.find(';'));
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.front()))) type.remove_prefix(1);
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.remove_suffix(1);
  std::string out(type);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void refuse(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text, "text/plain; charset=utf-8");
}

// The text becomes the response body as it is, without a copy (an answer may be large).
void answer_json(httplib::Response& res, int status, std::string json_text) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.body = std::move(json_text);
  res.set_header("Content-Type", kJsonType);
}

}  // namespace

struct HeadlessDoor::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  bool closing = false;
};

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::expected<int, std::string> door_port_from_env(const char* value) {
  if (value == nullptr || *value == '\0') return 0;
  std::string_view text = value;
  int port = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (ec != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
    return std::unexpected("TALLYROOST_PORT must be a port number from 1 to 65535, not \"" + std::string(text) + "\"");
  }
  return port;
}

HeadlessDoor::HeadlessDoor(App& app, MainLoop& loop, std::string key)
    : app_(app),
      loop_(loop),
      key_(std::move(key)),
      decoded_key_(httplib::detail::decode_url(key_, false)),
      shared_(std::make_shared<Shared>()) {}

HeadlessDoor::~HeadlessDoor() { stop(); }

std::expected<int, std::string> HeadlessDoor::start(int port) {
  server_ = std::make_unique<httplib::Server>();
  httplib::Server& server = *server_;
  // Only SO_REUSEADDR: a second program must never share the port with the first.
  auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
  server.set_socket_options([listening](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    *listening = sock;
  });
  // Idle browser connections are let go quickly, so the program can end promptly.
  server.set_keep_alive_timeout(1);
  server.set_payload_max_length(kMaxBody);

  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value_count("Host") != 1 || !is_own_host(req.get_header_value("Host"), port_)) {
      refuse(res, 403, "Forbidden");
      return httplib::Server::HandlerResponse::Handled;
    }
    size_t origins = req.get_header_value_count("Origin");
    if (origins > 1 || (origins == 1 && !is_own_origin(req.get_header_value("Origin"), port_))) {
      refuse(res, 403, "Forbidden");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.path.starts_with("/invoke/")) {
      if (req.get_header_value_count("X-Tallyroost-Key") != 1 ||
          !key_presented(req.get_header_value("X-Tallyroost-Key"))) {
        refuse(res, 403, "Forbidden");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (req.method != "POST") {
        refuse(res, 405, "Method Not Allowed");
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server.Post(R"(/invoke/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    Payload payload = Json(nullptr);
    const std::string type = media_type(req.get_header_value("Content-Type"));
    if (type == kJsonType) {
      if (!req.body.empty()) {
        Json args = Json::parse(req.body, nullptr, false);
        if (args.is_discarded()) {
          refuse(res, 400, "The request body is not valid JSON.");
          return;
        }
        payload = std::move(args);
      }
    } else if (req.has_header("Content-Type") || !req.body.empty()) {
      payload = RawBytes{req.body};
    }

    const std::string name = req.matches[1];
    auto shared = shared_;
    auto pending = std::make_shared<PendingCall>();
    Responder responder([shared, pending](Answer a) {
      {
        std::lock_guard lock(shared->mutex);
        if (a.kind == Answer::Kind::Unanswered) {
          pending->unanswered = true;
        } else {
          pending->answer = std::move(a);
        }
      }
      shared->changed.notify_all();
    });

    // Marks the call as dropped when the loop ends before running it.
    struct RunMark {
      std::shared_ptr<Shared> shared;
      std::shared_ptr<PendingCall> pending;
      bool ran = false;
      RunMark(std::shared_ptr<Shared> s, std::shared_ptr<PendingCall> p) : shared(std::move(s)), pending(std::move(p)) {}
      RunMark(RunMark&& other) noexcept : shared(std::move(other.shared)), pending(std::move(other.pending)), ran(other.ran) {}
      ~RunMark() {
        if (ran || !shared) return;
        {
          std::lock_guard lock(shared->mutex);
          pending->dropped = true;
        }
        shared->changed.notify_all();
      }
    };
    loop_.post([call = Call{name, std::move(payload), std::move(responder), app_},
                mark = RunMark(shared, pending)]() mutable {
      bool handled = deliver_call(std::move(call));
      mark.ran = true;
      {
        std::lock_guard lock(mark.shared->mutex);
        mark.pending->ran = true;
        mark.pending->handled = handled;
      }
      mark.shared->changed.notify_all();
    });

    std::unique_lock lock(shared->mutex);
    shared->changed.wait(lock, [&] {
      return pending->answer || pending->dropped || shared->closing || (pending->ran && (!pending->handled || pending->unanswered));
    });
    if (pending->answer) {
      answer_json(res, pending->answer->kind == Answer::Kind::Resolved ? 200 : 422, std::move(pending->answer->body));
    } else if (pending->ran && !pending->handled) {
      answer_json(res, 422, dump_json(Json("Command " + name + " not found")));
    } else if (pending->ran) {
      answer_json(res, 500, dump_json(Json("Command " + name + " ended without an answer")));
    } else {
      answer_json(res, 503, dump_json(Json("Tallyroost is closing.")));
    }
  });

  // The page itself. It reads the key from the address fragment, which the server never sees.
  server.Get(R"(/.*)", [](const httplib::Request& req, httplib::Response& res) {
    auto asset = find_asset(req.path == "/" ? std::string_view("/index.html") : std::string_view(req.path));
    if (!asset) {
      refuse(res, 404, "Not Found");
      return;
    }
    res.status = 200;
    res.set_content(asset->bytes, std::string(asset->content_type));
  });

  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    refuse(res, 500, "Internal Server Error");
  });

  if (port == 0) {
    port_ = server.bind_to_any_port(kLoopback);
    if (port_ < 0) return std::unexpected(std::string("could not listen on 127.0.0.1: ") + std::strerror(errno));
  } else {
    if (!server.bind_to_port(kLoopback, port)) {
      return std::unexpected("could not listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno));
    }
    port_ = port;
  }
  // The library listens with a queue of 5 connections; a page or a test that opens many at once
  // would see some of them reset. Listening again only makes the queue longer.
  if (*listening != INVALID_SOCKET) ::listen(*listening, SOMAXCONN);
  serving_ = std::thread([&server] { server.listen_after_bind(); });
  // A stop before the server runs would not reach it, so start only counts once it runs.
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

bool HeadlessDoor::key_presented(const std::string& value) const {
  // This HTTP library percent-decodes header values as it reads them, so a key that holds "%" and
  // two hex digits arrives altered. Both forms are compared, each in constant time.
  const bool as_sent = bridge_key_matches(value, key_);
  const bool as_decoded = bridge_key_matches(value, decoded_key_);
  return as_sent || as_decoded;
}

std::string HeadlessDoor::ready_line() const {
  return "Tallyroost ready at http://127.0.0.1:" + std::to_string(port_) + "/#key=" + percent_encode(key_);
}

void HeadlessDoor::stop() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->closing = true;
  }
  shared_->changed.notify_all();
  if (server_) server_->stop();
  if (serving_.joinable()) serving_.join();
}

}  // namespace tr
