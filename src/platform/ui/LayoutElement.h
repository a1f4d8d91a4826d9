#pragma once

#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/display/Texture.h"
#include "platform/ui/AnchorLayoutData.h"
#include "platform/ui/Layout.h"

namespace platform {

// What one node of a layout file becomes: a display object, a layout, anchor data or a texture
// (plain, or with the slice grid of a three- or nine-slice picture).
struct LayoutElement {
    enum class Slices { None, Three, Nine };
    DisplayObjectPtr object;
    LayoutPtr layout;
    AnchorLayoutDataPtr layoutData;
    TexturePtr texture;
    Slices slices = Slices::None;
    Rect2D grid;                  // nine-slice centre, texture pixels
    float first = 0, middle = 0;  // three-slice lengths, texture pixels
    bool horizontal = true;
    bool empty() const { return !object && !layout && !layoutData && !texture; }
};

}  // namespace platform
