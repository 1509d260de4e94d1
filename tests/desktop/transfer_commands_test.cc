/*
 * Tests the transfer commands: creating, updating and deleting transfers; setting, deleting and
 * clearing monthly changes; previewing without storing; and a new transfer appearing in the
 * projection. The fixture gives a checking account holding 5000, an empty savings account and
 * sandbox session 1. stored() flattens transfers, changes and completions into one text, so a test
 * can show that a refused or preview call wrote nothing. Unlike the strategy commands, refusal
 * details here carry no command name.
 */
#include <gtest/gtest.h>

#include <string>

#include "db-writer/store/open_rw.h"
#include "engine/dates.h"
#include "tests/support/command_harness.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

using test::kNow;
using test::month_from_now;

class TransferCommandsTest : public test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    sql("INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 5000), "
        "(2, 'Savings', 'savings', 0);"
        "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');");
  }

  // A valid create body: 100 a month from checking to savings, starting this month.
  Json monthly() const {
    return {{"from_account_id", 1},
            {"to_account_id", 2},
            {"frequency", "monthly"},
            {"amount", 100},
            {"start_month", month_from_now(0)}};
  }

  int64_t create_monthly() { return ok("create_transfer", {{"body", monthly()}})["id"].get<int64_t>(); }

  // Every transfer, change and completion, as one text.
  std::string stored() {
    // quote() keeps NULL amounts and sandbox ids visible. group_concat over no rows gives NULL,
    // which is why an emptied database reads as "NULL".
    return text_of(
        "SELECT group_concat(r, ';') FROM (SELECT 'transfer ' || id || '|' || label || '|' || quote(amount) || '|' || "
        "moved_before AS r FROM transfers UNION ALL SELECT 'change ' || id || '|' || transfer_id || '|' || "
        "effective_month || '|' || kind || '|' || one_month || '|' || quote(sandbox_session_id) FROM "
        "transfer_changes UNION ALL SELECT 'done ' || event_type || '|' || event_id || '|' || month || '|' || "
        "quote(amount) FROM event_completions)");
  }
};

TEST_F(TransferCommandsTest, FailuresAreAnsweredWithoutTheCommandsName) {
  const int64_t id = create_monthly();
  struct Case {
    const char* command;
    Json args;
    std::string detail;
  };
  // An update preview needs an integer id, so a string "7" or a non-object is refused with "id
  // required". An update naming the unknown id 99 and a null create are both refused by the body's
  // first field check instead.
  const Case cases[] = {
      {"create_transfer", {{"body", Json::object()}}, "invalid: Choose the account the money comes from."},
      {"create_transfer", {{"body", {{"from_account_id", 1}, {"to_account_id", 2}}}}, "invalid: Choose a month."},
      {"create_transfer",
       {{"body", {{"from_account_id", 1}, {"to_account_id", 1}, {"start_month", "2030-01"}}}},
       "invalid: From and To must be two different accounts."},
      {"update_transfer", {{"itemId", 99}, {"body", monthly()}}, "invalid: transfer 99 not found"},
      {"update_transfer", {{"itemId", id}, {"body", "x"}}, "invalid: Choose the account the money comes from."},
      {"delete_transfer", {{"itemId", 99}}, "invalid: transfer 99 not found"},
      {"set_transfer_change", {{"body", Json::object()}}, "invalid: transfer_id required"},
      {"set_transfer_change",
       {{"body", {{"transfer_id", id}, {"effective_month", month_from_now(-1)}, {"kind", "pause"}}}},
       "invalid: Past months can't be changed."},
      {"clear_transfer_month", {{"transferId", id}, {"month", "2025-7"}}, "invalid: bad month: 2025-7"},
      {"preview_transfer", {{"body", Json::array()}}, "create, update or change required"},
      {"preview_transfer", {{"body", Json::object()}}, "create, update or change required"},
      {"preview_transfer", {{"body", {{"other", 1}}}}, "create, update or change required"},
      {"preview_transfer", {{"body", {{"update", Json::object()}}}}, "id required"},
      {"preview_transfer", {{"body", {{"update", 5}}}}, "id required"},
      {"preview_transfer", {{"body", {{"update", {{"id", "7"}}}}}}, "id required"},
      {"preview_transfer", {{"body", {{"update", {{"id", 99}}}}}}, "invalid: Choose the account the money comes from."},
      {"preview_transfer", {{"body", {{"create", nullptr}}}}, "invalid: Choose the account the money comes from."},
      {"preview_transfer", {{"body", {{"change", Json::object()}}}}, "invalid: transfer_id required"},
  };
  const std::string before = stored();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    EXPECT_EQ(error_detail(c.command, c.args), c.detail);
  }
  EXPECT_EQ(stored(), before);
}

