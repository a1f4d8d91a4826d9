#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/PixelImage.h"

namespace billiard {

// Encodes a picture as baseline JPEG (alpha dropped); empty on failure.
class JpegEncoder {
  public:
    static std::vector<uint8_t> encode(const platform::PixelImage& image, int quality = 90);
};

}  // namespace billiard
