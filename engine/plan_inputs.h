// Everything the projection and the this-month view read about the plan, loaded in one go so
// the engine never touches the database.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/dates.h"
#include "engine/records.h"

namespace tr {

// The plan the projection runs on: the live plan, or the live plan plus one sandbox.
// Fields are in loading order.
struct ProjectionInputs {
  std::map<int64_t, Account> accounts;  // active accounts
  std::map<int64_t, Scenario> scenarios;
  int64_t baseline_scenario_id = 0;
  std::vector<IncomeStream> income_streams;  // ascending id
  AmountChangeMap income_changes;
  std::vector<ScenarioSwitch> scenario_switches;  // by switch month
  std::vector<Bill> bills;  // active bills, ascending id
  MonthlyOverrides monthly_overrides;
  AmountChangeMap bill_changes;
  CompletionSet completions;
  std::vector<OneTimeItem> one_time_income;    // ascending id
  std::vector<OneTimeItem> one_time_expenses;  // ascending id
  std::vector<Transfer> transfers;             // ascending id
  std::map<int64_t, double> transfer_completion_totals;  // transfer id to amount recorded
  std::optional<int64_t> default_account_id;
  // (bill id, month) to the spending recorded for that month, from the loaded month on.
  std::map<std::pair<int64_t, Date>, double> month_spending;

  bool operator==(const ProjectionInputs&) const = default;
};

// The live plan as the this-month view lists it, with the state of every item.
struct MonthInputs {
  std::map<int64_t, Account> accounts;  // active accounts
  int64_t baseline_scenario_id = 0;
  std::vector<ScenarioSwitch> scenario_switches;  // by switch month
  std::vector<IncomeStream> income_streams;       // ascending id
  AmountChangeMap income_changes;
  std::vector<Bill> bills;           // active bills, ascending id
  std::map<int64_t, bool> bill_locks;  // bill id to locked
  MonthlyOverrides monthly_overrides;
  AmountChangeMap bill_changes;
  std::vector<OneTimeItem> one_time_income;    // ascending id
  std::vector<OneTimeItem> one_time_expenses;  // ascending id
  std::vector<Transfer> transfers;             // ascending id
  std::map<std::pair<int64_t, Date>, double> transfer_completions;  // (transfer id, month) to amount
  std::map<CompletionKey, int64_t> completion_records;              // key to completion id
  std::map<std::pair<int64_t, Date>, std::vector<SpendingEntry>> spending_entries;  // (bill id, month)

  bool operator==(const MonthInputs&) const = default;
};

}  // namespace tr
