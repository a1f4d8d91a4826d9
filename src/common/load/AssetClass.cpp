/*
 * Builds the immutable class records of an asset library and makes display objects from the
 * picture ones. The factories fill a private object and return it as pointer to const, so a record
 * does not change once it is shared.
 */
#include "common/load/AssetClass.h"

#include "common/load/Bitmap.h"
#include "platform/audio/SoundClip.h"
#include "platform/display/Texture.h"
#include "platform/draw/BitmapData.h"

namespace common {

std::shared_ptr<const AssetClass> AssetClass::picture(std::string name,
                                                      std::shared_ptr<const platform::BitmapData> bitmap,
                                                      uint64_t byteSize) {
    // Plain new is used because the constructor is private and std::make_shared could not reach
    // it.
    std::shared_ptr<AssetClass> c(new AssetClass());
    c->_name = std::move(name);
    c->_kind = Kind::Picture;
    c->_byteSize = byteSize;
    // A null or empty bitmap leaves the texture null, and newInstance() then returns null for this
    // class too.
    if (bitmap && !bitmap->empty()) {
        c->_texture = platform::TextureSource::fromRgba(bitmap->rgba(), bitmap->width(), bitmap->height(),
                                                        bitmap->stride());
        c->_texture->debugName = c->_name;
    }
    // Moved last, since the texture above is made from the same bitmap.
    c->_bitmap = std::move(bitmap);
    return c;
}

std::shared_ptr<const AssetClass> AssetClass::sound(std::string name,
                                                    std::shared_ptr<const platform::SoundClip> clip,
                                                    uint64_t byteSize) {
    std::shared_ptr<AssetClass> c(new AssetClass());
    c->_name = std::move(name);
    c->_kind = Kind::Sound;
    c->_byteSize = byteSize;
    c->_sound = std::move(clip);
    return c;
}

// Each call makes a separate Bitmap, but the instances share this record's pixels and texture
// source.
platform::DisplayObjectPtr AssetClass::newInstance() const {
    if (_kind != Kind::Picture || !_texture) return nullptr;
    return std::make_shared<Bitmap>(_name, _bitmap, _texture);
}

}  // namespace common
