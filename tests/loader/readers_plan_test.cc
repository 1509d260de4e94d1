/*
 * Checks the readers that turn rows of accounts, scenarios, income streams and bills into typed
 * structs. The tests cover which rows each reader keeps, how stored values convert, and the exact
 * error text when a value has the wrong type or a date will not parse. Most tests add rows to the
 * PlanDb fixture's database with run_sql. The NoSchema tests build their own in-memory tables to
 * cover bare or older layouts. Readers given a sandbox id return the live rows, whose sandbox is
 * NULL, plus that session's rows; nullopt returns the live rows only.
 */
#include "db-loader/readers_plan.h"

#include <gtest/gtest.h>

#include "db-loader/readers_common.h"
#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using namespace std::chrono;

using test::ymd;

// Each test gets its own fixture object, whose db member the test writes into. That database
// already holds scenario 1, "Current", marked as baseline, as ScenariosAllLoaded expects.
class PlanReaders : public ::testing::Test, protected test::PlanDb {
};

using test::memory_db;

// Collects each element's id in the order the reader returned them, so a comparison against a
// literal list also checks the order. It accepts any range whose elements have an id member.
std::vector<int64_t> ids_of(const auto& list) {
  std::vector<int64_t> ids;
  for (const auto& x : list) ids.push_back(x.id);
  return ids;
}

// Row 2 is inactive and row 3 has cc_is_autopay stored as 2. Rows 1 and 4 leave card-only columns
// NULL, so they read as nullopt.
TEST_F(PlanReaders, AccountsActiveOnlyWithAutopayAndStrictKinds) {
  test::run_sql(db, R"(
    INSERT INTO accounts (id, name, type, current_balance, is_active, cc_is_autopay, credit_limit, cc_closing_day,
                          cc_payment_type, interest_rate, loc_payment_type)
      VALUES (1, 'Checking', 'checking', 100, 1, 0, NULL, NULL, 'full', NULL, NULL),
             (2, 'Closed', 'savings', 5, 0, 0, NULL, NULL, 'full', NULL, NULL),
             (3, 'Card', 'credit_card', -250.5, 1, 2, 5000, 20, 'minimum', 0.19, NULL),
             (4, 'Line', 'line_of_credit', 0, 1, 1, 1000, NULL, 'full', 0.1, 'interest_only');
  )");
  auto accounts = read_accounts(db);
  ASSERT_TRUE(accounts) << accounts.error().text();
  // Three rows remain because account 2, with is_active = 0, is dropped.
  ASSERT_EQ(accounts->size(), 3u);
  EXPECT_FALSE(accounts->contains(2));
  const Account& checking = accounts->at(1);
  EXPECT_EQ(checking.current_balance, 100.0);  // stored as an integer, read as a real
  EXPECT_FALSE(checking.cc_is_autopay);
  EXPECT_EQ(checking.credit_limit, std::nullopt);
  const Account& card = accounts->at(3);
  // Stored 2 reads true, so any nonzero value counts as set, not only 1.
  EXPECT_TRUE(card.cc_is_autopay);
  EXPECT_EQ(card.cc_closing_day, std::optional<int64_t>(20));
  EXPECT_EQ(card.cc_payment_type, std::optional<std::string>("minimum"));
  EXPECT_EQ(accounts->at(4).loc_payment_type, std::optional<std::string>("interest_only"));

  // A real where an integer belongs stops the reader.
  test::run_sql(db, "UPDATE accounts SET cc_closing_day = 2.5 WHERE id = 3;");
  // One badly typed cell fails the whole read rather than skipping account 3. Index 5 is the
  // column's position in the reader's own select list, not in the INSERT above.
  auto bad = read_accounts(db);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "sqlite: Invalid column type Real at index: 5, name: cc_closing_day");
}

// Builds a table with no defaults and leaves cc_is_autopay NULL. That NULL reads as false, unlike
// a NULL is_seasonal in bills, which fails.
TEST(PlanReadersNoSchema, AutopayNullReadsFalse) {
  auto db = memory_db(
      "CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT, type TEXT, current_balance REAL, credit_limit REAL, "
      "cc_closing_day INTEGER, cc_payment_day INTEGER, cc_payment_account_id INTEGER, cc_is_autopay INTEGER, "
      "cc_payment_type TEXT, cc_fixed_amount REAL, interest_rate REAL, cc_monthly_payment REAL, loc_payment_type "
      "TEXT, is_active INTEGER);"
      "INSERT INTO accounts (id, name, type, current_balance, is_active) VALUES (1, 'A', 'checking', 0, 1);");
  auto accounts = read_accounts(db);
  ASSERT_TRUE(accounts) << accounts.error().text();
  EXPECT_FALSE(accounts->at(1).cc_is_autopay);
}

