// The projected copy that the previews and the payoff plan work on: a private in-memory copy of
// the live database, and a plan's inputs loaded and projected through a connection.
#pragma once

#include <utility>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"
#include "engine/dates.h"
#include "engine/plan_inputs.h"
#include "engine/projection.h"

namespace tr {

// A private in-memory copy of the database open on `live`, with foreign keys on so that
// deletions cascade on it as they do on the live database. Busy or locked steps of the copy
// are retried for at most the busy timeout, then answered as the SQLite failure.
[[nodiscard]] WriteResult<DbConnection> copy_into_memory(const DbConnection& live);

// The live plan's inputs loaded through `conn` and their projection from `start` to `end`.
// A load failure is "projection load: {}" with the load error's text.
[[nodiscard]] WriteResult<std::pair<ProjectionInputs, ProjectionResult>> load_and_project(const DbConnection& conn,
                                                                                          Date start, Date end);

}  // namespace tr
