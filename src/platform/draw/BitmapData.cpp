/*
 * Pixel storage and drawing for a picture held as straight-alpha RGBA bytes. Areas are cut to the
 * bitmap by clip() before the byte loops run, so those loops need no bounds checks per pixel.
 * Vector shapes and transformed bitmaps take a longer path: the pixels become premultiplied words,
 * Cairo draws on those, and the words it changed are turned back into bytes. Writing pixels raises
 * _version, so a holder of an uploaded copy can notice. Failures in Cairo or PNG coding are
 * logged; the drawing methods report nothing to the caller.
 */
#include "platform/draw/BitmapData.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "platform/draw/PngDecoder.h"
#include "platform/draw/Shape.h"

namespace platform {

namespace {

// Shifts keep the stored order independent of the host: 0x80FF4010 becomes the bytes FF 40 10 80.
inline void putArgb(uint8_t* p, uint32_t c) {
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
    p[3] = static_cast<uint8_t>(c >> 24);
}

inline uint32_t readArgb(const uint8_t* p) {
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

// Straight-alpha source-over of one pixel, rounded.
inline void blendOver(uint8_t* d, const uint8_t* s) {
    unsigned sa = s[3];
    if (sa == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    if (sa == 0) return;
    unsigned da = d[3];
    // Keeping the extra factor of 255 lets each colour be rounded once. Red at alpha 128 over
    // opaque blue: 128 * 255 + 255 * 127 = 65025, which gives red 128, blue 127 and alpha 255.
    // Numerators stay under 17 million, so 32 bits suffice.
    unsigned outA255 = sa * 255 + da * (255 - sa);  // alpha scaled by 255
    if (outA255 == 0) {
        std::memset(d, 0, 4);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        unsigned num = s[i] * sa * 255 + d[i] * da * (255 - sa);
        d[i] = static_cast<uint8_t>((num + outA255 / 2) / outA255);
    }
    d[3] = static_cast<uint8_t>((outA255 + 127) / 255);
}

}  // namespace

BitmapData::BitmapData(int width, int height, uint32_t fillColor)
    : _width(std::max(0, width)), _height(std::max(0, height)) {
    // resize() zeroes the bytes, which is already transparent black, so a fill colour of 0 needs
    // no second pass.
    _pixels.resize(size_t(_width) * size_t(_height) * 4);
    if (fillColor != 0) fill(fillColor);
}

BitmapData BitmapData::fromRgba(const uint8_t* rgba, int width, int height, int stride, bool bottomUp) {
    BitmapData b(width, height);
    // A null source yields a transparent bitmap of the requested size, not an empty one.
    if (!rgba || b.empty()) return b;
    if (stride <= 0) stride = b.stride();
    for (int y = 0; y < b._height; ++y) {
        // With 3 bottom-up rows, y = 0 reads source row 2. Padding beyond the packed row is left
        // behind.
        const uint8_t* row = rgba + size_t(bottomUp ? b._height - 1 - y : y) * size_t(stride);
        std::memcpy(&b._pixels[size_t(y) * b.stride()], row, size_t(b.stride()));
    }
    return b;
}

BitmapRect BitmapData::clip(BitmapRect r) const {
    // In 64 bits: a rectangle far out (x near INT_MAX plus a width) must not overflow.
    const int64_t x0 = std::clamp<int64_t>(r.x, 0, _width), y0 = std::clamp<int64_t>(r.y, 0, _height);
    // A start left of the bitmap costs width: x = -5 with width 10 gives the edges 0 and 5, so
    // width 5. Negative sizes count as 0, and an area wholly outside ends with equal edges.
    const int64_t x1 = std::clamp<int64_t>(int64_t(r.x) + std::max(0, r.width), 0, _width);
    const int64_t y1 = std::clamp<int64_t>(int64_t(r.y) + std::max(0, r.height), 0, _height);
    return {int(x0), int(y0), int(std::max<int64_t>(0, x1 - x0)), int(std::max<int64_t>(0, y1 - y0))};
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return readArgb(&_pixels[(size_t(y) * _width + x) * 4]);
}

uint32_t BitmapData::getPixel(int x, int y) const {
    return getPixel32(x, y) & 0xFFFFFFu;
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    putArgb(&_pixels[(size_t(y) * _width + x) * 4], argb);
    ++_version;
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(size_t(y) * _width + x) * 4];
    putArgb(p, (uint32_t(p[3]) << 24) | (rgb & 0xFFFFFFu));
    ++_version;
}

void BitmapData::fill(uint32_t argb) {
    fillRect(rect(), argb);
}

void BitmapData::fillRect(BitmapRect r, uint32_t argb) {
    r = clip(r);
    uint8_t px[4];
    putArgb(px, argb);
    for (int y = r.y; y < r.y + r.height; ++y) {
        uint8_t* row = &_pixels[(size_t(y) * _width + r.x) * 4];
        for (int x = 0; x < r.width; ++x) std::memcpy(row + x * 4, px, 4);
    }
    ++_version;
}

void BitmapData::copyPixels(const BitmapData& src, BitmapRect from, int destX, int destY, bool mergeAlpha) {
    // Clip against the source first, then move the destination by what was cut off.
    BitmapRect s = src.clip(from);
    if (s.width == 0 || s.height == 0) return;
    // With from.x = -2, width 5 and destX = 10, the source keeps 3 columns from 0 and dx becomes
    // 12.
    const int64_t dx = int64_t(destX) + s.x - from.x, dy = int64_t(destY) + s.y - from.y;
    // What passes lies between -s.width and _width, so the casts to int lose nothing.
    if (dx <= -int64_t(s.width) || dx >= _width || dy <= -int64_t(s.height) || dy >= _height) return;
    destX = int(dx);
    destY = int(dy);
    BitmapRect d = clip({destX, destY, s.width, s.height});
    // Columns cut off at the destination are skipped in the source too: destX = -3 gives d.x = 0
    // and moves sx on by 3.
    int sx = s.x + (d.x - destX), sy = s.y + (d.y - destY);
    if (d.width == 0 || d.height == 0) return;
    // A copy from the bitmap onto itself may overlap: go through a temporary.
    const BitmapData* from2 = &src;
    BitmapData tmp;
    // memcpy must not see overlapping memory, and a downward move would read rows already
    // overwritten.
    if (&src == this) {
        tmp = src;
        from2 = &tmp;
    }
    for (int y = 0; y < d.height; ++y) {
        const uint8_t* sr = &from2->_pixels[(size_t(sy + y) * from2->_width + sx) * 4];
        uint8_t* dr = &_pixels[(size_t(d.y + y) * _width + d.x) * 4];
        if (!mergeAlpha) {
            std::memcpy(dr, sr, size_t(d.width) * 4);
        } else {
            for (int x = 0; x < d.width; ++x) blendOver(dr + x * 4, sr + x * 4);
        }
    }
    ++_version;
}

// An area reaching outside yields fewer values: x = -1 with width 3 gives two per row. setVector()
// clips the same way, so the same rectangle puts the list back in place.
std::vector<uint32_t> BitmapData::getVector(BitmapRect r) const {
    r = clip(r);
    std::vector<uint32_t> out;
    out.reserve(size_t(r.width) * r.height);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            out.push_back(readArgb(&_pixels[(size_t(y) * _width + x) * 4]));
    return out;
}

void BitmapData::setVector(BitmapRect r, const std::vector<uint32_t>& argb) {
    r = clip(r);
    size_t i = 0;
    for (int y = r.y; y < r.y + r.height && i < argb.size(); ++y)
        for (int x = r.x; x < r.x + r.width && i < argb.size(); ++x)
            putArgb(&_pixels[(size_t(y) * _width + x) * 4], argb[i++]);
    ++_version;
}

bool BitmapData::savePng(const std::string& path) const {
    if (empty()) {
        std::cerr << "[draw] cannot save an empty bitmap to " << path << "\n";
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(_width);
    img.height = static_cast<png_uint_32>(_height);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, path.c_str(), 0, _pixels.data(), stride(), nullptr)) {
        std::cerr << "[draw] PNG write failed for " << path << ": " << img.message << "\n";
        return false;
    }
    return true;
}

bool BitmapData::loadPng(const std::string& path) {
    PngDecoder::Image img;
    std::string why;
    // Decoding into a separate image leaves this bitmap untouched on refusal. Size and pixels are
    // then replaced together, because indexing relies on width * height * 4 bytes.
    if (!PngDecoder::decodeFile(path, img, why)) {
        std::cerr << "[draw] PNG " << path << " refused: " << why << "\n";
        return false;
    }
    _width = img.width;
    _height = img.height;
    _pixels = std::move(img.rgba);
    ++_version;
    return true;
}

// A refused file shows up as an empty() result, since the return value is not passed on.
BitmapData BitmapData::fromPngFile(const std::string& path) {
    BitmapData b;
    b.loadPng(path);
    return b;
}

}  // namespace platform

