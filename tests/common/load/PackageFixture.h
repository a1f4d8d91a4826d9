/*
 * Makes inputs for the loader tests: a throwaway package folder, PNG and WAV bytes, and library
 * manifests as JSON text. Lines from manifestClass() go into manifest(), and such text or raw
 * bytes reach the disk through TempPackage::write(), relative to root.
 */
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/draw/BitmapData.h"

// A package folder of its own under the system's temporary folder, removed at the end.
class TempPackage {
  public:
    TempPackage() {
        static int counter = 0;
        // The process id keeps parallel test runs apart, and the counter keeps the packages of one
        // process apart.
        root = std::filesystem::temp_directory_path() /
               ("orvanta-load-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // An earlier process with the same id may have left a folder behind.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~TempPackage() {
        // The error_code form reports a failed removal instead of throwing, which in a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Two copies would share one folder, and the first destroyed would delete it under the other.
    TempPackage(const TempPackage&) = delete;
    TempPackage& operator=(const TempPackage&) = delete;

    void write(const std::string& rel, const std::vector<uint8_t>& bytes) const {
        auto p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& rel, const std::string& text) const {
        write(rel, std::vector<uint8_t>(text.begin(), text.end()));
    }

    std::filesystem::path root;
};

inline std::vector<uint8_t> readAll(const std::filesystem::path& p) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A PNG of w x h pixels of one colour (0xAARRGGBB).
inline std::vector<uint8_t> pngBytes(int w, int h, uint32_t argb) {
    platform::BitmapData bmp(w, h, argb);
    auto p = std::filesystem::temp_directory_path() /
             ("orvanta-png-" + std::to_string(::getpid()) + "-" + std::to_string(w) + "x" +
              std::to_string(h) + "-" + std::to_string(argb) + ".png");
    bmp.savePng(p.string());
    auto bytes = readAll(p);
    std::filesystem::remove(p);
    return bytes;
}

// A 16-bit mono PCM WAV at 22050 Hz holding `samples` samples of one value.
inline std::vector<uint8_t> wavBytes(size_t samples, int16_t value = 8000, uint32_t rate = 22050) {
    std::vector<uint8_t> b;
    b.reserve(44 + samples * 2);
    auto u32 = [&](uint32_t v) {
        // Low byte first, whatever the machine: 22050 is 0x5622 and goes out as 22 56 00 00.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    const uint32_t data = uint32_t(samples * 2);
    tag("RIFF");
    // The RIFF size leaves out the first 8 of the 44 header bytes: 100 samples give 200 bytes of
    // data, 236 here and 244 in total.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (size_t i = 0; i < samples; ++i) u16(uint16_t(value));
    return b;
}

// One manifest class line.
inline std::string manifestClass(const std::string& name, const std::string& kind, const std::string& file,
                                 uint64_t bytes) {
    // The texts go in unescaped, so they must hold no quotes or backslashes.
    return "{\"name\":\"" + name + "\",\"kind\":\"" + kind + "\",\"file\":\"" + file +
           "\",\"bytes\":" + std::to_string(bytes) + "}";
}

inline std::string manifest(const std::vector<std::string>& classes) {
    std::string s = "{\"format\":\"orvanta-library\",\"version\":1,\"classes\":[";
    for (size_t i = 0; i < classes.size(); ++i) s += (i ? "," : "") + classes[i];
    return s + "]}";
}
