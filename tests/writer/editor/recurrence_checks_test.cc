/*
 * Tests the writer's recurrence checks: which frequency names a bill or an income stream may use,
 * and how a pay anchor date is trimmed and required. It also covers the raise-month and month-text
 * parsers, a byte-wise month reader, a nullable text comparison and two database helpers. The pure
 * checks run over literal tables of cases. The last two tests each open a fresh temporary
 * database, seed rows with SQL and read the table back as joined text.
 */
#include "db-writer/editor/recurrence_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db-writer/store/store_helpers.h"
#include "engine/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::text_rows;

// Expected refusal texts, which the checks return prefixed with "invalid: ". The bill list has no
// weekly, twice_a_month or when_planned, all of which the stream list accepts.
const std::string kBillList =
    R"(frequency must be one of ["every_2_weeks", "monthly", "every_2_months", "quarterly", "semiannual", "annual"])";
const std::string kStreamList =
    R"(frequency must be one of ["weekly", "every_2_weeks", "twice_a_month", "monthly", "every_2_months", )"
    R"("quarterly", "semiannual", "annual", "when_planned"])";
// Refusal when an anchored frequency gets no anchor, an empty one or only white space. In the
// cases every_2_weeks and weekly need an anchor, while monthly, annual and when_planned pass
// without one.
const std::string kPayday = "Pick the next payday: Tallyroost uses it to find all the other paydays.";

TEST(CheckFrequencyAndAnchor, ChecksTheListAndNormalisesTheAnchor) {
  // One row per call: bill_list picks BILL_FREQUENCIES or STREAM_FREQUENCIES, and an empty error
  // means the call must succeed and answer stored.
  struct Case {
    bool bill_list;
    std::string frequency;
    std::optional<std::string> anchor;
    std::optional<std::string> stored;  // when it passes
    std::string error;                  // "invalid: …" when it fails
  };
  // The name is matched case-sensitively ('Monthly' fails) and before the anchor, so 'weekly' on
  // the bill list fails on the list even with a good date. A frequency that needs no anchor drops
  // whatever is given, even text that is no date. An anchored one trims Unicode white space such
  // as tab and no-break space, then needs a real YYYY-MM-DD date: 2025-02-30 fails, and the error
  // quotes the trimmed text.
  const std::vector<Case> cases = {
      {true, "monthly", "no date at all", std::nullopt, ""},
      {true, "annual", std::nullopt, std::nullopt, ""},
      {true, "Monthly", std::nullopt, std::nullopt, kBillList},
      {true, "weekly", "2025-03-07", std::nullopt, kBillList},
      {true, "", std::nullopt, std::nullopt, kBillList},
      {false, "weekly", "2025-03-07", "2025-03-07", ""},
      {false, "when_planned", "x", std::nullopt, ""},
      {false, "fortnightly", std::nullopt, std::nullopt, kStreamList},
      {true, "every_2_weeks", " \t2025-03-07\u00a0", "2025-03-07", ""},
      {true, "every_2_weeks", std::nullopt, std::nullopt, kPayday},
      {true, "every_2_weeks", "", std::nullopt, kPayday},
      {false, "weekly", "   ", std::nullopt, kPayday},
      {true, "every_2_weeks", "2025-02-30", std::nullopt, "not a date: 2025-02-30 (expected YYYY-MM-DD)"},
      {true, "every_2_weeks", " 03/07/2025 ", std::nullopt, "not a date: 03/07/2025 (expected YYYY-MM-DD)"},
  };
  for (const Case& c : cases) {
    std::span<const std::string_view> list = c.bill_list ? std::span<const std::string_view>(BILL_FREQUENCIES)
                                                         : std::span<const std::string_view>(STREAM_FREQUENCIES);
    auto r = check_frequency_and_anchor(list, c.frequency, c.anchor);
    if (c.error.empty()) {
      // gtest streams the message only on failure, so r.error() is never called on a success.
      ASSERT_TRUE(r) << c.frequency << ": " << r.error().text();
      // Comparing the optionals also checks that an unanchored frequency answers nullopt rather
      // than the text it was given.
      EXPECT_EQ(*r, c.stored) << c.frequency;
    } else {
      ASSERT_FALSE(r) << c.frequency;
      EXPECT_EQ(r.error().text(), "invalid: " + c.error) << c.frequency;
    }
  }
}

TEST(CheckRaiseMonth, AcceptsNoneAndOneToTwelve) {
  // No month at all is accepted, as are both bounds, 1 and 12.
  for (std::optional<int64_t> ok : {std::optional<int64_t>{}, std::optional<int64_t>{1}, std::optional<int64_t>{12}}) {
    EXPECT_TRUE(check_raise_month(ok));
  }
  // Zero, 13 and negatives are refused, and the message carries the value, e.g. "raise_month must
  // be 1-12, got -1".
  for (int64_t bad : {0, 13, -1}) {
    auto r = check_raise_month(bad);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "invalid: raise_month must be 1-12, got " + std::to_string(bad));
  }
}

