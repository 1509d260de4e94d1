// Table definitions that the upgrade to version 7 also builds under work names, so they
// take the table name; first-run creation uses them with the real names.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace tr {

// The frequencies a bill may have, in the order the CHECK constraint and the editors list them.
inline constexpr std::array<std::string_view, 6> BILL_FREQUENCIES = {
    "every_2_weeks", "monthly", "every_2_months", "quarterly", "semiannual", "annual"};

// The frequencies an income stream may have, in the same sense.
inline constexpr std::array<std::string_view, 9> STREAM_FREQUENCIES = {
    "weekly",    "every_2_weeks", "twice_a_month", "monthly",     "every_2_months",
    "quarterly", "semiannual",    "annual",        "when_planned"};

// Each text in single quotes, joined with ", ". Only for fixed names: nothing is escaped.
[[nodiscard]] std::string sql_quoted_list(std::span<const std::string_view> items);

// "CREATE TABLE <name> (...);" of `income_streams`; the name is inserted unquoted.
[[nodiscard]] std::string income_streams_table_sql(std::string_view table_name);
// Its index, with a line feed before and after.
extern const std::string_view income_streams_index_sql;

// "CREATE TABLE <name> (...);" of `bills`; the name is inserted unquoted.
[[nodiscard]] std::string bills_table_sql(std::string_view table_name);
// Its two indexes and its update trigger, with a line feed before and after.
extern const std::string_view bills_index_sql;

// `event_completions` as of version 8 (with `amount`, event type "transfer").
[[nodiscard]] std::string event_completions_table_sql(std::string_view table_name);
// `event_completions` as of version 7 (no `amount`, event type "one_time_transfer").
[[nodiscard]] std::string event_completions_v7_table_sql(std::string_view table_name);
// The two indexes of `event_completions`, the same in both shapes.
extern const std::string_view event_completions_index_sql;

}  // namespace tr
