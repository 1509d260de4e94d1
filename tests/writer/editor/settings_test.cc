/*
 * Tests parsing a settings request into a SettingsUpdate and applying it to the settings row.
 * read_settings_update keeps a key only when its JSON type is right. edit_settings checks the end
 * year against today's year before anything else, writes the first row, and answers that row as
 * JSON. The fixture reads the row back through quote() so NULL shows. It compares against a fresh
 * row whose end year is this year plus 40.
 */
#include "db-writer/editor/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using Change = SettingsUpdate::AccountChange;

// Both the fresh row's end year and the allowed range are computed from this year.
int64_t this_year() { return static_cast<int>(today_local().year()); }

// Builds the expected update, with the account change defaulting to Keep and id 0.
SettingsUpdate update(std::optional<int64_t> birth, std::optional<int64_t> end, Change account = Change::Keep,
                      int64_t account_id = 0) {
  return SettingsUpdate{birth, end, account, account_id};
}

TEST(ReadSettingsUpdate, KeepsOrSetsEachKeyByItsType) {
  // 18446744073709551615 does not fit int64_t.
  const Json big = Json::parse("18446744073709551615");
  struct Case {
    Json body;
    SettingsUpdate want;
  };
  // A body that is not an object, or an empty one, changes nothing. A year must be a JSON integer
  // that fits int64_t: text, a real, null or the too-big number leave it unset. For
  // default_account_id an integer sets it, and any other present value clears it, whether null,
  // text, a real, true or the too-big number.
  const Case cases[] = {
      {Json(), update(std::nullopt, std::nullopt)},
      {Json(5), update(std::nullopt, std::nullopt)},
      {Json::array({1980}), update(std::nullopt, std::nullopt)},
      {Json::object(), update(std::nullopt, std::nullopt)},
      {{{"birth_year", 1980}, {"projection_end_year", 2070}}, update(1980, 2070)},
      {{{"birth_year", "1980"}, {"projection_end_year", 2070.0}}, update(std::nullopt, std::nullopt)},
      {{{"birth_year", nullptr}, {"projection_end_year", big}}, update(std::nullopt, std::nullopt)},
      {{{"default_account_id", 3}}, update(std::nullopt, std::nullopt, Change::Set, 3)},
      {{{"default_account_id", nullptr}}, update(std::nullopt, std::nullopt, Change::Clear)},
      {{{"default_account_id", "3"}}, update(std::nullopt, std::nullopt, Change::Clear)},
      {{{"default_account_id", 1.5}}, update(std::nullopt, std::nullopt, Change::Clear)},
      {{{"default_account_id", true}}, update(std::nullopt, std::nullopt, Change::Clear)},
      {{{"default_account_id", big}}, update(std::nullopt, std::nullopt, Change::Clear)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(read_settings_update(c.body), c.want);
  }
}

class EditSettingsTest : public ::testing::Test {
 protected:
  // The stored row as "birth|end|account" with NULL spelled out.
  std::string stored() {
    auto row = db_.query_row(
        "SELECT quote(birth_year) || '|' || projection_end_year || '|' || quote(default_account_id) FROM user_settings",
        {}, [](const Statement& s) { return s.get_text(0); });
    EXPECT_TRUE(row) << row.error().text();
    return row ? *row : "";
  }
  // The expected updated_at is SQLite's date('now'), a UTC date.
  std::string today_utc() {
    return db_.query_row("SELECT date('now')", {}, [](const Statement& s) { return s.get_text(0); }).value();
  }
  // Stamps an old `updated_at` past the trigger that would overwrite it.
  void age_updated_at() {
    // The trigger's CREATE text is saved so the same trigger can be restored after the back-dated
    // update.
    auto trigger = db_.query_row("SELECT sql FROM sqlite_master WHERE name = 'trg_user_settings_updated'", {},
                                 [](const Statement& s) { return s.get_text(0); });
    ASSERT_TRUE(trigger);
    ASSERT_TRUE(db_.execute_batch("DROP TRIGGER trg_user_settings_updated;"
                                  "UPDATE user_settings SET updated_at = '2000-01-01';"));
    ASSERT_TRUE(db_.execute_batch(*trigger));
  }

  test::TempDir dir_;
  DbConnection db_ = test::open_v8_db(dir_.file("t.db"));
  // A fresh row has no birth year and no account, and ends forty years on.
  const std::string fresh_ = "NULL|" + std::to_string(this_year() + 40) + "|NULL";
};

TEST_F(EditSettingsTest, NothingGivenRefreshesOnlyTheUpdateDateAndAnswersTheRow) {
  // Back-dating first makes the refresh of updated_at visible.
  age_updated_at();
  auto row = edit_settings(db_, update(std::nullopt, std::nullopt));
  ASSERT_TRUE(row) << row.error().text();
  EXPECT_EQ(stored(), fresh_);
  ASSERT_TRUE((*row)["created_at"].is_string());
  EXPECT_EQ(*row, (Json{{"id", 1},
                        {"birth_year", nullptr},
                        {"projection_end_year", this_year() + 40},
                        {"default_account_id", nullptr},
                        {"created_at", (*row)["created_at"]},
                        {"updated_at", today_utc()}}));
}

// This year would end the forecast with a January already past: the range starts next year.
TEST_F(EditSettingsTest, EndYearRunsFromNextYearThroughAHundredYearsOn) {
  const int64_t y = this_year();
  struct Case {
    int64_t year;
    const char* error;  // nullptr: stored
  };
  const std::string range =
      "invalid: Choose a year from " + std::to_string(y + 1) + " to " + std::to_string(y + 100) + ".";
  // Both ends are inclusive, and the int64 extremes fall outside the range too.
  const Case cases[] = {
      {y - 1, range.c_str()},
      {y, range.c_str()},
      {y + 1, nullptr},
      {y + 100, nullptr},
      {y + 101, range.c_str()},
      {INT64_MAX, range.c_str()},
      {INT64_MIN, range.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    // A refused year must leave the row as it was before this case, which may hold an earlier
    // case's year.
    const std::string before = stored();
    auto row = edit_settings(db_, update(std::nullopt, c.year));
    if (c.error == nullptr) {
      ASSERT_TRUE(row) << row.error().text();
      EXPECT_EQ((*row)["projection_end_year"], c.year);
      EXPECT_EQ(stored(), "NULL|" + std::to_string(c.year) + "|NULL");
    } else {
      ASSERT_FALSE(row);
      EXPECT_EQ(row.error().text(), c.error);
      EXPECT_EQ(stored(), before);
    }
  }
}

TEST_F(EditSettingsTest, ABirthYearIsKeptUntilAnotherIsGiven) {
  ASSERT_TRUE(edit_settings(db_, update(1980, std::nullopt)));
  EXPECT_EQ(stored(), "1980|" + std::to_string(this_year() + 40) + "|NULL");
  // Both null and text read as keep, so the birth year stays 1980.
  ASSERT_TRUE(edit_settings(db_, read_settings_update({{"birth_year", nullptr}})));
  ASSERT_TRUE(edit_settings(db_, read_settings_update({{"birth_year", "1975"}})));
  EXPECT_EQ(stored(), "1980|" + std::to_string(this_year() + 40) + "|NULL");
}

TEST_F(EditSettingsTest, TheDefaultAccountIsSetKeptClearedAndMustExist) {
  ASSERT_TRUE(db_.execute_batch("INSERT INTO accounts (id, name) VALUES (4, 'Checking'), (5, 'Old');"
                                "UPDATE accounts SET is_active = 0 WHERE id = 5;"));
  const std::string end = std::to_string(this_year() + 40);
  struct Case {
    Json body;
    const char* account;  // stored afterwards
    const char* error;
  };
  // Each case runs on the row left by the one before. 99 breaks the accounts foreign key and keeps
  // 4, a text id clears it, and the inactive account 5 is accepted. Null clears the account while
  // 1990 is set in the same call.
  const Case cases[] = {
      {{{"default_account_id", 4}}, "4", nullptr},
      {Json::object(), "4", nullptr},
      {{{"default_account_id", 99}}, "4", "sqlite: FOREIGN KEY constraint failed"},
      {{{"default_account_id", "4"}}, "NULL", nullptr},
      {{{"default_account_id", 5}}, "5", nullptr},  // a closed account is stored
      {{{"default_account_id", nullptr}, {"birth_year", 1990}}, "NULL", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    auto row = edit_settings(db_, read_settings_update(c.body));
    if (c.error == nullptr) {
      ASSERT_TRUE(row) << row.error().text();
    } else {
      ASSERT_FALSE(row);
      EXPECT_EQ(row.error().text(), c.error);
    }
    // This checks the end year and the account, and the birth year is checked once after the loop.
    EXPECT_NE(stored().find("|" + end + "|" + c.account), std::string::npos) << stored();
  }
  EXPECT_EQ(stored(), "1990|" + end + "|NULL");
}

// The year checks come first, so they read the same when there is no row to change.
TEST_F(EditSettingsTest, WithoutASettingsRowTheYearChecksStillComeFirst) {
  ASSERT_TRUE(db_.execute_batch("DELETE FROM user_settings;"));
  auto past = edit_settings(db_, update(std::nullopt, this_year() - 1));
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().text(), "invalid: Choose a year from " + std::to_string(this_year() + 1) + " to " +
                                     std::to_string(this_year() + 100) + ".");
  auto fine = edit_settings(db_, update(1980, this_year() + 1));
  ASSERT_FALSE(fine);
  // With no row, a valid update fails with this message and leaves no transaction open.
  EXPECT_EQ(fine.error().text(), "invalid: user settings not initialised");
  EXPECT_FALSE(db_.in_transaction());
}

// The first row is the settings row; a second one is never touched.
TEST_F(EditSettingsTest, OnlyTheFirstRowChanges) {
  // A second row, id 7, is added. The update must answer row 1 and leave row 7's birth year NULL.
  ASSERT_TRUE(db_.execute_batch("INSERT INTO user_settings (id, projection_end_year) VALUES (7, 2100);"));
  auto row = edit_settings(db_, update(1985, std::nullopt));
  ASSERT_TRUE(row) << row.error().text();
  EXPECT_EQ((*row)["id"], 1);
  EXPECT_EQ(db_.query_row("SELECT quote(birth_year) FROM user_settings WHERE id = 7", {},
                          [](const Statement& s) { return s.get_text(0); })
                .value(),
            "NULL");
}

}  // namespace
}  // namespace tr
