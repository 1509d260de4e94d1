/*
 * Previews how an income stream would pay under three variants: as stored, changed for one month
 * only, and changed from that month on. The month text is parsed once into a window that all three
 * share. Each variant runs its change inside a rolled-back preview, projects the plan and keeps
 * the stream's entries from the change month on. The changes already stored at that month are then
 * added beside the variants.
 */
#include "db-writer/preview/income_change_preview.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/projection.h"

namespace tr {

namespace {

// Nothing is written when this is called: the returned change only captures its arguments, and it
// inserts the adjustment when the preview runs it on its own connection. The inserted row's result
// is dropped, so the change reports only success or the insert's error.
PreviewChange insert_change(int64_t stream_id, std::string month, IncomeChangeAmount amount, bool one_month) {
  return [stream_id, month = std::move(month), amount, one_month](const DbConnection& conn) -> WriteResult<void> {
    const IncomeAdjustmentBody body{stream_id, month, amount, one_month, std::nullopt, std::nullopt};
    auto written = insert_income_adjustment(conn, body, month, true);
    if (!written) return std::unexpected(std::move(written.error()));
    return {};
  };
}

}  // namespace

PreviewChange apply_this_month_income_change(int64_t stream_id, std::string month, IncomeChangeAmount amount) {
  return insert_change(stream_id, std::move(month), amount, true);
}

PreviewChange apply_onward_income_change(int64_t stream_id, std::string month, IncomeChangeAmount amount) {
  return insert_change(stream_id, std::move(month), amount, false);
}

WriteResult<Json> income_change_preview(const DbConnection& conn, int64_t stream_id, std::string_view month_text,
                                        const IncomeChangeAmount& amount, uint64_t count) {
  auto window = preview_window(month_text);
  if (!window) return std::unexpected(std::move(window.error()));
  const std::string& month = window->month;

  Json answer = {{"income_stream_id", stream_id}, {"month", month}};
  // "current" applies nothing, so its entries are the stream as stored, the baseline the other two
  // are read against. Variants are projected in this order, and the first one that fails ends the
  // answer with its error.
  const std::pair<const char*, PreviewChange> variants[] = {
      {"current", apply_no_change},
      {"this_month_only", apply_this_month_income_change(stream_id, month, amount)},
      {"onward", apply_onward_income_change(stream_id, month, amount)},
  };
  for (const auto& [key, change] : variants) {
    auto entries =
        project_income_variant(conn, window->start, window->end, window->change_month, count, stream_id, change);
    // The failed result already has the answer's type, so it is passed on unchanged.
    if (!entries) return entries;
    answer[key] = std::move(*entries);
  }

  // This is read on the live connection after all three variants have run.
  auto existing = existing_changes_json(conn, "income", stream_id, month);
  if (!existing) return existing;
  answer["existing"] = std::move(*existing);
  return answer;
}

WriteResult<Json> project_income_variant(const DbConnection& conn, Date start, Date end, Date change_month,
                                         uint64_t count, int64_t stream_id, const PreviewChange& change) {
  auto projected = preview_inputs_with_rollback(conn, start, end, change);
  if (!projected) return std::unexpected(std::move(projected.error()));
  const auto& [inputs, projection] = *projected;
  // A month whose paychecks are set to 0 deposits nothing, yet it is the month the change speaks of.
  Json entries = first_month_entries(projection, change_month, count, stream_id, &MonthProjection::income_applied,
                                     &MonthProjection::zero_income_ids);
  const auto& streams = inputs.income_streams;
  const auto stream = std::ranges::find(streams, stream_id, &IncomeStream::id);
  // A stream that is not among the loaded inputs still gets its entries, only without paycheck
  // counts.
  if (stream == streams.end()) return entries;
  // A month's amount is a sum of paychecks; the count lets the page speak per paycheck.
  add_payment_counts(entries, {"income", stream->id, stream->frequency, stream->pay_anchor_date, stream->start_month},
                     inputs.completions);
  return entries;
}

}  // namespace tr
