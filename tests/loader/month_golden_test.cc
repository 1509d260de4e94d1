// The whole this-month answer of a small plan, compared with the texts kept under tests/golden.
// After a deliberate change of the answer, run with TR_UPDATE_GOLDEN=1 to rewrite them, and
// review the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/dates.h"
#include "tests/support/large_plan.h"
#include "tests/support/source_dir.h"
#include "tests/support/temp_dir.h"
#include "tests/support/this_month_answer.h"

namespace tr {
namespace {

using test::ym;

std::filesystem::path golden_path(const std::string& name) {
  return test::source_dir() / "tests" / "golden" / name;
}

// A month of a household: pay every two weeks and twice a month, a raise, rent paid already, a
// card paid by its minimum, an envelope with spending, a gym paid every two weeks, one-time
// items and three transfers, one of them done.
constexpr const char* kMonthPlan = R"(
  INSERT INTO accounts (id, name, type, current_balance, interest_rate, cc_payment_type) VALUES
    (1, 'Checking', 'checking', 5000, NULL, 'full'),
    (2, 'Savings', 'savings', 1000, 0.03, 'full'),
    (3, 'Visa', 'credit_card', 800, 0.2, 'minimum');
  UPDATE user_settings SET default_account_id = 1;
  INSERT INTO income_streams (id, scenario_id, label, amount, frequency, pay_anchor_date, start_month,
                              deposit_account_id, escalation_rate, raise_month) VALUES
    (1, 1, 'Salary', 2500, 'every_2_weeks', '2025-01-03', '2024-01-01', 1, NULL, NULL),
    (2, 1, 'Side gig', 300.125, 'twice_a_month', NULL, '2024-06-01', 1, NULL, NULL),
    (3, 1, 'Pension', 400, 'monthly', NULL, '2023-01-01', 2, 0.02, 1);
  INSERT INTO bills (id, label, category, default_amount, frequency, pay_anchor_date, start_month, end_month,
                     pay_from_account_id, pay_to_account_id, is_seasonal, is_auto_generated, is_locked, is_envelope,
                     escalation_rate) VALUES
    (1, 'Rent', 'Housing', 1400, 'monthly', NULL, '2024-01-01', NULL, 1, NULL, 0, 0, 1, 0, NULL),
    (2, 'Visa payment', NULL, 25, 'monthly', NULL, '2024-01-01', NULL, 1, 3, 0, 1, 0, 0, NULL),
    (3, 'Groceries', 'Food', 400, 'monthly', NULL, '2024-01-01', NULL, 1, NULL, 0, 0, 0, 1, NULL),
    (4, 'Gym', 'Health', 20, 'every_2_weeks', '2025-01-10', '2024-01-01', '2026-12-01', 1, NULL, 0, 0, 0, 0, NULL),
    (5, 'Heating', 'Housing', 90, 'monthly', NULL, '2024-01-01', NULL, 1, NULL, 1, 0, 0, 0, 0.035);
  INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (5, 2, 140), (5, 3, 120.5);
  INSERT INTO spending_entries (id, bill_id, month, amount, label) VALUES
    (1, 3, '2025-03-01', 55.25, 'Market'), (2, 3, '2025-03-01', 30, NULL);
  INSERT INTO one_time_income (id, label, amount, planned_month, deposit_account_id) VALUES
    (1, 'Tax refund', 620, '2025-03-01', 1), (2, 'Gift', 50, '2025-02-01', NULL);
  INSERT INTO one_time_expenses (id, label, amount, planned_month, pay_from_account_id) VALUES
    (1, 'Concert', 85.5, '2025-03-01', 1);
  INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, keep_at_least,
                         start_month, end_month, stop_after_total) VALUES
    (1, 'Save', 1, 2, 'monthly', 'fixed', 200, NULL, '2024-01-01', NULL, 3000),
    (2, 'Sweep', 1, 2, 'monthly', 'above', NULL, 4000, '2024-01-01', NULL, NULL),
    (3, 'Pay down', 1, 3, 'once', 'fixed', 100, NULL, '2025-03-01', '2025-03-01', NULL);
  INSERT INTO event_completions (id, event_type, event_id, month, occurrence, amount) VALUES
    (1, 'bill', 1, '2025-03-01', 0, NULL),
    (2, 'income', 1, '2025-03-01', 1, NULL),
    (3, 'one_time_expense', 1, '2025-03-01', 0, NULL),
    (4, 'transfer', 1, '2025-03-01', 0, 200),
    (5, 'bill', 4, '2025-02-01', 2, NULL);
)";

class MonthGolden : public ::testing::Test, protected test::PlanDb {};

TEST_F(MonthGolden, WholeAnswerOfASmallPlan) {
  test::run_sql(db, kMonthPlan);
  struct Case {
    const char* file;
    Date month;
  };
  // March 2025 is the current month: the projected one, and the one before it from the plan.
  for (const Case& c : {Case{"this_month_current.json", ym(2025, 3)}, Case{"this_month_past.json", ym(2025, 2)}}) {
    SCOPED_TRACE(c.file);
    const std::string text =
        test::this_month_answer(path, c.month, ym(2025, 3)).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    const std::filesystem::path golden = golden_path(c.file);
    if (const char* update = std::getenv("TR_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
      std::ofstream(golden, std::ios::binary) << text;
    }
    EXPECT_EQ(text, test::bytes_of(golden));
  }
}

}  // namespace
}  // namespace tr
