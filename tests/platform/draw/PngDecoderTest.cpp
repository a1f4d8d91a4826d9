/*
 * Feeds good, damaged and oversized PNG data to the decoder and checks the picture or the reason
 * for refusal. badPngs() derives its broken files from one good 6 x 5 sample, mostly changing a
 * single thing. Each goes through decode() in memory, decodeFile() from disk and
 * BitmapData::loadPng(), and all three must refuse it. A refusal has to leave the caller's image
 * or bitmap as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "PngSamples.h"
#include "platform/draw/BitmapData.h"
#include "platform/draw/PngDecoder.h"

using namespace platform;
using png_samples::Bytes;

namespace {

// The stream closes when the function returns, so the file is complete for the caller, who also
// has to remove it. A second call with the same name overwrites the first file.
std::string writeTemp(const std::string& name, const Bytes& b) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("orvanta_png_" + std::to_string(::getpid()) + "_" + name + ".png"))
                                 .string();
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

struct BadPng {
    const char* name;
    Bytes bytes;
    const char* reason;  // a part of the error text
};

// Offsets from findChunk point at a chunk's length field: 4 bytes of length and 4 of type come
// before the data, and 4 of checksum after it. That is why data is addressed as offset + 8. Of the
// sizes, 8192 x 8192 has allowed sides but too many pixels, while 4096 x 4096 is just within the
// cap and fails later for lack of data.
std::vector<BadPng> badPngs() {
    const Bytes good = png_samples::make(6, 5);
    const size_t ihdr = png_samples::findChunk(good, "IHDR");
    const size_t idat = png_samples::findChunk(good, "IDAT");
    const size_t iend = png_samples::findChunk(good, "IEND");
    auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    Bytes badSignature = good;
    badSignature[1] = 'Q';
    Bytes headerChecksum = good;
    // The header data is 13 bytes long, so this flips a bit in the checksum itself and leaves the
    // header values valid.
    headerChecksum[ihdr + 8 + 13] ^= 0x01;
    Bytes dataChecksum = good;
    dataChecksum[idat + 8] ^= 0x40;
    Bytes badDeflate = good;
    // The 2-byte zlib header is kept and the deflate data after it is overwritten. The checksum is
    // then corrected, otherwise the file would be refused for that and inflating would not be
    // tested.
    for (size_t i = 0; i < 6; ++i) badDeflate[idat + 8 + 2 + i] = 0xFF;
    png_samples::fixCrc(badDeflate, idat);
    // a chunk after the header whose length says 1.9 GB (libpng would make room for it first)
    Bytes hugeChunk = cut(idat);
    // The first four bytes are the big-endian length 0x74455874 = 1950701684, the number expected
    // in the error text. Just four bytes follow the chunk type.
    hugeChunk.insert(hugeChunk.end(), {0x74, 0x45, 0x58, 0x74, 's', 'P', 'L', 'T', 'x', 0, 0x60, 0x82});
    Bytes endOnly = cut(8);
    endOnly.insert(endOnly.end(), good.begin() + std::ptrdiff_t(iend), good.end());
    return {
        {"no bytes", {}, "empty"},
        {"signature only", cut(8), "header"},
        {"wrong signature", badSignature, "header"},
        {"cut inside the header", cut(ihdr + 12), "truncated PNG: chunk IHDR"},
        {"cut after the header", cut(idat), "header"},
        {"cut inside the pixel data", cut(idat + 12), "truncated PNG: chunk IDAT"},
        {"chunk claiming gigabytes", hugeChunk, "truncated PNG: chunk sPLT claims 1950701684 bytes"},
        {"header checksum wrong", headerChecksum, "header"},
        {"pixel data checksum wrong", dataChecksum, "corrupt"},
        {"pixel data not deflate", badDeflate, "corrupt"},
        {"bit depth 7", png_samples::withHeaderByte(good, 8, 7), "header"},
        {"colour type 5", png_samples::withHeaderByte(good, 9, 5), "header"},
        {"width 0", png_samples::withSize(good, 0, 5), "header"},
        {"wider than a side may be", png_samples::withSize(good, 16385, 1), "unusable size 16385x1"},
        {"taller than a side may be", png_samples::withSize(good, 1, 16385), "unusable size 1x16385"},
        {"more pixels than allowed", png_samples::withSize(good, 8192, 8192), "unusable size 8192x8192"},
        {"the largest header a PNG can hold", png_samples::withSize(good, 0x7FFFFFFF, 0x7FFFFFFF), "header"},
        {"header larger than its data", png_samples::withSize(good, 4096, 4096), "corrupt"},
        {"end chunk only", endOnly, "header"},
    };
}

}  // namespace

TEST(PngDecoder, ReadsWhatLibpngWrites) {
    const Bytes png = png_samples::make(6, 5);
    PngDecoder::Image img;
    std::string err;
    ASSERT_TRUE(PngDecoder::decode(png.data(), png.size(), img, err)) << err;
    ASSERT_EQ(img.width, 6);
    ASSERT_EQ(img.height, 5);
    ASSERT_EQ(img.rgba.size(), 6u * 5 * 4);
    // Pixel (4, 3) starts at byte (3 * 6 + 4) * 4 = 88; the sample holds x in red and y in green.
    const uint8_t* p = &img.rgba[(3 * 6 + 4) * 4];
    EXPECT_EQ((std::vector<uint8_t>{p, p + 4}), (std::vector<uint8_t>{4, 3, 7, 255}));
}

// A long strip is fine as long as it stays within the side and the pixel count.
TEST(PngDecoder, SizeCapIsOneRuleForSidesAndPixels) {
    // The pixel cap is 16777216, met exactly by 16384 x 1024 and 4096 x 4096; one more row or
    // column is refused. The 64-bit fields allow a side of 2^32, which a 32-bit value would wrap
    // to 0.
    struct Size {
        uint64_t w, h;
        bool ok;
    };
    const std::vector<Size> sizes = {
        {1, 1, true},        {16384, 1, true},  {1, 16384, true},  {16384, 1024, true},
        {4096, 4096, true},  {16385, 1, false}, {1, 16385, false}, {16384, 1025, false},
        {4097, 4096, false}, {0, 10, false},    {10, 0, false},    {1ull << 32, 1, false},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(PngDecoder::sizeProblem(s.w, s.h).empty(), s.ok) << s.w << "x" << s.h;

    const Bytes strip = png_samples::make(16384, 1);
    PngDecoder::Image img;
    std::string err;
    ASSERT_TRUE(PngDecoder::decode(strip.data(), strip.size(), img, err)) << err;
    EXPECT_EQ(img.width, 16384);
}

TEST(PngDecoder, CorruptTruncatedAndOversizedFilesAreRefusedWithAReason) {
    for (const BadPng& c : badPngs()) {
        SCOPED_TRACE(c.name);
        PngDecoder::Image img;
        // A marker value: still finding 99 after the failure shows that the output was not
        // written.
        img.width = 99;
        std::string err;
        EXPECT_FALSE(PngDecoder::decode(c.bytes.data(), c.bytes.size(), img, err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_EQ(img.width, 99) << "the output is left alone";

        // the file reader and the bitmap loader are the same decoder
        const std::string path = writeTemp("bad", c.bytes);
        std::string fileErr;
        EXPECT_FALSE(PngDecoder::decodeFile(path, img, fileErr));
        // The wording was checked on the in-memory call, so here some reason is enough.
        EXPECT_FALSE(fileErr.empty());
        BitmapData b(2, 2, 0xFF102030);
        EXPECT_FALSE(b.loadPng(path));
        EXPECT_EQ(b.getPixel32(1, 1), 0xFF102030u);
        std::remove(path.c_str());
    }
}

// A file is read whole, so one longer than any picture within the cap could need is refused unread.
TEST(PngDecoder, FilesLongerThanAnyCappedPictureAreRefusedUnread) {
    const std::string path = writeTemp("long", png_samples::make(2, 2));
    // The file starts as a valid picture and is one byte over the limit, so its length is the
    // ground for refusal.
    std::filesystem::resize_file(path, PngDecoder::MAX_FILE_BYTES + 1);  // sparse: costs no disk
    PngDecoder::Image img;
    std::string err;
    EXPECT_FALSE(PngDecoder::decodeFile(path, img, err));
    EXPECT_NE(err.find("unusable length"), std::string::npos) << err;
    std::remove(path.c_str());
    // With the file gone the same call must report a failed open, keeping the two reasons
    // distinct.
    EXPECT_FALSE(PngDecoder::decodeFile(path, img, err));
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}