// ---- drawing through Cairo ----

namespace platform {

namespace {

// Cairo keeps premultiplied 0xAARRGGBB words; we keep straight RGBA bytes.
std::vector<uint32_t> toPremultiplied(const BitmapData& b) {
    std::vector<uint32_t> out(size_t(b.width()) * b.height());
    const uint8_t* p = b.rgba();
    for (size_t i = 0; i < out.size(); ++i, p += 4) {
        unsigned a = p[3];
        // Rounds to nearest: 128 at alpha 128 becomes 64. Low alpha loses much: 200 at alpha 1
        // becomes 1 and would come back as 255, hence the comparison in fromPremultiplied().
        unsigned r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, bl = (p[2] * a + 127) / 255;
        out[i] = (a << 24) | (r << 16) | (g << 8) | bl;
    }
    return out;
}

// Writes back only the pixels Cairo changed, so untouched translucent pixels keep their exact
// straight values.
void fromPremultiplied(BitmapData& b, const std::vector<uint32_t>& before,
                       const std::vector<uint32_t>& after) {
    uint8_t* p = b.rgba();
    for (size_t i = 0; i < after.size(); ++i, p += 4) {
        uint32_t w = after[i];
        if (w == before[i]) continue;
        unsigned a = w >> 24;
        // Zero alpha holds no colour to recover, and the divisions below need a divisor.
        if (a == 0) {
            p[0] = p[1] = p[2] = p[3] = 0;
            continue;
        }
        unsigned r = (w >> 16) & 255, g = (w >> 8) & 255, bl = w & 255;
        // Adding a / 2 rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128. The cap covers
        // a component larger than its alpha.
        p[0] = uint8_t(std::min(255u, (r * 255 + a / 2) / a));
        p[1] = uint8_t(std::min(255u, (g * 255 + a / 2) / a));
        p[2] = uint8_t(std::min(255u, (bl * 255 + a / 2) / a));
        p[3] = uint8_t(a);
    }
    b.markDirty();
}

// Owns the words and the surface that points straight into them. The destructor body drops the
// surface before the vector is freed; a copy would destroy the same surface twice.
struct CairoImage {
    std::vector<uint32_t> words;
    cairo_surface_t* surface = nullptr;
    CairoImage(std::vector<uint32_t> w, int width, int height) : words(std::move(w)) {
        surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(words.data()),
                                                      CAIRO_FORMAT_ARGB32, width, height, width * 4);
    }
    ~CairoImage() { cairo_surface_destroy(surface); }
    CairoImage(const CairoImage&) = delete;
    CairoImage& operator=(const CairoImage&) = delete;
};

void setMatrix(cairo_t* cr, const DrawMatrix& m) {
    cairo_matrix_t cm;
    // Cairo takes the numbers in the order of DrawMatrix's fields. The result replaces the
    // context's matrix and is not multiplied into it.
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// Renders the graphics into `target` (premultiplied words); false when Cairo reports an error.
bool renderGraphics(const Graphics& g, BitmapData& target, const DrawMatrix& m, DrawQuality q) {
    std::vector<uint32_t> before = toPremultiplied(target);
    // The constructor takes its words by value, so `before` stays unchanged for the comparison
    // afterwards.
    CairoImage img(before, target.width(), target.height());
    cairo_t* cr = cairo_create(img.surface);
    cairo_set_antialias(cr, q == DrawQuality::None   ? CAIRO_ANTIALIAS_NONE
                            : q == DrawQuality::Best ? CAIRO_ANTIALIAS_BEST
                                                     : CAIRO_ANTIALIAS_DEFAULT);
    setMatrix(cr, m);
    g.render(cr);
    // Cairo errors stick to the context, so one check covers all the calls above, but it must
    // precede the destroy. The flush completes pending drawing before the words are read.
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(img.surface);
    if (st != CAIRO_STATUS_SUCCESS) return false;
    fromPremultiplied(target, before, img.words);
    return true;
}

}  // namespace

void BitmapData::draw(const Shape& shape, const DrawMatrix& m, DrawQuality quality) {
    if (empty() || shape.graphics.empty()) return;
    // Filters work on the shape alone, then the result is laid over the bitmap.
    BitmapData layer;
    BitmapData* target = this;
    if (!shape.filters.empty()) {
        layer = BitmapData(_width, _height);
        target = &layer;
    }
    // A failed pass returns before writing anything back, so the second attempt starts from the
    // same pixels.
    if (!renderGraphics(shape.graphics, *target, m, quality)) {
        std::cerr << "[draw] vector drawing failed at quality " << int(quality) << ", drawing it plainly\n";
        if (target == &layer) layer.fill(0);
        if (!renderGraphics(shape.graphics, *target, m, DrawQuality::Normal)) {
            std::cerr << "[draw] vector drawing failed\n";
            return;
        }
    }
    if (target == &layer) {
        // Each filter works on the result of the one before, so their order counts. The layer goes
        // on at (0, 0) because `m` was already applied while rendering.
        for (const GlowFilter& f : shape.filters) f.apply(layer);
        copyPixels(layer, layer.rect(), 0, 0, true);
    }
    ++_version;
}

void BitmapData::drawBitmap(const BitmapData& src, const DrawMatrix& m, bool smoothing) {
    if (empty() || src.empty()) return;
    // A shift by whole pixels needs no resampling, and blending the bytes directly avoids the
    // rounding of premultiplied words. A shift of 2.5 goes through Cairo.
    if (m.isTranslationOnly() && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty)) {
        copyPixels(src, src.rect(), int(m.tx), int(m.ty), true);
        return;
    }
    CairoImage source(toPremultiplied(src), src.width(), src.height());
    std::vector<uint32_t> before = toPremultiplied(*this);
    CairoImage img(before, _width, _height);
    cairo_t* cr = cairo_create(img.surface);
    setMatrix(cr, m);
    // Cairo ties the source to the user space in force at this call, so the matrix has to be set
    // first.
    cairo_set_source_surface(cr, source.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, src.width(), src.height());
    cairo_fill(cr);
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(img.surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        std::cerr << "[draw] bitmap drawing failed\n";
        return;
    }
    fromPremultiplied(*this, before, img.words);
}

}  // namespace platform
