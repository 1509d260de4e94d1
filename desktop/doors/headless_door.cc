/*
 * Serves the page's bundled assets and its command calls over loopback HTTP. `screen` judges each
 * request by its header: Host and Origin must name this door's own address, `/invoke/` paths need
 * the bridge key and POST, and other paths are GET or HEAD asset lookups. `serve` turns an
 * admitted body into a call, registers a `PendingCall` in the shared list, and posts the call to
 * the main loop, where a `RunMark` reports whether it ran. Each call's reply goes out once: from
 * its command, as a default text, or as 503 from `stop`.
 */
#include "desktop/doors/headless_door.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "desktop/commands/call.h"
#include "desktop/commands/request_json.h"
#include "desktop/doors/bridge_key.h"
#include "desktop/doors/deliver_call.h"
#include "desktop/services/asset_table.h"

namespace tr {

namespace {

constexpr std::string_view kLoopback = "127.0.0.1";
constexpr const char* kJsonType = "application/json";
constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr std::string_view kInvokePrefix = "/invoke/";

// "127.0.0.1:PORT" or "localhost:PORT" (the host name in any case).
bool is_own_host(std::string_view host, int port) {
  // The port must follow a colon at the very end. "localhost:8080" matches port 8080, but
  // "localhost:80800" or a bare "localhost" does not.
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
  // Parameters after ';' are cut and the rest is trimmed and lower-cased, so " Application/JSON ;
  // charset=utf-8" becomes "application/json".
  type = type.substr(0, type.find(';'));
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.front()))) type.remove_prefix(1);
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.remove_suffix(1);
  std::string out(type);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The path of a request target, without its query.
std::string_view target_path(std::string_view target) { return target.substr(0, target.find('?')); }

HttpResponse text_answer(int status, std::string text) { return HttpResponse{status, kTextType, std::move(text), {}}; }

HttpResponse json_answer(int status, std::string json_text) {
  // JSON answers carry Cache-Control no-store, so a browser keeps no stored copy of command
  // results.
  return HttpResponse{status, kJsonType, std::move(json_text), {{"Cache-Control", "no-store"}}};
}

// The text is wrapped as a JSON string, so error texts stay JSON like every other answer to a
// call.
HttpResponse json_text_answer(int status, const std::string& text) { return json_answer(status, dump_json(Json(text))); }

// "1 MiB", "16 KiB" or "N bytes".
std::string size_text(uint64_t bytes) {
  constexpr uint64_t kMiB = 1024 * 1024;
  // Whole mebibytes are named first: 2097152 gives "2 MiB", 16384 gives "16 KiB", and 1536 gives
  // "1536 bytes".
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

HttpResponse over_limit_answer(std::string_view what, uint64_t limit) {
  // A header over its limit gets 431, and anything else gets 413. For example: "The request body
  // is larger than the limit of 1 MiB."
  const bool header = what == "header";
  return json_text_answer(header ? 431 : 413, std::string(header ? "The request header" : "The request body") +
                                                  " is larger than the limit of " + size_text(limit) + ".");
}

// One command call waiting for its answer. Answered once: by the command; with "not found" or
// "ended without an answer" once the main loop has run it without one; or with "closing" when the
// program ends first.
class PendingCall {
 public:
  PendingCall(HttpReply reply, std::string name) : reply_(std::move(reply)), name_(std::move(name)) {}

  void give(HttpResponse response) {
    HttpReply reply;
    {
      std::lock_guard lock(mutex_);
      // The reply is taken out under the lock, so a second answer finds it empty and is dropped.
      // The reply itself runs outside the lock.
      if (!reply_) return;
      reply = std::move(reply_);
      reply_ = nullptr;
    }
    reply(std::move(response));
  }

  // The command's own answer, or word that its responder was let go unanswered.
  void answered(Answer answer) {
    // A resolved answer gives 200 and a rejected one 422, both with the command's JSON body. An
    // unanswered responder sends the default only if the main loop has already reported the run;
    // otherwise `ran` sends it.
    if (answer.kind != Answer::Kind::Unanswered) {
      give(json_answer(answer.kind == Answer::Kind::Resolved ? 200 : 422, std::move(answer.body)));
      return;
    }
    {
      std::lock_guard lock(mutex_);
      unanswered_ = true;
      if (!ran_) return;
    }
    give_default();
  }

  // The main loop has handed the call to the dispatcher; `handled` tells whether the name was a
  // command.
  void ran(bool handled) {
    {
      // Whichever of `ran` and `answered` comes second sees the other's flag under this lock and
      // sends the default, on whatever thread it runs.
      std::lock_guard lock(mutex_);
      ran_ = true;
      handled_ = handled;
      if (handled && !unanswered_) return;  // the command answers, maybe later from a task
    }
    give_default();
  }

  void closing() { give(json_text_answer(503, "Tallyroost is closing.")); }

 private:
  void give_default() {
    bool handled = false;
    {
      std::lock_guard lock(mutex_);
      handled = handled_;
    }
    // A handled call that was never answered gives 500 "Command NAME ended without an answer". A
    // name that was no command gives 422 "Command NAME not found".
    give(json_text_answer(handled ? 500 : 422,
                          "Command " + name_ + (handled ? " ended without an answer" : " not found")));
  }

  std::mutex mutex_;
  HttpReply reply_;
  std::string name_;
  bool ran_ = false;
  bool handled_ = false;
  bool unanswered_ = false;
};

// Tells the call that the program is closing when the main loop lets it go without running it.
class RunMark {
 public:
  explicit RunMark(std::shared_ptr<PendingCall> pending) : pending_(std::move(pending)) {}
  RunMark(RunMark&& other) noexcept : pending_(std::move(other.pending_)) {}
  RunMark(const RunMark&) = delete;
  RunMark& operator=(const RunMark&) = delete;
  RunMark& operator=(RunMark&&) = delete;
  // A mark destroyed while still holding the call belongs to a posted task that was dropped unrun,
  // so the call is answered 503 as closing.
  ~RunMark() {
    if (pending_) pending_->closing();
  }

  void ran(bool handled) {
    // The pointer is moved out before reporting, so the destructor no longer sends the closing
    // answer.
    auto pending = std::move(pending_);
    pending_ = nullptr;
    pending->ran(handled);
  }

 private:
  std::shared_ptr<PendingCall> pending_;
};

}  // namespace

