/*
 * Shows what deleting one item would change, without touching the live database. It projects the
 * live plan from `start` through December 40 years on, copies the database into memory, runs the
 * delete command's own operation on the copy and projects again. It then walks both projections
 * month by month: each month's items are flattened into `ItemAmount` lists and merged in key
 * order, and every differing item becomes a change object. Changes are listed up to a cap and
 * grouped per item to detect a recurrence. The walk also notes the first month whose account
 * balances differ and the first newly short asset account. `LiveLookups` caches the labels and
 * account types read from the live database along the way.
 */
#include "db-writer/preview/delete_preview.h"

#include <algorithm>
#include <chrono>

#include "db-loader/inputs.h"
#include "db-loader/load_error.h"
#include "db-writer/editor/bill_schedule.h"
#include "db-writer/editor/delete_account.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/removals.h"
#include "db-writer/editor/request.h"
#include "db-writer/editor/strategy.h"
#include "db-writer/editor/transfer_removal.h"
#include "db-writer/store/store_helpers.h"
#include "engine/money.h"

namespace tr {

namespace {

// The horizon runs from `start` to December of the year 40 years after it.
constexpr int kHorizonYears = 40;
// Caps only the listed `changes`; `change_count` still counts every changed item-month.
constexpr size_t kMaxListedChanges = 12;

// `item_amounts_of_month` sets `item_type` from these constants, so the group index and the label
// cache can key on views of them.
constexpr std::string_view kBill = "bill";
constexpr std::string_view kIncomeType = "income";
constexpr std::string_view kOneTimeIncome = "one_time_income";
constexpr std::string_view kOneTimeExpense = "one_time_expense";
constexpr std::string_view kTransfer = "transfer";

// Runs on the copy the same operation the delete command runs on the live database.
WriteResult<void> run_deletion(const DbConnection& copy, const DeleteTarget& t) {
  using K = DeleteTarget::Kind;
  switch (t.kind) {
    case K::ScheduleEntry: return delete_bill_schedule_entry(copy, t.id);
    case K::Bill: return remove_bill(copy, t.id);
    case K::Spending: return remove_spending_entry(copy, t.bill_id, t.id);
    case K::SeasonalAmount: return remove_bill_override(copy, t.bill_id, t.month_number);
    case K::IncomeStream: return remove_income_stream(copy, t.id);
    case K::IncomeChange: return remove_income_adjustment(copy, t.id);
    case K::Account: return delete_account_cascade(copy, t.id);
    case K::OneTimeIncome: return remove_one_time_income(copy, t.id);
    case K::OneTimeExpense: return remove_one_time_expense(copy, t.id);
    case K::Transfer: return remove_transfer(copy, t.id);
    case K::Scenario: return remove_scenario(copy, t.id);
    case K::ScenarioSwitch: return remove_scenario_switch(copy, t.id);
    case K::PrunePlan: return clear_strategy_plan(copy);
  }
  std::abort();  // every kind is handled above
}

// The record of that id in a list kept in ascending id order, or nullptr.
template <typename T>
const T* find_by_id(const std::vector<T>& items, int64_t id) {
  // Binary search, which needs ascending ids. With ids 2, 5 and 9, looking up 5 finds it, while
  // looking up 6 lands on 9, whose id differs, so the result is nullptr.
  auto it = std::ranges::lower_bound(items, id, {}, &T::id);
  return it != items.end() && it->id == id ? &*it : nullptr;
}

// Change keys: by type text (byte order), then id.
bool key_less(const ItemAmount& a, const ItemAmount& b) {
  // By byte order the five types sort as bill, income, one_time_expense, one_time_income,
  // transfer.
  return a.item_type != b.item_type ? a.item_type < b.item_type : a.id < b.id;
}
bool same_key(const ItemAmount& a, const ItemAmount& b) { return a.item_type == b.item_type && a.id == b.id; }

// One month's items in key order; of items sharing a key the first in list order comes first,
// so it is the one a lookup finds.
std::vector<const ItemAmount*> in_key_order(const std::vector<ItemAmount>& items) {
  // The pointers refer into `items`, which must outlive the returned vector.
  std::vector<const ItemAmount*> out;
  out.reserve(items.size());
  for (const ItemAmount& item : items) out.push_back(&item);
  std::ranges::stable_sort(out, [](const ItemAmount* a, const ItemAmount* b) { return key_less(*a, *b); });
  return out;
}

// Equal amounts (exactly: NaN differs from everything) and equal accounts.
bool unchanged(const ItemAmount& before, const ItemAmount& after) {
  return before.amount == after.amount && before.from == after.from && before.to == after.to;
}

// An absent id, or one with no name in `names`, gives null.
Json account_name_json(const std::map<int64_t, std::string>& names, std::optional<int64_t> id) {
  if (!id) return nullptr;
  auto it = names.find(*id);
  return it == names.end() ? Json(nullptr) : Json(it->second);
}

// Reads of the live database that the comparison repeats for every changed month, each asked of
// SQLite once per preview: the live database is only read while a preview runs, so an answer
// cannot change. A failure of SQLite itself is not kept, so the next ask tries again as before.
class LiveLookups {
 public:
  // Keeps a reference, so the live connection must outlive the lookups.
  explicit LiveLookups(const DbConnection& live) : live_(live) {}

