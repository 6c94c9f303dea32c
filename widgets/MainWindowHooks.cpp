#include "widgets/MainWindowHooks.h"

namespace kvt {

// A function-local static: one shared instance, created on the first call.
MainWindowHooks &mainWindowHooks() {
    static MainWindowHooks hooks;
    return hooks;
}

} // namespace kvt
