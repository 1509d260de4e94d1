#include "tests/support/source_dir.h"

namespace tr::test {

// TR_SOURCE_DIR is defined for this file alone: a checkout's path in every test file's flags
// would keep the compiler cache from sharing them between checkouts.
std::filesystem::path source_dir() { return TR_SOURCE_DIR; }

}  // namespace tr::test
