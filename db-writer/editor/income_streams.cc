/*
 * Turns a request body into a new income stream or a change of one, and writes it.
 * create_income_stream runs every schedule and month check first, then checks the scenario,
 * inserts the row and answers it through income_stream_json. update_income_stream checks the
 * body's months, then, in one transaction, does the following in order: reads the stored schedule,
 * merges it with the body to check the schedule as it will be, takes out the named lasting amount
 * changes, clears payday completions when the frequency or anchor changes, writes one UPDATE, and
 * reads the row back. Every error return comes before the commit.
 */
#include "db-writer/editor/income_streams.h"

#include <string_view>
#include <utility>

#include "db-writer/editor/income.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/replaced_changes.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/schema_v7.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"

namespace tr {

namespace {

// The schedule columns as stored, read inside the update's transaction so the checks compare
// against the row being changed; a NULL start month is read as the empty string.
struct StoredSchedule {
  std::string frequency;
  std::optional<std::string> pay_anchor_date;
  std::string start_month;
  std::optional<std::string> end_month;
};

}  // namespace

// The read stops at the first required key that fails, so scenario_id is checked before label,
// amount and start_month; frequency falls back to "monthly" when text_member gives none, and every
// other key simply stays none.
WriteResult<IncomeStreamBody> read_stream_body(const Json& body) {
  IncomeStreamBody b;
  auto scenario = required_id_field(body, "scenario_id");
  if (!scenario) return std::unexpected(std::move(scenario.error()));
  b.scenario_id = *scenario;
  auto label = required(text_member(body, "label"), "label");
  if (!label) return std::unexpected(std::move(label.error()));
  b.label = std::move(*label);
  auto amount = required(number_member(body, "amount"), "amount");
  if (!amount) return std::unexpected(std::move(amount.error()));
  b.amount = *amount;
  b.frequency = text_member(body, "frequency").value_or("monthly");
  auto start = required(text_member(body, "start_month"), "start_month");
  if (!start) return std::unexpected(std::move(start.error()));
  b.start_month = std::move(*start);
  b.end_month = text_member(body, "end_month");
  b.deposit_account_id = i64_member(body, "deposit_account_id");
  b.notes = text_member(body, "notes");
  b.escalation_rate = number_member(body, "escalation_rate");
  b.raise_month = i64_member(body, "raise_month");
  b.pay_anchor_date = text_member(body, "pay_anchor_date");
  return b;
}

// Every check runs before the transaction opens, so a bad body writes nothing; the anchor stored
// is the one check_frequency_and_anchor answers, not the body's own.
WriteResult<Json> create_income_stream(const DbConnection& db, const IncomeStreamBody& b) {
  auto anchor = check_frequency_and_anchor(STREAM_FREQUENCIES, b.frequency, b.pay_anchor_date);
  if (!anchor) return std::unexpected(std::move(anchor.error()));
  if (auto ok = check_raise_month(b.raise_month); !ok) return std::unexpected(std::move(ok.error()));
  auto start_month = parse_calendar_month(b.start_month);
  if (!start_month) return std::unexpected(std::move(start_month.error()));
  auto end_month = parse_optional_month(b.end_month);
  if (!end_month) return std::unexpected(std::move(end_month.error()));
  if (auto ok = check_month_order(*start_month, *end_month); !ok) return std::unexpected(std::move(ok.error()));
  // A stream starting in July raises in July.
  const int64_t raise_month = b.raise_month.value_or(month_number_of_text(*start_month));

  // Runs inside create_in_transaction; a scenario lookup that fails to prepare counts as a missing
  // scenario, and the insert answers the new row's id.
  auto write = [&]() -> WriteResult<int64_t> {
    auto scenario = db.prepare("SELECT id FROM scenarios WHERE id = ?1");
    if (!scenario || !query_row_present(*scenario, b.scenario_id)) {
      return std::unexpected(not_found(item_name::kScenario, b.scenario_id));
    }
    return lift(insert_row(db,
                      "INSERT INTO income_streams (scenario_id, label, amount, frequency, start_month, end_month, "
                      "deposit_account_id, notes, escalation_rate, raise_month, pay_anchor_date) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                      {b.scenario_id, b.label, b.amount, b.frequency, *start_month, opt_param(*end_month),
                       opt_param(b.deposit_account_id), opt_param(b.notes), opt_param(b.escalation_rate), raise_month,
                       opt_param(*anchor)}));
  };
  // create_in_transaction hands the id that write answers to income_stream_json, so the answer is
  // the row as stored.
  return create_in_transaction(db, write, income_stream_json);
}

// Never fails: a missing key or one of another type only leaves a field none, and the month and
// raise checks wait for update_income_stream.
IncomeStreamUpdate read_stream_update(const Json& body) {
  IncomeStreamUpdate u;
  u.label = text_member(body, "label");
  u.amount = number_member(body, "amount");
  u.frequency = text_member(body, "frequency");
  u.start_month = text_member(body, "start_month");
  u.end_month = body_text_set_or_clear(body, "end_month");
  u.deposit_account_id = i64_member(body, "deposit_account_id");
  u.notes = text_member(body, "notes");
  u.escalation_rate = body_number_set_or_clear(body, "escalation_rate");
  u.raise_month = body_i64_set_or_clear(body, "raise_month");
  u.pay_anchor_date = body_text_set_or_clear(body, "pay_anchor_date");
  u.schedule_checked = flag_member(body, "schedule_checked");
  u.replace_change_ids = read_replace_change_ids(body);
  return u;
}

