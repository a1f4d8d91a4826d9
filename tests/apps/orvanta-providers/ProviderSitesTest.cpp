// The providers' stand-ins in this process, driven as the person at the browser and as the game
// and the lobby server would call them: log-in pages and consent, tokens and their end, the
// graph, the micro-blog's code exchange, QQ's open id and key, the dialogs and log-out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ProviderServer.h"
#include "TestBrowser.h"
#include "platform/sdk/DesktopFacebookSdk.h"

using platform::WebAddress;
using providers::Network;
using providers::ProviderOptions;
using providers::ProviderServer;
using providers::ProviderState;
using testsupport::TestBrowser;

namespace {

// Drives the provider server inside the test process over HTTP, playing both the person who fills
// in the forms and the program that uses the tokens. A test typically gets a credential through
// logIn() and answer(), uses it on the API addresses and compares the JSON; a few look straight
// into server->state(). Time comes from the fixture's clock, which tests push forward to reach the
// expiry limits. Sign-in and consent carry over from one request to the next, so the order of
// log-ins within a test matters. The last two tests do without the fixture and check the command
// line and a refused start.
constexpr const char* kReturn = "http://127.0.0.1:9/return";

class ProviderSites : public ::testing::Test {
  protected:
    void SetUp() override { startServer(""); }
    // The servers' threads write to the log: stop them before it goes.
    void TearDown() override { server.reset(); }

    // Replaces the server SetUp made, so a test can call it again for a signed-in person or a
    // database on disk. What the old server held in memory is gone afterwards.
    void startServer(const std::string& signedIn, bool inMemory = true, std::filesystem::path dir = {}) {
        // The old server is stopped before the new one is made, so two never run at once on the
        // same clock, log and directory.
        server.reset();
        ProviderOptions o;
        // Port 0 takes free ports, so test runs do not collide; social() and weibo() read the real
        // ones from the server.
        o.socialPort = 0;
        o.weiboPort = 0;
        o.storePort = 0;
        o.wallPort = 0;
        o.signedIn = signedIn;
        if (!dir.empty()) o.dataDir = dir;
        ProviderServer::Extras e;
        // Read from the server's threads while a test moves it, which is why now is atomic.
        e.clock = [this] { return now.load(); };
        e.inMemory = inMemory;
        e.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            logs.push_back(line);
        };
        std::string error;
        server = ProviderServer::create(o, e, &error);
        ASSERT_TRUE(server) << error;
        ASSERT_TRUE(server->start(&error)) << error;
    }

    std::string social(const std::string& path) const { return server->socialBase() + path; }
    std::string weibo(const std::string& path) const { return server->weiboBase() + path; }

    // A body that is not JSON gives a discarded value instead of a parse exception.
    static nlohmann::json json(const TestBrowser::Page& page) {
        return nlohmann::json::parse(page.body, nullptr, false);
    }
    // The answer the site sent back to the return address: its fragment or its query.
    static WebAddress::Pairs answer(const TestBrowser::Page& page) {
        EXPECT_EQ(page.status, 302) << page.body;
        // rfind with position 0 is a test for "starts with": the answer has to go to the address
        // that was asked for.
        EXPECT_EQ(page.location.rfind(kReturn, 0), 0u) << page.location;
        auto a = WebAddress::parse(page.location);
        if (!a) return {};
        // Tokens arrive in the fragment and codes in the query, so one helper serves both.
        return WebAddress::parseQuery(a->hasFragment ? a->fragment : a->query);
    }
    // A missing parameter reads as an empty string, which lets tests check for absence with a
    // plain comparison.
    static std::string value(const WebAddress::Pairs& pairs, const char* name) {
        return WebAddress::value(pairs, name).value_or("");
    }

