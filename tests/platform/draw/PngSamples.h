#pragma once

// Small PNG files made in memory, and the surgery that damages them, for the decoder's tests.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace png_samples {

using Bytes = std::vector<uint8_t>;

inline uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline void putBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A width x height RGBA picture whose pixel (x, y) is (x, y, x + y, 255), written by libpng.
inline Bytes make(int width, int height) {
    std::vector<uint8_t> px(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &px[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x + y), p[3] = 255;
        }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width);
    img.height = png_uint_32(height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
    Bytes out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

// Offset of the first chunk of that type (its length field), or 0.
inline size_t findChunk(const Bytes& png, const char* type) {
    size_t at = 8;
    while (at + 12 <= png.size()) {
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        at += 12 + be32(&png[at]);
    }
    return 0;
}

// Recomputes the checksum of the chunk at `at`, so that a changed field is read as written.
inline void fixCrc(Bytes& png, size_t at) {
    const uint32_t len = be32(&png[at]);
    putBe32(&png[at + 8 + len], crc32(&png[at + 4], len + 4));
}

// The picture with another size in its header (checksum fixed, pixel data as it was).
inline Bytes withSize(Bytes png, uint32_t width, uint32_t height) {
    const size_t ihdr = findChunk(png, "IHDR");
    putBe32(&png[ihdr + 8], width);
    putBe32(&png[ihdr + 12], height);
    fixCrc(png, ihdr);
    return png;
}

// One header byte (0 width .. 12 interlace) set to a value, checksum fixed.
inline Bytes withHeaderByte(Bytes png, size_t field, uint8_t value) {
    const size_t ihdr = findChunk(png, "IHDR");
    png[ihdr + 8 + field] = value;
    fixCrc(png, ihdr);
    return png;
}

}  // namespace png_samples
