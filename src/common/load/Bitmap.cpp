/*
 * Builds picture display objects either over a texture source shared with a library class or over
 * one made from their own pixels. Missing or empty pixels give a null texture rather than an
 * error.
 */
#include "common/load/Bitmap.h"

#include "platform/display/Texture.h"
#include "platform/draw/BitmapData.h"

namespace common {

namespace {
platform::TexturePtr textureOf(const std::shared_ptr<platform::TextureSource>& source) {
    return source ? std::make_shared<platform::Texture>(source) : nullptr;
}
std::shared_ptr<platform::TextureSource> sourceOf(const std::shared_ptr<const platform::BitmapData>& bmp) {
    if (!bmp || bmp->empty()) return nullptr;
    return platform::TextureSource::fromRgba(bmp->rgba(), bmp->width(), bmp->height(), bmp->stride());
}
}  // namespace

// An empty class name becomes ANONYMOUS_CLASS, so className() is not empty for such pictures.
Bitmap::Bitmap(std::string className, std::shared_ptr<const platform::BitmapData> bitmapData,
               std::shared_ptr<platform::TextureSource> texture)
    : platform::Image(textureOf(texture)),
      _className(className.empty() ? ANONYMOUS_CLASS : std::move(className)),
      _bitmapData(std::move(bitmapData)) {}

// bitmapData is copied into both arguments because their evaluation order is not fixed; moving it
// could leave sourceOf() with null.
Bitmap::Bitmap(std::shared_ptr<const platform::BitmapData> bitmapData)
    : Bitmap(ANONYMOUS_CLASS, bitmapData, sourceOf(bitmapData)) {}

}  // namespace common
