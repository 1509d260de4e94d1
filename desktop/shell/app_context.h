// The application's fixed description, built once at start on a thread of its own.
#pragma once

#include <string_view>

namespace tr {

struct AppContext {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
};

[[nodiscard]] AppContext build_app_context();

}  // namespace tr
