/*
 * Plays short made-up clips through AudioMixer and compares the mixed samples with values worked
 * out by hand. Output is interleaved stereo, so frame f sits at out[2 * f] and out[2 * f + 1].
 * Mixing moves every active channel forward, which means that the order of play, pull and stop
 * decides what each check hears.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {

// A clip whose frame i holds i / 1000 on the left and -i / 1000 on the right.
std::shared_ptr<SoundClip> ramp(size_t frames) {
    std::vector<float> s;
    for (size_t i = 0; i < frames; ++i) {
        s.push_back(float(i) / 1000);
        s.push_back(-float(i) / 1000);
    }
    return SoundClip::fromFrames(std::move(s));
}

std::shared_ptr<SoundClip> constant(size_t frames, float v) {
    return SoundClip::fromFrames(std::vector<float>(frames * 2, v));
}

std::vector<float> pull(AudioMixer& m, size_t frames) {
    // The buffer starts at 99 so that a mixer that added to it, or left silent frames untouched,
    // would show up.
    std::vector<float> out(frames * 2, 99.0f);
    m.mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(AudioMixer, SumsChannelsAndScalesByVolume) {
    AudioMixer m;
    m.play(constant(4, 0.25f), 1);
    m.play(constant(2, 0.1f), 2);
    auto out = pull(m, 6);
    // Two frames of 0.25 + 0.1 * 2 = 0.45, two of the longer clip alone, then two of silence.
    std::vector<float> want = {0.45f, 0.45f, 0.45f, 0.45f, 0.25f, 0.25f, 0.25f, 0.25f, 0, 0, 0, 0};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
    EXPECT_EQ(m.activeChannels(), 0u);
}

TEST(AudioMixer, VolumeAboveOneIsLouderAndClampsAtFullScale) {
    struct Case {
        float sample;
        double volume;
        float want;
    } cases[] = {{0.4f, 1.5, 0.6f}, {0.8f, 1.5, 1.0f}, {-0.8f, 2.0, -1.0f}, {0.5f, 0.0, 0.0f}, {0.5f, -3.0, 0.0f},
                   // Absurd volumes from outside clip like any loud one (no float overflow).
                   {0.5f, 1e300, 1.0f}, {-0.5f, HUGE_VAL, 0.0f}, {0.5f, NAN, 0.0f}};
    // A negative, infinite or NaN volume counts as silence, while a finite one, however large, is
    // clamped: 0.5 * 1e300 gives 1.
    for (const Case& c : cases) {
        AudioMixer m;
        m.play(constant(1, c.sample), c.volume);
        auto out = pull(m, 1);
        EXPECT_FLOAT_EQ(out[0], c.want) << c.sample << " x " << c.volume;
    }
    AudioMixer m;
    m.play(constant(1, 0.9f), 1.5);
    int16_t s16[2];
    m.mix(s16, 1);
    // 0.9 * 1.5 = 1.35 must stop at the largest 16-bit sample; a plain conversion could wrap to a
    // negative one.
    EXPECT_EQ(s16[0], 32767);
}

TEST(AudioMixer, StartOffsetSkipsIntoTheClip) {
    AudioMixer m;
    auto clip = ramp(44100);
    ASSERT_NE(m.play(clip, 1, 10), 0);  // 10 ms = 441 frames
    auto out = pull(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0.441f);
    EXPECT_FLOAT_EQ(out[1], -0.441f);
    EXPECT_FLOAT_EQ(out[2], 0.442f);
    // At or past the end nothing starts.
    EXPECT_EQ(m.play(clip, 1, 1000), 0);
    EXPECT_EQ(m.play(clip, 1, 5000), 0);
    // An id of 0 means that nothing was started, so the count below still sees just the first
    // clip.
    EXPECT_EQ(m.play(nullptr, 1), 0);
    EXPECT_EQ(m.activeChannels(), 1u);
}

TEST(AudioMixer, LoopsRepeatFromTheStartPointAndThenEnd) {
    struct Case {
        int loops;
        size_t heard;  // frames of sound
    } cases[] = {{0, 3}, {1, 6}, {2, 9}, {-4, 3}};
    for (const Case& c : cases) {
        AudioMixer m;
        // 5 frames, started at frame 2 (of a 44.1 kHz clip: 2 frames = 2000/44100 ms).
        int id = m.play(ramp(5), 1, 2 * 1000.0 / 44100 + 1e-9, c.loops);
        ASSERT_NE(id, 0);
        auto out = pull(m, 12);
        for (size_t f = 0; f < 12; ++f) {
            // Frames 2, 3 and 4 repeat, never 0 and 1. One loop means two passes, 6 frames, and a
            // negative count plays once.
            float want = f < c.heard ? float(2 + f % 3) / 1000 : 0.0f;
            EXPECT_FLOAT_EQ(out[f * 2], want) << "loops " << c.loops << " frame " << f;
        }
        EXPECT_FALSE(m.isPlaying(id));
    }
}

TEST(AudioMixer, ChannelsAcrossCallsAndStopping) {
    AudioMixer m;
    int a = m.play(ramp(10), 1);
    int b = m.play(ramp(10), 1);
    EXPECT_NE(a, b);
    auto first = pull(m, 4);
    // Index 6 is the left sample of frame 3, 0.003 from each of the two channels.
    EXPECT_FLOAT_EQ(first[6], 0.006f);  // frame 3 of both
    m.stop(a);
    auto next = pull(m, 1);
    EXPECT_FLOAT_EQ(next[0], 0.004f);  // b continues where it was
    EXPECT_TRUE(m.isPlaying(b));
    m.stopAll();
    EXPECT_EQ(m.activeChannels(), 0u);
    EXPECT_FLOAT_EQ(pull(m, 1)[0], 0.0f);
}
