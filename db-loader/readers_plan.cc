/*
 * Reads the plan's accounts, scenarios, income streams and bills from SQLite into engine records.
 * Each reader runs one SELECT through read_rows, and its row lambda pulls columns with a
 * ColumnCursor in select-list order. Accounts and scenarios come back keyed by id through
 * keyed_by_id. Income streams and bills are first read into Raw rows that keep their schedule
 * texts. scheduled_records then parses those texts into each record and stops at the first
 * failure, while an error from the read itself passes through unchanged.
 */
#include "db-loader/readers_plan.h"

#include "db-loader/readers_common.h"

namespace tr {

namespace {

// The stored schedule texts of an income stream or a bill, kept until every row has been read.
struct ScheduleTexts {
  // Required first month of the schedule, handed together with end_month to apply_month_range.
  std::string start_month;
  std::optional<std::string> end_month;
  // Kept as the raw stored integer until apply_schedule converts it with raise_month_of.
  std::optional<int64_t> raise_month;
  // Absent means the record gets no pay anchor; present text that does not parse fails the whole
  // read.
  std::optional<std::string> pay_anchor_date;
};

// Row fields that need no parsing go straight into rec; texts waits for scheduled_records.
struct RawIncome {
  IncomeStream rec;
  ScheduleTexts texts;
};

struct RawBill {
  Bill rec;
  ScheduleTexts texts;
  // Parsed only by the bill's finish step in read_bills, after its schedule has been applied.
  std::optional<std::string> loan_origination_date;
};

// The pay anchor's failure names the stored text as well as the parser's reason.
LoadResult<std::optional<Date>> parse_pay_anchor(const std::optional<std::string>& text) {
  // A null column gives an empty anchor, not an error.
  if (!text) return std::optional<Date>{};
  auto d = parse_date_text(*text);
  // The failure text reads as "pay_anchor_date <stored text>: <parser reason>".
  if (!d) return std::unexpected(LoadError::month_parse("pay_anchor_date " + *text + ": " + d.error()));
  return std::optional<Date>(*d);
}

// Parses the pay anchor, then the start month, then the end month into the record.
template <typename Rec>
LoadResult<void> apply_schedule(const ScheduleTexts& t, Rec& rec) {
  // The anchor is parsed first, so a row with both a bad anchor and a bad month reports the
  // anchor.
  auto anchor = parse_pay_anchor(t.pay_anchor_date);
  if (!anchor) return std::unexpected(std::move(anchor.error()));
  if (auto months = apply_month_range(t.start_month, t.end_month, rec); !months) return months;
  // Assigned only after the months succeed; on any failure the caller abandons the record anyway.
  rec.pay_anchor_date = *anchor;
  rec.raise_month = raise_month_of(t.raise_month);
  return {};
}

// The records of the rows read, each with its schedule texts parsed in and then `finish` applied
// to it (the parsing a kind of row needs beyond the schedule). The first failure stops the read.
template <typename Raw, typename Finish>
LoadResult<std::vector<decltype(Raw::rec)>> scheduled_records(LoadResult<std::vector<Raw>>&& rows, Finish finish) {
  // A failed read passes its error through untouched.
  if (!rows) return std::unexpected(std::move(rows.error()));
  std::vector<decltype(Raw::rec)> out;
  out.reserve(rows->size());
  for (Raw& r : *rows) {
    // The schedule is applied before finish, so a row's schedule error is reported even if its
    // finish step would also fail.
    if (auto ok = apply_schedule(r.texts, r.rec); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = finish(r); !ok) return std::unexpected(std::move(ok.error()));
    // The record is moved out, so the Raw rows are consumed and must not be read afterwards.
    out.push_back(std::move(r.rec));
  }
  return out;
}

// The records keyed by their ids; a later record with the same id replaces an earlier one.
template <typename Rec>
LoadResult<std::map<int64_t, Rec>> keyed_by_id(LoadResult<std::vector<Rec>>&& rows) {
  if (!rows) return std::unexpected(std::move(rows.error()));
  // std::map keeps its entries in ascending id, and find_baseline_scenario relies on that order.
  std::map<int64_t, Rec> out;
  for (auto& r : *rows) out.insert_or_assign(r.id, std::move(r));
  return out;
}

}  // namespace

// The lambda reads one column per cursor call, in exactly the select-list order; only rows with
// is_active = 1 are returned.
LoadResult<std::map<int64_t, Account>> read_accounts(const DbConnection& conn) {
  auto rows = read_rows(conn,
                        "SELECT id, name, type, current_balance, credit_limit, cc_closing_day, cc_payment_day, "
                        "cc_payment_account_id, cc_is_autopay, cc_payment_type, cc_fixed_amount, interest_rate, "
                        "cc_monthly_payment, loc_payment_type FROM accounts WHERE is_active = 1 ORDER BY id",
                        {}, [](ColumnCursor& c) {
                          Account a;
                          a.id = c.integer();
                          a.name = c.text();
                          a.type = c.text();
                          a.current_balance = c.real();
                          a.credit_limit = c.opt_real();
                          a.cc_closing_day = c.opt_integer();
                          a.cc_payment_day = c.opt_integer();
                          a.cc_payment_account_id = c.opt_integer();
                          // A NULL cc_is_autopay counts as false, and any nonzero value, such as
                          // 2, counts as true.
                          a.cc_is_autopay = c.opt_integer().value_or(0) != 0;
                          a.cc_payment_type = c.opt_text();
                          a.cc_fixed_amount = c.opt_real();
                          a.interest_rate = c.opt_real();
                          a.cc_monthly_payment = c.opt_real();
                          a.loc_payment_type = c.opt_text();
                          return c.finish(std::move(a));
                        });
  return keyed_by_id(std::move(rows));
}

LoadResult<std::map<int64_t, Scenario>> read_scenarios(const DbConnection& conn) {
  // There is no filter, so every scenario row is read, baseline or not.
  auto rows = read_rows(conn, "SELECT id, name, is_baseline FROM scenarios ORDER BY id", {}, [](ColumnCursor& c) {
    Scenario s;
    s.id = c.integer();
    s.name = c.text();
    s.is_baseline = c.flag();
    return c.finish(std::move(s));
  });
  return keyed_by_id(std::move(rows));
}

// The scan runs in ascending id order, so with ids 2 and 5 both flagged the answer is 2; an empty
// map, or one with no flag, yields no_baseline.
LoadResult<int64_t> find_baseline_scenario(const std::map<int64_t, Scenario>& scenarios) {
  for (const auto& [id, s] : scenarios) {
    if (s.is_baseline) return id;
  }
  return std::unexpected(LoadError::no_baseline());
}

LoadResult<std::vector<IncomeStream>> read_income_streams(const DbConnection& conn, std::optional<int64_t> sandbox) {
  // column_or_null supplies the select-list text for each of the two optional schedule columns,
  // spliced into the last two positions where the row lambda reads them.
  std::string raise = column_or_null(conn, "income_streams", "raise_month");
  std::string anchor = column_or_null(conn, "income_streams", "pay_anchor_date");
  std::string sql =
      "SELECT id, scenario_id, label, amount, frequency, start_month, end_month, deposit_account_id, "
      "escalation_rate, " +
      raise + ", " + anchor +
      " FROM income_streams WHERE sandbox_session_id IS NULL OR sandbox_session_id = ? ORDER BY id";
  // The single ? is bound to sandbox_param(sandbox); rows with a NULL sandbox_session_id are
  // always included.
  auto rows = read_rows(conn, sql, {sandbox_param(sandbox)}, [](ColumnCursor& c) {
    RawIncome r;
    r.rec.id = c.integer();
    r.rec.scenario_id = c.integer();
    r.rec.label = c.opt_text();
    r.rec.amount = c.real();
    r.rec.frequency = c.text();
    r.texts.start_month = c.text();
    r.texts.end_month = c.opt_text();
    r.rec.deposit_account_id = c.opt_integer();
    r.rec.escalation_rate = c.opt_real();
    r.texts.raise_month = c.opt_integer();
    r.texts.pay_anchor_date = c.opt_text();
    return c.finish(std::move(r));
  });
  // Income needs nothing beyond its schedule, so its finish step always succeeds.
  return scheduled_records(std::move(rows), [](RawIncome&) -> LoadResult<void> { return {}; });
}

LoadResult<std::vector<Bill>> read_bills(const DbConnection& conn, std::optional<int64_t> sandbox) {
  std::string raise = column_or_null(conn, "bills", "raise_month");
  std::string anchor = column_or_null(conn, "bills", "pay_anchor_date");
  // Only active bills are read, and the two optional columns again come last to match the lambda's
  // final two reads.
  std::string sql =
      "SELECT id, label, category, default_amount, frequency, start_month, end_month, is_seasonal, "
      "pay_from_account_id, loan_is_amortized, loan_original_principal, loan_annual_rate, loan_term_months, "
      "loan_origination_date, escalation_rate, is_auto_generated, auto_source_account_id, pay_to_account_id, "
      "is_envelope, " +
      raise + ", " + anchor +
      " FROM bills WHERE is_active = 1 AND (sandbox_session_id IS NULL OR sandbox_session_id = ?) ORDER BY id";
  auto rows = read_rows(conn, sql, {sandbox_param(sandbox)}, [](ColumnCursor& c) {
    RawBill r;
    r.rec.id = c.integer();
    r.rec.label = c.text();
    r.rec.category = c.opt_text();
    r.rec.default_amount = c.real();
    r.rec.frequency = c.text();
    r.texts.start_month = c.text();
    r.texts.end_month = c.opt_text();
    r.rec.is_seasonal = c.flag();
    r.rec.pay_from_account_id = c.opt_integer();
    r.rec.loan_is_amortized = c.flag();
    r.rec.loan_original_principal = c.opt_real();
    r.rec.loan_annual_rate = c.opt_real();
    r.rec.loan_term_months = c.opt_integer();
    r.loan_origination_date = c.opt_text();
    r.rec.escalation_rate = c.opt_real();
    r.rec.is_auto_generated = c.flag();
    r.rec.auto_source_account_id = c.opt_integer();
    r.rec.pay_to_account_id = c.opt_integer();
    r.rec.is_envelope = c.flag();
    r.texts.raise_month = c.opt_integer();
    r.texts.pay_anchor_date = c.opt_text();
    return c.finish(std::move(r));
  });
  // Bills also parse the optional loan origination date, and a failure there stops the read just
  // as a schedule failure does.
  return scheduled_records(std::move(rows), [](RawBill& r) -> LoadResult<void> {
    auto origination = parse_stored_opt_date(r.loan_origination_date);
    if (!origination) return std::unexpected(std::move(origination.error()));
    r.rec.loan_origination_date = *origination;
    return {};
  });
}

}  // namespace tr
