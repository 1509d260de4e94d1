/*
 * Writes the projection answer as JSON text straight into strings instead of building a tree, with
 * keys in ascending byte order. ProjectionJsonWriter writes the head into out_ when it is built
 * and keeps the tail in tail_. Each add_month call appends one month object, and finish() joins
 * the tail on. Every write first reserves an upper bound through append_written, so each write_*
 * helper is paired with a *_room size. IdKeyOrder precomputes, for maps keyed by integer ids, each
 * id's quoted key text and its rank in text order.
 */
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
  // Compared first, so false (a negative id) sorts before true, just as '-' sorts before any
  // digit.
  bool non_negative;
  // Example: 42 becomes 4200000000000000000 and 5 becomes 5000000000000000000, so 42 sorts before
  // 5, as "42" does before "5".
  uint64_t scaled;
  // Breaks ties between equal scaled values. Both 1 and 10 scale to 10^18, and the single digit of
  // "1" puts it first, as a prefix sorts before its extensions.
  uint8_t digits;
  auto operator<=>(const TextOrder&) const = default;
};

TextOrder text_order(int64_t id) {
  const bool non_negative = id >= 0;
  // Negating in unsigned arithmetic handles INT64_MIN, whose magnitude does not fit in int64_t.
  const uint64_t magnitude = non_negative ? static_cast<uint64_t>(id) : 0 - static_cast<uint64_t>(id);
  uint8_t digits = 1;
  for (uint64_t rest = magnitude / 10; rest != 0; rest /= 10) ++digits;
  uint64_t scaled = magnitude;
  for (int i = digits; i < 19; ++i) scaled *= 10;  // at most 19 digits: 9223372036854775808
  return TextOrder{non_negative, scaled, digits};
}

char* write_optional_id(char* at, const std::optional<int64_t>& id) {
  return id ? write_int(at, *id) : write_raw(at, "null");
}

char* write_optional_amount(char* at, const std::optional<double>& x) {
  return x ? write_amount(at, *x) : write_raw(at, "null");
}

// "YYYY-MM-01" with its quotes.
constexpr size_t kMonthRoom = 24;
char* write_month(char* at, Date month) {
  *at++ = '"';
  at = write_raw(at, month_key_text(month));
  *at++ = '"';
  return at;
}

// Room for the two brackets plus, for each id, the widest integer and a comma.
size_t ids_room(const IdSet& ids) { return 2 + ids.size() * (kNumberRoom + 1); }

char* write_ids(char* at, const IdSet& ids) {
  *at++ = '[';
  bool first = true;
  for (int64_t id : ids) {
    if (!first) *at++ = ',';
    first = false;
    at = write_int(at, id);
  }
  *at++ = ']';
  return at;
}

// Per item: fixed key text and punctuation, up to three numbers, the month and the label. An
// absent label is sized as a 4-byte text, which covers null.
size_t one_time_items_room(const std::vector<OneTimeItem>& items) {
  size_t room = 2;
  for (const OneTimeItem& item : items) {
    room += 96 + 3 * kNumberRoom + kMonthRoom + json_string_room(item.label ? item.label->size() : 4);
  }
  return room;
}

// The account key sorts before "id" for income ("deposit_account_id") and between "label" and
// "planned_month" for expenses ("pay_from_account_id").
char* write_one_time_items(char* at, const std::vector<OneTimeItem>& items, bool income) {
  *at++ = '[';
  bool first = true;
  for (const OneTimeItem& item : items) {
    if (!first) *at++ = ',';
    first = false;
    at = write_raw(at, "{\"amount\":");
    at = write_amount(at, item.amount);
    if (income) {
      at = write_raw(at, ",\"deposit_account_id\":");
      at = write_optional_id(at, item.account_id);
    }
    at = write_raw(at, ",\"id\":");
    at = write_int(at, item.id);
    at = write_raw(at, ",\"label\":");
    // A missing label is written as null, not as an empty string.
    at = item.label ? write_json_string(at, *item.label) : write_raw(at, "null");
    if (!income) {
      at = write_raw(at, ",\"pay_from_account_id\":");
      at = write_optional_id(at, item.account_id);
    }
    at = write_raw(at, ",\"planned_month\":");
    at = write_month(at, item.planned_month);
    *at++ = '}';
  }
  *at++ = ']';
  return at;
}

size_t transfers_room(const std::vector<TransferOutcome>& outcomes) {
  // Seven numbers per transfer: six amounts and the id.
  return 2 + outcomes.size() * (128 + 7 * kNumberRoom);
}

