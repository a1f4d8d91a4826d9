/*
 * Checks that PNG reading gives one answer by every route: from a file, from memory and as a
 * bitmap. Good pictures must match byte for byte and damaged ones must come back empty from all
 * three. Saved pictures must also survive the round trip.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../draw/PngSamples.h"
#include "platform/draw/BitmapData.h"
#include "platform/gfx/PixelImage.h"

using namespace platform;
using png_samples::Bytes;

namespace {

// The stream closes on return, so the file is complete when the caller reads it. The caller
// removes it.
std::string writeTemp(const std::string& name, const Bytes& b) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("orvanta_pix_" + std::to_string(::getpid()) + "_" + name + ".png"))
                                 .string();
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

}  // namespace

// Textures and bitmaps come from one decoder: the same file reads the same, and what one refuses
// the other refuses too.
TEST(PixelImagePng, TexturesAndBitmapsShareTheDecoderAndItsCap) {
    const Bytes good = png_samples::make(7, 3);
    const std::string goodPath = writeTemp("good", good);
    const PixelImage fromFile = PixelImage::loadPng(goodPath);
    const PixelImage fromMemory = PixelImage::decodePng(good.data(), good.size());
    const BitmapData bitmap = BitmapData::fromPngFile(goodPath);
    ASSERT_EQ(fromFile.width, 7);
    ASSERT_EQ(fromFile.height, 3);
    EXPECT_EQ(fromFile.rgba, fromMemory.rgba);
    EXPECT_EQ(fromFile.rgba, std::vector<uint8_t>(bitmap.rgba(), bitmap.rgba() + 7 * 3 * 4));
    // Pixel (x, y) is made as (x, y, x + y), so (5, 2) is 05 02 07 with full alpha in front.
    EXPECT_EQ(fromFile.pixel(5, 2), 0xFF050207u);
    std::remove(goodPath.c_str());

    // The 20000 x 2 header claims only 40,000 pixels but has one very long side; 10000 x 10000 has
    // sides half as long but claims 100 million pixels. Cutting 20 bytes takes the 12-byte end
    // chunk and 8 bytes before it.
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"side past the cap", png_samples::withSize(good, 20000, 2)},
        {"pixels past the cap", png_samples::withSize(good, 10000, 10000)},
        {"truncated", Bytes(good.begin(), good.end() - 20)},
        {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
    };
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(PixelImage::decodePng(bytes.data(), bytes.size()).empty());
        const std::string path = writeTemp("bad", bytes);
        EXPECT_TRUE(PixelImage::loadPng(path).empty());
        EXPECT_TRUE(BitmapData::fromPngFile(path).empty());
        std::remove(path.c_str());
    }
}

TEST(PixelImagePng, SavedPicturesReadBackExactly) {
    // Both compressions are lossless; the fast one only trades file size for time.
    for (PngCompression c : {PngCompression::Smallest, PngCompression::Fastest}) {
        PixelImage img;
        img.width = 4;
        img.height = 2;
        // Alpha runs from 10 to 150, so no pixel is opaque and a save that multiplied colour by
        // alpha would not read back exactly.
        for (int i = 0; i < 8; ++i)
            img.rgba.insert(img.rgba.end(),
                            {uint8_t(i * 30), uint8_t(255 - i), uint8_t(i), uint8_t(10 + i * 20)});
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("orvanta_pix_saved_" + std::to_string(::getpid()) + ".png"))
                                     .string();
        ASSERT_TRUE(img.savePng(path, c));
        const PixelImage back = PixelImage::loadPng(path);
        EXPECT_EQ(back.width, 4);
        EXPECT_EQ(back.rgba, img.rgba);
        std::remove(path.c_str());
        // A picture without pixels must be refused, not written as an empty file.
        EXPECT_FALSE(PixelImage{}.savePng(path, c));
    }
}
