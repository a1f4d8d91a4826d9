#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/draw/PngDecoder.h"

namespace platform {

// Reads JPEG pictures (libjpeg) into the same straight-alpha RGBA form as PngDecoder. The header
// is checked against the caller's side limit before any pixel is allocated.
class JpegDecoder {
  public:
    // True for bytes that begin like a JPEG file (SOI marker).
    static bool looksLikeJpeg(const uint8_t* data, size_t size);
    // True with the picture, or false with a reason and `out` untouched.
    static bool decode(const uint8_t* data, size_t size, uint32_t maxSide, PngDecoder::Image& out,
                       std::string& error);
    // The same for a file of at most maxFileBytes.
    static bool decodeFile(const std::string& path, size_t maxFileBytes, uint32_t maxSide,
                           PngDecoder::Image& out, std::string& error);
};

}  // namespace platform
