#pragma once

#include <memory>
#include <string>

#include "platform/display/Image.h"

namespace platform {
class BitmapData;
class TextureSource;
}  // namespace platform

namespace common {

// A decoded picture on the display list: an instance of a picture class of an asset library, or a
// picture downloaded by address. Keeps the CPU pixels beside the texture for callers that read
// them (ball textures, cue pictures).
class Bitmap : public platform::Image {
  public:
    // The key under which pictures that belong to no library class are pooled.
    static constexpr const char* ANONYMOUS_CLASS = "Bitmap";

    Bitmap(std::string className, std::shared_ptr<const platform::BitmapData> bitmapData,
           std::shared_ptr<platform::TextureSource> texture);
    // A picture of no class: its own texture is made from the pixels.
    explicit Bitmap(std::shared_ptr<const platform::BitmapData> bitmapData);

    // The qualified class name, or ANONYMOUS_CLASS.
    const std::string& className() const { return _className; }
    const std::shared_ptr<const platform::BitmapData>& bitmapData() const { return _bitmapData; }

  private:
    std::string _className;
    std::shared_ptr<const platform::BitmapData> _bitmapData;
};

}  // namespace common
