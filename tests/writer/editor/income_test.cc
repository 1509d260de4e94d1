/*
 * Tests the income-change editor. validate_income_change reads a JSON body into NewAmount, Percent
 * or Neither, income_change_kind turns that into a stored kind and value, and income_change_label
 * and month_long_name build the text of conflict messages. insert_income_adjustment and
 * edit_income_adjustment write rows into amount_changes with item_type 'income'. They refuse a
 * second change for the same stream, month, one-month flag and sandbox layer, and any change in a
 * layer whose income ends that month. The readers answer rows back, and refusals are checked to
 * write nothing.
 */
#include "db-writer/editor/income.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"

namespace tr {
namespace {

using test::db_snapshot;

// Stream 1 (salary) and stream 2 (rent income); a sandbox; a bill with a change of its own.
constexpr const char* kIncomePlan =
    "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try'), (2, 'Other');"
    "INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES "
    "(1, 1, 'Salary', 3000, '2025-01-01'), (2, 1, 'Rent in', 800, '2025-01-01');"
    "INSERT INTO bills (id, label, default_amount, start_month) VALUES (1, 'Rent', 1200, '2025-01-01');"
    "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES "
    "(50, 'bill', 1, '2026-03-01', 'set', 1300);";

// The body's month text is always "2026-03"; the month used for the conflict check comes from the
// separate argument, as the "2026-13-01" case below shows.
IncomeAdjustmentBody body_of(int64_t stream, IncomeChangeAmount amount, bool one_month = false,
                             std::optional<int64_t> sandbox = std::nullopt,
                             std::optional<std::string> label = std::nullopt) {
  return IncomeAdjustmentBody{stream, "2026-03", amount, one_month, std::move(label), sandbox};
}

std::string error_text(const WriteError& e) { return e.text(); }

class IncomeTest : public ::testing::Test {
 protected:
  void SetUp() override { test::run_sql(plan_.db, kIncomePlan); }

  // On failure the expectation is recorded and 0 is returned, so the test goes on instead of
  // stopping.
  int64_t add(const IncomeAdjustmentBody& body, const std::string& month = "2026-03-01") {
    auto id = insert_income_adjustment(plan_.db, body, month, false);
    EXPECT_TRUE(id) << id.error().text();
    return id ? *id : 0;
  }
  // Answers the refusal text, or an empty string if the insert succeeded, so the comparison that
  // follows also fails.
  std::string add_error(const IncomeAdjustmentBody& body, const std::string& month = "2026-03-01",
                        bool replace = false) {
    auto id = insert_income_adjustment(plan_.db, body, month, replace);
    EXPECT_FALSE(id);
    return id ? "" : error_text(id.error());
  }
  Json change(int64_t id) {
    auto j = income_adjustment_json(plan_.db, id);
    EXPECT_TRUE(j) << j.error().text();
    return j ? *j : Json();
  }

