// Ordered maps and sets keyed by id, kept as sorted arrays. The projection fills them in id
// order month after month, so each costs one allocation rather than one per entry; they iterate
// in ascending id order and look up like std::map and std::set.
#pragma once

#include <boost/container/flat_map.hpp>
#include <boost/container/flat_set.hpp>
#include <cstdint>

namespace tr {

// Id to amount: balances, and what each item applied in a month.
using IdAmounts = boost::container::flat_map<int64_t, double>;
using IdSet = boost::container::flat_set<int64_t>;

}  // namespace tr
