// The this-month checklist: one month's bills, income pay dates, one-time items and transfers,
// each with the amount to show and whether the user has marked it done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/cards.h"  // card_payment_mode: the view classifies card payments as the projection does
#include "engine/dates.h"
#include "engine/plan_inputs.h"
#include "engine/projection.h"
#include "engine/records.h"
#include "engine/transfers.h"

namespace tr {

// What has been spent against an envelope bill in the month, and what is left of it.
struct EnvelopeSpending {
  double spent_amount = 0.0;
  double remaining_amount = 0.0;
  std::vector<SpendingEntry> spending_entries;  // in stored order

  bool operator==(const EnvelopeSpending&) const = default;
};

// One bill, or one pay date of a bill paid on set days (weekly, every two weeks).
struct ThisMonthBill {
  int64_t id = 0;
  std::string label;
  std::optional<std::string> category;
  double default_amount = 0.0;
  double display_amount = 0.0;
  std::string frequency;
  Date start_month{};
  std::optional<Date> end_month;
  std::optional<int64_t> pay_from_account_id;
  std::optional<int64_t> pay_to_account_id;
  bool is_seasonal = false;
  bool is_envelope = false;  // always false on a pay-date item
  bool is_auto_generated = false;
  bool is_locked = false;
  std::optional<double> escalation_rate;
  bool completed = false;
  std::optional<int64_t> completion_id;
  unsigned occurrence = 0;     // 0 on a single item; 1, 2, ... on pay-date items
  std::optional<Date> date;    // the pay date of a pay-date item
  std::optional<EnvelopeSpending> spending;  // only on the single item of an envelope bill

  bool operator==(const ThisMonthBill&) const = default;
};

// One occurrence of an income stream.
struct ThisMonthIncome {
  int64_t id = 0;
  std::string label;  // empty when the stream has none
  double amount = 0.0;  // per occurrence, unrounded
  std::string frequency;
  Date start_month{};
  std::optional<int64_t> deposit_account_id;
  bool completed = false;
  std::optional<int64_t> completion_id;
  std::optional<int64_t> original_stream_id;  // on the items of a stream due several times
  std::optional<double> monthly_amount;       // likewise: the month's total, rounded
  unsigned occurrence = 0;                    // 0 for a stream due once; 1 ... n otherwise
  std::optional<Date> date;                   // the pay date of a weekly or every-two-weeks stream

  bool operator==(const ThisMonthIncome&) const = default;
};

// One one-time income or one-time expense.
struct ThisMonthItem {
  int64_t id = 0;
  std::optional<std::string> label;
  double amount = 0.0;  // as stored
  std::optional<int64_t> account_id;  // deposit account for income, pay-from account for expenses
  bool completed = false;
  std::optional<int64_t> completion_id;

  bool operator==(const ThisMonthItem&) const = default;
};

struct ThisMonthTransfer {
  int64_t id = 0;
  std::optional<std::string> label;
  double amount = 0.0;  // what to show
  int64_t from_account_id = 0;
  int64_t to_account_id = 0;
  bool is_once = false;
  std::string amount_mode;  // "above" or "fixed"
  std::optional<double> planned;
  std::optional<double> moved;               // from the projection only
  std::optional<TransferReason> reason;      // from the projection only
  double keep = 0.0;
  std::optional<double> from_before;         // from the projection only
  std::optional<double> stop_after_total;
  std::optional<double> remaining;           // from the projection only
  bool completed = false;
  std::optional<int64_t> completion_id;

  bool operator==(const ThisMonthTransfer&) const = default;
};

struct ThisMonthView {
  std::vector<ThisMonthBill> bills;
  std::vector<ThisMonthIncome> income_streams;
  std::vector<ThisMonthItem> one_time_income;
  std::vector<ThisMonthItem> one_time_expenses;
  std::vector<ThisMonthTransfer> transfers;
  Date month{};  // the first day of the viewed month

  bool operator==(const ThisMonthView&) const = default;
};

// Builds the checklist of the month of `month` (any day of it; the view is built on its first
// day). `projected` is the projection of that month; it is used only when the month is not
// before the month of `current`. Earlier months are worked out from the plan alone, a card
// payment from the card's present balance. Never fails.
[[nodiscard]] ThisMonthView build_this_month(const MonthInputs& inputs, Date month, Date current,
                                             const MonthProjection* projected);

}  // namespace tr
