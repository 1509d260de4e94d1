// Reader of the dated amount changes of income streams and bills.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"
#include "engine/records.h"

namespace tr {

// The changes of every item of one type ("income" or "bill"), by item id, in query order.
// Databases without the amount_changes table are read through the two older tables.
[[nodiscard]] LoadResult<AmountChangeMap> read_amount_changes(const DbConnection& conn, std::string_view item_type,
                                                              std::optional<int64_t> sandbox);

// How a stored change value is written in the text of an unreadable change: "None", or
// "Some(x)" with x the shortest text that reads back exactly and keeps a decimal (12.0, 2.5),
// in exponent form (1e16, 1.5e-5) from 1e16 up and below 0.0001.
std::string change_value_text(std::optional<double> value);

}  // namespace tr
