/*
 * Tests the transfer change editor. read_transfer_change_body checks a JSON body, and
 * save_transfer_change stores it in transfer_changes, with June 2025 passed in as the current
 * month. The fixture seeds two accounts, a sandbox session and three transfers of different kinds,
 * and save chains the two calls the way a request would. stored() renders every row so tests can
 * see which rows a save added, replaced or removed.
 */
#include "db-writer/editor/transfer_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"

namespace tr {
namespace {

using test::text_rows;

// The current month given to save_transfer_change; any month before it is refused as past.
constexpr const char* kJune = "2025-06-01";

// Transfer 1 moves a set amount every month, 2 everything above 100, 3 once.
constexpr const char* kChangesPlan =
    "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Savings', 'savings');"
    "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');"
    "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
    "keep_at_least, start_month, end_month) VALUES "
    "(1, 'Fixed', 1, 2, 'monthly', 'fixed', 100, NULL, '2025-01-01', NULL), "
    "(2, 'Above', 1, 2, 'monthly', 'above', NULL, 100, '2025-01-01', NULL), "
    "(3, 'Once', 1, 2, 'once', 'fixed', 300, NULL, '2025-09-01', '2025-09-01');";

// Keys in extra overwrite the base ones, so a test can override any field.
Json change(int64_t transfer, const char* month, const char* kind, Json extra = Json::object()) {
  Json b = {{"transfer_id", transfer}, {"effective_month", month}, {"kind", kind}};
  for (auto& [key, value] : extra.items()) b[key] = value;
  return b;
}

class TransferChangesTest : public ::testing::Test {
 protected:
  void SetUp() override { test::run_sql(plan_.db, kChangesPlan); }

  // A refused body returns before the database is touched, so refusals leave no rows.
  WriteResult<Json> save(const Json& body) {
    auto read = read_transfer_change_body(body);
    if (!read) return std::unexpected(read.error());
    return save_transfer_change(plan_.db, *read, kJune);
  }

  Json saved(const Json& body) {
    auto c = save(body);
    EXPECT_TRUE(c) << c.error().text();
    // Records a failure and returns an empty Json so the test can go on.
    return c ? *c : Json();
  }

  // transfer|month|kind|value|one_month|sandbox of every change, in id order.
  std::vector<std::string> stored() {
    // quote() prints NULL for a missing value or sandbox, keeping it apart from 0.
    return text_rows(plan_.db,
                     "SELECT transfer_id || '|' || effective_month || '|' || kind || '|' || quote(value) || '|' || "
                     "one_month || '|' || quote(sandbox_session_id) FROM transfer_changes ORDER BY id");
  }

  test::PlanDb plan_;
};

TEST_F(TransferChangesTest, RefusalsComeInTheOrderOfTheChecks) {
  struct Case {
    Json body;
    std::string text;
  };
  // The order shows which check wins. A non-integer transfer_id (a string, 1.5, or a non-object
  // body) is refused first, then a non-string month, then the kind, where "Amount" is unknown.
  // Transfer 99 is reported missing even for a past month. Month format is checked before the
  // past-month rule, and a past month is reported even with kind "bogus". Transfer 2 (an 'above'
  // transfer) and transfer 3 (one-time) have no set amount, and a string or zero amount is
  // refused.
  const Case cases[] = {
      {Json::object(), "invalid: transfer_id required"},
      {Json::array({1}), "invalid: transfer_id required"},
      {{{"transfer_id", "1"}}, "invalid: transfer_id required"},
      {{{"transfer_id", 1.5}}, "invalid: transfer_id required"},
      {{{"transfer_id", 1}}, "invalid: Choose a month."},
      {{{"transfer_id", 1}, {"effective_month", 202507}}, "invalid: Choose a month."},
      {{{"transfer_id", 1}, {"effective_month", "2025-07"}}, "invalid: unknown change kind"},
      {change(1, "2025-07", "Amount", {{"value", 5}}), "invalid: unknown change kind"},
      // The missing transfer first, even for a past month.
      {change(99, "2025-01", "amount", {{"value", 5}}), "invalid: transfer 99 not found"},
      {change(1, "2025-7", "amount", {{"value", 5}}), "invalid: bad month: 2025-7"},
      {change(1, "2025-13", "amount", {{"value", 5}}), "invalid: bad month: 2025-13"},
      {change(1, "2025-05", "amount", {{"value", 5}}), "invalid: Past months can't be changed."},
      {change(1, "2025-05", "bogus"), "invalid: Past months can't be changed."},
      {change(2, "2025-07", "amount", {{"value", 5}}), "invalid: This transfer has no set amount to change."},
      {change(3, "2025-09", "amount", {{"value", 5}}), "invalid: This transfer has no set amount to change."},
      {change(1, "2025-07", "amount", {{"value", 0}}), "invalid: Type an amount (more than $0)."},
      {change(1, "2025-07", "amount", {{"value", "5"}}), "invalid: Type an amount (more than $0)."},
      {change(3, "2025-09", "keep", {{"value", 5}}), "invalid: A one-time transfer always moves its full amount."},
      {change(1, "2025-07", "keep", {{"value", -1}}), "invalid: Type the amount to keep ($0 or more)."},
      {change(1, "2025-07", "keep"), "invalid: Type the amount to keep ($0 or more)."},
      {change(3, "2025-09", "pause"), "invalid: To skip a one-time transfer, delete it."},
      {change(1, "2025-09", "ends"), "invalid: To stop a transfer, set its End month."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    auto result = save(c.body);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), c.text);
  }
  // None of the refused bodies stored anything.
  EXPECT_TRUE(stored().empty());

