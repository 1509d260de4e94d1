// The upgrade to version 8: one-time transfers become general transfers between the user's
// own accounts, bills that move money between own accounts go, and completions take the
// version-8 shape. Rows that cannot be carried over are reported on standard error.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "db-writer/editor/request.h"
#include "db-writer/migrate/migrate_steps.h"
#include "db-writer/migrate/table_rebuild.h"
#include "db-writer/store/schema.h"
#include "db-writer/store/store_helpers.h"

namespace tr::migrate {

namespace {

// The account types that hold the user's own money, as an SQL list.
constexpr std::string_view kOwnAccountTypes = "'checking', 'savings', 'investment', 'other'";

// Whether the table has the column (false when there is no such table). Unlike `column_exists`
// it looks through the table's whole column list, as this step's column tests do.
SqlResult<bool> has_column(const DbConnection& conn, std::string_view table, std::string_view column) {
  // Scans the names with an exact comparison, so a column whose name differs only in letter case
  // reads as absent.
  auto cols = table_columns(conn, table);
  if (!cols) return std::unexpected(cols.error());
  for (const auto& c : *cols)
    if (c == column) return true;
  return false;
}

// Builds the text that callers wrap in IN (...). For ids {3, 7, 12} it gives "3, 7, 12", and for
// no ids it gives an empty string, which is why each caller checks for an empty list first. The
// ids are integers written by std::to_string, so they need no quoting.
std::string id_list_text(const std::vector<int64_t>& ids) {
  std::string out;
  for (int64_t id : ids) {
    if (!out.empty()) out += ", ";
    out += std::to_string(id);
  }
  return out;
}

// Runs one statement only when `table` exists.
WriteResult<void> execute_if_table(const DbConnection& conn, std::string_view table, const std::string& sql) {
  // A failed existence check is passed up as an error. A missing table counts as success with
  // nothing run, so a step can clean a table that an older database may lack.
  auto exists = table_exists(conn, table);
  if (!exists) return std::unexpected(WriteError::sqlite(exists.error()));
  if (!*exists) return {};
  return execute_sql(conn, sql);
}

// Each report is its own line, flushed at once rather than left in a buffer.
void note(const std::string& line) { std::cerr << line << '\n' << std::flush; }

// Runs the query with no parameters, reading column 0 as the id and column 1 as the name. No row
// gives an empty optional, which the caller takes as the sign to try its next choice.
SqlResult<std::optional<PayFromAccount>> first_account(const DbConnection& conn, const std::string& sql) {
  return query_optional_row(conn, sql, {}, [](const Statement& s) -> SqlResult<PayFromAccount> {
    auto id = s.get_i64(0);
    if (!id) return std::unexpected(id.error());
    auto name = s.get_text(1);
    if (!name) return std::unexpected(name.error());
    return PayFromAccount{*id, std::move(*name)};
  });
}

}  // namespace

// Tries three choices in turn. First, the account named by default_account_id in the lowest-id
// user_settings row. Next, the lowest-id checking account. Last, the lowest-id account of any
// type. While accounts has is_active, each choice must also be active. An error at any step is
// returned at once; an empty answer means no account qualifies.
SqlResult<std::optional<PayFromAccount>> pick_default_pay_from_account(const DbConnection& conn) {
  auto knows_active = has_column(conn, "accounts", "is_active");
  if (!knows_active) return std::unexpected(knows_active.error());
  // Two spellings of one filter: one for the aliased query and one for the plain queries. Both are
  // empty when accounts has no is_active column, so inactive accounts are not excluded there.
  const std::string active = *knows_active ? "is_active = 1 AND " : "";
  const std::string a_active = *knows_active ? "a.is_active = 1 AND " : "";

  auto has_setting = conn.query_row(
      "SELECT EXISTS(SELECT 1 FROM pragma_table_info('user_settings') WHERE name = 'default_account_id')", {},
      [](const Statement& s) { return s.get_flag(0); });
  if (!has_setting) return std::unexpected(has_setting.error());
  if (*has_setting) {
    auto pick = first_account(conn, "SELECT a.id, a.name FROM accounts a WHERE " + a_active +
                                        "a.id = (SELECT default_account_id FROM user_settings ORDER BY id LIMIT 1)");
    // An error or a found account ends the search. Only a clean empty answer falls through: a NULL
    // setting, or a setting that names a missing or inactive account.
    if (!pick || *pick) return pick;
  }
  auto checking =
      first_account(conn, "SELECT id, name FROM accounts WHERE " + active + "type = 'checking' ORDER BY id LIMIT 1");
  // Same rule as above: only an empty answer moves on to an account of any type.
  if (!checking || *checking) return checking;
  const std::string any = *knows_active ? "SELECT id, name FROM accounts WHERE is_active = 1 ORDER BY id LIMIT 1"
                                        : "SELECT id, name FROM accounts ORDER BY id LIMIT 1";
  return first_account(conn, any);
}

namespace {

// One one_time_transfers row. From, to and sandbox are optional because those columns may hold
// NULL; from may later be filled from the fallback account.
struct OneTimeTransfer {
  int64_t id;
  std::string label;
  double amount;
  std::string planned_month;
  std::optional<int64_t> from;
  std::optional<int64_t> to;
  std::optional<int64_t> sandbox;
  std::optional<std::string> notes;
  std::string created_at;
};

// Reads columns by position, in the order of the SELECT in copy_one_time_transfers, so that column
// list and these indexes must change together. The first column that fails to read returns its
// error.
SqlResult<OneTimeTransfer> read_one_time_transfer(const Statement& s) {
  OneTimeTransfer t{};
  auto id = s.get_i64(0);
  if (!id) return std::unexpected(id.error());
  auto label = s.get_text(1);
  if (!label) return std::unexpected(label.error());
  auto amount = s.get_f64(2);
  if (!amount) return std::unexpected(amount.error());
  auto month = s.get_text(3);
  if (!month) return std::unexpected(month.error());
  auto from = s.get_opt_i64(4);
  if (!from) return std::unexpected(from.error());
  auto to = s.get_opt_i64(5);
  if (!to) return std::unexpected(to.error());
  auto sandbox = s.get_opt_i64(6);
  if (!sandbox) return std::unexpected(sandbox.error());
  auto notes = s.get_opt_text(7);
  if (!notes) return std::unexpected(notes.error());
  auto created = s.get_text(8);
  if (!created) return std::unexpected(created.error());
  return OneTimeTransfer{*id,    std::move(*label), *amount,   std::move(*month),  *from,
                         *to,    *sandbox,          std::move(*notes), std::move(*created)};
}

// Binds id as ?1 and reads the single EXISTS flag the query returns.
SqlResult<bool> row_exists(const DbConnection& conn, std::string_view sql, int64_t id) {
  return conn.query_row(sql, {id}, [](const Statement& s) { return s.get_flag(0); });
}

// Why a one-time transfer cannot become a transfer, or nothing when it can.
SqlResult<std::optional<std::string>> skip_reason(const DbConnection& conn, const OneTimeTransfer& t) {
  // A reference counts as missing when it is NULL or 0, so 0 is treated like no account.
  auto missing = [](const std::optional<int64_t>& ref) { return !ref || *ref == 0; };
  if (missing(t.to)) return std::optional<std::string>("it has no To account");
  // From has already been filled from the fallback where one exists, so this reason remains only
  // when no fallback account was found.
  if (missing(t.from)) return std::optional<std::string>("it has no From account");
  if (t.amount <= 0) return std::optional<std::string>("its amount is $0 or less");
  // Both references are known to be present here, so the dereferences read real values.
  if (*t.from == *t.to) return std::optional<std::string>("From and To are the same account");
  // Both accounts must still exist, so that no transfer is written pointing at an account that is
  // gone.
  for (int64_t account : {*t.from, *t.to}) {
    auto found = row_exists(conn, "SELECT EXISTS(SELECT 1 FROM accounts WHERE id = ?1)", account);
    if (!found) return std::unexpected(found.error());
    if (!*found) return std::optional<std::string>("one of its accounts no longer exists");
  }
  if (t.sandbox) {
    auto found = row_exists(conn, "SELECT EXISTS(SELECT 1 FROM sandbox_sessions WHERE id = ?1)", *t.sandbox);
    if (!found) return std::unexpected(found.error());
    if (!*found) return std::optional<std::string>("its Harvest scenario no longer exists");
  }
  // An empty optional inside a success means the transfer can be copied.
  return std::optional<std::string>();
}

WriteResult<void> copy_one_time_transfers(const DbConnection& conn) {
  // The fallback is worked out once, before any row is read. It may be empty, and then transfers
  // without a From account are skipped.
  auto fallback = pick_default_pay_from_account(conn);
  if (!fallback) return std::unexpected(WriteError::sqlite(fallback.error()));
  auto rows = conn.query_all(
      "SELECT id, label, amount, planned_month, from_account_id, to_account_id, sandbox_session_id, notes, "
      "created_at FROM one_time_transfers ORDER BY id",
      {}, read_one_time_transfer);
  if (!rows) return std::unexpected(WriteError::sqlite(rows.error()));

  std::vector<int64_t> skipped;
  for (OneTimeTransfer& t : *rows) {
    // Only a missing From is filled. Example: with fallback account 4 named Checking, a transfer
    // with from_account_id 0 becomes from 4. Its notes gain a line saying so: the line is appended
    // after a newline when the notes hold text, and replaces them when they are NULL or only
    // whitespace.
    if ((!t.from || *t.from == 0) && *fallback) {
      const std::string added = "From account set to " + (*fallback)->name + " by the 1.3.8 update.";
      t.from = (*fallback)->id;
      t.notes = (!t.notes || trim_unicode_space(*t.notes).empty()) ? added : *t.notes + "\n" + added;
    }
    // Validated after the fallback, so the From account that was filled in is the one checked.
    auto reason = skip_reason(conn, t);
    if (!reason) return std::unexpected(WriteError::sqlite(reason.error()));
    if (*reason) {
      note("schema v8: one-time transfer " + std::to_string(t.id) + " \"" + t.label + "\" not copied: " + **reason);
      skipped.push_back(t.id);
      continue;
    }
    // ?6 is bound twice, so start_month and end_month both take the planned month. The old id is
    // kept, so completions still name the same row after their event_type is renamed to 'transfer'
    // with event_id untouched. transfers was created empty just before, so the ids cannot collide.
    auto inserted = execute_sql(
        conn,
        "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
        "start_month, end_month, notes, sandbox_session_id, created_at) "
        "VALUES (?1, ?2, ?3, ?4, 'once', 'fixed', ?5, ?6, ?6, ?7, ?8, ?9)",
        {t.id, t.label, *t.from, *t.to, t.amount, t.planned_month, opt_param(t.notes), opt_param(t.sandbox),
         t.created_at});
    // Any insert failure ends the copy at once and is returned unchanged.
    if (!inserted) return inserted;
  }

  // With nothing skipped, there are no completions to remove.
  if (skipped.empty()) return {};
  // Runs while those completions are still typed 'one_time_transfer'; reshape_event_completions
  // runs later and renames the ones that remain.
  return execute_if_table(conn, "event_completions",
                          "DELETE FROM event_completions WHERE event_type = 'one_time_transfer' AND event_id IN (" +
                              id_list_text(skipped) + ")");
}

// One foreign key from another table into bills: the child table, its column, and whether the
// declared ON DELETE action is SET NULL. That flag decides between clearing the column and
// deleting the child row.
struct ForeignKeyIntoBills {
  std::string table;
  std::string column;
  bool set_null;
};

// Compares byte by byte after folding only A to Z, so "set null" matches "SET NULL".
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Every column of another table that points at bills, found through the declared foreign keys.
SqlResult<std::vector<ForeignKeyIntoBills>> foreign_keys_into_bills(const DbConnection& conn) {
  auto tables = conn.query_all("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'bills'", {},
                               [](const Statement& s) { return s.get_text(0); });
  if (!tables) return std::unexpected(tables.error());
  std::vector<ForeignKeyIntoBills> keys;
  for (const std::string& table : *tables) {
    auto found = conn.query_all(
        "SELECT \"from\", on_delete FROM pragma_foreign_key_list(?1) WHERE \"table\" = 'bills'", {table},
        [&](const Statement& s) -> SqlResult<ForeignKeyIntoBills> {
          auto column = s.get_text(0);
          if (!column) return std::unexpected(column.error());
          auto action = s.get_text(1);
          if (!action) return std::unexpected(action.error());
          // Any action other than SET NULL, such as CASCADE or NO ACTION, leads to the child rows
          // being deleted.
          return ForeignKeyIntoBills{table, std::move(*column), equals_ignoring_ascii_case(*action, "SET NULL")};
        });
    if (!found) return std::unexpected(found.error());
    keys.insert(keys.end(), found->begin(), found->end());
  }
  return keys;
}

struct OwnAccountBill {
  int64_t id;
  std::string label;
};

// Removes bills whose pay_to account has an own-money type. The rows that refer to them go first:
// foreign-key children, bill completions and bill amount changes. Then the bills are deleted and
// each is reported. A final recount confirms that none is left.
WriteResult<void> delete_own_account_bills(const DbConnection& conn) {
  // A bill whose pay_to account is missing drops out of the join and is kept.
  auto bills = conn.query_all(
      "SELECT b.id, b.label FROM bills b JOIN accounts a ON a.id = b.pay_to_account_id WHERE a.type IN (" +
          std::string(kOwnAccountTypes) + ") ORDER BY b.id",
      {}, [](const Statement& s) -> SqlResult<OwnAccountBill> {
        auto id = s.get_i64(0);
        if (!id) return std::unexpected(id.error());
        auto label = s.get_text(1);
        if (!label) return std::unexpected(label.error());
        return OwnAccountBill{*id, std::move(*label)};
      });
  if (!bills) return std::unexpected(WriteError::sqlite(bills.error()));
  // With no such bills, nothing changes and no foreign keys are looked up.
  if (bills->empty()) return {};

  std::vector<int64_t> ids;
  for (const auto& b : *bills) ids.push_back(b.id);
  const std::string in_list = "(" + id_list_text(ids) + ")";

  auto keys = foreign_keys_into_bills(conn);
  if (!keys) return std::unexpected(WriteError::sqlite(keys.error()));
  for (const auto& k : *keys) {
    // Table and column names from the schema go through quote_identifier; in_list holds only
    // integers.
    const std::string table = quote_identifier(k.table), column = quote_identifier(k.column);
    const std::string sql = k.set_null
                                ? "UPDATE " + table + " SET " + column + " = NULL WHERE " + column + " IN " + in_list
                                : "DELETE FROM " + table + " WHERE " + column + " IN " + in_list;
    if (auto r = execute_sql(conn, sql); !r) return r;
  }

  // These tables point at bills through a type column and an id column, not declared foreign keys,
  // so they are cleaned here by type; either table may be absent.
  if (auto r = execute_if_table(conn, "event_completions",
                                "DELETE FROM event_completions WHERE event_type = 'bill' AND event_id IN " + in_list);
      !r)
    return r;
  if (auto r = execute_if_table(conn, "amount_changes",
                                "DELETE FROM amount_changes WHERE item_type = 'bill' AND item_id IN " + in_list);
      !r)
    return r;
  // The bills go last, after every row that referred to them.
  if (auto r = execute_sql(conn, "DELETE FROM bills WHERE id IN " + in_list); !r) return r;

  // Reports are written only after every delete has succeeded.
  for (const auto& b : *bills)
    note("schema v8: bill " + std::to_string(b.id) + " \"" + b.label +
         "\" moved money between your own accounts; deleted (add it again on the Transfers page)");

  // Repeats the first query's join as a count. Any bill still found stops the upgrade with an
  // invalid error rather than letting it carry on.
  auto left = conn.query_row("SELECT COUNT(*) FROM bills b JOIN accounts a ON a.id = b.pay_to_account_id WHERE a.type "
                             "IN (" + std::string(kOwnAccountTypes) + ")",
                             {}, [](const Statement& s) { return s.get_i64(0); });
  if (!left) return std::unexpected(WriteError::sqlite(left.error()));
  if (*left != 0)
    return std::unexpected(
        WriteError::invalid("schema v8 upgrade stopped: a bill that moves money between your accounts is still there"));
  return {};
}

// Bills between own accounts can only be told apart where bills know where they pay to and
// accounts know their type.
SqlResult<bool> can_find_own_account_bills(const DbConnection& conn) {
  // A failed check or a missing table returns as it is: the error, or false.
  for (std::string_view table : {"bills", "accounts"}) {
    auto exists = table_exists(conn, table);
    if (!exists || !*exists) return exists;
  }
  auto pay_to = has_column(conn, "bills", "pay_to_account_id");
  if (!pay_to || !*pay_to) return pay_to;
  return has_column(conn, "accounts", "type");
}

// When the table is absent, it is created in its version-8 shape with its indexes. Otherwise it is
// rebuilt with suffix _v8: 'one_time_transfer' becomes 'transfer', and all other types and shared
// columns are copied unchanged.
WriteResult<void> reshape_event_completions(const DbConnection& conn) {
  auto exists = table_exists(conn, "event_completions");
  if (!exists) return std::unexpected(WriteError::sqlite(exists.error()));
  if (!*exists)
    return lift(conn.execute_batch(event_completions_table_sql("event_completions") + "\n" +
                                   std::string(event_completions_index_sql)));
  return rebuild_table(conn, "event_completions", "_v8", event_completions_table_sql("event_completions_v8"),
                       {{"event_type", "CASE event_type WHEN 'one_time_transfer' THEN 'transfer' ELSE event_type END"}},
                       event_completions_index_sql);
}

}  // namespace

// The presence of transfers marks this step as done, so a second run changes nothing. The order
// matters. The baseline is taken before any change. transfers exists before rows are copied into
// it. Skipped completions are removed before the type rename. one_time_transfers is dropped only
// after copying. The guard runs last.
WriteResult<void> upgrade_to_v8(const DbConnection& conn) {
  auto done = table_exists(conn, "transfers");
  if (!done) return std::unexpected(WriteError::sqlite(done.error()));
  if (*done) return {};

  auto baseline = foreign_key_violations(conn);
  if (!baseline) return std::unexpected(WriteError::sqlite(baseline.error()));

  // Creates the transfers and transfer_changes tables and the transfers indexes in one batch.
  if (auto r = conn.execute_batch(transfers_table_sql("transfers") + "\n" +
                                  transfer_changes_table_sql("transfer_changes") + "\n" +
                                  std::string(transfers_index_sql));
      !r)
    return std::unexpected(WriteError::sqlite(r.error()));

  // A database without one_time_transfers skips the copy and goes on.
  auto one_time = table_exists(conn, "one_time_transfers");
  if (!one_time) return std::unexpected(WriteError::sqlite(one_time.error()));
  if (*one_time) {
    if (auto r = copy_one_time_transfers(conn); !r) return r;
  }

  auto own_bills = can_find_own_account_bills(conn);
  if (!own_bills) return std::unexpected(WriteError::sqlite(own_bills.error()));
  if (*own_bills) {
    if (auto r = delete_own_account_bills(conn); !r) return r;
  }

  // Reshaped after the copy and the bill deletions, so the rename sees only the completions that
  // remain.
  if (auto r = reshape_event_completions(conn); !r) return r;
  if (auto r = conn.execute_batch("DROP TABLE IF EXISTS one_time_transfers;"); !r)
    return std::unexpected(WriteError::sqlite(r.error()));
  // Fails on the first foreign-key violation not in the baseline, naming v8 in the message.
  return foreign_key_guard(conn, *baseline, "v8");
}

}  // namespace tr::migrate
