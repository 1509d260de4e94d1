/*
 * Turns the page's bridge traffic into JSON text and back. read_bridge_message checks a posted
 * message before any command runs, and bridge_reply and bridge_refusal build the {ok, value|error}
 * object that the page receives.
 */
#include "desktop/doors/window_bridge.h"

#include "desktop/commands/request_json.h"
#include "desktop/doors/bridge_key.h"

namespace tr {

std::string bridge_user_script(std::string_view key, std::string_view notice) {
  // Key and notice go through dump_json, so quotes or backslashes in them stay inside the script's
  // string literals.
  std::string fields = "key: " + dump_json(Json(std::string(key)));
  if (!notice.empty()) fields += ", notice: " + dump_json(Json(std::string(notice)));
  return "Object.defineProperty(window, \"__TALLYROOST__\", {value: Object.freeze({" + fields +
         "}), writable: false, enumerable: false, configurable: false});";
}

std::expected<BridgeMessage, std::string> read_bridge_message(std::string_view json_text, std::string_view key) {
  // The message object holds the arguments, one level above them.
  auto parsed = parse_request_json(json_text, kMaxRequestDepth + 1);
  if (!parsed && parsed.error() == RequestJsonError::TooDeep) return std::unexpected(too_deep_text());
  // Text that does not parse for any other reason, or that is not an object, gets the same
  // "Forbidden" as a wrong key.
  if (!parsed || !parsed->is_object()) return std::unexpected(std::string("Forbidden"));
  Json message = std::move(*parsed);
  auto presented = message.find("key");
  if (presented == message.end() || !presented->is_string() ||
      !bridge_key_matches(presented->get_ref<const std::string&>(), key)) {
    return std::unexpected(std::string("Forbidden"));
  }
  auto command = message.find("cmd");
  if (command == message.end() || !command->is_string()) {
    return std::unexpected(std::string("The command call names no command."));
  }
  BridgeMessage out{command->get<std::string>(), Json(nullptr)};
  // With no "args" field the arguments stay null; a present field is moved out of the message
  // rather than copied.
  if (auto args = message.find("args"); args != message.end()) out.args = std::move(*args);
  return out;
}

std::string bridge_reply(Answer answer, std::string_view command, bool handled) {
  // Wraps the answer's text in place: its writer leaves room at the end, so this moves it along
  // rather than copying it into a new text.
  auto wrapped = [&](std::string_view head) {
    std::string reply = std::move(answer.body);
    // An empty body becomes null so the wrapped text stays valid JSON, e.g. Resolved with "" gives
    // {"ok":true,"value":null}.
    if (reply.empty()) reply = "null";
    reply.insert(0, head);
    reply += '}';
    return reply;
  };
  switch (answer.kind) {
    case Answer::Kind::Resolved:
      return wrapped("{\"ok\":true,\"value\":");
    case Answer::Kind::Rejected:
      return wrapped("{\"ok\":false,\"error\":");
    case Answer::Kind::Unanswered:
      // Unanswered leaves the switch and is rejected below with a sentence instead of being
      // wrapped.
      break;
  }
  const std::string name(command);
  return bridge_refusal(handled ? "Command " + name + " ended without an answer" : "Command " + name + " not found");
}

std::string bridge_refusal(std::string_view text) {
  return "{\"ok\":false,\"error\":" + dump_json(Json(std::string(text))) + "}";
}

}  // namespace tr
