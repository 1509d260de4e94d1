// The window's side of the page's bridge: the script injected into the page and the messages that
// cross the web view's script-message handler. Free of GTK, so it can be tested on its own.
//
// The page posts {key, cmd, args} to the handler "tallyroost" and is always answered with a value,
// never through the web view's error path: {"ok":true,"value":V} resolves with V, and
// {"ok":false,"error":E} rejects with E unchanged (a CommandError object or a text).
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"
#include "desktop/commands/call.h"

namespace tr {

// The name under which the page finds the handler: window.webkit.messageHandlers.tallyroost.
inline constexpr std::string_view kBridgeHandlerName = "tallyroost";

// The script that runs at document start, before the page's own script: it gives the page
// `window.__TALLYROOST__`, a frozen object holding the key, which the page cannot replace. With a
// `notice`, the object also holds it as `notice`: a sentence the page may show the user once (the
// window passes one when it has reloaded the page after the page's process ended).
[[nodiscard]] std::string bridge_user_script(std::string_view key, std::string_view notice = {});

// One command call as the page posts it.
struct BridgeMessage {
  std::string command;
  Json args;  // the argument value as sent; null when the message has none
};

// Reads a posted message, given as JSON text. Fails with the value to reject the call with:
// "Forbidden" unless the message is an object whose `key` is the bridge key; otherwise a sentence
// when `cmd` is not a text. Arguments nested deeper than `kMaxRequestDepth` are refused before the
// key is even looked at, with the sentence of `too_deep_text`.
[[nodiscard]] std::expected<BridgeMessage, std::string> read_bridge_message(std::string_view json_text,
                                                                          std::string_view key);

// The reply to the page, as JSON text, for the answer of the call of `command`. An unanswered call
// is rejected with "Command {command} not found" when the name was not a command (`handled`
// false), else with "Command {command} ended without an answer". The reply is built in the
// answer's own text, so a large answer is not copied.
[[nodiscard]] std::string bridge_reply(Answer answer, std::string_view command, bool handled);

// The reply that rejects a call with a plain text.
[[nodiscard]] std::string bridge_refusal(std::string_view text);

}  // namespace tr
