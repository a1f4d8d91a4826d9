#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The game's one PNG reader (libpng). Every picture, whether it becomes a CPU bitmap or a GPU
// texture, passes the same size cap, so a damaged or hostile header is refused before its pixels
// are allocated.
class PngDecoder {
  public:
    // Longest side accepted (a strip may be long) and the pixels accepted in all (64 MiB decoded).
    static constexpr uint32_t MAX_SIDE = 16384;
    static constexpr uint64_t MAX_PIXELS = uint64_t(4096) * 4096;
    // A file is read whole before it is decoded; no PNG within the pixel cap needs more.
    static constexpr uint64_t MAX_FILE_BYTES = MAX_PIXELS * 4 + (uint64_t(8) << 20);

    // Straight-alpha RGBA, rows top first with no padding.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };

    // True with the picture, or false with a reason and `out` untouched.
    static bool decode(const uint8_t* data, size_t size, Image& out, std::string& error);
    static bool decodeFile(const std::string& path, Image& out, std::string& error);
    // The reason a header of that size is refused, or "" when it is accepted.
    static std::string sizeProblem(uint64_t width, uint64_t height);
};

}  // namespace platform