// The raise month and the body's month texts are checked before the transaction opens; a raise
// month or end month sent as null reaches these checks as none.
WriteResult<Json> update_income_stream(const DbConnection& db, int64_t stream_id, const IncomeStreamUpdate& u) {
  if (auto ok = check_raise_month(u.raise_month.value); !ok) return std::unexpected(std::move(ok.error()));
  auto start_month = parse_optional_month(u.start_month);
  if (!start_month) return std::unexpected(std::move(start_month.error()));
  auto end_month = parse_optional_month(u.end_month.value);
  if (!end_month) return std::unexpected(std::move(end_month.error()));

  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto stored = db.query_row(
      "SELECT frequency, pay_anchor_date, CAST(start_month AS TEXT), CAST(end_month AS TEXT) FROM income_streams "
      "WHERE id = ?1",
      {stream_id},
      [](const Statement& s) -> SqlResult<StoredSchedule> {
        auto frequency = s.get_text(0);
        if (!frequency) return std::unexpected(std::move(frequency.error()));
        auto anchor = s.get_opt_text(1);
        if (!anchor) return std::unexpected(std::move(anchor.error()));
        auto start = s.get_opt_text(2);
        if (!start) return std::unexpected(std::move(start.error()));
        auto end = s.get_opt_text(3);
        if (!end) return std::unexpected(std::move(end.error()));
        return StoredSchedule{std::move(*frequency), std::move(*anchor), start->value_or(""), std::move(*end)};
      });
  // Any failure of the read, a missing row included, is reported as the stream not being found.
  if (!stored) return std::unexpected(not_found(item_name::kIncomeStream, stream_id));
  // The checker gets both the stored and the body's months; u.end_month.present tells a cleared
  // end month (present, none) from one left alone (absent).
  if (auto ok = check_updated_month_order(stored->start_month, stored->end_month, *start_month, u.end_month.present,
                                          *end_month);
      !ok) {
    return std::unexpected(std::move(ok.error()));
  }

  // The rules apply to the schedule as it will be, also to the parts the body leaves alone.
  const std::string frequency = u.frequency.value_or(stored->frequency);
  // Absent keeps the stored anchor, while one sent as null clears it, so the check then sees no
  // anchor at all.
  const std::optional<std::string> anchor =
      u.pay_anchor_date.present ? u.pay_anchor_date.value : stored->pay_anchor_date;
  auto stored_anchor = check_frequency_and_anchor(STREAM_FREQUENCIES, frequency, anchor);
  if (!stored_anchor) return std::unexpected(std::move(stored_anchor.error()));
  // Runs after every schedule check and inside the same transaction, so an id of another stream
  // leaves nothing committed.
  if (auto ok = replace_lasting_amount_changes(db, "income", stream_id, u.replace_change_ids,
                                               "Only a lasting amount change of this income stream can be replaced.");
      !ok) {
    return std::unexpected(std::move(ok.error()));
  }

  // Occurrence numbers only name the same paydays while the schedule stays as it was.
  if (frequency != stored->frequency || texts_differ(*stored_anchor, stored->pay_anchor_date)) {
    if (auto ok = clear_occurrence_completions(db, "income", stream_id); !ok) {
      return std::unexpected(std::move(ok.error()));
    }
  }

  // Sending a schedule counts as the user confirming it.
  const bool checked = u.schedule_checked.value_or(false) || u.frequency || u.pay_anchor_date.present;
  // Frequency and anchor are always written with the merged values. COALESCE keeps the column when
  // its value is none, so label, amount, start month, account and notes cannot be cleared. Each
  // CASE pair writes its value, NULL included, only when the key was sent: end_month sent as null
  // gives ?9 = 1 and ?10 NULL, clearing the end month.
  auto updated = lift(db.execute(
      "UPDATE income_streams SET frequency = ?1, pay_anchor_date = ?2, "
      "schedule_checked = CASE WHEN ?3 THEN 1 ELSE schedule_checked END, label = COALESCE(?4, label), "
      "amount = COALESCE(?5, amount), start_month = COALESCE(?6, start_month), "
      "deposit_account_id = COALESCE(?7, deposit_account_id), notes = COALESCE(?8, notes), "
      "end_month = CASE WHEN ?9 THEN ?10 ELSE end_month END, "
      "escalation_rate = CASE WHEN ?11 THEN ?12 ELSE escalation_rate END, "
      "raise_month = CASE WHEN ?13 THEN ?14 ELSE raise_month END WHERE id = ?15",
      {frequency, opt_param(*stored_anchor), flag_param(checked), opt_param(u.label), opt_param(u.amount),
       opt_param(*start_month), opt_param(u.deposit_account_id), opt_param(u.notes), flag_param(u.end_month.present),
       opt_param(*end_month), flag_param(u.escalation_rate.present), opt_param(u.escalation_rate.value),
       flag_param(u.raise_month.present), opt_param(u.raise_month.value), stream_id}));
  if (!updated) return std::unexpected(std::move(updated.error()));
  // The row is read back before the commit so the answer shows this write; a failed read returns
  // without committing.
  auto stream = income_stream_json(db, stream_id);
  if (!stream) return stream;
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return stream;
}

}  // namespace tr
