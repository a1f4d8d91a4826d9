#pragma once

#include <memory>
#include <string>

#include "platform/display/Image.h"

namespace common {

// Single images of the store's textures; nothing is pooled, every image shares its texture.
class ImagePool {
  public:
    // An image of the texture; an unknown name gives an empty image and a trace line.
    static std::shared_ptr<platform::Image> getImageByTextureName(const std::string& name);
    // Off its parent, its texture let go; null does nothing. A region of a shared atlas only
    // drops this image's reference, never the atlas.
    static void releaseImage(platform::Image* image);
    static void clearImage(platform::Image* image) { releaseImage(image); }
};

}  // namespace common
