// The projection as the page's JSON: the answer of the `project` command.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "db-loader/json_util.h"
#include "engine/projection.h"

namespace tr {

// Every object is written with its keys in ascending byte order, so ids used as keys sort as
// text ("10" before "2"). Amounts go through the cents rule; non-finite ones become null.
[[nodiscard]] Json projection_to_json(const ProjectionResult& result);

// The decimal text of an id: no leading zeros, "-" before a negative id.
[[nodiscard]] std::string id_to_text(int64_t id);

// {id text: name}.
[[nodiscard]] Json id_names_to_json(const std::map<int64_t, std::string>& names);

// {id text: amount}.
[[nodiscard]] Json id_amounts_to_json(const IdAmounts& amounts);

}  // namespace tr
