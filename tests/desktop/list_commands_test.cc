#include "desktop/commands/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db-loader/load_error.h"
#include "tests/support/command_harness.h"

namespace tr {
namespace {

using Ids = std::vector<int64_t>;
using Keys = std::vector<std::string>;

// Fixture helpers that turn answers and the schema into sorted key lists and ordered id lists, so
// that a whole row's shape, or a whole list's order, is checked by a single EXPECT_EQ.
class ListCommandsTest : public test::CommandTest {
 protected:
  // Every column of `table`, sorted.
  Keys columns(const std::string& table) {
    std::string names = text_of("SELECT group_concat(name, ',') FROM pragma_table_info('" + table + "')");
    Keys out;
    size_t start = 0;
    // The bound is <= rather than < so that the piece after the last comma is still pushed. For
    // "a,b": the first pass pushes "a" and sets start to 2. The second pass finds no comma, takes
    // comma = 3 and pushes "b". Then start becomes 4 and the loop stops. An empty string yields
    // one empty key.
    while (start <= names.size()) {
      size_t comma = names.find(',', start);
      if (comma == std::string::npos) comma = names.size();
      out.push_back(names.substr(start, comma - start));
      start = comma + 1;
    }
    // Sorted so the list compares equal to keys_of, which gives keys in byte order.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Adds the keys a command works out itself, which are not table columns, then sorts again to
  // keep byte order. The list is taken by value, so the caller's copy is left as it was.
  static Keys with(Keys keys, std::initializer_list<const char*> more) {
    keys.insert(keys.end(), more.begin(), more.end());
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  static Keys keys_of(const Json& obj) {
    Keys out;
    for (const auto& [k, v] : obj.items()) out.push_back(k);
    return out;  // an ordered map: already in byte order
  }
  // Keeps the answer's order, so that comparing against an Ids literal also checks how the command
  // sorted its rows.
  static Ids ids_of(const Json& rows) {
    Ids out;
    for (const Json& r : rows) out.push_back(r.at("id").get<int64_t>());
    return out;
  }
  // Arguments default to an empty object, for commands that need none.
  Ids list_ids(std::string_view name, Json args = Json::object()) { return ids_of(ok(name, std::move(args))); }

  // Two sandboxes, so tests can give rows to both, ask for sandbox 5, and see that 6's rows stay
  // out.
  void seed_sandboxes() { sql("INSERT INTO sandbox_sessions (id, label) VALUES (5, 'Plan B'), (6, 'Plan C');"); }
};

TEST_F(ListCommandsTest, GetSettingsAnswersTheFirstRowAsOneObject) {
  // Row 9 is added beside the existing row 1, so the answer shows which row wins: id 1 with the
  // updated 1984, not row 9's 1990.
  sql("INSERT INTO user_settings (id, birth_year, projection_end_year) VALUES (9, 1990, 2080);"
      "UPDATE user_settings SET birth_year = 1984 WHERE id = 1;");
  Json row = ok("get_settings", Json::object());
  ASSERT_TRUE(row.is_object()) << row;
  EXPECT_EQ(keys_of(row), columns("user_settings"));
  EXPECT_EQ(row["id"], 1);
  // Dumped as "1984" and not "1984.0": an integer column keeps its integer type in the JSON.
  EXPECT_EQ(dump_json(row["birth_year"]), "1984");
  EXPECT_EQ(row["default_account_id"], nullptr);
  EXPECT_TRUE(row["projection_end_year"].is_number_integer());

  // With no row at all, the command fails instead of answering null, and its name prefixes the
  // SQLite message.
  sql("DELETE FROM user_settings;");
  EXPECT_EQ(error_detail("get_settings", Json::object()), "get_settings: sqlite: Query returned no rows");
}

TEST_F(ListCommandsTest, EmptyTablesAndUnknownIdsGiveEmptyLists) {
  struct Case {
    const char* name;
    Json args;
  };
  const Case cases[] = {
      {"list_income_streams", Json::object()},
      {"list_scenario_income_streams", {{"scenarioId", 1}}},
      {"list_scenario_income_streams", {{"scenarioId", 99}}},
      {"list_adjustments", {{"streamId", 99}}},
      {"list_switches", Json::object()},
      {"list_switches", {{"sandboxId", 99}}},
      {"list_bills", Json::object()},
      {"list_spending", {{"billId", 99}, {"month", "2025-03"}}},
      {"list_overrides", {{"billId", 99}}},
      {"get_all_bill_schedules", Json::object()},
      {"list_one_time_income", Json::object()},
      {"list_one_time_expenses", {{"sandboxId", 99}}},
      {"list_transfers", Json::object()},
      {"list_transfers", {{"sandboxId", 99}}},
      {"list_milestones", Json::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
    // Each answer must be an empty JSON array; a null or an error would fail.
    EXPECT_EQ(ok(c.name, c.args), Json::array());
  }
}

TEST_F(ListCommandsTest, ScenariosAndStreamsByNameWithEveryColumn) {
  seed_sandboxes();
  sql("INSERT INTO scenarios (id, name) VALUES (2, 'Apple'), (3, 'Zed');"
      "INSERT INTO income_streams (id, scenario_id, label, amount, start_month, sandbox_session_id) VALUES "
      "(1, 1, 'Salary', 5000, '2026-01-01', NULL), (2, 2, 'Pension', 2000, '2030-01-01', NULL), "
      "(3, 1, 'Side job', 300, '2026-01-01', 5), (4, 1, 'Allowance', 100, '2026-01-01', NULL);");
  Json scenarios = ok("list_scenarios", Json::object());
  // Sorted by name: 'Apple' (2) first and 'Zed' (3) last, with the existing scenario 1 between
  // them.
  EXPECT_EQ(ids_of(scenarios), (Ids{2, 1, 3}));
  EXPECT_EQ(keys_of(scenarios[0]), columns("scenarios"));
  EXPECT_EQ(dump_json(scenarios[1]["is_baseline"]), "1");

  Json streams = ok("list_income_streams", Json::object());
  // By label: Allowance (4), Pension (2), Salary (1). Stream 3 belongs to sandbox 5 and is left
  // out of the live list.
  EXPECT_EQ(ids_of(streams), (Ids{4, 2, 1}));
  EXPECT_EQ(keys_of(streams[0]), columns("income_streams"));
  EXPECT_EQ(dump_json(streams[2]["amount"]), "5000.0");  // a real stays a real
  EXPECT_EQ(dump_json(streams[2]["scenario_id"]), "1");
  // Scenario 1 owns streams 1, 3 and 4, but 3 is a sandbox row, so only 4 and 1 remain, again in
  // label order.
  EXPECT_EQ(list_ids("list_scenario_income_streams", {{"scenarioId", 1}}), (Ids{4, 1}));
  EXPECT_EQ(list_ids("list_scenario_income_streams", {{"scenarioId", 2}}), (Ids{2}));
}

TEST_F(ListCommandsTest, AdjustmentsShowSetAndPercentChangesOfEverySandboxBesideLiveOnes) {
  seed_sandboxes();
  sql("INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month, label, "
      "sandbox_session_id) VALUES "
      "(1, 'income', 1, '2027-01-01', 'set', 3000, 0, 'raise', NULL), "
      "(2, 'income', 1, '2026-06-01', 'percent', 3.5, 0, NULL, 5), "
      "(3, 'income', 1, '2027-01-01', 'percent', -2, 1, NULL, NULL), "
      "(4, 'income', 1, '2028-01-01', 'ends', NULL, 0, NULL, NULL), "
      "(5, 'income', 1, '2029-01-01', 'resume', NULL, 0, NULL, 6), "
      "(6, 'income', 2, '2027-01-01', 'set', 100, 0, NULL, NULL), "
      "(7, 'bill', 1, '2027-01-01', 'set', 100, 0, NULL, NULL);");
  // Only 'set' and 'percent' rows of income stream 1 come back. The 'ends' and 'resume' rows,
  // stream 2's row and the bill row are left out, while row 2 of sandbox 5 is kept even though no
  // sandbox was asked for.
  Json rows = ok("list_adjustments", {{"streamId", 1}});
  // By effective month: row 2 in 2026-06 comes first; of the two rows in 2027-01, 1 comes before
  // 3.
  EXPECT_EQ(ids_of(rows), (Ids{2, 1, 3}));
  // These are not the amount_changes columns. The stored value is split into new_amount for a
  // 'set' row and percent for a 'percent' row, the item appears as income_stream_id, and
  // item_type, item_id, value and source are not among them.
  const Keys keys = {"created_at", "effective_month", "id",     "income_stream_id",   "kind",
                     "label",      "new_amount",      "one_month", "percent", "sandbox_session_id"};
  for (const Json& r : rows) EXPECT_EQ(keys_of(r), keys);
  EXPECT_EQ(rows[0]["new_amount"], nullptr);
  EXPECT_EQ(dump_json(rows[0]["percent"]), "3.5");
  EXPECT_EQ(rows[0]["sandbox_session_id"], 5);
  EXPECT_EQ(dump_json(rows[1]["new_amount"]), "3000.0");
  EXPECT_EQ(rows[1]["percent"], nullptr);
  EXPECT_EQ(rows[1]["income_stream_id"], 1);
  EXPECT_EQ(rows[2]["one_month"], 1);
}

TEST_F(ListCommandsTest, SandboxListsAddOnlyTheGivenSandboxesRows) {
  seed_sandboxes();
  sql("INSERT INTO scenarios (id, name) VALUES (2, 'Retirement');"
      "INSERT INTO scenario_switches (id, to_scenario_id, switch_month, sandbox_session_id) VALUES "
      "(1, 2, '2030-01-01', NULL), (2, 2, '2029-01-01', 5), (3, 2, '2028-01-01', 6);"
      "INSERT INTO one_time_income (id, label, amount, planned_month, sandbox_session_id) VALUES "
      "(1, 'Bonus', 125, '2027-05-01', NULL), (2, 'Gift', 50, '2027-01-01', 5), (3, 'Prize', 10, '2026-01-01', 6);"
      "INSERT INTO one_time_expenses (id, label, amount, planned_month, sandbox_session_id) VALUES "
      "(1, 'Roof', 125, '2027-05-01', NULL), (2, 'Car', 50, '2027-01-01', 5), (3, 'Trip', 10, '2026-01-01', 6);"
      "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month, "
      "end_month, sandbox_session_id) VALUES "
      "(1, 'Save', 1, 2, 'monthly', 'fixed', 100, '2027-01-01', NULL, NULL), "
      "(2, 'Once', 1, 2, 'once', 'fixed', 500, '2026-06-01', '2026-06-01', NULL), "
      "(3, 'Sandbox save', 1, 2, 'monthly', 'fixed', 50, '2026-01-01', NULL, 5), "
      "(4, 'Save more', 1, 2, 'monthly', 'fixed', 70, '2027-01-01', NULL, NULL), "
      "(5, 'Other once', 1, 2, 'once', 'fixed', 5, '2025-01-01', '2025-01-01', 6);");
  struct Case {
    const char* name;
    Json sandbox;  // absent when discarded
    Ids ids;
  };
  // An empty object marks a case whose sandboxId key is left out entirely. A Json null instead
  // sends "sandboxId": null. Both, like the unknown sandbox 99, must give only live rows.
  const Json absent = Json::object();
  const Case cases[] = {
      {"list_switches", absent, {1}},          {"list_switches", nullptr, {1}},
      {"list_switches", 5, {2, 1}},            {"list_switches", 99, {1}},
      {"list_one_time_income", absent, {1}},   {"list_one_time_income", nullptr, {1}},
      {"list_one_time_income", 5, {2, 1}},     {"list_one_time_income", 99, {1}},
      {"list_one_time_expenses", absent, {1}}, {"list_one_time_expenses", nullptr, {1}},
      {"list_one_time_expenses", 5, {2, 1}},   {"list_one_time_expenses", 99, {1}},
      // Monthly transfers first, then the one-time ones, each by start month and then id.
      {"list_transfers", absent, {1, 4, 2}},   {"list_transfers", nullptr, {1, 4, 2}},
      {"list_transfers", 5, {3, 1, 4, 2}},     {"list_transfers", 99, {1, 4, 2}},
  };
  for (const Case& c : cases) {
    Json args = Json::object();
    if (c.sandbox != absent) args["sandboxId"] = c.sandbox;
    SCOPED_TRACE(std::string(c.name) + " " + args.dump());
    // With sandbox 5, its row is added to the live ones and sorted in among them: switch 2 (2029)
    // comes before 1 (2030). Sandbox 6's rows never appear.
    EXPECT_EQ(list_ids(c.name, args), c.ids);
  }

  EXPECT_EQ(keys_of(ok("list_switches", {{"sandboxId", 5}})[0]), columns("scenario_switches"));
  Json income = ok("list_one_time_income", Json::object());
  EXPECT_EQ(keys_of(income[0]), columns("one_time_income"));
  // Dumped amount "125.0" shows a real column stays a real. is_milestone is not in the insert, so
  // the "0" read back is the column's own value.
  EXPECT_EQ(dump_json(income[0]["amount"]), "125.0");
  EXPECT_EQ(dump_json(income[0]["is_milestone"]), "0");
  EXPECT_EQ(keys_of(ok("list_one_time_expenses", Json::object())[0]), columns("one_time_expenses"));
}

TEST_F(ListCommandsTest, TransfersCarryWhatTheyMovedAndTheirChanges) {
  seed_sandboxes();
  sql("INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month, "
      "end_month, moved_before) VALUES "
      "(1, 'Save', 1, 2, 'monthly', 'fixed', 100, '2027-01-01', NULL, 10), "
      "(2, 'Once', 1, 2, 'once', 'fixed', 500, '2026-06-01', '2026-06-01', 0);"
      "INSERT INTO event_completions (event_type, event_id, month, amount) VALUES "
      "('transfer', 1, '2027-01-01', 12.5), ('transfer', 1, '2027-02-01', 7.25), ('transfer', 1, '2027-03-01', NULL), "
      "('bill', 1, '2027-01-01', 999), ('transfer', 2, '2026-06-01', NULL);"
      "INSERT INTO transfer_changes (id, transfer_id, effective_month, kind, value, one_month, sandbox_session_id) "
      "VALUES (1, 1, '2027-03-01', 'amount', 150, 0, 5), (2, 1, '2027-03-01', 'pause', NULL, 1, NULL), "
      "(3, 1, '2027-02-01', 'amount', 120, 0, NULL), (4, 1, '2027-03-01', 'amount', 160, 0, 6);");

  Json live = ok("list_transfers", Json::object());
  ASSERT_EQ(ids_of(live), (Ids{1, 2}));
  // Two keys are added beyond the table's columns: the running total and the nested list of
  // changes.
  EXPECT_EQ(keys_of(live[0]), with(columns("transfers"), {"changes", "moved_so_far"}));
  // moved_before 10 plus the transfer completions 12.5 and 7.25 gives 29.75. The completion with a
  // NULL amount adds nothing, and the bill completion of 999 does not count.
  EXPECT_EQ(dump_json(live[0]["moved_so_far"]), "29.75");
  // Transfer 2 has moved_before 0 and only a NULL completion, yet its total still comes back as
  // the real "0.0".
  EXPECT_EQ(dump_json(live[1]["moved_so_far"]), "0.0");
  // Live changes only, by month: 3 (2027-02), then 2 (2027-03). Row 1 of sandbox 5 and row 4 of
  // sandbox 6 are left out.
  EXPECT_EQ(ids_of(live[0]["changes"]), (Ids{3, 2}));
  EXPECT_EQ(keys_of(live[0]["changes"][0]), columns("transfer_changes"));
  EXPECT_EQ(dump_json(live[0]["changes"][0]["value"]), "120.0");
  // A transfer without changes still carries the key, as an empty array.
  EXPECT_EQ(live[1]["changes"], Json::array());

  // Live changes come before the sandbox's of the same month.
  Json sandboxed = ok("list_transfers", {{"sandboxId", 5}});
  EXPECT_EQ(ids_of(sandboxed[0]["changes"]), (Ids{3, 2, 1}));
}

TEST_F(ListCommandsTest, BillSchedulesAreTheLiveSetAndResumeChangesOfEveryBill) {
  seed_sandboxes();
  sql("INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month, source, label, "
      "sandbox_session_id) VALUES "
      "(10, 'bill', 1, '2027-01-01', 'set', 200, 1, 'user', 'this month only', NULL), "
      "(11, 'bill', 1, '2027-01-01', 'set', 150, 0, 'user', NULL, NULL), "
      "(12, 'bill', 1, '2027-06-01', 'resume', NULL, 0, 'system', NULL, NULL), "
      "(13, 'bill', 1, '2027-02-01', 'set', 175, 0, 'user', NULL, 5), "
      "(14, 'bill', 1, '2027-03-01', 'percent', 5, 0, 'user', NULL, NULL), "
      "(15, 'bill', 2, '2026-01-01', 'set', 99, 0, 'prune', NULL, NULL), "
      "(16, 'income', 1, '2026-01-01', 'set', 99, 0, 'user', NULL, NULL);");
  // Rows 13 (sandbox 5), 14 ('percent') and 16 (an income row) are left out. Row 15 stays,
  // whatever its source.
  Json rows = ok("get_all_bill_schedules", Json::object());
  // By bill, then month; a one-month change follows the lasting change of its month.
  ASSERT_EQ(ids_of(rows), (Ids{11, 10, 12, 15}));
  // The stored value is answered as amount, item_id as bill_id, and is_terminator is added, while
  // kind and item_type do not appear.
  const Keys keys = {"amount", "bill_id", "created_at", "effective_month", "id",
                     "is_terminator", "label", "one_month", "sandbox_session_id", "source"};
  for (const Json& r : rows) EXPECT_EQ(keys_of(r), keys);
  EXPECT_EQ(dump_json(rows[0]["amount"]), "150.0");
  EXPECT_EQ(rows[0]["is_terminator"], 0);
  // A 'resume' row carries no value, and is answered with amount 0.0 and is_terminator 1.
  EXPECT_EQ(dump_json(rows[2]["amount"]), "0.0");
  EXPECT_EQ(dump_json(rows[2]["is_terminator"]), "1");
  EXPECT_EQ(rows[2]["source"], "system");
  EXPECT_EQ(rows[3]["bill_id"], 2);
}

TEST_F(ListCommandsTest, BillsShowTheirAmountAndTheWorkedOutCardPayment) {
  sql("INSERT INTO accounts (id, name, type, current_balance, interest_rate, cc_payment_type, loc_payment_type, "
      "is_active) VALUES "
      "(1, 'Checking', 'checking', 1000, NULL, 'full', NULL, 1), "
      "(2, 'Full card', 'credit_card', 500, 0.2, 'full', NULL, 1), "
      "(3, 'Minimum card', 'credit_card', 1000, 0.18, 'minimum', NULL, 1), "
      "(4, 'Small card', 'credit_card', 20, 0.18, 'minimum', NULL, 1), "
      "(5, 'Credit line', 'line_of_credit', 1200, 0.12, 'full', 'interest_only', 1), "
      "(6, 'Card in credit', 'credit_card', -50, 0.2, 'minimum', NULL, 1), "
      "(7, 'Fixed card', 'credit_card', 300, 0.2, 'fixed', NULL, 1), "
      "(8, 'Closed card', 'credit_card', 500, 0.2, 'full', NULL, 0), "
      "(9, 'Fixed line', 'line_of_credit', 1000, 0.1, 'full', 'fixed', 1), "
      "(10, 'Half-cent line', 'line_of_credit', 600, 0.1999, 'full', 'interest_only', 1), "
      "(11, 'Card without rate', 'credit_card', 1000, NULL, 'minimum', NULL, 1), "
      "(12, 'Paid-off full card', 'credit_card', 0, 0.2, 'full', NULL, 1), "
      "(13, 'Line in credit', 'line_of_credit', -10, 0.12, 'full', 'interest_only', 1);");
  struct Case {
    const char* label;
    std::optional<int64_t> pay_to;
    const char* display;                     // dumped
    std::optional<const char*> computed;     // dumped, or no key
  };
  const Case cases[] = {
      {"a no account", std::nullopt, "125.0", std::nullopt},
      {"b checking", 1, "125.0", std::nullopt},
      {"c full card owing 500", 2, "500.0", "500.0"},
      {"d minimum card owing 1000 at 18%", 3, "40.0", "40.0"},
      {"e minimum card owing 20", 4, "20.3", "20.3"},
      {"f interest-only line owing 1200 at 12%", 5, "12.0", "12.0"},
      {"g card in credit", 6, "0.0", "0.0"},
      {"h fixed card", 7, "125.0", std::nullopt},
      {"i closed full card", 8, "500.0", "500.0"},
      {"j fixed line", 9, "125.0", std::nullopt},
      {"k interest is owed x rate / 12", 10, "9.99", "9.99"},
      {"l minimum card without a rate", 11, "25.0", "25.0"},
      {"m full card owing nothing", 12, "0.0", "0.0"},
      {"n line in credit", 13, "0.0", "0.0"},
      {"o unknown account", 99, "125.0", std::nullopt},
  };
  for (const Case& c : cases) {
    sql("INSERT INTO bills (label, default_amount, start_month, pay_to_account_id) VALUES ('" + std::string(c.label) +
        "', 125, '2026-01-01', " + (c.pay_to ? std::to_string(*c.pay_to) : std::string("NULL")) + ");");
  }
  // Three more bills: an inactive one and one of sandbox 5, neither of which may be listed, and
  // one with sort_order 1. That last bill must come after all the others even though its label '0'
  // sorts before 'a'.
  sql("INSERT INTO sandbox_sessions (id, label) VALUES (5, 'Plan B');"
      "INSERT INTO bills (label, default_amount, start_month, is_active) VALUES ('inactive', 1, '2026-01-01', 0);"
      "INSERT INTO bills (label, default_amount, start_month, sandbox_session_id) VALUES ('sandbox', 1, '2026-01-01', 5);"
      "INSERT INTO bills (label, default_amount, start_month, sort_order) VALUES ('0 sorted last', 80.5, '2026-01-01', 1);");

  Json bills = ok("list_bills", Json::object());
  // The cases plus the sort_order bill, in that order. The cases come out in label order, since
  // their labels begin with a, b, c and so on.
  ASSERT_EQ(bills.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Json& b = bills[i];
    SCOPED_TRACE(c.label);
    EXPECT_EQ(b["label"], c.label);
    EXPECT_EQ(dump_json(b["display_amount"]), c.display);
    if (c.computed) {
      // computed_payment is present only where the paid account yields one. A fixed-payment card
      // or line, a checking account, an unknown account or no account at all gives no key, and
      // display_amount then falls back to the bill's own 125.
      EXPECT_EQ(keys_of(b), with(columns("bills"), {"computed_payment", "display_amount"}));
      EXPECT_EQ(dump_json(b["computed_payment"]), *c.computed);
    } else {
      EXPECT_EQ(keys_of(b), with(columns("bills"), {"display_amount"}));
    }
    // The stored default is answered unchanged, whatever display_amount shows.
    EXPECT_EQ(dump_json(b["default_amount"]), "125.0");
  }
  EXPECT_EQ(bills.back()["label"], "0 sorted last");
  EXPECT_EQ(dump_json(bills.back()["display_amount"]), "80.5");
}

TEST_F(ListCommandsTest, SpendingIsListedUnderTheMonthItWasEnteredWith) {
  sql("INSERT INTO spending_entries (id, bill_id, month, amount, recorded_at) VALUES "
      "(1, 1, '2025-03-01', 40, '2025-03-02 10:00:00'), (2, 1, '2025-03-01', 10, '2025-03-01 09:00:00'), "
      "(3, 1, '2025-04-01', 5, '2025-04-01 09:00:00'), (4, 1, '2025-3', 7, '2025-03-05 09:00:00'), "
      "(5, 2, '2025-03-01', 8, '2025-03-01 08:00:00');");
  struct Case {
    const char* month;
    Ids ids;
  };
  // '2025-03', '2025-03-01' and the padded '2025-03-15' all match the stored '2025-03-01'. Entry
  // 2, recorded on 03-01, comes before entry 1, recorded on 03-02. A month that cannot be read
  // gives an empty list rather than an error.
  const Case cases[] = {
      {"2025-03", {2, 1}},      {"2025-03-01", {2, 1}}, {" 2025-03-15 ", {2, 1}},
      {"2025-3", {4}},          // an older entry stored as received
      {"2025-13", {}},          {"March", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    EXPECT_EQ(list_ids("list_spending", {{"billId", 1}, {"month", c.month}}), c.ids);
  }
  Json rows = ok("list_spending", {{"billId", 1}, {"month", "2025-03"}});
  EXPECT_EQ(keys_of(rows[0]), columns("spending_entries"));
  // The first row is entry 2, whose amount of 10 comes back as a real.
  EXPECT_EQ(dump_json(rows[0]["amount"]), "10.0");
}

TEST_F(ListCommandsTest, OverridesByMonthNumberAndMilestonesOfEverySandbox) {
  seed_sandboxes();
  sql("INSERT INTO monthly_overrides (id, bill_id, month_number, amount) VALUES "
      "(1, 1, 12, 300), (2, 1, 1, 250), (3, 2, 6, 100);"
      "INSERT INTO milestones (id, label, planned_month, sandbox_session_id) VALUES "
      "(1, 'Wedding', '2027-06-01', NULL), (2, 'Anniversary', '2027-06-01', 5), (3, 'House', '2026-01-01', 6);");
  Json overrides = ok("list_overrides", {{"billId", 1}});
  // By month number: January's override (2) comes before December's (1). Bill 2's row is left out.
  EXPECT_EQ(ids_of(overrides), (Ids{2, 1}));
  EXPECT_EQ(keys_of(overrides[0]), columns("monthly_overrides"));
  EXPECT_EQ(dump_json(overrides[0]["amount"]), "250.0");
  Json milestones = ok("list_milestones", Json::object());
  // Milestones of every sandbox come back without a sandboxId. House, in 2026, comes first; of the
  // two in 2027-06, 2 comes before 1.
  EXPECT_EQ(ids_of(milestones), (Ids{3, 2, 1}));
  EXPECT_EQ(keys_of(milestones[0]), columns("milestones"));
}

// One valid call for each command, so the version test below covers all of them.
const std::pair<const char*, Json> kEveryCommand[] = {
    {"get_settings", Json::object()},
    {"list_scenarios", Json::object()},
    {"list_income_streams", Json::object()},
    {"list_scenario_income_streams", {{"scenarioId", 1}}},
    {"list_adjustments", {{"streamId", 1}}},
    {"list_switches", Json::object()},
    {"list_bills", Json::object()},
    {"list_spending", {{"billId", 1}, {"month", "2025-03"}}},
    {"list_overrides", {{"billId", 1}}},
    {"get_all_bill_schedules", Json::object()},
    {"list_one_time_income", Json::object()},
    {"list_one_time_expenses", Json::object()},
    {"list_transfers", Json::object()},
    {"list_milestones", Json::object()},
};

TEST_F(ListCommandsTest, EveryCommandRefusesADatabaseNotYetUpdated) {
  sql("PRAGMA user_version = 7;");
  // The refusal comes from opening the database, before the command runs, so the text is prefixed
  // with "open db:" rather than with the command's name.
  const std::string want = "open db: " + LoadError::update_not_done(7, kSchemaVersion).text();
  for (const auto& [name, args] : kEveryCommand) {
    SCOPED_TRACE(name);
    EXPECT_EQ(error_detail(name, args), want);
  }
  EXPECT_EQ(text_of("SELECT user_version FROM pragma_user_version"), "7");  // read-only: never migrated
}

TEST_F(ListCommandsTest, AFailingStatementIsAnsweredBehindTheCommandsName) {
  // The transfer row gives list_transfers a row to read before it turns to the dropped
  // transfer_changes. Dropping accounts shows that list_bills reads that table as well.
  sql("INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month) "
      "VALUES (1, 'Save', 1, 2, 'monthly', 'fixed', 100, '2027-01-01');"
      "DROP TABLE monthly_overrides; DROP TABLE transfer_changes; DROP TABLE accounts;");
  EXPECT_EQ(error_detail("list_overrides", {{"billId", 1}}), "list_overrides: sqlite: no such table: monthly_overrides");
  // The second statement fails after the first has read its rows: no partial list.
  EXPECT_EQ(error_detail("list_transfers", Json::object()), "list_transfers: sqlite: no such table: transfer_changes");
  // The bill list fails on accounts, the table behind the worked-out card payment, even though no
  // bill row exists.
  EXPECT_EQ(error_detail("list_bills", Json::object()), "list_bills: sqlite: no such table: accounts");
}

}  // namespace
}  // namespace tr
