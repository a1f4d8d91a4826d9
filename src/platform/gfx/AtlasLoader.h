#pragma once

#include <string>

#include "platform/display/TextureAtlas.h"

namespace platform {

class PictureDecodes;

// Puts the art pipeline's atlases on the GPU: region files as AtlasFile reads them, "<name>.json" naming
// its page pictures beside it and every region's page, x, y, w, h, and optional pivot and
// nine-slice centre.
class AtlasLoader {
  public:
    // Adds the regions to `atlas`. false (with a reason) on a missing or malformed file; regions
    // that point outside their page are skipped and reported, the others still load.
    // Page pictures come from `pictures` when given (decoded ahead), else are decoded here.
    static bool load(const std::string& jsonPath, TextureAtlas& atlas, std::string* error = nullptr,
                     PictureDecodes* pictures = nullptr);
    // Every "*.json" atlas in a folder; false when none loads.
    static bool loadFolder(const std::string& dir, TextureAtlas& atlas, std::string* error = nullptr,
                           PictureDecodes* pictures = nullptr);
    // One picture file as a whole-texture.
    static TexturePtr loadPicture(const std::string& pngPath, PictureDecodes* pictures = nullptr);
};

}  // namespace platform
