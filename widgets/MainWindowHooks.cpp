#include "shell/forms/MainHooks.h"

namespace kvt {

MainWindowHooks &mainWindowHooks() {
    static MainWindowHooks hooks;
    return hooks;
}

} // namespace kvt
