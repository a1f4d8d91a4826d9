/*
 * Plays the game's sounds through the sound utility and player, with constant-level clips in place
 * of recordings, and measures the rendered output. The fixture makes utils the current utility,
 * Sounds::initSounds then asks its loader for the clips, and the play calls start playbacks that
 * peak() renders and clears. A measured peak is clip level times volume, summed over playbacks
 * that overlap. Playing before initSounds, or with no current utility, gives silence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "billiard/sound/Sounds.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/sound/SoundUtils.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundPlayer.h"

using billiard::Sounds;

namespace {

// The sound utility over a silent player whose sounds are steady levels, one level per name, so a
// rendered peak tells which sound played and how loud.
class SoundsTest : public ::testing::Test {
  protected:
    common::GlobeConfig device;  // this test's device class
    void SetUp() override {
        common::GlobeConfigUtils::init(false, "", "view", "sound");
        common::SoundUtils::setCurrent(&utils);
    }
    // The utility is a member of the fixture, so the shared pointer to it is cleared before the
    // fixture is destroyed.
    void TearDown() override { common::SoundUtils::setCurrent(nullptr); }
    // 16 stereo frames are enough because the clips are constant. Playback is stopped afterwards,
    // so the next peak does not include these sounds, and a second call with no new play gives 0.
    float peak() {
        std::vector<float> out(2 * 16);
        player.render(out.data(), 16);
        float m = 0;
        for (float v : out) m = std::max(m, std::abs(v));
        player.stopAll();
        return m;
    }

    const std::map<std::string, float> levels = {{"sound.BBCollision", 0.10f}, {"sound.HitCueBall", 0.20f},
                                                 {"sound.IntoPocket", 0.30f},  {"sound.BTCLilision", 0.40f},
                                                 {"sound.StartGame", 0.15f},   {"sound.MyTurn", 0.25f},
                                                 {"sound.OpTurn", 0.35f}};
    // Members are built in the order they are declared. utils takes player, and its loader uses
    // asked and levels, so it has to come after them.
    platform::SoundPlayer player;
    std::vector<std::string> asked;
    common::SoundUtils utils{
        player, [this](const std::string& n) -> std::shared_ptr<const platform::SoundClip> {
            asked.push_back(n);
            auto it = levels.find(n);
            if (it == levels.end()) return nullptr;
            // 1000 frames outlast the few renders of 16 that a test makes, so a clip does not run
            // out during a measurement.
            return platform::SoundClip::fromFrames(std::vector<float>(2 * 1000, it->second));
        }};
};

TEST_F(SoundsTest, InitSoundsRegistersTheSevenInOrderAndTurnsMutingOff) {
    // Muting first gives the last check its meaning: initSounds itself has to clear it.
    utils.setMute(true);
    Sounds::initSounds();
    EXPECT_EQ(asked, (std::vector<std::string>{"sound.BBCollision", "sound.HitCueBall", "sound.IntoPocket",
                                               "sound.BTCLilision", "sound.StartGame", "sound.MyTurn",
                                               "sound.OpTurn"}));
    EXPECT_EQ(Sounds::soundList().front(), "BBCollision,1");
    EXPECT_EQ(Sounds::soundList().size(), 7u);
    EXPECT_EQ(utils.size(), 7u);
    EXPECT_FALSE(utils.mute());
}

TEST_F(SoundsTest, EachPlayOperationPlaysItsSoundAtTheGivenVolume) {
    Sounds::initSounds();
    struct Case {
        const char* what;
        std::function<void()> play;
        float expect;
    };
    // Volume times level gives the expected peak: (2000 + 1000) / 1500 = 2 on 0.10 is 0.20, and
    // 150 / 100.0 = 1.5 on 0.20 is 0.30, so volumes above 1 are not capped. The divisions have a
    // floating-point operand because 30 / 100 in integers would be 0.
    const Case cases[] = {
        // two balls leaving a contact at 2000 and 1000 units a second
        {"BBCollision", [] { Sounds::playBBCollision((2000.0 + 1000.0) / Sounds::BBCollisionMultiple); },
         0.20f},
        {"HitCueBall at power 30", [] { Sounds::playHitCueBall(30 / 100.0); }, 0.06f},
        {"HitCueBall at power 150", [] { Sounds::playHitCueBall(150 / 100.0); }, 0.30f},
        {"IntoPocket", [] { Sounds::playIntoPocket(); }, 0.30f},
        {"BTCLilision at an edge", [] { Sounds::playBTCLilision(500.0 / Sounds::BLCollisionMultiple); },
         0.20f},
        {"BTCLilision at a corner", [] { Sounds::playBTCLilision(250.0 / Sounds::BPCollisionMultiple); },
         0.10f},
        {"StartGame", [] { Sounds::playStartGame(); }, 0.15f},
        {"MyTurn", [] { Sounds::playMyTurn(); }, 0.25f},
        {"OpTurn", [] { Sounds::playOpTurn(); }, 0.35f},
    };
    for (const auto& c : cases) {
        c.play();
        EXPECT_NEAR(peak(), c.expect, 1e-6) << c.what;
    }
    // two pockets in one tick: two playbacks that overlap
    Sounds::playIntoPocket();
    Sounds::playIntoPocket();
    // The channels are counted before peak(), which stops them. Two playbacks at 0.30 add up to
    // 0.60.
    EXPECT_EQ(player.activeChannels(), 2u);
    EXPECT_NEAR(peak(), 0.6f, 1e-6);
}

TEST_F(SoundsTest, WhileMutedEverySoundIsSilentAndUnmutingAffectsTheNextOne) {
    Sounds::initSounds();
    utils.setMute(true);
    // The plus turns a lambda without captures into a function pointer, which gives the list a
    // single element type.
    for (auto play :
         {+[] { Sounds::playBBCollision(1); }, +[] { Sounds::playHitCueBall(1); },
          +[] { Sounds::playIntoPocket(1); }, +[] { Sounds::playBTCLilision(1); },
          +[] { Sounds::playStartGame(1); }, +[] { Sounds::playMyTurn(1); }, +[] { Sounds::playOpTurn(1); }})
        play();
    // This renders by hand and not through peak(), because the muted sounds must still be running
    // when muting is turned off; peak() would have stopped them.
    std::vector<float> out(2 * 16);
    player.render(out.data(), 16);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
    utils.setMute(false);
    EXPECT_FLOAT_EQ(peak(), 0.0f) << "sounds started while muted stay silent";
    Sounds::playMyTurn();
    EXPECT_NEAR(peak(), 0.25f, 1e-6);
}

TEST_F(SoundsTest, TheStepperHookPlaysTheContactSounds) {
    Sounds::initSounds();
    billiard::ICollisionSounds& hook = Sounds::player();
    hook.playBBCollision(1);
    EXPECT_NEAR(peak(), 0.10f, 1e-6);
    hook.playBTCLilision(0.5);
    EXPECT_NEAR(peak(), 0.20f, 1e-6);
    Sounds::player().playHitCueBall(1);
    EXPECT_NEAR(peak(), 0.20f, 1e-6);
}

TEST_F(SoundsTest, WithoutASoundUtilityOrASoundNothingPlays) {
    EXPECT_EQ(Sounds::BLCollisionMultiple, 1000);
    EXPECT_EQ(Sounds::BBCollisionMultiple, 1500);
    EXPECT_EQ(Sounds::BPCollisionMultiple, 1000);
    Sounds::playHitCueBall(1);  // nothing registered yet
    EXPECT_FLOAT_EQ(peak(), 0.0f);
    common::SoundUtils::setCurrent(nullptr);
    Sounds::initSounds();
    Sounds::playOpTurn(1);
    // The loader was asked neither by the play of an unregistered sound nor by initSounds without
    // a current utility.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(player.activeChannels(), 0u);
}

}  // namespace
