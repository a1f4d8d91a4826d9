#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

namespace platform {
class BitmapData;
class SoundClip;
class TextureSource;
}  // namespace platform

namespace common {

// One class of a loaded asset library, known by its qualified name ("view.BallMask3D",
// "sound.HitCueBall"): a decoded picture or a decoded sound. Libraries hold data only, so a class
// is never code; a picture class makes display objects over one shared texture.
class AssetClass {
  public:
    enum class Kind { Picture, Sound };

    static std::shared_ptr<const AssetClass> picture(std::string name,
                                                     std::shared_ptr<const platform::BitmapData> bitmap,
                                                     uint64_t byteSize);
    static std::shared_ptr<const AssetClass> sound(std::string name,
                                                   std::shared_ptr<const platform::SoundClip> clip,
                                                   uint64_t byteSize);

    const std::string& name() const { return _name; }
    Kind kind() const { return _kind; }
    // Bytes of the file it was decoded from.
    uint64_t byteSize() const { return _byteSize; }

    // Pictures only (null for a sound).
    const std::shared_ptr<const platform::BitmapData>& bitmapData() const { return _bitmap; }
    const std::shared_ptr<platform::TextureSource>& textureSource() const { return _texture; }
    // Sounds only (null for a picture).
    const std::shared_ptr<const platform::SoundClip>& sound() const { return _sound; }

    // A new display object of this class: a Bitmap at the picture's size; null for a sound.
    platform::DisplayObjectPtr newInstance() const;

  private:
    AssetClass() = default;
    std::string _name;
    Kind _kind = Kind::Picture;
    uint64_t _byteSize = 0;
    std::shared_ptr<const platform::BitmapData> _bitmap;
    std::shared_ptr<platform::TextureSource> _texture;
    std::shared_ptr<const platform::SoundClip> _sound;
};

using AssetClassPtr = std::shared_ptr<const AssetClass>;

}  // namespace common
