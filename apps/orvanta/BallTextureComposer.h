#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/gfx/PixelImage.h"

// Paints the 3D ball wraps from the mask and the number strip of the art library: the mask's blue
// channel weights a solid ball's colour against ivory, its green channel a striped ball's band;
// the strip holds the glyphs of balls 1 to 15 as squares from the top.
class BallTextureComposer {
  public:
    // Loads view.BallMask3D.png and view.BallNumber.png from the library folder.
    bool load(const std::string& libraryDir, std::string* error = nullptr);
    // The wrap of a ball (render type 1 numbered, 2 plain red, 3 plain yellow), made once per key.
    const platform::PixelImage& texture(int number, int renderType = 1);

    static constexpr uint32_t IVORY = 0xEEECD3;
    static constexpr uint32_t BLACK = 0x3C2F24;
    static constexpr uint32_t COLORS[8] = {0xFBD31A, 0x4D6BCD, 0xD82A2A, 0x782A82,
                                           0xFD7000, 0x226A1C, 0x7C281C, 0x3C2F24};

  private:
    platform::PixelImage _mask, _strip;
    std::map<int, platform::PixelImage> _cache;
};
