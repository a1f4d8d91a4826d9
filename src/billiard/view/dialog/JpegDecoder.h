#pragma once

#include <cstddef>
#include <string>

#include "platform/gfx/PixelImage.h"

namespace billiard {

// Reads a baseline or progressive JPEG file into RGBA pixels; empty on failure, for a file over
// kMaxFileBytes or a picture over kMaxSide on either side.
class JpegDecoder {
  public:
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static constexpr int kMaxSide = 2048;
    static platform::PixelImage decodeFile(const std::string& path);
};

}  // namespace billiard
