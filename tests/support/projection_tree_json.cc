/*
 * Builds the projection result as a JSON tree. projection_tree_json walks the result's months in
 * the map's order and has month_json turn each one into an object of balances, applied amounts,
 * one-time items and transfers. The id-keyed helpers turn id maps into objects keyed by id text.
 * Amounts, optional ids and optional texts all go through the shared converters from json_util and
 * projection_json.
 */
#include "tests/support/projection_tree_json.h"

#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/projection_json.h"

namespace tr::test {

namespace {

// Every key goes through the tree's own ordered map, so the order is the library's, not ours.
Json id_keyed_object(const auto& map, auto to_json) {
  Json out = Json::object();
  // With ids 9 and 10, the object puts "10" before "9", because its keys compare as text, not as
  // numbers.
  for (const auto& [id, value] : map) out[id_to_text(id)] = to_json(value);
  return out;
}

// The ids are copied into the array in the set's own iteration order.
Json ids_json(const IdSet& ids) { return Json(Json::array_t(ids.begin(), ids.end())); }

// account_key names the account field, because expenses and income store it under different keys:
// month_json passes "pay_from_account_id" for expenses and "deposit_account_id" for income.
Json one_time_items_json(const std::vector<OneTimeItem>& items, const char* account_key) {
  return array_of(items, [&](const OneTimeItem& item) {
    return Json{{"amount", amount_json(item.amount)},
                {account_key, optional_id_json(item.account_id)},
                {"id", item.id},
                {"label", optional_text_json(item.label)},
                {"planned_month", month_key_text(item.planned_month)}};
  });
}

// planned and remaining are optional and are written through optional_amount_json; reason is
// written as its text name.
Json transfers_json(const std::vector<TransferOutcome>& outcomes) {
  return array_of(outcomes, [](const TransferOutcome& t) {
    return Json{{"from_after", amount_json(t.from_after)},
                {"from_before", amount_json(t.from_before)},
                {"id", t.transfer_id},
                {"keep", amount_json(t.keep)},
                {"moved", amount_json(t.moved)},
                {"planned", optional_amount_json(t.planned)},
                {"reason", std::string(transfer_reason_text(t.reason))},
                {"remaining", optional_amount_json(t.remaining)}};
  });
}

Json month_json(const std::string& month_text, const MonthProjection& m) {
  Json o = {{"account_balances", id_amounts_tree_json(m.account_balances)},
            {"active_scenario_id", optional_id_json(m.active_scenario_id)},
            {"active_scenario_name", m.active_scenario_name},
            {"bills_applied", id_amounts_tree_json(m.bills_applied)},
            {"income_applied", id_amounts_tree_json(m.income_applied)},
            {"interest_applied", id_amounts_tree_json(m.interest_applied)},
            {"month", month_text},
            {"net_worth", amount_json(m.net_worth)},
            {"one_time_expenses", one_time_items_json(m.one_time_expenses, "pay_from_account_id")},
            {"one_time_income", one_time_items_json(m.one_time_income, "deposit_account_id")},
            {"total_expenses", amount_json(m.total_expenses)},
            {"total_income", amount_json(m.total_income)},
            {"transfers", transfers_json(m.transfers)}};
  // The "estimated" key appears only when the month has at least one estimated income or bill id.
  // A month with both sets empty gets no key at all, not two empty arrays.
  if (!m.estimated_income_ids.empty() || !m.estimated_bill_ids.empty()) {
    o["estimated"] = {{"bills", ids_json(m.estimated_bill_ids)}, {"income", ids_json(m.estimated_income_ids)}};
  }
  return o;
}

}  // namespace

Json id_amounts_tree_json(const IdAmounts& amounts) { return id_keyed_object(amounts, amount_json); }

Json id_names_tree_json(const std::map<int64_t, std::string>& names) {
  return id_keyed_object(names, [](const std::string& name) { return Json(name); });
}

Json projection_tree_json(const ProjectionResult& result) {
  Json months = Json::object();
  // Each month's key text is computed once and used both as the object's key and as that month's
  // own "month" field.
  for (const auto& [month, m] : result.months) {
    const std::string text = month_key_text(month);
    months[text] = month_json(text, m);
  }
  // chart_series and generated_at are constants in this tree: an empty array and null.
  return {{"accounts", id_names_tree_json(result.account_names)},
          {"chart_series", Json::array()},
          {"end_month", month_key_text(result.end_month)},
          {"generated_at", nullptr},
          {"months", std::move(months)},
          {"sandbox_id", optional_id_json(result.sandbox_id)},
          {"scenarios", id_names_tree_json(result.scenario_names)},
          {"start_month", month_key_text(result.start_month)}};
}

}  // namespace tr::test
