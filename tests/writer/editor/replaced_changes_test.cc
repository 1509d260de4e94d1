/*
 * Tests reading the ids of amount changes that a request replaces, and deleting them only when
 * every named id belongs to the given item. read_replace_change_ids is fed literal JSON bodies.
 * replace_lasting_amount_changes runs on a plan database holding one bill change and one income
 * change that share item id 1.
 */
#include "db-writer/editor/replaced_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"

namespace tr {
namespace {

// Only integer elements of an array under replace_change_ids count, kept in order. Strings, reals
// and null are skipped, and a non-array value, a missing key or a top-level array give no ids.
TEST(ReplacedChangesTest, ReadsOnlyTheIntegersOfAList) {
  struct Case {
    Json body;
    std::vector<int64_t> ids;
  };
  const Case cases[] = {
      {Json{{"replace_change_ids", Json::array({3, 1})}}, {3, 1}},
      {Json{{"replace_change_ids", Json::array({"2", 1.5, nullptr, 4})}}, {4}},
      {Json{{"replace_change_ids", 3}}, {}},
      {Json{{"amount", 5}}, {}},
      {Json::array({Json{{"replace_change_ids", Json::array({1})}}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(read_replace_change_ids(c.body), c.ids);
  }
}

TEST(ReplacedChangesTest, ARefusalLeavesEveryNamedChange) {
  test::PlanDb plan;
  test::run_sql(plan.db,
                "INSERT INTO bills (id, label, default_amount, start_month) VALUES (1, 'Water', 100, '2025-01-01');"
                "INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES "
                "(1, 1, 'Tutoring', 100, '2025-01-01');"
                "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES "
                "(1, 'bill', 1, '2025-03-01', 'set', 150), (2, 'income', 1, '2025-03-01', 'set', 150);");
  // The income change shares the bill's id number but not its item type.
  auto refused = replace_lasting_amount_changes(plan.db, "bill", 1, {1, 2}, "Not this one.");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "invalid: Not this one.");
  EXPECT_EQ(test::text_rows(plan.db, "SELECT id || '' FROM amount_changes ORDER BY id"),
            (std::vector<std::string>{"1", "2"}));
  // For the income item, id 2 matches and is deleted, while the bill's change 1 stays.
  ASSERT_TRUE(replace_lasting_amount_changes(plan.db, "income", 1, {2}, "Not this one."));
  EXPECT_EQ(test::text_rows(plan.db, "SELECT id || '' FROM amount_changes ORDER BY id"),
            (std::vector<std::string>{"1"}));
}

}  // namespace
}  // namespace tr
