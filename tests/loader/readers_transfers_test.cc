/*
 * Checks the transfer readers: transfers with their scheduled changes, completion totals per
 * transfer, the default account from user settings, and envelope spending per bill and month. The
 * fixture seeds two accounts, four transfers and six changes. Transfers 1 and 2 are live, while 3
 * and 4 belong to sandbox sessions 3 and 4. The changes mix live and sandbox rows, which lets the
 * tests check both filtering and ordering.
 */
#include "db-loader/readers_transfers.h"

#include <gtest/gtest.h>

#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using namespace std::chrono;

using test::ymd;

class TransferReaders : public ::testing::Test, protected test::PlanDb {
 protected:
  // Transfer 1 gets live changes 12 and 10, a session 3 pause (11) and a session 4 end (14).
  // Transfer 2 gets one live keep change, and transfer 3 one change in session 3.
  void SetUp() override {
    test::run_sql(db, R"(
      INSERT INTO sandbox_sessions (id, label) VALUES (3, 'a'), (4, 'b');
      INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Savings', 'savings');
      INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, keep_at_least,
                             start_month, end_month, stop_after_total, moved_before, sandbox_session_id)
        VALUES (1, 'Save', 1, 2, 'monthly', 'fixed', 200, NULL, '2025-01-01', NULL, 5000, 150, NULL),
               (2, 'Sweep', 1, 2, 'monthly', 'above', NULL, 3000, '2025-02-01', '2026-01-01', NULL, 0, NULL),
               (3, 'Once', 2, 1, 'once', 'fixed', 75.5, NULL, '2025-05-01', '2025-05-01', NULL, 0, 3),
               (4, 'Other', 2, 1, 'monthly', 'fixed', 1, NULL, '2025-05-01', NULL, NULL, 0, 4);
      INSERT INTO transfer_changes (id, transfer_id, effective_month, kind, value, one_month, sandbox_session_id)
        VALUES (10, 1, '2025-06-01', 'amount', 250, 0, NULL),
               (11, 1, '2025-04-01', 'pause', NULL, 1, 3),
               (12, 1, '2025-04-01', 'amount', 220, 0, NULL),
               (13, 2, '2025-09-01', 'keep', 3500, 0, NULL),
               (14, 1, '2025-03-01', 'ends', NULL, 0, 4),
               (15, 3, '2025-05-01', 'amount', 80, 1, 3);
    )");
  }
};

// Live reading drops changes 11 and 14. The remaining changes come back sorted by effective month,
// so April's 12 precedes June's 10 despite their ids.
TEST_F(TransferReaders, LiveTransfersWithTheirChanges) {
  auto live = read_transfers(db, std::nullopt);
  ASSERT_TRUE(live) << live.error().text();
  ASSERT_EQ(live->size(), 2u);
  // Frequency "monthly" gives is_once false and mode "fixed" gives is_above false.
  // stop_after_total is 5000 and moved_before is 150.
  const Transfer expected_save{1, "Save", 1, 2, false, false, 200.0, std::nullopt, ymd(2025, 1, 1), std::nullopt,
                               5000.0, 150.0,
                               {{12, ymd(2025, 4, 1), TransferChangeKind::amount, 220.0, false, false},
                                {10, ymd(2025, 6, 1), TransferChangeKind::amount, 250.0, false, false}}};
  EXPECT_EQ((*live)[0], expected_save);
  const Transfer& sweep = (*live)[1];
  // Mode "above" sets is_above, and the NULL amount stays absent while keep_at_least carries the
  // threshold.
  EXPECT_TRUE(sweep.is_above);
  EXPECT_EQ(sweep.amount, std::nullopt);
  EXPECT_EQ(sweep.keep_at_least, std::optional(3000.0));
  EXPECT_EQ(sweep.end_month, std::optional(ymd(2026, 1, 1)));
  ASSERT_EQ(sweep.changes.size(), 1u);
  EXPECT_EQ(sweep.changes[0].kind, TransferChangeKind::keep);
}

