/*
 * Checks how error texts become command errors and how results reach the caller. A code is chosen
 * from the text, errors get a JSON form, and answers go out as compact JSON through a Responder
 * that answers once and reports when released unanswered. A CallRecorder captures every answer.
 */
#include "desktop/commands/command_error.h"

#include <gtest/gtest.h>

#include "tests/support/call_recorder.h"

namespace tr {
namespace {

using test::CallRecorder;

TEST(CommandErrorTest, CodeFollowsContainmentInOrder) {
  struct Case {
    const char* text;
    const char* code;
  };
  // The code comes from words contained anywhere in the text, with confirm_required tried before
  // budget_below_minimum. The third text holds both and gets confirm_required, while the
  // hyphenated spelling and everything else fall back to error.
  const Case cases[] = {
      {"cc_set_mode: invalid: confirm_required: switching moves the payment", "confirm_required"},
      {"strategy_apply: invalid: budget is below the cards' combined minimum payments", "budget_below_minimum"},
      {"below the cards' combined minimum payments; confirm_required", "confirm_required"},
      {"update_bill: invalid: bill 12 not found", "error"},
      {"confirm-required", "error"},
      {"short text", "error"},
      {"", "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CommandError e = to_command_error(c.text);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.detail, c.text);
    EXPECT_EQ(command_error_from_literal(c.text), e);
  }
}

TEST(CommandErrorTest, JsonHasCodeAndDetailOnly) {
  auto j = command_error_to_json(to_command_error("label required"));
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(dump_json(*j), R"({"code":"error","detail":"label required"})");
}

TEST(CommandErrorTest, PuttingAMemberIntoAnythingButAnObjectFails) {
  Json built;
  // A null Json becomes an object on the first put; the dump lists members by key, so "a" comes
  // before "b" though it was put second.
  ASSERT_TRUE(json_map_put_str(built, "b", "2").has_value());
  ASSERT_TRUE(json_map_put_str(built, "a", "1").has_value());
  EXPECT_EQ(dump_json(built), R"({"a":"1","b":"2"})");
  Json list = Json::array();
  EXPECT_FALSE(json_map_put_str(list, "a", "1").has_value());
}

TEST(CommandErrorTest, AnswersGoOutAsCompactJsonText) {
  struct Case {
    std::expected<Json, Json> result;
    Answer::Kind kind;
    const char* body;
  };
  // Answers are dumped compactly with sorted keys. A Rejected answer carries the JSON string
  // itself, and a byte that is not valid UTF-8 is replaced instead of failing the dump.
  const Case cases[] = {
      {Json::parse(R"({"b": [1, 2.5], "a": null})"), Answer::Kind::Resolved, R"({"a":null,"b":[1,2.5]})"},
      {Json(), Answer::Kind::Resolved, "null"},
      {std::unexpected(Json("invalid args `x` for command `y`: z")), Answer::Kind::Rejected,
       R"("invalid args `x` for command `y`: z")"},
      {Json(std::string("bad \xff byte")), Answer::Kind::Resolved, "\"bad \xEF\xBF\xBD byte\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    CallRecorder rec;
    Responder r = rec.responder();
    respond_json(r, c.result);
    ASSERT_EQ(rec.answers().size(), 1u);
    EXPECT_EQ(rec.answers()[0].kind, c.kind);
    EXPECT_EQ(rec.answers()[0].body, c.body);
  }
}

TEST(CommandErrorTest, CommandResultRejectsWithTheErrorObject) {
  CallRecorder rec;
  Responder r = rec.responder();
  respond_command(r, std::unexpected(to_command_error("open db: sqlite: disk I/O error")));
  ASSERT_EQ(rec.answers().size(), 1u);
  EXPECT_EQ(rec.answers()[0].kind, Answer::Kind::Rejected);
  EXPECT_EQ(rec.answers()[0].body, R"({"code":"error","detail":"open db: sqlite: disk I/O error"})");
}

TEST(ResponderTest, AnswersOnceAndIgnoresLaterAnswers) {
  CallRecorder rec;
  {
    Responder r = rec.responder();
    EXPECT_FALSE(r.answered());
    // Once answered, the later reject and resolve calls are dropped, so the recorder holds only
    // the resolved "1".
    r.resolve("1");
    EXPECT_TRUE(r.answered());
    r.reject(Json("late"));
    r.resolve("2");
  }
  ASSERT_EQ(rec.answers().size(), 1u);
  EXPECT_EQ(rec.answers()[0].kind, Answer::Kind::Resolved);
  EXPECT_EQ(rec.answers()[0].body, "1");
}

TEST(ResponderTest, ReleasingWithoutAnAnswerReportsUnansweredOnce) {
  CallRecorder rec;
  {
    Responder first = rec.responder();
    Responder moved = std::move(first);  // the moved-from responder reports nothing
    Responder other = rec.responder();
    // Assigning over other releases its unanswered responder, giving the first report; the second
    // comes when other, now holding first's call, goes out of scope.
    other = std::move(moved);  // the replaced one was never answered
  }
  ASSERT_EQ(rec.answers().size(), 2u);
  EXPECT_EQ(rec.answers()[0].kind, Answer::Kind::Unanswered);
  EXPECT_EQ(rec.answers()[1].kind, Answer::Kind::Unanswered);
  EXPECT_EQ(rec.answers()[1].body, "");
}

}  // namespace
}  // namespace tr