    // The person at the browser answers a log-in page, picking user when asked.
    TestBrowser::Page logIn(const std::string& address, const std::string& user,
                            const std::string& decision = "allow") {
        auto page = browser.get(address);
        // Expects a form, so this helper does not fit a person who is signed in and has consented
        // to the app. Such tests call browser.get themselves.
        EXPECT_EQ(page.status, 200) << page.body;
        return browser.submit(page, {{"user", user}, {"decision", decision}});
    }
    // Goes through the form, so it works once per person and app in a test. The state sent must
    // come back unchanged, which lets an app match the answer to its request.
    std::string socialToken(const std::string& user, const std::string& appId = "app1") {
        auto pairs =
            answer(logIn(social("/dialog/oauth?") + WebAddress::buildQuery({{"client_id", appId},
                                                                            {"redirect_uri", kReturn},
                                                                            {"response_type", "token"},
                                                                            {"state", "s1"}}),
                         user));
        EXPECT_EQ(value(pairs, "state"), "s1");
        return value(pairs, "access_token");
    }
    nlohmann::json me(const std::string& token, const std::string& fields = "id,name") {
        return json(browser.get(social("/me?") +
                                WebAddress::buildQuery({{"fields", fields}, {"access_token", token}})));
    }
    // Copies under the lock, so the caller can loop over the lines while the server goes on
    // logging.
    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex);
        return logs;
    }

    // Milliseconds since the epoch, while the lifetimes in ProviderState are in seconds.
    std::atomic<int64_t> now{1'800'000'000'000};
    std::unique_ptr<ProviderServer> server;
    TestBrowser browser;
    std::mutex logMutex;
    std::vector<std::string> logs;
};

TEST_F(ProviderSites, SocialLogInGivesATokenTheGraphHonoursUntilLogOut) {
    const std::string token = socialToken("alice");
    // The game's own SDK checks the form of a token, so one it would reject is of no use even if
    // the graph accepts it.
    ASSERT_TRUE(platform::DesktopFacebookSdk::isTokenText(token)) << token;

    auto who = me(token, "id,name,picture");
    EXPECT_EQ(who["id"], "100000000000001");
    EXPECT_EQ(who["name"], "Alice Archer");
    const std::string picture = who["picture"]["data"]["url"];
    auto png = browser.get(picture);
    EXPECT_EQ(png.status, 200);
    EXPECT_EQ(png.contentType, "image/png");
    // A PNG file starts with the byte 0x89 and then the letters "PNG", hence offset 1.
    EXPECT_EQ(png.body.substr(1, 3), "PNG");

    auto friends = json(browser.get(social("/me/friends?access_token=" + token)));
    std::vector<std::string> names;
    for (const auto& f : friends["data"]) names.push_back(f["name"]);
    // Compares the whole list, so the order counts and a person who is no friend, such as Dave,
    // would make it fail. The last name is UTF-8 written as escapes.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Bob Banks", "Carol Chen", "\xE7\x8E\x8B\xE7\xBE\x8E\xE4\xB8\xBD"}));

    auto inspected = json(browser.get(social("/debug_token?input_token=" + token)));
    EXPECT_EQ(inspected["data"]["is_valid"], true);
    EXPECT_EQ(inspected["data"]["user_id"], "100000000000001");
    EXPECT_EQ(inspected["data"]["app_id"], "app1");

    auto out = browser.get(social("/logout.php?") +
                           WebAddress::buildQuery({{"access_token", token}, {"next", kReturn}}));
    EXPECT_EQ(out.status, 302);
    EXPECT_EQ(out.location, kReturn);
    // The graph and the token inspection must agree on why the token ended: both give subcode 460
    // after a log-out, where an expired token gives 463.
    EXPECT_EQ(me(token)["error"]["error_subcode"], 460);
    inspected = json(browser.get(social("/debug_token?input_token=" + token)));
    EXPECT_EQ(inspected["data"]["is_valid"], false);
    EXPECT_EQ(inspected["data"]["error"]["subcode"], 460);
}

