#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Geometry2D.h"

namespace platform {

// What a renderer keeps for a texture source (a GPU texture name, for instance). The display list
// never looks inside; the renderer frees its resources in the destructor.
class TextureGpuData {
  public:
    virtual ~TextureGpuData() = default;
};

// Pixels a texture is made from: either a CPU copy (straight-alpha RGBA, rows top first), which the
// renderer uploads and re-uploads whenever `version` moves, or a size alone for textures the
// renderer fills itself. Shared by every region cut from it.
class TextureSource {
  public:
    TextureSource(int width, int height) : _width(width), _height(height) {}
    // Copies width x height pixels from rows `stride` bytes apart.
    static std::shared_ptr<TextureSource> fromRgba(const uint8_t* rgba, int width, int height,
                                                   int stride = 0);
    // Takes over width x height tightly packed pixels; null when the sizes do not match.
    static std::shared_ptr<TextureSource> adoptRgba(std::vector<uint8_t>&& rgba, int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    std::vector<uint8_t>& editPixels() { return _pixels; }
    // Call after changing the pixels so the renderer uploads them again: all of them, or only an
    // area (areas marked before the next upload are merged).
    void markDirty() {
        ++_version;
        _dirtyAll = true;
    }
    void markDirty(int x, int y, int w, int h);
    uint64_t version() const { return _version; }
    // The area to upload since the last clearDirty(); the whole picture when not known.
    bool dirtyAll() const { return _dirtyAll; }
    void dirtyArea(int& x, int& y, int& w, int& h) const {
        x = _dx0, y = _dy0, w = _dx1 - _dx0, h = _dy1 - _dy0;
    }
    void clearDirty() {
        _dirtyAll = false;
        _dx0 = _dy0 = _dx1 = _dy1 = 0;
    }
    // Smooth sampling (bilinear) or nearest.
    bool smoothing = true;
    std::string debugName;

    std::unique_ptr<TextureGpuData> gpu;  // owned by the renderer

  private:
    int _width, _height;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 1;
    bool _dirtyAll = true;
    int _dx0 = 0, _dy0 = 0, _dx1 = 0, _dy1 = 0;
};

// A region of a source: an atlas entry, a glyph page cell or the whole picture. `frame` gives the
// untrimmed picture when the packer cut off transparent borders: the region is drawn at
// (frame.x, frame.y) inside a frame.width x frame.height box.
class Texture {
  public:
    Texture() = default;
    explicit Texture(std::shared_ptr<TextureSource> source);
    Texture(std::shared_ptr<TextureSource> source, Rect2D region, Rect2D frame = {});

    const std::shared_ptr<TextureSource>& source() const { return _source; }
    const Rect2D& region() const { return _region; }
    const Rect2D& frame() const { return _frame; }
    bool hasFrame() const { return _frame.width > 0 && _frame.height > 0; }
    // Size of the picture in pixels (the frame when trimmed).
    float width() const { return hasFrame() ? _frame.width : _region.width; }
    float height() const { return hasFrame() ? _frame.height : _region.height; }
    // Normalised texture coordinates of the region.
    Rect2D uvRect() const;
    explicit operator bool() const { return _source != nullptr; }

  private:
    std::shared_ptr<TextureSource> _source;
    Rect2D _region;
    Rect2D _frame;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace platform
