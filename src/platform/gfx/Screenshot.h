#pragma once

#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/gfx/PixelImage.h"

namespace platform {

class GlRenderer;
class GpuStage;

// Saves pictures of what the game draws as PNG files under <working dir>/screenshots (the build
// folder when tests run), or under $ORVANTA_SCREENSHOTS when set.
class Screenshot {
  public:
    static std::string directory();
    // Returns the written path, or an empty string when the picture could not be saved.
    static std::string save(const PixelImage& image, const std::string& name,
                            PngCompression compression = PngCompression::Smallest);
    // Renders a tree offscreen at w x h over an opaque colour and saves it.
    static std::string captureTree(GlRenderer& renderer, const DisplayObject& root, int w, int h,
                                   const std::string& name, uint32_t backgroundRgb = 0x000000);
    // Renders the whole stage (all three layers) offscreen at w x h pixels and saves it.
    static std::string captureStage(GlRenderer& renderer, GpuStage& stage, int w, int h,
                                    const std::string& name);
    // Reads back the current frame (call before present) and saves it.
    static std::string captureFrame(GlRenderer& renderer, int w, int h, const std::string& name);
};

}  // namespace platform
