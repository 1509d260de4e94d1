/*
 * Decodes a command's top-level arguments from the call payload. decode_args walks the command's
 * ArgSpec list in order and hands each kind to a reader. Each reader finds the member, required or
 * optional, then converts it with a typed converter. Every refusal is a full text built by
 * invalid_args_text around a reason such as json_type_mismatch's. The first failing argument stops
 * decoding. The values land in Args in spec order, so commands read them by position.
 */
#include "desktop/commands/args.h"

#include "db-writer/editor/request.h"

namespace tr {

namespace {

// These are the expected-type names. kExpectI64 also serves as a marker in json_type_mismatch, to
// tell a refused integer from a wrong type.
constexpr std::string_view kExpectI64 = "i64";
constexpr std::string_view kExpectText = "a string";
constexpr std::string_view kExpectFlag = "a boolean";
constexpr std::string_view kExpectF64 = "f64";

// The member named `key`: the rejection text, nullptr when absent (or when there is no argument
// object), or the value.
ArgResult<const Json*> find_member(const Payload& p, std::string_view command, std::string_view key) {
  // A bytes payload has no keys, so any argument request on it is refused, optional ones included.
  if (std::holds_alternative<RawBytes>(p)) {
    return std::unexpected(invalid_args_text(key, command,
                                             "command " + std::string(command) + " expected a value for key " +
                                                 std::string(key) + " but the IPC call used a bytes payload"));
  }
  const Json& args = std::get<Json>(p);
  // A payload that is not an object reads as if every key were absent. Optional arguments become
  // none, and required ones fail as missing.
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  if (it == args.end()) return nullptr;
  return &*it;
}

ArgResult<const Json*> find_required(const Payload& p, std::string_view command, std::string_view key) {
  auto m = find_member(p, command, key);
  // Only a member that was looked up and not found becomes a refusal here; a bytes refusal from
  // find_member passes through unchanged.
  if (m && *m == nullptr) {
    return std::unexpected(invalid_args_text(
        key, command, "command " + std::string(command) + " missing required key " + std::string(key)));
  }
  return m;
}

// None for an absent or null member.
ArgResult<const Json*> find_optional(const Payload& p, std::string_view command, std::string_view key) {
  auto m = find_member(p, command, key);
  // An explicit null is folded into absent, so take_optional sees nullptr for both. Required
  // readers keep the null and hand it to the converter.
  if (m && *m != nullptr && (*m)->is_null()) return nullptr;
  return m;
}

ArgResult<int64_t> to_i64(const Json& v, std::string_view command, std::string_view key) {
  // Whatever json_i64 does not give back is refused, with text naming what was found.
  if (auto i = json_i64(v)) return *i;
  return std::unexpected(invalid_args_text(key, command, json_type_mismatch(v, kExpectI64)));
}

ArgResult<std::string> to_text(const Json& v, std::string_view command, std::string_view key) {
  if (v.is_string()) return v.get<std::string>();
  return std::unexpected(invalid_args_text(key, command, json_type_mismatch(v, kExpectText)));
}

ArgResult<bool> to_flag(const Json& v, std::string_view command, std::string_view key) {
  if (v.is_boolean()) return v.get<bool>();
  return std::unexpected(invalid_args_text(key, command, json_type_mismatch(v, kExpectFlag)));
}

ArgResult<double> to_f64(const Json& v, std::string_view command, std::string_view key) {
  // is_number accepts integers as well as floats, and get<double> converts either kind.
  if (v.is_number()) return v.get<double>();
  return std::unexpected(invalid_args_text(key, command, json_type_mismatch(v, kExpectF64)));
}

template <typename T, typename Convert>
ArgResult<T> take_required(const Payload& p, std::string_view command, std::string_view key, Convert convert) {
  // A lookup refusal returns as it is; otherwise the converter decides. The double dereference
  // unwraps the expected and then the pointer.
  auto m = find_required(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  return convert(**m, command, key);
}

template <typename T, typename Convert>
ArgResult<std::optional<T>> take_optional(const Payload& p, std::string_view command, std::string_view key,
                                          Convert convert) {
  auto m = find_optional(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  // Absent or null gives a success holding an empty optional, not an error.
  if (*m == nullptr) return std::optional<T>{};
  auto v = convert(**m, command, key);
  // A value that is present but of the wrong type still refuses, because optional does not mean
  // any type.
  if (!v) return std::unexpected(std::move(v.error()));
  return std::optional<T>{std::move(*v)};
}

}  // namespace

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  std::string s = "invalid args `";
  s.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return s;
}

std::string json_type_mismatch(const Json& value, std::string_view expected) {
  std::string found;
  std::string_view problem = "invalid type: ";
  // Each case describes the value's JSON type, and strings and numbers also show their text.
  switch (value.type()) {
    case Json::value_t::null:
      found = "null";
      break;
    case Json::value_t::boolean:
      found = value.get<bool>() ? "boolean `true`" : "boolean `false`";
      break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      // An integer refused where integers are wanted can only be out of range.
      if (expected == kExpectI64) problem = "invalid value: ";
      found = "integer `" + dump_json(value) + "`";
      break;
    case Json::value_t::number_float:
      found = "floating point `" + dump_json(value) + "`";
      break;
    case Json::value_t::string:
      // dump_json keeps the JSON quotes, so a string shows quoted and without backticks.
      found = "string " + dump_json(value);
      break;
    case Json::value_t::array:
      found = "sequence";
      break;
    case Json::value_t::object:
      found = "map";
      break;
    case Json::value_t::binary:
    case Json::value_t::discarded:
      found = "bytes";
      break;
  }
  std::string s(problem);
  s.append(found).append(", expected ").append(expected);
  return s;
}

ArgResult<Json> take_json_arg(const Payload& p, std::string_view command, std::string_view key) {
  // The identity converter accepts any present value, null included, because find_required does
  // not fold null away.
  return take_required<Json>(p, command, key,
                             [](const Json& v, std::string_view, std::string_view) -> ArgResult<Json> { return v; });
}

ArgResult<int64_t> take_i64_arg(const Payload& p, std::string_view command, std::string_view key) {
  return take_required<int64_t>(p, command, key, to_i64);
}

ArgResult<std::string> take_text_arg(const Payload& p, std::string_view command, std::string_view key) {
  return take_required<std::string>(p, command, key, to_text);
}

ArgResult<bool> take_flag_arg(const Payload& p, std::string_view command, std::string_view key) {
  return take_required<bool>(p, command, key, to_flag);
}

ArgResult<std::optional<int64_t>> take_opt_i64_arg(const Payload& p, std::string_view command, std::string_view key) {
  return take_optional<int64_t>(p, command, key, to_i64);
}

ArgResult<std::optional<std::string>> take_opt_text_arg(const Payload& p, std::string_view command,
                                                        std::string_view key) {
  return take_optional<std::string>(p, command, key, to_text);
}

ArgResult<std::optional<double>> take_opt_f64_arg(const Payload& p, std::string_view command, std::string_view key) {
  return take_optional<double>(p, command, key, to_f64);
}

ArgResult<std::optional<bool>> take_opt_flag_arg(const Payload& p, std::string_view command, std::string_view key) {
  return take_optional<bool>(p, command, key, to_flag);
}

namespace {

template <typename T>
ArgResult<ArgValue> as_value(ArgResult<T>&& r) {
  if (!r) return std::unexpected(std::move(r.error()));
  // in_place_type picks the variant alternative by exact type, so an optional<int64_t> is stored
  // as that alternative and never as int64_t.
  return ArgValue(std::in_place_type<T>, std::move(*r));
}

ArgResult<ArgValue> take_arg(const Payload& p, std::string_view command, const ArgSpec& spec) {
  switch (spec.kind) {
    case ArgKind::Json:
      return as_value(take_json_arg(p, command, spec.key));
    case ArgKind::I64:
      return as_value(take_i64_arg(p, command, spec.key));
    case ArgKind::Text:
      return as_value(take_text_arg(p, command, spec.key));
    case ArgKind::Flag:
      return as_value(take_flag_arg(p, command, spec.key));
    case ArgKind::OptI64:
      return as_value(take_opt_i64_arg(p, command, spec.key));
    case ArgKind::OptText:
      return as_value(take_opt_text_arg(p, command, spec.key));
    case ArgKind::OptF64:
      return as_value(take_opt_f64_arg(p, command, spec.key));
    case ArgKind::OptFlag:
      return as_value(take_opt_flag_arg(p, command, spec.key));
  }
  // Reached only for a value outside the enum's listed kinds, since each listed kind returns
  // above.
  return std::unexpected(std::string("unknown argument kind"));
}

}  // namespace

ArgResult<Args> decode_args(const Payload& p, std::string_view command, std::span<const ArgSpec> specs) {
  std::vector<ArgValue> values;
  values.reserve(specs.size());
  for (const ArgSpec& spec : specs) {
    auto v = take_arg(p, command, spec);
    // Decoding stops at the first refusal and later arguments are not read, so one error is
    // reported.
    if (!v) return std::unexpected(std::move(v.error()));
    values.push_back(std::move(*v));
  }
  return Args(std::move(values));
}

}  // namespace tr
