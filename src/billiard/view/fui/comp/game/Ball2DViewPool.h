#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "billiard/view/fui/comp/game/Ball2DView.h"
#include "platform/display/Texture.h"
#include "platform/draw/BitmapData.h"

namespace billiard {

class BallRender;

// Free ball icons by key, and the pictures they are drawn with. A key's picture is drawn once
// and shared by its icons; the pool never shrinks and never disposes an icon.
class Ball2DViewPool {
  public:
    // The picture of an icon, 2 x radius pixels square.
    using PictureFn = std::function<platform::TexturePtr(int radius, int number, int renderType)>;
    using ErrorSink = std::function<void(const std::string& line)>;

    // Without a picture function the icons are the flat ball pictures of the bitmap drawing
    // utilities, from the build's ball art.
    explicit Ball2DViewPool(PictureFn picture = {}, ErrorSink onError = {});
    ~Ball2DViewPool();
    Ball2DViewPool(const Ball2DViewPool&) = delete;
    Ball2DViewPool& operator=(const Ball2DViewPool&) = delete;

    // The pool behind Ball2DView's static functions.
    static Ball2DViewPool& shared();

    // "5" for ball 5 numbered, "200" and "300" for the plain red and yellow balls.
    static std::string keyOf(int number, int renderType);
    // 1 to 3 as they are; anything else 1.
    static int knownRenderType(int renderType);

    std::shared_ptr<Ball2DView> get(int number, int renderType = Ball2DView::NUMBERED);
    // An icon already free is not listed twice, so two trays never share one.
    void release(const std::shared_ptr<Ball2DView>& icon);
    size_t freeCount(const std::string& key) const;
    size_t madeCount() const { return _made; }

    platform::TexturePtr picture(int radius, int number, int renderType);
    void error(const std::string& line) const;

  private:
    platform::TexturePtr draw(int radius, int number, int renderType);

    PictureFn _picture;
    ErrorSink _onError;
    std::map<std::string, std::vector<std::shared_ptr<Ball2DView>>> _free;
    std::map<std::string, platform::TexturePtr> _pictures;
    std::unique_ptr<BallRender> _render;
    std::unique_ptr<platform::BitmapData> _gloss;
    size_t _made = 0;
};

}  // namespace billiard
