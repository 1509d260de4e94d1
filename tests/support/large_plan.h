// Building plans in a version-8 database for loader tests and the load and projection benchmarks.
#pragma once

#include <string>
#include <string_view>

#include "db-loader/sqlite.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr::test {

// Runs one or more statements; throws std::runtime_error with SQLite's text when they fail
// (a broken fixture is a programming error).
void run_sql(const DbConnection& conn, std::string_view sql);

// A new version-8 database in its own temporary folder, open read-write with foreign keys on.
struct PlanDb {
  TempDir dir;
  std::string path = dir.file("plan.db");
  DbConnection db = open_v8_db(path);
};

struct PlanSize {
  int accounts = 20;
  int bills = 150;
  int income_streams = 30;
  int amount_changes = 400;
};

// Fills a version-8 database (the seed rows of a first run in place) with a plan of the given
// size: checking, savings and card accounts, bills of every frequency with seasonal amounts,
// loans, envelopes and card payments, income streams with raises and pay anchors, amount
// changes of every kind spread over both item types, a second scenario with a switch,
// one-time items, transfers with changes, completions and spending entries. All rows are live.
// Deterministic: the same size always gives the same plan.
void build_large_plan(const DbConnection& conn, const PlanSize& size = {});

}  // namespace tr::test
