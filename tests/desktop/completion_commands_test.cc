/*
 * Tests mark_complete and mark_incomplete through the command harness. A repeated mark keeps the
 * first record, only transfers store an amount, and month texts are parsed into the month's first
 * day. Type and occurrence are checked, and failures are answered in a fixed order. The marks
 * helper counts event_completions rows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db-writer/store/open_rw.h"
#include "desktop/services/db_location.h"
#include "engine/dates.h"
#include "tests/support/command_harness.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

// Month and occurrence go out as JSON null when not given, while the amount member is left out
// entirely.
Json mark(std::string_view type, int64_t id, Json month = nullptr, Json occurrence = nullptr, Json amount = nullptr) {
  Json args = {{"eventType", type}, {"eventId", id}, {"month", month}, {"occurrence", occurrence}};
  if (!amount.is_null()) args["amount"] = amount;
  return args;
}

class CompletionCommandsTest : public test::CommandTest {
 protected:
  std::string marks() { return text_of("SELECT count(*) FROM event_completions"); }
};

TEST_F(CompletionCommandsTest, MarkingAgainKeepsTheFirstMark) {
  // The first mark stores amount 50 for March 2026, occurrence 2.
  Json first = ok("mark_complete", mark("transfer", 7, "2026-03", 2, 50));
  EXPECT_EQ(first, (Json{{"id", first["id"]},
                         {"event_type", "transfer"},
                         {"event_id", 7},
                         {"month", "2026-03-01"},
                         {"occurrence", 2},
                         {"completed_at", text_of("SELECT completed_at FROM event_completions")}}));
  ASSERT_TRUE(first["id"].is_number_integer());
  // A known timestamp shows whether the second mark rewrites the row.
  sql("UPDATE event_completions SET completed_at = '2001-02-03 04:05:06';");

  // The same event is given as a full date with amount 80, and the answer is still the first row,
  // with its id, old timestamp and amount 50.
  Json again = ok("mark_complete", mark("transfer", 7, "2026-03-01", 2, 80));
  EXPECT_EQ(again["id"], first["id"]);
  EXPECT_EQ(again["completed_at"], "2001-02-03 04:05:06");
  EXPECT_EQ(text_of("SELECT amount FROM event_completions"), "50.0");
  EXPECT_EQ(marks(), "1");
}

// Only a transfer records an amount, and only one of 0 or more.
TEST_F(CompletionCommandsTest, OnlyATransferStoresItsAmount) {
  struct Case {
    const char* type;
    Json amount;  // null: not sent
    const char* stored;
  };
  // A negative transfer amount and every amount on another type are stored as NULL.
  const Case cases[] = {
      {"transfer", 120.5, "120.5"}, {"transfer", 0, "0.0"},    {"transfer", -1, "NULL"},
      {"transfer", nullptr, "NULL"}, {"bill", 120.5, "NULL"},   {"income", 10, "NULL"},
      {"one_time_expense", 3, "NULL"},
  };
  // Each case uses a new event id, so the keep-the-first-mark rule never joins two cases.
  int64_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.amount.dump());
    Json row = ok("mark_complete", mark(c.type, ++id, "2026-03", nullptr, c.amount));
    EXPECT_EQ(text_of("SELECT amount FROM event_completions WHERE id = " + row["id"].dump()), c.stored);
  }
}

TEST_F(CompletionCommandsTest, MonthsAreReadAsDatesBeforeTheDatabaseIsOpened) {
  struct Case {
    Json month;
    std::string stored;  // or the detail of the refusal
    bool refused;
  };
  // Refusals are the month parser's messages after "bad month: "; a missing month means the
  // current local month.
  const Case cases[] = {
      {"2026-03", "2026-03-01", false},
      {"2026-03-15", "2026-03-01", false},  // a full date stands for its month
      {"2026-04-30", "2026-04-01", false},
      {"2026-05-01", "2026-05-01", false},
      {nullptr, date_text(current_month_local()), false},
      {"2026-3", "bad month: premature end of input", true},
      {"2026-13", "bad month: input is out of range", true},
      {" 2026-03", "bad month: input contains invalid characters", true},
      {"2026-03-15T00", "bad month: trailing input", true},
  };
  int64_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month.dump());
    if (c.refused) {
      EXPECT_EQ(error_detail("mark_complete", mark("bill", ++id, c.month)), c.stored);
      // The same bad month refuses the unmarking too, with the same text.
      EXPECT_EQ(error_detail("mark_incomplete", mark("bill", id, c.month)), c.stored);
    } else {
      EXPECT_EQ(ok("mark_complete", mark("bill", ++id, c.month))["month"], c.stored);
    }
  }
  // The five accepted months made five rows; the refusals made none.
  EXPECT_EQ(marks(), "5");
}

// A mark given as any day of a month is the month's mark: the readers find it, and the same
// texts take it back.
TEST_F(CompletionCommandsTest, AFullDateMarksAndUnmarksItsMonth) {
  const char* const days[] = {"2026-12-15", "2026-12-31", "2026-12-01", "2026-12"};
  for (const char* given : days) {
    SCOPED_TRACE(given);
    EXPECT_EQ(ok("mark_complete", mark("bill", 9, given))["month"], "2026-12-01");
    EXPECT_EQ(text_of("SELECT group_concat(month) FROM event_completions"), "2026-12-01");
    // For every pair of texts, marking with one and unmarking with the other leaves no rows.
    for (const char* other : days) {
      ok("mark_complete", mark("bill", 9, given));
      EXPECT_EQ(ok("mark_incomplete", mark("bill", 9, other)), nullptr);
      EXPECT_EQ(marks(), "0") << other;
    }
  }
}

TEST_F(CompletionCommandsTest, TypeAndOccurrenceAreCheckedWithTheCommandsName) {
  struct Case {
    const char* type;
    Json occurrence;
    const char* sentence;  // nullptr: accepted
  };
  // Occurrence must be 0 to 5, and the type is matched exactly, so "Bill" and "bills" fail.
  const Case cases[] = {
      {"bill", 0, nullptr},
      {"income", 5, nullptr},
      {"one_time_income", nullptr, nullptr},
      {"bill", 6, "invalid: occurrence must be 0-5, got 6"},
      {"bill", -1, "invalid: occurrence must be 0-5, got -1"},
      {"Bill", 0, "invalid: Invalid event_type: Bill"},
      {"bills", 0, "invalid: Invalid event_type: bills"},
      {"Bill", 9, "invalid: Invalid event_type: Bill"},  // the type is checked first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.occurrence.dump());
    // Each accepted case is marked and then unmarked with the same arguments, so no rows remain at
    // the end.
    for (const char* command : {"mark_complete", "mark_incomplete"}) {
      Answer a = invoke(command, mark(c.type, 4, "2026-03", c.occurrence));
      if (c.sentence == nullptr) {
        EXPECT_EQ(a.kind, Answer::Kind::Resolved) << a.body;
      } else {
        const std::string detail = std::string(command) + ": " + c.sentence;
        EXPECT_EQ(test::answer_json(a), (Json{{"code", "error"}, {"detail", detail}}));
      }
    }
  }
  EXPECT_EQ(marks(), "0");
}

// The order of the answers: path, month, open, then the checks of the arguments.
TEST_F(CompletionCommandsTest, PathThenMonthThenOpenThenTheChecks) {
  // The database path is set to a file that does not exist.
  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  // The expected text is built from open_rw's own failure for that path.
  const std::string open_failure = "open db: " + open_rw(missing).error().text();
  // With a valid month, the failed open is answered before the bad type and occurrence are seen.
  EXPECT_EQ(error_detail("mark_complete", mark("Bill", 1, "2026-03", 9)), open_failure);
  EXPECT_EQ(error_detail("mark_incomplete", mark("Bill", 1, "2026-03", 9)), open_failure);
  // A bad month is answered before any open is tried.
  EXPECT_EQ(error_detail("mark_complete", mark("Bill", 1, "2026-3", 9)), "bad month: premature end of input");

  // With startup blocked, that text comes even before the bad month.
  startup_blocked().store(1);
  EXPECT_EQ(error_detail("mark_complete", mark("Bill", 1, "2026-3", 9)), kStartupBlockedText);
  EXPECT_EQ(error_detail("mark_incomplete", mark("Bill", 1, "2026-3", 9)), kStartupBlockedText);
  // None of these calls created the database file.
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(CompletionCommandsTest, TakingAMarkBackRemovesExactlyThatOccurrence) {
  ok("mark_complete", mark("income", 3, "2026-04", 1));
  ok("mark_complete", mark("income", 3, "2026-04", 2));
  ok("mark_complete", mark("income", 3, "2026-05", 1));

  // The two April marks differ only by occurrence; unmarking occurrence 2 with a full date leaves
  // occurrence 1 and the May mark.
  EXPECT_EQ(ok("mark_incomplete", mark("income", 3, "2026-04-01", 2)), nullptr);
  EXPECT_EQ(text_of("SELECT group_concat(month || '#' || occurrence, ' ') FROM "
                    "(SELECT * FROM event_completions ORDER BY month, occurrence)"),
            "2026-04-01#1 2026-05-01#1");
  // Never made, or made for another item: nothing changes, and the answer is still null.
  EXPECT_EQ(ok("mark_incomplete", mark("income", 3, "2026-04", 2)), nullptr);
  // The same id under type bill names another item, so the income marks stay.
  EXPECT_EQ(ok("mark_incomplete", mark("bill", 3, "2026-04", 1)), nullptr);
  EXPECT_EQ(marks(), "2");
}

}  // namespace
}  // namespace tr
