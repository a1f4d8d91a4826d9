/*
 * Checks the sound utility against a real player and an invented clip lookup. The fixture's lookup
 * notes each name asked for and hands out a constant clip, so the loudest sample rendered by the
 * player equals 0.5 times the volume in force. Tests register names first, then play them, then
 * render and measure. Lookups and error lines are collected in lists, which lets a test check what
 * was not done as well as what was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/utils/GlobeConfigUtils.h"
#include "common/sound/SoundUtils.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundPlayer.h"

using common::SoundUtils;

namespace {

class SoundUtilsTest : public ::testing::Test {
  protected:
    common::GlobeConfig device;  // this test's device class
    void SetUp() override { common::GlobeConfigUtils::init(false, "", "view", "sound"); }

    // Every class of the space is a steady level of 0.5; a new clip object on each lookup.
    std::shared_ptr<const platform::SoundClip> find(const std::string& name) {
        asked.push_back(name);
        if (name == "sound.Missing") return nullptr;
        return platform::SoundClip::fromFrames(std::vector<float>(2 * 4000, 0.5f));  // 4000 stereo frames
    }
    // Renders interleaved left and right samples and returns the largest magnitude. Because it
    // ends by stopping all sounds, one step's sound cannot add to the next step's level.
    float peak(size_t frames = 10) {
        std::vector<float> out(frames * 2);
        player.render(out.data(), frames);
        float m = 0;
        for (float v : out) m = std::max(m, std::abs(v));
        player.stopAll();
        return m;
    }

    // Declaration order matters here: members are built from top to bottom and destroyed in
    // reverse. The utility takes the player and its callbacks write into the two lists, so all
    // three have to stand before it.
    platform::SoundPlayer player;
    std::vector<std::string> asked;
    std::vector<std::string> errors;
    SoundUtils utils{player, [this](const std::string& n) { return find(n); },
                     [this](const std::string& e) { errors.push_back(e); }};
};

TEST_F(SoundUtilsTest, PlaybackVolumeIsTheGivenVolumeTimesTheCurrentOne) {
    utils.initInnerSounds({"HitCueBall,1"});
    struct Step {
        const char* what;
        bool mute;
        double base;  // < 0: leave the base volume
        bool applyMute;
        double play;
        float expect;
    };
    // The steps build on each other, since mute and base volume carry over. Expected peaks are 0.5
    // x play volume x current volume: 0.5 x 0.8 x 1 = 0.4, and once the base of 0.5 has been
    // applied, 0.5 x 0.8 x 0.5 = 0.2.
    const Step steps[] = {
        {"muted", true, -1, true, 0.8, 0.0f},
        {"unmuted at base 1", false, -1, true, 0.8, 0.4f},
        {"louder than the recording", false, -1, true, 1.5, 0.75f},
        {"base volume alone waits for setMute", false, 0.5, false, 0.8, 0.4f},
        {"then applies", false, -1, true, 0.8, 0.2f},
        {"muted again", true, -1, true, 1, 0.0f},
    };
    for (const auto& s : steps) {
        if (s.base >= 0) utils.setVolume(s.base);
        if (s.applyMute) utils.setMute(s.mute);
        // A muted sound is still started and returns a non-zero handle; only its level is 0.
        EXPECT_NE(utils.playSound("HitCueBall", s.play), 0) << s.what;
        EXPECT_FLOAT_EQ(peak(), s.expect) << s.what;
    }
    EXPECT_TRUE(utils.mute());
    EXPECT_EQ(utils.currentVolume(), 0);
}

TEST_F(SoundUtilsTest, RegistrationKeepsTheFirstEntryOfANameAndDropsEarlierSounds) {
    EXPECT_EQ(utils.initInnerSounds({"Old,1"}), 1u);
    // Forgets the lookup of the first registration, so that the list compared below holds the
    // second one alone.
    asked.clear();
    // Muting first makes the false passed to the next registration visible as a change.
    utils.setMute(true);
    EXPECT_EQ(utils.initInnerSounds({"OpTurn,1", "MyTurn,1", "OpTurn,1", "OpTurn"}, false, 0.5), 2u);
    EXPECT_EQ(asked, (std::vector<std::string>{"sound.OpTurn", "sound.MyTurn"}))
        << "the repeat is not looked up";
    EXPECT_FALSE(utils.hasSound("Old"));
    EXPECT_FALSE(player.hasSound("Old"));
    EXPECT_TRUE(player.hasSound("OpTurn"));
    EXPECT_FALSE(utils.mute()) << "registration sets the mute switch";
    EXPECT_EQ(utils.volume(), 0.5);
    EXPECT_EQ(utils.currentVolume(), 0.5);
    auto first = utils.sound("OpTurn");
    utils.initInnerSounds({"OpTurn,1"});
    EXPECT_NE(utils.sound("OpTurn"), first) << "a new registration makes new sounds";
}

TEST_F(SoundUtilsTest, ASoundNoLibraryDefinesStaysSilentWithAnErrorLine) {
    EXPECT_EQ(utils.initInnerSounds({"Missing,1", "HitCueBall,1"}), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sound.Missing"), std::string::npos);
    EXPECT_EQ(utils.playSound("Missing", 1), 0);
    EXPECT_EQ(utils.playSound("Never", 1, 10, 2), 0);
    EXPECT_FLOAT_EQ(peak(), 0.0f);
    EXPECT_EQ(errors.size(), 1u) << "playing an unknown name goes to the debug trace only";
    EXPECT_NE(utils.playSound("HitCueBall", 1), 0);
}

TEST_F(SoundUtilsTest, StartTimeAndLoopsReachThePlayer) {
    utils.initInnerSounds({"HitCueBall,1"});
    // the clip lasts 4000 frames (about 90.7 ms): a start past its end sounds nothing
    EXPECT_EQ(utils.playSound("HitCueBall", 1, 200), 0);
    // A start at 50 ms lies inside the clip, and a loop count of 1 means one repeat after the
    // first pass.
    EXPECT_NE(utils.playSound("HitCueBall", 1, 50, 1), 0);
    std::vector<float> out(2 * 8000);
    player.render(out.data(), 8000);
    // from 50 ms (2205 frames) to the end, twice: 2 x 1795 frames of sound
    size_t sounding =
        static_cast<size_t>(std::count_if(out.begin(), out.end(), [](float v) { return v != 0; }));
    // The count is of samples, not frames: 2 channels x 2 passes x 1795 frames = 7180. The 8000
    // frames rendered are more than the 3590 that sound, so a third pass would show up in the
    // count.
    EXPECT_EQ(sounding, 2u * 2u * (4000 - 2205));
}

TEST_F(SoundUtilsTest, TheCurrentUtilityIsTheOneInstalledUntilItGoes) {
    // The fixture has already built its own utility at this point, so building one does not
    // install it.
    EXPECT_EQ(SoundUtils::current(), nullptr);
    {
        // The inner scope destroys this utility while it is the current one, and the pointer must
        // then go back to null and not dangle.
        SoundUtils other(player, {});
        SoundUtils::setCurrent(&other);
        EXPECT_EQ(SoundUtils::current(), &other);
    }
    EXPECT_EQ(SoundUtils::current(), nullptr);
}

}  // namespace
