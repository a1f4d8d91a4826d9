/*
 * Fetches the hooks by a fixed name, so callers with one facade share them.
 */
#include "billiard/view/fui/ScreenDialogHooks.h"

#include "platform/mvc/Facade.h"

namespace billiard {

ScreenDialogHooks& ScreenDialogHooks::of(platform::mvc::Facade& facade) {
    return facade.keptPart<ScreenDialogHooks>("ScreenDialogHooks");
}

}  // namespace billiard
