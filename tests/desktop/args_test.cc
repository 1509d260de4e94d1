/*
 * Tests the argument readers that pull one keyed value out of a command's Payload, which is either
 * parsed JSON or RawBytes. Each take_*_arg reader answers the value or an error text of the form
 * built by rejected. Required readers refuse an absent key, while the take_opt_* readers give
 * nullopt for an absent key, a null value or a payload that is not an object. A bytes payload is
 * refused by every reader. decode_args walks an ArgSpec list in order, stops at the first refusal,
 * and answers an object whose positional accessors check both index and kind.
 */
#include "desktop/commands/args.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace tr {
namespace {

// Parses literal JSON text into a Payload, so each case can be written as the text a command would
// receive.
Payload json_payload(const char* text) { return Json::parse(text); }

// Builds the whole refusal text a reader returns, so a case only states its reason. It takes the
// key before the command, while the readers take the command before the key.
std::string rejected(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

// Each case sets either an accepted value or a refusal reason. Both int64 limits pass, but one
// past the maximum is an invalid value rather than an invalid type. 5.0 and 1e3 are refused as
// floating point even though they are whole, and 1e3 is shown as `1000.0`. A null or array payload
// is reported as a missing key, the same as an empty object.
TEST(ArgsTest, IntegerArgumentAcceptsOnlyJsonIntegersWithinSigned64Bits) {
  struct Case {
    const char* payload;
    std::optional<int64_t> value;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"billId": 5})", 5, nullptr},
      {R"({"billId": -5})", -5, nullptr},
      {R"({"billId": 9223372036854775807})", std::numeric_limits<int64_t>::max(), nullptr},
      {R"({"billId": -9223372036854775808})", std::numeric_limits<int64_t>::min(), nullptr},
      {R"({"billId": "5"})", std::nullopt, R"(invalid type: string "5", expected i64)"},
      {R"({"billId": 5.5})", std::nullopt, "invalid type: floating point `5.5`, expected i64"},
      {R"({"billId": 5.0})", std::nullopt, "invalid type: floating point `5.0`, expected i64"},
      {R"({"billId": 1e3})", std::nullopt, "invalid type: floating point `1000.0`, expected i64"},
      {R"({"billId": 9223372036854775808})", std::nullopt,
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"billId": null})", std::nullopt, "invalid type: null, expected i64"},
      {R"({"billId": true})", std::nullopt, "invalid type: boolean `true`, expected i64"},
      {R"({"billId": [5]})", std::nullopt, "invalid type: sequence, expected i64"},
      {R"({"billId": {}})", std::nullopt, "invalid type: map, expected i64"},
      {R"({})", std::nullopt, "command delete_bill missing required key billId"},
      {R"(null)", std::nullopt, "command delete_bill missing required key billId"},
      {R"([5])", std::nullopt, "command delete_bill missing required key billId"},
  };
  // SCOPED_TRACE tags any failure with the payload text, because every case shares one assertion
  // site.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    auto r = take_i64_arg(json_payload(c.payload), "delete_bill", "billId");
    if (c.value) {
      // ASSERT stops the case before *r is read from an error, and prints the error text when an
      // accepted case fails.
      ASSERT_TRUE(r.has_value()) << r.error();
      EXPECT_EQ(*r, *c.value);
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error(), rejected("billId", "delete_bill", c.reason));
    }
  }
}

// The reason names the reader's expected kind ("a string", "a boolean"), while the integer reader
// says "i64".
TEST(ArgsTest, RequiredReadersRefuseOtherTypesWithTheReaderDescription) {
  const Payload p = json_payload(R"({"n": 5, "s": "x", "b": false, "f": 2.5})");
  EXPECT_EQ(take_text_arg(p, "list_spending", "n").error(),
            rejected("n", "list_spending", "invalid type: integer `5`, expected a string"));
  EXPECT_EQ(take_flag_arg(p, "set_update_check", "s").error(),
            rejected("s", "set_update_check", R"(invalid type: string "x", expected a boolean)"));
  EXPECT_EQ(take_text_arg(p, "open_download", "b").error(),
            rejected("b", "open_download", "invalid type: boolean `false`, expected a string"));
  EXPECT_EQ(take_text_arg(p, "list_spending", "s").value(), "x");
  EXPECT_FALSE(take_flag_arg(p, "set_update_check", "b").value());
}

// A null value counts as present for the JSON reader. Key lookup is case-sensitive, so "Body" does
// not satisfy "body".
TEST(ArgsTest, JsonArgumentTakesAnyValueNullIncludedButMustBePresent) {
  EXPECT_EQ(take_json_arg(json_payload(R"({"body": null})"), "create_bill", "body").value(), Json());
  EXPECT_EQ(take_json_arg(json_payload(R"({"body": [1, "a"]})"), "create_bill", "body").value(),
            Json::parse(R"([1, "a"])"));
  EXPECT_EQ(take_json_arg(json_payload(R"({"Body": {}})"), "create_bill", "body").error(),
            rejected("body", "create_bill", "command create_bill missing required key body"));
}

