/*
 * Builds the this-month checklist answer: month_view_to_json puts each list of the view under its
 * own key, and one helper per item kind turns each item into an object. nlohmann::json's default
 * object keeps its keys sorted, so the order in which the keys are set here does not change the
 * written order. Amounts go through amount_json and absent optional values become null. A few keys
 * are set only when the item has them.
 */
#include "db-loader/month_json.h"

#include <string>

#include "db-loader/json_util.h"
#include "db-loader/projection_json.h"

namespace tr {

namespace {

// The page reads the bill's is_* flags as the integers 0 and 1, not as JSON booleans, while
// "completed" stays a boolean.
Json flag_int(bool flag) { return flag ? 1 : 0; }

// Each entry carries its bill's id next to its own id; a missing label is written as null.
Json spending_entries_json(int64_t bill_id, const std::vector<SpendingEntry>& entries) {
  return array_of(entries, [&](const SpendingEntry& e) {
    return Json{{"bill_id", bill_id}, {"id", e.id}, {"amount", amount_json(e.amount)},
                {"label", optional_text_json(e.label)}};
  });
}

Json bill_json(const ThisMonthBill& b) {
  Json o = Json::object();
  o["id"] = b.id;
  o["label"] = b.label;
  o["category"] = optional_text_json(b.category);
  o["default_amount"] = amount_json(b.default_amount);
  o["display_amount"] = amount_json(b.display_amount);
  o["frequency"] = b.frequency;
  o["start_month"] = month_key_text(b.start_month);
  o["end_month"] = optional_month_json(b.end_month);
  o["pay_from_account_id"] = optional_id_json(b.pay_from_account_id);
  o["pay_to_account_id"] = optional_id_json(b.pay_to_account_id);
  o["is_seasonal"] = flag_int(b.is_seasonal);
  o["is_envelope"] = flag_int(b.is_envelope);
  o["is_auto_generated"] = flag_int(b.is_auto_generated);
  o["is_locked"] = flag_int(b.is_locked);
  o["escalation_rate"] = optional_number_json(b.escalation_rate);
  o["completed"] = b.completed;
  o["completion_id"] = optional_id_json(b.completion_id);
  // An occurrence of 0 leaves the key out rather than writing 0; any other value, such as 2, is
  // written as it is.
  if (b.occurrence != 0) o["occurrence"] = b.occurrence;
  if (b.date) o["date"] = date_text(*b.date);
  // The three spending keys appear together, and only when the bill has spending data.
  if (b.spending) {
    o["spent_amount"] = amount_json(b.spending->spent_amount);
    o["remaining_amount"] = amount_json(b.spending->remaining_amount);
    o["spending_entries"] = spending_entries_json(b.id, b.spending->spending_entries);
  }
  return o;
}

Json income_json(const ThisMonthIncome& i) {
  Json o = Json::object();
  o["id"] = i.id;
  o["label"] = i.label;
  o["amount"] = amount_json(i.amount);
  o["frequency"] = i.frequency;
  o["start_month"] = month_key_text(i.start_month);
  o["deposit_account_id"] = optional_id_json(i.deposit_account_id);
  o["completed"] = i.completed;
  o["completion_id"] = optional_id_json(i.completion_id);
  // These keys are left out when absent, unlike deposit_account_id and completion_id above, which
  // are written as null.
  if (i.original_stream_id) o["original_stream_id"] = *i.original_stream_id;
  if (i.monthly_amount) o["monthly_amount"] = amount_json(*i.monthly_amount);
  if (i.occurrence != 0) o["occurrence"] = i.occurrence;
  if (i.date) o["date"] = date_text(*i.date);
  return o;
}

// `account_key` is "deposit_account_id" for income and "pay_from_account_id" for expenses.
Json one_time_json(const std::vector<ThisMonthItem>& items, const char* account_key) {
  // One-time income and expenses share this shape and differ only in the account key's name. For
  // example, an expense with no account gets "pay_from_account_id": null.
  return array_of(items, [&](const ThisMonthItem& i) {
    Json o = Json::object();
    o["id"] = i.id;
    o["label"] = optional_text_json(i.label);
    o["amount"] = amount_json(i.amount);
    o[account_key] = optional_id_json(i.account_id);
    o["completed"] = i.completed;
    o["completion_id"] = optional_id_json(i.completion_id);
    return o;
  });
}

Json transfer_json(const ThisMonthTransfer& t) {
  Json o = Json::object();
  o["id"] = t.id;
  o["label"] = optional_text_json(t.label);
  o["amount"] = amount_json(t.amount);
  o["from_account_id"] = t.from_account_id;
  o["to_account_id"] = t.to_account_id;
  // is_once picks between exactly these two texts; no other frequency value is written.
  o["frequency"] = t.is_once ? "once" : "monthly";
  o["amount_mode"] = t.amount_mode;
  o["planned"] = optional_amount_json(t.planned);
  o["moved"] = optional_amount_json(t.moved);
  // The reason is written by its text name, or as null when the transfer has none.
  o["reason"] = t.reason ? Json(std::string(transfer_reason_text(*t.reason))) : Json(nullptr);
  o["keep"] = amount_json(t.keep);
  o["from_before"] = optional_amount_json(t.from_before);
  o["stop_after_total"] = optional_amount_json(t.stop_after_total);
  o["remaining"] = optional_amount_json(t.remaining);
  o["completed"] = t.completed;
  o["completion_id"] = optional_id_json(t.completion_id);
  return o;
}

}  // namespace

// Each list is written as an array even when empty, so all six keys are present in every answer.
Json month_view_to_json(const ThisMonthView& view) {
  Json out = Json::object();
  out["month"] = month_key_text(view.month);
  out["bills"] = array_of(view.bills, bill_json);
  out["income_streams"] = array_of(view.income_streams, income_json);
  out["one_time_income"] = one_time_json(view.one_time_income, "deposit_account_id");
  out["one_time_expenses"] = one_time_json(view.one_time_expenses, "pay_from_account_id");
  out["transfers"] = array_of(view.transfers, transfer_json);
  return out;
}

}  // namespace tr