TEST_F(TransferCommandsTest, AnUnreachableDatabaseIsReportedBeforeABadBody) {
  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  const std::string open_failure = "open db: " + open_rw(missing).error().text();
  // Each of these bodies is invalid on its own (a null body, a malformed month). Getting the open
  // failure back shows that the database is opened before the body is read.
  EXPECT_EQ(error_detail("create_transfer", {{"body", nullptr}}), open_failure);
  EXPECT_EQ(error_detail("preview_transfer", {{"body", nullptr}}), open_failure);
  EXPECT_EQ(error_detail("clear_transfer_month", {{"transferId", 1}, {"month", "x"}}), open_failure);
}

TEST_F(TransferCommandsTest, CreateUpdateAndDeleteAnswerTheTransfer) {
  Json t = ok("create_transfer", {{"body", monthly()}});
  // With no label given, the answer's label is "To Savings", matching the destination account's
  // name.
  EXPECT_EQ(t["label"], "To Savings");
  EXPECT_EQ(t["start_month"], month_from_now(0));
  EXPECT_EQ(t["moved_so_far"], 0.0);
  const int64_t id = t["id"].get<int64_t>();
  // A completion of 100 this month is what the next update reports as moved so far.
  sql("INSERT INTO event_completions (event_type, event_id, month, amount) VALUES ('transfer', " + std::to_string(id) +
      ", '" + month_from_now(0) + "', 100);");

  // Moved so far only as a number.
  Json body = monthly();
  body["moved_so_far"] = "100";
  body["label"] = "Rainy day";
  Json same = ok("update_transfer", {{"itemId", id}, {"body", body}});
  EXPECT_EQ(same["label"], "Rainy day");
  EXPECT_EQ(same["moved_so_far"], 100.0);
  // After the update, moved_before is still 0.0 and the completion is still 100, while the new
  // label is stored.
  EXPECT_EQ(stored(), "transfer " + std::to_string(id) + "|Rainy day|100.0|0.0;done transfer|" + std::to_string(id) +
                          "|" + month_from_now(0) + "|100.0");
  body["moved_so_far"] = 40;
  // Lowering the total to 40, below the completions, rewrites the completion itself to 40.
  EXPECT_EQ(ok("update_transfer", {{"itemId", id}, {"body", body}})["moved_so_far"], 40.0);
  EXPECT_EQ(text_of("SELECT amount FROM event_completions"), "40.0");
  body["moved_so_far"] = 250.5;
  EXPECT_EQ(ok("update_transfer", {{"itemId", id}, {"body", body}})["moved_so_far"], 250.5);
  // Raising the total to 250.5 puts the part above the 40 of completions into moved_before: 250.5
  // − 40 = 210.5.
  EXPECT_EQ(text_of("SELECT moved_before FROM transfers"), "210.5");

  EXPECT_EQ(ok("delete_transfer", {{"itemId", id}}), nullptr);
  // Deleting the transfer also removes its completion, so nothing is left.
  EXPECT_EQ(stored(), "NULL");
}

