// The one way both doors hand a call to the dispatcher.
#pragma once

#include "desktop/commands/call.h"

namespace tr {

// Hands a call to the dispatcher on the main thread, after any database preparation under way has
// finished; true when the name was a command. Every door goes through here.
bool deliver_call(Call call);

}  // namespace tr
