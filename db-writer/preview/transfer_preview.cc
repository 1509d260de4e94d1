/*
 * Previews a transfer being created, updated or changed. The request is applied inside a
 * rolled-back preview that projects from the current month through December forty years on, and
 * the id it yields is kept for finding the transfer's outcomes. The transfer's settings are then
 * read, from the request body or, for a change, from the stored row with the change's effective
 * month. The projected months are summarized from the later of the transfer's start and the
 * current month: that month's outcome, a four-month check of the source account, the first short
 * month of a set monthly amount, and for repeating transfers the rule summary.
 */
#include "db-writer/preview/transfer_preview.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db-writer/preview/change_preview.h"
#include "engine/money.h"

namespace tr {

namespace {

// The window ends in December of the current month's year plus this many years.
constexpr int kProjectionYears = 40;
constexpr int kBelowZeroMonthsAfter = 3;  // the first month and the three after it
// A stop is searched for in the first month and the 59 after it, sixty months in all.
constexpr int kStopSearchMonthsAfter = 59;
// With no stop found, the rule covers twelve months: the first and the eleven after it.
constexpr int kSummaryMonthsAfter = 11;
// After a stop, the dip search goes on for three more months.
constexpr int kDipMonthsAfterStop = 3;

// What the answer needs to know of the transfer.
struct PreviewSettings {
  int64_t from_account_id = 0;
  int64_t to_account_id = 0;
  bool once = false;
  bool above = false;
  // keep_at_least, or 0 when none is given.
  double keep = 0.0;
  Date start{};
  std::optional<Date> end;
};

using Months = std::map<Date, MonthProjection>;

// A bad start or end month fails with the parse error unchanged; a missing end leaves `end` empty.
WriteResult<PreviewSettings> body_settings(const TransferBody& body) {
  auto start = parse_transfer_month(body.start_month);
  if (!start) return std::unexpected(std::move(start.error()));
  PreviewSettings s{body.from_account_id,
                    body.to_account_id,
                    body.frequency == "once",
                    body.amount_mode == "above",
                    body.keep_at_least.value_or(0.0),
                    *start,
                    std::nullopt};
  if (body.end_month) {
    auto end = parse_transfer_month(*body.end_month);
    if (!end) return std::unexpected(std::move(end.error()));
    s.end = *end;
  }
  return s;
}

// The stored transfer that a change belongs to, as it stands after the rollback.
WriteResult<PreviewSettings> change_settings(const DbConnection& conn, const TransferChangeBody& change) {
  struct Stored {
    PreviewSettings settings;
    std::optional<std::string> end_month;
  };
  // The accounts, frequency, mode, keep amount and end come from the stored row, but the start is
  // the change's effective month.
  auto stored = lift(conn.query_row(
      "SELECT from_account_id, to_account_id, frequency, amount_mode, keep_at_least, end_month FROM transfers "
      "WHERE id = ?1",
      {change.transfer_id}, [](const Statement& s) -> SqlResult<Stored> {
        auto from = s.get_i64(0);
        if (!from) return std::unexpected(from.error());
        auto to = s.get_i64(1);
        if (!to) return std::unexpected(to.error());
        auto frequency = s.get_text(2);
        if (!frequency) return std::unexpected(frequency.error());
        auto mode = s.get_text(3);
        if (!mode) return std::unexpected(mode.error());
        auto keep = s.get_opt_f64(4);
        if (!keep) return std::unexpected(keep.error());
        auto end = s.get_opt_text(5);
        if (!end) return std::unexpected(end.error());
        // The start is left empty here and set from the effective month once the row has been
        // read.
        return Stored{{*from, *to, *frequency == "once", *mode == "above", keep->value_or(0.0), Date{}, std::nullopt},
                      std::move(*end)};
      }));
  if (!stored) return std::unexpected(std::move(stored.error()));
  auto start = parse_transfer_month(change.effective_month);
  if (!start) return std::unexpected(std::move(start.error()));
  stored->settings.start = *start;
  if (stored->end_month) {
    auto end = parse_transfer_month(*stored->end_month);
    if (!end) return std::unexpected(std::move(end.error()));
    stored->settings.end = *end;
  }
  return stored->settings;
}

// Null when the transfer has no outcome in that month.
const TransferOutcome* outcome_in(const MonthProjection& month, int64_t transfer_id) {
  for (const TransferOutcome& o : month.transfers) {
    if (o.transfer_id == transfer_id) return &o;
  }
  return nullptr;
}

// Empty when the month holds no balance for the account; callers decide how to count that.
std::optional<double> balance_in(const MonthProjection& month, int64_t account_id) {
  auto it = month.account_balances.find(account_id);
  if (it == month.account_balances.end()) return std::nullopt;
  return it->second;
}

// The projected months from `first` through `last`, both included.
struct MonthRange {
  Months::const_iterator b, e;
  auto begin() const { return b; }
  auto end() const { return e; }
};
// lower_bound and upper_bound make both ends inclusive; months the projection lacks are skipped,
// and the range is empty when `first` is after `last`.
MonthRange projected_months(const Months& months, Date first, Date last) {
  return {months.lower_bound(first), months.upper_bound(last)};
}

// A month without a balance is never below zero.
bool below_zero(const std::optional<double>& balance) { return balance && below_zero_to_the_cent(*balance); }

// Lower as the user sees it, to the cent: balances equal to the cent differ in their last bits, and
// the earliest month of equal ones is the one to name.
bool lower_to_the_cent(double balance, double than) { return round_cents(balance) < round_cents(than); }

struct BelowZero {
  Json below_zero;
  Json lowest_balance = nullptr;
  Date checked_through{};
};

// The source account in the first month and the three after it.
BelowZero below_zero_check(const Months& months, Date first, int64_t from) {
  std::vector<std::pair<Date, double>> below;
  std::optional<std::pair<Date, double>> lowest;
  BelowZero out;
  out.checked_through = first;
  for (const auto& [month, projected] : projected_months(months, first, add_months(first, kBelowZeroMonthsAfter))) {
    // This ends as the last projected month in the range, or stays at `first` when none is
    // projected.
    out.checked_through = month;
    const std::optional<double> balance = balance_in(projected, from);
    if (below_zero(balance)) below.emplace_back(month, *balance);
    // For the lowest balance, a month without a balance counts as 0.
    const double counted = balance.value_or(0.0);
    // The comparison is strict, so ties to the cent keep the earlier month: -10.004 then -10.001
    // both round to -10.00, and the first is named.
    if (!lowest || lower_to_the_cent(counted, lowest->second)) lowest = std::pair(month, counted);
  }
  // This all-null object is the answer when no month is below zero.
  out.below_zero = {{"first", nullptr}, {"last", nullptr}, {"lowest", nullptr}, {"lowest_month", nullptr}};
  if (!below.empty()) {
    auto low = below.front();
    for (const auto& entry : below) {
      if (lower_to_the_cent(entry.second, low.second)) low = entry;
    }
    out.below_zero = {{"first", date_text(below.front().first)},
                      {"last", date_text(below.back().first)},
                      {"lowest", money_json(low.second)},
                      {"lowest_month", date_text(low.first)}};
  }
  // lowest_balance stays null only when no month in the range was projected.
  if (lowest) out.lowest_balance = {{"month", date_text(lowest->first)}, {"amount", money_json(lowest->second)}};
  return out;
}

// Null when the first month is not projected or the transfer has no outcome in it.
Json this_month_json(const Months& months, Date first, int64_t transfer_id) {
  auto it = months.find(first);
  if (it == months.end()) return nullptr;
  const TransferOutcome* o = outcome_in(it->second, transfer_id);
  if (o == nullptr) return nullptr;
  return {{"planned", optional_number_json(o->planned)},
          {"moved", number_json(o->moved)},
          {"reason", std::string(transfer_reason_text(o->reason))}};
}

// The first month from `first` on in which a set amount could not be moved in full.
Json first_short_json(const Months& months, Date first, int64_t transfer_id) {
  // This scans to the end of the window, not just the four checked months; an outcome without a
  // plan counts as planning 0.
  for (auto it = months.lower_bound(first); it != months.end(); ++it) {
    const TransferOutcome* o = outcome_in(it->second, transfer_id);
    if (o == nullptr || (o->reason != TransferReason::Short && o->reason != TransferReason::Nothing)) continue;
    const double planned = o->planned.value_or(0.0);
    return {{"month", date_text(it->first)},
            {"planned", number_json(planned)},
            {"moved", number_json(o->moved)},
            {"need", money_json(planned - o->moved)}};
  }
  return nullptr;
}

// Where the source account dips below 0 in `first` through `last`: the first run of months in a
// row, and what would have to come back from the destination to keep the keep amount.
Json dip_json(const Months& months, Date first, Date last, const PreviewSettings& s) {
  std::vector<std::pair<Date, double>> below;
  for (const auto& [month, projected] : projected_months(months, first, last)) {
    const std::optional<double> balance = balance_in(projected, s.from_account_id);
    if (below_zero(balance)) below.emplace_back(month, *balance);
  }
  if (below.empty()) return nullptr;
  size_t run = 1;
  while (run < below.size() && below[run].first == add_months(below[run - 1].first, 1)) ++run;
  auto low = below.front();
  // The lowest month is taken only within the run, with ties kept at the earliest.
  for (size_t i = 1; i < run; ++i) {
    if (lower_to_the_cent(below[i].second, low.second)) low = below[i];
  }
  const double lowest = round_cents(low.second);
  // To the cent first, so that float noise never adds a whole dollar.
  const double pull_back = std::ceil(round_cents(s.keep - lowest));
  Json pull = nullptr;
  // Each month in `below` came from `months`, so this lookup finds it.
  const auto first_listed = months.find(below.front().first);
  // Pull_back is offered only when the destination holds at least that much in the first month
  // below zero; otherwise it stays null.
  if (auto to = balance_in(first_listed->second, s.to_account_id); to && *to >= pull_back)
    pull = number_json(pull_back);
  return {{"first", date_text(below.front().first)},
          {"last", date_text(below[run - 1].first)},
          {"lowest", number_json(lowest)},
          {"lowest_month", date_text(low.first)},
          {"other_months", static_cast<int64_t>(below.size() - run)},
          {"pull_back", std::move(pull)}};
}

// The months to come of a monthly transfer: when it stops, what it moves until then, where the
// destination ends up and, for an "above" transfer, how deep the source dips.
Json rule_json(const Months& months, Date first, int64_t transfer_id, const PreviewSettings& s) {
  const Date horizon = add_months(first, kStopSearchMonthsAfter);
  std::optional<Date> stop;
  for (const auto& [month, projected] : projected_months(months, first, horizon)) {
    const TransferOutcome* o = outcome_in(projected, transfer_id);
    // The transfer stops in the first month whose outcome is Done or leaves nothing remaining.
    if (o != nullptr && (o->reason == TransferReason::Done || (o->remaining && *o->remaining <= 0))) {
      stop = month;
      break;
    }
  }
  // Without such a month, the stored end month is the stop if it falls within the horizon.
  if (!stop && s.end && *s.end <= horizon) stop = s.end;
  const Date summary_end = stop ? *stop : add_months(first, kSummaryMonthsAfter);

  double moved = 0.0;
  // The amount moved is summed over the first month through the summary end, both included.
  for (const auto& [month, projected] : projected_months(months, first, summary_end)) {
    if (const TransferOutcome* o = outcome_in(projected, transfer_id)) moved += o->moved;
  }
  Json to_balance = nullptr;
  // to_balance stays null when the summary end is not projected or the destination has no balance
  // in it.
  if (auto it = months.find(summary_end); it != months.end()) {
    if (auto b = balance_in(it->second, s.to_account_id)) to_balance = money_json(*b);
  }
  Json dip = nullptr;
  // For an "above" transfer, a stopped transfer is watched for three months past its stop;
  // otherwise the dip is looked for through the summary end.
  if (s.above) dip = dip_json(months, first, stop ? add_months(summary_end, kDipMonthsAfterStop) : summary_end, s);
  return {{"moved", money_json(moved)},
          {"to_balance", std::move(to_balance)},
          {"keep", number_json(s.keep)},
          {"stop", stop ? Json(date_text(*stop)) : Json(nullptr)},
          {"dip", std::move(dip)}};
}

}  // namespace

// The answer is the transfer's id: the inserted id for a create, the request's id for an update or
// a change.
WriteResult<int64_t> apply_transfer_preview_request(const DbConnection& conn, const TransferPreviewRequest& request,
                                                    std::string_view current_month) {
  if (const auto* create = std::get_if<TransferPreviewCreate>(&request)) return insert_transfer(conn, create->body);
  if (const auto* update = std::get_if<TransferPreviewUpdate>(&request)) {
    auto applied = apply_transfer_update(conn, update->transfer_id, update->body, std::nullopt);
    if (!applied) return std::unexpected(std::move(applied.error()));
    return update->transfer_id;
  }
  const auto& change = std::get<TransferPreviewChange>(request).body;
  auto saved = save_transfer_change(conn, change, current_month);
  if (!saved) return std::unexpected(std::move(saved.error()));
  return change.transfer_id;
}

WriteResult<Json> preview_transfer_change(const DbConnection& conn, const TransferPreviewRequest& request,
                                          Date current_month) {
  // Example: a current month in 2025 gives a window ending in December 2065.
  const Date window_end{current_month.year() + std::chrono::years(kProjectionYears), std::chrono::December,
                        std::chrono::day{1}};
  const std::string month_text = month_key_text(current_month);
  // This is set inside the preview callback only when the request applies, and any failure returns
  // before it is read.
  int64_t transfer_id = 0;
  auto projection =
      preview_with_rollback(conn, current_month, window_end, [&](const DbConnection& c) -> WriteResult<void> {
        auto id = apply_transfer_preview_request(c, request, month_text);
        if (!id) return std::unexpected(std::move(id.error()));
        transfer_id = *id;
        return {};
      });
  if (!projection) return std::unexpected(std::move(projection.error()));

  const auto* change = std::get_if<TransferPreviewChange>(&request);
  // The settings are read after the projection; for a change they come from the live row, not the
  // previewed one.
  auto settings = change != nullptr ? change_settings(conn, change->body)
                  : std::holds_alternative<TransferPreviewCreate>(request)
                      ? body_settings(std::get<TransferPreviewCreate>(request).body)
                      : body_settings(std::get<TransferPreviewUpdate>(request).body);
  if (!settings) return std::unexpected(std::move(settings.error()));

  const Months& months = projection->months;
  // A start in the past is summarized from the current month on.
  const Date first = std::max(settings->start, current_month);
  BelowZero check = below_zero_check(months, first, settings->from_account_id);
  // first_short is looked for only for a set monthly amount; a once transfer gets no rule.
  const bool fixed_monthly = !settings->once && !settings->above;
  return Json{{"from_account_id", settings->from_account_id},
              {"month", date_text(first)},
              {"this_month", this_month_json(months, first, transfer_id)},
              {"below_zero", std::move(check.below_zero)},
              {"checked_through", date_text(check.checked_through)},
              {"lowest_balance", std::move(check.lowest_balance)},
              {"first_short", fixed_monthly ? first_short_json(months, first, transfer_id) : Json(nullptr)},
              {"rule", settings->once ? Json(nullptr) : rule_json(months, first, transfer_id, *settings)}};
}

}  // namespace tr
