/*
 * Drives the Weibo and QQ mediators through a recording extension context, a scripted web view and
 * captured HTTP requests, so each outside answer is played by the test at a chosen moment. A test
 * sets the fixture's switches, builds a mediator, sends a notification and then plays a status,
 * redirect or response. The mediator's service callbacks write into the fixture's vectors, and its
 * notifications are collected in notes, where the tests look for the outcome. The switches for
 * platform and extension are copied when a mediator is built, while the own account is read afresh
 * at each callback.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SocialFixture.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/ServerFeedVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/view/social/QQMediator.h"
#include "billiard/view/social/WeiboMediator.h"
#include "platform/sdk/RecordingExtensionContext.h"

using namespace billiard;
using namespace billiard::testing;

namespace {
// Only the type is set; the tests look for it again in the log-in notification to show that the
// room survived the wait for the network.
RoomVoPtr room(const std::string& type) {
    auto r = std::make_shared<RoomVo>();
    r->roomType = type;
    return r;
}
}  // namespace
using platform::RecordingExtensionContext;

namespace {

PostFeedVo feed(const std::string& id = "9") {
    PostFeedVo f;
    f.id = id;
    f.name = "Win";
    f.description = "I won";
    f.wblink = "http://site/wb";
    return f;
}

// A request that was made but not answered. The test calls ok or fail later, which lets it change
// state or count calls in between.
struct HttpCall {
    std::string url, method;
    std::vector<std::pair<std::string, std::string>> params;
    common::HttpUtils::RespFunc ok;
    common::HttpUtils::ErrorFunc fail;
};

struct SsoFixture : SocialFixture {
    // Not owned: the unique_ptr goes to the extension's user and this only watches it. Null until
    // the factory runs, replaced by each new context and dangling once its owner is gone.
    RecordingExtensionContext* context = nullptr;
    // Set these before makeWeibo or makeQQ; a later change does not reach a mediator already
    // built.
    bool supported = true, withContext = true, isIos = false;
    // The prefix decides the account kind: "400" is a Weibo user, "500" a QQ user, and "2001" is
    // neither. The callbacks read it live, so a test can switch accounts under a running mediator.
    std::string ownId = "2001";
    int ownSource = 0;
    std::string ownName = "guest", ownImg = "http://img/old.png";
    std::vector<std::pair<std::string, std::string>> weiboTokens;
    std::vector<std::string> codes, removedPhotos, waits;
    std::vector<std::tuple<std::string, std::string, double>> qqKeys;
    std::vector<HttpCall> http;
    std::vector<std::pair<std::string, std::string>> updates;
    std::shared_ptr<WeiboMediator> weibo;
    std::shared_ptr<QQMediator> qq;

    extensions::SsoAne::Options ane() {
        extensions::SsoAne::Options o;
        // Without a context the factory is left as an empty function, which is one of the two ways
        // an extension can be unavailable.
        if (withContext) {
            o.contexts = [this](const std::string& id) {
                auto c = std::make_unique<RecordingExtensionContext>(id);
                // The pointer is taken before the move below hands the context over.
                context = c.get();
                return std::unique_ptr<platform::ExtensionContext>(std::move(c));
            };
        }
        o.supported = supported;
        o.ios = isIos;
        o.trace = o.error = logSink();
        return o;
    }
    // Wires the mediator with every outside effect recorded. Afterwards context is set if
    // withContext was true, since the mediator initialises its extension on the way.
    void makeWeibo() {
        WeiboMediator::Services s;
        s.ane = ane();
        s.panel.webViews = views.factory();
        s.panel.stageSize = [] { return std::pair<double, double>{540, 960}; };
        s.panel.scale = [] { return 1.0; };
        s.timers = &timers;
        s.nowMs = [this] { return double(clock.nowMs()); };
        s.isIos = isIos;
        s.config = [] {
            WeiboMediator::Config c;
            c.appKey = "key1";
            c.redirectUrl = "http://127.0.0.1:8080/Pool/weibo.jsp";
            c.scope = "all";
            c.webLoginUrl = "http://localhost:8092/oauth2/authorize?";
            c.webLoginRedirectUrlPostfix = "code=";
            c.webLoginFail = "error_code=";
            c.userShowUrl = "http://localhost:8092/2/users/show.json";
            return c;
        };
        s.texts = [] { return WeiboMediator::Texts{"ok wait", "weibo info", "weibo error", "need client"}; };
        s.isLogin = [] { return true; };
        s.isWeiboUser = [this] { return ownId.rfind("400", 0) == 0; };
        s.self = [this]() -> std::optional<WeiboMediator::Self> {
            return WeiboMediator::Self{ownId, ownName, ownImg, ownSource};
        };
        s.setSelfProfile = [this](const std::string& n, const std::string& i) {
            ownName = n;
            ownImg = i;
        };
        s.removePhoneFromMap = [this](const std::string& id) { removedPhotos.push_back(id + "|" + ownImg); };
        s.setWeibokAccessToken = [this](const std::string& t, const std::string& u) {
            weiboTokens.push_back({t, u});
        };
        s.setWeiboCode = [this](const std::string& c) { codes.push_back(c); };
        // Returns the token stored last, or an empty string before the first log-in.
        s.weibokAccessToken = [this] {
            return weiboTokens.empty() ? std::string() : weiboTokens.back().first;
        };
        s.showWaitMessage = [this](const std::string& t) { waits.push_back(t); };
        s.updateWeiboUserInfo = [this](const std::string& t, const std::string& u) {
            updates.push_back({t, u});
        };
        // Keeps both callbacks and answers nothing by itself. Missing parameters are recorded as
        // an empty list.
        s.http = [this](const std::string& url, const common::HttpUtils::Params& p, const std::string& m,
                        common::HttpUtils::RespFunc ok, common::HttpUtils::ErrorFunc fail) {
            http.push_back(
                {url, m, p.value_or(std::vector<std::pair<std::string, std::string>>{}), ok, fail});
        };
        s.logInfo = s.logError = logSink();
        weibo = std::make_shared<WeiboMediator>(std::move(s));
        facade().registerMediator(weibo);
        listen();
    }
    // Needs no panel, timers or HTTP, because this log-in runs through the extension alone.
    void makeQQ() {
        QQMediator::Services s;
        s.ane = ane();
        s.isIos = isIos;
        s.appId = [] { return std::string("1234"); };
        s.loginSuccessText = [] { return std::string("ok wait"); };
        s.isQQUser = [this] { return ownId.rfind("500", 0) == 0; };
        s.setQqMobileKey = [this](const std::string& i, const std::string& k, double e) {
            qqKeys.push_back({i, k, e});
        };
        s.showWaitMessage = [this](const std::string& t) { waits.push_back(t); };
        s.nowMs = [this] { return double(clock.nowMs()); };
        s.logInfo = s.logError = logSink();
        qq = std::make_shared<QQMediator>(std::move(s));
        facade().registerMediator(qq);
        listen();
    }
    // Prepares what the extension will answer; call it before playing LOGIN_SUCCESS, as the
    // mediator fetches token and uid from there. The expiry time is not part of it and the QQ test
    // sets that itself.
    void loggedInExtension(const std::string& token, const std::string& uid) {
        context->results["getAccessToken"] = token;
        context->results["getUid"] = uid;
        context->results["isLogin"] = true;
    }
    // Returns the newest log-in record, or null if there is none or its body has another type. It
    // points into notes->bodies, so read it before sending anything more.
    const ClinetLoginVo* lastLogin() const {
        for (size_t i = notes->names.size(); i-- > 0;)
            if (notes->names[i] == F::MOBILE_LOGIN) return std::any_cast<ClinetLoginVo>(&notes->bodies[i]);
        return nullptr;
    }
};

}  // namespace

TEST(WeiboParsing, CodeOfTheReturnAddressIsLengthLimitedAndUrlSafe) {
    struct Case {
        std::string location;
        std::optional<std::string> code;
    };
    // The code ends at "&" or "#", so "abc123&state=x" gives "abc123". An empty value, an escape
    // such as "%20", 600 characters or a missing marker gives no code at all rather than a
    // shortened one.
    const Case cases[] = {
        {"http://127.0.0.1:8080/Pool/weibo.jsp?code=abc123", "abc123"},
        {"http://127.0.0.1:8080/Pool/weibo.jsp?code=abc123&state=x", "abc123"},
        {"http://127.0.0.1:8080/Pool/weibo.jsp?code=abc#frag", "abc"},
        {"http://127.0.0.1:8080/Pool/weibo.jsp?code=", std::nullopt},
        {"http://127.0.0.1:8080/Pool/weibo.jsp?code=a%20b", std::nullopt},
        {"http://127.0.0.1:8080/Pool/weibo.jsp?code=" + std::string(600, 'c'), std::nullopt},
        {"http://127.0.0.1:8080/Pool/weibo.jsp", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeiboMediator::codeOfRedirect(c.location, "code="), c.code) << c.location;
    EXPECT_EQ(WeiboMediator::shareText(feed()), "Win I won http://site/wb");
}

TEST_F(SsoFixture, WeiboStatusesEndTheRequestAndTheLogInStoresTokenAndUid) {
    makeWeibo();
    // Building the mediator already initialises the extension, with key, return address and scope
    // in this order.
    EXPECT_EQ(context->calls[0].function, "init");
    EXPECT_EQ(context->calls[0].args,
              nlohmann::json::array({"key1", "http://127.0.0.1:8080/Pool/weibo.jsp", "all"}));
    send(F::START_WEIBO_LOGIN, room("room-3"));
    EXPECT_TRUE(weibo->inSharingOrLogining());
    EXPECT_EQ(context->functions().back(), "startAuth");
    // The answers must be in place before the status arrives.
    loggedInExtension("WBTOKEN1", "4455");
    context->playStatus("LOGIN_SUCCESS");
    EXPECT_FALSE(weibo->inSharingOrLogining());
    EXPECT_EQ(weiboTokens, (std::vector<std::pair<std::string, std::string>>{{"WBTOKEN1", "4455"}}));
    ASSERT_TRUE(lastLogin());
    EXPECT_EQ(lastLogin()->loginType, 4);
    // The room came with the request and not with the status, so the mediator has to keep it in
    // between.
    EXPECT_EQ(lastLogin()->data->roomType, "room-3");
    EXPECT_EQ(waits.size(), 1u);
    expectNotLogged("WBTOKEN1");

    struct Case {
        const char* code;
        bool clears;
    };
    // All known endings clear the request, whether of a log-in or a share; an unknown status
    // leaves it open.
    const Case cases[] = {{"LOGIN_CANCLE", true},           {"LOGIN_FAIL", true},
                          {"SHARED_CANCLE", true},          {"SHARED_FAIL", true},
                          {"LOGIN_FAIL_NEED_CLIENT", true}, {"SOMETHING_ELSE", false}};
    for (const auto& c : cases) {
        send(F::START_WEIBO_LOGIN);
        context->playStatus(c.code);
        EXPECT_EQ(weibo->inSharingOrLogining(), !c.clears) << c.code;
        // Closes the request that SOMETHING_ELSE left open, so the next round starts from idle.
        context->playStatus("LOGIN_CANCLE");
    }
    ASSERT_GE(notes->count(F::SHOW_TOP_TIPS), 1u);
}

TEST_F(SsoFixture, AWeiboOrQqRequestThatCannotStartEndsAsFailed) {
    // Variant 0 has a context but no support, variant 1 has support but no context. In both, the
    // log-in and the share must give the busy flag back at once, since no status will ever arrive
    // to clear it.
    for (int variant = 0; variant < 2; ++variant) {
        SetUp();
        withContext = variant == 0;
        supported = variant == 1;
        makeWeibo();
        send(F::START_WEIBO_LOGIN);
        EXPECT_FALSE(weibo->inSharingOrLogining()) << variant;
        // Makes the account a Weibo one, so the feed is taken up by the mediator and not passed
        // over.
        ownId = "400123";
        send(F::FEED_START_SHOW, feed());
        EXPECT_FALSE(weibo->inSharingOrLogining()) << variant;
        TearDown();
        weibo.reset();
        // SetUp does not restore the fixture's own fields, so they are put back by hand for the
        // next variant.
        ownId = "2001";
        withContext = supported = true;
    }
    // This last SetUp is matched by the TearDown that the framework runs after the test.
    SetUp();
    supported = false;
    makeQQ();
    send(F::START_QQ_LOGIN);
    EXPECT_FALSE(qq->inSharingOrLogining());
}

TEST_F(SsoFixture, AWeiboShareWhileLoggedOutAuthorisesFirstAndSharesAfterTheLogIn) {
    ownId = "400777";
    makeWeibo();
    // The account is a Weibo one but the extension holds no session, which is what sends the share
    // through startAuth first.
    context->results["isLogin"] = false;
    // The feed travels as a shared pointer here and as a plain value further down; the mediator
    // accepts both.
    send(F::FEED_START_SHOW, std::make_shared<PostFeedVo>(feed()));
    EXPECT_EQ(context->functions().back(), "startAuth");
    loggedInExtension("WBTOKEN2", "777");
    context->playStatus("LOGIN_SUCCESS");
    // One note is the test's own, the second is sent by the mediator after the log-in, and that
    // one leads to shareTxt.
    EXPECT_EQ(notes->count(F::FEED_START_SHOW), 2u) << "the kept feed runs again";
    EXPECT_EQ(context->functions().back(), "shareTxt");
    EXPECT_EQ(context->calls.back().args, nlohmann::json::array({"Win I won http://site/wb"}));
    EXPECT_TRUE(weiboTokens.empty()) << "already a micro-blog account: no new log-in";
    context->playStatus("SHARED_SUCCESS", "");
    EXPECT_EQ(notes->count(F::FEED_CALL_BACK), 0u) << "an empty post id reports nothing";
    // The session now exists, so this share goes out without another log-in.
    send(F::FEED_START_SHOW, feed());
    context->playStatus("SHARED_SUCCESS", "post-5");
    ASSERT_EQ(notes->count(F::FEED_CALL_BACK), 1u);
    // Reads the last note, which holds as long as nothing is sent after the callback.
    const auto& vo = std::any_cast<const ServerFeedVo&>(notes->bodies.back());
    EXPECT_EQ(vo.id, "9");
    EXPECT_EQ(vo.postId, "post-5");
}

// A successful game log-in makes a Weibo account fetch its profile. The answer is compared with
// the own record, and only a valid and different one changes the name and picture, tells the
// server side and sends UPDATE_SELF_INFO.
TEST_F(SsoFixture, WeiboProfileRefreshUpdatesOnlyAChangedRecord) {
    ownId = "400777";
    ownSource = 4;
    makeWeibo();
    loggedInExtension("WBTOKEN3", "777");
    send(F::LOGIN_SUCCESS);
    // The request waits here unanswered until the test calls ok.
    ASSERT_EQ(http.size(), 1u);
    EXPECT_EQ(http[0].method, "GET");
    EXPECT_EQ(http[0].url, "http://localhost:8092/2/users/show.json");
    EXPECT_EQ(http[0].params, (std::vector<std::pair<std::string, std::string>>{
                                  {"source", "key1"}, {"access_token", "WBTOKEN3"}, {"uid", "777"}}));
    http[0].ok(R"({"screen_name": "guest", "profile_image_url": "http://img/old.png"})");
    EXPECT_TRUE(updates.empty()) << "an equal record makes no call";
    EXPECT_EQ(notes->count(F::UPDATE_SELF_INFO), 0u);

    send(F::LOGIN_SUCCESS);
    http[1].ok(R"({"screen_name": "Mei", "profile_image_url": "http://img/new.png"})");
    EXPECT_EQ(removedPhotos, (std::vector<std::string>{"400777|http://img/old.png"}))
        << "the cached picture goes before the new address is set";
    EXPECT_EQ(ownName, "Mei");
    EXPECT_EQ(ownImg, "http://img/new.png");
    EXPECT_EQ(updates, (std::vector<std::pair<std::string, std::string>>{{"WBTOKEN3", "777"}}));
    EXPECT_EQ(notes->count(F::UPDATE_SELF_INFO), 1u);

    // In turn: no JSON, a missing picture, a control character in the name and an address that is
    // not a web one. The last literal needs its own delimiter because its text contains a closing
    // bracket followed by a quote, which would end a plain raw string.
    const char* bad[] = {"not json", R"({"screen_name": "x"})",
                         R"({"screen_name": "bad\u0001", "profile_image_url": "http://img/a.png"})",
                         R"j({"screen_name": "ok", "profile_image_url": "javascript:alert(1)"})j"};
    for (const char* b : bad) {
        send(F::LOGIN_SUCCESS);
        http.back().ok(b);
    }
    // The failure carries an address with the token in it, so the log check below covers the error
    // path too.
    http.back().fail({"http://localhost:8092/2/users/show.json?access_token=WBTOKEN3", "timeout"});
    EXPECT_EQ(ownName, "Mei") << "bad answers change nothing";
    EXPECT_EQ(updates.size(), 1u);
    expectNotLogged("WBTOKEN3");
}

// The panel opens beside the extension's own log-in. Either redirect, refusal or code, closes it,
// but only the code is stored and reported with the room of the request.
TEST_F(SsoFixture, IosWeiboLogInAlsoOpensTheWebPageWhoseCodeIsStored) {
    isIos = true;
    makeWeibo();
    send(F::START_WEIBO_LOGIN, room("room-9"));
    ASSERT_TRUE(weibo->panel());
    auto* view = views.last();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->loaded[0],
              "http://localhost:8092/oauth2/authorize?client_id=key1&response_type=code&redirect_uri="
              "http%3A%2F%2F127.0.0.1%3A8080%2FPool%2Fweibo.jsp");
    // The address matches the configured failure marker "error_code=" and carries no code of its
    // own.
    view->playLocationChange("http://127.0.0.1:8080/Pool/weibo.jsp?error_code=21330");
    EXPECT_TRUE(codes.empty()) << "a refusal is no code";
    EXPECT_FALSE(weibo->panel());

    send(F::START_WEIBO_LOGIN, room("room-9"));
    // The second log-in opens a new view, so it is fetched again; the earlier pointer belongs to
    // the closed panel.
    views.last()->playLocationChange("http://127.0.0.1:8080/Pool/weibo.jsp?code=CODE42");
    EXPECT_EQ(codes, (std::vector<std::string>{"CODE42"}));
    ASSERT_TRUE(lastLogin());
    EXPECT_EQ(lastLogin()->loginType, 4);
    EXPECT_EQ(lastLogin()->data->roomType, "room-9");
    EXPECT_FALSE(weibo->panel());
    expectNotLogged("CODE42");
}

TEST_F(SsoFixture, QqLogInStoresOpenIdKeyAndExpiry) {
    makeQQ();
    EXPECT_EQ(context->calls[0].args, nlohmann::json::array({"1234"}));
    send(F::START_QQ_LOGIN, room("room-5"));
    EXPECT_TRUE(qq->inSharingOrLogining());
    // The QQ log-in passes one empty string as its argument, not an empty list.
    EXPECT_EQ(context->calls.back().args, nlohmann::json::array({""}));
    loggedInExtension("QQKEY1", "5566");
    context->results["getExpireTime"] = 123456.0;
    context->playStatus("LOGIN_SUCCESS");
    EXPECT_FALSE(qq->inSharingOrLogining());
    ASSERT_EQ(qqKeys.size(), 1u);
    // The order is open id, key, expiry, and the expiry passes through unchanged.
    EXPECT_EQ(qqKeys[0], std::make_tuple(std::string("5566"), std::string("QQKEY1"), 123456.0));
    ASSERT_TRUE(lastLogin());
    EXPECT_EQ(lastLogin()->loginType, 5);
    expectNotLogged("QQKEY1");

    send(F::START_QQ_LOGIN);
    context->playStatus("LOGIN_FAIL_NEED_CLIENT");
    EXPECT_FALSE(qq->inSharingOrLogining()) << "the need-client status ends the request";
    // The same status ends the request without a tip here.
    EXPECT_EQ(notes->count(F::SHOW_TOP_TIPS), 0u);

    send(F::START_QQ_LOGIN);
    // The key is still a good one, so it is the open id alone that stops the record; the count
    // stays at 1 from the first log-in.
    context->results["getUid"] = "not-digits";
    context->playStatus("LOGIN_SUCCESS");
    EXPECT_EQ(qqKeys.size(), 1u) << "a malformed open id is not stored";
}

// Unlike Weibo, whose test expects silence for an empty post id, this covers an empty feed id,
// which must not suppress the callback.
TEST_F(SsoFixture, QqSharesReportEvenForAFeedWithoutId) {
    ownId = "500111";
    makeQQ();
    context->results["isLogin"] = true;
    send(F::FEED_START_SHOW, feed(""));
    EXPECT_EQ(context->functions().back(), "shareTxt");
    context->playStatus("SHARED_SUCCESS", "qpost");
    ASSERT_EQ(notes->count(F::FEED_CALL_BACK), 1u);
    EXPECT_EQ(std::any_cast<const ServerFeedVo&>(notes->bodies.back()).postId, "qpost");
    // Takes effect at once because isQQUser reads ownId at each call. A share for this id would
    // add to the three calls counted below.
    ownId = "2001";
    send(F::FEED_START_SHOW, feed());
    EXPECT_EQ(context->functions().back(), "shareTxt");
    EXPECT_EQ(context->calls.size(), 2u + 1u) << "not a QQ account: no share";
}
