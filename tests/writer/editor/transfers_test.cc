/*
 * Exercises the transfer editor against a fresh test plan database. Each body goes through
 * read_transfer_body, then insert_transfer or edit_transfer, and the result is read back through
 * transfer_json or raw SQL. SetUp seeds five accounts and one sandbox session before every test.
 * Account ids 1 to 5 and sandbox 1 are therefore valid references, and 9 or 99 are missing ones.
 * Refusals are checked by their full text and by the database staying unchanged. Accepted bodies
 * are checked by the normalised columns they leave, the moved-so-far total, which pending changes
 * survive an edit, and which rows a removal takes.
 */
#include "db-writer/editor/transfers.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "db-writer/editor/transfer_removal.h"
#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"

namespace tr {
namespace {

using test::text_rows;

// Checking, Savings, a card, a closed checking account, an investment account and a sandbox.
constexpr const char* kTransferAccounts =
    "INSERT INTO accounts (id, name, type, is_active) VALUES (1, 'Checking', 'checking', 1), "
    "(2, 'Savings', 'savings', 1), (3, 'Visa', 'credit_card', 1), (4, 'Old', 'checking', 0), "
    "(5, 'Brokerage', 'investment', 7);"
    "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');";

// Builds the smallest readable body: from account 1 to account 2, starting January 2025, with no
// frequency or amount. Each key in extra then overwrites or adds one entry, so passing a key with
// null sets it to null rather than dropping it.
Json body(Json extra) {
  Json b = {{"from_account_id", 1}, {"to_account_id", 2}, {"start_month", "2025-01"}};
  for (auto& [key, value] : extra.items()) b[key] = value;
  return b;
}

// Layers a monthly fixed transfer of 100 over body's defaults and applies extra last, so any
// default can be overridden; for example monthly({{"amount", -5}}) ends with amount -5 and
// frequency monthly.
Json monthly(Json extra) {
  Json b = body({{"frequency", "monthly"}, {"amount", 100}});
  for (auto& [key, value] : extra.items()) b[key] = value;
  return b;
}

// Each test gets its own plan database; SetUp runs the account and sandbox inserts before any
// transfer exists, because transfers point at those rows by id.
class TransfersTest : public ::testing::Test {
 protected:
  void SetUp() override { test::run_sql(plan_.db, kTransferAccounts); }

  // Reads, checks and inserts a body; the error text or the stored transfer.
  WriteResult<Json> create(const Json& b) {
    // Each stage's error is passed on unchanged, so a refusal carries the text of the first stage
    // that failed: reading, then inserting, then loading the stored row.
    auto read = read_transfer_body(b);
    if (!read) return std::unexpected(read.error());
    auto id = insert_transfer(plan_.db, *read);
    if (!id) return std::unexpected(id.error());
    return transfer_json(plan_.db, *id);
  }

  // For bodies expected to pass: a failure is recorded with its text and an empty Json is
  // returned, so the test goes on and fails on its later comparisons instead of reading through an
  // error.
  Json created(const Json& b) {
    auto t = create(b);
    EXPECT_TRUE(t) << t.error().text();
    return t ? *t : Json();
  }

  // Each result row comes back as one string, so whole expected tables can be compared as vectors.
  std::vector<std::string> rows(const std::string& sql) { return text_rows(plan_.db, sql); }