// The calls waiting for an answer, so that stopping can answer them.
struct HeadlessDoor::Shared {
  std::mutex mutex;
  bool closing = false;
  // Ids start at 1, because `serve` takes 0 to mean a call refused while closing.
  uint64_t next_id = 0;
  // Weak pointers keep no call alive; the responder and the run mark own it.
  std::map<uint64_t, std::weak_ptr<PendingCall>> calls;
};

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Only unreserved bytes pass. Every other byte becomes '%' and two upper-case hex digits, so a
    // space gives "%20" and '+' gives "%2B".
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

std::string percent_decode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "%41" becomes "A", while a short or non-hex escape such as "100%" or "%zz" is copied
    // unchanged.
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::expected<int, std::string> door_port_from_env(const char* value) {
  // A variable that is absent or empty gives 0, which `start` takes as any free port.
  if (value == nullptr || *value == '\0') return 0;
  std::string_view text = value;
  int port = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text must be one number within range, so "8080x", "-1", "0" and "70000" are all
  // refused.
  if (ec != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
    return std::unexpected("TALLYROOST_PORT must be a port number from 1 to 65535, not \"" + std::string(text) + "\"");
  }
  return port;
}

// The routes capture `this`, so the server calls back into the door. `server_` is the last member,
// so it is built after `key_` and `shared_` and destroyed before them.
HeadlessDoor::HeadlessDoor(App& app, MainLoop& loop, std::string key, ServerLimits limits)
    : app_(app),
      loop_(loop),
      key_(std::move(key)),
      shared_(std::make_shared<Shared>()),
      server_(limits,
              HttpRoutes{
                  .screen = [this](const HttpRequest& head) { return screen(head); },
                  .too_large = [](const HttpRequest&, std::string_view what,
                                  uint64_t limit) { return over_limit_answer(what, limit); },
                  .serve = [this](HttpRequest request, HttpReply reply) { serve(std::move(request), std::move(reply)); },
              }) {}

// Stopping here answers waiting calls with 503 and ends the server's serving before the members it
// calls back into are destroyed.
HeadlessDoor::~HeadlessDoor() { stop(); }

std::expected<int, std::string> HeadlessDoor::start(int port) {
  // Nobody can reach the door before the port is known, so `port_` is set before any request is
  // screened against it.
  auto bound = server_.start(port);
  if (!bound) return std::unexpected(bound.error());
  port_ = *bound;
  return port_;
}

