// Reaching into the page shown in the program's window from a test, through the web view's remote
// inspector. The test starts the program with WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:PORT; the
// program itself knows nothing of this.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>

#include "db-loader/json_util.h"
#include "tests/desktop/raw_connection.h"

namespace tr::test {

// A port on 127.0.0.1 kept for one program's inspector while this lives. The socket stays bound
// (never listening) with SO_REUSEADDR, which the web view's server sets too: it can still bind and
// listen there, while the machine hands the port to no other socket or outgoing connection. A port
// only found free and let go could be taken before the program bound it.
class ReservedPort {
 public:
  ReservedPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const int on = 1;
    if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      if (fd_ >= 0) ::close(fd_);
      throw std::runtime_error("no free port");
    }
    port_ = ntohs(addr.sin_port);
  }
  ~ReservedPort() { ::close(fd_); }
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

// The inspector sent no answer in time. An answer can be lost for good: a message that reaches the
// page while its process is being replaced gets none.
struct InspectorNoAnswer : std::runtime_error {
  InspectorNoAnswer() : std::runtime_error("the inspector did not answer in time") {}
};

// One inspector connection to the page: a WebSocket client just big enough for the inspector's
// text messages. A connection serves one page process: once that process has ended, it answers
// nothing more, and a new one is needed.
class PageInspector {
 public:
  // Connects once the program's inspector lists the page, and the page's target is announced,
  // within `timeout`.
  explicit PageInspector(int port, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    std::string socket_path;
    for (;;) {
      httplib::Client client("127.0.0.1", port);
      client.set_connection_timeout(std::chrono::seconds(2));
      client.set_read_timeout(std::chrono::seconds(5));
      if (auto res = client.Get("/"); res && res->status == 200) {
        std::smatch m;
        if (std::regex_search(res->body, m, std::regex(R"((/socket/\d+/\d+/WebPage))"))) {
          socket_path = m[1];
          break;
        }
      }
      if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the inspector never listed the page");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    try {
      open_socket(port, socket_path, until);
      // The page's target is announced first; every command goes to it.
      for (;;) {
        Json event = Json::parse(read_message(until));
        if (event.value("method", "") == "Target.targetCreated") {
          target_ = event["params"]["targetInfo"]["targetId"].get<std::string>();
          break;
        }
      }
    } catch (...) {
      // Left open, the connection would keep the page from the next client.
      close_connection();
      throw;
    }
  }

  ~PageInspector() { close_connection(); }
  PageInspector(const PageInspector&) = delete;
  PageInspector& operator=(const PageInspector&) = delete;

  // The value of `expression` in the page, as JSON; throws when it throws.
  Json evaluate(const std::string& expression, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    const int inner_id = send_evaluation(expression);
    for (;;) {
      Json message = Json::parse(read_message(until));
      if (message.value("method", "") != "Target.dispatchMessageFromTarget") continue;
      Json reply = Json::parse(message["params"]["message"].get<std::string>());
      if (!reply.contains("id") || reply["id"] != inner_id) continue;
      if (reply.contains("error")) throw std::runtime_error("inspector: " + reply["error"].dump());
      const Json& result = reply["result"];
      if (result.value("wasThrown", false)) throw std::runtime_error("page threw: " + result["result"].dump());
      return result["result"].value("value", Json(nullptr));
    }
  }

  // Starts `expression` in the page without waiting for its answer: for one that ends the page or
  // the program, whose answer may never come.
  void start(const std::string& expression) { send_evaluation(expression); }

  // Starts a promise in the page and gives what it settles with: {"value": V} or {"error": text}.
  Json settle(const std::string& promise_expression, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    evaluate("(window.__test_settled = null, Promise.resolve().then(() => " + promise_expression +
             ").then(v => { window.__test_settled = {value: v === undefined ? null : v}; }, "
             "e => { window.__test_settled = {error: typeof e === 'string' ? e : String(e)}; }), 0)");
    return wait_for("window.__test_settled", [](const Json& v) { return !v.is_null(); }, timeout);
  }

  // Evaluates `expression`, which must change nothing, until its value passes `done`, and gives
  // that value; throws once `timeout` has passed. An evaluation that got no answer is sent again.
  template <typename Done>
  Json wait_for(const std::string& expression, Done done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    using std::chrono::milliseconds;
    const auto until = std::chrono::steady_clock::now() + timeout;
    Json last;
    std::string missed;
    for (;;) {
      const auto left = std::chrono::duration_cast<milliseconds>(until - std::chrono::steady_clock::now());
      try {
        last = evaluate(expression, std::clamp(left, milliseconds(1), milliseconds(kAnswerWait)));
        if (done(last)) return last;
        missed.clear();
      } catch (const InspectorNoAnswer& e) {
        missed = std::string(" (") + e.what() + ")";
      }
      if (std::chrono::steady_clock::now() > until) {
        throw std::runtime_error("timed out waiting for " + expression + "; last value " + last.dump() + missed);
      }
      std::this_thread::sleep_for(milliseconds(100));
    }
  }

