#include "db-loader/projection_json.h"

#include <compare>
#include <utility>

#include "db-loader/json_text.h"

namespace tr {

namespace {

// The position of an id's decimal text in byte order, found without writing the text: the
// digits scaled to 19 places (so "10" and "1" both start with 1), then the shorter text first,
// and every negative ("-" sorts before the digits) before every other id.
struct TextOrder {
  bool non_negative;
  uint64_t scaled;
  uint8_t digits;
  auto operator<=>(const TextOrder&) const = default;
};

TextOrder text_order(int64_t id) {
  const bool non_negative = id >= 0;
  const uint64_t magnitude = non_negative ? static_cast<uint64_t>(id) : 0 - static_cast<uint64_t>(id);
  uint8_t digits = 1;
  for (uint64_t rest = magnitude / 10; rest != 0; rest /= 10) ++digits;
  uint64_t scaled = magnitude;
  for (int i = digits; i < 19; ++i) scaled *= 10;  // at most 19 digits: 9223372036854775808
  return TextOrder{non_negative, scaled, digits};
}

void append_optional_id(std::string& out, const std::optional<int64_t>& id) {
  if (id) {
    append_int(out, *id);
  } else {
    out += "null";
  }
}

void append_optional_amount(std::string& out, const std::optional<double>& x) {
  if (x) {
    append_amount(out, *x);
  } else {
    out += "null";
  }
}

void append_month(std::string& out, Date month) {
  out += '"';
  out += month_key_text(month);
  out += '"';
}

void append_ids(std::string& out, const IdSet& ids) {
  out += '[';
  bool first = true;
  for (int64_t id : ids) {
    if (!first) out += ',';
    first = false;
    append_int(out, id);
  }
  out += ']';
}

// The account key sorts before "id" for income ("deposit_account_id") and between "label" and
// "planned_month" for expenses ("pay_from_account_id").
void append_one_time_items(std::string& out, const std::vector<OneTimeItem>& items, bool income) {
  out += '[';
  bool first = true;
  for (const OneTimeItem& item : items) {
    if (!first) out += ',';
    first = false;
    out += "{\"amount\":";
    append_amount(out, item.amount);
    if (income) {
      out += ",\"deposit_account_id\":";
      append_optional_id(out, item.account_id);
    }
    out += ",\"id\":";
    append_int(out, item.id);
    out += ",\"label\":";
    if (item.label) {
      append_json_string(out, *item.label);
    } else {
      out += "null";
    }
    if (!income) {
      out += ",\"pay_from_account_id\":";
      append_optional_id(out, item.account_id);
    }
    out += ",\"planned_month\":";
    append_month(out, item.planned_month);
    out += '}';
  }
  out += ']';
}

void append_transfers(std::string& out, const std::vector<TransferOutcome>& outcomes) {
  out += '[';
  bool first = true;
  for (const TransferOutcome& t : outcomes) {
    if (!first) out += ',';
    first = false;
    out += "{\"from_after\":";
    append_amount(out, t.from_after);
    out += ",\"from_before\":";
    append_amount(out, t.from_before);
    out += ",\"id\":";
    append_int(out, t.transfer_id);
    out += ",\"keep\":";
    append_amount(out, t.keep);
    out += ",\"moved\":";
    append_amount(out, t.moved);
    out += ",\"planned\":";
    append_optional_amount(out, t.planned);
    out += ",\"reason\":\"";
    out += transfer_reason_text(t.reason);
    out += "\",\"remaining\":";
    append_optional_amount(out, t.remaining);
    out += '}';
  }
  out += ']';
}

void append_name_value(std::string& out, const std::string& name) { append_json_string(out, name); }

// {id text: name}, written once per answer.
void append_names(std::string& out, const std::map<int64_t, std::string>& names) {
  IdKeyOrder order;
  order.write(out, names, append_name_value);
}

}  // namespace

void IdKeyOrder::learn(const std::vector<int64_t>& keys) {
  std::vector<int64_t> ids;
  ids.reserve(ids_.size() + keys.size());
  std::set_union(ids_.begin(), ids_.end(), keys.begin(), keys.end(), std::back_inserter(ids));
  ids_ = std::move(ids);

  std::vector<std::pair<TextOrder, uint32_t>> order;
  order.reserve(ids_.size());
  for (size_t i = 0; i < ids_.size(); ++i) order.emplace_back(text_order(ids_[i]), static_cast<uint32_t>(i));
  std::sort(order.begin(), order.end());

  rank_.assign(ids_.size(), 0);
  keys_.clear();
  key_at_.clear();
  for (size_t r = 0; r < order.size(); ++r) {
    rank_[order[r].second] = static_cast<uint32_t>(r);
    key_at_.push_back(static_cast<uint32_t>(keys_.size()));
    keys_ += '"';
    append_int(keys_, ids_[order[r].second]);
    keys_ += "\":";
  }
  key_at_.push_back(static_cast<uint32_t>(keys_.size()));
  slot_.assign(ids_.size(), nullptr);
}

ProjectionJsonWriter::ProjectionJsonWriter(const ProjectionResult& frame) {
  const int span = months_between(frame.start_month, frame.end_month);
  months_expected_ = span < 0 ? 0 : static_cast<size_t>(span) + 1;

  out_ = "{\"accounts\":";
  append_names(out_, frame.account_names);
  out_ += ",\"chart_series\":[],\"end_month\":";
  append_month(out_, frame.end_month);
  out_ += ",\"generated_at\":null,\"months\":{";

  tail_ = "},\"sandbox_id\":";
  append_optional_id(tail_, frame.sandbox_id);
  tail_ += ",\"scenarios\":";
  append_names(tail_, frame.scenario_names);
  tail_ += ",\"start_month\":";
  append_month(tail_, frame.start_month);
  tail_ += '}';
}

void ProjectionJsonWriter::add_month(const MonthProjection& m) {
  const size_t before = out_.size();
  if (months_written_ != 0) out_ += ',';
  const std::string month = month_key_text(m.month);
  out_ += '"';
  out_ += month;
  out_ += "\":{\"account_balances\":";
  balances_.write(out_, m.account_balances, append_amount);
  out_ += ",\"active_scenario_id\":";
  append_optional_id(out_, m.active_scenario_id);
  out_ += ",\"active_scenario_name\":";
  append_json_string(out_, m.active_scenario_name);
  out_ += ",\"bills_applied\":";
  bills_.write(out_, m.bills_applied, append_amount);
  if (!m.estimated_income_ids.empty() || !m.estimated_bill_ids.empty()) {
    out_ += ",\"estimated\":{\"bills\":";
    append_ids(out_, m.estimated_bill_ids);
    out_ += ",\"income\":";
    append_ids(out_, m.estimated_income_ids);
    out_ += '}';
  }
  out_ += ",\"income_applied\":";
  income_.write(out_, m.income_applied, append_amount);
  out_ += ",\"month\":\"";
  out_ += month;
  out_ += "\",\"net_worth\":";
  append_amount(out_, m.net_worth);
  out_ += ",\"one_time_expenses\":";
  append_one_time_items(out_, m.one_time_expenses, false);
  out_ += ",\"one_time_income\":";
  append_one_time_items(out_, m.one_time_income, true);
  out_ += ",\"total_expenses\":";
  append_amount(out_, m.total_expenses);
  out_ += ",\"total_income\":";
  append_amount(out_, m.total_income);
  out_ += ",\"transfers\":";
  append_transfers(out_, m.transfers);
  out_ += '}';

  // The first month tells roughly how long the rest will be; room that is reserved but never
  // written is never touched, so a generous guess costs no memory.
  if (++months_written_ == 1 && months_expected_ > 1) {
    const size_t month_bytes = out_.size() - before;
    out_.reserve(out_.size() + month_bytes * (months_expected_ - 1) * 5 / 4 + tail_.size());
  }
}

std::string ProjectionJsonWriter::finish() && {
  out_ += tail_;
  return std::move(out_);
}

std::string projection_json_text(const ProjectionResult& result) {
  ProjectionJsonWriter writer(result);
  for (const auto& [month, m] : result.months) writer.add_month(m);
  return std::move(writer).finish();
}

Json amount_json(double x) {
  Json j = money_json(x);
  // Adding 0 turns -0 into +0 and leaves every other number as it is.
  if (j.is_number_float()) j = j.get<double>() + 0.0;
  return j;
}

std::string id_to_text(int64_t id) { return std::to_string(id); }

}  // namespace tr
