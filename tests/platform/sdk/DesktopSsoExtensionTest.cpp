// The micro-blog's and QQ's desktop extensions over the desktop web view against the providers'
// stand-in, the test browser playing the person at the browser: log-in, share, log-out, refusals.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ProviderServer.h"
#include "TestBrowser.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/DesktopSsoExtension.h"
#include "platform/sdk/DesktopWebView.h"
#include "platform/sdk/RecordingExtensionContext.h"
#include "platform/sdk/RecordingWebView.h"

using platform::DesktopSsoExtension;
using testsupport::TestBrowser;

namespace {

// Passed to init as the return address. With a javascript address in its place the extension stays
// uninitialised, as a later case shows.
constexpr const char* kWeiboReturn = "http://127.0.0.1:8080/Pool/weibo.jsp";

// Holds both extensions on one loop, one HTTP client and one list of statuses. The loop must be
// run for a status to arrive, and the test browser answers pages from a second thread.
class SsoExtensionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        providers = providers::ProviderServer::startEmbedded({}, {}, &error);
        ASSERT_TRUE(providers) << error;
        http->attach(loop);
        // One factory makes the extension for either id. The inner function builds a new web view
        // whenever an extension asks for one, and what the view logs lands in the same list as the
        // extension's own lines.
        factory = DesktopSsoExtension::factory(services(providers->weiboBase(), [this] {
            return std::make_unique<platform::DesktopWebView>(platform::DesktopWebView::Services{
                loop, *http, browser, [this](const std::string& l) { logs.push_back(l); }});
        }));
        weibo = factory(DesktopSsoExtension::kWeiboId);
        qq = factory(DesktopSsoExtension::kQqId);
        ASSERT_TRUE(weibo && qq);
        for (auto* ext : {weibo.get(), qq.get()})
            ext->setStatusListener([this, ext](const std::string& code, const std::string& level) {
                // The id in front tells the two extensions apart in the shared list, and an empty
                // level leaves no trailing space: "zdv.ane.QQ LOGIN_SUCCESS" against "zdv.ane.QQ
                // SHARED_FAIL not logged in".
                statuses.push_back(ext->extensionId() + " " + code + (level.empty() ? "" : " " + level));
            });
    }
    void TearDown() override {
        // Both extensions hold a reference to the HTTP client and must be gone before it is.
        weibo.reset();
        qq.reset();
        http.reset();
        providers.reset();
    }
    DesktopSsoExtension::Services services(const std::string& base, platform::WebViewFactory views) {
        return {loop, *http, std::move(views), base, [this](const std::string& l) { logs.push_back(l); }};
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
    bool pumpUntilStatus() {
        // Counting entries instead of comparing texts notices a second status equal to the one
        // before it. The count is taken here, after the caller has started its work, so this
        // depends on statuses coming from a later frame and not from inside the call.
        const size_t before = statuses.size();
        return pumpUntil([&] { return statuses.size() > before; });
    }
    // Starts the log-in and answers its page at the browser; the status it ended with.
    std::string logIn(platform::ExtensionContext& ext, const std::string& user,
                      const std::string& decision = "allow") {
        const size_t before = statuses.size();
        ext.call("startAuth", nlohmann::json::array({""}));
        EXPECT_EQ(statuses.size(), before) << "never inside the call";
        // Waiting for the page and answering it both block, while the log-in needs frames run on
        // this thread, so the two go side by side.
        auto person = std::async(std::launch::async, [&] {
            auto address = browser.waitForOpen(std::chrono::seconds(15));
            // If no page opens, an empty one is returned, so the thread ends and the wait for it
            // below does not hang.
            return address ? browser.consent(*address, user, decision) : TestBrowser::Page{};
        });
        const bool ended = pumpUntil([&] { return statuses.size() > before; });
        // The thread uses user and decision by reference, so it has to end before this method
        // returns.
        person.wait();
        // "none" equals no status the tests expect, so a log-in that never ended shows up in the
        // comparison.
        return ended ? statuses.back() : "none";
    }
    std::string share(platform::ExtensionContext& ext, const std::string& text) {
        ext.call("shareTxt", nlohmann::json::array({text}));
        return pumpUntilStatus() ? statuses.back() : "none";
    }
    void expectNotLogged(const std::string& secret) {
        // An empty text is found at position 0 of any line, so without this check a missing token
        // would look like one written to the log.
        ASSERT_FALSE(secret.empty());
        for (const auto& line : logs) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    // Starts at 1000 milliseconds rather than zero, so that an expiry which left out the current
    // time would come out different.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    platform::MainLoop loop{clock};
    std::unique_ptr<platform::HttpClient> http = std::make_unique<platform::HttpClient>();
    TestBrowser browser;
    std::unique_ptr<providers::ProviderServer> providers;
    platform::ExtensionContextFactory factory;
    std::unique_ptr<platform::ExtensionContext> weibo, qq;
    std::vector<std::string> statuses, logs;
};

TEST_F(SsoExtensionTest, WeiboLogsInByCodeSharesAndLogsOut) {
    weibo->call("init", {"wb-app", kWeiboReturn, "all"});
    EXPECT_EQ(weibo->call("isLogin"), false);
    EXPECT_TRUE(weibo->call("getAccessToken").is_null());
    EXPECT_EQ(logIn(*weibo, "mei"), "zdv.ane.Weibo LOGIN_SUCCESS");
    EXPECT_EQ(weibo->call("isLogin"), true);
    EXPECT_EQ(weibo->call("getUid"), "5000000005");
    const std::string token = weibo->call("getAccessToken").get<std::string>();
    auto info = providers->state().inspectToken(providers::Network::Weibo, token);
    EXPECT_EQ(info.state, providers::ProviderState::TokenState::Valid);
    EXPECT_EQ(info.appId, "wb-app");

    const std::string shared = share(*weibo, "A clearance in 8-ball");
    // Searching backwards from position 0 can match just at the start, so this is a test for the
    // prefix. The prefix is 29 characters: 13 for the id, 14 for the code and two spaces. What
    // follows from 29 on is the post's id.
    ASSERT_EQ(shared.rfind("zdv.ane.Weibo SHARED_SUCCESS ", 0), 0u) << shared;
    auto post = providers->state().post(providers::Network::Weibo, shared.substr(29));
    ASSERT_TRUE(post);
    EXPECT_EQ((*post)["text"], "A clearance in 8-ball");

    weibo->call("logout");
    // The session is gone as soon as logout returns; the service hears of it by a request that
    // needs frames, which is why the revoked state below is waited for.
    EXPECT_EQ(weibo->call("isLogin"), false);
    EXPECT_TRUE(pumpUntil([&] {
        return providers->state().inspectToken(providers::Network::Weibo, token).state ==
               providers::ProviderState::TokenState::Revoked;
    }));
    EXPECT_EQ(share(*weibo, "again"), "zdv.ane.Weibo SHARED_FAIL not logged in");
    expectNotLogged(token);
}

TEST_F(SsoExtensionTest, QqLogsInWithOpenIdKeyAndExpiryAndShares) {
    qq->call("init", {"qq-app"});
    // Without a session the expiry is -1, and logout brings it back to that.
    EXPECT_EQ(qq->call("getExpireTime"), -1);
    EXPECT_EQ(logIn(*qq, "carol"), "zdv.ane.QQ LOGIN_SUCCESS");
    EXPECT_EQ(qq->call("getUid"), "7000000003");
    // The expiry is a moment in milliseconds: the clock's 1000 plus the lifetime in seconds times
    // 1000, so a lifetime of 60 would give 61000. The match can be exact because no test step
    // moves the virtual clock during the log-in.
    EXPECT_EQ(qq->call("getExpireTime"), double(1000 + providers::ProviderState::kTokenLifetimeSec * 1000));
    const std::string key = qq->call("getAccessToken").get<std::string>();
    const std::string shared = share(*qq, "Come and play");
    ASSERT_EQ(shared.rfind("zdv.ane.QQ SHARED_SUCCESS ", 0), 0u) << shared;
    // The prefix is 26 characters here, as this id is three shorter than the other one.
    EXPECT_TRUE(providers->state().post(providers::Network::QQ, shared.substr(26)));

    // A key the service no longer honours fails the share.
    ASSERT_TRUE(providers->state().revokeToken(providers::Network::QQ, key));
    // No level follows the code: the extension still held its key and the refusal came from the
    // service, unlike "not logged in", which is decided without asking it.
    EXPECT_EQ(share(*qq, "once more"), "zdv.ane.QQ SHARED_FAIL");
    qq->call("logout");
    EXPECT_EQ(qq->call("isLogin"), false);
    EXPECT_EQ(qq->call("getExpireTime"), -1);
    expectNotLogged(key);
}

TEST_F(SsoExtensionTest, ARefusalAtThePageIsACancel) {
    weibo->call("init", {"wb-app", kWeiboReturn, "all"});
    qq->call("init", {"qq-app"});
    // Pressing deny is reported with a code of its own, apart from LOGIN_FAIL, and the text is
    // compared letter for letter.
    EXPECT_EQ(logIn(*weibo, "bob", "deny"), "zdv.ane.Weibo LOGIN_CANCLE");
    EXPECT_EQ(logIn(*qq, "bob", "deny"), "zdv.ane.QQ LOGIN_CANCLE");
    EXPECT_EQ(weibo->call("isLogin"), false);
    EXPECT_EQ(qq->call("isLogin"), false);
}

TEST_F(SsoExtensionTest, WhatCannotStartFailsLaterWithoutTravelling) {
    struct Case {
        platform::ExtensionContext* ext;
        nlohmann::json init;  // null: no init
        const char* function;
        const char* expected;
    };
    // The order matters, because the cases share the two extensions of the fixture. The qq case
    // without init has to run before the one that initialises it, and the weibo case with a bad
    // return address must leave that extension as uninitialised as it was.
    const Case cases[] = {
        {weibo.get(), nullptr, "startAuth", "zdv.ane.Weibo LOGIN_FAIL not initialised"},
        {weibo.get(),
         {"wb-app", "javascript:alert(1)", "all"},
         "startAuth",
         "zdv.ane.Weibo LOGIN_FAIL not initialised"},
        {qq.get(), nullptr, "startAuth", "zdv.ane.QQ LOGIN_FAIL not initialised"},
        {qq.get(), {"qq-app"}, "shareTxt", "zdv.ane.QQ SHARED_FAIL not logged in"},
    };
    for (const auto& c : cases) {
        if (!c.init.is_null()) c.ext->call("init", c.init);
        const size_t before = statuses.size();
        // The same argument serves both functions, since each case has to fail before its argument
        // is of use.
        c.ext->call(c.function, nlohmann::json::array({"text"}));
        EXPECT_EQ(statuses.size(), before) << "never inside the call";
        ASSERT_TRUE(pumpUntilStatus()) << c.expected;
        EXPECT_EQ(statuses.back(), c.expected);
    }
    // Covers all the cases above: none of them got as far as opening a page.
    EXPECT_TRUE(browser.opened().empty());
    // A function the extension does not know answers null instead of throwing, and so does
    // handleOpenURL.
    EXPECT_TRUE(weibo->call("launchRockets").is_null());
    EXPECT_TRUE(weibo->call("handleOpenURL", {"wbwb-app://response?id=1"}).is_null());
    // The factory gives nothing for an id that is neither of its two.
    EXPECT_FALSE(factory("zdv.ane.Other"));

    // A service that is neither this machine nor https gets no log-in and no token.
    platform::RecordingWebViews views;
    // Recording views take the place of real ones, so the test can tell whether a view was asked
    // for at all.
    auto remote = DesktopSsoExtension::factory(services("http://sso.example.com", views.factory()))(
        DesktopSsoExtension::kQqId);
    // This listener leaves out the extension's id, so the status expected below starts with the
    // code.
    remote->setStatusListener([this](const std::string& code, const std::string& level) {
        statuses.push_back(code + " " + level);
    });
    remote->call("init", {"qq-app"});
    remote->call("startAuth", {""});
    ASSERT_TRUE(pumpUntilStatus());
    EXPECT_EQ(statuses.back(), "LOGIN_FAIL refused: plain HTTP");
    // The address was refused before a web view was made, so nothing could have been sent to it.
    EXPECT_TRUE(views.views.empty());
}

TEST_F(SsoExtensionTest, MalformedAnswersFromTheReturnAreRefused) {
    platform::RecordingWebViews views;
    auto ext = DesktopSsoExtension::factory(services(providers->weiboBase(), views.factory()))(
        DesktopSsoExtension::kQqId);
    std::vector<std::string> seen;
    // Keeps the code and drops the level, because the answers below may fail for different reasons
    // but must end in the same code.
    ext->setStatusListener([&](const std::string& code, const std::string&) { seen.push_back(code); });
    ext->call("init", {"qq-app"});
    const std::string ret = DesktopSsoExtension::kQqReturnAddress;
    const std::string answers[] = {
        "#access_token=k&openid=12ab",                           // an open id that is not digits
        "#access_token=k&openid=" + std::string(33, '1'),        // too long
        "#access_token=" + std::string(513, 'k') + "&openid=1",  // a key too long
        "#access_token=k%20k&openid=1",                          // a key of other characters
        "#access_token=k&openid=1&expires_in=-5",                // an expiry that is no number
        "#error=server_error",                                   // the service's own failure
    };
    for (const auto& answer : answers) {
        const size_t before = seen.size();
        ext->call("startAuth", {""});
        // Each log-in asks for a new view, so the last one has to be looked up after startAuth and
        // not kept from the round before.
        ASSERT_NE(views.last(), nullptr);
        // The answer is played first at an address that is not the return address, then at the
        // return address itself, where it has to be read and refused.
        views.last()->playLocationChange("http://127.0.0.1/elsewhere" + answer);
        views.last()->playLocationChange(ret + answer);
        ASSERT_TRUE(pumpUntil([&] { return seen.size() > before; })) << answer;
        EXPECT_EQ(seen.back(), "LOGIN_FAIL") << answer;
        // A refused answer must leave no part of itself behind as a session.
        EXPECT_EQ(ext->call("isLogin"), false) << answer;
    }
    // Another log-in while its page is open fails at once; the open one goes on.
    ext->call("startAuth", {""});
    ext->call("startAuth", {""});
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty() && seen.back() == "LOGIN_FAIL"; }));
    // The last view is still that of the log-in left open, so this relies on the refused second
    // startAuth having made no view of its own.
    views.last()->playLocationChange(ret + "#access_token=key1&openid=42&expires_in=60");
    ASSERT_TRUE(pumpUntil([&] { return seen.back() == "LOGIN_SUCCESS"; }));
    EXPECT_EQ(ext->call("getUid"), "42");

    // The session the game restores is checked the same way.
    ext->call("setSession", {"not digits", "key2", 5});
    // An id that is not digits is refused as a whole, and the session from the log-in stays in
    // place.
    EXPECT_EQ(ext->call("getUid"), "42");
    ext->call("setSession", {"43", "key2", 5});
    EXPECT_EQ(ext->call("getUid"), "43");
    // The third value is kept as the moment of expiry just as it was given. It is not a number of
    // seconds added to the clock, as expires_in is, or the answer would be 6000.
    EXPECT_EQ(ext->call("getExpireTime"), 5);
}

