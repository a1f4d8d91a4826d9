// The social mediators over the desktop SDK, web view and extensions against the providers'
// stand-in, the test browser playing the person at the browser: each log-in ends with the
// network's own credential in the credential store and "MOBILE_LOGIN" of its type, and no log
// line carries the credential.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ProviderServer.h"
#include "SocialFixture.h"
#include "TestBrowser.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/view/social/FacebookMediator.h"
#include "billiard/view/social/QQMediator.h"
#include "billiard/view/social/SocialCredentials.h"
#include "billiard/view/social/WeiboMediator.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/DesktopFacebookSdk.h"
#include "platform/sdk/DesktopSsoExtension.h"
#include "platform/sdk/DesktopWebView.h"

using namespace billiard;
using namespace billiard::testing;
using testsupport::TestBrowser;

namespace {

// Used twice in makeFacebook, as redirect_uri of the dialog address and, with "#access_token="
// added, as the configured redirectUri, so the two cannot drift apart.
const std::string kLoginReturn = "http://127.0.0.1:8080/Pool/login.jsp";
const std::string kWeiboReturn = "http://127.0.0.1:8080/Pool/weibo.jsp";

// Joins the real HTTP client, web view, SDK and extension to one main loop and an embedded
// provider server. The helpers that build services capture this and dereference providers, so they
// may be called only after SetUp has succeeded and their results must not outlive the fixture.
struct ProvidersFixture : SocialFixture {
    std::shared_ptr<platform::VirtualClock> vclock = std::make_shared<platform::VirtualClock>();
    // Built from vclock, which therefore has to stay declared above it.
    platform::MainLoop loop{vclock};
    std::unique_ptr<platform::HttpClient> http = std::make_unique<platform::HttpClient>();
    TestBrowser browser;
    std::unique_ptr<providers::ProviderServer> providers;
    std::unique_ptr<platform::DesktopFacebookSdk> sdk;
    std::shared_ptr<AccessTokenProxy> tokens;

