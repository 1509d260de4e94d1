// The messages between the page and the window: what a posted call must hold, and the replies.
#include "desktop/doors/window_bridge.h"

#include "desktop/commands/request_json.h"

#include <gtest/gtest.h>

#include <string>

namespace tr {
namespace {

// The key every bridge message must carry; the refused cases change the case of its last character
// or drop that character.
constexpr const char* kKey = "rB9<x.Q%0a]#k}2@yZ$w";

// The key must match exactly, and a non-string key, a missing key or an unreadable or non-object
// message is Forbidden. With the right key, the command is taken as written, untrimmed, and a
// missing args becomes null. A missing or non-string cmd gets its own refusal.
TEST(WindowBridge, ReadsTheCommandAndItsArgumentsOnlyWithTheKey) {
  const Json key = kKey;
  struct Case {
    std::string message;
    std::string command;  // empty: refused
    Json args;
    std::string refusal;
  };
  const Case cases[] = {
      {R"({"key":)" + key.dump() + R"(,"cmd":"mark_complete","args":{"eventId":5,"amount":null}})", "mark_complete",
       Json{{"eventId", 5}, {"amount", nullptr}}, ""},
      {R"({"key":)" + key.dump() + R"(,"cmd":"startup_state"})", "startup_state", nullptr, ""},
      {R"({"key":)" + key.dump() + R"(,"cmd":"list_bills","args":[1,2]})", "list_bills", Json::array({1, 2}), ""},
      {R"({"key":)" + key.dump() + R"(,"cmd":"startup state ","args":{}})", "startup state ", Json::object(), ""},
      {R"({"key":"rB9<x.Q%0a]#k}2@yZ$W","cmd":"startup_state","args":{}})", "", nullptr, "Forbidden"},
      {R"({"key":"rB9<x.Q%0a]#k}2@yZ$","cmd":"startup_state","args":{}})", "", nullptr, "Forbidden"},
      {R"({"key":12345,"cmd":"startup_state"})", "", nullptr, "Forbidden"},
      {R"({"cmd":"startup_state","args":{}})", "", nullptr, "Forbidden"},
      {R"(["startup_state"])", "", nullptr, "Forbidden"},
      {R"("startup_state")", "", nullptr, "Forbidden"},
      {"", "", nullptr, "Forbidden"},
      {R"({"key":)", "", nullptr, "Forbidden"},
      {R"({"key":)" + key.dump() + R"(,"args":{}})", "", nullptr, "The command call names no command."},
      {R"({"key":)" + key.dump() + R"(,"cmd":7})", "", nullptr, "The command call names no command."},
  };
  for (const Case& c : cases) {
    auto read = read_bridge_message(c.message, kKey);
    // An empty expected command marks a case that must be refused with the given text.
    if (c.command.empty()) {
      ASSERT_FALSE(read) << c.message;
      EXPECT_EQ(read.error(), c.refusal) << c.message;
    } else {
      ASSERT_TRUE(read) << c.message << ": " << read.error();
      EXPECT_EQ(read->command, c.command);
      EXPECT_EQ(read->args, c.args) << c.message;
    }
  }
}

// The limit applies to args alone: arrays at kMaxRequestDepth pass although the message object
// adds a level. A nested argument counts its enclosing object. Depths of 130,000 and 58,000 are
// refused with the same text, which the title says happens before parsing.
TEST(WindowBridge, RefusesArgumentsNestedPastTheLimitBeforeReadingThem) {
  const std::string head = R"({"key":)" + Json(kKey).dump() + R"(,"cmd":"project","args":)";
  auto arrays = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // Builds depth-1 wrappers around an empty object: depth 3 gives {"a":{"a":{}}}.
  auto objects = [](size_t depth) {
    std::string s;
    for (size_t i = 1; i < depth; ++i) s += R"({"a":)";
    return s + "{}" + std::string(depth - 1, '}');
  };
  struct Case {
    std::string what, args;
    bool refused;
  };
  const Case cases[] = {
      {"arrays at the limit", arrays(kMaxRequestDepth), false},
      {"arrays past the limit", arrays(kMaxRequestDepth + 1), true},
      {"objects at the limit", objects(kMaxRequestDepth), false},
      {"objects past the limit", objects(kMaxRequestDepth + 1), true},
      {"inside an argument at the limit", R"({"req":)" + arrays(kMaxRequestDepth - 1) + "}", false},
      {"inside an argument past the limit", R"({"req":)" + arrays(kMaxRequestDepth) + "}", true},
      {"130,000 arrays deep", arrays(130'000), true},
      {"58,000 objects deep", objects(58'000), true},
  };
  for (const Case& c : cases) {
    auto read = read_bridge_message(head + c.args + "}", kKey);
    if (c.refused) {
      ASSERT_FALSE(read) << c.what;
      EXPECT_EQ(read.error(), "The request is nested deeper than 256 levels.") << c.what;
    } else {
      ASSERT_TRUE(read) << c.what << ": " << read.error();
      EXPECT_EQ(read->command, "project") << c.what;
    }
  }
}

// Returns the deepest count of open brackets, ignoring brackets inside strings, escaped quotes
// included. Unmatched closers do not go below zero, so ]]]][[ gives 2, and brackets never closed
// still count.
TEST(RequestJson, CountsNestingOutsideTextsOnly) {
  struct Case {
    std::string text;
    size_t depth;
  };
  const Case cases[] = {
      {"", 0},
      {"5", 0},
      {"{}", 1},
      {R"({"a":[1,{"b":[]}]})", 4},
      {R"(["[[[[", "\"[[[", {"k]}": 1}])", 2},
      {"]]]][[", 2},
      {"[[[[[[[[[[", 10},
  };
  for (const Case& c : cases) EXPECT_EQ(json_nesting_depth(c.text, 100), c.depth) << c.text;
  // Counting stops once past the limit.
  EXPECT_EQ(json_nesting_depth(std::string(1000, '['), 5), 6u);
}

// Resolved gives ok true with the answer as value, and Rejected gives ok false with it as error.
// Unanswered gives not found when the command had no handler, or ended without an answer when it
// had one. The command name is escaped, so quotes and line feeds in it still give valid JSON.
TEST(WindowBridge, RepliesWithTheAnswerUnchangedAndNamesCallsLeftUnanswered) {
  using K = Answer::Kind;
  struct Case {
    Answer answer;
    std::string command;
    bool handled;
    Json reply;
  };
  const Case cases[] = {
      {{K::Resolved, R"({"blocked":false})"}, "startup_state", true, {{"ok", true}, {"value", {{"blocked", false}}}}},
      {{K::Resolved, "null"}, "quit_app", true, {{"ok", true}, {"value", nullptr}}},
      {{K::Rejected, R"({"code":"error","detail":"bad month: x"})"}, "mark_complete", true,
       {{"ok", false}, {"error", {{"code", "error"}, {"detail", "bad month: x"}}}}},
      {{K::Rejected, R"("prefs save: disk full")"}, "set_update_check", true, {{"ok", false}, {"error", "prefs save: disk full"}}},
      {{K::Unanswered, ""}, "List_accounts", false, {{"ok", false}, {"error", "Command List_accounts not found"}}},
      {{K::Unanswered, ""}, "say \"hi\"\n", false, {{"ok", false}, {"error", "Command say \"hi\"\n not found"}}},
      {{K::Unanswered, ""}, "check_for_update", true,
       {{"ok", false}, {"error", "Command check_for_update ended without an answer"}}},
  };
  for (const Case& c : cases) {
    const std::string text = bridge_reply(c.answer, c.command, c.handled);
    // Parsing without exceptions: bad JSON yields a discarded value, which the next line checks.
    Json reply = Json::parse(text, nullptr, false);
    ASSERT_FALSE(reply.is_discarded()) << text;
    EXPECT_EQ(reply, c.reply) << text;
  }
}

// A large answer (a long projection) is wrapped where it lies: the reply is the answer's own text
// with the reply's head and tail around it, not a copy.
TEST(WindowBridge, AReplyReusesTheAnswersText) {
  // Reserving room for the reply's head and tail lets wrapping in place happen without a
  // reallocation, so the buffer's address can be compared afterwards.
  std::string body = R"({"months":{)" + std::string(100000, ' ') + "}}";
  body.reserve(body.size() + 64);
  const char* at = body.data();
  const std::string text = bridge_reply(Answer{Answer::Kind::Resolved, std::move(body)}, "project", true);
  // The same data pointer shows the reply was built in the answer's own buffer rather than copied.
  EXPECT_EQ(text.data(), at);
  EXPECT_TRUE(text.starts_with(R"({"ok":true,"value":{"months":{)"));
  EXPECT_TRUE(text.ends_with("}}}"));
}

}  // namespace
}  // namespace tr
