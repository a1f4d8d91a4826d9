#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/SoundClip.h"

using namespace platform;

namespace {

// A PCM WAV: `channels` channels of `bits`-bit samples at `rate`, every sample `value` / full scale.
std::vector<uint8_t> wav(size_t frames, uint32_t rate, int bits = 16, int channels = 1, double value = 0.25) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    const uint32_t block = uint32_t(bits / 8 * channels), data = uint32_t(frames * block);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(rate);
    u32(rate * block);
    u16(uint16_t(block));
    u16(uint16_t(bits));
    tag("data");
    u32(data);
    for (size_t i = 0; i < frames * channels; ++i) {
        if (bits == 8) {
            b.push_back(uint8_t(128 + value * 127));
        } else {
            u16(uint16_t(int16_t(value * 32767)));
        }
    }
    return b;
}

}  // namespace

TEST(SoundClip, WavBytesDecodeWholeAtTheMixerRate) {
    struct Case {
        size_t frames;
        uint32_t rate;
        int bits, channels;
        size_t wantFrames;
    };
    // whole sounds: the converter's last block must not be cut off
    const Case cases[] = {{100, 22050, 16, 1, 200},     {2000, 22050, 16, 1, 4000},
                          {20000, 22050, 16, 1, 40000}, {44100, 44100, 16, 2, 44100},
                          {4410, 11025, 8, 1, 17640},   {4800, 48000, 16, 1, 4410}};
    for (const auto& c : cases) {
        auto bytes = wav(c.frames, c.rate, c.bits, c.channels);
        std::string why;
        auto clip = SoundClip::fromWavBytes(bytes.data(), bytes.size(), &why);
        ASSERT_TRUE(clip) << c.rate << ": " << why;
        EXPECT_EQ(clip->frames(), c.wantFrames) << c.frames << " at " << c.rate;
        // the middle keeps the level
        float mid = clip->samples()[clip->samples().size() / 2];
        EXPECT_NEAR(mid, 0.25f, 0.02f) << c.frames << " at " << c.rate;
    }
}

TEST(SoundClip, BrokenOrUnboundedWavBytesAreRefusedWithTheReason) {
    std::string junk = "RIFF....WAVEjunk";
    auto slow = wav(100, 1);
    auto fast = wav(100, 1000000);
    auto longOne = wav(1000, 1000);
    // 701 s of 8-bit mono at 1000 Hz: past the length limit
    auto tooLong = wav(701000, 1000, 8);
    struct Case {
        const uint8_t* data;
        size_t size;
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, 0, "empty"},
        {reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), "WAV"},
        {slow.data(), slow.size(), "sample rate"},
        {fast.data(), fast.size(), "sample rate"},
        {tooLong.data(), tooLong.size(), "longer than"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(SoundClip::fromWavBytes(c.data, c.size, &why)) << c.reason;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.reason << " gave: " << why;
    }
    EXPECT_TRUE(SoundClip::fromWavBytes(longOne.data(), longOne.size()));
}