std::optional<HttpResponse> HeadlessDoor::screen(const HttpRequest& head) const {
  // Exactly one Host header is required; a missing, repeated or foreign one is forbidden.
  if (head.count("Host") != 1 || !is_own_host(head.value("Host"), port_)) return text_answer(403, "Forbidden");
  const size_t origins = head.count("Origin");
  // Origin may be absent, as with non-browser clients. When present, it must be this door's own
  // http origin.
  if (origins > 1 || (origins == 1 && !is_own_origin(head.value("Origin"), port_))) {
    return text_answer(403, "Forbidden");
  }
  // The path is decoded before the prefix test, so "/%69nvoke/x" is screened as a call and still
  // needs the key.
  const std::string path = percent_decode(target_path(head.target));
  if (path.starts_with(kInvokePrefix)) {
    // The key is checked before the method, so a request without the right key gets only 403.
    if (head.count("X-Tallyroost-Key") != 1 || !bridge_key_matches(head.value("X-Tallyroost-Key"), key_)) {
      return text_answer(403, "Forbidden");
    }
    if (head.method != "POST") return json_text_answer(405, "Method Not Allowed");
    return std::nullopt;
  }
  // Paths other than calls take only GET and HEAD; any other method gets 404, not 405.
  if (head.method != "GET" && head.method != "HEAD") return text_answer(404, "Not Found");
  // The page itself. It reads the key from the address fragment, which the server never sees.
  auto asset = find_asset(path == "/" ? std::string_view("/index.html") : std::string_view(path));
  if (!asset) return text_answer(404, "Not Found");
  return HttpResponse{200, std::string(asset->content_type), std::move(asset->bytes), {}};
}

void HeadlessDoor::serve(HttpRequest request, HttpReply reply) {
  Payload payload = Json(nullptr);
  // A JSON body is parsed into arguments, and an empty JSON body leaves the payload null. Other
  // content types, or a body with no content type, pass the bytes on untouched.
  if (media_type(request.value("Content-Type")) == kJsonType) {
    if (!request.body.empty()) {
      auto args = parse_request_json(request.body);
      if (!args) {
        // Too-deep nesting gets its own text, and any other parse failure gets a fixed one; both
        // are 400.
        reply(json_text_answer(400, args.error() == RequestJsonError::TooDeep ? too_deep_text()
                                                                               : "The request body is not valid JSON."));
        return;
      }
      payload = std::move(*args);
    }
  } else if (request.count("Content-Type") > 0 || !request.body.empty()) {
    payload = RawBytes{std::move(request.body)};
  }

  // Any name, however odd, goes to the dispatcher, which answers it as a command or as not found.
  std::string name = percent_decode(target_path(request.target).substr(kInvokePrefix.size()));
  auto pending = std::make_shared<PendingCall>(std::move(reply), name);
  uint64_t id = 0;
  {
    std::lock_guard lock(shared_->mutex);
    // Once `stop` has begun, no id is handed out, and the call is answered as closing without
    // reaching the main loop.
    if (!shared_->closing) {
      id = ++shared_->next_id;
      shared_->calls.emplace(id, pending);
    }
  }
  if (id == 0) {
    pending->closing();
    return;
  }
  // The call leaves the list of waiting calls once its responder has spoken.
  Responder responder([pending, shared = shared_, id](Answer answer) {
    pending->answered(std::move(answer));
    std::lock_guard lock(shared->mutex);
    shared->calls.erase(id);
  });
  // The call and its `RunMark` move into the posted task. Running it reports whether the
  // dispatcher knew the name; a task dropped unrun makes the mark answer 503.
  loop_.post([call = Call{std::move(name), std::move(payload), std::move(responder), app_},
              mark = RunMark(pending)]() mutable { mark.ran(deliver_call(std::move(call))); });
}

std::string HeadlessDoor::ready_line() const {
  // The key is percent-encoded because Z85 uses characters such as '#', '%' and '&' that would
  // break the address.
  return "Tallyroost ready at http://127.0.0.1:" + std::to_string(port_) + "/#key=" + percent_encode(key_);
}

void HeadlessDoor::stop() {
  // The waiting calls are gathered under the lock but answered after it is released, so no reply
  // runs while the list's mutex is held.
  std::vector<std::shared_ptr<PendingCall>> waiting;
  {
    std::lock_guard lock(shared_->mutex);
    // Setting `closing` under the same lock that `serve` takes ensures that no call is added after
    // the list is emptied.
    shared_->closing = true;
    for (auto& [id, call] : shared_->calls) {
      if (auto pending = call.lock()) waiting.push_back(std::move(pending));
    }
    shared_->calls.clear();
  }
  for (auto& pending : waiting) pending->closing();
  // The calls are answered before the server stops, so their 503s are handed over while the server
  // can still send them within its stopping grace.
  server_.stop();
}

}  // namespace tr
