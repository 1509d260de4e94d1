// The readers of a command's top-level arguments, and their decoding from a command's list of
// argument kinds. A refused argument is answered with the plain text
// "invalid args `{key}` for command `{command}`: {reason}".
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db-loader/json_util.h"
#include "desktop/commands/call.h"

namespace tr {

// Each reader gives the value or the whole rejection text.
template <typename T>
using ArgResult = std::expected<T, std::string>;

// Any JSON value, null included; the key must be present.
[[nodiscard]] ArgResult<Json> take_json_arg(const Payload& p, std::string_view command, std::string_view key);
// A JSON integer within the signed 64-bit range.
[[nodiscard]] ArgResult<int64_t> take_i64_arg(const Payload& p, std::string_view command, std::string_view key);
// A JSON string.
[[nodiscard]] ArgResult<std::string> take_text_arg(const Payload& p, std::string_view command, std::string_view key);
// A JSON boolean.
[[nodiscard]] ArgResult<bool> take_flag_arg(const Payload& p, std::string_view command, std::string_view key);
// Absent or null (or no argument object at all): none; otherwise as the required readers.
[[nodiscard]] ArgResult<std::optional<int64_t>> take_opt_i64_arg(const Payload& p, std::string_view command,
                                                                 std::string_view key);
[[nodiscard]] ArgResult<std::optional<std::string>> take_opt_text_arg(const Payload& p, std::string_view command,
                                                                      std::string_view key);
// Any JSON number.
[[nodiscard]] ArgResult<std::optional<double>> take_opt_f64_arg(const Payload& p, std::string_view command,
                                                                std::string_view key);
[[nodiscard]] ArgResult<std::optional<bool>> take_opt_flag_arg(const Payload& p, std::string_view command,
                                                               std::string_view key);

// The reader's description of a value of the wrong type, such as
// "invalid type: string \"5\", expected i64" or "invalid value: integer `9223372036854775808`, expected i64".
[[nodiscard]] std::string json_type_mismatch(const Json& value, std::string_view expected);

// "invalid args `{key}` for command `{command}`: {reason}".
[[nodiscard]] std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

// The kinds of top-level argument a command reads.
enum class ArgKind : uint8_t { Json, I64, Text, Flag, OptI64, OptText, OptF64, OptFlag };

struct ArgSpec {
  std::string_view key;
  ArgKind kind;
};

using ArgValue = std::variant<Json, int64_t, std::string, bool, std::optional<int64_t>, std::optional<std::string>,
                              std::optional<double>, std::optional<bool>>;

// A command's decoded arguments, in its reading order. Reading a position as another kind than
// the command's table gives it is a programming error (std::bad_variant_access).
class Args {
 public:
  Args() = default;
  explicit Args(std::vector<ArgValue> values) : values_(std::move(values)) {}

  const Json& json(size_t i) const { return std::get<Json>(values_.at(i)); }
  Json take_json(size_t i) { return std::move(std::get<Json>(values_.at(i))); }
  int64_t i64(size_t i) const { return std::get<int64_t>(values_.at(i)); }
  const std::string& text(size_t i) const { return std::get<std::string>(values_.at(i)); }
  bool flag(size_t i) const { return std::get<bool>(values_.at(i)); }
  std::optional<int64_t> opt_i64(size_t i) const { return std::get<std::optional<int64_t>>(values_.at(i)); }
  const std::optional<std::string>& opt_text(size_t i) const {
    return std::get<std::optional<std::string>>(values_.at(i));
  }
  std::optional<double> opt_f64(size_t i) const { return std::get<std::optional<double>>(values_.at(i)); }
  std::optional<bool> opt_flag(size_t i) const { return std::get<std::optional<bool>>(values_.at(i)); }

  size_t size() const { return values_.size(); }
  const std::vector<ArgValue>& values() const { return values_; }

 private:
  std::vector<ArgValue> values_;
};

// Reads the arguments in order; the first refusal ends the reading with its text.
[[nodiscard]] ArgResult<Args> decode_args(const Payload& p, std::string_view command, std::span<const ArgSpec> specs);

}  // namespace tr
