// A responder that records its answers, for driving commands in-process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db-loader/json_util.h"
#include "desktop/commands/call.h"

namespace tr::test {

class CallRecorder {
 public:
  // A responder whose answers land in `answers()`.
  Responder responder() {
    return Responder([answers = answers_](Answer a) { answers->push_back(std::move(a)); });
  }
  const std::vector<Answer>& answers() const { return *answers_; }

 private:
  std::shared_ptr<std::vector<Answer>> answers_ = std::make_shared<std::vector<Answer>>();
};

// The answer body read back as JSON (null for an empty body).
inline Json answer_json(const Answer& a) { return a.body.empty() ? Json() : Json::parse(a.body); }

}  // namespace tr::test