TEST_F(TransferCommandsTest, ChangesAreSetDeletedAndClearedByMonth) {
  const int64_t id = create_monthly();
  const std::string month = month_from_now(1);
  Json set = ok("set_transfer_change",
                {{"body", {{"transfer_id", id}, {"effective_month", month}, {"kind", "amount"}, {"value", 50}}}});
  EXPECT_EQ(set["effective_month"], month);
  EXPECT_EQ(set["value"], 50.0);
  EXPECT_EQ(set["one_month"], false);
  // The permanent change as stored() prints it, with one_month 0 and no sandbox, used below to
  // check that deleting it removes it.
  const std::string permanent =
      "change " + set["id"].dump() + "|" + std::to_string(id) + "|" + month + "|amount|0|NULL";

  // One-month changes of the month in the live plan and in a sandbox, and one of the next month.
  for (const Json& extra :
       {Json{{"kind", "keep"}, {"value", 5}, {"one_month", true}}, Json{{"kind", "pause"}, {"sandbox_session_id", 1}},
        Json{{"kind", "keep"}, {"value", 5}, {"one_month", true}, {"effective_month", month_from_now(2)}}}) {
    Json b = {{"transfer_id", id}, {"effective_month", month}};
    for (auto& [key, value] : extra.items()) b[key] = value;
    ok("set_transfer_change", {{"body", b}});
  }
  sql("INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, one_month) VALUES (" +
      std::to_string(id) + ", '" + month + "', 'amount', 70, 1);");
  // The month is passed as its first seven characters, year and month. Only the live one-month
  // changes of that month are removed: the keep and the inserted 70. The permanent change, the
  // sandbox pause and next month's keep remain, as the query below lists.
  EXPECT_EQ(ok("clear_transfer_month", {{"transferId", id}, {"month", month.substr(0, 7)}}), nullptr);
  EXPECT_EQ(text_of("SELECT group_concat(kind || '|' || effective_month || '|' || one_month || '|' || "
                    "quote(sandbox_session_id), ';') FROM transfer_changes"),
            "amount|" + month + "|0|NULL;pause|" + month + "|1|1;keep|" + month_from_now(2) + "|1|NULL");

  // Deleting an unknown change id, or clearing a month of an unknown transfer, answers null rather
  // than an error.
  EXPECT_EQ(ok("delete_transfer_change", {{"itemId", 999}}), nullptr);
  EXPECT_EQ(ok("delete_transfer_change", {{"itemId", set["id"]}}), nullptr);
  EXPECT_EQ(stored().find(permanent), std::string::npos);
  EXPECT_EQ(ok("clear_transfer_month", {{"transferId", 99}, {"month", "2030-01"}}), nullptr);
}

TEST_F(TransferCommandsTest, APreviewChangesNothing) {
  const int64_t id = create_monthly();
  const std::string before = stored();
  Json create = monthly();
  create["amount"] = 300;
  Json p = ok("preview_transfer",
              {{"body", {{"change", {{"transfer_id", id}}}, {"create", create}, {"update", Json::object()}}}});
  EXPECT_EQ(p["this_month"]["moved"], 300.0);
  Json update = monthly();
  update["id"] = id;
  update["amount"] = 250;
  EXPECT_EQ(ok("preview_transfer", {{"body", {{"update", update}}}})["this_month"]["moved"], 250.0);
  Json pause = {{"transfer_id", id}, {"effective_month", month_from_now(0)}, {"kind", "pause"}};
  // A pause starting this month makes the previewed month report "paused".
  EXPECT_EQ(ok("preview_transfer", {{"body", {{"change", pause}}}})["this_month"]["reason"], "paused");
  EXPECT_EQ(stored(), before);
}

TEST_F(TransferCommandsTest, ACreatedTransferShowsInTheNextProjectionWithItsReason) {
  const int64_t id = create_monthly();
  // The projection runs to next month. This month's entry must list the new transfer with its full
  // 100 moved and the reason "full".
  Json p = ok("project", {{"req", {{"end_month", month_from_now(1)}}}});
  Json moves = p["months"][month_from_now(0)]["transfers"];
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0]["id"], id);
  EXPECT_EQ(moves[0]["moved"], 100.0);
  EXPECT_EQ(moves[0]["reason"], "full");
}

}  // namespace
}  // namespace tr
