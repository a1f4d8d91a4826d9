#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/DrawMatrix.h"

namespace platform {

struct Shape;

// Anti-aliasing of vector drawing: none, Cairo's default, or its best.
enum class DrawQuality { None, Normal, Best };

struct BitmapRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A 32-bit picture on the CPU. Pixels are kept as straight (not premultiplied) alpha, four bytes
// R, G, B, A per pixel, rows top first with no padding, so the GPU side can upload `rgba()` as it is
// and what a caller writes with setPixel32 reads back unchanged. Colours in the API are 0xAARRGGBB.
class BitmapData {
  public:
    BitmapData() = default;
    // A bitmap of width x height filled with `fillColor` (transparent black by default).
    // Negative sizes count as 0.
    BitmapData(int width, int height, uint32_t fillColor = 0);

    // Copies straight-alpha RGBA rows `stride` bytes apart (0: packed); bottomUp for rows read
    // back from GL, which come last row first.
    static BitmapData fromRgba(const uint8_t* rgba, int width, int height, int stride = 0,
                               bool bottomUp = false);

    int width() const { return _width; }
    int height() const { return _height; }
    // Bytes from one row to the next.
    int stride() const { return _width * 4; }
    bool empty() const { return _width == 0 || _height == 0; }
    BitmapRect rect() const { return {0, 0, _width, _height}; }

    const uint8_t* rgba() const { return _pixels.data(); }
    uint8_t* rgba() { return _pixels.data(); }
    // Raised by every change, so an uploaded texture can tell it is stale. Direct writes through
    // rgba() must call markDirty() themselves.
    uint64_t version() const { return _version; }
    void markDirty() { ++_version; }

    // 0xAARRGGBB; 0 outside the bitmap.
    uint32_t getPixel32(int x, int y) const;
    // 0xRRGGBB, alpha dropped.
    uint32_t getPixel(int x, int y) const;
    // Writes outside the bitmap are ignored.
    void setPixel32(int x, int y, uint32_t argb);
    // Sets the colour and keeps the pixel's alpha.
    void setPixel(int x, int y, uint32_t rgb);

    void fill(uint32_t argb);
    // Clipped to the bitmap.
    void fillRect(BitmapRect r, uint32_t argb);

    // Copies src's area `from` to (destX, destY), clipped on both sides. With mergeAlpha the
    // source is laid over what is there (source-over); without, the pixels are replaced.
    void copyPixels(const BitmapData& src, BitmapRect from, int destX, int destY, bool mergeAlpha = false);

    // Pixels of an area as 0xAARRGGBB values, row after row (clipped to the bitmap).
    std::vector<uint32_t> getVector(BitmapRect r) const;
    // Writes 0xAARRGGBB values into an area row after row; stops at the end of either.
    void setVector(BitmapRect r, const std::vector<uint32_t>& argb);

    // Draws the shape over the bitmap through `m`, its filters included. When the best quality
    // fails in Cairo the shape is drawn again at normal quality.
    void draw(const Shape& shape, const DrawMatrix& m = {}, DrawQuality quality = DrawQuality::Best);
    // Lays another bitmap over this one through `m` (source-over), bilinear when smoothing.
    void drawBitmap(const BitmapData& src, const DrawMatrix& m = {}, bool smoothing = true);

    // PNG files keep the straight alpha exactly. Load gives false (and leaves the bitmap alone) on
    // a missing, broken or oversized file (PngDecoder's cap); errors are logged.
    bool savePng(const std::string& path) const;
    bool loadPng(const std::string& path);
    static BitmapData fromPngFile(const std::string& path);

    bool operator==(const BitmapData& o) const {
        return _width == o._width && _height == o._height && _pixels == o._pixels;
    }

  private:
    BitmapRect clip(BitmapRect r) const;

    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 1;
};

}  // namespace platform
