// A fixture for driving commands through the dispatcher against a fresh version-8 database named by
// `TALLYROOST_DB`, with the start-up block cleared before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "db-loader/sqlite.h"
#include "desktop/app.h"
#include "desktop/commands/dispatch.h"
#include "desktop/services/startup_blocked.h"
#include "tests/support/call_recorder.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace tr::test {

// Dispatches one call to `app` and returns its one answer.
inline Answer invoke_once(App& app, std::string_view name, Json args) {
  CallRecorder rec;
  EXPECT_TRUE(invoke_handler(Call{std::string(name), std::move(args), rec.responder(), app})) << name;
  EXPECT_EQ(rec.answers().size(), 1u) << name;
  return rec.answers().empty() ? Answer{Answer::Kind::Unanswered, {}} : rec.answers()[0];
}

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_path_ = dir_.file("tallyroost.db");
    make_v8_db(db_path_);
    ::setenv("TALLYROOST_DB", db_path_.c_str(), 1);
    startup_blocked().store(0);
  }
  void TearDown() override {
    startup_blocked().store(0);
    ::unsetenv("TALLYROOST_DB");
  }

  // Dispatches one call and returns its one answer.
  Answer invoke(std::string_view name, Json args) { return invoke_once(app_, name, std::move(args)); }

  // The success value of a call; a failed call fails the test.
  Json ok(std::string_view name, Json args) {
    Answer a = invoke(name, std::move(args));
    EXPECT_EQ(a.kind, Answer::Kind::Resolved) << name << ": " << a.body;
    return answer_json(a);
  }

  // The `detail` of a call that answered a `CommandError`.
  std::string error_detail(std::string_view name, Json args) {
    Answer a = invoke(name, std::move(args));
    EXPECT_EQ(a.kind, Answer::Kind::Rejected) << name << ": " << a.body;
    Json j = answer_json(a);
    EXPECT_TRUE(j.is_object() && j.value("code", "") == "error") << a.body;
    return j.is_object() ? j.value("detail", "") : a.body;
  }

  // Runs statements on the database through a connection of their own.
  void sql(std::string_view statements) {
    auto db = DbConnection::open(db_path_, DbConnection::kReadWriteUri);
    ASSERT_TRUE(db) << db.error().text();
    run_sql(*db, statements);
  }

  // Column 0 of the first row of `query`, as text (NULL as "NULL"); "" when there is no row.
  std::string text_of(const std::string& query) {
    auto db = DbConnection::open(db_path_, DbConnection::kReadOnlyUri);
    EXPECT_TRUE(db) << db.error().text();
    if (!db) return "";
    auto v = db->query_row("SELECT coalesce(CAST((" + query + ") AS TEXT), 'NULL')", {},
                           [](const Statement& s) { return s.get_text(0); });
    return v ? *v : "";
  }

  App app_;
  TempDir dir_;
  std::string db_path_;
};

}  // namespace tr::test
