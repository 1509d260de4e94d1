/*
 * Dispatches each call with a `CommandTurn` held for the whole of `invoke_handler`.
 */
#include "desktop/doors/deliver_call.h"

#include "desktop/commands/dispatch.h"
#include "desktop/services/startup_gate.h"

namespace tr {

bool deliver_call(Call call) {
  CommandTurn turn;
  return invoke_handler(std::move(call));
}

}  // namespace tr