  // A sandbox that does not exist is the table's to refuse.
  auto orphan = save(change(1, "2025-07", "pause", {{"sandbox_session_id", 99}}));
  // The missing sandbox passes every check and is refused by the database, so the error's kind is
  // Sqlite rather than invalid.
  ASSERT_FALSE(orphan);
  EXPECT_EQ(orphan.error().kind(), WriteError::Kind::Sqlite);
}

TEST_F(TransferChangesTest, AcceptedChangesAnswerWhatWasStored) {
  // The month is trimmed and reduced to its first day, and June itself is not past. An amount
  // ignores the one_month flag it was sent and is stored as permanent.
  EXPECT_EQ(saved(change(1, " 2025-06-17 ", "amount", {{"value", 50}, {"one_month", 1}})),
            (Json{{"id", 1},
                  {"transfer_id", 1},
                  {"effective_month", "2025-06-01"},
                  {"kind", "amount"},
                  {"value", 50.0},
                  {"one_month", false},
                  {"sandbox_session_id", nullptr}}));
  // A pause drops the sent value and is always one-month. The end below also drops its value, is
  // always permanent and keeps its sandbox.
  Json pause = saved(change(1, "2025-08", "pause", {{"value", 9}, {"one_month", false}}));
  EXPECT_EQ(pause["value"], nullptr);
  EXPECT_EQ(pause["one_month"], true);
  Json ends = saved(change(2, "2026-01", "ends", {{"value", 9}, {"one_month", true}, {"sandbox_session_id", 1}}));
  EXPECT_EQ(ends["one_month"], false);
  EXPECT_EQ(ends["sandbox_session_id"], 1);
  // A keep of 0 is accepted, since any amount of $0 or more may be kept.
  saved(change(2, "2025-07", "keep", {{"value", 0}, {"one_month", true}}));
  saved(change(3, "2025-09", "pause", {{"sandbox_session_id", 1}}));
  EXPECT_EQ(stored(), (std::vector<std::string>{"1|2025-06-01|amount|50.0|0|NULL", "1|2025-08-01|pause|NULL|1|NULL",
                                                "2|2026-01-01|ends|NULL|0|1", "2|2025-07-01|keep|0.0|1|NULL",
                                                "3|2025-09-01|pause|NULL|1|1"}));
}

TEST_F(TransferChangesTest, AChangeReplacesItsKindAndTheOneMonthChangesItCannotStandBeside) {
  const char* m = "2025-07";
  Json one_month = {{"one_month", true}};
  Json in_sandbox = {{"one_month", true}, {"sandbox_session_id", 1}};
  // A change replaces one with the same kind, month, one_month flag and sandbox, so amount 20
  // takes 10's place. The live and sandbox pauses stand side by side.
  saved(change(1, m, "amount", {{"value", 10}}));
  saved(change(1, m, "amount", {{"value", 20}}));  // replaces the first
  saved(change(1, m, "pause"));
  saved(change(1, m, "pause", in_sandbox));
  EXPECT_EQ(stored(), (std::vector<std::string>{"1|2025-07-01|amount|20.0|0|NULL", "1|2025-07-01|pause|NULL|1|NULL",
                                                "1|2025-07-01|pause|NULL|1|1"}));

  // A one-month amount lifts the live pause only, beside the permanent amount.
  saved(change(1, m, "amount", {{"value", 30}, {"one_month", true}}));
  saved(change(1, m, "keep", {{"value", 5}, {"one_month", true}}));
  saved(change(1, m, "keep", {{"value", 6}}));
  saved(change(1, m, "amount", {{"value", 7}, {"one_month", true}, {"sandbox_session_id", 1}}));
  EXPECT_EQ(stored(), (std::vector<std::string>{"1|2025-07-01|amount|20.0|0|NULL", "1|2025-07-01|amount|30.0|1|NULL",
                                                "1|2025-07-01|keep|5.0|1|NULL", "1|2025-07-01|keep|6.0|0|NULL",
                                                "1|2025-07-01|amount|7.0|1|1"}));

  // A live pause replaces the live one-month amount and keep; permanent ones and the sandbox's stay.
  saved(change(1, m, "pause", one_month));
  EXPECT_EQ(stored(), (std::vector<std::string>{"1|2025-07-01|amount|20.0|0|NULL", "1|2025-07-01|keep|6.0|0|NULL",
                                                "1|2025-07-01|amount|7.0|1|1", "1|2025-07-01|pause|NULL|1|NULL"}));
}

TEST_F(TransferChangesTest, TheMonthReaderWantsACalendarMonth) {
  // Surrounding spaces and the day are dropped, so " 2025-07-19 " reads as July.
  auto july = parse_transfer_month(" 2025-07-19 ");
  ASSERT_TRUE(july);
  EXPECT_EQ(date_text(*july), "2025-07-01");
  struct Case {
    const char* text;
    const char* error;
  };
  // A month without two digits gets a message naming the text itself, while out-of-range and
  // non-digit text carry the parser's message. Through save, 2025-13 was reported with the text
  // instead.
  for (const Case& c : {Case{"2025-7", "invalid: bad month: 2025-7"},
                        Case{"2025-13", "invalid: bad month: input is out of range"},
                        Case{"abcd-ef", "invalid: bad month: input contains invalid characters"}}) {
    SCOPED_TRACE(c.text);
    auto month = parse_transfer_month(c.text);
    ASSERT_FALSE(month);
    EXPECT_EQ(month.error().text(), c.error);
  }
}

}  // namespace
}  // namespace tr
