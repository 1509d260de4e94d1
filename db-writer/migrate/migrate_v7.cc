// The upgrade to version 7: income streams, bills and completions take the definitions of a
// new database, with the frequency names that changed and the old encoding of income
// completions converted on the way; one-time income may name the income stream it comes from.
#include <algorithm>
#include <string>
#include <vector>

#include "db-writer/migrate/migrate_probes.h"
#include "db-writer/migrate/migrate_steps.h"
#include "db-writer/migrate/table_rebuild.h"
#include "db-writer/store/schema.h"

namespace tr::migrate {

namespace {

// Before this version the completion of one pay date of a weekly or twice-a-month income
// stream stored the stream's id times 10 plus the pay date's number; an id that is itself a
// stream of another frequency is a plain completion.
const std::string kEncodedIncomeCompletion =
    "(event_type = 'income' AND event_id % 10 BETWEEN 1 AND 5 AND event_id / 10 IN (SELECT id FROM income_streams "
    "WHERE frequency IN ('weekly', 'twice_a_month') AND start_month <= event_completions.month) AND event_id NOT IN "
    "(SELECT id FROM income_streams WHERE frequency NOT IN ('weekly', 'twice_a_month')))";

WriteResult<void> rebuild_income_streams(const DbConnection& conn) {
  return rebuild_table(conn, "income_streams", "_v7", income_streams_table_sql("income_streams_v7"),
                       {
                           {"frequency", "CASE frequency WHEN 'biweekly' THEN 'twice_a_month' ELSE frequency END"},
                           {"pay_anchor_date", "CASE frequency WHEN 'weekly' THEN date(start_month, 'weekday 5') END"},
                           {"schedule_checked", "CASE frequency WHEN 'biweekly' THEN 0 ELSE 1 END"},
                       },
                       income_streams_index_sql);
}

WriteResult<void> rebuild_bills(const DbConnection& conn) {
  return rebuild_table(conn, "bills", "_v7", bills_table_sql("bills_v7"),
                       {{"frequency", "CASE frequency WHEN 'bimonthly' THEN 'every_2_months' ELSE frequency END"}},
                       bills_index_sql);
}

// Runs after the income streams are rebuilt, so "biweekly" already reads "twice_a_month".
WriteResult<void> rebuild_event_completions(const DbConnection& conn) {
  return rebuild_table(conn, "event_completions", "_v7", event_completions_v7_table_sql("event_completions_v7"),
                       {
                           {"event_id", "\nCASE WHEN " + kEncodedIncomeCompletion + " THEN event_id / 10 ELSE event_id END"},
                           {"occurrence", "\nCASE WHEN " + kEncodedIncomeCompletion + " THEN event_id % 10 ELSE 0 END"},
                       },
                       event_completions_index_sql);
}

WriteResult<void> tie_one_time_income_to_streams(const DbConnection& conn) {
  auto columns = table_columns(conn, "one_time_income");
  if (!columns) return std::unexpected(WriteError::sqlite(columns.error()));
  if (std::find(columns->begin(), columns->end(), "income_stream_id") != columns->end()) return {};
  return lift(conn.execute_batch(
      "ALTER TABLE one_time_income ADD COLUMN income_stream_id INTEGER NULL REFERENCES income_streams (id) ON "
      "DELETE CASCADE;"));
}

}  // namespace

WriteResult<void> upgrade_to_v7(const DbConnection& conn) {
  // The version-7 definition of income streams is the first to know "every_2_weeks".
  auto definition = stored_table_sql(conn, "income_streams");
  if (!definition) return std::unexpected(WriteError::sqlite(definition.error()));
  if (!*definition || (*definition)->find("every_2_weeks") != std::string::npos) return {};

  auto baseline = foreign_key_violations(conn);
  if (!baseline) return std::unexpected(WriteError::sqlite(baseline.error()));

  if (auto r = rebuild_income_streams(conn); !r) return r;
  if (auto r = rebuild_bills(conn); !r) return r;
  if (auto r = rebuild_event_completions(conn); !r) return r;

  // The triggers went with the dropped tables.
  if (auto r = conn.execute_batch("DROP TRIGGER IF EXISTS trg_ac_bill_deleted;\n"
                                  "         DROP TRIGGER IF EXISTS trg_ac_income_deleted;");
      !r)
    return std::unexpected(WriteError::sqlite(r.error()));
  if (auto r = conn.execute_batch(amount_changes_triggers_sql); !r)
    return std::unexpected(WriteError::sqlite(r.error()));

  if (auto r = tie_one_time_income_to_streams(conn); !r) return r;
  return foreign_key_guard(conn, *baseline, "v7");
}

}  // namespace tr::migrate
