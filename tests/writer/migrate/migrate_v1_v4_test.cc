// The upgrades to versions 1 to 4, each run on its own over a database of the older shape.
#include <gtest/gtest.h>

#include "db-writer/migrate/migrate_steps.h"
#include "db-writer/store/ensure_schema.h"
#include "db-writer/store/store_helpers.h"
#include "tests/support/legacy_fixtures.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr::migrate {
namespace {

using test::db_snapshot;
using test::text_rows;

// A database of `version` as the read-write open hands it to the migration: upkeep done,
// foreign-key enforcement off.
DbConnection upkept_db(const test::TempDir& dir, int64_t version, const std::string& rows) {
  // Opens a legacy database at `version` with `rows` inserted, then runs ensure_schema over it; an
  // upkeep failure is reported, but the connection is still returned, so the test's own checks run
  // and fail as well.
  DbConnection db = test::open_legacy_db(dir.file("t.db"), version, rows);
  auto upkeep = ensure_schema(db);
  EXPECT_TRUE(upkeep) << upkeep.error().text();
  return db;
}

// One line per bill: id, label, is_auto_generated, default_amount and start_month, then the three
// account ids and the sandbox id through quote(), so a missing id prints as NULL. An amount
// inserted as 40 prints as 40.0.
constexpr const char* kBillRows =
    "SELECT id || '|' || label || '|' || is_auto_generated || '|' || default_amount || '|' || start_month || '|' || "
    "quote(pay_from_account_id) || '|' || quote(pay_to_account_id) || '|' || quote(parent_account_id) || '|' || "
    "quote(sandbox_session_id) FROM bills ORDER BY id";

TEST(UpgradeToV1, PaymentBillsOfCardsAndLinesOfCredit) {
  // New payment bills start in the month the upgrade runs, so the expected lines are built from
  // the clock rather than fixed.
  const std::string month = current_month_text();
  struct Case {
    const char* name;
    std::string rows;
    std::vector<std::string> bills;
    std::vector<std::string> cards;  // payment type and autopay
  };
  // Every card ends as full with autopay 0. A card's generated bill keeps its id and loses the
  // 'Auto: ' prefix. An autopay card's generated bill is deleted and, unless another live bill
  // pays the card, is replaced by '<name> payment' with amount 0, paid from cc_payment_account_id
  // and parented to the card (bill 11, from 1 to 2, parent 2). A card whose bills all belong to a
  // sandbox also gets one, with no payer, so Amex gets bill 13 although its autopay is 0. A line
  // of credit gets one only when it is interest_only and has no bill.
  for (const Case& c : std::vector<Case>{
           {"a card without autopay keeps its bill, without the prefix",
            "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Visa', 'credit_card');"
            "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id, "
            "is_auto_generated, auto_source_account_id) VALUES (10, 'Auto: Visa', 40, '2024-01-01', 1, 2, 1, 2);",
            {"10|Visa|0|40.0|2024-01-01|1|2|NULL|NULL"},
            {"full|0"}},
           {"an autopay card's generated bill gives way to a new payment bill",
            "INSERT INTO accounts (id, name, type, cc_is_autopay, cc_payment_type, cc_payment_account_id) VALUES "
            "(1, 'Checking', 'checking', 0, 'full', NULL), (2, 'Visa', 'credit_card', 1, 'minimum', 1);"
            "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id, "
            "is_auto_generated, auto_source_account_id) VALUES (10, 'Auto: Visa', 40, '2024-01-01', 1, 2, 1, 2);",
            {"11|Visa payment|0|0.0|" + month + "|1|2|2|NULL"},
            {"full|0"}},
           {"another live bill pays the autopay card, so none is created",
            "INSERT INTO accounts (id, name, type, cc_is_autopay, cc_payment_type, cc_payment_account_id) VALUES "
            "(1, 'Checking', 'checking', 0, 'full', NULL), (2, 'Visa', 'credit_card', 1, 'fixed', 1);"
            "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id, "
            "is_auto_generated, auto_source_account_id) VALUES (10, 'Auto: Visa', 40, '2024-01-01', 1, 2, 1, 2), "
            "(11, 'Pay Visa', 90, '2024-01-01', 1, 2, 0, NULL);",
            {"11|Pay Visa|0|90.0|2024-01-01|1|2|NULL|NULL"},
            {"full|0"}},
           {"sandbox bills are never touched",
            "INSERT INTO accounts (id, name, type, cc_is_autopay) VALUES (2, 'Visa', 'credit_card', 1), "
            "(3, 'Amex', 'credit_card', 0);"
            "INSERT INTO sandbox_sessions (id, label) VALUES (7, 'Try');"
            "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, is_auto_generated, "
            "auto_source_account_id, sandbox_session_id) VALUES (10, 'Auto: Visa', 40, '2024-01-01', 2, 1, 2, 7), "
            "(11, 'Auto: Amex', 50, '2024-01-01', 3, 1, 3, 7);",
            {"10|Auto: Visa|1|40.0|2024-01-01|NULL|2|NULL|7", "11|Auto: Amex|1|50.0|2024-01-01|NULL|3|NULL|7",
             "12|Visa payment|0|0.0|" + month + "|NULL|2|2|NULL", "13|Amex payment|0|0.0|" + month + "|NULL|3|3|NULL"},
            {"full|0", "full|0"}},
           {"a line of credit that is not interest-only only loses the generated flags",
            "INSERT INTO accounts (id, name, type, loc_payment_type) VALUES (4, 'Line', 'line_of_credit', "
            "'revolving'), (5, 'Other line', 'line_of_credit', NULL);"
            "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, is_auto_generated, "
            "auto_source_account_id) VALUES (12, 'Auto: Line', 25, '2024-01-01', 4, 1, 4);",
            {"12|Auto: Line|0|25.0|2024-01-01|NULL|4|NULL|NULL"},
            {}},
           {"an interest-only line of credit keeps its bill or gets one",
            "INSERT INTO accounts (id, name, type, loc_payment_type) VALUES (4, 'Line', 'line_of_credit', "
            "'interest_only'), (5, 'Other line', 'line_of_credit', 'interest_only');"
            "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, is_auto_generated, "
            "auto_source_account_id) VALUES (12, 'Auto: Line', 25, '2024-01-01', 4, 1, 4);",
            {"12|Auto: Line|0|25.0|2024-01-01|NULL|4|NULL|NULL",
             "13|Other line payment|0|0.0|" + month + "|NULL|5|5|NULL"},
            {}},
       }) {
    test::TempDir dir;
    DbConnection db = upkept_db(dir, 0, c.rows);
    auto r = upgrade_to_v1(db);
    ASSERT_TRUE(r) << c.name << ": " << r.error().text();
    EXPECT_EQ(text_rows(db, kBillRows), c.bills) << c.name;
    EXPECT_EQ(text_rows(db, "SELECT cc_payment_type || '|' || cc_is_autopay FROM accounts WHERE type = "
                            "'credit_card' ORDER BY id"),
              c.cards)
        << c.name;
  }
}

// From version 3, each case gives bills as (id, pay_to_account_id, auto_source_account_id,
// parent_account_id, sandbox_session_id); each expected line is id|parent, with '-' for none.
TEST(UpgradeToV2, EachCardAndLineOfCreditGetsItsPaymentBill) {
  constexpr const char* kAccounts =
      "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Visa', 'credit_card'), "
      "(4, 'Line', 'line_of_credit');"
      "INSERT INTO sandbox_sessions (id, label) VALUES (7, 'Try');";
  struct Case {
    const char* name;
    std::string bills;
    std::vector<std::string> parents;  // bill id and parent account
  };
  // A card or line of credit that has no parented live bill gets one of the live bills paying it
  // as that bill's parent. A bill generated from the account wins over a lower id (11 over 10);
  // otherwise the lowest id wins (10 over 11). An account that already parents a bill leaves bill
  // 9 alone, a sandbox bill is never chosen, and a bill paying checking account 1 stays without a
  // parent.
  for (const Case& c : std::vector<Case>{
           {"the lower id of two live bills", "(10, 2, NULL, NULL, NULL), (11, 2, NULL, NULL, NULL)",
            {"10|2", "11|-"}},
           {"a bill generated from the account before a lower id", "(10, 2, NULL, NULL, NULL), (11, 2, 2, NULL, NULL)",
            {"10|-", "11|2"}},
           {"an account that has a payment bill is left alone", "(9, 2, NULL, NULL, NULL), (10, 2, NULL, 2, NULL)",
            {"9|-", "10|2"}},
           {"only live bills count", "(10, 2, 2, NULL, 7)", {"10|-"}},
           {"lines of credit too, other accounts not", "(12, 4, NULL, NULL, NULL), (13, 1, NULL, NULL, NULL)",
            {"12|4", "13|-"}},
       }) {
    test::TempDir dir;
    DbConnection db = upkept_db(dir, 3,  // the tables as the upkeep and step 1 leave them
                                std::string(kAccounts) +
                                    "INSERT INTO bills (id, pay_to_account_id, auto_source_account_id, "
                                    "parent_account_id, sandbox_session_id, label, default_amount, start_month) "
                                    "SELECT column1, column2, column3, column4, column5, 'Bill', 10, '2024-01-01' "
                                    "FROM (VALUES " +
                                    c.bills + ");");
    auto r = upgrade_to_v2(db);
    ASSERT_TRUE(r) << c.name << ": " << r.error().text();
    EXPECT_EQ(text_rows(db, "SELECT id || '|' || IFNULL(parent_account_id, '-') FROM bills ORDER BY id"), c.parents)
        << c.name;
  }
}

TEST(UpgradeToV3, SourcesOfScheduleRowsAndTheEndOfDebtPayoffAmounts) {
  // End rows are dated in the current month, and one case needs the month after it, so both months
  // come from the clock.
  const std::string m = current_month_text();
  const std::string later = next_month_text(m);
  // Visa and Line are paid in full and Amex on the minimum; bills 20 to 22 are parented to them,
  // and bill 23 pays Visa with no parent. The string ends open so each case can append its
  // schedule rows.
  const std::string plan =
      "INSERT INTO accounts (id, name, type, cc_payment_type) VALUES (1, 'Checking', 'checking', 'full'), "
      "(2, 'Visa', 'credit_card', 'full'), (3, 'Amex', 'credit_card', 'minimum'), (4, 'Line', 'line_of_credit', "
      "'full');"
      "INSERT INTO sandbox_sessions (id, label) VALUES (7, 'Try');"
      "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, parent_account_id) VALUES "
      "(20, 'Visa payment', 50, '2000-01-01', 2, 2), (21, 'Amex payment', 50, '2000-01-01', 3, 3), "
      "(22, 'Line payment', 50, '2000-01-01', 4, 4), (23, 'Extra', 50, '2000-01-01', 2, NULL);"
      "INSERT INTO bill_amount_schedule (bill_id, effective_month, amount, label, is_terminator, source, "
      "sandbox_session_id) VALUES ";
  // Appending this row switches the upgrade from ending the amount of every card to ending only
  // the cards paid in full, as the third case shows.
  const std::string strategy =
      "INSERT INTO strategy_config (id, attack_order, applied_at) VALUES (1, '[2, 3]', '2024-01-01');";
  // One latest row per bill, all before the current month, each with a debt-payoff label: the two
  // cards and the line of credit.
  const std::string running = "(20, '2000-01-01', 75, 'Prune: Visa', 0, 'user', NULL), "
                              "(21, '2000-01-01', 60, 'Cascade: Amex', 0, 'user', NULL), "
                              "(22, '2000-01-01', 40, 'Prune: Line', 0, 'user', NULL);";
  // The end row added for Visa: amount 0, no label, terminator set, source system, live.
  const std::string visa_ends = "20|" + m + "|0.0|-|1|system|-";
  struct Case {
    const char* name;
    std::string rows;
    std::vector<std::string> schedule;
  };
  // Labels starting 'Prune:' in any case, and 'Cascade:', set source to prune, even on sandbox
  // rows; an unlabelled terminator becomes system, and a labelled one stays user. Only a card
  // whose latest live row on or before the current month has such a label gets an end row. Without
  // a saved strategy both Visa and Amex end, with one only Visa does, and the line of credit never
  // does. A row dated in the current month is turned into the end row itself; a later row is
  // ignored; and a terminator, an unlabelled row or a user-labelled latest row gets no end row.
  for (const Case& c : std::vector<Case>{
           {"labels mark debt-payoff rows; an unlabelled end row is the system's",
            "(23, '2000-01-01', 10, 'prune: lower case', 0, 'user', NULL), "
            "(23, '2000-02-01', 0, NULL, 1, 'user', NULL), (23, '2000-03-01', 0, 'Stop', 1, 'user', NULL), "
            "(21, '2000-01-01', 60, 'Cascade: Amex', 0, 'user', 7);",
            {"21|2000-01-01|60.0|Cascade: Amex|0|prune|7", "23|2000-01-01|10.0|prune: lower case|0|prune|-",
             "23|2000-02-01|0.0|-|1|system|-", "23|2000-03-01|0.0|Stop|1|user|-"}},
           {"without a saved strategy every card's running amount ends", running,
            {"20|2000-01-01|75.0|Prune: Visa|0|prune|-", visa_ends, "21|2000-01-01|60.0|Cascade: Amex|0|prune|-",
             "21|" + m + "|0.0|-|1|system|-", "22|2000-01-01|40.0|Prune: Line|0|prune|-"}},
           {"with a saved strategy only cards paid in full", running + strategy,
            {"20|2000-01-01|75.0|Prune: Visa|0|prune|-", visa_ends, "21|2000-01-01|60.0|Cascade: Amex|0|prune|-",
             "22|2000-01-01|40.0|Prune: Line|0|prune|-"}},
           {"a row of the current month itself becomes the end row",
            "(20, '" + m + "', 75, 'Prune: Visa', 0, 'prune', NULL);", {visa_ends}},
           {"a row after the current month is not looked at",
            "(20, '2000-01-01', 40, NULL, 0, 'user', NULL), (20, '" + later + "', 75, 'Prune: Visa', 0, 'user', NULL);",
            {"20|2000-01-01|40.0|-|0|user|-", "20|" + later + "|75.0|Prune: Visa|0|prune|-"}},
           {"the latest row is an end row or the user's",
            "(20, '2000-01-01', 75, 'Prune: Visa', 0, 'user', NULL), (20, '2000-02-01', 0, NULL, 1, 'system', NULL), "
            "(21, '2000-01-01', 60, 'Prune: Amex', 0, 'user', NULL), (21, '2000-02-01', 30, 'Mine', 0, 'user', NULL);",
            {"20|2000-01-01|75.0|Prune: Visa|0|prune|-", "20|2000-02-01|0.0|-|1|system|-",
             "21|2000-01-01|60.0|Prune: Amex|0|prune|-", "21|2000-02-01|30.0|Mine|0|user|-"}},
           {"a sandbox row does not count", "(20, '2000-01-01', 75, 'Prune: Visa', 0, 'user', 7);",
            {"20|2000-01-01|75.0|Prune: Visa|0|prune|7"}},
       }) {
    test::TempDir dir;
    DbConnection db = upkept_db(dir, 3, plan + c.rows);  // the tables as the upkeep leaves them
    auto r = upgrade_to_v3(db);
    ASSERT_TRUE(r) << c.name << ": " << r.error().text();
    EXPECT_EQ(text_rows(db, "SELECT bill_id || '|' || effective_month || '|' || amount || '|' || IFNULL(label, '-') "
                            "|| '|' || is_terminator || '|' || source || '|' || IFNULL(sandbox_session_id, '-') FROM "
                            "bill_amount_schedule ORDER BY bill_id, effective_month, id"),
              c.schedule)
        << c.name;
  }
}

// Explicit ids and completion times, so the rebuilt table can be checked to keep each row exactly.
constexpr const char* kCompletions =
    "INSERT INTO event_completions (id, event_type, event_id, month, completed_at) VALUES "
    "(4, 'bill', 10, '2024-01-01', '2024-01-03 10:00:00'), (9, 'income', 52, '2024-01-01', '2024-01-04 11:00:00');";

// After the upgrade the two rows are unchanged, a one_time_transfer completion is accepted, a
// second bill completion for the same event and month is refused, the two indexes match these
// definitions, and no table or index ending in _v4 is left behind. Indexes with no sql, which
// SQLite makes for UNIQUE constraints, are left out of the list.
TEST(UpgradeToV4, CompletionsAcceptOneTimeTransfers) {
  test::TempDir dir;
  DbConnection db = upkept_db(dir, 3, kCompletions);
  auto r = upgrade_to_v4(db);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(text_rows(db, "SELECT id || '|' || event_type || '|' || event_id || '|' || month || '|' || completed_at "
                          "FROM event_completions ORDER BY id"),
            (std::vector<std::string>{"4|bill|10|2024-01-01|2024-01-03 10:00:00",
                                      "9|income|52|2024-01-01|2024-01-04 11:00:00"}));
  EXPECT_TRUE(db.execute("INSERT INTO event_completions (event_type, event_id, month) VALUES ('one_time_transfer', "
                         "1, '2024-01-01')"));
  EXPECT_FALSE(db.execute("INSERT INTO event_completions (event_type, event_id, month) VALUES ('bill', 10, "
                          "'2024-01-01')"));  // still one per event and month
  EXPECT_EQ(text_rows(db, "SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                          "'event_completions' AND sql IS NOT NULL ORDER BY name"),
            (std::vector<std::string>{
                "idx_event_completions_lookup: CREATE INDEX idx_event_completions_lookup ON event_completions "
                "(event_type, event_id, month)",
                "idx_event_completions_month: CREATE INDEX idx_event_completions_month ON event_completions (month)"}));
  EXPECT_EQ(text_rows(db, "SELECT name FROM sqlite_master WHERE name LIKE '%_v4'"), std::vector<std::string>{});
}

TEST(UpgradeToV4, LeavesATableThatKnowsOneTimeTransfersOrNoTableAlone) {
  // A version 4 table already accepts one-time transfers, and a database without the table has
  // nothing to rebuild; in both cases the snapshot must be unchanged.
  for (const std::string rows : {"", "DROP TABLE event_completions;"}) {
    test::TempDir dir;
    DbConnection db = upkept_db(dir, 4, kCompletions + rows);
    const std::string before = db_snapshot(db);
    ASSERT_TRUE(upgrade_to_v4(db)) << rows;
    EXPECT_EQ(db_snapshot(db), before) << rows;
  }
}

// ignore_check_constraints lets in a kind outside the old list; the upgrade then fails with
// SQLite's CHECK message, which names the new list of kinds.
TEST(UpgradeToV4, ACompletionOfAnUnknownKindStopsIt) {
  test::TempDir dir;
  DbConnection db = upkept_db(dir, 3,
                              "PRAGMA ignore_check_constraints = 1;"
                              "INSERT INTO event_completions (event_type, event_id, month) VALUES ('mystery', 1, "
                              "'2024-01-01');");
  auto r = upgrade_to_v4(db);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(),
            "sqlite: CHECK constraint failed: event_type IN ('bill', 'income', 'one_time_income', 'one_time_expense', "
            "'one_time_transfer')");
}

}  // namespace
}  // namespace tr::migrate