TEST_F(ProviderSites, TokensExpireAndUnknownOnesAreRefused) {
    const std::string token = socialToken("bob");
    EXPECT_EQ(me(token)["id"], "100000000000002");
    // One second before the end the token still works; the 2000 ms added next put the clock one
    // second past it. The exact moment of expiry is not tested.
    now += (ProviderState::kTokenLifetimeSec - 1) * 1000;
    EXPECT_EQ(me(token)["id"], "100000000000002");
    now += 2000;
    EXPECT_EQ(me(token)["error"]["error_subcode"], 463);
    EXPECT_EQ(json(browser.get(social("/debug_token?input_token=" + token)))["data"]["is_valid"], false);

    for (const char* bad : {"", "nonsense", "a%27%20OR%201%3D1--"}) {
        auto err = me(bad);
        EXPECT_EQ(err["error"]["code"], 190) << bad;
        // A refused token must not come with part of a profile beside the error.
        EXPECT_FALSE(err.contains("id")) << bad;
    }
    EXPECT_EQ(json(browser.get(social("/debug_token?input_token=nonsense")))["data"]["is_valid"], false);
}

TEST_F(ProviderSites, ALogInAgainGoesStraightBackWithAFreshToken) {
    const std::string first = socialToken("carol");
    // Carol is signed in at the browser now and has consented: no page, a new token.
    auto again =
        answer(browser.get(social("/dialog/oauth?") + WebAddress::buildQuery({{"client_id", "app1"},
                                                                              {"redirect_uri", kReturn},
                                                                              {"response_type", "token"}})));
    // Logging in again does not end the earlier token: both are different, and both still answer
    // as Carol below.
    const std::string second = value(again, "access_token");
    EXPECT_NE(first, second);
    EXPECT_GE(first.size(), 32u);
    EXPECT_EQ(me(first)["name"], "Carol Chen");
    EXPECT_EQ(me(second)["name"], "Carol Chen");
}

TEST_F(ProviderSites, RefusalsAndBadReturnAddressesGiveNoToken) {
    const std::string address =
        social("/dialog/oauth?") +
        WebAddress::buildQuery(
            {{"client_id", "app1"}, {"redirect_uri", kReturn}, {"response_type", "token"}});
    // A made-up user is no user.
    auto page = browser.get(address);
    EXPECT_EQ(browser.submit(page, {{"user", "mallory"}, {"decision", "allow"}}).status, 400);
    // logIn loads a new page for this. A refusal goes back to the app as a redirect with a reason,
    // unlike the made-up user above, who gets a 400 and no redirect.
    auto denied = answer(logIn(address, "alice", "deny"));
    EXPECT_EQ(value(denied, "error_reason"), "user_denied");
    EXPECT_EQ(value(denied, "access_token"), "");

    // A token may only travel to https or to this machine.
    for (const char* target : {"http://example.com/return", "ftp://127.0.0.1/x", "javascript:alert(1)",
                               "http://127.0.0.1:9/return#x", ""}) {
        // The fourth target is on this machine but already has a fragment, which is where the
        // token would go. Refusals are a 400 with no location, because a redirect would itself
        // visit the address being refused.
        auto page =
            browser.get(social("/dialog/oauth?") +
                        WebAddress::buildQuery(
                            {{"client_id", "app1"}, {"redirect_uri", target}, {"response_type", "token"}}));
        EXPECT_EQ(page.status, 400) << target;
        EXPECT_TRUE(page.location.empty()) << target;
    }

    // A consent form is good once.
    page = browser.get(address);
    // The denial above left no consent behind, so the form is shown again instead of being
    // skipped.
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(browser.submit(page, {{"user", "alice"}, {"decision", "allow"}}).status, 302);
    // The same page is sent a second time. Without this rule one consent could be replayed to make
    // more tokens.
    EXPECT_EQ(browser.submit(page, {{"user", "alice"}, {"decision", "allow"}}).status, 400);
}

TEST_F(ProviderSites, ASignedInPersonWhoConsentedGoesStraightBack) {
    // Naming a person in signedIn signs them in and also gives their consent, so the first request
    // is answered with a redirect and logIn() cannot be used.
    startServer("dave");
    auto page = browser.get(social("/dialog/oauth?") + WebAddress::buildQuery({{"client_id", "app1"},
                                                                               {"redirect_uri", kReturn},
                                                                               {"response_type", "token"},
                                                                               {"state", "xyz"}}));
    auto pairs = answer(page);
    EXPECT_EQ(value(pairs, "state"), "xyz");
    EXPECT_EQ(me(value(pairs, "access_token"))["name"], "Dave Diaz");

    // The host page's status check names the same person, with a token.
    auto status = json(browser.get(social("/canvas/login_status?client_id=app1")));
    EXPECT_EQ(status["status"], "connected");
    EXPECT_EQ(status["authResponse"]["userID"], "100000000000004");
    EXPECT_EQ(me(status["authResponse"]["accessToken"])["name"], "Dave Diaz");
}

