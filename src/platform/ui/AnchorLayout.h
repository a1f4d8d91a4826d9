#pragma once

#include "platform/ui/Layout.h"

namespace platform {

// Places each item by its anchor data: edges, or centre offsets; an item anchored on two
// opposite edges is stretched between them. Items without data stay where they are.
class AnchorLayout : public Layout {
  public:
    Result layout(const std::vector<DisplayObject*>& items, float explicitW, float explicitH) override;
    std::string kind() const override { return "anchor"; }
};

}  // namespace platform