  // The item's label; anything unreadable is null.
  Json label(std::string_view item_type, int64_t id) {
    const std::pair<std::string_view, int64_t> key{item_type, id};
    if (auto it = labels_.find(key); it != labels_.end()) return it->second;
    // A type other than the four tested below reads the transfers table.
    std::string_view sql = "SELECT label FROM transfers WHERE id = ?1";
    if (item_type == kBill) sql = "SELECT label FROM bills WHERE id = ?1";
    if (item_type == kIncomeType) sql = "SELECT label FROM income_streams WHERE id = ?1";
    if (item_type == kOneTimeIncome) sql = "SELECT label FROM one_time_income WHERE id = ?1";
    if (item_type == kOneTimeExpense) sql = "SELECT label FROM one_time_expenses WHERE id = ?1";
    auto label = live_.query_row(sql, {id}, [](const Statement& s) { return s.get_opt_text(0); });
    // Null when the query failed or the label column was null.
    Json answer = label && *label ? Json(**label) : Json(nullptr);
    // Only settled answers are cached, so a plain SQLite failure is retried on the next ask.
    if (settled(label)) labels_.emplace(key, answer);
    return answer;
  }

  // As `is_asset_account`.
  bool is_asset(int64_t account_id) {
    if (auto it = asset_.find(account_id); it != asset_.end()) return it->second;
    auto type = lookup_account_type(live_, account_id);
    const bool answer = asset_type(type);
    if (settled(type)) asset_.emplace(account_id, answer);
    return answer;
  }

  // False for a debt type, and when the type could not be read.
  static bool asset_type(const SqlResult<std::optional<std::string>>& type) {
    // A failed read or a null type column counts as not an asset.
    if (!type || !*type) return false;
    return **type != "credit_card" && **type != "line_of_credit" && **type != "loan";
  }

 private:
  // An answer, or a failure the same query would give again (no row, a null or odd column).
  template <typename T>
  static bool settled(const SqlResult<T>& r) {
    // Success, or any error kind other than `Failure`, is treated as an answer the same query
    // would repeat.
    return r || r.error().kind() != SqliteError::Kind::Failure;
  }

