#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../draw/PngSamples.h"
#include "platform/display/Texture.h"
#include "platform/gfx/PictureDecodes.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path dir = fs::temp_directory_path() / ("orvanta_decodes_" + std::to_string(::getpid()));
    Folder() { fs::create_directories(dir); }
    ~Folder() { fs::remove_all(dir); }
    std::string write(const std::string& name, const png_samples::Bytes& b) const {
        const fs::path p = dir / name;
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return p.string();
    }
};

// A picture decoded ahead is the picture loadPng reads, whichever way its path is written; one
// never asked for ahead, a broken one and a missing one read as loadPng reads them.
TEST(PictureDecodes, AheadOrNotThePictureReadsTheSame) {
    Folder f;
    const std::string a = f.write("a.png", png_samples::make(7, 3));
    const std::string b = f.write("b.png", png_samples::make(2, 5));
    const std::string broken = f.write("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    f.write("notes.txt", {'x'});
    PictureDecodes decodes;
    decodes.prefetchFolder(f.dir);
    decodes.prefetchFolder(f.dir / "none");  // no such folder: nothing
    EXPECT_EQ(decodes.pending(), 3u) << "the folder's pictures only";
    const PixelImage fromA = decodes.take((f.dir / "." / "a.png").string());
    EXPECT_EQ(fromA.rgba, PixelImage::loadPng(a).rgba);
    EXPECT_EQ(fromA.width, 7);
    EXPECT_TRUE(decodes.take(broken).empty());
    EXPECT_TRUE(decodes.take((f.dir / "missing.png").string()).empty());
    EXPECT_EQ(decodes.pending(), 1u);
    // Handed out once: a second take decodes again, to the same picture.
    EXPECT_EQ(decodes.take(a).rgba, fromA.rgba);
    decodes.clear();
    EXPECT_EQ(decodes.pending(), 0u);
    EXPECT_EQ(decodes.take(b).height, 5) << "a dropped decode is decoded when taken";
}

TEST(PictureDecodes, ATextureTakesTheDecodedPixelsOver) {
    PixelImage img;
    img.width = 2;
    img.height = 1;
    img.rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto copied = img.toTextureSource();
    ASSERT_TRUE(copied);
    EXPECT_EQ(img.rgba.size(), 8u) << "the copy leaves the picture as it was";
    const auto taken = std::move(img).toTextureSource();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->pixels(), copied->pixels());
    EXPECT_EQ(taken->width(), 2);
    EXPECT_TRUE(img.empty());
    EXPECT_EQ(TextureSource::adoptRgba({1, 2, 3}, 1, 1), nullptr) << "too few bytes for the size";
}

}  // namespace