char* write_transfers(char* at, const std::vector<TransferOutcome>& outcomes) {
  *at++ = '[';
  bool first = true;
  for (const TransferOutcome& t : outcomes) {
    if (!first) *at++ = ',';
    first = false;
    at = write_raw(at, "{\"from_after\":");
    at = write_amount(at, t.from_after);
    at = write_raw(at, ",\"from_before\":");
    at = write_amount(at, t.from_before);
    at = write_raw(at, ",\"id\":");
    at = write_int(at, t.transfer_id);
    at = write_raw(at, ",\"keep\":");
    at = write_amount(at, t.keep);
    at = write_raw(at, ",\"moved\":");
    at = write_amount(at, t.moved);
    at = write_raw(at, ",\"planned\":");
    at = write_optional_amount(at, t.planned);
    at = write_raw(at, ",\"reason\":\"");
    at = write_raw(at, transfer_reason_text(t.reason));
    at = write_raw(at, "\",\"remaining\":");
    at = write_optional_amount(at, t.remaining);
    *at++ = '}';
  }
  *at++ = ']';
  return at;
}

// Has the sizing signature IdKeyOrder::write takes; every amount gets the same room.
size_t amount_room(double) { return kNumberRoom; }
size_t name_room(const std::string& name) { return json_string_room(name.size()); }

// {id text: name}, written once per answer.
void append_names(std::string& out, const std::map<int64_t, std::string>& names) {
  IdKeyOrder order;
  order.write(out, names, name_room, write_json_string);
}

}  // namespace

// Merges the new keys into ids_ with set_union, so both lists must be ascending, and an id given
// twice is kept once. Every id seen so far is then ranked by its text. For ids {5, 42, -3}: ids_
// becomes [-3, 5, 42], the text order is -3, 42, 5, so rank_ is [0, 2, 1], and keys_ holds "-3":,
// "42":, "5": in that order, each in its own kKeyRoom slot.
void IdKeyOrder::learn(const std::vector<int64_t>& keys) {
  std::vector<int64_t> ids;
  ids.reserve(ids_.size() + keys.size());
  std::set_union(ids_.begin(), ids_.end(), keys.begin(), keys.end(), std::back_inserter(ids));
  ids_ = std::move(ids);

  std::vector<std::pair<TextOrder, uint32_t>> order;
  order.reserve(ids_.size());
  for (size_t i = 0; i < ids_.size(); ++i) order.emplace_back(text_order(ids_[i]), static_cast<uint32_t>(i));
  std::sort(order.begin(), order.end());

  // All tables are rebuilt from scratch, so each learn call sorts every id seen so far, not only
  // the new ones.
  rank_.assign(ids_.size(), 0);
  keys_.assign(ids_.size() * kKeyRoom, '\0');
  key_size_.assign(ids_.size(), 0);
  for (size_t r = 0; r < order.size(); ++r) {
    rank_[order[r].second] = static_cast<uint32_t>(r);
    char* const begin = &keys_[r * kKeyRoom];
    char* at = begin;
    *at++ = '"';
    at = write_int(at, ids_[order[r].second]);  // at most 20 bytes: "-9223372036854775808"
    *at++ = '"';
    *at++ = ':';
    // The key's length is kept per rank: the quotes, the colon and up to 20 characters of number.
    key_size_[r] = static_cast<uint8_t>(at - begin);
  }
  slot_.assign(ids_.size(), nullptr);
}

ProjectionJsonWriter::ProjectionJsonWriter(const ProjectionResult& frame) {
  // Start and end both count, so a span of 2 gives 3 months. A reversed range gives 0, which turns
  // off the reserve in add_month.
  const int span = months_between(frame.start_month, frame.end_month);
  months_expected_ = span < 0 ? 0 : static_cast<size_t>(span) + 1;

  // The head is written once and leaves the months object open; tail_ holds everything after it,
  // so finish() can close the answer.
  out_ = "{\"accounts\":";
  append_names(out_, frame.account_names);
  append_written(out_, 64 + kMonthRoom, [&](char* at) {
    at = write_raw(at, ",\"chart_series\":[],\"end_month\":");
    at = write_month(at, frame.end_month);
    return write_raw(at, ",\"generated_at\":null,\"months\":{");
  });

  // The tail begins by closing the months object.
  append_written(tail_, 64 + kNumberRoom, [&](char* at) {
    at = write_raw(at, "},\"sandbox_id\":");
    at = write_optional_id(at, frame.sandbox_id);
    return write_raw(at, ",\"scenarios\":");
  });
  append_names(tail_, frame.scenario_names);
  append_written(tail_, 64 + kMonthRoom, [&](char* at) {
    at = write_raw(at, ",\"start_month\":");
    at = write_month(at, frame.start_month);
    *at++ = '}';
    return at;
  });
}

