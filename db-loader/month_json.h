// The this-month checklist as the page's JSON: the answer of the `this_month` command.
#pragma once

#include "db-loader/json_util.h"
#include "engine/this_month.h"

namespace tr {

// Keys are written in ascending byte order. Amounts go through the cents rule (null when not
// finite); the escalation rate is written as stored. "completed" is a boolean while the bill's
// is_* flags are the integers 0 and 1, as the page reads them. Keys that only some items carry
// (occurrence, pay date, envelope spending, the stream's monthly total) are left out, not
// written as null, where they do not apply.
[[nodiscard]] Json month_view_to_json(const ThisMonthView& view);

}  // namespace tr
