// The log-in, log-out, invite and micro-blog pages the shipped configuration names, loaded in the
// desktop web view against the providers' stand-in as the game's web-view panels load them: the
// location the panel watches for arrives with the network's answer after the person at the
// browser consents.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <thread>

#include "ProviderServer.h"
#include "TestBrowser.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/DesktopWebView.h"

using platform::WebAddress;
using testsupport::TestBrowser;

namespace {

// A path that can't be opened gives an empty string and no error, which is why SetUp asserts that
// both texts are non-empty. Binary mode keeps the line ends as they are on disk.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The text of <name><![CDATA[...]]></name>, or of name="..." for an attribute.
std::string configValue(const std::string& xml, const std::string& name) {
    // The element form is tried before the attribute form, and the first match in the text wins.
    // The name goes into the pattern unescaped, so it must hold no regex characters. A CDATA value
    // containing "]" does not match, and a name found in neither form gives an empty string.
    std::smatch m;
    if (std::regex_search(xml, m, std::regex("<" + name + R"(><!\[CDATA\[([^\]]*)\]\]></)" + name + ">")))
        return m[1];
    // The leading space stops a short name from matching the tail of a longer attribute name.
    if (std::regex_search(xml, m, std::regex(" " + name + "=\"([^\"]*)\""))) return m[1];
    return {};
}

// Each test gets its own embedded provider server, web view and virtual clock, so tokens and
// consents do not carry over from one test to the next.
class ShippedPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        providers = providers::ProviderServer::startEmbedded({}, {}, &error);
        ASSERT_TRUE(providers) << error;
        http->attach(loop);
        view = std::make_unique<platform::DesktopWebView>(platform::DesktopWebView::Services{
            loop, *http, browser, [this](const std::string& l) { logs.push_back(l); }});
        // Addresses and errors land in the same list, errors marked with "error ", so that
        // loadAndWatch can stop at a failure and not wait out its deadline.
        view->setListener({nullptr, [this](const std::string& a) { locations.push_back(a); }, nullptr,
                           [this](const std::string& m) { locations.push_back("error " + m); }});
        mobile = slurp(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/mobile_config.xml");
        main = slurp(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/config.xml");
        ASSERT_FALSE(mobile.empty());
        ASSERT_FALSE(main.empty());
    }
    // The view was built over the HTTP client, so it goes first, and the client goes before the
    // server it talks to. After a failed SetUp some of these are still null, and reset accepts
    // that.
    void TearDown() override {
        view.reset();
        http.reset();
        providers.reset();
    }
    // The shipped address with the stand-in's ports in place of the development ones.
    std::string here(std::string address) const {
        for (auto [from, to] : {std::pair{std::string("localhost:8091"), providers->socialBase().substr(7)},
                                std::pair{std::string("localhost:8092"), providers->weiboBase().substr(7)}})
            if (auto at = address.find(from); at != std::string::npos) address.replace(at, from.size(), to);
        return address;
    }
    // Loads address; the person at the browser answers its page with person (when a page opens);
    // the first location that begins with watched.
    std::string loadAndWatch(const std::string& address, const std::string& watched,
                             std::function<void(const std::string&)> person) {
        // Without this, a location left from an earlier load with the same prefix would be taken
        // for the new answer.
        locations.clear();
        view->loadUrl(address);
        // The person acts on a second thread because this one must keep running frames for the
        // view to make progress. If no page opens in time, person is not called.
        auto at = std::async(std::launch::async, [&] {
            if (auto a = browser.waitForOpen(std::chrono::seconds(15))) person(*a);
        });
        std::string found;
        // The deadline is in real time, since the answers come over real sockets while the loop's
        // own clock is virtual. When it passes, the result is an empty string.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (found.empty() && std::chrono::steady_clock::now() < end) {
            loop.runFrame();
            // The scan goes on after a match, so if one frame brings several matching locations
            // the last is returned. An error counts as a match too, so callers still have to check
            // the prefix.
            for (const auto& l : locations)
                if (l.rfind(watched, 0) == 0 || l.rfind("error", 0) == 0) found = l;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The task holds references to person and to this frame's locals, so it has to finish
        // before the function returns.
        at.wait();
        return found;
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    platform::MainLoop loop{clock};
    std::unique_ptr<platform::HttpClient> http = std::make_unique<platform::HttpClient>();
    TestBrowser browser;
    std::unique_ptr<providers::ProviderServer> providers;
    std::unique_ptr<platform::DesktopWebView> view;
    std::vector<std::string> locations, logs;
    std::string mobile, main;
};

// The three steps depend on their order: the log-in yields the token, the invite sends it, and the
// log-out kills it.
TEST_F(ShippedPagesTest, TheWebLogInThenTheInviteThenTheLogOut) {
    const std::string prefix = configValue(mobile, "redirectUri");
    // Pinning the value also catches a failed lookup, because an empty prefix would match
    // whichever location came first.
    ASSERT_EQ(prefix, "http://127.0.0.1:8080/Pool/login.jsp#access_token=");
    const std::string back = loadAndWatch(here(configValue(mobile, "loginUrl")), prefix,
                                          [&](const std::string& a) { browser.consent(a, "alice"); });
    ASSERT_EQ(back.rfind(prefix, 0), 0u) << back;
    // The panel keeps the text between the prefix and the first "&".
    const std::string rest = back.substr(prefix.size());
    // With no "&" in the rest, find gives npos and substr keeps the whole text. "T1&expires_in=60"
    // would give "T1".
    const std::string token = rest.substr(0, rest.find('&'));
    auto who = providers->state().validToken(providers::Network::Social, token);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->user.key, "alice");

    const std::string inviteBack = configValue(mobile, "inviteFriendsRedirctUrl");
    // The message contains "&" on purpose: unless buildQuery escapes it, the text would be cut
    // there and the remainder read as another parameter.
    const std::string invited = loadAndWatch(
        here(configValue(mobile, "inviteFriendsUrl")) + "&" +
            WebAddress::buildQuery({{"message", "Come & play"}, {"access_token", token}}),
        inviteBack, [&](const std::string& a) {
            // Nested from the inside out: fetch the page, send its form with the chosen friend,
            // then follow the reply that leads back to the panel.
            browser.follow(browser.submit(browser.get(a), {{"to", "100000000000002"}, {"decision", "send"}}));
        });
    ASSERT_EQ(invited.rfind(inviteBack, 0), 0u) << invited;
    auto q = WebAddress::parseQuery(WebAddress::parse(invited)->query);
    EXPECT_EQ(WebAddress::value(q, "to[0]"), "100000000000002");
    // A missing parameter becomes an empty string here, so this one check refuses both a missing
    // and an empty request id.
    EXPECT_FALSE(WebAddress::value(q, "request").value_or("").empty());

    const std::string outBack = configValue(mobile, "logoutRedirctUrl");
    // The person is signed in: the log-out page answers at once, no browser needed.
    view->loadUrl(here(configValue(mobile, "logoutUrl")) + token);
    // This waits by hand because loadAndWatch would also wait for a browser page, and none opens
    // here.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end &&
           std::none_of(locations.begin(), locations.end(),
                        [&](const std::string& l) { return l.rfind(outBack, 0) == 0; })) {
        loop.runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Reaching the return address would not prove that the token died, so the server's own record
    // is asked.
    EXPECT_EQ(providers->state().inspectToken(providers::Network::Social, token).state,
              providers::ProviderState::TokenState::Revoked);
    // The log covers the log-in, the invite and the log-out, and the token must not appear in any
    // of its lines.
    for (const auto& line : logs) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(ShippedPagesTest, TheMicroBlogWebLogInBringsACodeTheStandInExchanges) {
    const std::string redirect = configValue(main, "redirectUrl");
    ASSERT_EQ(redirect, "http://127.0.0.1:8080/Pool/weibo.jsp");
    // The query is appended with no separator, so the configured address has to end ready for its
    // first parameter.
    const std::string address =
        here(configValue(main, "webLoginUrl")) + WebAddress::buildQuery({{"client_id", "wb-app"},
                                                                         {"redirect_uri", redirect},
                                                                         {"display", "mobile"},
                                                                         {"response_type", "code"}});
    const std::string back =
        loadAndWatch(address, redirect, [&](const std::string& a) { browser.consent(a, "dave"); });
    const std::string postfix = configValue(main, "webLoginRedirectUrlPostfix");
    ASSERT_EQ(postfix, "code=");
    ASSERT_NE(back.find(postfix), std::string::npos) << back;
    // Everything after the postfix is taken as the code: "weibo.jsp?code=abc" would give "abc".
    const std::string code = back.substr(back.find(postfix) + postfix.size());
    // The code is redeemed under the same client_id that the log-in page was opened with.
    EXPECT_TRUE(providers->state().redeemCode(providers::Network::Weibo, code, "wb-app", ""));

    // A refusal comes back with the configured failure mark (another app: Dave has not consented
    // to it yet, so its page asks).
    const std::string other =
        here(configValue(main, "webLoginUrl")) +
        WebAddress::buildQuery(
            {{"client_id", "wb-other"}, {"redirect_uri", redirect}, {"response_type", "code"}});
    const std::string refused =
        loadAndWatch(other, redirect, [&](const std::string& a) { browser.consent(a, "dave", "deny"); });
    // Consent and refusal return to the same redirect address, so the mark in the text is what
    // tells them apart.
    EXPECT_NE(refused.find(configValue(main, "webLoginFail")), std::string::npos) << refused;
}

}  // namespace
