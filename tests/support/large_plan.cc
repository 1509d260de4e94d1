/*
 * Writes a whole test plan as one SQL text and runs it in a single transaction; the only input is
 * the counts in PlanSize. Each row's values come from its loop index through modulo rules, so
 * equal sizes give equal text. Later inserts point at ids that earlier loops created (accounts 1
 * to 4, card ids that are multiples of 5, bill and stream ids), and the transfer block runs only
 * when accounts 1 to 3 exist. run_sql turns any SQLite failure into a std::runtime_error.
 */
#include "tests/support/large_plan.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace tr::test {

namespace {

// Month `i` counted from January 2024, as "YYYY-MM-01".
std::string nth_month(int i) {
  std::ostringstream out;
  // Example: i = 14 gives year 2024 + 1 and month 1 + 2 = 3, with "-0" because 2 < 9, so
  // "2025-03-01". i = 9 gives "-" and month 10, so "2024-10-01".
  out << 2024 + i / 12 << (i % 12 < 9 ? "-0" : "-") << 1 + i % 12 << "-01";
  return out.str();
}

// Adds no escaping; the only callers pass nth_month output.
std::string quoted(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('\'');
  out.append(text);
  out.push_back('\'');
  return out;
}

}  // namespace

void run_sql(const DbConnection& conn, std::string_view sql) {
  auto r = conn.execute_batch(sql);
  if (!r) throw std::runtime_error("plan fixture: " + r.error().text());
}

