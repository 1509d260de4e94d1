#include "desktop/shell/app_context.h"

namespace tr {

AppContext build_app_context() { return AppContext{"Tallyroost", "1.3.8", "com.tallyroost"}; }

}  // namespace tr
