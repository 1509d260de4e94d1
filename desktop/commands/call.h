// One call of the page as the shell hands it to the command layer: the command name, the argument
// payload, the responder that answers the call, and the application handle.
//
// Contract between the shell's doors (window, headless HTTP), the dispatcher and the tests:
// - The shell builds a `Call` per page call and moves it into `invoke_handler` (dispatch.h) on the main
//   thread. The dispatcher moves it on into the command's body; a task command moves it into its task,
//   which may answer later from another thread.
// - The responder answers exactly once. Its sink receives one `Answer`: `Resolved` with the compact JSON
//   text of the success value, `Rejected` with the compact JSON text of the failure value (a
//   `CommandError` object or a plain JSON string), or `Unanswered` when the responder is released without
//   having answered. Answers after the first are ignored.
// - An unknown command name: `invoke_handler` returns false and releases the call, so the sink sees
//   `Unanswered`; the shell then rejects the page's call with "Command {} not found" (the name as sent).
//   The shell may rely on either signal; both always agree for names that are not commands.
// - The sink runs on the thread that answers (the main thread for synchronous commands, a worker for
//   `check_for_update` and `startup_close_other`); it must not throw. A responder is used by one owner
//   at a time.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <variant>

#include "db-loader/json_util.h"
#include "desktop/app.h"

namespace tr {

// A payload sent as anything but a JSON argument object (the headless door's non-JSON content types).
struct RawBytes {
  std::string bytes;
};

// A JSON argument object (its top-level keys are the argument names), or raw bytes. A call without any
// argument object carries JSON null.
using Payload = std::variant<Json, RawBytes>;

struct Answer {
  enum class Kind { Resolved, Rejected, Unanswered };
  Kind kind;
  std::string body;  // compact JSON text; empty for `Unanswered`
};

class Responder {
 public:
  using Sink = std::move_only_function<void(Answer)>;

  Responder() = default;
  explicit Responder(Sink sink) : sink_(std::move(sink)) {}
  Responder(Responder&& other) noexcept;
  Responder& operator=(Responder&& other) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  // Reports `Unanswered` when the call was never answered.
  ~Responder();

  // Resolves the call with a success body: compact JSON text (see `json_response_body`).
  void resolve(std::string json_text);
  // Rejects the call with a failure value.
  void reject(const Json& value);
  // True once an answer has gone out (or when there is nobody to answer).
  bool answered() const { return !sink_; }

 private:
  void send(Answer answer);
  Sink sink_;
};

struct Call {
  std::string name;  // exact bytes as sent
  Payload payload;
  Responder responder;
  App& app;
};

// Writes a success value as compact JSON text; invalid UTF-8 in texts becomes U+FFFD. A value that cannot
// be written gives the writer's message instead.
[[nodiscard]] std::expected<std::string, std::string> json_response_body(const Json& value);

}  // namespace tr
