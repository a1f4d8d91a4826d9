/*
 * Drives FacebookMediator through facade notifications and checks what comes out: SDK calls, web
 * views, follow-up notifications and calls to the services. The parsing tests call its static
 * functions directly, without a fixture. In the other tests a notification reaches the mediator,
 * the test then plays the SDK's answer or a web view's address change, and the lambdas in
 * services() write the outcome into fixture fields. The stored log-in type steers most paths: 1
 * goes through the SDK and 2 through web views. Set the flags first, then call make(), then send.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SocialFixture.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/ServerFeedVo.h"
#include "billiard/view/social/FacebookMediator.h"
#include "platform/core/WebAddress.h"
#include "platform/sdk/RecordingFacebookSdk.h"
#include "platform/ui/Button.h"

using namespace billiard;
using namespace billiard::testing;

namespace {
// Only the room type is filled in; the tests follow it from the log-in request to the lobby
// log-in.
RoomVoPtr room(const std::string& type) {
    auto r = std::make_shared<RoomVo>();
    r->roomType = type;
    return r;
}
}  // namespace

namespace {

// Ends right after the equals sign, so the token is whatever follows it. The fixture hands it to
// the mediator as the redirect address.
const std::string kPrefix = "http://127.0.0.1:8080/Pool/login.jsp#access_token=";
const std::string kInvitePage = "http://127.0.0.1:8080/Pool/inviteSuccess.jsp";

// The fields double as inputs and records. Most inputs are read through lambdas that capture the
// fixture, so a test may change loginType, facebookUser or logoutUrl between two notifications.
struct FacebookFixture : SocialFixture {
    platform::RecordingFacebookSdk sdk;
    std::shared_ptr<FacebookMediator> fb;
    std::vector<std::string> stored;
    int loginType = 0;
    bool isIos = false, deActived = false, isLogin = true, facebookUser = true;
    // Ends with an empty access_token parameter, to which the mediator appends the token.
    std::string logoutUrl =
        "http://localhost:8091/logout.php?next=http://127.0.0.1:8080/Pool/logout.jsp&access_token=";
    std::vector<std::string> waits;
    int unshown = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> invites;
    // Each entry is flattened to the request id, the room value and then the invited ids, as in
    // {"56", "900", "33"}.
    std::vector<std::vector<std::string>> gameInvites;
    std::vector<nlohmann::json> friendAnswers;

    // Passes pointers to the fixture's SDK and timers and captures `this`, so the mediator must
    // not be used after the fixture is gone.
    FacebookMediator::Services services() {
        FacebookMediator::Services s;
        s.sdk = &sdk;
        s.panel.webViews = views.factory();
        s.panel.stageSize = [] { return std::pair<double, double>{540, 960}; };
        s.panel.scale = [] { return 1.0; };
        s.timers = &timers;
        s.nowMs = [this] { return double(clock.nowMs()); };
        // Copied by value, unlike the state behind the lambdas: changing isIos after make() has no
        // effect on the mediator.
        s.isIos = isIos;
        s.isDeActived = [this] { return deActived; };
        // Built afresh on each call, so a logoutUrl changed in the middle of a test shows up in
        // the next config.
        s.config = [this] {
            FacebookMediator::Config c;
            c.appId = "app1";
            c.loginUrl = "http://localhost:8091/dialog/oauth?display=touch&client_id=&type=user_agent";
            c.redirectUri = kPrefix;
            c.logoutUrl = logoutUrl;
            c.logoutRedirectUrl = "http://127.0.0.1:8080/Pool/logout.jsp";
            c.inviteUrl = "http://localhost:8091/dialog/apprequests?app_id=&display=touch";
            c.inviteRedirectUrl = kInvitePage;
            c.invitePersonDiamonds = 5;
            return c;
        };
        s.texts = [] {
            FacebookMediator::Texts t;
            t.loginSuccess = "Login Success! Please Waiting...";
            t.inviteTitle = "Invite a friend & play";
            t.inviteMessage = "Join me #1";
            t.inviteGameTitle = "Game title";
            t.inviteGameMessage = "Game message";
            // Holds the placeholder twice; the web invite test expects both to be replaced by
            // invitePersonDiamonds.
            t.inviteAward = "You will receive {val} Diamonds ({val} each)";
            t.connectFacebookError = "cannot connect";
            t.dialogLoginInfo = "log in";
            return t;
        };
        s.mobileLoginType = [this] { return loginType; };
        s.setMobileLoginType = [this](int t) { loginType = t; };
        s.isLogin = [this] { return isLogin; };
        s.isFacebookUser = [this] { return facebookUser; };
        // Needs both flags, so turning off either the account kind or the log-in makes it false.
        s.isFacebookSource = [this] { return facebookUser && isLogin; };
        s.setFacebookAccessToken = [this](const std::string& t) { stored.push_back(t); };
        // Gives the newest token, or an empty string when none is stored, as after a test clears
        // the list.
        s.facebookAccessToken = [this] { return stored.empty() ? std::string() : stored.back(); };
        s.showWaitMessage = [this](const std::string& t) { waits.push_back(t); };
        s.unShowSystemInfo = [this] { ++unshown; };
        s.startInviteUsers = [this](const std::string& r, const std::vector<std::string>& ids) {
            invites.push_back({r, ids});
        };
        s.startPlayGameInviteFacebookUsers = [this](const std::string& r, const std::string& vs,
                                                    const std::vector<std::string>& ids) {
            std::vector<std::string> all{r, vs};
            all.insert(all.end(), ids.begin(), ids.end());
            gameInvites.push_back(all);
        };
        s.processFriends = [this](const nlohmann::json& j) { friendAnswers.push_back(j); };
        // All three log channels end in the same list, so expectNotLogged covers each of them.
        s.logInfo = s.logError = s.loginLog = logSink();
        return s;
    }
    // Builds the services at this moment and registers the mediator before the recorder, which
    // fixes the order in which both hear a notification.
    void make() {
        fb = std::make_shared<FacebookMediator>(services());
        facade().registerMediator(fb);
        listen();
    }
    // Searches from the newest entry back. The loop tests the index before lowering it, so entry 0
    // is still looked at and an empty list ends at once. The body must hold a ClinetLoginVo by
    // value, or the cast throws; with no such notification the function throws as well.
    const ClinetLoginVo& lastLogin() const {
        for (size_t i = notes->names.size(); i-- > 0;)
            if (notes->names[i] == F::MOBILE_LOGIN)
                return std::any_cast<const ClinetLoginVo&>(notes->bodies[i]);
        throw std::runtime_error("no MOBILE_LOGIN");
    }
};

}  // namespace

TEST(FacebookParsing, RedirectTokenIsTheTextBetweenThePrefixAndTheFirstAmpersand) {
    struct Case {
        std::string location;
        std::optional<std::string> token;
    };
    // The address must begin with the prefix; finding it further in is not enough. An empty token,
    // one of 513 characters, and one with a blank or a percent sign all give no token. From
    // "abc123&expires_in=3600&x=1" only "abc123" is taken.
    const Case cases[] = {
        {kPrefix + "abc123&expires_in=3600&x=1", "abc123"},
        {kPrefix + "abc.DEF-_~9", "abc.DEF-_~9"},
        {"http://evil/?" + kPrefix + "abc", std::nullopt},
        {kPrefix, std::nullopt},
        {kPrefix + "&expires_in=1", std::nullopt},
        {kPrefix + std::string(513, 'a'), std::nullopt},
        {kPrefix + "bad token", std::nullopt},
        {kPrefix + "tok%0A", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FacebookMediator::tokenOfRedirect(c.location, kPrefix), c.token) << c.location;
}

TEST(FacebookParsing, InviteResultTakesTheRequestAndTheIndexedIdsUpToAGap) {
    struct Case {
        std::string query;
        std::optional<std::string> request;
        std::vector<std::string> ids;
    };
    // An absent index ends the list, so to[0] and to[2] give only "11". An id that is present but
    // malformed is just skipped: 1%262 decodes to "1&2" and is dropped, yet to[1] still yields
    // "22". A request id that is not a number is left out without losing the ids.
    const Case cases[] = {
        {"request=77&to%5B0%5D=11&to%5B1%5D=22", "77", {"11", "22"}},
        {"request=77&to[0]=11&to[1]=22", "77", {"11", "22"}},
        {"request=77", "77", {}},
        {"request=77&to[0]=11&to[2]=33", "77", {"11"}},
        {"to[0]=11", std::nullopt, {"11"}},
        {"request=7x7&to[0]=11", std::nullopt, {"11"}},
        {"request=77&to[0]=1%262&to[1]=22", "77", {"22"}},
    };
    for (const auto& c : cases) {
        int errors = 0;
        auto r = FacebookMediator::parseInviteResult(c.query, [&](const std::string&) { ++errors; });
        EXPECT_EQ(r.requestId, c.request) << c.query;
        EXPECT_EQ(r.ids, c.ids) << c.query;
    }
}

TEST(FacebookParsing, InviteAddressEncodesItsTexts) {
    const std::string a =
        FacebookMediator::inviteAddress("http://h/dialog/apprequests?app_id=1", "A & B", "x=1#y");
    // An unescaped ampersand would start a new parameter and an unescaped # would cut off the rest
    // as a fragment. Parsing the address again below shows that both texts survive whole.
    EXPECT_EQ(a, "http://h/dialog/apprequests?app_id=1&title=A%20%26%20B&message=x%3D1%23y");
    auto parsed = platform::WebAddress::parse(a);
    ASSERT_TRUE(parsed);
    const auto pairs = platform::WebAddress::parseQuery(parsed->query);
    EXPECT_EQ(platform::WebAddress::value(pairs, "title"), "A & B");
    EXPECT_EQ(platform::WebAddress::value(pairs, "message"), "x=1#y");
    EXPECT_FALSE(parsed->hasFragment);
}

TEST(FacebookParsing, FeedPostIdComesFromTheTokenFieldOrBetweenTheFirstEqualsSigns) {
    struct Case {
        const char* answer;
        std::optional<std::string> id;
    };
    // A string accessToken wins over params. Otherwise the id is the text after the first equals
    // sign up to the next one, or all of params if there is none, so "post_id=123=456" gives
    // "123". A null answer, or params that are not a string, gives no id.
    const Case cases[] = {
        {R"({"params": "post_id=123_456"})", "123_456"},
        {R"({"params": "post_id=123=456"})", "123"},
        {R"({"params": "123_456"})", "123_456"},
        {R"({"accessToken": "999", "params": "post_id=1"})", "999"},
        {R"({"params": "post_id="})", std::nullopt},
        {R"({"other": 1})", std::nullopt},
        {R"(null)", std::nullopt},
        {R"({"params": 5})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FacebookMediator::postIdOfFeedAnswer(nlohmann::json::parse(c.answer)), c.id) << c.answer;
    // Digits alone do not make an id valid: 200 of them are too many.
    const std::string longId(200, '1');
    EXPECT_EQ(FacebookMediator::postIdOfFeedAnswer({{"params", "post_id=" + longId}}), std::nullopt);
}

TEST(FacebookParsing, TokensGoOnlyToHttpsOrThisMachine) {
    EXPECT_TRUE(FacebookMediator::mayCarryToken("https://www.example.com/logout.php?access_token="));
    EXPECT_TRUE(FacebookMediator::mayCarryToken("http://localhost:8091/logout.php?access_token="));
    EXPECT_TRUE(FacebookMediator::mayCarryToken("http://127.0.0.1:8091/logout.php"));
    EXPECT_FALSE(FacebookMediator::mayCarryToken("http://www.example.com/logout.php?access_token="));
    EXPECT_FALSE(FacebookMediator::mayCarryToken("ftp://localhost/x"));
}

TEST_F(FacebookFixture, SdkLogInStoresTheTokenAndAsksForTheLobbyLogInWithTheRoom) {
    make();
    // Registering the mediator is enough to set up the SDK, with logging set before init.
    EXPECT_EQ(sdk.names(), (std::vector<std::string>{"setLogging", "init"}));
    send(F::M_FACEBOOK_LOGIN, room("room-200001"));
    EXPECT_TRUE(fb->inFbClinetLogin());
    // The arguments are success, cancelled, error text and token. The log-in stays marked as
    // running until this answer comes.
    ASSERT_TRUE(sdk.finishLogin(true, false, {}, std::string("SDKTOKEN123")));
    EXPECT_FALSE(fb->inFbClinetLogin());
    EXPECT_EQ(stored, (std::vector<std::string>{"SDKTOKEN123"}));
    EXPECT_EQ(loginType, 1);
    EXPECT_EQ(waits, (std::vector<std::string>{"Login Success! Please Waiting..."}));
    ASSERT_EQ(notes->count(F::MOBILE_LOGIN), 1u);
    EXPECT_EQ(lastLogin().loginType, 1);
    EXPECT_EQ(lastLogin().data->roomType, "room-200001");
    expectNotLogged("SDKTOKEN123");

    // The lobby refused the log-in after the SDK had accepted it, so the wait message has to go
    // and the SDK session has to be closed.
    send(F::LOGIN_FAIL);
    EXPECT_EQ(unshown, 1);
    EXPECT_EQ(sdk.count("closeSessionAndClearTokenInformation"), 1u)
        << "a failed lobby log-in closes the session";
}

TEST_F(FacebookFixture, AFailedSdkLogInOpensTheWebLogInOnlyOnIosInTheForegroundWhenNotCancelled) {
    struct Case {
        bool ios, cancelled, background, opensWeb;
    };
    // Just the first row opens the web log-in. Each other row breaks at least one of the three
    // conditions: iOS, not cancelled, in the foreground.
    const Case cases[] = {
        {true, false, false, true},   {true, true, false, false},  {true, false, true, false},
        {false, false, false, false}, {false, true, false, false},
    };
    for (const auto& c : cases) {
        // Each case needs its own cleared facade and empty recorder, so the loop runs the
        // fixture's set-up and tear-down itself, besides the run the framework makes around the
        // test.
        SetUp();
        isIos = c.ios;
        deActived = c.background;
        // Has to follow the flag assignments, because isIos is copied when the services are built.
        make();
        send(F::M_FACEBOOK_LOGIN);
        sdk.finishLogin(false, c.cancelled, "no");
        EXPECT_EQ(notes->count(F::START_FACEBOOK_LOGIN_BY_WEBVIEW), c.opensWeb ? 1u : 0u)
            << c.ios << c.cancelled << c.background;
        EXPECT_TRUE(stored.empty());
        EXPECT_EQ(notes->count(F::MOBILE_LOGIN), 0u);
        TearDown();
        fb.reset();
        notes.reset();
        stored.clear();
    }
}

TEST_F(FacebookFixture, WebLogInTakesTheTokenFromTheRedirectAndClosesThePanel) {
    make();
    send(F::START_FACEBOOK_LOGIN_BY_WEBVIEW, room("room-1"));
    ASSERT_TRUE(fb->panel());
    // The recorder is registered after the mediator, so what the mediator sends while handling the
    // start notification is recorded before that notification itself. That puts the hidden banner
    // at index 0.
    EXPECT_EQ(notes->names[0], F::HIDE_BANNER_AD);
    EXPECT_EQ(notes->count(F::M_SHOW_WEB_VIEW), 1u);
    EXPECT_EQ(std::any_cast<std::string>(lastBody(F::TRACKER_PAGE)), "MobileFacebookLoginCommand");
    auto* view = views.last();
    ASSERT_TRUE(view) << "the panel on the stage made its web view";
    EXPECT_TRUE(view->onStage());
    EXPECT_EQ(view->loaded.size(), 1u);
    // rfind with position 0 can match only at the beginning, so this asks whether the address
    // starts with the dialog's address.
    EXPECT_EQ(view->loaded[0].rfind("http://localhost:8091/dialog/oauth", 0), 0u);

    view->playLocationChange("http://localhost:8091/dialog/oauth?consent=1");
    // Contains the full prefix, but not at the start, so it must not count as the redirect.
    view->playLocationChange("http://other/?" + kPrefix + "NOPE");
    EXPECT_TRUE(stored.empty()) << "other addresses are ignored";
    view->playLocationChange(kPrefix + "bad token with blanks");
    EXPECT_TRUE(stored.empty()) << "a malformed token is ignored";
    // A rejected address leaves the panel open, and the user can still finish the log-in.
    EXPECT_TRUE(fb->panel());

    view->playLocationChange(kPrefix + "WEBTOKEN9&expires_in=7200");
    EXPECT_EQ(stored, (std::vector<std::string>{"WEBTOKEN9"}));
    EXPECT_EQ(loginType, 2);
    EXPECT_EQ(lastLogin().loginType, 2);
    EXPECT_EQ(lastLogin().data->roomType, "room-1");
    EXPECT_FALSE(fb->panel());
    EXPECT_EQ(notes->count(F::SHOW_BANNER_AD), 1u);
    EXPECT_EQ(notes->count(F::M_UNSHOW_WEB_VIEW), 1u);
    EXPECT_EQ(stage.numChildren(), 0);
    // The view is disposed of at once but released only when the timers run, because at this point
    // it is still delivering its own address change.
    EXPECT_TRUE(view->disposed);
    step(1);
    EXPECT_TRUE(view->released) << "the panel and its view are let go after the event";
    expectNotLogged("WEBTOKEN9");
}

TEST_F(FacebookFixture, TheReturnButtonClosesThePanelWithoutALogIn) {
    make();
    send(F::START_FACEBOOK_LOGIN_BY_WEBVIEW);
    ASSERT_TRUE(fb->panel());
    // Closing by hand must bring the banner back just as a finished log-in does, but without
    // asking for the lobby log-in.
    fb->panel()->returnBt()->trigger();
    EXPECT_FALSE(fb->panel());
    EXPECT_EQ(notes->count(F::MOBILE_LOGIN), 0u);
    EXPECT_EQ(notes->count(F::SHOW_BANNER_AD), 1u);
}

TEST_F(FacebookFixture, TokenFetchAnswersAtOnceWithAnOpenSession) {
    make();
    sdk.sessionOpen = true;
    sdk.token = "OPEN1";
    std::optional<std::string> got;
    // With an open session the callback runs before getAccessToken returns, and no log-in is
    // started in the SDK.
    fb->getAccessToken([&](std::optional<std::string> t) { got = t; });
    EXPECT_EQ(got, "OPEN1");
    EXPECT_FALSE(fb->inFbClinetLogin());
    EXPECT_EQ(sdk.count("openSessionWithReadPermissions"), 0u);

    sdk.sessionOpen = false;
    got.reset();
    // Tells a callback that brought no token from one that never ran; `got` is empty in both
    // cases.
    bool called = false;
    fb->getAccessToken([&](std::optional<std::string> t) {
        called = true;
        got = t;
    });
    EXPECT_TRUE(fb->inFbClinetLogin());
    sdk.finishLogin(false, true);
    EXPECT_TRUE(called);
    EXPECT_EQ(got, std::nullopt);
    EXPECT_FALSE(fb->inFbClinetLogin());
}

TEST_F(FacebookFixture, InvitesGoByTheStoredLogInType) {
    make();
    loginType = 1;
    sdk.sessionOpen = true;
    sdk.token = "T";
    send(F::START_INVITE_FRIEND);
    ASSERT_EQ(sdk.count("dialog"), 1u);
    const auto& call = sdk.calls.back();
    EXPECT_EQ(call.args[0], "apprequests");
    // A general invite offers people who do not use the app yet, while the room invite below
    // offers those who already do.
    EXPECT_EQ(call.args[1]["filters"], nlohmann::json::array({"app_non_users"}));
    EXPECT_EQ(call.args[2], true);
    sdk.answerDialog({{"params", "request=55&to%5B0%5D=11&to%5B1%5D=22"}});
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].first, "55");
    EXPECT_EQ(invites[0].second, (std::vector<std::string>{"11", "22"}));

    send(F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK, std::string("900"));
    EXPECT_EQ(sdk.calls.back().args[1]["filters"], nlohmann::json::array({"app_users"}));
    // This answer uses up the open dialog without a result, so the room invite has to be sent once
    // more before a good answer can arrive.
    sdk.answerDialog({{"other", 1}});
    EXPECT_TRUE(gameInvites.empty()) << "an answer without params is ignored";
    send(F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK, std::string("900"));
    sdk.answerDialog({{"params", "request=56&to[0]=33"}});
    EXPECT_EQ(gameInvites, (std::vector<std::vector<std::string>>{{"56", "900", "33"}}));

    loginType = 2;
    send(F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK, std::string("900"));
    EXPECT_EQ(notes->count(F::START_FACEBOOK_INVITE_BY_WEBVIEW), 1u) << "type 2 opens the general web invite";
    loginType = 3;
    send(F::START_INVITE_FRIEND);
    // Three dialogs so far: one general invite and two room invites. Type 2 went to the web and
    // type 3 opens nothing, so the count stays at 3.
    EXPECT_EQ(sdk.count("dialog"), 3u);
    // The account check comes on top of the log-in type: type 1 with an open session still opens
    // no dialog.
    facebookUser = false;
    loginType = 1;
    send(F::START_INVITE_FRIEND);
    EXPECT_EQ(sdk.count("dialog"), 3u) << "not a social network account";
}

TEST_F(FacebookFixture, AnInviteWithoutASessionFetchesATokenFirst) {
    make();
    loginType = 1;
    send(F::START_INVITE_FRIEND);
    EXPECT_EQ(sdk.count("dialog"), 0u);
    // The invite waits for the token: the dialog opens only once the log-in has succeeded and the
    // fetched token is stored.
    sdk.finishLogin(true, false, {}, std::string("FETCHED"));
    EXPECT_EQ(stored, (std::vector<std::string>{"FETCHED"}));
    EXPECT_EQ(sdk.count("dialog"), 1u);
}

TEST_F(FacebookFixture, WebInviteShowsTheAwardAndPostsTheRedirectsResult) {
    make();
    send(F::START_FACEBOOK_INVITE_BY_WEBVIEW);
    ASSERT_TRUE(fb->panel());
    // With 5 diamonds per person both placeholders read 5.
    EXPECT_EQ(fb->panel()->infoTxt()->text(), "You will receive 5 Diamonds (5 each)");
    auto* view = views.last();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->loaded[0],
              "http://localhost:8091/dialog/"
              "apprequests?app_id=&display=touch&title=Invite%20a%20friend%20%26%20play"
              "&message=Join%20me%20%231");
    // Index 1 is absent, so the list stops after to[0] and only user 1 is passed on with request
    // 8.
    view->playLocationChange(kInvitePage + "?request=8&to%5B0%5D=1&to%5B2%5D=3#_=_");
    EXPECT_EQ(invites, (std::vector<std::pair<std::string, std::vector<std::string>>>{{"8", {"1"}}}));
    EXPECT_FALSE(fb->panel());
    EXPECT_EQ(std::any_cast<std::string>(lastBody(F::TRACKER_PAGE)), "InviteFriendsCommand");
}

TEST_F(FacebookFixture, FeedPostsReportThePostIdAndIgnoreOtherAnswers) {
    make();
    loginType = 1;
    sdk.sessionOpen = true;
    sdk.token = "T";
    PostFeedVo feed;
    feed.id = "7";
    feed.name = "Win";
    feed.link = "http://site/";
    feed.description = "I won";
    feed.picUrl = "http://site/p.png";
    // Sent here as a shared pointer and further down by value; the mediator has to accept both
    // forms of the body.
    send(F::FEED_START_SHOW, std::make_shared<PostFeedVo>(feed));
    ASSERT_EQ(sdk.count("dialog"), 1u);
    EXPECT_EQ(sdk.calls.back().args[1]["name"], "Win");
    EXPECT_EQ(sdk.calls.back().args[2], false) << "the last option outside iOS";
    sdk.answerDialog({{"params", "post_id=11_22"}});
    ASSERT_EQ(notes->count(F::FEED_CALL_BACK), 1u);
    const auto& vo = std::any_cast<const ServerFeedVo&>(notes->bodies.back());
    EXPECT_EQ(vo.id, "7");
    EXPECT_EQ(vo.postId, "11_22");
    // The post date comes from the virtual clock, which this test does not advance.
    EXPECT_EQ(vo.postDate, double(clock.nowMs()));
    send(F::FEED_START_SHOW, feed);
    // A null answer reports nothing, so the callback count stays at the one from the first post.
    sdk.answerDialog(nullptr);
    EXPECT_EQ(notes->count(F::FEED_CALL_BACK), 1u);
    loginType = 2;
    send(F::FEED_START_SHOW, feed);
    EXPECT_EQ(sdk.count("dialog"), 2u) << "type 2 posts nothing here";
}

TEST_F(FacebookFixture, FriendListGoesThroughTheGraph) {
    make();
    send(F::GET_FACEBOOK_FRIENDS);
    ASSERT_EQ(sdk.count("graphRequest"), 1u);
    // The recorded arguments hold the graph path first and the HTTP method third.
    EXPECT_EQ(sdk.calls.back().args[0], "me/friends");
    EXPECT_EQ(sdk.calls.back().args[2], "GET");
    sdk.answerGraph({{"data", nlohmann::json::array()}});
    EXPECT_EQ(friendAnswers.size(), 1u);
}

TEST_F(FacebookFixture, LogOutClosesTheSdkSessionOrLoadsTheLogOutPageByType) {
    make();
    loginType = 1;
    sdk.sessionOpen = true;
    send(F::MOBILE_LOGOUT);
    EXPECT_EQ(sdk.count("closeSessionAndClearTokenInformation"), 1u);

    // A web log-in this run; the lifecycle mediator clears the stored token before this one hears
    // the log-out.
    send(F::START_FACEBOOK_LOGIN_BY_WEBVIEW);
    views.last()->playLocationChange(kPrefix + "WEBTOK");
    // With the stored token gone, the address checked below can be completed only from the token
    // the mediator itself kept from the web log-in.
    stored.clear();
    loginType = 2;
    send(F::MOBILE_LOGOUT);
    EXPECT_EQ(notes->count(F::START_FACEBOOK_LOGOUT_BY_WEBVIEW), 1u);
    ASSERT_TRUE(fb->logoutViewOpen());
    auto* hidden = views.last();
    EXPECT_EQ(hidden->loaded, (std::vector<std::string>{logoutUrl + "WEBTOK"}));
    // The page is loaded only for its effect, so its view is a single pixel wide.
    EXPECT_EQ(hidden->viewPort().width, 1);
    // Reaching the configured log-out redirect ends the hidden view without waiting for the timer.
    hidden->playLocationChange("http://127.0.0.1:8080/Pool/logout.jsp");
    EXPECT_FALSE(fb->logoutViewOpen());
    EXPECT_TRUE(hidden->disposed);
    expectNotLogged("WEBTOK");
}

TEST_F(FacebookFixture, TheHiddenLogOutViewGoesAfterFiveSecondsAndNeverToAPlainRemoteHost) {
    make();
    send(F::START_FACEBOOK_LOGIN_BY_WEBVIEW);
    views.last()->playLocationChange(kPrefix + "WEBTOK");
    send(F::START_FACEBOOK_LOGOUT_BY_WEBVIEW);
    ASSERT_TRUE(fb->logoutViewOpen());
    // Stops one millisecond short of the limit, and the next step reaches it exactly, so both
    // sides of the boundary are checked.
    step(FacebookMediator::LOGOUT_WAIT_MS - 1);
    EXPECT_TRUE(fb->logoutViewOpen());
    step(1);
    EXPECT_FALSE(fb->logoutViewOpen());

    // Takes effect although the mediator already exists, because the configuration is read through
    // a function.
    logoutUrl = "http://www.example.com/logout.php?access_token=";
    send(F::START_FACEBOOK_LOGIN_BY_WEBVIEW);
    views.last()->playLocationChange(kPrefix + "WEBTOK2");
    // Counted after the log-in has made its own view, so only a log-out view could raise the
    // number.
    const size_t made = views.views.size();
    send(F::START_FACEBOOK_LOGOUT_BY_WEBVIEW);
    EXPECT_EQ(views.views.size(), made) << "the token is not sent to a plain remote host";
    EXPECT_FALSE(fb->logoutViewOpen());
    expectNotLogged("WEBTOK2");
}