  const DbConnection& live_;
  // Keys view the item type constants above, which outlive every preview.
  std::map<std::pair<std::string_view, int64_t>, Json> labels_;
  std::map<int64_t, bool> asset_;
};

Json amount_or_null(const ItemAmount* item) { return item ? number_json(item->amount) : Json(nullptr); }

// One item in one month, with the accounts named from the before projection.
Json change_object(LiveLookups& live, const ItemAmount* before, const ItemAmount* after,
                   const std::map<int64_t, std::string>& names) {
  // The merge always passes at least one side, so `side` prefers the before record and falls back
  // to the after one.
  const ItemAmount& side = before ? *before : *after;
  Json change = Json::object();
  change["item_type"] = std::string(side.item_type);
  change["id"] = side.id;
  change["label"] = live.label(side.item_type, side.id);
  change["before"] = amount_or_null(before);
  change["after"] = amount_or_null(after);
  change["from"] = account_name_json(names, side.from);
  change["to"] = account_name_json(names, side.to);
  // The per-side account fields appear only when the deletion moved the item between accounts.
  if (before && after && (before->from != after->from || before->to != after->to)) {
    change["from_before"] = account_name_json(names, before->from);
    change["from_after"] = account_name_json(names, after->from);
    change["to_before"] = account_name_json(names, before->to);
    change["to_after"] = account_name_json(names, after->to);
  }
  return change;
}

// The calendar month, 1 to 12.
int64_t month_number(Date month) { return static_cast<unsigned>(month.month()); }

// Adds one changed month to the item's group, or starts its group.
void add_to_groups(std::vector<ChangedItemGroup>& groups, std::map<std::pair<std::string_view, int64_t>, size_t>& index,
                   const ItemAmount& key, const Json& change, Date month) {
  const std::string month_text = month_key_text(month);
  // The new slot's index is `groups.size()` before the push below, so the index entry names the
  // group about to be pushed.
  auto [it, is_new] = index.try_emplace({key.item_type, key.id}, groups.size());
  if (is_new) {
    ChangedItemGroup group;
    group.summary = change;
    group.summary["first_month"] = month_text;
    group.summary["last_month"] = month_text;
    group.summary["months"] = 1;
    group.summary["every_year_in"] = month_number(month);
    group.summary["varies"] = false;
    group.summary["is_new"] = change["before"].is_null();
    group.summary["is_gone"] = change["after"].is_null();
    group.item_type = key.item_type;
    group.id = key.id;
    group.last_month = month;
    groups.push_back(std::move(group));
    return;
  }
  ChangedItemGroup& group = groups[it->second];
  // A group becomes irregular once any gap differs from the previous one. For example, months 1, 4
  // and 7 keep a step of 3, while months 1, 4 and 8 give gaps of 3 then 4, so the group is
  // irregular.
  const int64_t gap = months_between(group.last_month, month);
  if (group.step && *group.step != gap) group.irregular = true;
  group.step = gap;
  group.last_month = month;
  Json& summary = group.summary;
  summary["months"] = summary["months"].get<int64_t>() + 1;
  summary["last_month"] = month_text;
  // The summary quotes its first month; any other month's amounts on either side make that quote
  // one month's alone, and an amount on either side makes the item neither new nor gone.
  if (change["before"] != summary["before"] || change["after"] != summary["after"]) summary["varies"] = true;
  if (!change["before"].is_null()) summary["is_new"] = false;
  if (!change["after"].is_null()) summary["is_gone"] = false;
  // `every_year_in` survives only while every changed month shares one calendar month.
  if (summary["every_year_in"] != Json(month_number(month))) summary["every_year_in"] = nullptr;
}

// The first asset account that the deletion newly pushes below zero in this month, or null.
Json shortfall_of_month(const MonthProjection& before, const MonthProjection& after, Date month,
                        const std::map<int64_t, std::string>& names, LiveLookups& live) {
  for (auto [account_id, balance] : after.account_balances) {
    // Checked before the account-type lookup, so the live database is asked only about candidate
    // accounts.
    if (!below_zero_to_the_cent(balance)) continue;
    auto was = before.account_balances.find(account_id);
    const bool has_before = was != before.account_balances.end();
    // An account absent before counts as newly short. One present before counts only when its
    // cent-rounded balance is now lower: -10.00 to -25.00 counts, while -25.00 to -25.00 is
    // skipped.
    if (has_before && !(round_cents(balance) < round_cents(was->second))) continue;
    if (!live.is_asset(account_id)) continue;
    return Json{{"month", month_key_text(month)},
                {"account_id", account_id},
                {"name", account_name_json(names, account_id)},
                {"balance", money_json(balance)},
                {"before", has_before ? money_json(was->second) : Json(nullptr)}};
  }
  return nullptr;
}

// `collect_changed_balances` with the preview's lookups.
Json changed_balances(const MonthProjection& before, const MonthProjection& after,
                      const std::map<int64_t, std::string>& account_names, LiveLookups& live) {
  Json changed = Json::array();
  // Walks the before balances, so an account that appears only after the deletion is not listed;
  // one that disappears gets a null `after`.
  for (auto [account_id, balance] : before.account_balances) {
    auto now = after.account_balances.find(account_id);
    const bool has_after = now != after.account_balances.end();
    if (has_after && round_cents(balance) == round_cents(now->second)) continue;
    changed.push_back(Json{{"account_id", account_id},
                           {"name", account_name_json(account_names, account_id)},
                           {"is_debt", !live.is_asset(account_id)},
                           {"before", money_json(balance)},
                           {"after", has_after ? money_json(now->second) : Json(nullptr)}});
  }
  return changed;
}

Json last_net_worth(const ProjectionResult& projection) {
  if (projection.months.empty()) return nullptr;
  // The last projected month, which is the latest key of the ordered month map.
  return money_json(projection.months.rbegin()->second.net_worth);
}

}  // namespace

std::vector<ItemAmount> item_amounts_of_month(const MonthProjection& month, const ProjectionInputs& inputs) {
  // Items with no account of their own are charged to this fallback account.
  const std::optional<int64_t> fallback = default_account(inputs);
  std::vector<ItemAmount> items;
  items.reserve(month.bills_applied.size() + month.income_applied.size() + month.one_time_income.size() +
                month.one_time_expenses.size() + month.transfers.size());
  for (auto [id, amount] : month.bills_applied) {
    const Bill* bill = find_by_id(inputs.bills, id);
    // A bill missing from the inputs, or one with no pay-from account, takes the fallback.
    const std::optional<int64_t> from = bill && bill->pay_from_account_id ? bill->pay_from_account_id : fallback;
    items.push_back({kBill, id, from, bill ? bill->pay_to_account_id : std::nullopt, amount});
  }
  for (auto [id, amount] : month.income_applied) {
    const IncomeStream* stream = find_by_id(inputs.income_streams, id);
    const std::optional<int64_t> to = stream && stream->deposit_account_id ? stream->deposit_account_id : fallback;
    items.push_back({kIncomeType, id, std::nullopt, to, amount});
  }
  for (const OneTimeItem& item : month.one_time_income) {
    items.push_back({kOneTimeIncome, item.id, std::nullopt, item.account_id ? item.account_id : fallback, item.amount});
  }
  for (const OneTimeItem& item : month.one_time_expenses) {
    items.push_back({kOneTimeExpense, item.id, item.account_id ? item.account_id : fallback, std::nullopt, item.amount});
  }
  for (const TransferOutcome& outcome : month.transfers) {
    // Transfers that moved nothing are skipped; the negated test also skips a NaN amount.
    if (!(outcome.moved > 0)) continue;
    const Transfer* transfer = find_by_id(inputs.transfers, outcome.transfer_id);
    // A transfer missing from the inputs leaves both accounts unset.
    items.push_back({kTransfer, outcome.transfer_id, transfer ? std::optional(transfer->from_account_id) : std::nullopt,
                     transfer ? std::optional(transfer->to_account_id) : std::nullopt, outcome.moved});
  }
  return items;
}

const ItemAmount* find_item_amount(const std::vector<ItemAmount>& items, std::string_view item_type, int64_t id) {
  // A linear scan returns the first match in list order, which is the same entry `in_key_order`
  // places first among items sharing a key.
  auto it = std::ranges::find_if(items, [&](const ItemAmount& i) { return i.item_type == item_type && i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

Json collect_changed_balances(const MonthProjection& before, const MonthProjection& after,
                              const std::map<int64_t, std::string>& account_names, const DbConnection& live) {
  // Fresh lookups for each call, so nothing is cached from one call to the next.
  LiveLookups lookups(live);
  return changed_balances(before, after, account_names, lookups);
}

bool is_asset_account(const DbConnection& conn, int64_t account_id) {
  return LiveLookups::asset_type(lookup_account_type(conn, account_id));
}

Json items_with_recurrence_json(const std::vector<ChangedItemGroup>& groups, Date end) {
  Json items = Json::array();
  for (const ChangedItemGroup& group : groups) {
    Json summary = group.summary;
    // A step exists only after at least two months; it counts as regular when no gap ever
    // differed.
    const bool regular = group.step && !group.irregular;
    summary["every_months"] = regular ? Json(*group.step) : Json(nullptr);
    // With a step of 3 and the last month 2 months before `end`, 2 < 3 marks the item open ended.
    // Without a regular step, only a last month at `end` itself does.
    summary["open_ended"] = months_between(group.last_month, end) < (regular ? *group.step : 1);
    items.push_back(std::move(summary));
  }
  return items;
}

WriteResult<Json> preview_deletion(const DbConnection& live, const DeleteTarget& target, Date start) {
  // The end is always a December: for a start in year Y, December of Y+40.
  const Date end{start.year() + std::chrono::years(kHorizonYears), std::chrono::December, std::chrono::day(1)};

  auto before = load_and_project(live, start, end);
  if (!before) return std::unexpected(std::move(before.error()));
  // The deletion runs on an in-memory copy, so the live database is only ever read.
  auto copy = copy_into_memory(live);
  if (!copy) return std::unexpected(std::move(copy.error()));
  if (auto deleted = run_deletion(*copy, target); !deleted) return std::unexpected(std::move(deleted.error()));
  auto after = load_and_project(*copy, start, end);
  if (!after) return std::unexpected(std::move(after.error()));
  copy->close();  // nothing more is read from the copy

  const auto& [before_inputs, before_projection] = *before;
  const auto& [after_inputs, after_projection] = *after;
  // Names come from the before side, so an account the deletion removes is still named.
  const std::map<int64_t, std::string>& names = before_projection.account_names;

  Json changes = Json::array();
  int64_t change_count = 0;
  std::vector<ChangedItemGroup> groups;
  std::map<std::pair<std::string_view, int64_t>, size_t> group_index;
  LiveLookups lookups(live);
  Json first_balance_change = nullptr;
  Json new_shortfall = nullptr;

  // A month present in only one projection is not compared.
  for (const auto& [month, before_month] : before_projection.months) {
    auto found = after_projection.months.find(month);
    if (found == after_projection.months.end()) continue;
    const MonthProjection& after_month = found->second;

    const std::vector<ItemAmount> before_items = item_amounts_of_month(before_month, before_inputs);
    const std::vector<ItemAmount> after_items = item_amounts_of_month(after_month, after_inputs);
    const std::vector<const ItemAmount*> b = in_key_order(before_items);
    const std::vector<const ItemAmount*> a = in_key_order(after_items);

    // Both sides merged in key order; each key once, with the first entry of each side.
    Json cause = Json::array();
    size_t i = 0;
    size_t j = 0;
    while (i < b.size() || j < a.size()) {
      // Takes `b[i]` when the after side is exhausted or `a[j]` does not sort before it. For
      // example, with before keys (bill,3), (income,1) and after keys (bill,3), (bill,7): (bill,3)
      // is matched on both sides, (bill,7) is new, and (income,1) is gone.
      const ItemAmount& key = j == a.size() || (i < b.size() && !key_less(*a[j], *b[i])) ? *b[i] : *a[j];
      const ItemAmount* was = i < b.size() && same_key(*b[i], key) ? b[i] : nullptr;
      const ItemAmount* now = j < a.size() && same_key(*a[j], key) ? a[j] : nullptr;
      while (i < b.size() && same_key(*b[i], key)) ++i;
      while (j < a.size() && same_key(*a[j], key)) ++j;
      // Items the same on both sides are neither counted nor grouped.
      if (was && now && unchanged(*was, *now)) continue;

      Json change = change_object(lookups, was, now, names);
      add_to_groups(groups, group_index, key, change, month);
      if (changes.size() < kMaxListedChanges) {
        Json listed = change;
        listed["month"] = month_key_text(month);
        changes.push_back(std::move(listed));
      }
      ++change_count;
      // Holds every change of this month; it is kept only if this turns out to be the first month
      // with changed balances.
      cause.push_back(std::move(change));
    }

    // Once a month with changed balances is found, later months skip that comparison.
    if (first_balance_change.is_null()) {
      Json accounts = changed_balances(before_month, after_month, names, lookups);
      if (!accounts.empty()) {
        first_balance_change = Json{
            {"month", month_key_text(month)}, {"accounts", std::move(accounts)}, {"cause", std::move(cause)}};
      }
    }
    // Keeps the earliest month's shortfall; later months are no longer checked once one is found.
    if (new_shortfall.is_null()) new_shortfall = shortfall_of_month(before_month, after_month, month, names, lookups);
  }

  // `net_worth_at_end` is labelled with `end`'s month, while its values come from each
  // projection's last month.
  return Json{{"changes", std::move(changes)},
              {"change_count", change_count},
              {"items", items_with_recurrence_json(groups, end)},
              {"first_balance_change", std::move(first_balance_change)},
              {"new_shortfall", std::move(new_shortfall)},
              {"net_worth_at_end", Json{{"month", month_key_text(end)},
                                        {"before", last_net_worth(before_projection)},
                                        {"after", last_net_worth(after_projection)}}}};
}

}  // namespace tr
