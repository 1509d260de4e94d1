/*
 * Tests the sandbox editor's JSON readers and a failing insert. The fixture seeds sandbox session
 * 4, a live income stream 3 and a bill 8 in sandbox 4. The readers find a row by id alone and
 * return each column, with null where the column holds NULL. Missing ids become not-found errors
 * named by table. An insert that breaks a foreign key comes back as a SQLite error, with no row
 * written and no transaction left open.
 */
#include "db-writer/editor/sandboxes.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

class SandboxReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is kept so the last test can count rows through it rather than through db_.
    path_ = dir_.file("tallyroost.db");
    db_ = test::open_v8_db(path_);
    ASSERT_TRUE(db_.execute_batch(
        "INSERT INTO sandbox_sessions (id, label, created_at, updated_at) VALUES (4, 'Move', '2026-01-05', "
        "'2026-01-06');"
        "INSERT INTO income_streams (id, scenario_id, label, amount, start_month, raise_month) "
        "VALUES (3, 1, 'Salary', 4000, '2026-01-01', 1);"
        "INSERT INTO bills (id, label, default_amount, start_month, sandbox_session_id) "
        "VALUES (8, 'Boat', 300, '2026-04-01', 4);"));
  }

  test::TempDir dir_;
  std::string path_;
  DbConnection db_;
};

// The item readers find a row by its id alone, live or of any sandbox.
TEST_F(SandboxReadersTest, ReadersAnswerTheRowByIdWhicheverPlanItBelongsTo) {
  auto sandbox = sandbox_session_json(db_, 4);
  ASSERT_TRUE(sandbox) << sandbox.error().text();
  EXPECT_EQ(dump_json(*sandbox), R"({"color":null,"created_at":"2026-01-05","id":4,"is_archived":0,"label":"Move",)"
                                 R"("notes":null,"updated_at":"2026-01-06"})");
  auto stream = sandbox_stream_json(db_, 3);
  ASSERT_TRUE(stream) << stream.error().text();
  // Amounts come back as reals (4000.0) though inserted as integers, while raise_month stays an
  // integer.
  EXPECT_EQ(dump_json(*stream),
            R"({"amount":4000.0,"deposit_account_id":null,"end_month":null,"escalation_rate":null,)"
            R"("frequency":"monthly","id":3,"label":"Salary","pay_anchor_date":null,"raise_month":1,)"
            R"("sandbox_session_id":null,"start_month":"2026-01-01"})");
  auto bill = sandbox_bill_json(db_, 8);
  ASSERT_TRUE(bill) << bill.error().text();
  EXPECT_EQ(dump_json(*bill),
            R"({"category":null,"default_amount":300.0,"end_month":null,"frequency":"monthly","id":8,)"
            R"("label":"Boat","pay_anchor_date":null,"pay_from_account_id":null,"sandbox_session_id":4,)"
            R"("start_month":"2026-04-01"})");
}

TEST_F(SandboxReadersTest, AMissingRowIsNotFound) {
  EXPECT_EQ(sandbox_session_json(db_, 9).error().text(), "invalid: sandbox_session 9 not found");
  EXPECT_EQ(check_sandbox_exists(db_, 9).error().text(), "invalid: sandbox_session 9 not found");
  // The seeded session 4 passes the existence check.
  EXPECT_TRUE(check_sandbox_exists(db_, 4));
  EXPECT_EQ(sandbox_stream_json(db_, 9).error().text(), "invalid: income_stream 9 not found");
  EXPECT_EQ(sandbox_bill_json(db_, 9).error().text(), "invalid: bill 9 not found");
}

// A failed write inside the operation's transaction leaves nothing behind.
TEST_F(SandboxReadersTest, AFailedInsertRollsBack) {
  SandboxStreamRequest req;
  req.label = "Job";
  req.amount = 10;
  req.start_month = "2026-04-01";
  req.deposit_account_id = 999;  // no such account
  auto r = insert_sandbox_stream(db_, 4, req);
  ASSERT_FALSE(r);
  // The failure is SQLite's own, not a writer check.
  EXPECT_EQ(r.error().kind(), WriteError::Kind::Sqlite);
  EXPECT_FALSE(db_.in_transaction());
  // Stream 3 from SetUp is still the only row.
  EXPECT_EQ(test::query_int(path_, "SELECT count(*) FROM income_streams"), 1);
}

}  // namespace
}  // namespace tr
