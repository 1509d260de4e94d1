/*
 * Builds and runs change previews. `preview_window` parses the requested month, refuses a past one
 * and sets the projected span. `preview_inputs_with_rollback` opens a transaction, applies the
 * `PreviewChange`, loads and projects from that same connection so the load sees the change, then
 * rolls back; `preview_with_rollback` and `project_item_variant` build on it.
 * `first_month_entries` turns a projection into the month entries a page shows, and `payments_in`
 * with `add_payment_counts` tags each entry with how many payments its amount adds up.
 */
#include "db-writer/preview/change_preview.h"

#include <limits>

#include "db-writer/editor/bill_schedule.h"
#include "db-writer/editor/request.h"
#include "db-writer/preview/projected_copy.h"
#include "engine/schedule.h"

namespace tr {

namespace {

// How far past the change month the variants are projected.
constexpr int kPreviewMonthsAfter = 25;

}  // namespace

WriteResult<PreviewWindow> preview_window(std::string_view month_text) {
  const Date current = current_month_local();
  auto month = parse_month(month_text);
  if (!month) return std::unexpected(std::move(month.error()));
  auto change_month = parse_date_text(*month);
  if (!change_month) return std::unexpected(invalid_input("bad month: " + *month));
  // Checked after parsing, so a malformed month reports its parse error rather than the past-month
  // refusal.
  if (auto r = refuse_past_month(*month); !r) return std::unexpected(std::move(r.error()));
  // The end is the change month plus 25 months: a change at month M is projected from the current
  // month through M+25.
  return PreviewWindow{std::move(*month), *change_month, current, add_months(*change_month, kPreviewMonthsAfter)};
}

// Writes nothing, so a preview run with it is the live plan as it stands.
WriteResult<void> apply_no_change(const DbConnection&) { return {}; }

WriteResult<std::pair<ProjectionInputs, ProjectionResult>> preview_inputs_with_rollback(
    const DbConnection& conn, Date start, Date end, const PreviewChange& change) {
  // Never committed: dropping it rolls the change back, whichever way this returns.
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // The change runs before the load, so the projection includes whatever the change wrote.
  if (auto changed = change(conn); !changed) return std::unexpected(std::move(changed.error()));
  auto projected = load_and_project(conn, start, end);
  if (!projected) return std::unexpected(std::move(projected.error()));
  // Explicit rollback on success; the failure paths above rely on the transaction being dropped.
  tx->rollback();
  return std::move(*projected);
}

WriteResult<ProjectionResult> preview_with_rollback(const DbConnection& conn, Date start, Date end,
                                                    const PreviewChange& change) {
  auto projected = preview_inputs_with_rollback(conn, start, end, change);
  if (!projected) return std::unexpected(std::move(projected.error()));
  return std::move(projected->second);
}

std::optional<Json> month_amount_json(int64_t item_id, Date month, const IdAmounts& applied) {
  auto it = applied.find(item_id);
  if (it == applied.end()) return std::nullopt;
  return Json{{"month", date_text(month)}, {"amount", number_json(it->second)}};
}

WriteResult<Json> existing_changes_json(const DbConnection& conn, std::string_view item_type, int64_t item_id,
                                        std::string_view month) {
  auto this_month_only = existing_amount_change(conn, item_type, item_id, month, true);
  if (!this_month_only) return this_month_only;
  auto onward = existing_amount_change(conn, item_type, item_id, month, false);
  if (!onward) return onward;
  return Json{{"this_month_only", std::move(*this_month_only)}, {"onward", std::move(*onward)}};
}

Json first_month_entries(const ProjectionResult& projection, Date change_month, uint64_t count, int64_t item_id,
                         AppliedAmounts applied, ZeroAmounts zero) {
  // `count + 1` would wrap to 0 at the top of the range, so that value is kept as the limit
  // itself. For example, a count of 2 allows up to 3 entries.
  const uint64_t limit = count == std::numeric_limits<uint64_t>::max() ? count : count + 1;
  Json entries = Json::array();
  // `lower_bound` skips the months between the current month and the change month.
  for (auto it = projection.months.lower_bound(change_month); it != projection.months.end(); ++it) {
    // Only pushed entries count toward the limit, so months in which the item takes nothing do not
    // use it up.
    if (entries.size() >= limit) break;
    const auto& [month, projected] = *it;
    if (auto entry = month_amount_json(item_id, month, projected.*applied)) {
      entries.push_back(std::move(*entry));
    } else if (zero != nullptr && (projected.*zero).contains(item_id)) {
      entries.push_back(Json{{"month", date_text(month)}, {"amount", number_json(0.0)}});
    }
  }
  return entries;
}

unsigned payments_in(const PaySchedule& item, Date month, const CompletionSet& completions) {
  const Occurrences occ = occurrences_in_month(item.frequency, item.pay_anchor_date, item.start_month, month);
  // A `Once` kind returns its count untouched; completions are subtracted only for items due
  // several times a month.
  if (occ.kind() == Occurrences::Kind::Once) return occ.times();
  unsigned open = occ.times();
  for (unsigned k = 1; k <= occ.times(); ++k) {
    // Occurrences are numbered from 1. For example, with 2 due dates and the first ticked done, 1
    // payment is left.
    if (is_completed(completions, item.event_type, item.id, month, static_cast<uint8_t>(k))) --open;
  }
  return open;
}

void add_payment_counts(Json& entries, const PaySchedule& item, const CompletionSet& completions) {
  for (Json& entry : entries) {
    auto month = parse_date_text(entry["month"].get<std::string>());
    // An entry whose month text does not parse as a date is left without `payments`.
    if (month) entry["payments"] = payments_in(item, *month, completions);
  }
}

WriteResult<Json> project_item_variant(const DbConnection& conn, Date start, Date end, Date change_month,
                                       uint64_t count, int64_t item_id, AppliedAmounts applied,
                                       const PreviewChange& change) {
  auto projection = preview_with_rollback(conn, start, end, change);
  if (!projection) return std::unexpected(std::move(projection.error()));
  return first_month_entries(*projection, change_month, count, item_id, applied);
}

}  // namespace tr
