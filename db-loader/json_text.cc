#include "db-loader/json_text.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "db-loader/json_util.h"

namespace tr {

namespace {

// Below this many cents (10^13 dollars) a double's neighbours are far closer than a cent, so the
// shortest text that reads back as round(x * 100) / 100 is that number of cents with the decimal
// point put in, which is what the JSON library's shortest-form writer finds. Above it the
// library's own writer is used.
constexpr double kExactCents = 1e15;

}  // namespace

void append_amount(std::string& out, double x) {
  const double cents = std::round(x * 100.0);
  // Adding 0 turns -0 into +0, as `amount_json` does.
  const double amount = cents / 100.0 + 0.0;
  if (!std::isfinite(amount)) {
    out += "null";
    return;
  }
  if (std::abs(cents) >= kExactCents) {
    char buf[64];
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, amount);
    out.append(buf, end);
    return;
  }
  auto c = static_cast<int64_t>(cents);
  char buf[24];
  char* p = buf;
  if (c < 0) {
    *p++ = '-';
    c = -c;
  }
  p = std::to_chars(p, buf + sizeof buf, c / 100).ptr;
  *p++ = '.';
  const auto fraction = static_cast<int>(c % 100);
  *p++ = static_cast<char>('0' + fraction / 10);
  if (fraction % 10 != 0) *p++ = static_cast<char>('0' + fraction % 10);
  out.append(buf, p);
}

void append_int(std::string& out, int64_t n) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

void append_json_string(std::string& out, std::string_view text) {
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // Anything the writer would escape or check: quotes, backslashes, controls, non-ASCII.
    if (b < 0x20 || b >= 0x7F || b == '"' || b == '\\') {
      out += dump_json(Json(std::string(text)));
      return;
    }
  }
  out += '"';
  out += text;
  out += '"';
}

}  // namespace tr
