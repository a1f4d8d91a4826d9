/*
 * Tests the offer wall mediator from outside: notifications go in through the facade, and the
 * calls recorded by the fake SDK and the notifications heard by a second mediator are compared in
 * order. Connection results are played by hand and retries run on a virtual clock, so no test
 * waits in real time. The facade is a singleton, so it is cleared before and after each test.
 */
#include <gtest/gtest.h>

#include "billiard/VarevedGameFacade.h"
#include "billiard/view/TapjoyMediator.h"
#include "platform/core/Clock.h"
#include "platform/core/Timers.h"
#include "platform/sdk/RecordingOfferWallSdk.h"

using namespace billiard;
using F = VarevedGameFacade;
using Strings = std::vector<std::string>;

namespace {

// Keeps only the names, in order of arrival, so a comparison checks the sequence as well as the
// set. Just the four names listed as interests reach it.
class Heard : public platform::mvc::Mediator {
  public:
    Heard() : Mediator("Heard") {}
    std::vector<std::string> listNotificationInterests() const override {
        return {F::SHOWED_OFFERWALL, F::GET_OFFERWALL_AWARD, F::SHOW_BANNER_AD, F::HIDE_BANNER_AD};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        names.push_back(note.name());
    }
    Strings names;
};

struct TapjoyFixture : ::testing::Test {
    platform::VirtualClock clock{0};
    platform::TimerService timers{clock};
    platform::RecordingOfferWallSdk sdk;
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    std::string userId = "10042";
    Strings infos;

    F& facade() { return F::getInstance(); }
    void SetUp() override {
        facade().clear();
        facade().registerMediator(heard);
    }
    // The mediator's Env points at `sdk`, `timers` and this fixture, so the facade is cleared
    // while those members still exist.
    void TearDown() override { facade().clear(); }
    void start(const std::string& key = "sdk-key") {
        TapjoyMediator::Env env;
        env.sdk = &sdk;
        env.timers = &timers;
        env.sdkKey = key;
        env.debugLogging = true;
        // Asked for through a callback, so a test can change `userId` later and see whether the
        // mediator reads it again.
        env.userId = [this] { return userId; };
        env.logInfo = [this](const std::string& l) { infos.push_back(l); };
        facade().registerMediator(std::make_shared<TapjoyMediator>(env));
    }
    void advance(int64_t ms) {
        // Moving the clock fires nothing by itself; runDue() then runs the timers that have come
        // due.
        clock.advance(ms);
        timers.runDue();
    }
    size_t connects() const { return std::count(sdk.calls.begin(), sdk.calls.end(), "connect"); }
};

}  // namespace

TEST_F(TapjoyFixture, ConnectsWithTheKeyAndRetriesEvery30Seconds) {
    start();
    ASSERT_EQ(connects(), 1u);
    EXPECT_EQ(sdk.keys.front(), "sdk-key");
    EXPECT_EQ(sdk.connectOptions.front(), (nlohmann::json{{"enable_logging", true}}));
    sdk.failConnect();
    // With failures at 0 and 30000 ms the next attempts fall at 30000 and 60000. The step of 29999
    // and then 1 pins the first to the exact millisecond.
    advance(29999);
    EXPECT_EQ(connects(), 1u);
    advance(1);
    EXPECT_EQ(connects(), 2u);
    sdk.failConnect();
    advance(30000);
    EXPECT_EQ(connects(), 3u);
    sdk.succeedConnect();
    advance(60000);
    EXPECT_EQ(connects(), 3u) << "no attempt once connected";
    EXPECT_EQ(sdk.calls, (Strings{"connect", "connect", "connect", "createPlacement lobbyOfferWall",
                                  "requestContent lobbyOfferWall"}));
    for (const auto& l : infos) EXPECT_EQ(l.find("sdk-key"), std::string::npos) << "the key is never logged";
}

TEST_F(TapjoyFixture, NoKeyNoConnection) {
    start("");
    EXPECT_EQ(connects(), 0u);
}

TEST_F(TapjoyFixture, AShowBeforeTheConnectionEndsTheWaitAtOnce) {
    start();
    facade().sendNotification(F::SHOW_OFFERWALL_TAPJOY, std::string("lobbyOfferWall"));
    // The answer comes within the same call, so whoever waits for the wall is not held up by a
    // connection still under way. No HIDE_BANNER_AD is sent, as nothing covers the banner.
    EXPECT_EQ(heard->names, Strings{F::SHOWED_OFFERWALL});
    EXPECT_EQ(std::count(sdk.calls.begin(), sdk.calls.end(), "showContent lobbyOfferWall"), 0);
}

TEST_F(TapjoyFixture, ShowingAndClosingTheWall) {
    start();
    sdk.succeedConnect();
    facade().sendNotification(F::LOGIN_SUCCESS);
    EXPECT_EQ(sdk.userId, "10042");
    userId = "10077";
    sdk.calls.clear();
    facade().sendNotification(F::SHOW_OFFERWALL_TAPJOY, std::string("shopOfferWall"));
    // The id changed after log-in, so it is read and sent again before the content. The name asked
    // for does not choose the placement: shopOfferWall still shows the lobby one.
    EXPECT_EQ(sdk.calls, (Strings{"setUserId 10077", "showContent lobbyOfferWall"}));
    EXPECT_EQ(heard->names, Strings{F::HIDE_BANNER_AD});
    heard->names.clear();
    sdk.calls.clear();
    sdk.dismiss(sdk.placementNamed("lobbyOfferWall"));
    // Closing reports the end of the show first, then asks for the award, and last brings back the
    // banner hidden at the start.
    EXPECT_EQ(heard->names, (Strings{F::SHOWED_OFFERWALL, F::GET_OFFERWALL_AWARD, F::SHOW_BANNER_AD}));
    EXPECT_EQ(sdk.calls, Strings{"requestContent lobbyOfferWall"}) << "ready for the next show";
}

TEST_F(TapjoyFixture, RemovedMediatorStopsRetrying) {
    start();
    sdk.failConnect();
    facade().removeMediator(TapjoyMediator::NAME);
    // The retry would have been due at 30000 ms, well within this span. Removal has to cancel it,
    // or the timer would call into a mediator that is gone.
    advance(60000);
    EXPECT_EQ(connects(), 1u);
}