// The four payloads are an empty object, an explicit null, a null payload and a bare string. Every
// optional reader answers nullopt for each of them, not an error.
TEST(ArgsTest, OptionalReadersGiveNoneForAbsentNullOrNoArgumentObject) {
  for (const char* text : {R"({})", R"({"sandboxId": null})", "null", R"("text")"}) {
    SCOPED_TRACE(text);
    const Payload p = json_payload(text);
    EXPECT_EQ(take_opt_i64_arg(p, "list_transfers", "sandboxId").value(), std::nullopt);
    EXPECT_EQ(take_opt_text_arg(p, "this_month", "sandboxId").value(), std::nullopt);
    EXPECT_EQ(take_opt_f64_arg(p, "mark_complete", "sandboxId").value(), std::nullopt);
    EXPECT_EQ(take_opt_flag_arg(p, "check_for_update", "sandboxId").value(), std::nullopt);
  }
}

// An integer such as 12 is accepted by the f64 reader as 12.0. A present value of the wrong type
// is still refused even though the reader is optional.
TEST(ArgsTest, OptionalReadersTakeOrRefuseAGivenValue) {
  const Payload p = json_payload(R"({"id": 7, "month": "2026-03", "amount": 12, "manual": true, "bad": "7"})");
  EXPECT_EQ(take_opt_i64_arg(p, "list_transfers", "id").value(), 7);
  EXPECT_EQ(take_opt_text_arg(p, "this_month", "month").value(), "2026-03");
  EXPECT_EQ(take_opt_f64_arg(p, "mark_complete", "amount").value(), 12.0);
  EXPECT_EQ(take_opt_flag_arg(p, "check_for_update", "manual").value(), true);
  EXPECT_EQ(take_opt_i64_arg(p, "list_transfers", "bad").error(),
            rejected("bad", "list_transfers", R"(invalid type: string "7", expected i64)"));
  EXPECT_EQ(take_opt_f64_arg(p, "mark_complete", "bad").error(),
            rejected("bad", "mark_complete", R"(invalid type: string "7", expected f64)"));
  EXPECT_EQ(take_opt_text_arg(p, "this_month", "id").error(),
            rejected("id", "this_month", "invalid type: integer `7`, expected a string"));
}

// The bytes look like JSON but are never parsed. Even optional readers refuse them, with a reason
// that names the bytes payload.
TEST(ArgsTest, BytesPayloadIsRefusedByEveryReaderOptionalOnesToo) {
  const Payload p = RawBytes{"{\"billId\": 5}"};
  const std::string reason = "command delete_bill expected a value for key billId but the IPC call used a bytes payload";
  EXPECT_EQ(take_i64_arg(p, "delete_bill", "billId").error(), rejected("billId", "delete_bill", reason));
  EXPECT_EQ(take_json_arg(p, "delete_bill", "billId").error(), rejected("billId", "delete_bill", reason));
  EXPECT_EQ(take_opt_i64_arg(p, "delete_bill", "billId").error(), rejected("billId", "delete_bill", reason));
  EXPECT_EQ(take_opt_text_arg(p, "delete_bill", "billId").error(), rejected("billId", "delete_bill", reason));
}

// Accessors are indexed by position in kSpecs. In the second payload eventType is missing, eventId
// has the wrong type and occurrence is fractional, yet only eventType, the first spec, is
// reported. In the third payload occurrence (position 3) is reported before amount (position 4).
TEST(ArgsTest, DecodingReadsInOrderAndReportsOnlyTheFirstBadArgument) {
  static constexpr std::array<ArgSpec, 5> kSpecs{{{"eventType", ArgKind::Text},
                                                  {"eventId", ArgKind::I64},
                                                  {"month", ArgKind::OptText},
                                                  {"occurrence", ArgKind::OptI64},
                                                  {"amount", ArgKind::OptF64}}};
  auto ok = decode_args(json_payload(R"({"eventType": "bill", "eventId": 3, "amount": 9.5})"), "mark_complete", kSpecs);
  ASSERT_TRUE(ok.has_value()) << ok.error();
  EXPECT_EQ(ok->text(0), "bill");
  EXPECT_EQ(ok->i64(1), 3);
  EXPECT_EQ(ok->opt_text(2), std::nullopt);
  EXPECT_EQ(ok->opt_i64(3), std::nullopt);
  EXPECT_EQ(ok->opt_f64(4), 9.5);

  auto bad = decode_args(json_payload(R"({"eventId": "x", "occurrence": 1.5})"), "mark_complete", kSpecs);
  EXPECT_EQ(bad.error(), rejected("eventType", "mark_complete", "command mark_complete missing required key eventType"));
  bad = decode_args(json_payload(R"({"eventType": "bill", "eventId": 1, "occurrence": 1.5, "amount": "x"})"),
                    "mark_complete", kSpecs);
  EXPECT_EQ(bad.error(),
            rejected("occurrence", "mark_complete", "invalid type: floating point `1.5`, expected i64"));
}

// Reading an I64 slot as text throws bad_variant_access, and index 1 past the single spec throws
// out_of_range. Neither is turned into an error value.
TEST(ArgsTest, ReadingAPositionAsAnotherKindIsAProgrammingError) {
  static constexpr std::array<ArgSpec, 1> kSpecs{{{"billId", ArgKind::I64}}};
  auto args = decode_args(json_payload(R"({"billId": 1})"), "delete_bill", kSpecs);
  ASSERT_TRUE(args.has_value());
  EXPECT_THROW((void)args->text(0), std::bad_variant_access);
  EXPECT_THROW((void)args->i64(1), std::out_of_range);
}

}  // namespace
}  // namespace tr
