/*
 * Builds the JSON answer that explains one month's amount of a bill or an income stream.
 * build_explanation moves the month to its first day and hands off to explain_income or
 * explain_bill. Each of these finds the item by id in the inputs, recomputes its amount and trail
 * with the engine's amount functions, counts its occurrences in the month, and reads what the
 * projection applied for it from the projected month, when there is one. Both pass through the
 * shared answer builder, so they carry the same keys, and the bill answer adds
 * worked_out_from_balance.
 */
#include "db-loader/explain.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "db-loader/json_util.h"
#include "engine/money.h"
#include "engine/schedule.h"

namespace tr {

namespace {

// Every step of the trail gets the same base_amount and seasonal flag. Only own steps show the
// flag, and only own and resume steps show the amount.
Json steps_json(const AmountTrail& trail, double base_amount, bool seasonal) {
  return array_of(trail.steps,
                  [&](const ExplainStep& step) { return explain_step_to_json(step, base_amount, seasonal); });
}

// The item's entry in one of a projected month's id-to-amount maps; none when the month was not
// projected or the item did not run in it.
template <typename Amounts>
std::optional<double> forecast(const MonthProjection* projected, const Amounts MonthProjection::*applied,
                               int64_t id) {
  if (projected == nullptr) return std::nullopt;
  // The pointer to member picks which of the month's maps to read, so one helper serves both
  // income_applied and bills_applied.
  const Amounts& amounts = projected->*applied;
  auto it = amounts.find(id);
  if (it == amounts.end()) return std::nullopt;
  return it->second;
}

// A month missing from the projection gives nullptr, which forecast turns into none.
const MonthProjection* projected_month(const std::map<Date, MonthProjection>& months, Date month) {
  auto it = months.find(month);
  return it == months.end() ? nullptr : &it->second;
}

// The keys both answers share.
Json answer(std::string_view item_type, int64_t id, Json label, Date month, Json amount, Json steps,
            Json per_month, bool includes_estimated_raises, std::optional<double> forecast_amount) {
  Json out = Json::object();
  out["item_type"] = item_type;
  out["id"] = id;
  out["label"] = std::move(label);
  out["month"] = month_key_text(month);
  out["steps"] = std::move(steps);
  out["amount"] = std::move(amount);
  out["per_month"] = std::move(per_month);
  out["includes_estimated_raises"] = includes_estimated_raises;
  // Null when the projection did not apply the item that month.
  out["forecast_amount"] = optional_number_json(forecast_amount);
  return out;
}

std::expected<Json, std::string> explain_income(const ProjectionInputs& in,
                                                const std::map<Date, MonthProjection>& months, int64_t id,
                                                Date m) {
  // Linear search by id; if ids repeat, the first match is explained.
  auto s = std::find_if(in.income_streams.begin(), in.income_streams.end(),
                        [&](const IncomeStream& x) { return x.id == id; });
  if (s == in.income_streams.end()) return std::unexpected("income stream " + std::to_string(id) + " not found");

  // Any estimated raise in the trail sets includes_estimated_raises for the stream.
  const IncomeAmount amount = income_amount_for_month(*s, m, in.income_changes);
  const Occurrences occ = occurrences_in_month(s->frequency, s->pay_anchor_date, s->start_month, m);
  Json per_month = nullptr;
  // Other occurrence kinds leave per_month null; paychecks is the occurrence count and amount is
  // the month's income total.
  if (occ.kind() == Occurrences::Kind::Count || occ.kind() == Occurrences::Kind::Dates) {
    per_month = Json{{"paychecks", occ.times()},
                     {"amount", optional_number_json(income_per_month(*s, m, in.income_changes))}};
  }
  return answer("income", id, optional_text_json(s->label), m, optional_number_json(amount.amount),
                steps_json(amount.trail, s->amount, false), std::move(per_month), amount.trail.raise_count > 0,
                forecast(projected_month(months, m), &MonthProjection::income_applied, id));
}

std::expected<Json, std::string> explain_bill(const ProjectionInputs& in,
                                              const std::map<Date, MonthProjection>& months, int64_t id, Date m) {
  auto b = std::find_if(in.bills.begin(), in.bills.end(), [&](const Bill& x) { return x.id == id; });
  if (b == in.bills.end()) return std::unexpected("bill " + std::to_string(id) + " not found");

  // An Ended amount is written as null in both amount and per_month.
  const BillAmount amount = bill_amount_for_month(*b, m, in.monthly_overrides, in.bill_changes);
  const bool ended = amount.kind == BillAmount::Kind::Ended;

  // The steps start from the seasonal amount of the month when the bill has one.
  double base = b->default_amount;
  // Overrides are keyed by bill id, then by calendar month 1 to 12. For a seasonal bill with a
  // default of 150 and a July override of 200, the own step shows 200 in July, and 150 in a month
  // without an override.
  if (b->is_seasonal) {
    if (auto bill_months = in.monthly_overrides.find(b->id); bill_months != in.monthly_overrides.end()) {
      auto o = bill_months->second.find(static_cast<unsigned>(m.month()));
      if (o != bill_months->second.end()) base = o->second;
    }
  }

  const std::optional<double> forecast_amount = forecast(projected_month(months, m), &MonthProjection::bills_applied, id);
  // A card payment the projection worked out from what the card owed, not the bill's own amount.
  const bool from_balance = b->pay_to_account_id && *b->pay_to_account_id != 0 && forecast_amount &&
                            (ended || *forecast_amount != amount.amount || std::isnan(*forecast_amount) ||
                             std::isnan(amount.amount));

  // from_balance holds only for a bill paying into an account with a nonzero id and with a
  // projected amount. It is then true when the bill has ended, when the projected amount differs
  // from the computed one, or when either of them is NaN.
  const Occurrences occ = occurrences_in_month(b->frequency, b->pay_anchor_date, b->start_month, m);
  Json per_month = nullptr;
  // Only paydays given as dates, two or more of them, get a per_month total, rounded to cents:
  // three payments of 45.10 give 135.30.
  if (occ.kind() == Occurrences::Kind::Dates && occ.times() >= 2) {
    per_month = Json{{"payments", occ.times()},
                     {"amount", ended ? Json(nullptr) : number_json(round_cents(amount.amount * occ.times()))}};
  }

  // A payment worked out from a balance reports no estimated raises: with a computed 60 and a
  // projected 212.37, the flag is false even when the trail raised the bill.
  Json out = answer("bill", id, b->label, m, ended ? Json(nullptr) : number_json(amount.amount),
                    steps_json(amount.trail, base, b->is_seasonal), std::move(per_month),
                    amount.trail.raise_count > 0 && !from_balance, forecast_amount);
  out["worked_out_from_balance"] = from_balance;
  return out;
}

}  // namespace

// Own and resume steps show base_amount rather than a value of the step; a raises step is always
// marked estimated.
Json explain_step_to_json(const ExplainStep& step, double base_amount, bool seasonal) {
  Json o = Json::object();
  switch (step.kind) {
    case ExplainStep::Kind::own:
      o["step"] = "own";
      o["amount"] = number_json(base_amount);
      o["seasonal"] = seasonal;
      break;
    case ExplainStep::Kind::set:
      o["step"] = "set";
      o["month"] = month_key_text(step.month);
      o["value"] = number_json(step.value);
      o["one_month"] = step.one_month;
      break;
    case ExplainStep::Kind::percent:
      o["step"] = "percent";
      o["month"] = month_key_text(step.month);
      o["percent"] = number_json(step.percent);
      o["one_month"] = step.one_month;
      break;
    case ExplainStep::Kind::resume:
      o["step"] = "resume";
      o["month"] = month_key_text(step.month);
      o["amount"] = number_json(base_amount);
      break;
    case ExplainStep::Kind::ends:
      o["step"] = "ends";
      o["month"] = month_key_text(step.month);
      o["one_month"] = step.one_month;
      break;
    case ExplainStep::Kind::raises:
      o["step"] = "raises";
      o["estimated"] = true;
      o["rate"] = number_json(step.rate);
      o["count"] = step.count;
      o["raise_month"] = step.raise_month;
      break;
  }
  return o;
}

std::expected<Json, std::string> build_explanation(const ProjectionInputs& inputs,
                                                   const std::map<Date, MonthProjection>& months,
                                                   ExplainItemKind kind, int64_t id, Date month) {
  // Any day stands for its month, so the first day is the key used for the projected months and by
  // the amount functions; every kind other than Income is explained as a bill.
  const Date m = month_start(month);
  if (kind == ExplainItemKind::Income) return explain_income(inputs, months, id, m);
  return explain_bill(inputs, months, id, m);
}

}  // namespace tr
