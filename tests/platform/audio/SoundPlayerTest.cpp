#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/SoundPlayer.h"

using namespace platform;

namespace {

const std::string kSounds = std::string(ORVANTA_SOURCE_DIR) + "/assets/sounds";
const char* kGameSounds[] = {"BBCollision", "HitCueBall", "IntoPocket", "BTCLilision",
                             "StartGame",   "MyTurn",     "OpTurn"};

float peak(SoundPlayer& p, size_t frames) {
    std::vector<float> out(frames * 2);
    p.render(out.data(), frames);
    float m = 0;
    for (float v : out) m = std::max(m, std::abs(v));
    return m;
}

}  // namespace

TEST(SoundPlayer, TheSevenGameSoundsLoadAndAreShort) {
    SoundPlayer p;
    EXPECT_EQ(p.registerFolder(kSounds), 7);
    for (const char* name : kGameSounds) {
        auto clip = SoundClip::fromWavFile(kSounds + "/" + name + ".wav");
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->durationMs(), 20) << name;
        EXPECT_LT(clip->durationMs(), 1000) << name;
        float m = 0;
        for (float v : clip->samples()) m = std::max(m, std::abs(v));
        EXPECT_GT(m, 0.5f) << name;
        EXPECT_LE(m, 1.0f) << name;
        EXPECT_TRUE(p.hasSound(name));
    }
}

TEST(SoundPlayer, MutingAndVolumeApplyToPlaybacksStartedAfterwards) {
    SoundPlayer p;
    p.registerSound("tone", SoundClip::fromFrames(std::vector<float>(2000, 0.5f)));
    p.setMuted(true);
    EXPECT_NE(p.play("tone", 0.8), 0);  // runs, silently
    EXPECT_FLOAT_EQ(peak(p, 10), 0.0f);
    p.setMuted(false);
    EXPECT_FLOAT_EQ(peak(p, 10), 0.0f);  // the muted one stays silent
    p.stopAll();
    p.play("tone", 0.8);
    EXPECT_FLOAT_EQ(peak(p, 10), 0.4f);
    p.setMuted(true);
    EXPECT_FLOAT_EQ(peak(p, 10), 0.4f);  // already playing: ends at its own volume
    p.stopAll();
    p.setMuted(false);
    p.setVolume(0.5);
    p.play("tone", 1.5);
    EXPECT_FLOAT_EQ(peak(p, 10), 0.375f);
}

TEST(SoundPlayer, UnknownNamesAndBadFilesPlayNothing) {
    SoundPlayer p;
    EXPECT_EQ(p.play("HitCueBall"), 0);  // nothing registered yet
    auto junk =
        std::filesystem::temp_directory_path() / ("orv_audio_junk_" + std::to_string(::getpid()) + ".wav");
    std::ofstream(junk) << "RIFF....WAVEnot really";
    EXPECT_FALSE(p.registerWav("junk", junk.string()));
    EXPECT_FALSE(p.registerWav("missing", "/nonexistent/x.wav"));
    EXPECT_FALSE(p.hasSound("junk"));
    std::filesystem::remove(junk);
    EXPECT_EQ(p.registerFolder("/nonexistent-folder"), 0);
    EXPECT_EQ(p.activeChannels(), 0u);
}

TEST(SoundPlayer, FirstRegistrationOfANameIsKept) {
    SoundPlayer p;
    EXPECT_TRUE(p.registerSound("OpTurn", SoundClip::fromFrames(std::vector<float>(20, 0.25f))));
    EXPECT_FALSE(p.registerSound("OpTurn", SoundClip::fromFrames(std::vector<float>(20, 0.75f))));
    p.play("OpTurn");
    EXPECT_FLOAT_EQ(peak(p, 4), 0.25f);
}

TEST(SoundPlayer, PlaysOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SoundPlayer p;
    ASSERT_TRUE(p.open()) << SDL_GetError();
    EXPECT_TRUE(p.isOpen());
    p.registerFolder(kSounds);
    // Each call is its own playback, so a sound overlaps itself.
    int a = p.play("StartGame", 1.5, 0, 2);
    int b = p.play("StartGame", 1.5);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_LE(p.activeChannels(), 2u);
    p.close();
    EXPECT_FALSE(p.isOpen());
    EXPECT_EQ(p.play("nope"), 0);
}
