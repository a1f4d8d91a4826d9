// The desktop social SDK over its desktop web view against the providers' stand-in, with the
// test browser playing the person at the browser: log-in and consent, the graph, the app-request
// and feed dialogs, log-out, and what the SDK refuses before anything travels.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ProviderServer.h"
#include "TestBrowser.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/DesktopFacebookSdk.h"
#include "platform/sdk/DesktopWebView.h"
#include "platform/sdk/RecordingFacebookSdk.h"
#include "platform/sdk/RecordingWebView.h"

using platform::DesktopFacebookSdk;
using platform::WebAddress;
using testsupport::TestBrowser;

namespace {

// Puts the SDK, its web views and the HTTP client on one MainLoop, facing an embedded provider
// server. Answers arrive while frames run, so a test starts a call and then pumps until its
// callback has set a flag. The loop's clock is virtual and moves only when a test advances it,
// while the waits are limited in real time.
class FacebookSdkTest : public ::testing::Test {
  protected:
    void SetUp() override { start(""); }
    void TearDown() override {
        // The SDK holds references to the HTTP client and the loop, so it goes first. The client
        // goes next, while the loop it is attached to still exists.
        sdk.reset();
        http.reset();
        providers.reset();
    }

    // Starts the providers with the given person already signed in, or nobody when the name is
    // empty. A test may call it again after SetUp(): the old SDK is dropped before the server it
    // talks to, and both are replaced.
    void start(const std::string& signedIn) {
        sdk.reset();
        providers.reset();
        providers::ProviderOptions o;
        o.signedIn = signedIn;
        std::string error;
        providers = providers::ProviderServer::startEmbedded(o, {}, &error);
        // A failed assertion leaves only this helper, with sdk still null.
        ASSERT_TRUE(providers) << error;
        // The client outlives a second start() within a test, so it is attached to the loop just
        // once.
        if (!attached) {
            http->attach(loop);
            attached = true;
        }
        sdk = makeSdk(providers->socialBase());
        sdk->init("app1", false);
    }
    // Returns an SDK on which init() has not been called, which one test relies on. The SDK and
    // the views it makes write to the same logs, so the search for secrets covers both.
    std::unique_ptr<DesktopFacebookSdk> makeSdk(const std::string& base) {
        auto log = [this](const std::string& line) { logs.push_back(line); };
        return std::make_unique<DesktopFacebookSdk>(DesktopFacebookSdk::Services{
            loop, *http,
            [this, log] {
                ++viewsMade;
                return std::make_unique<platform::DesktopWebView>(
                    platform::DesktopWebView::Services{loop, *http, browser, log});
            },
            base, log});
    }