  test::PlanDb plan_;
};

// Every refused body must produce exactly "invalid: " plus its sentence, and no refusal may leave
// a transfer row behind.
TEST_F(TransfersTest, EveryRefusalNamesWhatToFix) {
  struct Case {
    Json body;
    std::string sentence;
  };
  // The same sentence is expected whichever side of a monthly transfer is the card (account 3).
  const std::string monthly_own =
      "A monthly transfer moves money between checking, savings, investment or other accounts. To pay a card every "
      "month, use its payment on the Bills page.";
  // Reading failures come first: a body that is not an object, ids that are not whole numbers
  // inside the signed 64-bit range, strings or nulls, and a missing or non-text month. The later
  // cases pass reading and are refused by the checks: the same id on both sides is refused before
  // either is looked up, "2025-1" reaches month parsing and fails with its own "bad month" text,
  // and a one-time body in above mode with amount 50 is still asked for an amount.
  const Case cases[] = {
      // Reading.
      {Json::array({1, 2}), "Choose the account the money comes from."},
      {"text", "Choose the account the money comes from."},
      {Json::object(), "Choose the account the money comes from."},
      {body({{"from_account_id", 3.5}}), "Choose the account the money comes from."},
      {body({{"from_account_id", "1"}}), "Choose the account the money comes from."},
      {body({{"from_account_id", 1.5e0}}), "Choose the account the money comes from."},
      {body({{"from_account_id", 9.3e18}}), "Choose the account the money comes from."},
      {body({{"from_account_id", -9.3e18}}), "Choose the account the money comes from."},
      {body({{"from_account_id", 1.0}, {"to_account_id", 2.25}}), "Choose the account the money goes to."},
      {body({{"to_account_id", nullptr}}), "Choose the account the money goes to."},
      {{{"from_account_id", 1}, {"to_account_id", 2}}, "Choose a month."},
      {body({{"start_month", 202501}}), "Choose a month."},
      // Checking.
      {body({{"from_account_id", 9}, {"to_account_id", 9}}), "From and To must be two different accounts."},
      {body({{"from_account_id", 99}}), "That account no longer exists. Choose another one."},
      {body({{"to_account_id", 99}}), "That account no longer exists. Choose another one."},
      {body({{"to_account_id", 4}, {"amount", 5}}), "One of these accounts is closed. Choose an open account."},
      {body({{"start_month", "2025-1"}, {"amount", 5}}), "bad month: 2025-1"},
      {body({{"start_month", "2025-13"}, {"amount", 5}}), "bad month: 2025-13"},
      {body({}), "Type the amount to move (more than $0)."},
      {body({{"amount", 0}}), "Type the amount to move (more than $0)."},
      {body({{"amount", 50}, {"amount_mode", "above"}, {"keep_at_least", 0}}),
       "Type the amount to move (more than $0)."},
      {monthly({{"to_account_id", 3}}), monthly_own},
      {monthly({{"from_account_id", 3}}), monthly_own},
      {monthly({{"amount", nullptr}}), "Type the amount to move each month (more than $0)."},
      {monthly({{"amount", -5}}), "Type the amount to move each month (more than $0)."},
      {monthly({{"keep_at_least", -1}}), "Keep at least can't be less than $0."},
      {monthly({{"amount_mode", "above"}}), "Type the amount that stays in Checking. Everything above it moves."},
      {monthly({{"amount_mode", "above"}, {"keep_at_least", -0.01}}),
       "Type the amount that stays in Checking. Everything above it moves."},
      {monthly({{"amount_mode", "all"}}), "Choose how much to move."},
      {monthly({{"stop_after_total", 0}}), "The total to move must be more than $0, or leave it empty."},
      {monthly({{"end_month", "2024-12"}}), "The end month can't be before the start month."},
      {monthly({{"end_month", "2030-13"}}), "bad month: 2030-13"},
      {body({{"frequency", "weekly"}, {"amount", 5}}), "Choose how often: once or every month."},
      {body({{"frequency", "Once"}, {"amount", 5}}), "Choose how often: once or every month."},
      {monthly({{"sandbox_session_id", 99}}), "That Harvest scenario no longer exists."},
  };
  // SCOPED_TRACE prints the body with any failure, since the sentences repeat across cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    auto t = create(c.body);
    // ASSERT ends the whole test on an accepted body, which would otherwise leave a row and spoil
    // the final count.
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error().text(), "invalid: " + c.sentence);
  }
  // No case, including the last, may have stored anything.
  EXPECT_EQ(rows("SELECT CAST(count(*) AS TEXT) FROM transfers"), std::vector<std::string>{"0"});
}

