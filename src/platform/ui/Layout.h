#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;

// Places the items of a layout group inside its size and answers the size the items need.
class Layout {
  public:
    virtual ~Layout() = default;
    struct Result {
        float width = 0, height = 0;
    };
    // explicitW / explicitH are NaN when the group measures itself.
    virtual Result layout(const std::vector<DisplayObject*>& items, float explicitW, float explicitH) = 0;
    // Kind name for traces ("horizontal", "vertical", "tiled", "anchor").
    virtual std::string kind() const = 0;
};

using LayoutPtr = std::shared_ptr<Layout>;

}  // namespace platform
