/*
 * Makes the per-start bridge key from 16 random bytes written as Z85 text. Presented keys are
 * compared with it through OpenSSL's constant-time comparison.
 */
#include "desktop/doors/bridge_key.h"

#include <openssl/crypto.h>

#include <array>
#include <cassert>

#include "desktop/platform/random.h"

namespace tr {

namespace {

constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kZ85Alphabet.size() == 85);

constexpr size_t kKeyBytes = 16;

}  // namespace

std::string z85_encode(std::span<const uint8_t> bytes) {
  assert(bytes.size() % 4 == 0);
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  // Each group packs into a 32-bit value, and its five digits are filled from the last one back by
  // taking `value % 85` and dividing. Since 85^5 exceeds 2^32, five digits always hold it; bytes
  // 0,0,0,1 give "00001".
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    uint32_t value = (uint32_t{bytes[i]} << 24) | (uint32_t{bytes[i + 1]} << 16) | (uint32_t{bytes[i + 2]} << 8) |
                     uint32_t{bytes[i + 3]};
    char digits[5];
    for (int d = 4; d >= 0; --d) {
      digits[d] = kZ85Alphabet[value % 85];
      value /= 85;
    }
    out.append(digits, 5);
  }
  return out;
}

std::expected<std::string, std::string> make_bridge_key() {
  std::array<uint8_t, kKeyBytes> bytes{};
  // When the random source fails, its cause is passed on and no key is made.
  if (auto filled = fill_random(bytes); !filled) return std::unexpected(filled.error());
  return z85_encode(bytes);
}

bool bridge_key_matches(std::string_view presented, std::string_view key) {
  // The key's length is public (always 20), so only the contents need constant time.
  if (presented.size() != key.size()) return false;
  return CRYPTO_memcmp(presented.data(), key.data(), key.size()) == 0;
}

}  // namespace tr
