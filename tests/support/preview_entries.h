// The month entries that the bill and income change previews list.
#pragma once

#include <string>

#include "db-loader/json_util.h"

namespace tr::test {

// {month, amount, payments}: the item's amount in the month and the payments it adds up.
inline Json month_entry(const std::string& month, double amount, unsigned payments) {
  return {{"month", month}, {"amount", amount}, {"payments", payments}};
}

}  // namespace tr::test
