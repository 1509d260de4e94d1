#include "db-writer/preview/bill_change_preview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "db-writer/editor/bill_schedule.h"
#include "db-writer/editor/request.h"

namespace tr {

namespace {

// The usual amount "shows" in the change month when the projection applies it to the cent.
constexpr double kBlockedTolerance = 0.005;

PreviewChange upsert_change(int64_t bill_id, std::string month, double amount, bool one_month) {
  return [bill_id, month = std::move(month), amount, one_month](const DbConnection& conn) {
    return upsert_bill_amount_change(conn, bill_id, ChangeSource::User, month, amount, std::nullopt, one_month);
  };
}

// The bill's entries of every projected month with the calendar month of `change_month`.
Json same_calendar_month_entries(const ProjectionResult& projection, Date change_month, int64_t bill_id) {
  Json entries = Json::array();
  for (const auto& [month, projected] : projection.months) {
    if (month.month() != change_month.month()) continue;
    if (auto entry = month_amount_json(bill_id, month, projected.bills_applied)) entries.push_back(std::move(*entry));
  }
  return entries;
}

// How the bill falls due, when the plan holds it.
std::optional<PaySchedule> bill_schedule(const ProjectionInputs& inputs, int64_t bill_id) {
  const auto bill = std::ranges::find(inputs.bills, bill_id, &Bill::id);
  if (bill == inputs.bills.end()) return std::nullopt;
  return PaySchedule{"bill", bill->id, bill->frequency, bill->pay_anchor_date, bill->start_month};
}

// The seasonal part of the answer: the change month's calendar month over the years, without and
// with the usual amount, and whether a permanent change keeps it from showing in the change month.
// `as_is` is the plan as it stands, projected from `start` to `end`; `payments` is how many
// payments the change month's amount adds up, since the usual amount is one payment.
WriteResult<Json> usual_preview(const DbConnection& conn, Date start, Date end, Date change_month,
                                const std::string& month, int64_t bill_id, double amount,
                                const ProjectionResult& as_is, unsigned payments) {
  auto after =
      project_usual_variant(conn, start, end, change_month, bill_id, apply_usual_amount_change(bill_id, month, amount));
  if (!after) return after;
  bool blocked = false;
  if (auto shown = amount_at_month(*after, month)) {
    blocked = std::fabs(*shown / std::max(payments, 1u) - amount) >= kBlockedTolerance;
  }
  Json governed_by = nullptr;
  if (blocked) {
    auto row = governing_bill_change_row(conn, bill_id, month);
    if (!row) return row;
    governed_by = std::move(*row);
  }
  return Json{{"now", same_calendar_month_entries(as_is, change_month, bill_id)},
              {"after", std::move(*after)},
              {"blocked", blocked},
              {"governed_by", std::move(governed_by)}};
}

}  // namespace

PreviewChange apply_this_month_change(int64_t bill_id, std::string month, double amount) {
  return upsert_change(bill_id, std::move(month), amount, true);
}

PreviewChange apply_onward_change(int64_t bill_id, std::string month, double amount) {
  return upsert_change(bill_id, std::move(month), amount, false);
}

PreviewChange apply_usual_amount_change(int64_t bill_id, std::string month, double amount) {
  return [bill_id, month = std::move(month), amount](const DbConnection& conn) {
    return set_seasonal_month_amount(conn, bill_id, month, amount);
  };
}

WriteResult<Json> bill_change_preview(const DbConnection& conn, int64_t bill_id, std::string_view month_text,
                                      double amount, uint64_t count) {
  auto window = preview_window(month_text);
  if (!window) return std::unexpected(std::move(window.error()));
  const Date current = window->start;
  const Date end = window->end;
  const std::string& month = window->month;
  const Date change_month = window->change_month;

  Json answer = {{"bill_id", bill_id}, {"month", month}, {"amount", number_json(amount)}};
  // Every preview is rolled back, so one projection of the plan as it stands serves both
  // "current" and the seasonal "now".
  auto as_is = preview_inputs_with_rollback(conn, current, end, apply_no_change);
  if (!as_is) return std::unexpected(std::move(as_is.error()));
  const auto& [inputs, projection] = *as_is;
  // No change alters when the bill falls due or what is ticked paid, so the plan as it stands
  // counts the payments of every variant.
  const std::optional<PaySchedule> schedule = bill_schedule(inputs, bill_id);
  answer["current"] = first_month_entries(projection, change_month, count, bill_id, &MonthProjection::bills_applied);
  const std::pair<const char*, PreviewChange> variants[] = {
      {"this_month_only", apply_this_month_change(bill_id, month, amount)},
      {"onward", apply_onward_change(bill_id, month, amount)},
  };
  for (const auto& [key, change] : variants) {
    auto entries = project_bill_variant(conn, current, end, change_month, count, bill_id, change);
    if (!entries) return entries;
    answer[key] = std::move(*entries);
  }

  // A bill that cannot be read counts as not seasonal: the preview still answers.
  answer["usual"] = nullptr;
  if (auto seasonal = is_seasonal_bill(conn, bill_id); seasonal && *seasonal) {
    const unsigned payments = schedule ? payments_in(*schedule, change_month, inputs.completions) : 1;
    auto usual = usual_preview(conn, current, end, change_month, month, bill_id, amount, projection, payments);
    if (!usual) return usual;
    answer["usual"] = std::move(*usual);
  }

  // A month's amount is a sum of payments; the count lets the page speak per payment.
  if (schedule) {
    for (const char* key : {"current", "this_month_only", "onward"}) {
      add_payment_counts(answer[key], *schedule, inputs.completions);
    }
    if (!answer["usual"].is_null()) {
      for (const char* key : {"now", "after"}) add_payment_counts(answer["usual"][key], *schedule, inputs.completions);
    }
  }

  auto existing = existing_changes_json(conn, "bill", bill_id, month);
  if (!existing) return existing;
  answer["existing"] = std::move(*existing);
  return answer;
}

WriteResult<Json> project_bill_variant(const DbConnection& conn, Date start, Date end, Date change_month,
                                       uint64_t count, int64_t bill_id, const PreviewChange& change) {
  return project_item_variant(conn, start, end, change_month, count, bill_id, &MonthProjection::bills_applied, change);
}

WriteResult<Json> project_usual_variant(const DbConnection& conn, Date start, Date end, Date change_month,
                                        int64_t bill_id, const PreviewChange& change) {
  auto projection = preview_with_rollback(conn, start, end, change);
  if (!projection) return std::unexpected(std::move(projection.error()));
  return same_calendar_month_entries(*projection, change_month, bill_id);
}

std::optional<double> amount_at_month(const Json& entries, std::string_view month) {
  if (!entries.is_array()) return std::nullopt;
  for (const Json& entry : entries) {
    auto at = entry.find("month");
    if (at == entry.end() || !at->is_string() || at->get_ref<const std::string&>() != month) continue;
    auto amount = entry.find("amount");
    if (amount == entry.end() || !amount->is_number()) return std::nullopt;
    return amount->get<double>();
  }
  return std::nullopt;
}

}  // namespace tr
