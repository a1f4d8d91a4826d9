/*
 * Binds a component to its layout tree; the registry is filled once, so children added later are
 * not picked up.
 */
#include "common/fui/comp/AbstractComponent.h"

#include "common/fui/utils/FUIUtils.h"

namespace common {

void AbstractComponent::initUiKitComps(platform::DisplayContainerPtr sprite, const std::string& name) {
    _sprite = std::move(sprite);
    _name = !name.empty() ? name : (_sprite ? _sprite->name() : std::string());
    _comps = FUIUtils::getUiKitComps(_sprite);
}

}  // namespace common