  test::PlanDb plan_;
};

TEST(IncomeChangeAmountTest, ReadsANumberOfOneKeyOnly) {
  struct Case {
    Json body;
    std::string expect;  // "set 12.0", "percent -5.5", "neither" or the error text
  };
  // A key counts only when its value is a number. The string "12" is ignored, a null new_amount
  // lets percent decide, 0 is a valid amount, a body that is not an object gives Neither, and two
  // numbers at once are refused.
  const std::vector<Case> cases = {
      {{{"new_amount", 12}}, "set 12.0"},
      {{{"new_amount", 0}}, "set 0.0"},
      {{{"percent", -5.5}}, "percent -5.5"},
      {{{"new_amount", "12"}}, "neither"},
      {{{"new_amount", nullptr}, {"percent", 3}}, "percent 3.0"},
      {Json::object(), "neither"},
      {Json::array({Json{{"new_amount", 1}}}), "neither"},
      {{{"new_amount", 1}, {"percent", 2}}, "invalid: give new_amount or percent, not both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    auto amount = validate_income_change(c.body);
    std::string got;
    if (!amount) {
      got = amount.error().text();
    } else if (auto* a = std::get_if<NewAmount>(&*amount)) {
      // Json(...).dump() writes a double with a fractional part, which is why 12 reads as "set
      // 12.0".
      got = "set " + Json(a->value).dump();
    } else if (auto* p = std::get_if<Percent>(&*amount)) {
      got = "percent " + Json(p->value).dump();
    } else {
      got = "neither";
    }
    EXPECT_EQ(got, c.expect);
  }
}

TEST(IncomeChangeKindTest, RefusesNegativeAmountsAndTakingAllAway) {
  // Limits: a new amount may be 0 but not -0.01, and a percent may go down to -99.9, while -100
  // and below are refused.
  EXPECT_EQ(*income_change_kind(NewAmount{0}), (ChangeKindValue{"set", 0}));
  EXPECT_EQ(*income_change_kind(NewAmount{2500}), (ChangeKindValue{"set", 2500}));
  EXPECT_EQ(*income_change_kind(Percent{-99.9}), (ChangeKindValue{"percent", -99.9}));
  EXPECT_EQ(income_change_kind(Percent{-100}).error().text(), "invalid: a change can't take more than 100% away");
  EXPECT_EQ(income_change_kind(Percent{-250}).error().text(), "invalid: a change can't take more than 100% away");
  EXPECT_EQ(income_change_kind(NewAmount{-0.01}).error().text(), "invalid: amount must be non-negative");
}

TEST(IncomeChangeLabelTest, WritesAmountsWithTwoDecimalsAndPercentsShortest) {
  struct Case {
    std::string kind;
    double value;
    bool one_month;
    std::string label;
  };
  // Amounts always show two decimals, rounding 0.005 up to $0.01. Percents use the shortest form,
  // with a plus sign for zero and negative zero alike and 1e21 written out in full digits. A
  // one-month change gets a prefix.
  const std::vector<Case> cases = {
      {"set", 1234.5, false, "set to $1234.50"},
      {"set", 2500, false, "set to $2500.00"},
      {"set", 0.005, false, "set to $0.01"},
      {"set", 100, true, "this month only: set to $100.00"},
      {"percent", 5, false, "+5%"},
      {"percent", 2.5, false, "+2.5%"},
      {"percent", -10, false, "-10%"},
      {"percent", 0, false, "+0%"},
      {"percent", -0.0, false, "+0%"},
      {"percent", 0.1, false, "+0.1%"},
      {"percent", 1e21, false, "+1000000000000000000000%"},
      {"percent", 5, true, "this month only: +5%"},
  };
  for (const Case& c : cases) EXPECT_EQ(income_change_label(c.kind, c.value, c.one_month), c.label) << c.value;
}

TEST(IncomeChangeLabelTest, MonthLongName) {
  // The year is kept at four digits, so year 999 reads 0999.
  EXPECT_EQ(month_long_name(*parse_date_text("2026-03-01")), "March 2026");
  EXPECT_EQ(month_long_name(*parse_date_text("2025-12-01")), "December 2025");
  EXPECT_EQ(month_long_name(*parse_date_text("0999-01-01")), "January 0999");
}

TEST_F(IncomeTest, AddsAChangeAndAnswersItsJson) {
  // A Percent change fills percent and leaves new_amount null; one_month comes back as a boolean,
  // and no sandbox gives null.
  const int64_t id = add(body_of(1, Percent{2.5}, true, std::nullopt, "Raise"));
  Json j = change(id);
  EXPECT_EQ(j["income_stream_id"], 1);
  EXPECT_EQ(j["effective_month"], "2026-03-01");
  EXPECT_EQ(j["kind"], "percent");
  EXPECT_EQ(j["percent"], 2.5);
  EXPECT_EQ(j["new_amount"], nullptr);
  EXPECT_EQ(j["one_month"], true);
  EXPECT_EQ(j["label"], "Raise");
  EXPECT_EQ(j["sandbox_session_id"], nullptr);
  EXPECT_TRUE(j["created_at"].is_string());
  // The answer has exactly ten keys, so a new field in the JSON must be counted here.
  EXPECT_EQ(j.size(), 10u);

  Json s = change(add(body_of(2, NewAmount{0}, false, 1)));
  EXPECT_EQ(s["kind"], "set");
  // A set of 0 is stored and answered as the number 0.0, not as null.
  EXPECT_EQ(s["new_amount"], 0.0);
  EXPECT_EQ(s["percent"], nullptr);
  EXPECT_EQ(s["one_month"], false);
  EXPECT_EQ(s["sandbox_session_id"], 1);
  EXPECT_EQ(s["label"], nullptr);
}

TEST_F(IncomeTest, TheJsonOfAnEndsRowHasNoNumberAndABillChangeIsNotFound) {
  test::run_sql(plan_.db,
                "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, "
                "sandbox_session_id) VALUES (60, 'income', 1, '2026-05-01', 'ends', NULL, 1);");
  // An 'ends' row has neither number, so both fields answer null.
  Json ends = change(60);
  EXPECT_EQ(ends["kind"], "ends");
  EXPECT_EQ(ends["new_amount"], nullptr);
  EXPECT_EQ(ends["percent"], nullptr);
  // Row 50 is a bill change, so the income reader treats it like a missing id.
  EXPECT_EQ(income_adjustment_json(plan_.db, 50).error().text(), "invalid: income_adjustment 50 not found");
  EXPECT_EQ(income_adjustment_json(plan_.db, 999).error().text(), "invalid: income_adjustment 999 not found");
}

TEST_F(IncomeTest, OneChangePerMonthFlagAndLayer) {
  // The first call fills stream 1, March, the live layer and the whole-month flag; each later add
  // differs in one part of that key and so is accepted.
  add(body_of(1, NewAmount{2500}));
  // The other flag, the other layer and the other stream are free.
  add(body_of(1, Percent{5}, true));
  add(body_of(1, NewAmount{2600}, false, 1));
  add(body_of(2, NewAmount{900}));
  // The message names the month with month_long_name and the existing change with
  // income_change_label, here the $2500 set.
  EXPECT_EQ(add_error(body_of(1, NewAmount{1})),
            "invalid: March 2026 already has a change (set to $2500.00). Edit that one instead.");
  EXPECT_EQ(add_error(body_of(1, NewAmount{1}, true)),
            "invalid: March 2026 already has a change (this month only: +5%). Edit that one instead.");
  EXPECT_EQ(add_error(body_of(1, Percent{1}, false, 1)),
            "invalid: March 2026 already has a change (set to $2600.00). Edit that one instead.");
  // A month that does not read as a date is named as it stands.
  add(body_of(1, NewAmount{1}), "2026-13-01");
  EXPECT_EQ(add_error(body_of(1, NewAmount{2}), "2026-13-01"),
            "invalid: 2026-13-01 already has a change (set to $1.00). Edit that one instead.");
}

TEST_F(IncomeTest, ReplacingOverwritesKindAndValueAndKeepsTheLabel) {
  const int64_t id = add(body_of(1, NewAmount{2500}, false, std::nullopt, "New job"));
  // With replace set, the existing row's id is returned and only its kind and value change; the
  // label "New job" stays even though the new body has none.
  auto again = insert_income_adjustment(plan_.db, body_of(1, Percent{5}), "2026-03-01", true);
  ASSERT_TRUE(again) << again.error().text();
  EXPECT_EQ(*again, id);
  Json j = change(id);
  EXPECT_EQ(j["kind"], "percent");
  EXPECT_EQ(j["percent"], 5.0);
  EXPECT_EQ(j["label"], "New job");
  // There is still one income row, so the replace updated in place rather than adding a second.
  EXPECT_EQ(test::text_rows(plan_.db, "SELECT CAST(count(*) AS TEXT) FROM amount_changes WHERE item_type = 'income'"),
            std::vector<std::string>{"1"});
}

TEST_F(IncomeTest, AnEndOfTheIncomeBlocksChangesInItsOwnLayerOnly) {
  test::run_sql(plan_.db,
                "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, one_month, "
                "sandbox_session_id) VALUES ('income', 1, '2026-03-01', 'ends', 0, 1);");
  const std::string ends = "invalid: this scenario ends the income that month; remove the end first";
  // The end blocks both flags and even a replace in sandbox 1, while the live layer and sandbox 2
  // stay open for March.
  EXPECT_EQ(add_error(body_of(1, NewAmount{1}, false, 1)), ends);
  EXPECT_EQ(add_error(body_of(1, NewAmount{1}, true, 1)), ends);
  EXPECT_EQ(add_error(body_of(1, NewAmount{1}, true, 1), "2026-03-01", true), ends);
  add(body_of(1, NewAmount{1}));
  add(body_of(1, NewAmount{1}, false, 2));
}

TEST_F(IncomeTest, RefusalsComeInOrderAndWriteNothing) {
  // A snapshot of the whole database lets each refusal be checked for writing nothing.
  const std::string before = db_snapshot(plan_.db);
  // The amount is checked before the stream is looked up.
  EXPECT_EQ(add_error(body_of(99, NewAmount{-1})), "invalid: amount must be non-negative");
  EXPECT_EQ(add_error(body_of(99, Percent{-100})), "invalid: a change can't take more than 100% away");
  // Only once the amount passes is the stream looked up, so stream 99 yields not found here.
  EXPECT_EQ(add_error(body_of(99, NewAmount{1})), "invalid: income_stream 99 not found");
  EXPECT_EQ(db_snapshot(plan_.db), before);
}

TEST_F(IncomeTest, FindsTheNewestChangeOfTheKeyAndNothingElse) {
  const int64_t live = add(body_of(1, NewAmount{2500}));
  const int64_t sandbox = add(body_of(1, NewAmount{2500}, false, 1));
  // The key is stream, month, sandbox and one-month flag; a difference in any of them answers an
  // empty optional, not an error.
  EXPECT_EQ(*find_income_change(plan_.db, 1, "2026-03-01", std::nullopt, false), live);
  EXPECT_EQ(*find_income_change(plan_.db, 1, "2026-03-01", 1, false), sandbox);
  EXPECT_EQ(*find_income_change(plan_.db, 1, "2026-03-01", std::nullopt, true), std::nullopt);
  EXPECT_EQ(*find_income_change(plan_.db, 1, "2026-04-01", std::nullopt, false), std::nullopt);
  EXPECT_EQ(*find_income_change(plan_.db, 2, "2026-03-01", std::nullopt, false), std::nullopt);
  EXPECT_EQ(*read_change_kind_value(plan_.db, live), (ChangeKindValue{"set", 2500}));
}

TEST_F(IncomeTest, EditingChangesWhatIsGiven) {
  const int64_t id = add(body_of(1, NewAmount{2500}, true, std::nullopt, "Bonus month"));
  // An empty update changes nothing and answers the same JSON the reader gives.
  auto same = edit_income_adjustment(plan_.db, id, {});
  ASSERT_TRUE(same) << same.error().text();
  EXPECT_EQ(*same, change(id));

  // Its own month is no conflict.
  auto moved = edit_income_adjustment(plan_.db, id, {Percent{-99.9}, "2026-03", std::nullopt});
  ASSERT_TRUE(moved) << moved.error().text();
  // Neither keeps the earlier percent of -99.9. The month text is trimmed and cut to its first
  // day, and one_month stays true from the insert.
  moved = edit_income_adjustment(plan_.db, id, {Neither{}, " 2027-01-15 ", "Later"});
  ASSERT_TRUE(moved) << moved.error().text();
  EXPECT_EQ((*moved)["effective_month"], "2027-01-01");
  EXPECT_EQ((*moved)["kind"], "percent");
  EXPECT_EQ((*moved)["percent"], -99.9);
  EXPECT_EQ((*moved)["label"], "Later");
  EXPECT_EQ((*moved)["one_month"], true);
}

TEST_F(IncomeTest, EditRefusalsLeaveTheChangeAsItWas) {
  const int64_t id = add(body_of(1, NewAmount{2500}));
  // More rows for stream 1: a whole-month change in April, a one-month change in May, an end in
  // September and a resume in October.
  add(body_of(1, NewAmount{2600}), "2026-04-01");
  add(body_of(1, NewAmount{2700}, true), "2026-05-01");
  test::run_sql(plan_.db,
                "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind) VALUES "
                "(70, 'income', 1, '2026-09-01', 'ends'), (71, 'income', 1, '2026-10-01', 'resume');");
  const std::string before = db_snapshot(plan_.db);
  struct Case {
    int64_t id;
    IncomeAdjustmentUpdate update;
    std::string text;
  };
  // The second case has both a bad month and a bad amount and reports the month, so the month is
  // checked first. Rows 70 and 71 show that an end or a resume can't be edited as an adjustment,
  // and the bill change 50 is not found either.
  const std::vector<Case> cases = {
      {id, {Neither{}, "2026-04", std::nullopt}, "invalid: that month already has a change; edit that one instead"},
      {id, {NewAmount{-1}, "2026-13", std::nullopt}, "invalid: bad month: 2026-13"},
      {id, {NewAmount{-1}, std::nullopt, std::nullopt}, "invalid: amount must be non-negative"},
      {id, {Percent{-100}, std::nullopt, std::nullopt}, "invalid: a change can't take more than 100% away"},
      {50, {NewAmount{1}, std::nullopt, std::nullopt}, "invalid: income_adjustment 50 not found"},
      {70, {NewAmount{1}, std::nullopt, std::nullopt}, "invalid: income_adjustment 70 not found"},
      {71, {NewAmount{1}, std::nullopt, std::nullopt}, "invalid: income_adjustment 71 not found"},
      {999, {NewAmount{1}, std::nullopt, std::nullopt}, "invalid: income_adjustment 999 not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = edit_income_adjustment(plan_.db, c.id, c.update);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), c.text);
  }
  // Onto the month of an end: the table's own rule refuses it.
  auto onto_end = edit_income_adjustment(plan_.db, id, {Neither{}, "2026-09", std::nullopt});
  ASSERT_FALSE(onto_end);
  EXPECT_EQ(onto_end.error().kind(), WriteError::Kind::Sqlite);
  // A refused edit leaves no transaction open, and the snapshot shows that none of the attempts
  // changed a row.
  EXPECT_FALSE(plan_.db.in_transaction());
  EXPECT_EQ(db_snapshot(plan_.db), before);
}

TEST_F(IncomeTest, StreamJson) {
  // Stream 2 is given values for its optional schedule fields so the answer shows each of them.
  test::run_sql(plan_.db,
                "UPDATE income_streams SET schedule_checked = 0, frequency = 'weekly', pay_anchor_date = '2026-01-02', "
                "escalation_rate = 0.03, raise_month = 4 WHERE id = 2;");
  auto s = income_stream_json(plan_.db, 2);
  ASSERT_TRUE(s) << s.error().text();
  // schedule_checked is stored as 0 but answered as a boolean; stream 1, inserted without that
  // column, answers true.
  EXPECT_EQ((*s)["schedule_checked"], false);
  EXPECT_EQ((*s)["frequency"], "weekly");
  EXPECT_EQ((*s)["pay_anchor_date"], "2026-01-02");
  EXPECT_EQ((*s)["amount"], 800.0);
  EXPECT_EQ((*s)["escalation_rate"], 0.03);
  EXPECT_EQ((*s)["raise_month"], 4);
  EXPECT_EQ((*s)["end_month"], nullptr);
  // Fourteen keys in all, so a new field must be counted here.
  EXPECT_EQ(s->size(), 14u);
  EXPECT_EQ((*income_stream_json(plan_.db, 1))["schedule_checked"], true);
  EXPECT_EQ(income_stream_json(plan_.db, 9).error().text(), "invalid: income_stream 9 not found");
}

}  // namespace
}  // namespace tr