  // How long one evaluation may go unanswered before it is taken for lost.
  static constexpr std::chrono::seconds kAnswerWait{5};

 private:
  // Closes with the WebSocket closing handshake and waits for the inspector's side of it: the
  // inspector serves one client a page at a time, and a connection made before it has seen the last
  // one end can wait for the page forever.
  void close_connection() noexcept {
    if (fd_ < 0) return;
    try {
      send_frame(0x8, std::string("\x03\xE8", 2));  // 1000, a normal close
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      for (;;) {
        read_message(until);  // a text message still on its way; the close frame or the end throws
      }
    } catch (const std::exception&) {
    }
    ::close(fd_);
    fd_ = -1;
  }

  // Sends `expression` to the page's target; gives the id its answer will carry.
  int send_evaluation(const std::string& expression) {
    const int inner_id = next_id_++;
    Json inner = {{"id", inner_id},
                  {"method", "Runtime.evaluate"},
                  {"params", {{"expression", expression}, {"returnByValue", true}}}};
    Json outer = {{"id", next_id_++},
                  {"method", "Target.sendMessageToTarget"},
                  {"params", {{"targetId", target_}, {"message", inner.dump()}}}};
    send_text(outer.dump());
    return inner_id;
  }

  void open_socket(int port, const std::string& path, std::chrono::steady_clock::time_point until) {
    fd_ = connect_loopback(port);
    if (fd_ < 0) throw std::runtime_error("could not connect to the inspector");
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    write_all(request);
    size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) fill(until);
    if (buffer_.compare(0, 12, "HTTP/1.1 101") != 0) throw std::runtime_error("inspector refused: " + buffer_.substr(0, end));
    buffer_.erase(0, end + 4);
  }

  void write_all(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("inspector connection lost");
      sent += static_cast<size_t>(n);
    }
  }

  void fill(std::chrono::steady_clock::time_point until) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      throw InspectorNoAnswer();
    }
    char chunk[65536];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) throw std::runtime_error("inspector connection closed");
    buffer_.append(chunk, static_cast<size_t>(n));
  }

  void send_text(const std::string& text) { send_frame(0x1, text); }

  // A client's frames are masked (RFC 6455); the mask itself may be anything.
  void send_frame(int opcode, const std::string& text) {
    std::string frame(1, static_cast<char>(0x80 | opcode));
    const uint64_t n = text.size();
    if (n < 126) {
      frame.push_back(static_cast<char>(0x80 | n));
    } else if (n < 65536) {
      frame.push_back(static_cast<char>(0x80 | 126));
      for (int shift : {8, 0}) frame.push_back(static_cast<char>((n >> shift) & 0xFF));
    } else {
      frame.push_back(static_cast<char>(0x80 | 127));
      for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((n >> shift) & 0xFF));
    }
    const char mask[4] = {0x1F, 0x2E, 0x3D, 0x4C};
    frame.append(mask, 4);
    for (size_t i = 0; i < text.size(); ++i) frame.push_back(static_cast<char>(text[i] ^ mask[i % 4]));
    write_all(frame);
  }

  // The next whole text message, its fragments joined; control frames are skipped.
  std::string read_message(std::chrono::steady_clock::time_point until) {
    std::string message;
    for (;;) {
      while (buffer_.size() < 2) fill(until);
      const auto b0 = static_cast<uint8_t>(buffer_[0]);
      const auto b1 = static_cast<uint8_t>(buffer_[1]);
      uint64_t length = b1 & 0x7F;
      size_t header = 2;
      if (length == 126) header = 4;
      if (length == 127) header = 10;
      while (buffer_.size() < header) fill(until);
      if (header > 2) {
        length = 0;
        for (size_t i = 2; i < header; ++i) length = (length << 8) | static_cast<uint8_t>(buffer_[i]);
      }
      if (b1 & 0x80) header += 4;  // a server does not mask, but skip a mask if one comes
      while (buffer_.size() < header + length) fill(until);
      const int opcode = b0 & 0x0F;
      if (opcode == 0x8) throw std::runtime_error("the inspector closed the connection");
      if (opcode == 0x1 || opcode == 0x0) message.append(buffer_, header, length);
      buffer_.erase(0, header + length);
      if ((opcode == 0x1 || opcode == 0x0) && (b0 & 0x80)) return message;
    }
  }

  int fd_ = -1;
  std::string buffer_;
  std::string target_;
  int next_id_ = 1;
};

}  // namespace tr::test
