/*
 * Turns a ball's number and render type into a wrap bitmap and then a texture, and loads the
 * shadow and highlight pictures on first use. A texture request goes through the texture cache,
 * then the bitmap cache, and only then composes the wrap from the mask and the glyph strip. A
 * failed load is remembered like a good one, so a missing picture is reported once and the balls
 * are drawn plainer. The caches are filled without locking, so one object must not be used from
 * two threads at once.
 */
#include "billiard/view/scene3d/comps/View3DUtils.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/draw/BitmapData.h"

namespace billiard {

namespace {

// Plain wraps keep the mask's 2:1 shape when the mask itself is missing.
constexpr int kFallbackW = 32, kFallbackH = 16;

}  // namespace

View3DUtils::View3DUtils(BallPictureSource pictures, BallErrorSink onError)
    : pictures_(std::move(pictures)), onError_(std::move(onError)) {}

// Keys stay distinct only for numbers 0 to 99: number 5 with type 1 gives "105", and so would
// number 105 with type 0.
std::string View3DUtils::textureKey(int number, int renderType) {
    return std::to_string(renderType * 100 + number);
}

void View3DUtils::loadWrapPictures() {
    if (wrapLoaded_) return;
    // Set before the pictures are asked for, so a failed load is not tried or reported again for
    // the next ball.
    wrapLoaded_ = true;
    if (pictures_) {
        mask_ = pictures_("view.BallMask3D");
        strip_ = pictures_("view.BallNumber");
    }
    if (!mask_ || mask_->empty()) {
        // An empty picture is dropped like a missing one, so getBallData only has to test whether
        // the optional is set.
        mask_.reset();
        if (onError_) onError_("View3DUtils: no picture view.BallMask3D, the balls are plain colours");
    }
    if (!strip_ || strip_->empty()) {
        strip_.reset();
        if (onError_) onError_("View3DUtils: no picture view.BallNumber, the balls carry no numbers");
    }
}

// The reference stays valid as the cache grows, because a std::map does not move its entries and
// nothing here erases them.
const BallBitmap& View3DUtils::getBallData(int number, int renderType) {
    const std::string key = textureKey(number, renderType);
    if (auto it = bitmaps_.find(key); it != bitmaps_.end()) return it->second;
    loadWrapPictures();
    const BallBitmap* mask = mask_ ? &*mask_ : nullptr;
    const BallBitmap* strip = strip_ ? &*strip_ : nullptr;
    BallBitmap wrap;
    // Tested before the render type, so ball 0 stays ivory even with type 2 or 3.
    if (number == 0) {
        wrap = BallTextures::plain(mask, 0xFF000000u | IVORY, kFallbackW, kFallbackH);
    } else if (renderType == 2) {
        wrap = BallTextures::plain(mask, BallTextures::PLAIN_RED, kFallbackW, kFallbackH);
    } else if (renderType == 3) {
        wrap = BallTextures::plain(mask, BallTextures::PLAIN_YELLOW, kFallbackW, kFallbackH);
    } else {
        // On a mask twice as wide as high this puts the glyph at the wrap's centre, the point a
        // reset view turns towards the camera.
        int gx = 0, gy = 0;
        // The strip's width serves as the glyph's side. With a 32 by 16 mask and a strip 8 wide,
        // half of 16 - 8 is 4, so gx is 4 + 8 = 12 and gy is 4; the glyph's centre lands on (16,
        // 8).
        if (mask && strip) {
            const int w = mask->width(), h = mask->height(), g = strip->width();
            gx = BallTextures::halfDown(h - g) + w / 4;
            gy = BallTextures::halfDown(h - g);
        }
        wrap = BallTextures::numbered(mask, strip, number, gx, gy, kFallbackW, kFallbackH);
    }
    return bitmaps_.emplace(key, std::move(wrap)).first->second;
}

platform::TexturePtr View3DUtils::toTexture(const BallBitmap& b, const std::string& name) {
    if (b.empty()) return nullptr;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(b.width()) * static_cast<size_t>(b.height()) * 4);
    size_t i = 0;
    for (std::uint32_t p : b.pixels()) {
        // Pixels are packed as alpha, red, green, blue from the top byte down, while the texture
        // wants red first: 0xFF102030 becomes the bytes 10 20 30 FF.
        rgba[i++] = static_cast<std::uint8_t>(p >> 16);
        rgba[i++] = static_cast<std::uint8_t>(p >> 8);
        rgba[i++] = static_cast<std::uint8_t>(p);
        rgba[i++] = static_cast<std::uint8_t>(p >> 24);
    }
    auto src = platform::TextureSource::fromRgba(rgba.data(), b.width(), b.height());
    src->debugName = name;
    return std::make_shared<platform::Texture>(src);
}

platform::TexturePtr View3DUtils::ballTexture(int number, int renderType) {
    const std::string key = textureKey(number, renderType);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    auto tex = toTexture(getBallData(number, renderType), "ball" + key);
    textures_.emplace(key, tex);
    return tex;
}

platform::TexturePtr View3DUtils::picture(const std::string& name,
                                          std::optional<platform::TexturePtr>& slot) {
    // The slot has three states: unset means not asked yet, set to null means known to be missing,
    // and set to a texture means loaded.
    if (slot) return *slot;
    std::optional<BallBitmap> pic;
    if (pictures_) pic = pictures_(name);
    if (!pic || pic->empty()) {
        slot = nullptr;
        if (onError_) onError_("View3DUtils: no picture " + name + ", the balls are drawn without it");
        return nullptr;
    }
    slot = toTexture(*pic, name);
    return *slot;
}

platform::TexturePtr View3DUtils::shadowTexture() {
    return picture("view.BallShadow", shadow_);
}

platform::TexturePtr View3DUtils::highlightTexture() {
    return picture("view.BallHighLight", highlight_);
}

BallPictureSource View3DUtils::libraryFolder(const std::string& dir) {
    // The folder name is captured by value because the returned function outlives this call.
    return [dir](const std::string& name) -> std::optional<BallBitmap> {
        const std::filesystem::path path = std::filesystem::path(dir) / (name + ".png");
        std::error_code ec;
        // The error_code form does not throw, so a path that cannot be examined counts as a
        // missing picture.
        if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
        platform::BitmapData bmp = platform::BitmapData::fromPngFile(path.string());
        if (bmp.empty()) return std::nullopt;
        BallBitmap out(bmp.width(), bmp.height());
        out.setVector(out.rect(), bmp.getVector(bmp.rect()));
        return out;
    };
}

std::string View3DUtils::defaultLibraryDir() {
    // A variable that is set but empty is treated as unset.
    if (const char* env = std::getenv("ORVANTA_ASSETS"); env && *env)
        return (std::filesystem::path(env) / "library").string();
#ifdef ORVANTA_BUILD_ASSETS_DIR
    return std::string(ORVANTA_BUILD_ASSETS_DIR) + "/library";
#else
    return "assets/library";
#endif
}

}  // namespace billiard