// Session 3 yields transfers 1, 2 and 3. For transfer 1 the order is 12, 11, 10: within April the
// live change comes before the sandbox one, and change 14 of session 4 stays out.
TEST_F(TransferReaders, SandboxChangesLandOnLiveTransfersAfterLiveOnes) {
  auto sandbox = read_transfers(db, 3);
  ASSERT_TRUE(sandbox) << sandbox.error().text();
  ASSERT_EQ(sandbox->size(), 3u);
  const auto& save = (*sandbox)[0].changes;
  ASSERT_EQ(save.size(), 3u);
  EXPECT_EQ(save[0].id, 12);  // live first within the month
  EXPECT_EQ(save[1].id, 11);
  EXPECT_TRUE(save[1].is_sandbox);
  EXPECT_TRUE(save[1].one_month);
  EXPECT_EQ(save[1].kind, TransferChangeKind::pause);
  EXPECT_EQ(save[1].value, std::nullopt);
  const Transfer& once = (*sandbox)[2];
  // Frequency "once" sets is_once.
  EXPECT_TRUE(once.is_once);
  EXPECT_EQ(once.changes.size(), 1u);
}

// Transfer tables without their CHECKs, to store what the program never writes itself.
constexpr const char* kLooseTransfers =
    "CREATE TABLE transfers (id INTEGER PRIMARY KEY, label TEXT, from_account_id INTEGER, to_account_id INTEGER, "
    "frequency TEXT, amount_mode TEXT, amount REAL, keep_at_least REAL, start_month TEXT, end_month TEXT, "
    "stop_after_total REAL, moved_before REAL, sandbox_session_id INTEGER);"
    "CREATE TABLE transfer_changes (id INTEGER PRIMARY KEY, transfer_id INTEGER, effective_month TEXT, kind TEXT, "
    "value REAL, one_month INTEGER, sandbox_session_id INTEGER);";

// Loose tables accept values the checked schema would reject. Kind texts match case-sensitively,
// so "Once" and "Above" leave both flags false. A change whose transfer does not exist is dropped.
// Its month and kind still have to parse, though, because their errors come first: in the fourth
// case the orphan's 2025-02-30 is reported before the transfer's bad start month.
TEST(TransferReadersLoose, ExactTextsOrphansAndErrorOrder) {
  struct Case {
    const char* name;
    const char* rows;
    std::optional<std::string> error;
  } cases[] = {
      {"capital letters are not the kinds",
       "INSERT INTO transfers VALUES (1, NULL, 1, 2, 'Once', 'Above', 5, NULL, '2025-01-01', NULL, NULL, 0, NULL);",
       std::nullopt},
      {"orphan change dropped",
       "INSERT INTO transfers VALUES (1, NULL, 1, 2, 'monthly', 'fixed', 5, NULL, '2025-01-01', NULL, NULL, 0, NULL);"
       "INSERT INTO transfer_changes VALUES (1, 99, '2025-02-01', 'amount', 1, 0, NULL);",
       std::nullopt},
      {"unknown kind",
       "INSERT INTO transfer_changes VALUES (1, 1, '2025-02-01', 'Pause', NULL, 1, NULL);",
       "month parse: unknown transfer change kind Pause"},
      {"bad change reported before bad transfer month",
       "INSERT INTO transfers VALUES (1, NULL, 1, 2, 'monthly', 'fixed', 5, NULL, 'bad', NULL, NULL, 0, NULL);"
       "INSERT INTO transfer_changes VALUES (1, 7, '2025-02-30', 'amount', 1, 0, NULL);",
       "month parse: input is out of range"},
      {"bad end month",
       "INSERT INTO transfers VALUES (1, NULL, 1, 2, 'monthly', 'fixed', 5, NULL, '2025-01-01', '2025-1-01', NULL, 0, "
       "NULL);",
       "month parse: input contains invalid characters"},
      {"moved_before is required",
       "INSERT INTO transfers VALUES (1, NULL, 1, 2, 'monthly', 'fixed', 5, NULL, '2025-01-01', NULL, NULL, NULL, "
       "NULL);",
       "sqlite: Invalid column type Null at index: 11, name: moved_before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new in-memory database.
    auto db = DbConnection::open(":memory:", DbConnection::kReadWriteCreate);
    ASSERT_TRUE(db);
    test::run_sql(*db, std::string(kLooseTransfers) + c.rows);
    auto r = read_transfers(*db, std::nullopt);
    if (!c.error) {
      ASSERT_TRUE(r) << r.error().text();
      ASSERT_EQ(r->size(), 1u);
      // Both success cases expect one transfer with false flags, no changes and a NULL label.
      EXPECT_FALSE(r->front().is_once);
      EXPECT_FALSE(r->front().is_above);
      EXPECT_TRUE(r->front().changes.empty());
      EXPECT_EQ(r->front().label, std::nullopt);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().text(), *c.error);
    }
  }
}