// Each accepted body is read back column by column in the order of the stored comment. A blank
// label becomes "To " plus the destination name, a non-blank one keeps its spaces, blank notes
// become NULL, and months are stored as their first day.
TEST_F(TransfersTest, AcceptedTransfersAreStoredNormalised) {
  struct Case {
    Json body;
    // label|frequency|mode|amount|keep|start|end|stop|notes|sandbox
    std::string stored;
  };
  // " 2025-01-17 " is trimmed and cut to 2025-01-01. A monthly end month of 2025-01-31 is stored
  // as 2025-01-01. Above mode stores a NULL amount with keep 0.0, while fixed mode keeps both
  // amount and keep. A one-time transfer to card 3 is accepted, unlike a monthly one.
  const Case cases[] = {
      {body({{"amount", 25}}), "'To Savings'|once|fixed|25.0|NULL|2025-01-01|2025-01-01|NULL|NULL|NULL"},
      {body({{"amount", 25}, {"label", "  "}, {"notes", " \t"}}),
       "'To Savings'|once|fixed|25.0|NULL|2025-01-01|2025-01-01|NULL|NULL|NULL"},
      {body({{"amount", 25}, {"label", " Rainy day "}, {"notes", " n "}}),
       "' Rainy day '|once|fixed|25.0|NULL|2025-01-01|2025-01-01|NULL|' n '|NULL"},
      // A one-time transfer keeps only its month and amount, whatever else was sent.
      {body({{"amount", 25}, {"end_month", "2030-05"}, {"keep_at_least", 5}, {"stop_after_total", 100}}),
       "'To Savings'|once|fixed|25.0|NULL|2025-01-01|2025-01-01|NULL|NULL|NULL"},
      {body({{"amount", 25}, {"end_month", "junk"}, {"start_month", " 2025-01-17 "}}),
       "'To Savings'|once|fixed|25.0|NULL|2025-01-01|2025-01-01|NULL|NULL|NULL"},
      {body({{"amount", 25}, {"to_account_id", 3}}),
       "'To Visa'|once|fixed|25.0|NULL|2025-01-01|2025-01-01|NULL|NULL|NULL"},
      {monthly({{"amount_mode", "above"}, {"amount", 500}, {"keep_at_least", 0}}),
       "'To Savings'|monthly|above|NULL|0.0|2025-01-01|NULL|NULL|NULL|NULL"},
      {monthly({{"keep_at_least", 100}}), "'To Savings'|monthly|fixed|100.0|100.0|2025-01-01|NULL|NULL|NULL|NULL"},
      {monthly({{"end_month", "2025-01-31"}, {"stop_after_total", 900}}),
       "'To Savings'|monthly|fixed|100.0|NULL|2025-01-01|2025-01-01|900.0|NULL|NULL"},
      {monthly({{"to_account_id", 5}, {"sandbox_session_id", 1}}),
       "'To Brokerage'|monthly|fixed|100.0|NULL|2025-01-01|NULL|NULL|NULL|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    Json t = created(c.body);
    // quote() shows NULL as NULL and text inside single quotes, so label and notes show their
    // spaces. end_month needs coalesce, because concatenating a NULL would null the whole row.
    EXPECT_EQ(rows("SELECT quote(label) || '|' || frequency || '|' || amount_mode || '|' || quote(amount) || '|' || "
                   "quote(keep_at_least) || '|' || start_month || '|' || coalesce(end_month, 'NULL') || '|' || "
                   "quote(stop_after_total) || '|' || quote(notes) || '|' || quote(sandbox_session_id) FROM transfers "
                   "WHERE id = " +
                   t["id"].dump())[0],
              c.stored);
  }
}

// An id written as a whole JSON number with a fraction part (2.0, 2e0) is that id.
TEST_F(TransfersTest, WholeNumberIdsWithAFractionPartAreIds) {
  struct Case {
    Json extra;
    std::string stored;  // from|to|sandbox
  };
  // Float forms such as 2.0 and 5e0 must land as integer ids in both account columns and the
  // sandbox column.
  const Case cases[] = {
      {{{"from_account_id", 1.0}}, "1|2|NULL"},
      {{{"from_account_id", 2.0}, {"to_account_id", 1.0}}, "2|1|NULL"},
      {{{"to_account_id", 5e0}}, "1|5|NULL"},
      {{{"to_account_id", 5}, {"sandbox_session_id", 1.0}}, "1|5|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra.dump());
    Json t = created(monthly(c.extra));
    EXPECT_EQ(rows("SELECT from_account_id || '|' || to_account_id || '|' || quote(sandbox_session_id) FROM transfers "
                   "WHERE id = " +
                   t["id"].dump())[0],
              c.stored);
  }
  // The edge of the signed range: -2^63 is whole and representable, 2^63 is not.
  auto low = read_transfer_body(monthly({{"from_account_id", -9223372036854775808.0}}));
  ASSERT_TRUE(low) << low.error().text();
  EXPECT_EQ(low->from_account_id, std::numeric_limits<int64_t>::min());
  auto high = read_transfer_body(monthly({{"from_account_id", 9223372036854775808.0}}));
  // The refusal comes from reading and uses the same sentence as any other unreadable from id.
  ASSERT_FALSE(high);
  EXPECT_EQ(high.error().text(), "invalid: Choose the account the money comes from.");
}

// A stored transfer is shown with exactly 15 keys. The raw moved_before column is hidden and
// folded into moved_so_far.
TEST_F(TransfersTest, TheTransferObjectShowsMovedSoFarToTheCent) {
  Json t = created(monthly({{"notes", "n"}}));
  EXPECT_EQ(t["moved_so_far"], 0.0);
  EXPECT_FALSE(t.contains("moved_before"));
  for (const char* key :
       {"id", "label", "from_account_id", "to_account_id", "frequency", "amount_mode", "amount", "keep_at_least",
        "start_month", "end_month", "stop_after_total", "moved_so_far", "notes", "sandbox_session_id", "created_at"}) {
    EXPECT_TRUE(t.contains(key)) << key;
  }
  EXPECT_EQ(t.size(), 15u);
  const std::string id = t["id"].dump();
  // moved_before 10.004 plus the transfer completions, 0.003 and a NULL amount that adds nothing,
  // gives 10.007, shown as 10.01. The bill completion shares the id but is a different event type,
  // so its 50 is not counted.
  test::run_sql(plan_.db, "UPDATE transfers SET moved_before = 10.004 WHERE id = " + id +
                              "; INSERT INTO event_completions (event_type, event_id, month, amount) VALUES "
                              "('transfer', " +
                              id + ", '2025-01-01', 0.003), ('transfer', " + id + ", '2025-02-01', NULL), ('bill', " +
                              id + ", '2025-02-01', 50);");
  auto again = transfer_json(plan_.db, t["id"].get<int64_t>());
  ASSERT_TRUE(again);
  EXPECT_EQ((*again)["moved_so_far"], 10.01);
  // A missing id is reported by transfer_json itself, not by reading.
  EXPECT_EQ(transfer_json(plan_.db, 99).error().text(), "invalid: transfer 99 not found");
}

// Lowering moved_so_far below the recorded total takes the difference off moved_before first, then
// off completions from the newest month back.
TEST_F(TransfersTest, MovedSoFarBelowTheCompletionsIsTakenOffTheNewestFirst) {
  struct Case {
    double moved_so_far;
    std::string moved_before;
    std::vector<std::string> completions;  // newest first
  };
  // The total starts at 307 (7 before, plus 100 each for January, February and March). Setting 150
  // cuts 157: moved_before 7 to 0, March 100 to 0, and February 100 to 50. Setting 400 is above
  // 307, so the completions stay and moved_before takes the rest, 400 - 300 = 100. Setting 300
  // only zeroes moved_before. Setting 0.5 leaves 0.5 in January.
  const Case cases[] = {
      {150, "0.0", {"2025-03-01|0.0", "2025-02-01|50.0", "2025-01-01|100.0"}},
      {400, "100.0", {"2025-03-01|100.0", "2025-02-01|100.0", "2025-01-01|100.0"}},
      {300, "0.0", {"2025-03-01|100.0", "2025-02-01|100.0", "2025-01-01|100.0"}},
      {0, "0.0", {"2025-03-01|0.0", "2025-02-01|0.0", "2025-01-01|0.0"}},
      {0.5, "0.0", {"2025-03-01|0.0", "2025-02-01|0.0", "2025-01-01|0.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moved_so_far);
    // Each case starts from one new transfer, so earlier cuts do not carry over.
    test::run_sql(plan_.db, "DELETE FROM event_completions; DELETE FROM transfers;");
    Json t = created(monthly({}));
    const std::string id = t["id"].dump();
    test::run_sql(plan_.db, "UPDATE transfers SET moved_before = 7 WHERE id = " + id +
                                "; INSERT INTO event_completions (event_type, event_id, month, amount) VALUES "
                                "('transfer', " +
                                id + ", '2025-01-01', 100), ('transfer', " + id +
                                ", '2025-03-01', 100), ('transfer', " + id + ", '2025-02-01', 100), ('transfer', " +
                                id + ", '2025-04-01', NULL);");
    auto read = read_transfer_body(monthly({}));
    ASSERT_TRUE(read);
    // The last argument is the requested moved_so_far. Here it is always set, unlike the
    // std::nullopt edits further down.
    auto edited = edit_transfer(plan_.db, t["id"].get<int64_t>(), *read, c.moved_so_far);
    ASSERT_TRUE(edited) << edited.error().text();
    EXPECT_EQ((*edited)["moved_so_far"], c.moved_so_far);
    EXPECT_EQ(rows("SELECT CAST(moved_before AS TEXT) FROM transfers")[0], c.moved_before);
    EXPECT_EQ(rows("SELECT month || '|' || amount FROM event_completions WHERE amount IS NOT NULL ORDER BY month DESC"),
              c.completions);
    // The April completion with a NULL amount is never rewritten or removed.
    EXPECT_EQ(rows("SELECT CAST(count(*) AS TEXT) FROM event_completions WHERE amount IS NULL")[0], "1");
  }
}

// db_snapshot captures the whole database, so any partial write by a refused edit would show up.
TEST_F(TransfersTest, ARefusedUpdateLeavesTheTransferAsItWas) {
  Json t = created(monthly({}));
  const int64_t id = t["id"].get<int64_t>();
  test::run_sql(plan_.db, "INSERT INTO event_completions (event_type, event_id, month, amount) VALUES ('transfer', " +
                              std::to_string(id) + ", '2025-01-01', 40);");
  const std::string before = test::db_snapshot(plan_.db);
  struct Case {
    int64_t id;
    Json body;
    std::optional<double> moved_so_far;
    std::string text;
  };
  const Case cases[] = {
      {id, monthly({{"amount", 300}, {"label", "New"}}), -1, "invalid: Moved so far can't be less than $0."},
      {id, monthly({{"to_account_id", 3}}), 10,
       "invalid: A monthly transfer moves money between checking, savings, "
       "investment or other accounts. To pay a card every month, use its "
       "payment on the Bills page."},
      {99, monthly({}), std::nullopt, "invalid: transfer 99 not found"},
      // The missing transfer is reported before the body's own faults.
      {99, monthly({{"amount", 0}}), std::nullopt, "invalid: transfer 99 not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = read_transfer_body(c.body);
    // Every body here passes reading, amount 0 included. The refusals must come from
    // edit_transfer.
    ASSERT_TRUE(read);
    auto edited = edit_transfer(plan_.db, c.id, *read, c.moved_so_far);
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error().text(), c.text);
    EXPECT_EQ(test::db_snapshot(plan_.db), before);
  }
}

// The transfer lives in sandbox 1 with notes "old" and keep 10. The changes cover live and sandbox
// amount and keep rows plus a live one-month pause. The body's null sandbox must not move the
// transfer, and its missing notes must clear them.
TEST_F(TransfersTest, AnUpdateRewritesEveryFieldButItsSandboxAndDropsChangesThatNoLongerFit) {
  Json t = created(monthly({{"sandbox_session_id", 1}, {"notes", "old"}, {"keep_at_least", 10}}));
  const std::string id = t["id"].dump();
  const std::string changes =
      "DELETE FROM transfer_changes; INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, "
      "one_month, sandbox_session_id) VALUES (" +
      id + ", '2025-02-01', 'amount', 50, 0, NULL), (" + id + ", '2025-02-01', 'keep', 5, 0, NULL), (" + id +
      ", '2025-03-01', 'pause', NULL, 1, NULL), (" + id + ", '2025-02-01', 'amount', 60, 0, 1), (" + id +
      ", '2025-02-01', 'keep', 6, 0, 1);";
  // ORDER BY 1 sorts by the joined text, which is why each kept list is alphabetical.
  const std::string kinds = "SELECT kind || '|' || quote(sandbox_session_id) FROM transfer_changes ORDER BY 1";
  struct Case {
    Json body;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {monthly({{"amount", 200}}), {"amount|1", "amount|NULL", "keep|1", "keep|NULL", "pause|NULL"}},
      // Once: the live plan's amounts and keeps go; the sandbox's and the pause stay.
      {body({{"amount", 200}}), {"amount|1", "keep|1", "pause|NULL"}},
      // Above: every amount change goes, in every plan layer.
      {monthly({{"amount_mode", "above"}, {"keep_at_least", 20}}), {"keep|1", "keep|NULL", "pause|NULL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    // The changes are reset before each case because the previous edit may have deleted some. The
    // transfer itself keeps each edit, so case two turns it one-time and case three makes it
    // monthly again.
    test::run_sql(plan_.db, changes);
    Json b = c.body;
    // Clearing the sandbox in the body checks that an edit leaves the transfer's sandbox as it is.
    b["sandbox_session_id"] = nullptr;
    auto read = read_transfer_body(b);
    ASSERT_TRUE(read);
    auto edited = edit_transfer(plan_.db, t["id"].get<int64_t>(), *read, std::nullopt);
    ASSERT_TRUE(edited) << edited.error().text();
    EXPECT_EQ((*edited)["sandbox_session_id"], 1);
    EXPECT_EQ((*edited)["notes"], nullptr);
    // A body without a frequency is a one-time transfer (reading a missing key of a const object
    // is undefined, so ask with a default).
    EXPECT_EQ((*edited)["frequency"], c.body.value("frequency", Json("once")));
    EXPECT_EQ(rows(kinds), c.kept);
  }
}

// Only the ids named in replace_change_ids are deleted, and only if they are lasting (one_month 0)
// amount or keep changes of the edited transfer.
TEST_F(TransfersTest, AnUpdateReplacesOnlyTheNamedLastingAmountAndKeepChangesOfItsTransfer) {
  Json t = created(monthly({}));
  Json other = created(monthly({{"amount", 5}}));
  const std::string id = t["id"].dump();
  const std::string other_id = other["id"].dump();
  // Ids 1-4 belong to the edited transfer, 5 to the other one.
  const std::string changes =
      "DELETE FROM transfer_changes; INSERT INTO transfer_changes (id, transfer_id, effective_month, kind, value, "
      "one_month) VALUES (1, " + id + ", '2025-02-01', 'amount', 600, 0), (2, " + id +
      ", '2025-03-01', 'amount', 70, 1), (3, " + id + ", '2025-04-01', 'keep', 20, 0), (4, " + id +
      ", '2025-05-01', 'amount', 800, 0), (5, " + other_id + ", '2025-02-01', 'amount', 9, 0);";
  struct Case {
    Json replace;
    std::vector<std::string> kept;
  };
  // Id 3 is a lasting keep change, so naming it removes it. Id 2 is one-month only and id 5
  // belongs to the other transfer, so both survive. A list that is not made of whole-number ids
  // still reads successfully and replaces nothing.
  const Case cases[] = {
      {Json::array({1}), {"2", "3", "4", "5"}},
      {Json::array({1, 3, 4}), {"2", "5"}},
      // A one-month change and another transfer's change are never taken this way.
      {Json::array({2, 5}), {"1", "2", "3", "4", "5"}},
      // Not a list of ids: nothing is replaced.
      {Json("1"), {"1", "2", "3", "4", "5"}},
      {Json::array({"1", 1.5}), {"1", "2", "3", "4", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replace.dump());
    // Fixed ids are inserted again each case, so the kept lists can name them directly.
    test::run_sql(plan_.db, changes);
    auto read = read_transfer_body(monthly({{"amount", 700}, {"replace_change_ids", c.replace}}));
    ASSERT_TRUE(read);
    auto edited = edit_transfer(plan_.db, t["id"].get<int64_t>(), *read, std::nullopt);
    ASSERT_TRUE(edited) << edited.error().text();
    // The amount is written whatever the replacement list did.
    EXPECT_EQ((*edited)["amount"], 700);
    EXPECT_EQ(rows("SELECT CAST(id AS TEXT) FROM transfer_changes ORDER BY id"), c.kept);
  }
}

// The list names a valid lasting change, but amount 0 is refused, and change 1 must survive the
// refused edit.
TEST_F(TransfersTest, ARefusedUpdateReplacesNoChange) {
  Json t = created(monthly({}));
  test::run_sql(plan_.db, "INSERT INTO transfer_changes (id, transfer_id, effective_month, kind, value, one_month) "
                          "VALUES (1, " + t["id"].dump() + ", '2025-02-01', 'amount', 600, 0);");
  auto read = read_transfer_body(monthly({{"amount", 0}, {"replace_change_ids", Json::array({1})}}));
  ASSERT_TRUE(read);
  EXPECT_FALSE(edit_transfer(plan_.db, t["id"].get<int64_t>(), *read, std::nullopt));
  EXPECT_EQ(rows("SELECT CAST(id AS TEXT) FROM transfer_changes"), std::vector<std::string>{"1"});
}

// The bill completion shares the removed transfer's id but not its event type, so it must stay.
// The other transfer's completion and change must stay as well.
TEST_F(TransfersTest, RemovingATransferTakesItsCompletionsAndChangesOnly) {
  Json t = created(monthly({}));
  Json other = created(monthly({{"amount", 5}}));
  const std::string id = t["id"].dump();
  const std::string other_id = other["id"].dump();
  test::run_sql(plan_.db, "INSERT INTO event_completions (event_type, event_id, month, amount) VALUES ('transfer', " +
                              id + ", '2025-01-01', 10), ('bill', " + id + ", '2025-01-01', NULL), ('transfer', " +
                              other_id +
                              ", '2025-01-01', 3);"
                              "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value) VALUES (" +
                              id + ", '2025-02-01', 'amount', 50), (" + other_id + ", '2025-02-01', 'amount', 7);");
  ASSERT_TRUE(remove_transfer(plan_.db, t["id"].get<int64_t>()));
  EXPECT_EQ(rows("SELECT group_concat(id) FROM transfers")[0], other_id);
  EXPECT_EQ(rows("SELECT event_type || ' ' || event_id FROM event_completions ORDER BY id"),
            (std::vector<std::string>{"bill " + id, "transfer " + other_id}));
  EXPECT_EQ(rows("SELECT group_concat(transfer_id) FROM transfer_changes")[0], other_id);

  const std::string before = test::db_snapshot(plan_.db);
  // A second removal of a missing id must change nothing and must not leave a transaction open on
  // the connection.
  auto missing = remove_transfer(plan_.db, 99);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "invalid: transfer 99 not found");
  EXPECT_EQ(test::db_snapshot(plan_.db), before);
  EXPECT_FALSE(plan_.db.in_transaction());
}

}  // namespace
}  // namespace tr
