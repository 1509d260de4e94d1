// The projection answer built as a JSON tree and dumped, as the `project` command answered before
// it wrote its text directly. Kept only as the reference the direct writer is checked against.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "db-loader/json_util.h"
#include "engine/projection.h"

namespace tr::test {

[[nodiscard]] Json projection_tree_json(const ProjectionResult& result);

// {id text: amount} and {id text: name}, keys in the byte order of the id texts.
[[nodiscard]] Json id_amounts_tree_json(const IdAmounts& amounts);
[[nodiscard]] Json id_names_tree_json(const std::map<int64_t, std::string>& names);

}  // namespace tr::test
