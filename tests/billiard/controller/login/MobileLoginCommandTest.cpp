/*
 * Checks the mobile log-in from the choice of the call to the state it leaves behind: which
 * credential wins, what each kind of answer stores, shows and clears, and how late, repeated or
 * relocated attempts end. Three things are followed through: the credentials, the notes with the
 * loading bar, and the sync records a log-in carries. Such a record is stored, then also marked as
 * posted while a call has it in flight, and at the end either deleted or released for the next
 * call. Table tests rebuild the whole world for each row, so no credential or flag leaks into the
 * next one.
 */
#include <gtest/gtest.h>

#include "LoginFixture.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/utils/DebugMediator.h"

using namespace billiard;
using namespace billiard::testing;

namespace {

class MobileLogin : public LoginFixture {};

// The order of the fields matters, because the tables fill them by position: {true} is Facebook
// alone, {false, false, true} a Weibo code alone.
struct Credentials {
    bool facebook = false, weiboToken = false, weiboCode = false, qq = false;
};

// Stores just the chosen ones and clears none, so it counts on the empty store of a new world.
void storeCredentials(AccessTokenProxy& t, const Credentials& c) {
    if (c.facebook) t.setFacebookAccessToken("FB-TOKEN-1");
    if (c.weiboToken) t.setWeibokAccessToken("WB-TOKEN-1", "77");
    if (c.weiboCode) t.setWeiboCode("WB-CODE-1");
    if (c.qq) t.setQqMobileKey("QQ-ID-1", "QQ-KEY-1", 99);
}

}  // namespace