// The result is the lowest id among scenarios flagged as baseline. In the second case, ids 7 and 3
// are flagged and 3 wins. When no scenario is flagged, or the map is empty, the result is a
// NoBaseline error.
TEST(FindBaselineScenario, LowestFlaggedIdWins) {
  // Builds a map keyed by id, every scenario named "s", with the given baseline flag.
  auto scenarios = [](std::initializer_list<std::pair<int64_t, bool>> flags) {
    std::map<int64_t, Scenario> m;
    for (auto [id, baseline] : flags) m[id] = Scenario{id, "s", baseline};
    return m;
  };
  struct Case {
    std::map<int64_t, Scenario> scenarios;
    std::optional<int64_t> baseline;
  } cases[] = {
      {scenarios({{1, true}}), 1},
      {scenarios({{1, false}, {7, true}, {3, true}}), 3},
      {scenarios({{1, false}, {2, false}}), std::nullopt},
      {scenarios({}), std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = find_baseline_scenario(c.scenarios);
    if (c.baseline) {
      // value_or(-1) turns an unexpected error into a visible mismatch instead of a throw.
      EXPECT_EQ(r.value_or(-1), *c.baseline);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().kind(), LoadError::Kind::NoBaseline);
    }
  }
}

// The reader has no filter, so the fixture's baseline scenario comes back alongside the inserted
// one.
TEST_F(PlanReaders, ScenariosAllLoaded) {
  test::run_sql(db, "INSERT INTO scenarios (id, name, is_baseline) VALUES (2, 'Move', 0);");
  auto s = read_scenarios(db);
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, (std::map<int64_t, Scenario>{{1, {1, "Current", true}}, {2, {2, "Move", false}}}));
}

// Streams 2 and 3 belong to sessions 5 and 6. Their raise months, 0 and 13, fall outside 1..12.
// Stream 4 leaves raise_month NULL.
TEST_F(PlanReaders, IncomeStreamsBySandboxWithRaiseMonthsAndAnchors) {
  test::run_sql(db, R"(
    INSERT INTO sandbox_sessions (id, label) VALUES (5, 'a'), (6, 'b');
    INSERT INTO income_streams (id, scenario_id, label, amount, frequency, pay_anchor_date, start_month, end_month,
                                raise_month, escalation_rate, sandbox_session_id)
      VALUES (1, 1, 'Pay', 2000, 'every_2_weeks', '2025-01-03', '2025-01-01', '2030-12-01', 12, 0.03, NULL),
             (2, 1, 'Rent in', 800, 'monthly', NULL, '2025-02-01', NULL, 0, NULL, 5),
             (3, 1, 'Gig', 90.5, 'monthly', NULL, '2025-03-01', NULL, 13, NULL, 6),
             (4, 1, 'Tips', 10, 'weekly', '2025-01-06', '2025-01-01', NULL, NULL, NULL, NULL);
  )");
  auto live = read_income_streams(db, std::nullopt);
  ASSERT_TRUE(live) << live.error().text();
  // Without a sandbox only the live streams 1 and 4 come back, in id order.
  EXPECT_EQ(ids_of(*live), (std::vector<int64_t>{1, 4}));
  const IncomeStream& pay = live->front();
  EXPECT_EQ(pay.label, std::optional<std::string>("Pay"));
  EXPECT_EQ(pay.start_month, ymd(2025, 1, 1));
  EXPECT_EQ(pay.end_month, std::optional(ymd(2030, 12, 1)));
  EXPECT_EQ(pay.pay_anchor_date, std::optional(ymd(2025, 1, 3)));
  // Twelve is the highest raise month that is kept.
  EXPECT_EQ(pay.raise_month, std::optional<uint32_t>(12));
  EXPECT_EQ(pay.escalation_rate, std::optional(0.03));

  auto five = read_income_streams(db, 5);
  ASSERT_TRUE(five);
  // Session 5 adds stream 2 between the live rows by id, and stream 3 of session 6 stays out.
  EXPECT_EQ(ids_of(*five), (std::vector<int64_t>{1, 2, 4}));
  EXPECT_EQ((*five)[1].raise_month, std::nullopt);  // stored 0
  auto six = read_income_streams(db, 6);
  ASSERT_TRUE(six);
  EXPECT_EQ((*six)[1].raise_month, std::nullopt);  // stored 13
}

