// The whole road of a `project` answer: a plan stored in a version-8 database, loaded, projected
// and written as JSON, compared with the expected text under tests/golden.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "db-loader/inputs.h"
#include "db-loader/projection_json.h"
#include "engine/projection.h"
#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/projection_tree_json.h"
#include "tests/support/source_dir.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::ym;

const std::filesystem::path kGolden =
    test::source_dir() / "tests" / "golden" / "projection_small.json";

// Salary with a yearly raise in March; rent (already paid in January), a quarterly insurance
// bill with its own raise, a subscription charged to the card, the card's minimum payment;
// savings with interest, a transfer into savings that stops after 1,000, and a one-time expense.
constexpr const char* kGoldenPlan = R"sql(
INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Everyday', 'checking', 2000);
INSERT INTO accounts (id, name, type, current_balance, interest_rate) VALUES (2, 'Rainy day', 'savings', 5000, 0.024);
INSERT INTO accounts (id, name, type, current_balance, credit_limit, cc_payment_account_id, cc_payment_type,
                      interest_rate)
  VALUES (3, 'Travel card', 'credit_card', 800, 3000, 1, 'minimum', 0.18);
INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, deposit_account_id,
                            escalation_rate, raise_month)
  VALUES (1, 1, 'Salary', 3000, 'monthly', '2024-03-01', 1, 0.03, 3);
INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id)
  VALUES (1, 'Rent', 1200, 'monthly', '2024-01-01', 1);
INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id, pay_to_account_id,
                   parent_account_id)
  VALUES (2, 'Travel card payment', 50, 'monthly', '2024-01-01', 1, 3, 3);
INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id)
  VALUES (3, 'Streaming', 15.99, 'monthly', '2024-01-01', 3);
INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id, escalation_rate,
                   raise_month)
  VALUES (4, 'Insurance', 300.5, 'quarterly', '2024-02-01', 1, 0.05, 2);
INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month,
                       stop_after_total, moved_before)
  VALUES (1, 'Save', 1, 2, 'monthly', 'fixed', 400, '2025-01-01', 1000, 0);
INSERT INTO one_time_expenses (id, label, amount, planned_month) VALUES (1, 'Dentist', 180, '2025-02-01');
INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES ('bill', 1, '2025-01-01', 0);
)sql";

// The plan above, stored and loaded for a projection from January 2025.
LoadResult<ProjectionInputs> small_plan_inputs() {
  test::TempDir dir;
  const std::string path = dir.file("plan.db");
  {
    DbConnection conn = test::open_v8_db(path);
    test::run_sql(conn, kGoldenPlan);
  }
  return load_inputs(path, ym(2025, 1), std::nullopt);
}

TEST(ProjectionGolden, StoredPlanToProjectionAnswer) {
  auto inputs = small_plan_inputs();
  ASSERT_TRUE(inputs) << inputs.error().text();
  const ProjectionResult result = run_projection(*inputs, ym(2025, 1), ym(2025, 4), std::nullopt);
  const std::string answer = projection_json_text(result);
  EXPECT_EQ(answer, dump_json(test::projection_tree_json(result)));
  // Indented so a difference reads line by line; the keys and numbers are written as in the
  // compact answer.
  const std::string text = Json::parse(answer).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

  if (std::getenv("TR_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(kGolden, std::ios::binary) << text;
    GTEST_SKIP() << "wrote " << kGolden;
  }
  EXPECT_EQ(text, test::bytes_of(kGolden)) << "run with TR_UPDATE_GOLDEN=1 to rewrite " << kGolden
                                      << " after checking the difference";
}

// Where a plan's money goes, by account: an income stream into one, a bill out of one and into
// another, a transfer from one to another, a one-time expense out of one.
struct Route {
  const char* list;  // "income_applied", "bills_applied", "transfers", "one_time_expenses"
  int64_t id;
  std::optional<int64_t> from;
  std::optional<int64_t> to;
};

// In the small plan a bill charged to the card is paid from the default account, and the
// one-time expense without an account comes out of the default account too.
constexpr int64_t kEveryday = 1;
constexpr int64_t kRainyDay = 2;
constexpr int64_t kTravelCard = 3;
const std::vector<Route> kSmallPlanRoutes = {
    {"income_applied", 1, std::nullopt, kEveryday},  {"bills_applied", 1, kEveryday, std::nullopt},
    {"bills_applied", 2, kEveryday, kTravelCard},    {"bills_applied", 3, kEveryday, std::nullopt},
    {"bills_applied", 4, kEveryday, std::nullopt},   {"transfers", 1, kEveryday, kRainyDay},
    {"one_time_expenses", 1, kEveryday, std::nullopt},
};

// Debts paid off in their turn: a card on the minimum rule whose last payment is the rest of the
// debt with its month of interest, a card paid more than it owes but less than that, a card paid
// far more (the rest goes back), and a line of credit paid in full (its payment carries no
// interest).
constexpr const char* kPayoffPlan = R"sql(
INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 6000);
INSERT INTO accounts (id, name, type, current_balance, cc_payment_type, interest_rate)
  VALUES (2, 'Rewards Visa', 'credit_card', 400, 'minimum', 0.2299);
