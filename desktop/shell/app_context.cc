/*
 * Fills in the fixed product name, running version and identifier.
 */
#include "desktop/shell/app_context.h"

#include "desktop/services/prefs.h"

namespace tr {

AppContext build_app_context() { return AppContext{"Tallyroost", kAppVersion, "com.tallyroost"}; }

}  // namespace tr
