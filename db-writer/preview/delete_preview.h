// What a deletion would do to the projection, found out before the user confirms it: the whole
// live database is copied into a private in-memory database, the very operation the delete
// command runs is run on the copy, and the projections of the live plan before (on the live
// database) and after (on the copy) are compared month by month. The live database is only read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/preview/projected_copy.h"
#include "db-writer/store/write_error.h"
#include "engine/dates.h"
#include "engine/plan_inputs.h"
#include "engine/projection.h"

namespace tr {

// The item a preview deletes, with the fields its deletion operation takes.
struct DeleteTarget {
  enum class Kind : uint8_t {
    ScheduleEntry,   // a bill schedule entry (`id`)
    Bill,            // `id`
    Spending,        // a spending entry: `bill_id`, `id` (the entry)
    SeasonalAmount,  // a seasonal bill's amount of one calendar month: `bill_id`, `month_number`
    IncomeStream,    // `id`
    IncomeChange,    // an income adjustment (`id`)
    Account,         // `id`, with everything that hangs on it
    OneTimeIncome,   // `id`
    OneTimeExpense,  // `id`
    Transfer,        // `id`, one-time or monthly
    Scenario,        // `id`
    ScenarioSwitch,  // `id`
    PrunePlan,       // the applied debt-payoff plan; no fields
  };

  Kind kind = Kind::Bill;
  int64_t id = 0;
  int64_t bill_id = 0;
  int64_t month_number = 0;  // not checked against 1-12: a missing override deletes nothing

  bool operator==(const DeleteTarget&) const = default;
};

// One plan item's effect in one projected month.
struct ItemAmount {
  std::string_view item_type;  // "bill", "income", "one_time_income", "one_time_expense" or "transfer"
  int64_t id = 0;
  std::optional<int64_t> from;
  std::optional<int64_t> to;
  double amount = 0.0;  // as the month holds it

  bool operator==(const ItemAmount&) const = default;
};

// The months in which one item changed, gathered while the projections are compared.
struct ChangedItemGroup {
  std::optional<int64_t> step;  // the gap in months between its last two changed months
  Json summary;                 // the change object of its first month, with the running fields
  std::string_view item_type;
  int64_t id = 0;
  Date last_month{};
  bool irregular = false;  // two successive gaps differed
};

// The answer for deleting `target`: {changes, change_count, items, first_balance_change,
// new_shortfall, net_worth_at_end} over `start` through December of the start's year + 40.
// Failures: "projection load: {}" for either load; Sqlite for the copy; the deletion
// operation's own error unchanged (then nothing is compared).
[[nodiscard]] WriteResult<Json> preview_deletion(const DbConnection& live, const DeleteTarget& target, Date start);

// Every item of the month with its amount and accounts: bills and income as applied (in id
// order), the one-time items, and the transfers that moved something. An item without an
// account of its own takes the plan's default account, as the projection does.
[[nodiscard]] std::vector<ItemAmount> item_amounts_of_month(const MonthProjection& month,
                                                            const ProjectionInputs& inputs);

// The first entry of `items` with that type and id, or none.
[[nodiscard]] const ItemAmount* find_item_amount(const std::vector<ItemAmount>& items, std::string_view item_type,
                                                 int64_t id);

// The balance changes of one month: each account of the before month, in id order, whose
// balance in cents differs after the deletion or that has no balance after it, as {account_id,
// name, is_debt, before, after}.
[[nodiscard]] Json collect_changed_balances(const MonthProjection& before, const MonthProjection& after,
                                            const std::map<int64_t, std::string>& account_names,
                                            const DbConnection& live);

// False for a credit card, line of credit or loan, and when the account cannot be read.
[[nodiscard]] bool is_asset_account(const DbConnection& conn, int64_t account_id);

// The groups' summaries in group order, each with `every_months` and `open_ended` added.
[[nodiscard]] Json items_with_recurrence_json(const std::vector<ChangedItemGroup>& groups, Date end);

}  // namespace tr
