#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "billiard/ball/BallBitmap.h"
#include "billiard/ball/BallTextures.h"
#include "platform/display/Texture.h"

namespace billiard {

// The pictures of the 3D balls: each ball's wrap, composed at run time from the mask
// "view.BallMask3D" (blue weighs a solid's colour, green a stripe's band, against ivory) and the
// glyph strip "view.BallNumber", and the shadow and highlight pictures. Each wrap is composed once
// per key and kept with its texture for the life of this object.
class View3DUtils {
  public:
    static constexpr int BALL_SHADOW_WIDTH = 64;
    static constexpr int BALL_HIGHLIGHT_WIDTH = 32;
    static constexpr int BALL_SEGMENTS_W = 30;
    static constexpr int BALL_SEGMENTS_H = 20;
    static constexpr std::uint32_t BLACK = BallTextures::BLACK;
    static constexpr std::uint32_t IVORY = BallTextures::IVORY;

    // `pictures` finds the library pictures by class name (asked on first use); what is missing
    // is reported once through `onError` and drawn plainer: no mask gives plain colours, no strip
    // no numbers, no shadow or highlight picture leaves that part out.
    explicit View3DUtils(BallPictureSource pictures, BallErrorSink onError = {});

    // The cache key: the text of renderType * 100 + number ("105" for ball 5, render type 1).
    static std::string textureKey(int number, int renderType);
    // The wrap of a ball: number 0 ivory whatever its render type, render type 2 plain red, 3 plain
    // yellow, anything else numbered.
    const BallBitmap& getBallData(int number, int renderType);
    // The wrap as a texture; one per key.
    platform::TexturePtr ballTexture(int number, int renderType);
    // nullptr when the picture is missing.
    platform::TexturePtr shadowTexture();
    platform::TexturePtr highlightTexture();

    // Library pictures read from "<dir>/<name>.png" as the art build writes them.
    static BallPictureSource libraryFolder(const std::string& dir);
    // $ORVANTA_ASSETS/library when set, else the build's own art.
    static std::string defaultLibraryDir();
    static platform::TexturePtr toTexture(const BallBitmap& bitmap, const std::string& name);

  private:
    void loadWrapPictures();
    platform::TexturePtr picture(const std::string& name, std::optional<platform::TexturePtr>& slot);

    BallPictureSource pictures_;
    BallErrorSink onError_;
    bool wrapLoaded_ = false;
    std::optional<BallBitmap> mask_, strip_;
    std::map<std::string, BallBitmap> bitmaps_;
    std::map<std::string, platform::TexturePtr> textures_;
    std::optional<platform::TexturePtr> shadow_, highlight_;
};

}  // namespace billiard
