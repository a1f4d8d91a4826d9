#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace billiard {

struct BallRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A 32-bit picture of the ball textures and the software ball renderer: 0xAARRGGBB per pixel,
// straight alpha, rows top first. Kept free of any platform type so the renderer stays in the
// headless core; the display side copies it into a bitmap or a texture.
class BallBitmap {
  public:
    BallBitmap() = default;
    // Negative sizes count as 0.
    BallBitmap(int width, int height, std::uint32_t fillColor = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    BallRect rect() const { return {0, 0, width_, height_}; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

    // 0 (transparent black) outside the picture.
    std::uint32_t getPixel32(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }
    // Writes outside the picture are ignored.
    void setPixel32(int x, int y, std::uint32_t argb) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(x)] = argb;
    }
    void fill(std::uint32_t argb);
    // Writes values row after row into an area clipped to the picture; stops at the end of either.
    void setVector(BallRect r, const std::vector<std::uint32_t>& argb);

    bool operator==(const BallBitmap& o) const = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Finds a picture of the asset library by its class name ("view.BallMask3D"); nothing when the
// library has no such picture.
using BallPictureSource = std::function<std::optional<BallBitmap>(const std::string& name)>;
// Where the ball art reports what it could not do (one line each).
using BallErrorSink = std::function<void(const std::string& line)>;

}  // namespace billiard
