#include "db-loader/projection_json.h"

#include <set>
#include <vector>

namespace tr {

namespace {

Json optional_id_json(const std::optional<int64_t>& id) {
  if (!id) return nullptr;
  return *id;
}

Json optional_amount_json(const std::optional<double>& x) {
  if (!x) return nullptr;
  return amount_json(*x);
}

Json ids_json(const std::set<int64_t>& ids) {
  Json out = Json::array();
  for (int64_t id : ids) out.push_back(id);
  return out;
}

// `account_key` is "deposit_account_id" for income and "pay_from_account_id" for expenses.
Json one_time_items_json(const std::vector<OneTimeItem>& items, const char* account_key) {
  Json out = Json::array();
  for (const OneTimeItem& item : items) {
    Json o = Json::object();
    o["id"] = item.id;
    o["label"] = item.label ? Json(*item.label) : Json(nullptr);
    o["amount"] = amount_json(item.amount);
    o["planned_month"] = month_key_text(item.planned_month);
    o[account_key] = optional_id_json(item.account_id);
    out.push_back(std::move(o));
  }
  return out;
}

Json transfers_json(const std::vector<TransferOutcome>& outcomes) {
  Json out = Json::array();
  for (const TransferOutcome& t : outcomes) {
    Json o = Json::object();
    o["id"] = t.transfer_id;
    o["planned"] = optional_amount_json(t.planned);
    o["moved"] = amount_json(t.moved);
    o["reason"] = std::string(transfer_reason_text(t.reason));
    o["keep"] = amount_json(t.keep);
    o["from_before"] = amount_json(t.from_before);
    o["from_after"] = amount_json(t.from_after);
    o["remaining"] = optional_amount_json(t.remaining);
    out.push_back(std::move(o));
  }
  return out;
}

Json month_json(const std::string& month_text, const MonthProjection& m) {
  Json o = Json::object();
  o["month"] = month_text;
  o["account_balances"] = id_amounts_to_json(m.account_balances);
  o["income_applied"] = id_amounts_to_json(m.income_applied);
  o["bills_applied"] = id_amounts_to_json(m.bills_applied);
  o["one_time_income"] = one_time_items_json(m.one_time_income, "deposit_account_id");
  o["one_time_expenses"] = one_time_items_json(m.one_time_expenses, "pay_from_account_id");
  o["transfers"] = transfers_json(m.transfers);
  o["total_income"] = amount_json(m.total_income);
  o["total_expenses"] = amount_json(m.total_expenses);
  o["net_worth"] = amount_json(m.net_worth);
  o["active_scenario_id"] = optional_id_json(m.active_scenario_id);
  o["active_scenario_name"] = m.active_scenario_name;
  if (!m.estimated_income_ids.empty() || !m.estimated_bill_ids.empty()) {
    o["estimated"] = Json{{"bills", ids_json(m.estimated_bill_ids)}, {"income", ids_json(m.estimated_income_ids)}};
  }
  return o;
}

}  // namespace

Json amount_json(double x) {
  Json j = money_json(x);
  // Adding 0 turns -0 into +0 and leaves every other number as it is.
  if (j.is_number_float()) j = j.get<double>() + 0.0;
  return j;
}

std::string id_to_text(int64_t id) { return std::to_string(id); }

Json id_names_to_json(const std::map<int64_t, std::string>& names) {
  Json out = Json::object();
  for (const auto& [id, name] : names) out[id_to_text(id)] = name;
  return out;
}

Json id_amounts_to_json(const std::map<int64_t, double>& amounts) {
  Json out = Json::object();
  for (const auto& [id, amount] : amounts) out[id_to_text(id)] = amount_json(amount);
  return out;
}

Json projection_to_json(const ProjectionResult& result) {
  Json months = Json::object();
  for (const auto& [month, m] : result.months) {
    std::string text = month_key_text(month);
    Json value = month_json(text, m);
    months[std::move(text)] = std::move(value);
  }
  Json out = Json::object();
  out["start_month"] = month_key_text(result.start_month);
  out["end_month"] = month_key_text(result.end_month);
  out["sandbox_id"] = optional_id_json(result.sandbox_id);
  out["generated_at"] = nullptr;
  out["accounts"] = id_names_to_json(result.account_names);
  out["scenarios"] = id_names_to_json(result.scenario_names);
  out["months"] = std::move(months);
  out["chart_series"] = Json::array();
  return out;
}

}  // namespace tr
