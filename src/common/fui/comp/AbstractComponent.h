#pragma once

#include <memory>
#include <string>

#include "common/fui/utils/UiKitComps.h"
#include "platform/ui/LayoutGroup.h"

namespace common {

// A layout group built on one layout tree, whose named children it reaches through a registry.
// The tree is kept, not added: a subclass places it where it wants it.
class AbstractComponent : public platform::LayoutGroup {
  public:
    const std::shared_ptr<UiKitComps>& comps() const { return _comps; }
    const platform::DisplayContainerPtr& sprite() const { return _sprite; }
    const std::string& componentName() const { return _name; }

  protected:
    // Keeps the tree, takes the given name (the tree's own when empty) and registers the tree's
    // named children. A null tree leaves an empty registry, so lookups answer null.
    void initUiKitComps(platform::DisplayContainerPtr sprite, const std::string& name = {});

    std::shared_ptr<UiKitComps> _comps = std::make_shared<UiKitComps>(nullptr);
    platform::DisplayContainerPtr _sprite;
    std::string _name;
};

}  // namespace common