// Walks through the three states in order, each log-in building on the one before: nobody signed
// in, signed in with consent for a different app, then consent for app1 as well. It shows that
// consent is kept for each app separately.
TEST_F(ProviderSites, HostPageStatusBeforeAndAfterConsent) {
    EXPECT_EQ(json(browser.get(social("/canvas/login_status?client_id=app1")))["status"], "unknown");
    socialToken("alice", "other-app");
    EXPECT_EQ(json(browser.get(social("/canvas/login_status?client_id=app1")))["status"], "not_authorized");
    socialToken("alice", "app1");
    EXPECT_EQ(json(browser.get(social("/canvas/login_status?client_id=app1")))["status"], "connected");
}

TEST_F(ProviderSites, AppRequestsGoToTickedFriendsOnlyInOrder) {
    const std::string token = socialToken("alice");
    auto page =
        browser.get(social("/dialog/apprequests?") + WebAddress::buildQuery({{"app_id", "app1"},
                                                                             {"redirect_uri", kReturn},
                                                                             {"title", "Play <pool>"},
                                                                             {"message", "Join me"},
                                                                             {"access_token", token}}));
    ASSERT_EQ(page.status, 200);
    // The title comes from the request's address, so it has to be escaped before it goes into the
    // page; the raw tag must not appear.
    EXPECT_NE(page.body.find("Play &lt;pool&gt;"), std::string::npos);
    EXPECT_EQ(page.body.find("<pool>"), std::string::npos);
    // Carol, then Bob, then Dave who is no friend of Alice's, then Carol again.
    auto pairs = answer(browser.submit(page, {{"to", "100000000000003"},
                                              {"to", "100000000000002"},
                                              {"to", "100000000000004"},
                                              {"to", "100000000000003"},
                                              {"decision", "send"}}));
    EXPECT_FALSE(value(pairs, "request").empty());
    // Four ticks become two recipients: Dave is dropped as no friend and the second Carol as a
    // repeat, and the order of ticking is kept. An empty to[2] shows that the list ends there.
    EXPECT_EQ(value(pairs, "to[0]"), "100000000000003");
    EXPECT_EQ(value(pairs, "to[1]"), "100000000000002");
    EXPECT_EQ(value(pairs, "to[2]"), "");
    // What the server recorded must be the same list that it told the app.
    EXPECT_EQ(server->state().requestRecipients(value(pairs, "request")),
              (std::vector<std::string>{"100000000000003", "100000000000002"}));

    page = browser.get(
        social("/dialog/apprequests?") +
        WebAddress::buildQuery({{"app_id", "app1"}, {"redirect_uri", kReturn}, {"access_token", token}}));
    auto cancelled = answer(browser.submit(page, {{"decision", "cancel"}}));
    // Cancelling still returns to the app, with an error code in place of a request id.
    EXPECT_EQ(value(cancelled, "error_code"), "4201");
    EXPECT_EQ(value(cancelled, "request"), "");
}

