// The PC edition's host page played against the social network's stand-in: the page functions
// and the callbacks they answer through, the person at the browser played by the test browser.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ProviderServer.h"
#include "TestBrowser.h"
#include "WallState.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/DesktopFacebookSdk.h"
#include "platform/sdk/DesktopWebView.h"
#include "platform/sdk/LoopbackHostPage.h"

using platform::LoopbackHostPage;
using testsupport::TestBrowser;

namespace {

// Runs the page, its SDK and a web view against an embedded provider server. A page function
// answers null at once and delivers its result later through a named callback, which lands in
// answers.
class HostPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        providers = providers::ProviderServer::startEmbedded({}, {}, &error);
        ASSERT_TRUE(providers) << error;
        http->attach(loop);
        // The web view factory below copies this, because the local is gone when SetUp returns and
        // the factory can be called later.
        auto log = [this](const std::string& l) { logs.push_back(l); };
        platform::DesktopFacebookSdk::Services s{
            loop, *http,
            [this, log] {
                return std::make_unique<platform::DesktopWebView>(
                    platform::DesktopWebView::Services{loop, *http, browser, log});
            },
            providers->socialBase(), log};
        // Has to be set before s is moved into the SDK. It selects the /canvas pages that the
        // tests look for.
        s.canvas = true;
        sdk = std::make_unique<platform::DesktopFacebookSdk>(std::move(s));
        sdk->init("app1", false);
        page = std::make_unique<LoopbackHostPage>(
            LoopbackHostPage::Services{loop, *http, *sdk, providers->socialBase(), "app1", log});
        // Each callback stores its own name with the arguments, so a test can tell which one
        // answered. The captured pointers are to string literals and stay valid after the loop.
        for (const char* name : {"fbLoginCB", "checkLoginStateCB", "inviteCallBack",
                                 "inviteStartGameCallBack", "getFriendsCallBack", "getUserCurrencyCallBack",
                                 "postFeedCallBack", "buyDiamondsCallBack", "trialPayCloseCallback"})
            page->addCallback(name, [this, name](const nlohmann::json& args) {
                answers.push_back({name, args});
            });
    }
    // The order matters: page uses sdk and http, and the client is dropped before the server it is
    // connected to. Left to the destructor, answers and logs would go before page, whose callbacks
    // write to them.
    void TearDown() override {
        page.reset();
        sdk.reset();
        http.reset();
        providers.reset();
    }

    template <class Pred>
    bool pumpUntil(Pred pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            loop.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    // Calls the page function; the person at the browser answers its page (when one opens) with
    // person; the callback's name and arguments.
    std::pair<std::string, nlohmann::json> callAndAnswer(
        const std::string& function, const nlohmann::json& args,
        std::function<TestBrowser::Page(const std::string&)> person = nullptr) {
        // Marks where this call's answer will be, since answers keeps growing through a test.
        const size_t before = answers.size();
        EXPECT_TRUE(page->call(function, args).is_null());
        EXPECT_EQ(answers.size(), before) << "never inside the call";
        std::future<void> at;
        if (person)
            at = std::async(std::launch::async, [&] {
                // Waits on its own thread for the page to open, because it opens only if this
                // thread goes on running frames.
                if (auto a = browser.waitForOpen(std::chrono::seconds(15))) person(*a);
            });
        const bool ok = pumpUntil([&] { return answers.size() > before; });
        // The task refers to person, a parameter of this function, so it must have ended before
        // the return.
        if (at.valid()) at.wait();
        // After a timeout the name is "none", which matches no callback and so fails the caller's
        // check of the name.
        return ok ? answers.back() : std::pair<std::string, nlohmann::json>{"none", nullptr};
    }
    std::string logIn(const std::string& user) {
        auto [name, args] = callAndAnswer(
            "fbLogin", nullptr, [&, user](const std::string& a) { return browser.consent(a, user); });
        EXPECT_EQ(name, "fbLoginCB");
        // Gives the token, or "" for any other shape. A refused login answers [null] and so ends
        // up as "", which callers check before they go on.
        return args.is_array() && !args.empty() && args[0].is_string() ? args[0].get<std::string>() : "";
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    platform::MainLoop loop{clock};
    std::unique_ptr<platform::HttpClient> http = std::make_unique<platform::HttpClient>();
    TestBrowser browser;
    std::unique_ptr<providers::ProviderServer> providers;
    std::unique_ptr<platform::DesktopFacebookSdk> sdk;
    std::unique_ptr<LoopbackHostPage> page;
    std::vector<std::pair<std::string, nlohmann::json>> answers;
    std::vector<std::string> logs;
};

TEST_F(HostPageTest, LogInThroughTheCanvasPageThenTheLogInStateIsConnected) {
    auto [name, state] = callAndAnswer("checkLoginState", nullptr);
    EXPECT_EQ(name, "checkLoginStateCB");
    // Before a login there are still two arguments, the status and a null in the token's place.
    EXPECT_EQ(state, nlohmann::json::array({"unknown", nullptr}));

    const std::string token = logIn("alice");
    ASSERT_FALSE(token.empty());
    ASSERT_NE(browser.opened().at(0).find("/canvas/login"), std::string::npos) << browser.opened()[0];
    // Asks the server's own records whose token this is, instead of trusting that any non-empty
    // string is one.
    EXPECT_EQ(providers->state().validToken(providers::Network::Social, token)->user.key, "alice");

    std::tie(name, state) = callAndAnswer("checkLoginState", nullptr);
    ASSERT_EQ(state[0], "connected");
    // Checked by its owner and not against the first token, so the state check is free to hand out
    // a different one.
    EXPECT_EQ(
        providers->state().validToken(providers::Network::Social, state[1].get<std::string>())->user.key,
        "alice");
    // The login token must not be found in any log line, whichever component wrote it.
    for (const auto& line : logs) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(HostPageTest, ARefusedLogInAnswersNoToken) {
    auto [name, args] = callAndAnswer(
        "fbLogin", nullptr, [&](const std::string& a) { return browser.consent(a, "bob", "deny"); });
    EXPECT_EQ(name, "fbLoginCB");
    // One argument that is null, not an empty argument list: the callback still runs, so the
    // caller learns that the login is over.
    EXPECT_EQ(args, nlohmann::json::array({nullptr}));
}

TEST_F(HostPageTest, FriendsAndCurrencyComeFromTheGraph) {
    ASSERT_FALSE(logIn("bob").empty());
    auto [name, friends] = callAndAnswer("getFriends", nullptr);
    EXPECT_EQ(name, "getFriendsCallBack");
    // args is the callback's argument list, so friends[0] is its first argument, here the graph's
    // reply with the list under data.
    ASSERT_TRUE(friends[0]["data"].is_array());
    EXPECT_EQ(friends[0]["data"].size(), 3u);
    auto [cname, currency] = callAndAnswer("getUserCurrency", nullptr);
    EXPECT_EQ(cname, "getUserCurrencyCallBack");
    EXPECT_EQ(currency[0]["currency"]["user_currency"], "USD");
    EXPECT_EQ(currency[0]["currency"]["usd_exchange_inverse"], 1);
}

TEST_F(HostPageTest, InvitesAnswerTheRequestAndTheInvitedInOrder) {
    ASSERT_FALSE(logIn("alice").empty());
    // Both functions go through the same dialog and differ in the callback that answers them.
    for (const char* function : {"sendInvite", "sendStartGameInvite"}) {
        auto [name, args] =
            callAndAnswer(function, {"Play pool", "Join me & win"}, [&](const std::string& a) {
                auto p = browser.get(a);
                // The message is shown as HTML, so its "&" has to arrive escaped.
                EXPECT_NE(p.body.find("Join me &amp; win"), std::string::npos);
                // submit sends the dialog's form with the person's choices, and follow goes along
                // the redirects that carry the answer back to the page. The fields are a list of
                // pairs because "to" appears twice.
                return browser.follow(browser.submit(
                    p, {{"to", "100000000000005"}, {"to", "100000000000002"}, {"decision", "send"}}));
            });
        EXPECT_EQ(name, std::string(function) == "sendInvite" ? "inviteCallBack" : "inviteStartGameCallBack");
        ASSERT_TRUE(args[0].is_object()) << args.dump();
        EXPECT_FALSE(args[0]["request"].get<std::string>().empty());
        // In the order chosen, 5 before 2: neither sorted nor rearranged on the way through the
        // query.
        EXPECT_EQ(args[0]["to"], nlohmann::json::array({"100000000000005", "100000000000002"}));
    }
    auto [name, args] = callAndAnswer("sendInvite", {"t", "m"}, [&](const std::string& a) {
        return browser.follow(browser.submit(browser.get(a), {{"decision", "cancel"}}));
    });
    // Cancelling still calls back, with a single null.
    EXPECT_EQ(args, nlohmann::json::array({nullptr}));
}

TEST_F(HostPageTest, AFeedAnswersItsIdAndThePostId) {
    ASSERT_FALSE(logIn("carol").empty());
    auto [name, args] =
        callAndAnswer("postFeed",
                      {"feed7", "A clearance", "https://example.com/", "8-ball", "https://example.com/p.png",
                       "caption", "actions"},
                      [&](const std::string& a) {
                          EXPECT_NE(a.find("/canvas/feed"), std::string::npos);
                          return browser.follow(browser.submit(browser.get(a), {{"decision", "post"}}));
                      });
    EXPECT_EQ(name, "postFeedCallBack");
    // The feed's own id comes back first, so the caller can match the answer to its feed.
    EXPECT_EQ(args[0], "feed7");
    const std::string postId = args[1].value("post_id", "");
    ASSERT_FALSE(postId.empty());
    // Looks the post up on the server: the second argument of postFeed must have become its name.
    EXPECT_EQ((*providers->state().post(providers::Network::Social, postId))["name"], "A clearance");

    std::tie(name, args) = callAndAnswer("postFeed", {"feed8", "x"}, [&](const std::string& a) {
        return browser.follow(browser.submit(browser.get(a), {{"decision", "cancel"}}));
    });
    // Unlike a cancelled invite, this one keeps the feed's id and puts an empty object where the
    // post id would be. Two arguments are enough for the call.
    EXPECT_EQ(args, nlohmann::json::array({"feed8", nlohmann::json::object()}));
}

TEST_F(HostPageTest, OtherFunctionsAreLoggedAndAnswerNothing) {
    // Known names without an action here and a name that does not exist are treated alike: logged,
    // answered with null, and no error.
    for (const char* f : {"getRequestIds", "backToV1CauseSlow", "gotoFacebook", "no such function"}) {
        EXPECT_TRUE(page->call(f, nullptr).is_null()) << f;
        EXPECT_NE(logs.back().find(f), std::string::npos) << logs.back();
    }
    EXPECT_TRUE(page->hasCallback("fbLoginCB"));
}

TEST(LoopbackHostPageInvite, TheAnswerQueryBecomesRequestAndIdsUpToTheFirstGap) {
    struct Case {
        const char* query;
        nlohmann::json expected;
    };
    // The ids are read as to[0], to[1] and so on until one is absent or not a number: with to[0]
    // and to[2] only the first counts, and "1x" leaves the list empty. The request must itself be
    // a number, or the whole answer is null. json::array() is spelled out because empty braces
    // would not make an empty array.
    const Case cases[] = {
        {"request=123&to%5B0%5D=1&to%5B1%5D=2", {{"request", "123"}, {"to", {"1", "2"}}}},
        {"request=123&to[0]=1&to[2]=3", {{"request", "123"}, {"to", {"1"}}}},
        {"request=123", {{"request", "123"}, {"to", nlohmann::json::array()}}},
        {"request=123&to[0]=1x", {{"request", "123"}, {"to", nlohmann::json::array()}}},
        {"to[0]=1", nullptr},
        {"request=12a", nullptr},
        {"error_code=4201", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(LoopbackHostPage::inviteAnswer(c.query), c.expected) << c.query;
}

}  // namespace

namespace {

// The close link of a wall page, as the browser would follow it.
std::string closeLink(const std::string& html) {
    // Returns what stands between this mark and the next quote, exactly as the page has it, with
    // no unescaping. A page without the mark gives an empty string.
    const std::string mark = "class=\"close\" href=\"";
    auto at = html.find(mark);
    if (at == std::string::npos) return {};
    at += mark.size();
    return html.substr(at, html.find('"', at) - at);
}

}  // namespace

TEST_F(HostPageTest, APackIsPaidInTheNetworksDialogAndThePaymentComesBack) {
    ASSERT_FALSE(logIn("alice").empty());
    auto [name, args] =
        callAndAnswer("buyDiamonds", nlohmann::json::array({"D002", "req42"}), [&](const std::string& a) {
            auto p = browser.get(a);
            EXPECT_EQ(p.status, 200) << p.body;
            return browser.follow(browser.submit(p, {{"decision", "buy"}}));
        });
    ASSERT_EQ(name, "buyDiamondsCallBack");
    // Checked before any indexing, because a timeout gives null arguments and a cancelled payment
    // gives [null].
    ASSERT_TRUE(args.is_array() && args.size() == 1 && args[0].is_object()) << args.dump();
    EXPECT_EQ(args[0]["status"], "completed");
    // The caller's own request id is handed back, which ties the payment to the purchase it asked
    // for.
    EXPECT_EQ(args[0]["request_id"], "req42");
    // The server's record must agree with the callback on the pack, and name the user who logged
    // in.
    auto paid = providers->walls().payment(args[0]["payment_id"].get<std::string>());
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->productId, "D002");
    EXPECT_EQ(paid->userId, "100000000000001");

    std::tie(name, args) =
        callAndAnswer("buyDiamonds", nlohmann::json::array({"D002", "req43"}), [&](const std::string& a) {
            return browser.follow(browser.submit(browser.get(a), {{"decision", "cancel"}}));
        });
    EXPECT_EQ(name, "buyDiamondsCallBack");
    EXPECT_EQ(args, nlohmann::json::array({nullptr})) << "a cancelled payment reports nothing paid";
}

TEST_F(HostPageTest, TheWebWallsCloseLinkIsReportedAsItsClose) {
    ASSERT_FALSE(logIn("alice").empty());
    auto [name, args] =
        callAndAnswer("showTrialPayWall", nlohmann::json::array({"open1", "tp1"}), [&](const std::string& a) {
            auto p = browser.get(a);
            EXPECT_EQ(p.status, 200) << p.body;
            EXPECT_NE(p.body.find("Earn diamonds"), std::string::npos);
            // Follows the link found in the page instead of a known address, so the wall itself
            // has to offer the way back.
            return browser.follow(browser.get(closeLink(p.body)));
        });
    EXPECT_EQ(name, "trialPayCloseCallback");
    // Closing has nothing to tell, so the argument list is empty, in contrast to the [null] of a
    // cancelled dialog.
    EXPECT_EQ(args, nlohmann::json::array());
}
