/*
 * Tests the preview_delete command through the CommandTest harness. SetUp seeds two accounts, a
 * bill that started three months ago with one monthly override, and a one-time transfer two months
 * ahead. Each test then sends a body and checks either the JSON preview or the refusal text. A
 * preview must leave the data untouched, and the tests confirm this by counting rows afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/command_harness.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

class DeletePreviewCommandTest : public test::CommandTest {
 protected:
  void SetUp() override {
    test::CommandTest::SetUp();
    // Bill 1 pays 1200 a month from account 1 and has an override of 900 for month number 7.
    // Transfer 1 moves 100 from account 1 to 2 once, with the same start and end month.
    sql("INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 5000), "
        "(2, 'Savings', 'savings', 0);"
        "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id) "
        "VALUES (1, 'Rent', 1200, '" + test::month_from_now(-3) + "', 1);"
        "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (1, 7, 900);"
        "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
        "start_month, end_month) VALUES (1, 'Save', 1, 2, 'once', 'fixed', 100, '" + test::month_from_now(2) +
        "', '" + test::month_from_now(2) + "');");
  }

  // Wraps the body under the "body" key and expects a successful answer.
  Json preview(Json body) { return ok("preview_delete", {{"body", std::move(body)}}); }
  // Sends the same wrapped body but expects a refusal, and returns only its detail text.
  std::string refusal(Json body) { return error_detail("preview_delete", {{"body", std::move(body)}}); }
};

// The bill has run since three months ago, so the first affected month is the current one. That
// month goes from 1200 to null because the bill is removed, and the projection ends in December
// forty years after the current year, for example year Y gives "Y+40-12-01".
TEST_F(DeletePreviewCommandTest, ABillsPreviewLeavesTheBillInPlace) {
  Json p = preview({{"what", "bill"}, {"id", 1}});
  ASSERT_FALSE(p["changes"].empty());
  EXPECT_EQ(p["changes"][0]["month"], test::month_from_now(0));
  EXPECT_EQ(p["changes"][0]["label"], "Rent");
  EXPECT_EQ(p["changes"][0]["before"], 1200.0);
  EXPECT_EQ(p["changes"][0]["after"], nullptr);
  EXPECT_EQ(p["first_balance_change"]["month"], test::month_from_now(0));
  ASSERT_EQ(p["items"].size(), 1u);
  EXPECT_EQ(p["items"][0]["every_months"], 1);
  EXPECT_EQ(p["net_worth_at_end"]["month"],
            std::to_string(static_cast<int>(current_month_local().year()) + 40) + "-12-01");
  EXPECT_EQ(text_of("SELECT count(*) FROM bills WHERE id = 1"), "1");
}

// A body that is not an object, or whose "what" is missing or not a string, gives "what required".
// Kinds are matched case-sensitively. Each kind names its own required key. The id must be an
// integer, so "1" and 1.0 are both refused. An unknown id and the baseline scenario are refused
// with the deletion's own text.
TEST_F(DeletePreviewCommandTest, TheBodyIsCheckedAndTheDeletionsRefusalsAreAnswered) {
  const struct {
    Json body;
    std::string detail;
  } cases[] = {
      {Json(5), "preview_delete: invalid: what required"},
      {Json::object(), "preview_delete: invalid: what required"},
      {{{"what", 3}, {"id", 1}}, "preview_delete: invalid: what required"},
      {{{"what", "Bill"}, {"id", 1}}, "preview_delete: invalid: unknown deletion 'Bill'"},
      {{{"what", "spending"}, {"id", 1}}, "preview_delete: invalid: bill_id required"},
      {{{"what", "seasonal_amount"}, {"bill_id", 1}}, "preview_delete: invalid: month_number required"},
      {{{"what", "bill"}, {"id", "1"}}, "preview_delete: invalid: id required"},
      {{{"what", "bill"}, {"id", 1.0}}, "preview_delete: invalid: id required"},
      {{{"what", "bill"}, {"id", 99}}, "preview_delete: invalid: bill 99 not found"},
      {{{"what", "scenario"}, {"id", 1}},
       "preview_delete: invalid: Cannot delete the baseline scenario. Set another as baseline first."},
  };
  // The body's dump is attached, so a failure message shows which row failed.
  for (const auto& c : cases) EXPECT_EQ(refusal(c.body), c.detail) << c.body.dump();
}

// A transfer with frequency 'once' gives the same preview whether it is asked for as "transfer" or
// as "one_time_transfer", and the row stays in place.
TEST_F(DeletePreviewCommandTest, AOneTimeTransferIsPreviewedAsATransfer) {
  Json as_transfer = preview({{"what", "transfer"}, {"id", 1}});
  EXPECT_EQ(as_transfer["change_count"], 1);
  EXPECT_EQ(as_transfer["changes"][0]["to"], "Savings");
  EXPECT_EQ(preview({{"what", "one_time_transfer"}, {"id", 1}}), as_transfer);
  EXPECT_EQ(text_of("SELECT count(*) FROM transfers"), "1");
}

// Month number 13 has no override, and prune_plan takes no id. Both previews come back with zero
// changes, no first balance change and an equal net worth before and after.
TEST_F(DeletePreviewCommandTest, KindsWithoutAnIdNeedNone) {
  // A missing override and an absent strategy: nothing to delete, so nothing changes.
  for (const Json& body : {Json{{"what", "seasonal_amount"}, {"bill_id", 1}, {"month_number", 13}},
                           Json{{"what", "prune_plan"}}}) {
    Json p = preview(body);
    EXPECT_EQ(p["change_count"], 0) << body.dump();
    EXPECT_EQ(p["first_balance_change"], nullptr);
    EXPECT_EQ(p["net_worth_at_end"]["before"], p["net_worth_at_end"]["after"]);
  }
  EXPECT_EQ(text_of("SELECT count(*) FROM monthly_overrides"), "1");
}

// Removing the database file makes the open fail. The open error is returned even though the body
// Json(5) would be refused, which shows the open happens before the body is checked.
TEST_F(DeletePreviewCommandTest, AFailedOpenComesBeforeTheBody) {
  std::remove(db_path_.c_str());
  EXPECT_TRUE(refusal(Json(5)).starts_with("open db: ")) << refusal(Json(5));
}

}  // namespace
}  // namespace tr