TEST_F(ProviderSites, FeedDialogPostsAndAnswersThePostId) {
    const std::string token = socialToken("bob");
    // The dialog is served at two addresses, which have to behave alike.
    for (const char* prefix : {"/dialog/feed?", "/canvas/feed?"}) {
        auto page =
            browser.get(social(prefix) + WebAddress::buildQuery({{"app_id", "app1"},
                                                                 {"redirect_uri", kReturn},
                                                                 {"name", "I won"},
                                                                 {"link", "javascript:alert(1)"},
                                                                 {"picture", "http://127.0.0.1/p.png"},
                                                                 {"access_token", token}}));
        ASSERT_EQ(page.status, 200) << prefix;
        EXPECT_NE(page.body.find("Bob Banks"), std::string::npos);
        // The link is taken from the address too; one that would run script is left out of the
        // page.
        EXPECT_EQ(page.body.find("javascript:"), std::string::npos);
        auto pairs = answer(browser.submit(page, {{"decision", "post"}}));
        const std::string postId = value(pairs, "post_id");
        ASSERT_FALSE(postId.empty()) << prefix;
        // Read straight from the server's state, to show that the id given to the app belongs to a
        // stored post.
        auto post = server->state().post(Network::Social, postId);
        ASSERT_TRUE(post) << postId;
        EXPECT_EQ((*post)["name"], "I won");
        // A refused link does not stop the post; it is stored with the link empty.
        EXPECT_EQ((*post)["link"], "");
    }
}

TEST_F(ProviderSites, MicroBlogCodeIsExchangedOnceForATokenAndUid) {
    const std::string authorize =
        weibo("/oauth2/authorize?") +
        WebAddress::buildQuery({{"client_id", "wb1"}, {"redirect_uri", kReturn}, {"response_type", "code"}});
    auto page = logIn(authorize, "mei");
    // The code has to be in the query, because browsers do not send a fragment to the server that
    // would exchange it.
    ASSERT_TRUE(page.location.find('#') == std::string::npos) << page.location;
    const std::string code = value(answer(page), "code");
    ASSERT_FALSE(code.empty());

    // The client defaults to the app that the code was issued to, so a call names only what it
    // wants to get wrong.
    auto exchange = [&](const std::string& c, const std::string& redirect,
                        const std::string& client = "wb1") {
        return browser.post(weibo("/oauth2/access_token"), {{"client_id", client},
                                                            {"client_secret", "s"},
                                                            {"grant_type", "authorization_code"},
                                                            {"code", c},
                                                            {"redirect_uri", redirect}});
    };
    auto granted = json(exchange(code, kReturn));
    const std::string token = granted.value("access_token", "");
    ASSERT_FALSE(token.empty()) << granted.dump();
    EXPECT_EQ(granted["uid"], "5000000005");
    EXPECT_EQ(json(exchange(code, kReturn))["error"], "invalid_grant");
    // A code tried with another return address or app is spent: the right one fails after it.
    for (auto [redirect, client] :
         {std::pair{"http://127.0.0.1:9/other", "wb1"}, std::pair{kReturn, "wb2"}}) {
        // Mei is signed in and has consented by now, so a plain request gives a fresh code without
        // a form.
        const std::string another = value(answer(browser.get(authorize)), "code");
        ASSERT_FALSE(another.empty());
        EXPECT_EQ(json(exchange(another, redirect, client))["error"], "invalid_grant") << redirect << client;
        // Everything is right this time, so the failure shows that the wrong attempt used the code
        // up.
        EXPECT_EQ(json(exchange(another, kReturn))["error"], "invalid_grant") << redirect << client;
    }

    auto shown = json(browser.get(weibo("/2/users/show.json?") +
                                  WebAddress::buildQuery({{"access_token", token}, {"uid", "5000000005"}})));
    EXPECT_EQ(shown["screen_name"], "\xE7\x8E\x8B\xE7\xBE\x8E\xE4\xB8\xBD");
    EXPECT_EQ(browser.get(shown["profile_image_url"].get<std::string>()).status, 200);

    auto posted = json(browser.post(weibo("/2/statuses/update.json"),
                                    {{"access_token", token}, {"status", "A break of 8"}}));
    EXPECT_EQ(posted["text"], "A break of 8");
    EXPECT_EQ(posted["user"]["idstr"], "5000000005");
    // An empty status is refused with its own error code, although the token is good.
    EXPECT_EQ(json(browser.post(weibo("/2/statuses/update.json"),
                                {{"access_token", token}, {"status", ""}}))["error_code"],
              20012);

    auto info = json(browser.post(weibo("/oauth2/get_token_info"), {{"access_token", token}}));
    // Here the uid is a number, while the exchange gave it as text. 5000000005 is above
    // 4294967295, so it needs a 64-bit literal.
    EXPECT_EQ(info["uid"], 5000000005LL);
    EXPECT_EQ(info["appkey"], "wb1");
    // The answer is the text "true", not a JSON boolean.
    EXPECT_EQ(json(browser.post(weibo("/oauth2/revokeoauth2"), {{"access_token", token}}))["result"], "true");
    EXPECT_EQ(json(browser.post(weibo("/oauth2/get_token_info"), {{"access_token", token}}))["error_code"],
              21326);
}