// Which log-in the stored credentials, the request and the scene choose: the call, the server it
// goes to, its first argument, and the type the success stores.
TEST_F(MobileLogin, TheCredentialTheRequestAndTheSceneChooseTheCall) {
    // The first rows hold several credentials to show the order: Facebook, Weibo token, Weibo
    // code, QQ. A stored credential beats the requested type, as in the first row, where type 3 is
    // asked and Facebook is called. The type counts only when nothing is stored.
    struct Case {
        const char* name;
        Credentials creds;
        std::optional<int> requestType;  // none: no body
        bool loading;
        const char* method;  // null: no call at all
        const char* host;    // null: the server in use stays
        const char* firstArg;
        int storedType;
    };
    const Case cases[] = {
        {"facebook before weibo",
         {true, true, false, false},
         3,
         false,
         "mobileFacebookLogin1301",
         EN_HOST,
         "FB-TOKEN-1",
         1},
        {"weibo token",
         {false, true, true, true},
         std::nullopt,
         false,
         "weiboLoginByAccessToken1301",
         CN_HOST,
         "WB-TOKEN-1",
         4},
        {"weibo code", {false, false, true, true}, 3, false, "weiboLoginByCode1301", CN_HOST, "WB-CODE-1", 4},
        {"qq", {false, false, false, true}, 5, false, "qqMobileLogin1501", CN_HOST, "QQ-ID-1", 5},
        {"loading scene, facebook asked", {}, 1, true, "didLogin1301", nullptr, nullptr, 3},
        {"no request", {}, std::nullopt, false, "didLogin1301", nullptr, nullptr, 3},
        {"device request", {}, 3, false, "didLogin1301", nullptr, nullptr, 3},
        {"facebook asked, no token", {}, 2, false, "mobileFacebookLogin1301", EN_HOST, "", 3},
        {"weibo asked, no credential", {}, 4, false, nullptr, nullptr, nullptr, 0},
        {"qq asked, no credential", {}, 5, false, nullptr, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp() once, and will run TearDown() once at the end, so
        // this order keeps the pairs balanced.
        TearDown();
        SetUp();
        storeCredentials(*tokens, c.creds);
        if (c.loading) mainAtLoading();
        const size_t before = server->count();
        // Remembered because a device log-in must stay on the server in use, whichever that is.
        const std::string hostBefore = servers->serverDomain();
        loginWith(c.requestType ? std::optional<ClinetLoginVo>(ClinetLoginVo(*c.requestType)) : std::nullopt);
        std::vector<size_t> calls;
        // lastLogin() would fail the test when no call was made, and two of the rows expect just
        // that. The list is therefore filtered by hand for calls made since the request.
        for (size_t i : loginCalls())
            if (i >= before) calls.push_back(i);
        // A Weibo or QQ log-in asked for without a credential makes no call, and it ends without a
        // cancel or failure note. The row stops here, as there is no call to answer.
        if (!c.method) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(countOf(F::LOGIN_CANCEL), 0u);
            EXPECT_EQ(countOf(F::LOGIN_FAIL), 0u);
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        const auto& call = server->call(calls[0]);
        EXPECT_EQ(call.method, c.method);
        if (c.host) {
            EXPECT_EQ(hostOf(call.endpointUrl), c.host);
        } else {
            EXPECT_EQ(servers->serverDomain(), hostBefore);
        }
        if (c.firstArg) {
            EXPECT_EQ(call.params.at(0), RemoteValue(std::string(c.firstArg)));
        }
        ASSERT_TRUE(server->answer(calls[0], withUser()));
        // The stored type follows the credential that was used and not the request: Facebook asked
        // without a token goes out with an empty one and is stored as 3, the type of a device
        // log-in.
        EXPECT_EQ(config->mobileLoginType(), c.storedType);
        const auto* ga = recorder->lastBody<GAActionVo>(F::TRACKER_ACTION);
        ASSERT_NE(ga, nullptr);
        EXPECT_EQ(ga->action, "GA_ACT_LOGIN_SUCCESS");
        // The tracker gets the same number as text, so a type of 4 is reported as "4".
        EXPECT_EQ(ga->label, std::to_string(c.storedType));
        EXPECT_TRUE(config->isLogin());
    }
}

TEST_F(MobileLogin, TheArgumentsOfEachCallInWireOrder) {
    // The four log-ins follow each other in one world. The credential just used is cleared before
    // the next step, because a stored Weibo token or code would win over the one to be tested.
    config->setUuid("dev-1");
    tokens->setWeibokAccessToken("WB-TOKEN-1", "77");
    loginWith(ClinetLoginVo(4));
    // Weibo's token call has eight arguments with the relocation flag at the end, index 7. The
    // place differs by call: a device log-in has it at 5, Facebook at 6.
    const auto& wb = server->call(lastLogin());
    ASSERT_EQ(wb.params.size(), 8u);
    EXPECT_EQ(wb.params[1], RemoteValue(std::string("77")));
    EXPECT_EQ(wb.params[7], RemoteValue(false));  // not relocated
    server->answer(lastLogin(), withUser());

    tokens->clearWeibokAccessToken();
    tokens->setQqMobileKey("QQ-ID-1", "QQ-KEY-1", 99);
    loginWith(ClinetLoginVo(5));
    const auto& qq = server->call(lastLogin());
    ASSERT_EQ(qq.params.size(), 8u);
    EXPECT_EQ(qq.params[1], RemoteValue(std::string("QQ-KEY-1")));
    server->answer(lastLogin(), withUser());

    tokens->clearQQAccessToken();
    tokens->setWeiboCode("WB-CODE-1");
    loginWith(ClinetLoginVo(4));
    EXPECT_EQ(server->call(lastLogin()).params.size(), 6u);  // no relocation flag
    server->answer(lastLogin(), withUser());

    tokens->clearWeiboCode();
    loginWith();
    // With no credential left the device call goes out. Its first two arguments come from the
    // configured id and from the capabilities function that the fixture put into Env.
    const auto& dev = server->call(lastLogin());
    ASSERT_EQ(dev.method, "didLogin1301");
    ASSERT_EQ(dev.params.size(), 6u);
    EXPECT_EQ(dev.params[0], RemoteValue(std::string("dev-1")));
    EXPECT_EQ(dev.params[1], RemoteValue(std::string("caps")));
}

// A user, another server, or neither: what is stored, shown and sent, and the loading bar.
TEST_F(MobileLogin, AnswersUserDomainOrNeither) {
    // bar holds the percentages after the call was sent: 95 comes with the answer, 97 only when a
    // user was in it. So {95} alone marks an answer that logged nobody in.
    struct Case {
        const char* name;
        Credentials creds;
        int answer;  // 0 user, 1 neither
        bool success;
        const char* dialogType;  // the account type the expired dialog names; null for none
        bool credentialLeft;
        std::vector<uint32_t> bar;
    };
    const Case cases[] = {
        {"device, user", {}, 0, true, nullptr, false, {95, 97}},
        {"device, neither", {}, 1, false, nullptr, false, {95}},
        {"facebook, user", {true}, 0, true, nullptr, true, {95, 97}},
        {"facebook, neither", {true}, 1, false, "userTypeFacebook", false, {95}},
        {"weibo, neither", {false, true}, 1, false, "userTypeWeibo", false, {95}},
        {"qq, neither", {false, false, false, true}, 1, false, "userTypeQQ", false, {95}},
        // a code has no expired dialog and is kept
        {"weibo code, neither", {false, false, true}, 1, false, nullptr, true, {95}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        storeCredentials(*tokens, c.creds);
        // Type 3 asks for the device, yet in the rows with a credential the stored one picks the
        // call.
        loginWith(ClinetLoginVo(3));
        // Cleared after sending, so the notes and percentages of the way out do not mix with those
        // of the answer.
        recorder->clear();
        ASSERT_TRUE(server->answer(lastLogin(), c.answer == 0 ? withUser() : withNeither()));
        EXPECT_EQ(percents(), c.bar);
        EXPECT_EQ(countOf(F::LOGIN_VO_SUCCESS), c.success ? 1u : 0u);
        EXPECT_EQ(countOf(F::LOGIN_SUCCESS), c.success ? 1u : 0u);
        EXPECT_EQ(config->isLogin(), c.success);
        EXPECT_EQ(hasAnyCredential(), c.credentialLeft);
        if (c.dialogType) {
            // The text is looked up by name. An unknown name gives "?", so the comparison below
            // fails with a readable text and needs no special case.
            const std::string type = S::getByName(c.dialogType).value_or("?");
            EXPECT_TRUE(messageShown(replaceFirst(S::acountExpire(), "{val}", type)));
            // the dialog keeps the attempt open: no failure is announced, the flags stay
            EXPECT_EQ(countOf(F::LOGIN_CANCEL), 0u);
            EXPECT_EQ(countOf(F::CHECK_LOCAL_GAME_DATA), 0u);
            EXPECT_FALSE(config->isInitLogin());
        } else if (!c.success) {
            // Without a dialog the attempt is over: the cancel note goes out, the local game data
            // is checked, and the first log-in of the run counts as done.
            EXPECT_EQ(countOf(F::LOGIN_CANCEL), 1u);
            EXPECT_EQ(countOf(F::CHECK_LOCAL_GAME_DATA), 1u);
            EXPECT_TRUE(config->isInitLogin());
        }
    }
}

TEST_F(MobileLogin, TheExpiredDialogYesLogsInToTheNetworkNoLogsInAgainWithTheRequest) {
    // The probe counts the notes that start a network log-in. Yes must send one of them, and No
    // must send none.
    auto fbProbe = probe({F::M_FACEBOOK_LOGIN, F::START_QQ_LOGIN});
    tokens->setFacebookAccessToken("FB-TOKEN-1");
    loginWith(ClinetLoginVo(1));
    server->answer(lastLogin(), withNeither());
    ASSERT_TRUE(message()->isShow());
    message()->onOkClick();
    EXPECT_EQ(fbProbe->countOf(F::M_FACEBOOK_LOGIN), 1u);
    EXPECT_FALSE(message()->isShow());

    // At start-up with a QQ id: "No" starts a new attempt with the request that failed; with the
    // keys gone the loading scene logs in by device.
    mainAtLoading();
    tokens->setQqMobileKey("QQ-ID-1", "QQ-KEY-1", 1);
    loginWith(ClinetLoginVo(3));
    ASSERT_EQ(server->call(lastLogin()).method, "qqMobileLogin1501");
    server->answer(lastLogin(), withNeither());
    EXPECT_EQ(tokens->qqOpenId(), "");
    // All three QQ values go together, so no later attempt can pair an old key with an empty id.
    EXPECT_EQ(tokens->qqOpenKey(), "");
    EXPECT_EQ(tokens->qqExpireTime(), 0);
    ASSERT_TRUE(messageShown(replaceFirst(S::acountExpire(), "{val}", S::userTypeQQ())));
    EXPECT_EQ(countOf(F::CHECK_LOCAL_GAME_DATA), 0u) << "the loading screen stays";
    // Counted before the button is pressed, since the QQ call is already in the list; No must add
    // exactly one.
    const size_t before = loginCalls().size();
    message()->closeBy("exitBt");
    EXPECT_EQ(fbProbe->countOf(F::START_QQ_LOGIN), 0u);
    ASSERT_EQ(loginCalls().size(), before + 1);
    EXPECT_EQ(server->call(lastLogin()).method, "didLogin1301");
}

// A fault, a time-out or a negative code clears no credential: only an expired answer does.
TEST_F(MobileLogin, AFailedCallKeepsEveryCredential) {
    struct Case {
        const char* name;
        int how;  // 0 transport fault, 1 negative code, 2 the client's time limit, 3 refused answer
    };
    const Case cases[] = {{"fault", 0}, {"negative code", 1}, {"time limit", 2}, {"mistyped answer", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // All four are stored, though only Facebook is used for the call. A failure must leave the
        // three unused ones alone as well.
        storeCredentials(*tokens, {true, true, true, true});
        loginWith(ClinetLoginVo(1));
        recorder->clear();
        const size_t i = lastLogin();
        if (c.how == 0) server->fault(i);
        // The answer holds a valid user, but a negative code makes it a failure whatever the body
        // says.
        if (c.how == 1) server->answer(i, withUser(), -7);
        // 61 s pass two marks: the attempt is given up after 10 s, and later the call itself ends
        // at the client's limit. Each adds one LOGIN_FAIL, hence 2 in this row.
        if (c.how == 2) advance(61000);
        if (c.how == 3) {
            RemoteValue bad = withUser();
            // One mistyped field spoils the whole answer: the user in it is complete and is still
            // not applied.
            bad.asObject()->set("domain", RemoteValue(12));
            server->answer(i, bad);
        }
        EXPECT_EQ(tokens->facebookAccessToken(), "FB-TOKEN-1");
        EXPECT_EQ(tokens->weibokAccessToken(), "WB-TOKEN-1");
        EXPECT_EQ(tokens->weiboCode(), "WB-CODE-1");
        EXPECT_EQ(tokens->qqOpenKey(), "QQ-KEY-1");
        EXPECT_EQ(countOf(F::LOGIN_FAIL), c.how == 2 ? 2u : 1u);  // the time limit also cancels first
        EXPECT_GE(countOf(F::LOGIN_CANCEL), 1u);
        EXPECT_EQ(countOf(F::LOGIN_VO_SUCCESS), 0u);
        EXPECT_FALSE(config->isLogin());
        auto bar = percents();
        // 96 marks the failed call. It is searched for and not compared as a whole list, because
        // the time-limit row also reports the 94 of giving up.
        EXPECT_NE(std::find(bar.begin(), bar.end(), 96u), bar.end());
    }
}

TEST_F(MobileLogin, AnswersWithMistypedOrMissingFieldsTakeTheFailurePath) {
    struct Case {
        const char* name;
        // A function, so the answer is built only when its row runs, after the world was made
        // anew.
        std::function<RemoteValue()> make;
    };
    const Case cases[] = {
        {"not a LoginVo", [] { return RemoteValue(std::string("LoginVo")); }},
        {"no answer", [] { return RemoteValue(); }},
        {"user is a text",
         [] {
             RemoteValue v = withNeither();
             v.asObject()->set("userinfoVo", RemoteValue(std::string("u")));
             return v;
         }},
        {"user without id",
         [] {
             // The user is there but has an empty id, which counts as no valid user, not as an
             // answer with neither.
             LoginVo vo;
             vo.userinfoVo = user("");
             return RegServerClass::write(vo);
         }},
        {"flag is a number",
         [] {
             RemoteValue v = withUser();
             v.asObject()->set("useHttpsAll", RemoteValue(1));
             return v;
         }},
        {"sync records are a text",
         [] {
             RemoteValue v = withUser();
             v.asObject()->set("syncDatas", RemoteValue(std::string("x")));
             return v;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        queueRecords(2);
        loginWith();
        recorder->clear();
        server->answer(lastLogin(), c.make());
        EXPECT_EQ(countOf(F::LOGIN_VO_SUCCESS), 0u);
        EXPECT_EQ(countOf(F::LOGIN_FAIL), 1u);
        EXPECT_EQ(countOf(F::LOGIN_CANCEL), 1u);
        // The records survive the refused answer: both are still stored and neither is marked as
        // posted, so the next call can carry them.
        EXPECT_EQ(player->storedSyncDatas().size(), 2u);
        EXPECT_TRUE(player->postedSyncDataHashs().empty()) << "released for the next carrier";
    }
}

TEST_F(MobileLogin, MalformedRoomAndOtherConfigsAreLoggedAndTheRestApplied) {
    loginWith();
    LoginVo vo;
    vo.userinfoVo = user("3001");
    // Both texts break the expected format while the user is good. A bad configuration must cost
    // only itself: the log-in still succeeds, and the online-room flag of the same answer still
    // takes effect.
    vo.roomConfigs = "garbage-without-parts";
    vo.otherConfigs = ":::";
    vo.supportOnlineRooms = true;
    server->answer(lastLogin(), RegServerClass::write(vo));
    EXPECT_EQ(countOf(F::LOGIN_SUCCESS), 1u);
    EXPECT_TRUE(config->isLogin());
    EXPECT_TRUE(rooms->isSupportOnlineRoom());
    EXPECT_EQ(player->self()->userId, "3001");
    EXPECT_TRUE(logged("setRoomConfigFromServer"));
}

TEST_F(MobileLogin, ASuccessPostsThenDeletesTheCarriedRecords) {
    queueRecords(2);
    loginWith();
    const auto& call = server->call(lastLogin());
    // Index 3 holds the records in a device call. Sending does not delete them; it only marks both
    // as posted.
    EXPECT_EQ(remoteListItems(call.params.at(3)).size(), 2u);
    EXPECT_EQ(player->postedSyncDataHashs().size(), 2u);
    server->answer(lastLogin(), withUser());
    // Only the answer with a user deletes them, and the posted marks go with them. A mark left
    // behind would name a record that no longer exists.
    EXPECT_TRUE(player->storedSyncDatas().empty());
    EXPECT_TRUE(player->postedSyncDataHashs().empty());
}

TEST_F(MobileLogin, NoConnectionFailsAndWithARoomShowsTheNotice) {
    reachable = false;
    // The room in the request is what brings up the notice, with the room's tab name in place of
    // {val}. The second attempt has no room and must fail without a notice.
    loginWith(ClinetLoginVo(3, rooms->getRoomVoByRoomType("100203")));
    EXPECT_TRUE(loginCalls().empty());
    ASSERT_NE(lastTips(), nullptr);
    EXPECT_EQ(lastTips()->tipsTxt, replaceFirst(S::tipsOnline(), "{val}", S::roomTab2()));
    EXPECT_EQ(countOf(F::LOGIN_CANCEL), 1u);
    EXPECT_EQ(countOf(F::CHECK_LOCAL_GAME_DATA), 1u);
    // The failed probe is also written to the configuration, so other code can see that there is
    // no network.
    EXPECT_FALSE(config->hasInternet());
    recorder->clear();
    loginWith();
    EXPECT_EQ(countOf(F::SHOW_TOP_TIPS), 0u);
    EXPECT_EQ(countOf(F::CHECK_LOCAL_GAME_DATA), 0u) << "only the first failure of a run";
}

TEST_F(MobileLogin, ALinkThatNeedsAFacebookTokenWaitsForIt) {
    ProcessOpenParamsVo vo;
    vo.needLogin = true;
    // A parsed link that needs a log-in holds the attempt back until the callback that the parser
    // was given is called.
    link = vo;
    loginWith();
    EXPECT_TRUE(loginCalls().empty());
    ASSERT_TRUE(tokenRequest);
    tokens->setFacebookAccessToken("FB-TOKEN-1");
    tokenRequest();
    // The token is read when the attempt goes on, so one stored after the request still picks the
    // Facebook call.
    ASSERT_EQ(loginCalls().size(), 1u);
    EXPECT_EQ(server->call(lastLogin()).method, "mobileFacebookLogin1301");
    tokenRequest();  // a second report changes nothing
    EXPECT_EQ(loginCalls().size(), 1u);
}

// At start-up, no answer in 10 s: given up; the answer 20 s later is not applied.
TEST_F(MobileLogin, ACancelledAttemptsLateAnswerIsNeverApplied) {
    struct Case {
        const char* name;
        bool withUser;
        size_t storedAfter;  // records left in the store
    };
    const Case cases[] = {{"late user: the server has the records", true, 0},
                          {"late nothing: the records go with the next carrier", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        queueRecords(2);
        loginWith();
        recorder->clear();
        advance(MobileLoginCommand::CANCEL_AFTER_MS);
        EXPECT_EQ(percents(), (std::vector<uint32_t>{94}));
        // The order is checked too: the bar moves and the local data is checked before the failure
        // and the cancel are announced.
        EXPECT_EQ(namesSince(), (std::vector<std::string>{F::UPDATE_LOADING_PRECENT, F::CHECK_LOCAL_GAME_DATA,
                                                          F::LOGIN_FAIL, F::LOGIN_CANCEL}));
        recorder->clear();
        advance(20000);
        // 10 s + 20 s = 30 s after sending, the call is still open and can be answered. The player
        // gave up long ago, so a user in it must not switch the session.
        server->answer(lastLogin(), c.withUser ? withUser("9009") : withNeither());
        // A late answer ends with one cancel note and no failure, since the failure was already
        // announced when the attempt was given up.
        EXPECT_EQ(countOf(F::LOGIN_CANCEL), 1u);
        EXPECT_EQ(countOf(F::LOGIN_FAIL), 0u);
        EXPECT_EQ(countOf(F::CHECK_LOCAL_GAME_DATA), 0u);
        EXPECT_EQ(countOf(F::LOGIN_VO_SUCCESS), 0u);
        EXPECT_FALSE(config->isLogin());
        EXPECT_NE(player->self()->userId, "9009") << "no session switch";
        // A late user proves that the server took the records, so they are deleted. A late answer
        // without one proves nothing, and both are kept.
        EXPECT_EQ(player->storedSyncDatas().size(), c.storedAfter);
        EXPECT_TRUE(player->postedSyncDataHashs().empty()) << "nothing left in flight";
    }
}

// Two attempts at once (their calls go out one after the other): the newer one counts, the older
// one's answer is handled as late and changes neither the player nor the run flags.
TEST_F(MobileLogin, AnOlderAttemptsAnswerNeverWins) {
    struct Case {
        const char* name;
        int olderOutcome;  // 0 a user, 1 a fault
    };
    for (const Case& c : {Case{"older user", 0}, Case{"older fault", 1}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        queueRecords(1);
        loginWith();
        // Taken before the second attempt is sent, while this call is still the newest one.
        const size_t older = lastLogin();
        loginWith();
        recorder->clear();
        if (c.olderOutcome == 0)
            server->answer(older, withUser("1111"));
        else
            server->fault(older);
        EXPECT_EQ(countOf(F::LOGIN_VO_SUCCESS), 0u);
        // The older attempt ends without a word, even with a fault. A cancel or failure note would
        // look like the end of the newer attempt, which is still running.
        EXPECT_EQ(countOf(F::LOGIN_CANCEL), 0u);
        EXPECT_EQ(countOf(F::LOGIN_FAIL), 0u);
        EXPECT_NE(player->self()->userId, "1111");
        const size_t newer = lastLogin();
        ASSERT_NE(older, newer);
        // the older call had the record in flight when the newer one was made
        EXPECT_EQ(remoteListItems(server->call(newer).params.at(3)).size(), 0u);
        server->answer(newer, withUser("2222"));
        EXPECT_EQ(countOf(F::LOGIN_VO_SUCCESS), 1u);
        EXPECT_EQ(player->self()->userId, "2222");
        EXPECT_TRUE(config->isLogin());
        // the server took it with the older user; after the fault it waits for the next carrier
        EXPECT_EQ(player->storedSyncDatas().size(), c.olderOutcome == 0 ? 0u : 1u);
        EXPECT_TRUE(player->postedSyncDataHashs().empty());
        // the older one's timer cancels nothing later either
        recorder->clear();
        // Runs past the time after which an attempt gives up. Neither attempt may still have a
        // live timer that could cancel the finished log-in.
        advance(MobileLoginCommand::CANCEL_AFTER_MS + 100);
        EXPECT_EQ(countOf(F::LOGIN_CANCEL), 0u);
        EXPECT_TRUE(config->isLogin());
    }
}

TEST_F(MobileLogin, ADeviceLogInMovesToTheNamedServerWithTheSameRecords) {
    queueRecords(2);
    loginWith();
    const size_t first = lastLogin();
    server->answer(first, withDomain(SECOND_HOST));
    const size_t second = lastLogin();
    ASSERT_NE(first, second);
    // The second call repeats the first one on the named server, with the relocation flag at index
    // 5 now true. The records are still in flight from the first call, yet they must travel again,
    // because the first server did not take them.
    const auto& call = server->call(second);
    EXPECT_EQ(call.method, "didLogin1301");
    EXPECT_EQ(hostOf(call.endpointUrl), SECOND_HOST);
    EXPECT_EQ(call.params.at(5), RemoteValue(true));
    EXPECT_EQ(remoteListItems(call.params.at(3)).size(), 2u);
    EXPECT_EQ(servers->serverDomain(), SECOND_HOST);
    server->answer(second, withUser());
    EXPECT_TRUE(config->isLogin());
    EXPECT_TRUE(player->storedSyncDatas().empty());
}

TEST_F(MobileLogin, ASocialLogInRelocatedGoesBackToItsLanguageServer) {
    tokens->setFacebookAccessToken("FB-TOKEN-1");
    loginWith(ClinetLoginVo(1));
    server->answer(lastLogin(), withDomain(SECOND_HOST));
    // The answer names the second server, but Facebook belongs to the English one, so the call
    // goes there. The relocation flag at index 6 is true all the same.
    const auto& call = server->call(lastLogin());
    EXPECT_EQ(call.method, "mobileFacebookLogin1301");
    EXPECT_EQ(hostOf(call.endpointUrl), EN_HOST);
    EXPECT_EQ(call.params.at(6), RemoteValue(true));
}

TEST_F(MobileLogin, RelocationIsBoundedAndAnUnknownServerRefused) {
    queueRecords(1);
    loginWith();
    // Two moves are followed, to the second server and then to the English one. Without a limit,
    // two servers that name each other would keep the client moving for ever.
    server->answer(lastLogin(), withDomain(SECOND_HOST));
    server->answer(lastLogin(), withDomain(EN_HOST));
    recorder->clear();
    const size_t calls = loginCalls().size();
    server->answer(lastLogin(), withDomain(SECOND_HOST));
    EXPECT_EQ(loginCalls().size(), calls) << "a third move is not made";
    EXPECT_EQ(countOf(F::LOGIN_FAIL), 1u);
    EXPECT_EQ(countOf(F::LOGIN_CANCEL), 1u);
    // The refused move ends like other failures: the record is released and still stored for the
    // next call.
    EXPECT_TRUE(player->postedSyncDataHashs().empty());
    EXPECT_EQ(player->storedSyncDatas().size(), 1u);

    // A new attempt, whose first answer names a host that is not among the three configured ones.
    // Such a name must not become the server in use.
    loginWith();
    recorder->clear();
    server->answer(lastLogin(), withDomain("evil.example"));
    EXPECT_EQ(countOf(F::LOGIN_FAIL), 1u);
    EXPECT_NE(servers->serverDomain(), "evil.example");
}

TEST_F(MobileLogin, ACodeLogInStoresTheAnsweredTokenAndForgetsTheCode) {
    tokens->setWeiboCode("WB-CODE-1");
    loginWith(ClinetLoginVo(4));
    LoginVo vo;
    vo.userinfoVo = user("4001");
    vo.weiboAccessToken = "WB-NEW-TOKEN";
    vo.weiboUid = "88";
    // The answer to a code log-in brings the token that replaces the code. Both changes belong
    // together: with the token stored and the code gone, the next log-in uses the token.
    server->answer(lastLogin(), RegServerClass::write(vo));
    EXPECT_EQ(tokens->weibokAccessToken(), "WB-NEW-TOKEN");
    EXPECT_EQ(tokens->weibokUid(), "88");
    EXPECT_EQ(tokens->weiboCode(), "");
    loginWith();
    EXPECT_EQ(server->call(lastLogin()).method, "weiboLoginByAccessToken1301");
}

TEST_F(MobileLogin, NoLogLineCarriesACredential) {
    std::string traced;
    // Log lines are collected from two places, the trace sink and the debug text, as a line could
    // show up in just one of them.
    DebugMediator::setTraceSink([&](const std::string& l) { traced += l + "\n"; });
    DebugMediator::setShowDebugInfo(true);
    storeCredentials(*tokens, {true, true, true, true});
    loginWith(ClinetLoginVo(1));
    // The fault text itself contains the token, so copying a server's message into the log would
    // already fail the test.
    server->fault(lastLogin(), 500, "token FB-TOKEN-1 refused");
    // Facebook and the Weibo token go first, or they would win over the code that the next log-in
    // is meant to use.
    tokens->clearFacebookAccessToken();
    tokens->clearWeibokAccessToken();
    loginWith(ClinetLoginVo(4));
    LoginVo vo;
    vo.userinfoVo = user("4001");
    vo.weiboAccessToken = "WB-ANSWERED-TOKEN";
    vo.weiboUid = "88";
    server->answer(lastLogin(), RegServerClass::write(vo));
    loginWith(ClinetLoginVo(5));
    server->answer(lastLogin(), withNeither());
    const std::string text = DebugMediator::debugTxt() + traced;
    // Both settings are global, and the sink writes to a local string, so they are reset before
    // the test returns.
    DebugMediator::setShowDebugInfo(false);
    DebugMediator::setTraceSink({});
    // An empty log would pass the searches below without proving anything.
    EXPECT_FALSE(text.empty());
    for (const char* secret : {"FB-TOKEN-1", "WB-TOKEN-1", "WB-CODE-1", "QQ-KEY-1", "WB-ANSWERED-TOKEN"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(MobileLogin, TheServersClockMayComeAsANumberOrADate) {
    // The same instant in both forms, as a plain number of milliseconds and as a date. Either has
    // to be accepted; the test asks only that the log-in succeeds, not what is done with the
    // clock.
    for (RemoteValue now : {RemoteValue(1700000000000.0), RemoteValue(RemoteDate{1700000000000.0})}) {
        SCOPED_TRACE(now.debugText());
        TearDown();
        SetUp();
        loginWith();
        RemoteValue answer = withUser();
        answer.asObject()->set("serverNow", now);
        server->answer(lastLogin(), answer);
        EXPECT_EQ(countOf(F::LOGIN_VO_SUCCESS), 1u);
    }
}
