/*
 * Builds the `{code, detail}` failure object of every command and sends each answer through the
 * responder. A success value is written as compact JSON and resolves the call. A failure value
 * rejects it. If writing the success value fails, the writer's message is rejected as a JSON
 * string, so the call is still answered once.
 */
#include "desktop/commands/command_error.h"

namespace tr {

CommandError to_command_error(std::string text) {
  std::string code = "error";
  // `confirm_required` is tested first, so a text containing both markers gets the code
  // "confirm_required".
  if (text.find("confirm_required") != std::string::npos) {
    code = "confirm_required";
  } else if (text.find("below the cards' combined minimum payments") != std::string::npos) {
    code = "budget_below_minimum";
  }
  return CommandError{std::move(code), std::move(text)};
}

CommandError command_error_from_literal(std::string_view text) { return to_command_error(std::string(text)); }

std::expected<void, std::string> json_map_put_str(Json& object, std::string_view key, std::string_view value) {
  // A null value is turned into an empty object, so a member can be added to it.
  if (object.is_null()) object = Json::object();
  if (!object.is_object()) return std::unexpected("json_map_put_str: a member needs an object, not " +
                                                  std::string(object.type_name()));
  // Assigning an existing key replaces its value, so putting the same key twice keeps the last
  // value.
  object[std::string(key)] = std::string(value);
  return {};
}

std::expected<Json, std::string> command_error_to_json(CommandError e) {
  Json out = Json::object();
  if (auto r = json_map_put_str(out, "code", e.code); !r) return std::unexpected(std::move(r.error()));
  if (auto r = json_map_put_str(out, "detail", e.detail); !r) return std::unexpected(std::move(r.error()));
  return out;
}

void respond_json(Responder& responder, const std::expected<Json, Json>& result) {
  if (!result) {
    responder.reject(result.error());
    return;
  }
  // A success value that cannot be written still answers the call, as a rejection whose value is
  // the writer's message.
  auto body = json_response_body(*result);
  if (!body) {
    responder.reject(Json(body.error()));
    return;
  }
  responder.resolve(std::move(*body));
}

void respond_command(Responder& responder, CommandResult result) {
  if (result) {
    respond_json(responder, std::move(*result));
    return;
  }
  auto failure = command_error_to_json(std::move(result.error()));
  // If the error object cannot be built, the builder's message is rejected as a plain JSON string
  // instead.
  if (!failure) {
    respond_json(responder, std::unexpected(Json(failure.error())));
    return;
  }
  respond_json(responder, std::unexpected(std::move(*failure)));
}

}  // namespace tr