TEST_F(ProviderSites, MicroBlogCodesExpire) {
    const std::string code =
        value(answer(logIn(weibo("/oauth2/authorize?") + WebAddress::buildQuery({{"client_id", "wb1"},
                                                                                 {"redirect_uri", kReturn},
                                                                                 {"response_type", "code"}}),
                           "tom")),
              "code");
    // One second past the lifetime. The code was never tried before, so age is the reason for the
    // refusal.
    now += (ProviderState::kCodeLifetimeSec + 1) * 1000;
    auto late = json(browser.post(weibo("/oauth2/access_token"), {{"client_id", "wb1"},
                                                                  {"grant_type", "authorization_code"},
                                                                  {"code", code},
                                                                  {"redirect_uri", kReturn}}));
    EXPECT_EQ(late["error"], "invalid_grant");
}

TEST_F(ProviderSites, QqGivesOpenIdAndKeyCheckedTogether) {
    auto pairs =
        answer(logIn(weibo("/oauth2.0/authorize?") +
                         WebAddress::buildQuery(
                             {{"client_id", "qq1"}, {"redirect_uri", kReturn}, {"response_type", "token"}}),
                     "carol"));
    const std::string key = value(pairs, "access_token");
    // The open id arrives with the key in the same answer, so no exchange step is needed.
    EXPECT_EQ(value(pairs, "openid"), "7000000003");
    ASSERT_FALSE(key.empty());

    // Asks whom a key belongs to and which app it was issued to; both have to match what the
    // log-in gave.
    auto me = json(browser.get(weibo("/oauth2.0/me?access_token=" + key)));
    EXPECT_EQ(me["openid"], "7000000003");
    EXPECT_EQ(me["client_id"], "qq1");

    struct Case {
        const char* openId;
        const char* appId;
        int ret;
    };
    // One working set, then one with another person's open id and one with another app. The two
    // mistakes have different codes, so a caller can tell them apart.
    for (const Case& c : {Case{"7000000003", "qq1", 0}, Case{"7000000001", "qq1", 100048},
                          Case{"7000000003", "qq2", 100007}}) {
        auto info = json(
            browser.get(weibo("/user/get_user_info?") +
                        WebAddress::buildQuery(
                            {{"access_token", key}, {"openid", c.openId}, {"oauth_consumer_key", c.appId}})));
        EXPECT_EQ(info["ret"], c.ret) << c.openId << " " << c.appId;
        if (c.ret == 0) {
            EXPECT_EQ(info["nickname"], "Carol Chen");
        }
    }
    auto shared = json(browser.post(weibo("/share/add_share"), {{"access_token", key},
                                                                {"openid", "7000000003"},
                                                                {"title", "Orvanta"},
                                                                {"summary", "Come and play"}}));
    EXPECT_EQ(shared["ret"], 0);
    EXPECT_FALSE(shared.value("share_id", "").empty());
    EXPECT_EQ(json(browser.get(weibo("/oauth2.0/me?access_token=bad")))["error"], 100016);
}

TEST_F(ProviderSites, OverlongParametersAreRefusedBeforeAnyPage) {
    // The token is far longer than a parameter may be, and is answered with a plain 400.
    auto page = browser.get(social("/me?access_token=") + std::string(5000, 'a'));
    EXPECT_EQ(page.status, 400);
    EXPECT_EQ(browser.get(social("/nowhere")).status, 404);
    // Twenty nines are more than a 64-bit number can hold, so an id like this must end as not
    // found and not upset the server.
    EXPECT_EQ(browser.get(social("/99999999999999999999/picture")).status, 404);
}

