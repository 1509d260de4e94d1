// The plan as the engine reads it: one record per table row the loader turns into memory.
// Dates are calendar dates; the stored texts are dropped once parsed.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/dates.h"

namespace tr {

// One active account.
struct Account {
  int64_t id = 0;
  std::string name;
  std::string type;  // "checking", "savings", "credit_card", "investment", "other", "line_of_credit"
  double current_balance = 0.0;
  std::optional<double> credit_limit;
  std::optional<int64_t> cc_closing_day;
  std::optional<int64_t> cc_payment_day;
  std::optional<int64_t> cc_payment_account_id;
  bool cc_is_autopay = false;  // true only when stored and not 0
  std::optional<std::string> cc_payment_type;  // "full", "fixed" or "minimum", as stored
  std::optional<double> cc_fixed_amount;
  std::optional<double> interest_rate;
  std::optional<double> cc_monthly_payment;
  std::optional<std::string> loc_payment_type;

  bool operator==(const Account&) const = default;
};

struct Scenario {
  int64_t id = 0;
  std::string name;
  bool is_baseline = false;

  bool operator==(const Scenario&) const = default;
};

// One income stream of any scenario.
struct IncomeStream {
  int64_t id = 0;
  int64_t scenario_id = 0;
  std::optional<std::string> label;
  double amount = 0.0;
  std::string frequency;  // as stored
  Date start_month;
  std::optional<Date> end_month;
  std::optional<int64_t> deposit_account_id;
  std::optional<double> escalation_rate;
  std::optional<uint32_t> raise_month;  // 1 to 12; other stored values read as absent
  std::optional<Date> pay_anchor_date;

  bool operator==(const IncomeStream&) const = default;
};

// One active bill.
struct Bill {
  int64_t id = 0;
  std::string label;
  std::optional<std::string> category;
  double default_amount = 0.0;
  std::string frequency;  // as stored
  Date start_month;
  std::optional<Date> end_month;
  bool is_seasonal = false;
  std::optional<int64_t> pay_from_account_id;
  bool loan_is_amortized = false;
  std::optional<double> loan_original_principal;
  std::optional<double> loan_annual_rate;
  std::optional<int64_t> loan_term_months;
  std::optional<Date> loan_origination_date;
  std::optional<double> escalation_rate;
  bool is_auto_generated = false;
  std::optional<int64_t> auto_source_account_id;
  std::optional<int64_t> pay_to_account_id;
  bool is_envelope = false;
  std::optional<uint32_t> raise_month;  // 1 to 12; other stored values read as absent
  std::optional<Date> pay_anchor_date;

  bool operator==(const Bill&) const = default;
};

enum class ChangeKind { set, percent, ends, resume };

// One dated change to a bill's or an income stream's amount; the item id is the key it is
// filed under.
struct AmountChange {
  Date effective_month;
  ChangeKind kind = ChangeKind::set;
  std::optional<double> value;  // present exactly for `set` and `percent`
  bool one_month = false;       // applies to its own month only

  bool operator==(const AmountChange&) const = default;
};

// Item id to its changes, in the order read.
using AmountChangeMap = std::map<int64_t, std::vector<AmountChange>>;

struct ScenarioSwitch {
  std::optional<int64_t> from_scenario_id;  // absent: from any scenario
  int64_t to_scenario_id = 0;
  Date switch_month;  // as stored, day kept

  bool operator==(const ScenarioSwitch&) const = default;
};

// A seasonal bill's amount per calendar month: month number (1 to 12) to amount.
using SeasonalAmounts = std::map<uint32_t, double>;
// Bill id to its seasonal amounts; bills of every sandbox included.
using MonthlyOverrides = std::map<int64_t, SeasonalAmounts>;

// One occurrence of a plan item marked done. Ordered by event type (byte order), event id,
// month and occurrence.
struct CompletionKey {
  std::string event_type;  // "bill", "income", "one_time_income", "one_time_expense", "transfer"
  int64_t event_id = 0;
  Date month;
  uint8_t occurrence = 0;  // 0: once in the month; 1 to 5: the n-th pay date

  bool operator==(const CompletionKey&) const = default;
  auto operator<=>(const CompletionKey&) const = default;
};

using CompletionSet = std::set<CompletionKey>;

// One one-time income or one-time expense.
struct OneTimeItem {
  int64_t id = 0;
  std::optional<std::string> label;
  double amount = 0.0;
  Date planned_month;
  std::optional<int64_t> account_id;  // deposit account for income, pay-from account for expenses

  bool operator==(const OneTimeItem&) const = default;
};

enum class TransferChangeKind { amount, keep, pause, ends };

// One dated change of a transfer.
struct TransferChange {
  int64_t id = 0;
  Date effective_month;
  TransferChangeKind kind = TransferChangeKind::amount;
  std::optional<double> value;  // new amount or keep-at-least; absent for pause and ends
  bool one_month = false;
  bool is_sandbox = false;

  bool operator==(const TransferChange&) const = default;
};

// One transfer between two of the user's own accounts.
struct Transfer {
  int64_t id = 0;
  std::optional<std::string> label;
  int64_t from_account_id = 0;
  int64_t to_account_id = 0;
  bool is_once = false;   // stored frequency is exactly "once"
  bool is_above = false;  // stored amount_mode is exactly "above"
  std::optional<double> amount;
  std::optional<double> keep_at_least;
  Date start_month;
  std::optional<Date> end_month;
  std::optional<double> stop_after_total;
  double moved_before = 0.0;
  std::vector<TransferChange> changes;  // by effective month, live before sandbox, then id

  bool operator==(const Transfer&) const = default;
};

// One spending entry of an envelope bill; its bill and month are the key of its list.
struct SpendingEntry {
  int64_t id = 0;
  double amount = 0.0;
  std::optional<std::string> label;

  bool operator==(const SpendingEntry&) const = default;
};

}  // namespace tr