INSERT INTO accounts (id, name, type, current_balance, cc_payment_type, interest_rate)
  VALUES (3, 'Store Card', 'credit_card', 100, 'fixed', 0.24);
INSERT INTO accounts (id, name, type, current_balance, cc_payment_type, interest_rate)
  VALUES (4, 'Travel Card', 'credit_card', 300, 'fixed', 0.12);
INSERT INTO accounts (id, name, type, current_balance, loc_payment_type, interest_rate)
  VALUES (5, 'Credit line', 'line_of_credit', 250, 'fixed', 0.12);
INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id, pay_to_account_id,
                   parent_account_id)
  VALUES (1, 'Rewards Visa payment', 25, 'monthly', '2024-01-01', 1, 2, 2),
         (2, 'Store Card payment', 101, 'monthly', '2024-01-01', 1, 3, 3),
         (3, 'Travel Card payment', 500, 'monthly', '2024-01-01', 1, 4, 4),
         (4, 'Credit line payment', 300, 'monthly', '2024-01-01', 1, 5, 5);
)sql";
constexpr int64_t kChecking = 1;
constexpr int64_t kRewardsVisa = 2;
constexpr int64_t kStoreCard = 3;
constexpr int64_t kTravelCardPaidOff = 4;
constexpr int64_t kCreditLine = 5;
const std::vector<Route> kPayoffPlanRoutes = {
    {"bills_applied", 1, kChecking, kRewardsVisa},
    {"bills_applied", 2, kChecking, kStoreCard},
    {"bills_applied", 3, kChecking, kTravelCardPaidOff},
    {"bills_applied", 4, kChecking, kCreditLine},
};

int64_t cents_of(const Json& amount) { return std::llround(amount.get<double>() * 100); }

// What one route moved in a month of the answer, in cents; 0 when it did not run.
int64_t moved_by(const Json& month, const Route& route) {
  const Json& list = month.at(route.list);
  if (list.is_object()) {
    auto it = list.find(std::to_string(route.id));
    return it == list.end() ? 0 : cents_of(*it);
  }
  for (const Json& item : list) {
    if (item.at("id") == route.id) return cents_of(item.contains("moved") ? item.at("moved") : item.at("amount"));
  }
  return 0;
}

// What a plan's accounts did over two years from January 2025, read from the `project` answer.
struct TwoYears {
  std::map<int64_t, int64_t> interest;  // cents credited (+) or charged (−), by account
  std::map<int64_t, int64_t> closing;   // cents at the end of the last month
};

// Read the way the page reads it: every account closes each month at the balance it opened with
// (`opening`, in cents), plus the money the month moved in and out of it along `routes`, plus the
// interest the month credited or charged it, to the cent.
TwoYears expect_every_balance_adds_up(const char* plan, const std::vector<Route>& routes,
                                      std::map<int64_t, int64_t> opening) {
  test::TempDir dir;
  const std::string path = dir.file("plan.db");
  {
    DbConnection conn = test::open_v8_db(path);
    test::run_sql(conn, plan);
  }
  auto inputs = load_inputs(path, ym(2025, 1), std::nullopt);
  EXPECT_TRUE(inputs) << inputs.error().text();
  if (!inputs) return {};
  const Json answer =
      Json::parse(projection_json_text(run_projection(*inputs, ym(2025, 1), ym(2026, 12), std::nullopt)));
  TwoYears seen;
  for (const auto& [month_text, month] : answer.at("months").items()) {
    SCOPED_TRACE(month_text);
    std::map<int64_t, int64_t> expected = opening;
    for (const Route& route : routes) {
      const int64_t moved = moved_by(month, route);
      if (route.from) expected[*route.from] -= moved;
      if (route.to) expected[*route.to] += moved;
    }
    for (const auto& [id_text, interest] : month.at("interest_applied").items()) {
      expected[std::stoll(id_text)] += cents_of(interest);
      seen.interest[std::stoll(id_text)] += cents_of(interest);
    }
    for (const auto& [id_text, balance] : month.at("account_balances").items()) {
      const int64_t id = std::stoll(id_text);
      EXPECT_EQ(expected.at(id), cents_of(balance)) << "account " << id;
      opening[id] = cents_of(balance);
    }
  }
  seen.closing = opening;
  return seen;
}