TEST_F(SsoExtensionTest, NoStatusAfterDispose) {
    qq->call("init", {"qq-app"});
    // Without a log-in this share has a SHARED_FAIL due on a later frame. Disposing before any
    // frame runs must drop that status, and the frames below give it the chance to appear.
    qq->call("shareTxt", {"x"});
    qq->dispose();
    for (int i = 0; i < 20; ++i) loop.runFrame();
    EXPECT_TRUE(statuses.empty());
    // A disposed extension answers null, where one that is merely logged out answers false.
    EXPECT_TRUE(qq->call("isLogin").is_null());
}

TEST(RecordingExtensionContextTest, RecordsCallsAnswersFromItsScriptAndPlaysStatuses) {
    platform::RecordingExtensionContext ext("zdv.ane.QQ");
    // The script maps a function's name to its answer. A function without an entry answers null,
    // yet its call is recorded all the same, as the list of functions below shows.
    ext.results["isLogin"] = true;
    std::vector<std::string> seen;
    ext.setStatusListener([&](const std::string& c, const std::string& l) { seen.push_back(c + "/" + l); });
    EXPECT_EQ(ext.call("isLogin", nlohmann::json::array()), true);
    EXPECT_TRUE(ext.call("getUid", nlohmann::json::array()).is_null());
    ext.playStatus("SHARED_SUCCESS", "77");
    ext.dispose();
    // Comes after dispose and so does not reach the listener, which leaves seen with one entry.
    ext.playStatus("LOGIN_FAIL");
    EXPECT_EQ(ext.functions(), (std::vector<std::string>{"isLogin", "getUid"}));
    EXPECT_EQ(seen, std::vector<std::string>{"SHARED_SUCCESS/77"});
}

}  // namespace
