#include "db-loader/projection_json.h"

#include <algorithm>
#include <compare>
#include <utility>
#include <vector>

namespace tr {

namespace {

// Builds an object whose keys mostly arrive in ascending order, so each insertion is placed at
// the end without a search. A key out of order still lands in its place.
class ObjectBuilder {
 public:
  ObjectBuilder& add(std::string key, Json value) {
    object_.emplace_hint(object_.end(), std::move(key), std::move(value));
    return *this;
  }
  Json done() { return Json(std::move(object_)); }

 private:
  Json::object_t object_;
};

// The position of an id's decimal text in byte order, found without writing the text: the
// digits scaled to 19 places (so "10" and "1" both start with 1), then the shorter text first,
// and every negative ("-" sorts before the digits) before every other id.
struct TextOrder {
  bool non_negative;
  uint64_t scaled;
  uint8_t digits;
  auto operator<=>(const TextOrder&) const = default;
};

TextOrder text_order(int64_t id) {
  const bool non_negative = id >= 0;
  const uint64_t magnitude = non_negative ? static_cast<uint64_t>(id) : 0 - static_cast<uint64_t>(id);
  uint8_t digits = 1;
  for (uint64_t rest = magnitude / 10; rest != 0; rest /= 10) ++digits;
  uint64_t scaled = magnitude;
  for (int i = digits; i < 19; ++i) scaled *= 10;  // at most 19 digits: 9223372036854775808
  return TextOrder{non_negative, scaled, digits};
}

// {id text: value} with the entries written in the byte order of the id texts.
template <typename Map, typename ToJson>
Json id_keyed_object(const Map& map, ToJson to_json) {
  std::vector<std::pair<TextOrder, const typename Map::value_type*>> order;
  order.reserve(map.size());
  for (const auto& entry : map) order.emplace_back(text_order(entry.first), &entry);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  ObjectBuilder out;
  for (const auto& [key, entry] : order) out.add(id_to_text(entry->first), to_json(entry->second));
  return out.done();
}

Json ids_json(const IdSet& ids) {
  Json::array_t out(ids.begin(), ids.end());
  return Json(std::move(out));
}

// `account_key` is "deposit_account_id" for income and "pay_from_account_id" for expenses.
Json one_time_items_json(const std::vector<OneTimeItem>& items, const char* account_key) {
  Json::array_t out;
  out.reserve(items.size());
  for (const OneTimeItem& item : items) {
    out.push_back(ObjectBuilder()
                      .add("amount", amount_json(item.amount))
                      .add(account_key, optional_id_json(item.account_id))
                      .add("id", item.id)
                      .add("label", item.label ? Json(*item.label) : Json(nullptr))
                      .add("planned_month", month_key_text(item.planned_month))
                      .done());
  }
  return Json(std::move(out));
}

Json transfers_json(const std::vector<TransferOutcome>& outcomes) {
  Json::array_t out;
  out.reserve(outcomes.size());
  for (const TransferOutcome& t : outcomes) {
    out.push_back(ObjectBuilder()
                      .add("from_after", amount_json(t.from_after))
                      .add("from_before", amount_json(t.from_before))
                      .add("id", t.transfer_id)
                      .add("keep", amount_json(t.keep))
                      .add("moved", amount_json(t.moved))
                      .add("planned", optional_amount_json(t.planned))
                      .add("reason", std::string(transfer_reason_text(t.reason)))
                      .add("remaining", optional_amount_json(t.remaining))
                      .done());
  }
  return Json(std::move(out));
}

Json month_json(const std::string& month_text, const MonthProjection& m) {
  ObjectBuilder o;
  o.add("account_balances", id_amounts_to_json(m.account_balances))
      .add("active_scenario_id", optional_id_json(m.active_scenario_id))
      .add("active_scenario_name", m.active_scenario_name)
      .add("bills_applied", id_amounts_to_json(m.bills_applied));
  if (!m.estimated_income_ids.empty() || !m.estimated_bill_ids.empty()) {
    o.add("estimated", ObjectBuilder()
                           .add("bills", ids_json(m.estimated_bill_ids))
                           .add("income", ids_json(m.estimated_income_ids))
                           .done());
  }
  return o.add("income_applied", id_amounts_to_json(m.income_applied))
      .add("month", month_text)
      .add("net_worth", amount_json(m.net_worth))
      .add("one_time_expenses", one_time_items_json(m.one_time_expenses, "pay_from_account_id"))
      .add("one_time_income", one_time_items_json(m.one_time_income, "deposit_account_id"))
      .add("total_expenses", amount_json(m.total_expenses))
      .add("total_income", amount_json(m.total_income))
      .add("transfers", transfers_json(m.transfers))
      .done();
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
  return id_keyed_object(names, [](const std::string& name) { return Json(name); });
}

Json id_amounts_to_json(const IdAmounts& amounts) {
  return id_keyed_object(amounts, [](double amount) { return amount_json(amount); });
}

Json projection_to_json(const ProjectionResult& result) {
  // Month texts sort as the months do, so the months arrive in key order.
  ObjectBuilder months;
  for (const auto& [month, m] : result.months) {
    std::string text = month_key_text(month);
    Json value = month_json(text, m);
    months.add(std::move(text), std::move(value));
  }
  return ObjectBuilder()
      .add("accounts", id_names_to_json(result.account_names))
      .add("chart_series", Json::array())
      .add("end_month", month_key_text(result.end_month))
      .add("generated_at", nullptr)
      .add("months", months.done())
      .add("sandbox_id", optional_id_json(result.sandbox_id))
      .add("scenarios", id_names_to_json(result.scenario_names))
      .add("start_month", month_key_text(result.start_month))
      .done();
}

}  // namespace tr