TEST(ParseOptionalMonth, NormalisesAGivenMonthAndRequiresACalendarMonth) {
  // An absent month passes through as absent. A given one is trimmed, cut to year and month and
  // set to day 01, so " 2025-03-17 " becomes "2025-03-01".
  EXPECT_EQ(parse_optional_month(std::nullopt).value(), std::nullopt);
  EXPECT_EQ(parse_optional_month(" 2025-03-17 ").value(), "2025-03-01");
  EXPECT_EQ(parse_optional_month("2025-12").value(), "2025-12-01");
  // A one-digit month, a missing dash, month 13 and letters all fail here and are quoted as given.
  // parse_month, by contrast, accepts 2025-13 and abcd-ef.
  for (const char* bad : {"2025-3", "202503", "2025-13", "abcd-ef"}) {
    auto r = parse_optional_month(std::string(bad));
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().text(), std::string("invalid: bad month: ") + bad);
  }
}

TEST(MonthNumberOfText, ReadsBytesSixAndSeven) {
  // The sixth and seventh bytes (zero-based 5 and 6) are read as a signed integer, and a leading +
  // or - counts. Anything else falls back to 1: too short, a space, letters, or a slice that
  // starts or ends inside a UTF-8 character. So "2025-+7-01" gives 7, "2025--7-01" gives -7 and
  // "2025-9" gives 1.
  const std::vector<std::pair<std::string, int64_t>> cases = {
      {"2025-03-01", 3},
      {"2025-11", 11},
      {"2025-09", 9},
      {"2025-9", 1},
      {"2025", 1},
      {"2025-ab-01", 1},
      {"2025-+7-01", 7},
      {"2025--7-01", -7},
      {"2025- 7-01", 1},
      {"2025-+", 1},
      {"2025-\xc3\xa9-01", 1},  // é in bytes 6 and 7 is not a number
      {"2025-0\xc3\xa9", 1},    // the piece ends inside é
      {"2025\xc3\xa9"
       "12",
       1},  // the piece starts inside é
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(month_number_of_text(text), want) << text;
}

TEST(TextsDiffer, ComparesBytes) {
  EXPECT_FALSE(texts_differ(std::nullopt, std::nullopt));
  // Absent and empty text differ, and the comparison is by exact bytes, so case counts.
  EXPECT_TRUE(texts_differ(std::nullopt, std::string()));
  EXPECT_FALSE(texts_differ(std::string("2025-03-07"), std::string("2025-03-07")));
  EXPECT_TRUE(texts_differ(std::string("a"), std::string("A")));
}

TEST(ClearOccurrenceCompletions, KeepsOccurrenceZeroEarlierMonthsAndOtherItems) {
  test::TempDir dir;
  DbConnection db = test::open_v8_db(dir.file("t.db"));
  // The months are computed from today, so the split is relative: last month must survive, while
  // the current and a later month lose their non-zero occurrences.
  const std::string now = current_month_text();
  const std::string before = month_key_text(add_months(current_month_local(), -1));
  const std::string after = month_key_text(add_months(current_month_local(), 2));
  // Bill 4 gets rows for last month, the current month (occurrences 0 and 1) and two months on.
  // Bill 5 and income 4 get current rows, to show the delete stays on one event type and id.
  ASSERT_TRUE(
      db.execute_batch("INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES "
                       "('bill', 4, '" +
                       before + "', 1), ('bill', 4, '" + now +
                       "', 0), "
                       "('bill', 4, '" +
                       now + "', 1), ('bill', 4, '" + after +
                       "', 2), "
                       "('bill', 5, '" +
                       now + "', 1), ('income', 4, '" + now + "', 1);"));
  ASSERT_TRUE(clear_occurrence_completions(db, "bill", 4));
  // Rows come back in insertion order, and only bill 4's current occurrence 1 and its later
  // occurrence 2 are gone.
  EXPECT_EQ(text_rows(db,
                      "SELECT event_type || event_id || '|' || month || '|' || occurrence "
                      "FROM event_completions ORDER BY id"),
            (std::vector<std::string>{"bill4|" + before + "|1", "bill4|" + now + "|0", "bill5|" + now + "|1",
                                      "income4|" + now + "|1"}));
}

TEST(LookupAccountType, AnswersTheTypeOrNoRows) {
  test::TempDir dir;
  DbConnection db = test::open_v8_db(dir.file("t.db"));
  ASSERT_TRUE(db.execute_batch("INSERT INTO accounts (id, name, type) VALUES (3, 'Visa', 'credit_card');"));
  EXPECT_EQ(lookup_account_type(db, 3).value(), "credit_card");
  auto missing = lookup_account_type(db, 4);
  ASSERT_FALSE(missing);
  // A missing account comes back as SQLite's NoRows kind, not as a writer not-found message.
  EXPECT_EQ(missing.error().kind(), SqliteError::Kind::NoRows);
}

}  // namespace
}  // namespace tr
