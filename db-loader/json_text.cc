#include "db-loader/json_text.h"

#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "db-loader/json_util.h"

namespace tr {

namespace {

// Below this many cents (10^13 dollars) a double's neighbours are far closer than a cent, so the
// shortest text that reads back as round(x * 100) / 100 is that number of cents with the decimal
// point put in, which is what the JSON library's shortest-form writer finds. Above it, and for
// non-finite amounts, the library's own writer is used.
constexpr double kExactCents = 1e15;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr uint64_t kPowersOf10[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull,
                                    100000000000ull,
                                    1000000000000ull,
                                    10000000000000ull,
                                    100000000000000ull,
                                    1000000000000000ull,
                                    10000000000000000ull,
                                    100000000000000000ull,
                                    1000000000000000000ull,
                                    10000000000000000000ull};

// How many decimal digits `n` has (1 for 0): from its bit length (log10 2 is about 1233 / 4096),
// less one when it is below the power of ten that guess names.
inline unsigned digit_count(uint64_t n) {
  const auto guess = static_cast<unsigned>(std::bit_width(n) * 1233) >> 12;
  return guess + 1 - (guess > 0 && n < kPowersOf10[guess] ? 1 : 0);
}

// The decimal digits of `n`, written from the last pair backwards.
inline char* write_digits(char* at, uint64_t n) {
  char* const end = at + digit_count(n);
  char* p = end;
  while (n >= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (n >= 10) {
    std::memcpy(p - 2, kDigitPairs + 2 * n, 2);
  } else {
    p[-1] = static_cast<char>('0' + n);
  }
  return end;
}

// Every amount the shortcut leaves (huge or not finite, so rare) is written by the library.
char* write_amount_by_library(char* at, double x) { return write_raw(at, dump_json(amount_json(x))); }

}  // namespace

char* write_amount(char* at, double x) {
  const double scaled = x * 100.0;
  if (!(std::abs(scaled) < kExactCents)) return write_amount_by_library(at, x);
  // round(scaled), halves away from zero: the fraction cut off is exact at this size.
  auto cents = static_cast<int64_t>(scaled);
  const double cut = scaled - static_cast<double>(cents);
  if (cut >= 0.5) {
    ++cents;
  } else if (cut <= -0.5) {
    --cents;
  }
  if (cents < 0) {
    *at++ = '-';
    cents = -cents;
  }
  const auto c = static_cast<uint64_t>(cents);
  at = write_digits(at, c / 100);
  *at++ = '.';
  // The cents, without a second digit of 0: ".5" and ".05", ".0" for whole amounts.
  const auto fraction = static_cast<unsigned>(c % 100);
  std::memcpy(at, kDigitPairs + 2 * fraction, 2);
  return at + (fraction % 10 != 0 ? 2 : 1);
}

char* write_int(char* at, int64_t n) {
  if (n < 0) {
    *at++ = '-';
    return write_digits(at, 0 - static_cast<uint64_t>(n));
  }
  return write_digits(at, static_cast<uint64_t>(n));
}

char* write_json_string(char* at, std::string_view text) {
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // Anything the library would escape or check: quotes, backslashes, controls, non-ASCII.
    if (b < 0x20 || b >= 0x7F || b == '"' || b == '\\') return write_raw(at, dump_json(Json(std::string(text))));
  }
  *at++ = '"';
  at = write_raw(at, text);
  *at++ = '"';
  return at;
}

void append_amount(std::string& out, double x) {
  append_written(out, kNumberRoom, [&](char* at) { return write_amount(at, x); });
}

void append_int(std::string& out, int64_t n) {
  append_written(out, kNumberRoom, [&](char* at) { return write_int(at, n); });
}

void append_json_string(std::string& out, std::string_view text) {
  append_written(out, json_string_room(text.size()), [&](char* at) { return write_json_string(at, text); });
}

}  // namespace tr