TEST_F(ProviderSites, NoSecretInTheStateFileOrTheLog) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("orvanta-providers-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // This one test needs a real database file to read, hence inMemory is false and a directory of
    // its own is given.
    startServer("", false, dir);
    const std::string token = socialToken("alice");
    const std::string code =
        value(answer(logIn(weibo("/oauth2/authorize?") + WebAddress::buildQuery({{"client_id", "wb1"},
                                                                                 {"redirect_uri", kReturn},
                                                                                 {"response_type", "code"}}),
                           "bob")),
              "code");
    me(token);
    // Stops the server before the file is read, so that the database is closed and its last writes
    // and log lines are in.
    server.reset();
    std::ifstream in(dir / "providers.sqlite", std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    // A file that could not be opened would read as empty, and the searches below would then pass
    // without proving anything. The check for log lines further down has the same purpose.
    ASSERT_GT(file.str().size(), 0u);
    EXPECT_EQ(file.str().find(token), std::string::npos);
    EXPECT_EQ(file.str().find(code), std::string::npos);
    const auto lines = logLines();
    EXPECT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(code), std::string::npos) << line;
    }
    std::filesystem::remove_all(dir);
}

TEST(ProviderOptionsTest, ReadsTheCommandLine) {
    // Both file paths checked below are built from --data, so moving the data directory moves the
    // key and the database together.
    auto ok = ProviderOptions::parse({"--social-port", "0", "--weibo-port", "9002", "--store-port", "9003",
                                      "--data", "d", "--signed-in", "alice"});
    ASSERT_TRUE(ok.options) << ok.error;
    EXPECT_EQ(ok.options->socialPort, 0);
    EXPECT_EQ(ok.options->weiboPort, 9002);
    EXPECT_EQ(ok.options->storePort, 9003);
    EXPECT_EQ(ok.options->storeKeyPath(), std::filesystem::path("d") / "store-key.pem");
    EXPECT_EQ(ok.options->databasePath(), std::filesystem::path("d") / "providers.sqlite");
    EXPECT_EQ(ok.options->signedIn, "alice");
    auto defaults = ProviderOptions::parse({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->socialPort, 8091);
    EXPECT_EQ(defaults.options->weiboPort, 8092);
    EXPECT_EQ(defaults.options->storePort, 8093);
    EXPECT_TRUE(ProviderOptions::parse({"--help"}).help);

    // These cover text and a number above 65535 as ports, a missing value, an empty directory, an
    // unknown option and two equal ports. "--store-port 8091" fails because it clashes with the
    // default social port, so ports are compared after the defaults are filled in.
    const std::vector<std::vector<std::string>> bad = {
        {"--social-port", "x"},   {"--weibo-port", "70000"},
        {"--social-port"},        {"--data", ""},
        {"--colour", "red"},      {"--social-port", "8000", "--weibo-port", "8000"},
        {"--store-port", "8091"}, {"--store-port", "x"}};
    for (const auto& args : bad) {
        auto p = ProviderOptions::parse(args);
        EXPECT_FALSE(p.options) << args.front();
        // A refusal must always come with a message, since the missing options alone would not
        // tell the user what was wrong.
        EXPECT_FALSE(p.error.empty()) << args.front();
    }
    for (const char* o : {"--social-port", "--weibo-port", "--store-port", "--data", "--signed-in", "--help"})
        EXPECT_NE(ProviderOptions::usage().find(o), std::string::npos) << o;
}

// The parser accepts any name for signedIn; create() is where it is looked up. The server is
// refused there, before start() is called, and the error names the person.
TEST(ProviderServerTest, AnUnknownSignedInUserIsAnError) {
    ProviderOptions o;
    o.signedIn = "mallory";
    ProviderServer::Extras e;
    e.inMemory = true;
    std::string error;
    EXPECT_FALSE(ProviderServer::create(o, e, &error));
    EXPECT_NE(error.find("mallory"), std::string::npos);
}

}  // namespace