void build_large_plan(const DbConnection& conn, const PlanSize& size) {
  // A stream rather than string concatenation, which GCC 12 misreports at -O3 (-Wrestrict).
  std::ostringstream sql;
  // Scenario 2 switches in from scenario 1, which is expected among the seed rows.
  sql << "BEGIN;\n"
      << "INSERT INTO scenarios (id, name, is_baseline) VALUES (2, 'New job', 0);\n"
      << "INSERT INTO scenario_switches (from_scenario_id, to_scenario_id, switch_month) "
         "VALUES (1, 2, '2027-06-01');\n";

  // Every fifth account is a card paid from the first checking account.
  for (int i = 1; i <= size.accounts; ++i) {
    // With the default 20 accounts, ids 5, 10, 15 and 20 are cards with balances 400 times the id.
    // The rest are savings when the id is divisible by 3 and checking otherwise, with a balance of
    // 1000 times the id plus 0.25.
    if (i % 5 == 0) {
      sql << "INSERT INTO accounts (id, name, type, current_balance, credit_limit, cc_closing_day, cc_payment_day, "
             "cc_payment_account_id, cc_is_autopay, cc_payment_type, interest_rate) VALUES ("
          << i << ", 'Card " << i << "', 'credit_card', " << 400.0 * i << ", 5000, 20, 15, 1, 1, 'minimum', 0.24);\n";
    } else {
      sql << "INSERT INTO accounts (id, name, type, current_balance) VALUES (" << i << ", 'Account " << i << "', '"
          << (i % 3 == 0 ? "savings" : "checking") << "', " << 1000.0 * i + 0.25 << ");\n";
    }
  }
  // Id 1 is neither a card nor a savings account, so the default is a checking account whenever
  // one exists.
  sql << "UPDATE user_settings SET default_account_id = 1;\n";

  static const char* kIncomeFrequencies[] = {"monthly", "every_2_weeks", "twice_a_month", "weekly", "quarterly"};
  for (int i = 1; i <= size.income_streams; ++i) {
    // Only weekly and every_2_weeks streams get a pay anchor. Example i = 4: scenario 2 (4 % 4 ==
    // 0), amount 650, quarterly, start nth_month(4) = "2024-05-01", no end month, deposit account
    // 1, a 0.03 raise in month 5.
    std::string_view freq = kIncomeFrequencies[i % 5];
    bool anchored = freq == "weekly" || freq == "every_2_weeks";
    sql << "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, pay_anchor_date, start_month, "
           "end_month, deposit_account_id, escalation_rate, raise_month) VALUES ("
        << i << ", " << (i % 4 == 0 ? 2 : 1) << ", 'Income " << i << "', " << 500.0 + 37.5 * i << ", '" << freq
        << "', " << (anchored ? "'2024-01-05'" : "NULL") << ", '" << nth_month(i % 12) << "', "
        << (i % 6 == 0 ? quoted(nth_month(60 + i)) : "NULL") << ", " << 1 + i % 4 << ", "
        << (i % 2 == 0 ? "0.03" : "NULL") << ", " << (i % 2 == 0 ? std::to_string(1 + i % 12) : "NULL") << ");\n";
  }

  static const char* kBillFrequencies[] = {"monthly", "every_2_weeks", "every_2_months", "quarterly",
                                           "semiannual", "annual"};
  int cards = size.accounts / 5;
  for (int i = 1; i <= size.bills; ++i) {
    std::string_view freq = kBillFrequencies[i % 6];
    bool seasonal = i % 10 == 0;
    bool loan = i % 17 == 0;
    bool envelope = i % 13 == 0;
    // Some bills are card payments that pay into the cards.
    int card = 5 * (1 + (cards > 0 ? i % cards : 0));
    bool payment = i % 11 == 0 && card <= size.accounts;
    sql << "INSERT INTO bills (id, label, category, default_amount, frequency, pay_anchor_date, start_month, "
           "end_month, is_seasonal, pay_from_account_id, pay_to_account_id, loan_is_amortized, "
           "loan_original_principal, loan_annual_rate, loan_term_months, loan_origination_date, escalation_rate, "
           "raise_month, is_envelope, is_locked) VALUES ("
        << i << ", 'Bill " << i << "', 'Category " << i % 7 << "', " << 20.0 + 3.25 * i << ", '" << freq << "', "
        << (freq == "every_2_weeks" ? "'2024-01-12'" : "NULL") << ", '" << nth_month(i % 24) << "', "
        << (i % 9 == 0 ? quoted(nth_month(48 + i % 60)) : "NULL") << ", " << (seasonal ? 1 : 0) << ", "
        << 1 + i % 4 << ", " << (payment ? std::to_string(card) : "NULL") << ", "
        << (loan ? "1, 25000, 0.065, 60, '2023-03-01'" : "0, NULL, NULL, NULL, NULL") << ", "
        << (i % 3 == 0 ? "0.025" : "NULL") << ", " << (i % 3 == 0 ? std::to_string(1 + i % 12) : "NULL") << ", "
        << (envelope ? 1 : 0) << ", " << (i % 8 == 0 ? 1 : 0) << ");\n";
    // Seasonal bills get one override per month, from 60 in January to 170 in December.
    if (seasonal) {
      for (int m = 1; m <= 12; ++m) {
        sql << "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (" << i << ", " << m << ", "
            << 50.0 + 10.0 * m << ");\n";
      }
    }
    // Each envelope bill gets two January 2025 entries, one with a label and one without.
    if (envelope) {
      sql << "INSERT INTO spending_entries (bill_id, month, amount, label) VALUES (" << i
          << ", '2025-01-01', 12.5, 'Groceries'), (" << i << ", '2025-01-01', 7.25, NULL);\n";
    }
  }

  // Amount changes: about a quarter on income, the rest on bills, each on its own month so the
  // unique indexes hold.
  static const char* kKinds[] = {"set", "percent", "ends", "resume"};
  // Each change uses month nth_month(i), so no two changes share a month whatever item they hit.
  // Example i = 0: income stream 1, kind "ends" (0 % 9 == 0), value NULL, one_month 1. i = 1: bill
  // 1, "percent" 3.5, "2024-02-01".
  for (int i = 0; i < size.amount_changes; ++i) {
    bool income = i % 4 == 0 && size.income_streams > 0;
    int items = income ? size.income_streams : size.bills;
    if (items <= 0) continue;
    int item = 1 + (i / 4) % items;
    // The tests run in order: i % 4 == 1 is always percent, then multiples of 9 end, multiples of
    // 11 resume, and anything else sets 100 + i.
    std::string_view kind = kKinds[i % 4 == 1 ? 1 : (i % 9 == 0 ? 2 : (i % 11 == 0 ? 3 : 0))];
    bool valued = kind == "set" || kind == "percent";
    sql << "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month, source) "
           "VALUES ('"
        << (income ? "income" : "bill") << "', " << item << ", '" << nth_month(i) << "', '" << kind << "', ";
    if (valued) {
      sql << (kind == "percent" ? 3.5 : 100.0 + i);
    } else {
      sql << "NULL";
    }
    sql << ", " << (i % 7 == 0 ? 1 : 0) << ", 'user');\n";
  }

  sql << "INSERT INTO one_time_income (label, amount, planned_month, deposit_account_id) VALUES "
         "('Bonus', 2500, '2025-03-01', 1), ('Tax refund', 900, '2025-04-01', NULL);\n"
         "INSERT INTO one_time_expenses (label, amount, planned_month, pay_from_account_id) VALUES "
         "('Holiday', 1800, '2025-07-01', 2), ('Repairs', 650, '2026-02-01', NULL);\n";
  // The transfers use accounts 1 to 3, and the completions refer to transfer 1, so both are
  // written only with at least three accounts.
  if (size.accounts >= 3) {
    sql << "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
           "keep_at_least, start_month, end_month, stop_after_total, moved_before) VALUES "
           "(1, 'Save monthly', 1, 3, 'monthly', 'fixed', 200, NULL, '2025-01-01', NULL, 10000, 400), "
           "(2, 'Sweep', 2, 3, 'monthly', 'above', NULL, 3000, '2025-01-01', NULL, NULL, 0), "
           "(3, 'Move once', 1, 2, 'once', 'fixed', 750, NULL, '2025-05-01', '2025-05-01', NULL, 0);\n"
           "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, one_month) VALUES "
           "(1, '2025-06-01', 'amount', 250, 0), (1, '2025-08-01', 'pause', NULL, 1), "
           "(2, '2026-01-01', 'keep', 3500, 0);\n"
           "INSERT INTO event_completions (event_type, event_id, month, occurrence, amount) VALUES "
           "('transfer', 1, '2025-01-01', 0, 200), ('bill', 1, '2025-01-01', 0, NULL), "
           "('income', 2, '2025-01-01', 1, NULL), ('income', 2, '2025-01-01', 2, NULL);\n";
  }
  sql << "COMMIT;";
  // The text ends in COMMIT only after every insert, so the plan is committed as one unit.
  run_sql(conn, sql.str());
}

}  // namespace tr::test
