/*
 * A responder that answers a call exactly once. Whether the call is resolved, rejected or dropped
 * unanswered, the answer goes out through the single `send`, which empties the sink before calling
 * it.
 */
#include "desktop/commands/call.h"

#include <exception>

namespace tr {

// The moved-from responder loses its sink, so its destructor does not report `Unanswered` for a
// call that now belongs to this responder.
Responder::Responder(Responder&& other) noexcept : sink_(std::move(other.sink_)) { other.sink_ = nullptr; }

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    // If this responder still holds an unanswered call, that call is reported as `Unanswered`
    // before the other responder's sink replaces it.
    if (sink_) send({Answer::Kind::Unanswered, {}});
    sink_ = std::move(other.sink_);
    other.sink_ = nullptr;
  }
  return *this;
}

Responder::~Responder() {
  if (sink_) send({Answer::Kind::Unanswered, {}});
}

void Responder::send(Answer answer) {
  if (!sink_) return;
  // Taken out first, so an answer given from inside the sink is ignored like any later answer.
  Sink sink = std::move(sink_);
  sink_ = nullptr;
  sink(std::move(answer));
}

void Responder::resolve(std::string json_text) { send({Answer::Kind::Resolved, std::move(json_text)}); }

void Responder::reject(const Json& value) { send({Answer::Kind::Rejected, dump_json(value)}); }

// A writer exception becomes error text here, so `respond_json` can reject with that message
// instead of letting the exception escape.
std::expected<std::string, std::string> json_response_body(const Json& value) {
  try {
    return dump_json(value);
  } catch (const std::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
}

}  // namespace tr