// raise_month_of keeps only values 1 through 12. The last case is 2^32 + 5; truncating it to
// uint32_t would give 5, so the range check must happen on the 64-bit value before narrowing.
TEST(RaiseMonth, OnlyCalendarMonthsKept) {
  struct Case {
    std::optional<int64_t> stored;
    std::optional<uint32_t> read;
  } cases[] = {{std::nullopt, std::nullopt}, {0, std::nullopt}, {1, 1u}, {12, 12u}, {13, std::nullopt},
               {-3, std::nullopt}, {int64_t{1} << 32 | 5, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(raise_month_of(c.stored), c.read);
}

// Each case runs on its own file database in a fresh temporary directory, so rows from one case
// never reach the next. Pay anchor errors name the column and the stored text, while start and end
// month errors carry only the parser's message. When the anchor and the start month are both bad,
// the anchor is the one reported.
TEST_F(PlanReaders, BadStoredDatesNameTheirText) {
  struct Case {
    const char* name;
    const char* sql;
    const char* text;
  } cases[] = {
      {"income anchor",
       "INSERT INTO income_streams (scenario_id, label, amount, frequency, pay_anchor_date, start_month) "
       "VALUES (1, 'Pay', 1, 'weekly', '2024-02-30', 'bad');",
       "month parse: pay_anchor_date 2024-02-30: input is out of range"},
      {"income start", "INSERT INTO income_streams (scenario_id, label, amount, frequency, start_month) "
                       "VALUES (1, 'Pay', 1, 'monthly', 'bad');",
       "month parse: input contains invalid characters"},
      {"income end", "INSERT INTO income_streams (scenario_id, label, amount, frequency, start_month, end_month) "
                     "VALUES (1, 'Pay', 1, 'monthly', '2025-01-01', '2025-01');",
       "month parse: premature end of input"},
      {"bill anchor first",
       "INSERT INTO bills (label, default_amount, frequency, pay_anchor_date, start_month) "
       "VALUES ('Gym', 1, 'every_2_weeks', '2025-1-01', '2025-13-01');",
       "month parse: pay_anchor_date 2025-1-01: input contains invalid characters"},
      {"bill origination", "INSERT INTO bills (label, default_amount, frequency, start_month, loan_origination_date) "
                           "VALUES ('Car', 1, 'monthly', '2025-01-01', '2025-01-01 ');",
       "month parse: trailing input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir d;
    auto conn = test::open_v8_db(d.file("case.db"));
    test::run_sql(conn, c.sql);
    auto income = read_income_streams(conn, std::nullopt);
    auto bills = read_bills(conn, std::nullopt);
    // The income reader is checked first. In the bill cases the income table is empty, so the
    // error comes from the bills reader.
    const LoadError* e = !income ? &income.error() : !bills ? &bills.error() : nullptr;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind(), LoadError::Kind::MonthParse);
    EXPECT_EQ(e->text(), c.text);
  }
}

// Bill 2 is inactive; bills 3 and 4 belong to sessions 5 and 6. Bill 3 stores flag values of 2 and
// 3 and raise month 7.
TEST_F(PlanReaders, BillsActiveBySandboxWithFlags) {
  test::run_sql(db, R"(
    INSERT INTO sandbox_sessions (id, label) VALUES (5, 'a'), (6, 'b');
    INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Card', 'credit_card');
    INSERT INTO bills (id, label, category, default_amount, frequency, start_month, end_month, is_seasonal,
                       pay_from_account_id, pay_to_account_id, loan_is_amortized, loan_original_principal,
                       loan_annual_rate, loan_term_months, loan_origination_date, escalation_rate,
                       is_auto_generated, auto_source_account_id, is_envelope, raise_month, is_active,
                       sandbox_session_id)
      VALUES (1, 'Loan', 'Car', 300, 'monthly', '2025-01-01', '2029-12-01', 0, 1, NULL, 1, 15000, 0.05, 60,
              '2024-12-15', NULL, 0, NULL, 0, NULL, 1, NULL),
              (2, 'Old', NULL, 10, 'monthly', '2025-01-01', NULL, 0, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL,
               0, NULL, 0, NULL, 0, NULL),
              (3, 'Card payment', NULL, 100, 'monthly', '2025-01-01', NULL, 2, 1, 2, 0, NULL, NULL, NULL, NULL,
               0.02, 1, 2, 3, 7, 1, 5),
              (4, 'Other sandbox', NULL, 5, 'monthly', '2025-01-01', NULL, 0, NULL, NULL, 0, NULL, NULL, NULL,
               NULL, NULL, 0, NULL, 0, NULL, 1, 6);
  )");
  auto live = read_bills(db, std::nullopt);
  ASSERT_TRUE(live) << live.error().text();
  // Only bill 1 is active and live.
  EXPECT_EQ(ids_of(*live), (std::vector<int64_t>{1}));
  const Bill& loan = live->front();
  EXPECT_EQ(loan.category, std::optional<std::string>("Car"));
  EXPECT_TRUE(loan.loan_is_amortized);
  EXPECT_EQ(loan.loan_term_months, std::optional<int64_t>(60));
  // Month columns hold the first of the month, but the origination date keeps day 15.
  EXPECT_EQ(loan.loan_origination_date, std::optional(ymd(2024, 12, 15)));  // the stored day is kept
  EXPECT_EQ(loan.end_month, std::optional(ymd(2029, 12, 1)));

  auto five = read_bills(db, 5);
  ASSERT_TRUE(five);
  // Session 5 adds bill 3 only. Bill 2 stays out because it is inactive, and bill 4 because it
  // belongs to session 6.
  EXPECT_EQ(ids_of(*five), (std::vector<int64_t>{1, 3}));
  const Bill& payment = (*five)[1];
  EXPECT_TRUE(payment.is_seasonal);  // stored 2
  EXPECT_TRUE(payment.is_auto_generated);
  EXPECT_TRUE(payment.is_envelope);  // stored 3
  EXPECT_EQ(payment.pay_to_account_id, std::optional<int64_t>(2));
  EXPECT_EQ(payment.auto_source_account_id, std::optional<int64_t>(2));
  EXPECT_EQ(payment.raise_month, std::optional<uint32_t>(7));
}

// A bills table as it was before the yearly raise and the pay anchor, without NOT NULL.
constexpr const char* kOldBills =
    "CREATE TABLE bills (id INTEGER PRIMARY KEY, label TEXT, category TEXT, default_amount REAL, frequency TEXT, "
    "start_month TEXT, end_month TEXT, is_seasonal INTEGER, pay_from_account_id INTEGER, loan_is_amortized INTEGER, "
    "loan_original_principal REAL, loan_annual_rate REAL, loan_term_months INTEGER, loan_origination_date TEXT, "
    "escalation_rate REAL, is_auto_generated INTEGER, auto_source_account_id INTEGER, pay_to_account_id INTEGER, "
    "is_envelope INTEGER, is_active INTEGER, sandbox_session_id INTEGER);";

// The old tables lack raise_month, pay_anchor_date and several other columns, and every cell may
// be NULL.
TEST(PlanReadersNoSchema, MissingOptionalColumnsReadAsAbsentAndNullFlagsFail) {
  auto db = memory_db(std::string(kOldBills) +
                      "CREATE TABLE income_streams (id INTEGER PRIMARY KEY, scenario_id INTEGER, label TEXT, "
                      "amount REAL, frequency TEXT, start_month TEXT, end_month TEXT, deposit_account_id INTEGER, "
                      "escalation_rate REAL, sandbox_session_id INTEGER);"
                      "INSERT INTO bills VALUES (1, 'Rent', NULL, 100, 'monthly', '2025-01-01', NULL, 0, NULL, 0, "
                      "NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, 0, 1, NULL);"
                      "INSERT INTO income_streams VALUES (1, 1, NULL, 10, 'monthly', '2025-01-01', NULL, NULL, NULL, "
                      "NULL);");
  // column_or_null gives back the column's name when the table has the column. Otherwise it gives
  // the text NULL, which also happens when the table does not exist.
  EXPECT_EQ(column_or_null(db, "bills", "raise_month"), "NULL");
  EXPECT_EQ(column_or_null(db, "bills", "label"), "label");
  EXPECT_EQ(column_or_null(db, "no_such_table", "label"), "NULL");
  auto bills = read_bills(db, std::nullopt);
  ASSERT_TRUE(bills) << bills.error().text();
  // The missing raise_month and pay_anchor_date columns read as absent instead of failing the
  // read.
  EXPECT_EQ(bills->front().raise_month, std::nullopt);
  EXPECT_EQ(bills->front().pay_anchor_date, std::nullopt);
  auto income = read_income_streams(db, std::nullopt);
  ASSERT_TRUE(income) << income.error().text();
  EXPECT_EQ(income->front().label, std::nullopt);
  EXPECT_EQ(income->front().raise_month, std::nullopt);

  // Flags such as is_seasonal must hold a value here, so a NULL at select index 7 fails the read.
  test::run_sql(db, "UPDATE bills SET is_seasonal = NULL;");
  auto bad = read_bills(db, std::nullopt);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "sqlite: Invalid column type Null at index: 7, name: is_seasonal");

  // The accounts table was never created, so the SQLite error passes through with the "sqlite: "
  // prefix.
  auto missing = read_accounts(db);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "sqlite: no such table: accounts");
}

}  // namespace
}  // namespace tr
