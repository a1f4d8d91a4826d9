/*
 * Tests the frame-rate check of the PC edition by itself, on a virtual clock and with its outside
 * services replaced by recording lambdas. A test calls run() with a scene name, lets play()
 * produce frames at chosen gaps, then looks at the posted messages and the count of fall-backs.
 * Timers and stage frames are driven from the same steps, so the measured rates are exact and no
 * real time passes. A measurement starts about two seconds after run() and is over by 7.5 seconds,
 * which is why many tests play that long.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "billiard/view/PcFpsCheck.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Stage.h"

using billiard::PcFpsCheck;

namespace {

// Holds the clock, loop and stage the check depends on. Declaration order matters: the loop is
// built from the clock, and check is declared after the root it watches, so it is destroyed first.
class PcFpsCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::MainLoop::setInstance(loop.get());
        stage->addChild(root);
        makeCheck();
    }
    // A new check with recording services; what the last one left is dropped.
    void makeCheck() {
        // The old check goes first, then its timers, so nothing from an earlier case can fire into
        // the new one or add to the emptied records.
        check.reset();
        common::TimerUtils::releaseAll();
        posts.clear();
        fallBacks = 0;
        check = std::make_unique<PcFpsCheck>(root);
        auto& s = check->services();
        // The lambdas read the fixture's fields when they are called, so a test can change pc or
        // throttle after the check is made.
        s.isPcVer = [this] { return pc; };
        s.inThrottle = [this] { return throttle; };
        s.webServer = [] { return std::string("https://web.example"); };
        s.runtimeVersion = [] { return std::string("SDL 2.26.5"); };
        s.capabilities = [] { return std::string("os=Linux&renderer=GLES3"); };
        // Checks the address and the four fields in their fixed order, then keeps the message
        // alone. A failed ASSERT leaves the lambda early, so a wrong request is not recorded.
        s.post = [this](const std::string& url, const PcFpsCheck::Fields& f) {
            ASSERT_EQ(url, "https://web.example/Pool/e.jsp");
            ASSERT_EQ(f.size(), 4u);
            EXPECT_EQ(f[0].first, "msg");
            EXPECT_EQ(f[1], (std::pair<std::string, std::string>{"fv", "SDL 2.26.5"}));
            EXPECT_EQ(f[2], (std::pair<std::string, std::string>{"ss", "os=Linux&renderer=GLES3"}));
            EXPECT_EQ(f[3], (std::pair<std::string, std::string>{"pv", "1.24.1_160423_1"}));
            posts.push_back(f[0].second);
        };
        s.backToV1CauseSlow = [this] { ++fallBacks; };
    }
    void TearDown() override {
        // The check is destroyed while the timers and the loop instance it may use are still in
        // place.
        check.reset();
        common::TimerUtils::releaseAll();
        platform::MainLoop::setInstance(nullptr);
    }
    // Frames `gaps` ms apart, in turn, for `ms` ms.
    void play(int64_t ms, std::vector<int64_t> gaps = {100}) {
        size_t i = 0;
        for (int64_t t = 0; t < ms;) {
            int64_t g = gaps[i++ % gaps.size()];
            clock->advance(g);
            // Timers run before the stage frame of the same step, so a measurement that becomes
            // due now is already on when the frame arrives.
            loop->timers().runDue();
            stage->advanceTime(g);
            t += g;
        }
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(10000);
    std::unique_ptr<platform::MainLoop> loop = std::make_unique<platform::MainLoop>(clock);
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 720);
    std::shared_ptr<platform::Sprite> root = std::make_shared<platform::Sprite>();
    std::unique_ptr<PcFpsCheck> check;
    bool pc = true, throttle = false;
    std::vector<std::string> posts;
    int fallBacks = 0;
};

TEST_F(PcFpsCheckTest, ALobbyAtMostFifteenFramesASecondIsReportedOnce) {
    struct Case {
        std::vector<int64_t> gaps;
        const char* report;  // null: none
    };
    // The rates of single frames are averaged, not frames over time. Gaps of 40 and 160 give 25
    // and 6.25, so 15.625, although only two frames fall in 200 ms.
    const Case cases[] = {
        {{100}, "fpsInLobby2:10"},
        {{100, 50}, "fpsInLobby2:15"},  // (10 + 20) / 2: exactly 15 is slow
        {{40, 160}, nullptr},           // 15.625 is not
        {{16}, nullptr},
    };
    for (const auto& c : cases) {
        makeCheck();
        check->run("LOBBY");
        play(1800, c.gaps);
        EXPECT_FALSE(check->measuringLobby()) << "2 s after the scene is shown";
        // Now at 2200 ms, past the two second delay. The 5200 ms that follow lead to 7400, by
        // which time the result is in.
        play(400, c.gaps);
        EXPECT_TRUE(check->measuringLobby());
        play(5200, c.gaps);
        EXPECT_FALSE(check->measuringLobby());
        EXPECT_TRUE(check->lobbyTestDone());
        if (c.report) {
            EXPECT_EQ(posts, std::vector<std::string>{c.report});
            EXPECT_EQ(fallBacks, 1);
        } else {
            // The message is evaluated only if the check fails, when posts is not empty, so
            // front() is valid.
            EXPECT_TRUE(posts.empty()) << posts.front();
            EXPECT_EQ(fallBacks, 0);
        }
        // done: the lobby is not measured again
        check->run("GAMEMAIN_NORMAL");
        play(500, c.gaps);
        check->run("LOBBY");
        play(8000, c.gaps);
        // The game scene visited in between may post a report of its own, so the lobby's are
        // counted by their prefix.
        EXPECT_EQ(std::count_if(posts.begin(), posts.end(),
                                [](const std::string& p) { return p.rfind("fpsInLobby2:", 0) == 0; }),
                  c.report ? 1 : 0);
    }
}

// Lobby and game keep separate done flags. A frame each 200 ms gives 5 a second, and a later,
// different game scene adds no second report.
TEST_F(PcFpsCheckTest, AGameSceneIsMeasuredApartFromTheLobby) {
    check->run("LOBBY");
    play(7500, {16});
    EXPECT_TRUE(check->lobbyTestDone());
    check->run("GAMEMAIN_TRICKSHOT_PLAY");
    play(7500, {200});
    EXPECT_EQ(posts, std::vector<std::string>{"fpsInGame2:5"});
    EXPECT_TRUE(check->gameTestDone());
    check->run("GAMEMAIN_NORMAL");
    play(7500, {200});
    EXPECT_EQ(posts.size(), 1u);
}

// The switches come at 0, 500 and 1000 ms, all before the first start is due. The repeated lobby
// request must not queue another measurement, and the game's is still made after the lobby's.
TEST_F(PcFpsCheckTest, QuickSwitchesMakeOneMeasurementOfEach) {
    check->run("LOBBY");
    play(500);
    check->run("GAMEMAIN_NORMAL");
    play(500);
    check->run("LOBBY");  // the lobby's start is still pending
    play(9000);
    EXPECT_EQ(posts, (std::vector<std::string>{"fpsInLobby2:10", "fpsInGame2:10"}));
}

TEST_F(PcFpsCheckTest, TheThrottleStopsAMeasurementWhichRunsAgainLater) {
    check->run("LOBBY");
    play(3000);
    ASSERT_TRUE(check->measuringLobby());
    throttle = true;
    // The throttle is looked at when run() is called, so this call is what stops the measurement.
    // Being cut short posts nothing and leaves the lobby open for a later, full measurement.
    check->run("LOBBY");
    EXPECT_FALSE(check->measuringLobby()) << "stopped at once";
    EXPECT_FALSE(check->lobbyTestDone()) << "cut short by the throttle: not done";
    EXPECT_TRUE(posts.empty());
    check->run("LOBBY");
    play(8000);
    EXPECT_FALSE(check->measuringLobby()) << "nothing starts while throttled";
    throttle = false;
    check->run("LOBBY");
    play(7500);
    EXPECT_EQ(posts, std::vector<std::string>{"fpsInLobby2:10"});
    EXPECT_TRUE(check->lobbyTestDone());
}

TEST_F(PcFpsCheckTest, AMeasurementThatSawNoFrameReportsNothingAndCountsAsDone) {
    // Off the stage, the root gets no frames while the timers go on, so the measurement ends with
    // no samples.
    root->removeFromParent();
    check->run("LOBBY");
    play(8000);
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(check->lobbyTestDone());
    EXPECT_FALSE(check->measuringLobby());
}

TEST_F(PcFpsCheckTest, OutsideThePcEditionNoSamplerIsEverMade) {
    pc = false;
    for (const char* scene : {"LOBBY", "GAMEMAIN_NORMAL", "GAMEMAIN_TIME"}) {
        check->run(scene);
        play(3000);
        EXPECT_FALSE(check->measuringLobby());
        EXPECT_FALSE(check->measuringGame());
    }
    // Not even the delayed start is scheduled, so no timer is left.
    EXPECT_EQ(loop->timers().activeCount(), 0u);
    EXPECT_TRUE(posts.empty());
}

TEST_F(PcFpsCheckTest, WithoutAWebServerTheReportIsDroppedButTheHostPageStillFallsBack) {
    // An empty server address suppresses the post, but the fall-back is still called once.
    check->services().webServer = [] { return std::string(); };
    check->run("LOBBY");
    play(7500);
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(fallBacks, 1);
}

}  // namespace