TEST(ProjectionGolden, EveryBalanceIsTheMonthBeforeWithTheMonthsMoneyAndInterest) {
  const TwoYears seen = expect_every_balance_adds_up(
      kGoldenPlan, kSmallPlanRoutes, {{kEveryday, 200000}, {kRainyDay, 500000}, {kTravelCard, -80000}});
  // Savings earned and the card was charged in every month; checking never earns.
  EXPECT_GT(seen.interest.at(kRainyDay), 0);
  EXPECT_LT(seen.interest.at(kTravelCard), 0);
  EXPECT_FALSE(seen.interest.contains(kEveryday));
}

// The month a card is paid off, its payment carries that month's interest: the interest is in the
// month's answer, so the card still goes from what it owed, through the payment and the interest,
// to $0.
TEST(ProjectionGolden, EveryBalanceAddsUpInTheMonthADebtIsPaidOff) {
  const TwoYears seen =
      expect_every_balance_adds_up(kPayoffPlan, kPayoffPlanRoutes,
                                   {{kChecking, 600000},
                                    {kRewardsVisa, -40000},
                                    {kStoreCard, -10000},
                                    {kTravelCardPaidOff, -30000},
                                    {kCreditLine, -25000}});
  for (const int64_t debt : {kRewardsVisa, kStoreCard, kTravelCardPaidOff, kCreditLine}) {
    EXPECT_EQ(seen.closing.at(debt), 0) << "account " << debt;
  }
  EXPECT_LT(seen.interest.at(kRewardsVisa), 0);
  EXPECT_EQ(seen.interest.at(kStoreCard), -100);  // 101 paid on 100 owed
  EXPECT_EQ(seen.interest.at(kTravelCardPaidOff), -300);  // capped at 300 and a month at 12 %
  EXPECT_FALSE(seen.interest.contains(kCreditLine));  // paid in full in its first month
  EXPECT_FALSE(seen.interest.contains(kChecking));
}

// The answer as the command writes it, month by month while projecting.
std::string streamed_answer(const ProjectionInputs& inputs, Date start, Date end, std::optional<int64_t> sandbox) {
  ProjectionJsonWriter writer(projection_frame(inputs, start, end, sandbox));
  for_each_projected_month(inputs, start, end, [&](const MonthProjection& m) { writer.add_month(m); });
  return std::move(writer).finish();
}

// The large plan over 40 years, in both plan sizes the benchmarks use: the direct text is the
// tree's text byte for byte, whether written from the whole result or month by month.
TEST(ProjectionGolden, LargePlanAnswerIsTheTreeByteForByte) {
  for (int changes : {400, 500}) {
    SCOPED_TRACE(changes);
    test::TempDir dir;
    const std::string path = dir.file("plan.db");
    {
      DbConnection conn = test::open_v8_db(path);
      test::PlanSize size;
      size.amount_changes = changes;
      test::build_large_plan(conn, size);
    }
    for (std::optional<int64_t> sandbox : {std::optional<int64_t>(), std::optional<int64_t>(1)}) {
      auto inputs = load_inputs(path, ym(2025, 1), sandbox);
      ASSERT_TRUE(inputs) << inputs.error().text();
      const ProjectionResult result = run_projection(*inputs, ym(2025, 1), ym(2065, 1), sandbox);
      ASSERT_EQ(result.months.size(), 481u);
      const std::string tree = dump_json(test::projection_tree_json(result));
      EXPECT_GT(tree.size(), 500000u);
      EXPECT_TRUE(projection_json_text(result) == tree);
      EXPECT_TRUE(streamed_answer(*inputs, ym(2025, 1), ym(2065, 1), sandbox) == tree);
    }
  }
}

TEST(ProjectionGolden, StreamedAnswerOfTheSmallPlanIsTheTree) {
  auto inputs = small_plan_inputs();
  ASSERT_TRUE(inputs) << inputs.error().text();
  for (Date end : {ym(2025, 1), ym(2025, 4), ym(2031, 7)}) {
    const ProjectionResult result = run_projection(*inputs, ym(2025, 1), end, std::nullopt);
    EXPECT_EQ(streamed_answer(*inputs, ym(2025, 1), end, std::nullopt), dump_json(test::projection_tree_json(result)));
  }
}

}  // namespace
}  // namespace tr