    // The base comes first because facade() is used below. A provider server that fails to start
    // ends SetUp at the ASSERT, before the client is attached and the token proxy registered.
    void SetUp() override {
        SocialFixture::SetUp();
        platform::MainLoop::setInstance(&loop);
        std::string error;
        providers = providers::ProviderServer::startEmbedded({}, {}, &error);
        ASSERT_TRUE(providers) << error;
        http->attach(loop);
        tokens = std::make_shared<AccessTokenProxy>();
        facade().registerProxy(tokens);
    }
    // Runs from user to used: the base first, then the SDK, whose raw pointer the mediator was
    // given, then the client the SDK was built on, and the server last. The static loop pointer is
    // cleared before the loop member itself is destroyed.
    void TearDown() override {
        SocialFixture::TearDown();
        sdk.reset();
        tokens.reset();
        http.reset();
        providers.reset();
        platform::MainLoop::setInstance(nullptr);
    }
    // Each call of the returned factory makes a fresh view on the shared loop, client and test
    // browser.
    platform::WebViewFactory webViews() {
        return [this]() -> std::unique_ptr<platform::WebView> {
            return std::make_unique<platform::DesktopWebView>(
                platform::DesktopWebView::Services{loop, *http, browser, logSink()});
        };
    }
    extensions::SsoAne::Options ane() {
        extensions::SsoAne::Options a;
        a.contexts = platform::DesktopSsoExtension::factory(platform::DesktopSsoExtension::Services{
            loop, *http, webViews(), providers->weiboBase(), logSink()});
        a.supported = true;
        a.trace = a.error = logSink();
        return a;
    }
    WebViewCompment::Env panel() {
        WebViewCompment::Env p;
        p.webViews = webViews();
        p.stageSize = [] { return std::pair<double, double>{540, 960}; };
        p.scale = [] { return 1.0; };
        return p;
    }
    // The deadline is real time although the loop has a virtual clock, because the server and the
    // browser thread work in real time. The predicate is asked once more at the end, so a
    // condition met by the last frame still counts.
    template <class Pred>
    bool pumpUntil(Pred pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            loop.runFrame();
            // Gives the browser thread time to run instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    // Pumps frames while the person at the browser gives consent as user on the page opened.
    bool consentAs(const std::string& user) {
        // The browser blocks while it waits for an address, and that address appears only as
        // frames are pumped, so it needs its own thread. A deferred task would not start before
        // wait() and the log-in would run into the deadline. If no page opens within 20 seconds an
        // empty page is returned.
        auto answered = std::async(std::launch::async, [&] {
            auto address = browser.waitForOpen(std::chrono::seconds(20));
            return address ? browser.consent(*address, user) : TestBrowser::Page{};
        });
        // Any earlier MOBILE_LOGIN satisfies this at once, so one test can use consentAs for one
        // log-in only.
        const bool ok = pumpUntil([&] { return notes->count(F::MOBILE_LOGIN) > 0; });
        // The task refers to user and browser, so it must be finished before returning. No frames
        // are pumped during this wait.
        answered.wait();
        return ok;
    }
    // Searches from the newest note back; names and bodies run in parallel. With three notes i
    // takes 2, 1, 0, and with none the loop is skipped and 0 is returned. A MOBILE_LOGIN body of
    // another type makes the cast throw.
    int lastLoginType() const {
        for (size_t i = notes->names.size(); i-- > 0;)
            if (notes->names[i] == F::MOBILE_LOGIN)
                return std::any_cast<const ClinetLoginVo&>(notes->bodies[i]).loginType;
        return 0;
    }
    // The social network's own id of the token's owner.
    std::string socialIdOf(const std::string& token) {
        // Asking the server shows that the token was really issued there. Parsing runs without
        // exceptions, so an answer that is not JSON, or has no id, gives an empty string.
        auto page = browser.get(providers->socialBase() + "/me?access_token=" + token);
        auto j = nlohmann::json::parse(page.body, nullptr, false);
        return j.is_object() && j.contains("id") ? j["id"].get<std::string>() : std::string();
    }

    // Builds the SDK and a mediator that gets only its raw pointer; the fixture keeps ownership.
    // Registration and listen() come before any send() in the tests.
    std::shared_ptr<FacebookMediator> makeFacebook() {
        sdk = std::make_unique<platform::DesktopFacebookSdk>(platform::DesktopFacebookSdk::Services{
            loop, *http, webViews(), providers->socialBase(), logSink()});
        FacebookMediator::Services s;
        s.sdk = sdk.get();
        s.panel = panel();
        s.timers = &loop.timers();
        s.config = [this] {
            FacebookMediator::Config c;
            c.appId = "app1";
            c.loginUrl =
                providers->socialBase() +
                "/dialog/oauth?display=touch&client_id=app1&type=user_agent&redirect_uri=" + kLoginReturn;
            // The implicit grant returns the token in the fragment, so the configured address ends
            // just where the token text begins.
            c.redirectUri = kLoginReturn + "#access_token=";
            return c;
        };
        // Captured by value while the setter below discards its argument, so the mediator reads 0
        // throughout.
        int type = 0;
        s.mobileLoginType = [type] { return type; };
        s.setMobileLoginType = [](int) {};
        // The credential functions the program itself uses are wired in, which is why the tests
        // can read the result from the AccessTokenProxy registered in SetUp.
        s.setFacebookAccessToken = SocialCredentials::setFacebookAccessToken;
        s.facebookAccessToken = SocialCredentials::facebookAccessToken;
        s.logInfo = s.logError = s.loginLog = logSink();
        auto fb = std::make_shared<FacebookMediator>(std::move(s));
        facade().registerMediator(fb);
        listen();
        return fb;
    }
};

}  // namespace

TEST_F(ProvidersFixture, FacebookSdkLogInStoresTheNetworksTokenOfAHundredUser) {
    makeFacebook();
    send(F::M_FACEBOOK_LOGIN);
    ASSERT_TRUE(consentAs("alice"));
    EXPECT_EQ(lastLoginType(), 1);
    const std::string token = tokens->facebookAccessToken();
    ASSERT_FALSE(token.empty());
    const std::string id = socialIdOf(token);
    ASSERT_FALSE(id.empty()) << "the stand-in knows the token";
    // rfind with position 0 is a starts-with test: the id encoded for type 1 must begin with
    // "100".
    EXPECT_EQ(GameDataUtils::encoderUserId(id, 1)->rfind("100", 0), 0u);
    expectNotLogged(token);
}

TEST_F(ProvidersFixture, FacebookWebLogInStoresTheTokenOfTheRedirect) {
    makeFacebook();
    send(F::START_FACEBOOK_LOGIN_BY_WEBVIEW);
    // Checked before any frame is pumped, so the panel has to be on the stage by the time send()
    // returns.
    ASSERT_EQ(stage.numChildren(), 1) << "the panel is shown while the page is open";
    ASSERT_TRUE(consentAs("bob"));
    // The web page reports type 2 where the SDK reports 1, although both store the token in the
    // same place.
    EXPECT_EQ(lastLoginType(), 2);
    const std::string token = tokens->facebookAccessToken();
    ASSERT_FALSE(token.empty());
    EXPECT_FALSE(socialIdOf(token).empty());
    EXPECT_EQ(stage.numChildren(), 0) << "the panel closes with the redirect";
    expectNotLogged(token);
}

TEST_F(ProvidersFixture, WeiboLogInByItsExtensionStoresTokenAndUid) {
    WeiboMediator::Services s;
    s.ane = ane();
    s.panel = panel();
    s.timers = &loop.timers();
    // No web log-in addresses are given, since isIos is left alone and the extension alone carries
    // this log-in.
    s.config = [] {
        WeiboMediator::Config c;
        c.appKey = "orvantatest";
        c.redirectUrl = kWeiboReturn;
        c.scope = "all";
        return c;
    };
    s.setWeibokAccessToken = SocialCredentials::setWeibokAccessToken;
    s.setWeiboCode = SocialCredentials::setWeiboCode;
    s.logInfo = s.logError = logSink();
    auto weibo = std::make_shared<WeiboMediator>(std::move(s));
    facade().registerMediator(weibo);
    listen();
    send(F::START_WEIBO_LOGIN);
    ASSERT_TRUE(consentAs("mei"));
    EXPECT_EQ(lastLoginType(), 4);
    // The request must be closed by the success as well, or the mediator would still count as
    // busy.
    EXPECT_FALSE(weibo->inSharingOrLogining());
    const std::string token = tokens->weibokAccessToken();
    ASSERT_FALSE(token.empty());
    EXPECT_TRUE(extensions::SsoAne::isNumericId(tokens->weibokUid()));
    // Type 4 encodes to an id that begins with "400", the prefix of a micro-blog account.
    EXPECT_EQ(GameDataUtils::encoderUserId(tokens->weibokUid(), 4)->rfind("400", 0), 0u);
    expectNotLogged(token);
}

// The log-in leaves a pair, the numeric open id and the key; the key is the secret that must stay
// out of the log.
TEST_F(ProvidersFixture, QqLogInStoresOpenIdAndKey) {
    QQMediator::Services s;
    s.ane = ane();
    s.appId = [] { return std::string("1234"); };
    s.setQqMobileKey = SocialCredentials::setQqMobileKey;
    s.logInfo = s.logError = logSink();
    auto qq = std::make_shared<QQMediator>(std::move(s));
    facade().registerMediator(qq);
    listen();
    send(F::START_QQ_LOGIN);
    ASSERT_TRUE(consentAs("tom"));
    EXPECT_EQ(lastLoginType(), 5);
    const std::string key = tokens->qqOpenKey();
    ASSERT_FALSE(key.empty());
    EXPECT_TRUE(extensions::SsoAne::isNumericId(tokens->qqOpenId()));
    expectNotLogged(key);
}

TEST_F(ProvidersFixture, WeiboWebPageLogInStoresTheCodeOfTheReturn) {
    WeiboMediator::Services s;
    s.ane = ane();
    s.ane.supported = false;  // only the page: the extension's half is missing here
    s.isIos = true;
    s.panel = panel();
    s.timers = &loop.timers();
    s.config = [this] {
        WeiboMediator::Config c;
        c.appKey = "orvantatest";
        c.redirectUrl = kWeiboReturn;
        c.scope = "all";
        // Ends with the question mark because the mediator appends its query to it.
        c.webLoginUrl = providers->weiboBase() + "/oauth2/authorize?";
        c.webLoginRedirectUrlPostfix = "code=";
        c.webLoginFail = "error_code=";
        return c;
    };
    s.setWeibokAccessToken = SocialCredentials::setWeibokAccessToken;
    s.setWeiboCode = SocialCredentials::setWeiboCode;
    s.logInfo = s.logError = logSink();
    auto weibo = std::make_shared<WeiboMediator>(std::move(s));
    facade().registerMediator(weibo);
    listen();
    send(F::START_WEIBO_LOGIN);
    ASSERT_EQ(stage.numChildren(), 1) << "the log-in panel is shown while the page is open";
    ASSERT_TRUE(consentAs("mei"));
    EXPECT_EQ(lastLoginType(), 4);
    const std::string code = tokens->weiboCode();
    // A failure prints the length, so the code itself does not reach the test output.
    EXPECT_TRUE(extensions::SsoAne::isTokenText(code)) << code.size();
    EXPECT_TRUE(tokens->weibokAccessToken().empty()) << "the lobby exchanges the code";
    EXPECT_EQ(stage.numChildren(), 0);
    expectNotLogged(code);
}
