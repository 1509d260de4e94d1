// The table of every command: its exact name, its top-level arguments in reading order, the kind
// of database connection it opens, and its body.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "desktop/commands/args.h"
#include "desktop/commands/call.h"

namespace tr {

enum class DbAccess : uint8_t {
  None,       // the application's own commands: no database
  Loader,     // the projection commands: the loading services open read-only connections themselves
  ReadOnly,   // open_read_only
  ReadWrite,  // open_rw
};

struct CommandEntry;

// What a body gets: its table row, the call (to answer, or to move into a task) and its arguments.
struct CommandContext {
  const CommandEntry& entry;
  Call& call;
  Args& args;
};

// A body answers the call itself (or moves it into a task that will).
using CommandBody = void (*)(CommandContext& ctx);

struct CommandEntry {
  std::string_view name;
  std::span<const ArgSpec> args;
  DbAccess access;
  CommandBody body;
};

// All commands, in the order of the command interface.
std::span<const CommandEntry> command_table();

// The entry whose name equals `name` byte for byte, or nullptr. Allocates nothing.
const CommandEntry* find_command(std::string_view name);

}  // namespace tr
