// The error answer of every command, and how answers reach the page.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"
#include "desktop/commands/call.h"

namespace tr {

struct CommandError {
  std::string code;    // "confirm_required", "budget_below_minimum" or "error"
  std::string detail;  // the whole error text

  bool operator==(const CommandError&) const = default;
};

// The error of `text`; the code by plain containment, in this order: "confirm_required", then
// "below the cards' combined minimum payments" (code "budget_below_minimum"), else "error".
[[nodiscard]] CommandError to_command_error(std::string text);
[[nodiscard]] CommandError command_error_from_literal(std::string_view text);

// Adds the member `key` with the string `value` to a JSON object under construction. Fails only
// when `object` holds something other than an object (or null, which becomes one).
[[nodiscard]] std::expected<void, std::string> json_map_put_str(Json& object, std::string_view key,
                                                                std::string_view value);

// {"code": …, "detail": …}; a builder failure gives its message instead.
[[nodiscard]] std::expected<Json, std::string> command_error_to_json(CommandError e);

// Answers a call: a success value resolves it as compact JSON text (the writer's message is
// answered as a failure string should writing fail); a failure value rejects it unchanged.
void respond_json(Responder& responder, const std::expected<Json, Json>& result);

// The answer of a command body: its value, or its `CommandError` as the failure object.
using CommandResult = std::expected<Json, CommandError>;
void respond_command(Responder& responder, CommandResult result);

}  // namespace tr
