#include "desktop/commands/dispatch.h"

namespace tr {

// The command table is being filled in; until then every name is unknown.
bool invoke_handler(Call call) {
  (void)call;
  return false;
}

}  // namespace tr