// Only transfer completions with an amount count. Transfer 1 sums 200 + 210.5 = 410.5. Transfer
// 2's NULL amount leaves it out of the map, and the bill row is ignored.
TEST_F(TransferReaders, CompletionTotalsCountOnlyMarksWithAmounts) {
  test::run_sql(db, R"(
    INSERT INTO event_completions (event_type, event_id, month, occurrence, amount)
      VALUES ('transfer', 1, '2025-01-01', 0, 200), ('transfer', 1, '2025-02-01', 0, 210.5),
             ('transfer', 2, '2025-01-01', 0, NULL), ('bill', 1, '2025-01-01', 0, 99);
  )");
  auto totals = read_transfer_completion_totals(db);
  ASSERT_TRUE(totals) << totals.error().text();
  EXPECT_EQ(*totals, (std::map<int64_t, double>{{1, 410.5}}));
}

// The cases run in order on the same database, each on top of the previous one's changes. The
// fixture's row starts with no default account. After the insert, the row with id 0 decides the
// answer. Once every row is deleted, the result is nullopt rather than an error.
TEST_F(TransferReaders, DefaultAccountFromTheFirstSettingsRow) {
  struct Case {
    const char* sql;
    std::optional<int64_t> account;
  } cases[] = {
      {"", std::nullopt},
      {"UPDATE user_settings SET default_account_id = 2;", 2},
      {"INSERT INTO user_settings (id, projection_end_year, default_account_id) VALUES (0, 2070, 1);", 1},
      {"DELETE FROM user_settings;", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    test::run_sql(db, c.sql);
    auto r = read_default_account(db);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(*r, c.account);
  }
}

// Spending sums per bill and month over entries stored as exactly "YYYY-MM-01" from the asked
// month onwards. For January, bill 1 gives 12.5 + 30 = 42.5. The 2025-01-15, 2025-4-01, "soon" and
// 2025-13-01 rows are skipped without failing the read, as is the December row before the month.
TEST_F(TransferReaders, MonthSpendingByBillAndMonthFromTheMonthOn) {
  test::run_sql(db, R"(
    INSERT INTO bills (id, label, default_amount, frequency, start_month, is_envelope)
      VALUES (1, 'Food', 400, 'monthly', '2025-01-01', 1), (2, 'Fun', 100, 'monthly', '2025-01-01', 1);
    INSERT INTO spending_entries (bill_id, month, amount) VALUES (1, '2025-01-01', 12.5), (1, '2025-01-01', 30),
           (2, '2025-01-01', 5), (2, '2025-02-01', 70), (1, '2025-01-15', 1000), (1, '2024-12-01', 9),
           (1, '2025-04-01', 8), (2, '2025-4-01', 6), (2, 'soon', 7), (2, '2025-13-01', 3);
  )");
  using Spending = std::map<std::pair<int64_t, Date>, double>;
  const Date jan = ymd(2025, 1, 1);
  const Date feb = ymd(2025, 2, 1);
  const Date apr = ymd(2025, 4, 1);
  // Only rows kept on a month's first day as "YYYY-MM-01" count; earlier months are left out.
  struct Case {
    Date month;
    Spending spending;
  } cases[] = {
      {jan, {{{1, jan}, 42.5}, {{2, jan}, 5.0}, {{2, feb}, 70.0}, {{1, apr}, 8.0}}},
      {ymd(2025, 1, 15), {{{1, jan}, 42.5}, {{2, jan}, 5.0}, {{2, feb}, 70.0}, {{1, apr}, 8.0}}},  // the day is ignored
      {feb, {{{2, feb}, 70.0}, {{1, apr}, 8.0}}},
      {ymd(2025, 3, 1), {{{1, apr}, 8.0}}},
      {ymd(2025, 5, 1), {}},
  };
  for (const auto& c : cases) {
    // The 15 January case returns the same map as 1 January because only the asked month's year
    // and month matter.
    auto r = read_month_spending(db, c.month);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(*r, c.spending);
  }
}

}  // namespace
}  // namespace tr