    template <class Pred>
    bool pumpUntil(Pred pred) {
        // The limit is real time, because the loop's virtual clock would never reach a deadline by
        // itself.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            loop.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    // Runs frames while the person at the browser answers the page the SDK opened.
    template <class Person>
    bool atTheBrowser(Person person, bool& done) {
        // The person acts on a second thread while this one keeps running frames. On a single
        // thread, waiting for the page to open would stop the very frames that lead to it.
        auto answered = std::async(std::launch::async, [&] {
            auto address = browser.waitForOpen(std::chrono::seconds(15));
            // When no page opens in time the person does nothing and an empty page is returned.
            if (!address) return TestBrowser::Page{};
            return person(*address);
        });
        const bool ok = pumpUntil([&] { return done; });
        // The task refers to this call's locals, so it must have ended before the function
        // returns. lastPage is then written on the test's thread, and get() passes on an exception
        // the person threw.
        answered.wait();
        lastPage = answered.get();
        return ok;
    }

    // Starts with every flag false, so a log-in that got no answer differs from a refused one only
    // in done.
    struct LoginResult {
        bool done = false, success = false, cancelled = false;
        std::string error;
    };
    // Opens a session through the browser page, with "allow" or "deny" as the person's decision.
    // The result is filled in by the callback while atTheBrowser() runs frames, so r.done is both
    // the flag it waits on and part of what is returned.
    LoginResult logIn(const std::string& user, const std::string& decision = "allow") {
        LoginResult r;
        sdk->openSessionWithReadPermissions({"public_profile", "user_friends"},
                                            [&](bool success, bool cancelled, const std::string& error) {
                                                r = {true, success, cancelled, error};
                                            });
        atTheBrowser([&](const std::string& a) { return browser.consent(a, user, decision); }, r.done);
        return r;
    }
    // Sends one GET and pumps until its answer is in. It also checks that the callback did not run
    // inside graphRequest(). When no answer comes, the expectation fails and a null value is
    // returned.
    nlohmann::json graph(const std::string& path, const nlohmann::json& params = nlohmann::json::object()) {
        bool done = false;
        nlohmann::json out;
        sdk->graphRequest(path, params, "GET", [&](const nlohmann::json& j) {
            out = j;
            done = true;
        });
        EXPECT_FALSE(done) << "never inside the call";
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return out;
    }
    void expectNoSecretLogged(const std::string& secret) {
        // An empty text is found in every line, so an empty secret would make the search below
        // meaningless.
        ASSERT_FALSE(secret.empty());
        for (const auto& line : logs) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    // The loop and the HTTP client are declared before the SDK, so they also outlive it when the
    // members are destroyed in reverse order.
    platform::MainLoop loop{clock};
    std::unique_ptr<platform::HttpClient> http = std::make_unique<platform::HttpClient>();
    bool attached = false;
    TestBrowser browser;
    TestBrowser::Page lastPage;
    std::unique_ptr<providers::ProviderServer> providers;
    std::unique_ptr<DesktopFacebookSdk> sdk;
    std::vector<std::string> logs;
    int viewsMade = 0;
};

TEST_F(FacebookSdkTest, TheBrowsersConsentOpensASessionTheGraphAnswers) {
    EXPECT_FALSE(sdk->isSessionOpen());
    auto r = logIn("alice");
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(r.success) << r.error;
    EXPECT_FALSE(r.cancelled);
    ASSERT_TRUE(sdk->isSessionOpen());
    // A missing token becomes an empty text here, which expectNoSecretLogged() refuses at the end.
    const std::string token = sdk->accessToken().value_or("");
    EXPECT_TRUE(DesktopFacebookSdk::isTokenText(token));
    EXPECT_EQ(lastPage.status, 200) << "the browser lands on the game's thank-you page";

    auto me = graph("me", {{"fields", "id,name"}});
    EXPECT_EQ(me["id"], "100000000000001");
    EXPECT_EQ(me["name"], "Alice Archer");
    auto friends = graph("me/friends");
    ASSERT_TRUE(friends["data"].is_array());
    EXPECT_EQ(friends["data"].size(), 3u);
    EXPECT_EQ(friends["data"][0]["id"], "100000000000002");
    // Comes last so that the lines logged by the log-in and by both graph calls are all searched.
    expectNoSecretLogged(token);
}

TEST_F(FacebookSdkTest, RefusalIsACancelAndNoSession) {
    auto r = logIn("bob", "deny");
    ASSERT_TRUE(r.done);
    EXPECT_FALSE(r.success);
    // A refusal is told apart from a failure by this flag, as success is false in both.
    EXPECT_TRUE(r.cancelled) << r.error;
    EXPECT_FALSE(sdk->isSessionOpen());
    EXPECT_FALSE(sdk->accessToken());
    // Without a session the graph call still answers through its callback, with an error object
    // made to look like the network's own.
    EXPECT_EQ(graph("me")["error"]["message"], "no open session");
}

TEST_F(FacebookSdkTest, ASignedInPersonNeedsNoBrowser) {
    // Replaces the providers and the SDK from SetUp() with ones where carol is signed in.
    start("carol");
    LoginResult r;
    // logIn() is not used because it waits for a page to open in the browser, and here none
    // should.
    sdk->openSessionWithReadPermissions({"public_profile"}, [&](bool s, bool c, const std::string& e) {
        r = {true, s, c, e};
    });
    ASSERT_TRUE(pumpUntil([&] { return r.done; }));
    EXPECT_TRUE(r.success) << r.error;
    EXPECT_TRUE(browser.opened().empty());
    EXPECT_EQ(graph("me")["name"], "Carol Chen");
}

TEST_F(FacebookSdkTest, ATokenRevokedAtTheNetworkIsAGraphError) {
    ASSERT_TRUE(logIn("alice").success);
    const std::string token = *sdk->accessToken();
    // The token is revoked on the server only, and the SDK is not told. The next graph call
    // therefore travels, and its answer is the network's error.
    ASSERT_TRUE(providers->state().revokeToken(providers::Network::Social, token));
    auto answer = graph("me");
    EXPECT_EQ(answer["error"]["code"], 190);
    EXPECT_EQ(answer["error"]["error_subcode"], 460);
    // Closing drops the session and the token on this side, even though the network already
    // refuses that token.
    sdk->closeSessionAndClearTokenInformation();
    EXPECT_FALSE(sdk->isSessionOpen());
    EXPECT_FALSE(sdk->accessToken());
}

TEST_F(FacebookSdkTest, TheSessionEndsWhenItsTokenWouldHaveExpired) {
    ASSERT_TRUE(logIn("alice").success);
    // The lifetime is in seconds and the clock in milliseconds. This stops one second before the
    // end, and the 2000 ms below lead to one second past it.
    clock->advance((providers::ProviderState::kTokenLifetimeSec - 1) * 1000);
    EXPECT_TRUE(sdk->isSessionOpen());
    clock->advance(2000);
    // No frame runs after the clock moves, so the expiry must show in the question itself and not
    // wait for the loop.
    EXPECT_FALSE(sdk->isSessionOpen());
    EXPECT_FALSE(sdk->accessToken());
}

TEST_F(FacebookSdkTest, TheInviteDialogAnswersTheRequestAndTheInvited) {
    ASSERT_TRUE(logIn("alice").success);
    bool done = false;
    nlohmann::json result;
    sdk->dialog(
        "apprequests", {{"title", "Play"}, {"message", "Join me & win"}},
        [&](const nlohmann::json& j) {
            result = j;
            done = true;
        },
        false);
    ASSERT_TRUE(atTheBrowser(
        [&](const std::string& a) {
            // Plays the person step by step: loads the dialog page, submits its form with the
            // field "to" given twice, once for each friend, and follows the answer back to the
            // SDK.
            auto page = browser.get(a);
            return browser.follow(browser.submit(
                page, {{"to", "100000000000002"}, {"to", "100000000000003"}, {"decision", "send"}}));
        },
        done));
    ASSERT_TRUE(result.is_object()) << result.dump();
    // The result is an object whose "params" is itself a query string, with the request's id and
    // the invited people as to[0] and to[1].
    const auto q = WebAddress::parseQuery(result["params"].get<std::string>());
    EXPECT_FALSE(WebAddress::value(q, "request").value_or("").empty());
    EXPECT_EQ(WebAddress::value(q, "to[0]"), "100000000000002");
    EXPECT_EQ(WebAddress::value(q, "to[1]"), "100000000000003");
}

TEST_F(FacebookSdkTest, TheFeedDialogAnswersThePostIdAndACancelIsNull) {
    ASSERT_TRUE(logIn("bob").success);
    for (const char* decision : {"post", "cancel"}) {
        bool done = false;
        // A text that is neither null nor an object. A default value would be null already, and
        // the cancel below could not be told from a callback that never ran.
        nlohmann::json result = "unset";
        sdk->dialog(
            "feed", {{"name", "A clearance"}, {"link", "https://example.com/"}, {"caption", "8-ball"}},
            [&](const nlohmann::json& j) {
                result = j;
                done = true;
            },
            false);
        ASSERT_TRUE(atTheBrowser(
            [&](const std::string& a) {
                return browser.follow(browser.submit(browser.get(a), {{"decision", decision}}));
            },
            done))
            << decision;
        if (std::string(decision) == "post") {
            const std::string params = result.value("params", "");
            // With a start position of 0, rfind() matches only at the beginning of the text.
            ASSERT_EQ(params.rfind("post_id=", 0), 0u) << result.dump();
            // "post_id=" is 8 characters long, so the rest is the id. Looking it up in the
            // server's state shows that the post was really made.
            EXPECT_TRUE(providers->state().post(providers::Network::Social, params.substr(8)));
        } else {
            EXPECT_TRUE(result.is_null()) << result.dump();
        }
    }
}

TEST_F(FacebookSdkTest, CallsItRefusesAnswerLaterWithoutTravelling) {
    bool loginDone = false;
    // init() is left out on purpose: the log-in must be refused, but through its callback in a
    // later frame and not inside the call.
    auto uninitialised = makeSdk(providers->socialBase());
    uninitialised->openSessionWithReadPermissions({}, [&](bool s, bool, const std::string& e) {
        loginDone = true;
        EXPECT_FALSE(s);
        EXPECT_NE(e.find("not initialised"), std::string::npos) << e;
    });
    EXPECT_FALSE(loginDone);
    ASSERT_TRUE(pumpUntil([&] { return loginDone; }));

    // Graph paths of the graph's own form only, GET only, and never without a session.
    ASSERT_TRUE(logIn("alice").success);
    struct Case {
        const char* path;
        const char* method;
    };
    // Each call has one flaw while a session is open, so the refusal cannot come from a missing
    // log-in: a leading slash, steps up the path, a query, a whole address, an empty path, and a
    // method other than GET.
    for (const Case& c : {Case{"/me", "GET"}, Case{"me/../../admin", "GET"}, Case{"me?x=1", "GET"},
                          Case{"http://example.com/me", "GET"}, Case{"", "GET"}, Case{"me/feed", "POST"}}) {
        bool done = false;
        nlohmann::json out;
        sdk->graphRequest(c.path, {}, c.method, [&](const nlohmann::json& j) {
            out = j;
            done = true;
        });
        ASSERT_TRUE(pumpUntil([&] { return done; })) << c.path;
        EXPECT_TRUE(out.contains("error")) << c.path;
    }
    // A dialog method the SDK does not accept answers null, the same value as a cancel.
    for (const char* method : {"oauth", "share_open_graph", ""}) {
        bool done = false;
        nlohmann::json out = "unset";
        sdk->dialog(
            method, {},
            [&](const nlohmann::json& j) {
                out = j;
                done = true;
            },
            false);
        ASSERT_TRUE(pumpUntil([&] { return done; })) << method;
        EXPECT_TRUE(out.is_null()) << method;
    }
    // The browser saw one page in the whole test, so neither the refused log-in nor the three
    // refused dialogs opened any.
    EXPECT_TRUE(browser.opened().size() == 1u) << "only the log-in page was opened";
}

TEST_F(FacebookSdkTest, NoTokenTravelsToAPlainHttpHostElsewhere) {
    ASSERT_TRUE(logIn("alice").success);
    const std::string token = *sdk->accessToken();
    // A network that is neither this machine nor https: the graph is refused and the dialog page
    // carries no token.
    platform::RecordingWebViews views;
    // The recording views keep the addresses they are told to load, so this SDK can be driven
    // without reaching the named host. It writes to the same logs, which are searched at the end.
    DesktopFacebookSdk remote({loop, *http, views.factory(), "http://social.example.com",
                               [this](const std::string& l) { logs.push_back(l); }});
    remote.init("app1", false);
    bool done = false;
    remote.openSessionWithReadPermissions({}, [&](bool, bool, const std::string&) { done = true; });
    ASSERT_NE(views.last(), nullptr);
    // Plays the end of a log-in: the return address with the token and its lifetime in the
    // fragment. The remote SDK thus has an open session with a real token, and the refusals below
    // can only come from the host.
    views.last()->playLocationChange(std::string(DesktopFacebookSdk::kReturnAddress) +
                                     "#access_token=" + token + "&expires_in=60");
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    ASSERT_TRUE(remote.isSessionOpen());
    bool graphDone = false;
    nlohmann::json out;
    remote.graphRequest("me", {}, "GET", [&](const nlohmann::json& j) {
        out = j;
        graphDone = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return graphDone; }));
    // The answer is an error that names the cause.
    EXPECT_NE(out["error"]["message"].get<std::string>().find("plain HTTP"), std::string::npos);
    remote.dialog(
        "feed", {{"name", "x"}}, [](const nlohmann::json&) {}, false);
    // One view was made for the log-in and a second for the dialog.
    ASSERT_EQ(views.views.size(), 2u);
    ASSERT_EQ(views.last()->loaded.size(), 1u);
    // The dialog itself still opens at the plain address; it only has to go without the token.
    EXPECT_EQ(views.last()->loaded[0].find(token), std::string::npos) << views.last()->loaded[0];
    EXPECT_EQ(views.last()->loaded[0].rfind("http://social.example.com/dialog/feed?", 0), 0u);
    expectNoSecretLogged(token);
}

TEST_F(FacebookSdkTest, MalformedTokensAndOtherPagesFromTheViewAreRefused) {
    platform::RecordingWebViews views;
    // The base is the local provider server, so a refusal here cannot be blamed on the host.
    DesktopFacebookSdk local({loop, *http, views.factory(), providers->socialBase(),
                              [this](const std::string& l) { logs.push_back(l); }});
    local.init("app1", false);
    // One token is a single byte over the limit, one has a space, and one has a quote and angle
    // brackets.
    for (const std::string& bad : {std::string(DesktopFacebookSdk::kMaxTokenBytes + 1, 'a'),
                                   std::string("a b"), std::string("tok\"<script>")}) {
        bool done = false, success = true;
        local.openSessionWithReadPermissions({}, [&](bool s, bool, const std::string&) {
            success = s;
            done = true;
        });
        ASSERT_NE(views.last(), nullptr);
        // A page that is not the return is no answer.
        views.last()->playLocationChange("http://localhost/elsewhere#access_token=x");
        EXPECT_FALSE(done);
        // buildQuery() escapes the value, so the odd characters reach the SDK as part of the token
        // and do not break up the address.
        views.last()->playLocationChange(std::string(DesktopFacebookSdk::kReturnAddress) + "#" +
                                         WebAddress::buildQuery({{"access_token", bad}}));
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        EXPECT_FALSE(success) << bad;
        EXPECT_FALSE(local.isSessionOpen());
        // A refused token must also dispose of its view. Only one page may be open at a time, so
        // the next round needs this one gone.
        EXPECT_TRUE(views.last()->disposed);
    }
    // One page of the network at a time: a second log-in while one is open fails at once.
    bool first = false, second = false, secondOk = true;
    local.openSessionWithReadPermissions({}, [&](bool, bool, const std::string&) { first = true; });
    local.openSessionWithReadPermissions({}, [&](bool s, bool, const std::string&) {
        secondOk = s;
        second = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return second; }));
    EXPECT_FALSE(secondOk);
    // Refusing the second log-in must leave the first one waiting.
    EXPECT_FALSE(first);
    // The last view must still be the first log-in's: had the refused one made a view of its own,
    // this error would go there and the first would never end.
    views.last()->playError("the page could not load");
    ASSERT_TRUE(pumpUntil([&] { return first; }));
}

// The double the game's tests use keeps callbacks until the test answers them.
TEST(RecordingFacebookSdkTest, RecordsCallsAndAnswersOldestFirst) {
    platform::RecordingFacebookSdk sdk;
    std::vector<std::string> seen;
    sdk.init("app", false);
    sdk.openSessionWithReadPermissions({"public_profile"}, [&](bool s, bool, const std::string&) {
        seen.push_back(s ? "login ok" : "login failed");
    });
    sdk.graphRequest("me", {{"fields", "id"}}, "GET",
                     [&](const nlohmann::json& j) { seen.push_back(j.dump()); });
    sdk.graphRequest("me/friends", {}, "GET", [&](const nlohmann::json&) { seen.push_back("friends"); });
    // Nothing is answered by itself, not even the log-in; each callback waits for the matching
    // call below.
    EXPECT_TRUE(seen.empty());
    // The arguments are success, cancelled, the error text and the token of the session it opens.
    EXPECT_TRUE(sdk.finishLogin(true, false, "", "tok"));
    EXPECT_TRUE(sdk.isSessionOpen());
    EXPECT_EQ(sdk.accessToken(), "tok");
    // The first answer goes to "me" and the second to "me/friends", in the order they were asked.
    // The third finds nothing waiting and returns false, as does a dialog answer when no dialog
    // was opened.
    EXPECT_TRUE(sdk.answerGraph({{"id", "1"}}));
    EXPECT_TRUE(sdk.answerGraph({}));
    EXPECT_FALSE(sdk.answerGraph({}));
    EXPECT_FALSE(sdk.answerDialog(nullptr));
    EXPECT_EQ(seen, (std::vector<std::string>{"login ok", R"({"id":"1"})", "friends"}));
    sdk.closeSessionAndClearTokenInformation();
    EXPECT_FALSE(sdk.accessToken());
    // Calls that ask for something of the network or change the session are listed in order; the
    // questions isSessionOpen() and accessToken() leave no trace, nor do the test's own answers.
    EXPECT_EQ(sdk.names(),
              (std::vector<std::string>{"init", "openSessionWithReadPermissions", "graphRequest",
                                        "graphRequest", "closeSessionAndClearTokenInformation"}));
    EXPECT_EQ(sdk.count("graphRequest"), 2u);
}

}  // namespace
