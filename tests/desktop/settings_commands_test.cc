/*
 * Exercises update_settings against the single user_settings row. An empty body leaves the row as
 * created, and a full body is stored and echoed back. Refused input changes nothing, and path and
 * open failures are reported before any field is checked. Year limits are computed from today's
 * local year, so the expectations hold in whatever year the tests run.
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

class UpdateSettingsTest : public test::CommandTest {
 protected:
  // quote() turns a NULL into the text "NULL"; without it, a NULL would make the whole
  // concatenation NULL.
  std::string stored() {
    return text_of("SELECT quote(birth_year) || '|' || projection_end_year || '|' || quote(default_account_id) "
                   "FROM user_settings");
  }
  const int64_t year_ = static_cast<int>(today_local().year());
  // The row a new database holds: no birth year, a projection end 40 years past this year, and no
  // default account.
  const std::string fresh_ = "NULL|" + std::to_string(year_ + 40) + "|NULL";
};

TEST_F(UpdateSettingsTest, AnEmptyOrMissingBodyAnswersTheRowUnchanged) {
  // A null, an empty object and a bare string "2070" all count as no change. The answer is still
  // the full row, including the updated_at already stored.
  for (const Json& body : {Json(), Json::object(), Json("2070")}) {
    SCOPED_TRACE(body.dump());
    Json row = ok("update_settings", {{"body", body}});
    EXPECT_EQ(row["projection_end_year"], year_ + 40);
    EXPECT_EQ(row["birth_year"], nullptr);
    EXPECT_EQ(row["default_account_id"], nullptr);
    EXPECT_EQ(row["updated_at"], text_of("SELECT updated_at FROM user_settings"));
    EXPECT_EQ(stored(), fresh_);
  }
}

TEST_F(UpdateSettingsTest, StoresWhatIsGivenAndAnswersTheStoredRow) {
  sql("INSERT INTO accounts (id, name) VALUES (3, 'Checking');");
  Json row = ok("update_settings",
                {{"body", {{"birth_year", 1984}, {"projection_end_year", year_ + 100}, {"default_account_id", 3}}}});
  EXPECT_EQ(row["birth_year"], 1984);
  EXPECT_EQ(row["projection_end_year"], year_ + 100);
  EXPECT_EQ(row["default_account_id"], 3);
  EXPECT_EQ(stored(), "1984|" + std::to_string(year_ + 100) + "|3");
}

TEST_F(UpdateSettingsTest, FailuresCarryTheCommandNameAndChangeNothing) {
  struct Case {
    Json body;
    std::string detail;
  };
  // The refusal of a year is the sentence the Settings screen shows under the field.
  const std::string range = "update_settings: invalid: Choose a year from " + std::to_string(year_ + 1) + " to " +
                            std::to_string(year_ + 100) + ".";
  // The accepted range runs from this year plus one to plus 100, so year_ and year_ + 101 fall
  // just outside it. A valid birth_year sent beside a bad field must not be kept either. An
  // unknown account id fails on the foreign key with SQLite's own message.
  const Case cases[] = {
      {{{"projection_end_year", year_ - 1}, {"birth_year", 1970}}, range},
      {{{"projection_end_year", year_}}, range},
      {{{"projection_end_year", year_ + 101}}, range},
      {{{"default_account_id", 42}, {"birth_year", 1970}}, "update_settings: sqlite: FOREIGN KEY constraint failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(error_detail("update_settings", {{"body", c.body}}), c.detail);
    EXPECT_EQ(stored(), fresh_);
  }
}

// The path comes first, then the open, then the change: a blocked start-up touches no file and a
// database that cannot be opened is reported before the year is looked at.
TEST_F(UpdateSettingsTest, PathAndOpenAreAnsweredBeforeTheChange) {
  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  const Json past = {{"body", {{"projection_end_year", year_ - 1}}}};
  // The path names a file that does not exist. The answer must be the open failure, even though
  // the past projection year in the body would otherwise be refused.
  EXPECT_EQ(error_detail("update_settings", past), "open db: " + open_rw(missing).error().text());

  startup_blocked().store(1);
  // Once start-up is blocked, the blocked text is answered instead of the open failure, and the
  // missing file is still not created.
  EXPECT_EQ(error_detail("update_settings", past), kStartupBlockedText);
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace tr