void ProjectionJsonWriter::add_month(const MonthProjection& m) {
  // Kept so the size of the first month can be measured at the end of this call.
  const size_t before = out_.size();
  const std::string month = month_key_text(m.month);
  append_written(out_, 64 + kMonthRoom, [&](char* at) {
    // A comma goes before every month except the first.
    if (months_written_ != 0) *at++ = ',';
    *at++ = '"';
    at = write_raw(at, month);
    return write_raw(at, "\":{\"account_balances\":");
  });
  // Each of the four id-keyed maps goes through its own IdKeyOrder member, which is kept across
  // months.
  balances_.write(out_, m.account_balances, amount_room, write_amount);
  append_written(out_, 96 + kNumberRoom + json_string_room(m.active_scenario_name.size()), [&](char* at) {
    at = write_raw(at, ",\"active_scenario_id\":");
    at = write_optional_id(at, m.active_scenario_id);
    at = write_raw(at, ",\"active_scenario_name\":");
    at = write_json_string(at, m.active_scenario_name);
    return write_raw(at, ",\"bills_applied\":");
  });
  bills_.write(out_, m.bills_applied, amount_room, write_amount);
  append_written(out_, 96 + ids_room(m.estimated_bill_ids) + ids_room(m.estimated_income_ids), [&](char* at) {
    // The whole estimated object is left out when both lists are empty. Otherwise both lists are
    // written, an empty one as [].
    if (!m.estimated_income_ids.empty() || !m.estimated_bill_ids.empty()) {
      at = write_raw(at, ",\"estimated\":{\"bills\":");
      at = write_ids(at, m.estimated_bill_ids);
      at = write_raw(at, ",\"income\":");
      at = write_ids(at, m.estimated_income_ids);
      *at++ = '}';
    }
    return write_raw(at, ",\"income_applied\":");
  });
  income_.write(out_, m.income_applied, amount_room, write_amount);
  append_written(out_, 32, [](char* at) { return write_raw(at, ",\"interest_applied\":"); });
  interest_.write(out_, m.interest_applied, amount_room, write_amount);
  // Room for the rest of the month object, sized from its lists before any of it is written.
  const size_t rest_room = 192 + kMonthRoom + 3 * kNumberRoom + one_time_items_room(m.one_time_expenses) +
                           one_time_items_room(m.one_time_income) + transfers_room(m.transfers);
  append_written(out_, rest_room, [&](char* at) {
    at = write_raw(at, ",\"month\":\"");
    at = write_raw(at, month);
    at = write_raw(at, "\",\"net_worth\":");
    at = write_amount(at, m.net_worth);
    at = write_raw(at, ",\"one_time_expenses\":");
    at = write_one_time_items(at, m.one_time_expenses, false);
    at = write_raw(at, ",\"one_time_income\":");
    at = write_one_time_items(at, m.one_time_income, true);
    at = write_raw(at, ",\"total_expenses\":");
    at = write_amount(at, m.total_expenses);
    at = write_raw(at, ",\"total_income\":");
    at = write_amount(at, m.total_income);
    at = write_raw(at, ",\"transfers\":");
    at = write_transfers(at, m.transfers);
    *at++ = '}';
    return at;
  });

  // The first month tells roughly how long the rest will be; room that is reserved but never
  // written is never touched, so a generous guess costs no memory.
  if (++months_written_ == 1 && months_expected_ > 1) {
    const size_t month_bytes = out_.size() - before;
    // Example: a 2048-byte first month in a 120-month answer reserves 2048 × 119 × 5 / 4 = 304,640
    // bytes, plus the tail.
    out_.reserve(out_.size() + month_bytes * (months_expected_ - 1) * 5 / 4 + tail_.size());
  }
}

// Rvalue-qualified: the writer's buffer is moved out, so the writer is not used again after this
// call.
std::string ProjectionJsonWriter::finish() && {
  out_ += tail_;
  return std::move(out_);
}

std::string projection_json_text(const ProjectionResult& result) {
  ProjectionJsonWriter writer(result);
  // Months are written in the order result.months iterates them.
  for (const auto& [month, m] : result.months) writer.add_month(m);
  return std::move(writer).finish();
}

// money_json does the rounding and turns non-finite amounts into null; this step only clears the
// sign of an amount that comes out as -0.
Json amount_json(double x) {
  Json j = money_json(x);
  // Adding 0 turns -0 into +0 and leaves every other number as it is.
  if (j.is_number_float()) j = j.get<double>() + 0.0;
  return j;
}

std::string id_to_text(int64_t id) { return std::to_string(id); }

}  // namespace tr
