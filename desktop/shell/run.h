// The program's start-up order and life: bridge key, configuration, door, setup hook, event loop.
#pragma once

namespace tr {

// Starts the program and runs it until it is asked to end; the process then ends with the exit
// code asked for. Returns only when the program could not start (the exit code to use).
[[nodiscard]] int run();

}  // namespace tr
