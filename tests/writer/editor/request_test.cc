// The writer's request readers: months, ids, event types and the small error helpers.
#include "db-writer/editor/request.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

// parse_month checks only shape. After trimming Unicode white space it needs four bytes, a dash
// and two more bytes, keeps them, appends -01 and ignores the rest. The bytes themselves are not
// checked, so 2025-13 and abcd-ef pass. Refusals quote the trimmed text.
TEST(RequestTest, ParseMonthKeepsFourAndTwoBytePartsAndDropsTheDay) {
  struct Case {
    const char* text;
    const char* month;  // nullptr: refused
    const char* quoted;
  };
  const Case cases[] = {
      {"2025-03", "2025-03-01", nullptr},
      {"2025-03-17", "2025-03-01", nullptr},
      {"  2025-03\t\n", "2025-03-01", nullptr},
      {"\u00a02025-03\u3000", "2025-03-01", nullptr},  // Unicode white space
      {"abcd-ef", "abcd-ef-01", nullptr},
      {"2025-13", "2025-13-01", nullptr},
      {"2025-03-17-99", "2025-03-01", nullptr},
      {" 2025-3 ", nullptr, "2025-3"},
      {"202503", nullptr, "202503"},
      {"25-03", nullptr, "25-03"},
      {"2025-", nullptr, "2025-"},
      {"", nullptr, ""},
      {"2025\u200b-03", nullptr, "2025\u200b-03"},  // a zero-width space is not white space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto m = parse_month(c.text);
    if (c.month) {
      ASSERT_TRUE(m.has_value()) << m.error().text();
      EXPECT_EQ(*m, c.month);
    } else {
      ASSERT_FALSE(m.has_value());
      EXPECT_EQ(m.error().text(), "invalid: bad month: " + std::string(c.quoted));
    }
  }
}

// parse_calendar_month also needs a real month number, so 2025-13, 2025-00-05 and letters fail.
TEST(RequestTest, CalendarMonthMustBeARealDate) {
  struct Case {
    const char* text;
    const char* month;  // nullptr: refused as "bad month: {quoted}"
    const char* quoted;
  };
  const Case cases[] = {
      {"2025-03", "2025-03-01", nullptr},
      {" 2025-12-31 ", "2025-12-01", nullptr},
      {"2025-13", nullptr, "2025-13"},
      {"2025-00-05", nullptr, "2025-00-05"},
      {"abcd-ef", nullptr, "abcd-ef"},
      {"2025-3", nullptr, "2025-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto m = parse_calendar_month(c.text);
    if (c.month) {
      ASSERT_TRUE(m.has_value()) << m.error().text();
      EXPECT_EQ(*m, c.month);
    } else {
      ASSERT_FALSE(m.has_value());
      EXPECT_EQ(m.error().text(), "invalid: bad month: " + std::string(c.quoted));
    }
  }
  // check_calendar_date_text needs a full valid date, and its error still reads "bad month".
  EXPECT_TRUE(check_calendar_date_text("2025-02-28").has_value());
  EXPECT_EQ(check_calendar_date_text("2025-02-30").error().text(), "invalid: bad month: 2025-02-30");
  EXPECT_EQ(check_calendar_date_text("2025-02").error().text(), "invalid: bad month: 2025-02");
}

TEST(RequestTest, TrimLeavesBytesThatAreNotUtf8) {
  // Invalid UTF-8 bytes such as 0xff and a lone 0xc2 are left in place. Only white space is
  // trimmed, including decoded characters like U+2028.
  EXPECT_EQ(trim_unicode_space(" \xff x \xc2"), "\xff x \xc2");
  EXPECT_EQ(trim_unicode_space(" \u2028 "), "");
}

TEST(RequestTest, RequiredIdFieldNeedsAnIntegerMember) {
  // The "big" value is one past INT64_MAX, so it fails like the text, the real, the null and the
  // missing key.
  const Json body = Json::parse(R"({"id": 7, "text": "7", "real": 7.0, "none": null, "big": 9223372036854775808})");
  EXPECT_EQ(required_id_field(body, "id").value(), 7);
  for (const char* key : {"text", "real", "none", "big", "missing"}) {
    SCOPED_TRACE(key);
    auto r = required_id_field(body, key);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text(), "invalid: " + std::string(key) + " required");
  }
  // A body that is not an object reports the key as required.
  EXPECT_EQ(required_id_field(Json::array({7}), "id").error().text(), "invalid: id required");
}

TEST(RequestTest, EventTypeMustMatchExactly) {
  for (const char* ok : {"bill", "income", "one_time_income", "one_time_expense", "transfer"}) {
    EXPECT_TRUE(check_event_type(ok).has_value()) << ok;
  }
  // Matching is exact, so a capital letter, a plural and a trailing space all fail.
  for (const char* bad : {"Bill", "bills", "transfer ", ""}) {
    auto r = check_event_type(bad);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text(), "invalid: Invalid event_type: " + std::string(bad));
  }
}

TEST(RequestTest, SmallWriteErrorHelpers) {
  // nullopt maps to JSON null, and an empty string to an empty JSON string.
  EXPECT_EQ(optional_text_json(std::nullopt), Json());
  EXPECT_EQ(optional_text_json(std::string()), Json(""));
  EXPECT_EQ(not_found(item_name::kBill, 12).text(), "invalid: bill 12 not found");
  // The name is printed as given, and a negative id is not rejected here.
  EXPECT_EQ(not_found(item_name::kOneTimeExpenses, -3).text(), "invalid: one_time_expenses -3 not found");
  EXPECT_EQ(invalid_input("label required").text(), "invalid: label required");
  EXPECT_EQ(WriteError::sqlite(SqliteError::no_rows()).text(), "sqlite: Query returned no rows");
}

}  // namespace
}  // namespace tr
