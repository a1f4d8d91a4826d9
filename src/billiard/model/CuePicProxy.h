#pragma once

#include <memory>
#include <string>

#include "platform/display/DisplayContainer.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// Cue pictures. Downloaded cue pictures are not built yet: a cue shows its packaged stick picture
// ("img" + id + "0000", 64 x 512) when the atlases hold one, else the default cue's.
class CuePicProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "CuePicProxy";
    static constexpr const char* PACKAGED_PICTURE = "imgcue00000";
    CuePicProxy();
    ~CuePicProxy() override;
    // The one registered (the last one made and still alive), or null.
    static CuePicProxy* proxy();

    // A new sprite with the cue's picture placed at (-32, -32); empty when the picture is not
    // loaded.
    std::shared_ptr<platform::Sprite> getCueSprite(const std::string& pId) const;
    // Detaches the sprite and drops its children.
    void releaseCueSprite(const std::shared_ptr<platform::Sprite>& sprite) const;
};

}  // namespace billiard
