// The desktop offer-wall SDK against the wall service's stand-in: connecting with the key, the
// placement's content, and the wall page in the browser whose close link is the dismissal.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ProviderServer.h"
#include "TestBrowser.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/DesktopOfferWallSdk.h"

using platform::DesktopOfferWallSdk;
using platform::OfferWallSdk;
using testsupport::TestBrowser;

namespace {

// Sixty characters of letters, digits and a hyphen, which connect accepts; the refusal test passes
// the nine characters of "not-a-key" instead.
const std::string kKey = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456";

// The loop gets a virtual clock that stands still until a test advances it, while HTTP and the
// browser work in real time. So a test runs frames to let answers in and moves the clock by hand
// to let time pass.
class OfferWallSdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        providers = providers::ProviderServer::startEmbedded({}, {}, &error);
        ASSERT_TRUE(providers) << error;
        http->attach(loop);
        sdk = std::make_unique<DesktopOfferWallSdk>(
            DesktopOfferWallSdk::Services{loop, *http, browser, providers->wallBase(),
                                          [this](const std::string& l) { logs.push_back(l); }});
    }
    void TearDown() override {
        // The SDK was given references to the HTTP client, the loop and the browser, so it goes
        // first, then the client, then the server the client talks to.
        sdk.reset();
        http.reset();
        providers.reset();
    }
    template <class Pred>
    bool pumpUntil(Pred pred) {
        // The limit is taken from the real clock, because the loop's own clock does not move here
        // and would never end the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            loop.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asking once more counts a condition that came true in the last frame before the limit.
        return pred();
    }
    // Connects; the outcome.
    std::string connect(const std::string& key) {
        std::string outcome;
        OfferWallSdk::ConnectListener l;
        l.onConnectSuccess = [&outcome] { outcome = "success"; };
        l.onConnectFailure = [&outcome] { outcome = "failure"; };
        sdk->connect(key, {{"enable_logging", true}}, l);
        // The listener runs from a later frame, so a caller can finish its own set-up after
        // connect returns. If neither callback comes within the limit, the returned text is empty
        // and matches neither outcome.
        EXPECT_TRUE(outcome.empty()) << "never inside the call";
        pumpUntil([&] { return !outcome.empty(); });
        return outcome;
    }

    // Members are initialised in the order they are declared, so the clock has to stand above the
    // loop that takes it.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    platform::MainLoop loop{clock};
    std::unique_ptr<platform::HttpClient> http = std::make_unique<platform::HttpClient>();
    TestBrowser browser;
    std::unique_ptr<providers::ProviderServer> providers;
    std::unique_ptr<DesktopOfferWallSdk> sdk;
    std::vector<std::string> logs;
};

}  // namespace

TEST_F(OfferWallSdkTest, AKeyOfAnotherFormDoesNotConnectAndIsNeverLogged) {
    EXPECT_EQ(connect("not-a-key"), "failure");
    EXPECT_FALSE(sdk->isConnected());
    for (const auto& l : logs) EXPECT_EQ(l.find("not-a-key"), std::string::npos) << l;
}

TEST_F(OfferWallSdkTest, TheShownWallIsDismissedByItsCloseLink) {
    ASSERT_EQ(connect(kKey), "success");
    for (const auto& l : logs) EXPECT_EQ(l.find(kKey), std::string::npos) << l;
    int ready = 0, dismissed = 0, failed = 0;
    OfferWallSdk::PlacementListener pl;
    pl.onContentReady = [&] { ++ready; };
    pl.onContentDismiss = [&] { ++dismissed; };
    pl.onRequestFailure = [&](const std::string&) { ++failed; };
    auto place = sdk->createPlacement("lobbyOfferWall", pl);
    sdk->requestContent(place);
    ASSERT_TRUE(pumpUntil([&] { return ready > 0; }));
    EXPECT_TRUE(sdk->isContentReady(place));
    // The user is set before the wall is shown because the address that opens already carries it,
    // as the check for user=2000042 shows.
    sdk->setUserId("2000042");
    sdk->showContent(place);
    // No frame runs during this wait, so showContent itself must have the page opened.
    auto opened = browser.waitForOpen(std::chrono::seconds(5));
    ASSERT_TRUE(opened);
    EXPECT_NE(opened->find("user=2000042"), std::string::npos);
    EXPECT_GT(sdk->returnPort(), 0);
    // Fetching a page blocks its caller, and this thread has to keep running frames until the
    // dismissal arrives, so the person at the browser gets a thread of their own.
    std::future<void> person = std::async(std::launch::async, [&] {
        auto page = browser.get(*opened);
        EXPECT_EQ(page.status, 200) << page.body;
        const std::string mark = "class=\"close\" href=\"";
        auto at = page.body.find(mark);
        ASSERT_NE(at, std::string::npos);
        // Moves from the start of the mark to the start of the link. The mark is 20 characters
        // long: found at 100, the link begins at 120, and with its closing quote at 150 the 30
        // characters between are fetched.
        at += mark.size();
        browser.get(page.body.substr(at, page.body.find('"', at) - at));
    });
    EXPECT_TRUE(pumpUntil([&] { return dismissed > 0; }));
    person.wait();
    EXPECT_EQ(dismissed, 1);
    // The return port is open just while a wall is shown: above zero after showContent, zero again
    // once the dismissal has been reported.
    EXPECT_EQ(sdk->returnPort(), 0);

    // An unknown placement's content is not ready.
    auto other = sdk->createPlacement("nowhere", pl);
    sdk->requestContent(other);
    EXPECT_TRUE(pumpUntil([&] { return failed > 0; }));
    EXPECT_FALSE(sdk->isContentReady(other));
}

TEST_F(OfferWallSdkTest, AWallNeverClosedCountsAsClosedAfterFiveMinutes) {
    ASSERT_EQ(connect(kKey), "success");
    int dismissed = 0;
    OfferWallSdk::PlacementListener pl;
    pl.onContentDismiss = [&] { ++dismissed; };
    auto place = sdk->createPlacement("lobbyOfferWall", pl);
    sdk->showContent(place);
    ASSERT_TRUE(browser.waitForOpen(std::chrono::seconds(5)));
    // Moves virtual time by the whole return wait at once, and the single frame after it must
    // notice that the wait is over. Advancing before showContent would not count towards this
    // wall's wait.
    clock->advance(DesktopOfferWallSdk::kReturnWaitMs);
    loop.runFrame();
    EXPECT_EQ(dismissed, 1);
}
