// Log-ins and sessions over HTTP: guest accounts per device, social log-ins through the credential
// verifier, -2 without a session and -3 for a session a newer log-in replaced.
#include <gtest/gtest.h>

#include "LobbyTestSupport.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace {

using lobbytest::TestDevice;
using lobbytest::TestLobby;
using platform::AmfValue;

TEST(LobbyLogin, AGuestIsMadeOnceADeviceAndFoundAgainAfterARestart) {
    // The data must outlive the stop and start further down, which is why this lobby does not keep
    // it in memory.
    TestLobby lobby("guest", /*inMemory=*/false);
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice phone(lobby.port, "device-A");
    auto first = phone.login();
    ASSERT_EQ(first.command, 0);
    auto vo = first.as<billiard::LoginVo>();
    ASSERT_TRUE(vo && vo->userinfoVo);
    const std::string id = vo->userinfoVo->userId;
    // Guest ids begin with '2'; the accounts made by social log-ins in the tests below begin with
    // other digits.
    EXPECT_EQ(id.front(), '2');
    EXPECT_EQ(vo->userinfoVo->coin, 1000);  // config.xml's start coins
    EXPECT_EQ(vo->userinfoVo->diamond, 10);
    EXPECT_EQ(vo->userinfoVo->aimTools, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(vo->userinfoVo->heart, 5);
    EXPECT_TRUE(vo->useHttpsAll);
    EXPECT_TRUE(vo->supportOnlineRooms);
    EXPECT_FALSE(vo->roomConfigs.empty());
    ASSERT_TRUE(vo->trickRoomInfoVo);
    EXPECT_FALSE(phone.cookie.empty());

    TestDevice tablet(lobby.port, "device-B");
    auto other = tablet.login().as<billiard::LoginVo>();
    ASSERT_TRUE(other && other->userinfoVo);
    EXPECT_NE(other->userinfoVo->userId, id);

    lobby.stop();
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    // This is a new client object without a cookie, so the account can be found again only by its
    // device id.
    TestDevice again(lobby.port, "device-A");
    auto back = again.login().as<billiard::LoginVo>();
    ASSERT_TRUE(back && back->userinfoVo);
    EXPECT_EQ(back->userinfoVo->userId, id);
}

TEST(LobbyLogin, CallsBeforeALogInAreAnsweredMinusTwo) {
    TestLobby lobby;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice phone(lobby.port, "device-A");
    EXPECT_EQ(phone.call("otherRomting", "getSelf").command, -2);
    // It has the 32 characters of a real session but was not issued by the server. This, a
    // malformed value and no cookie at all get the same answer.
    phone.cookie = std::string(32, 'a');  // a made-up session
    EXPECT_EQ(phone.call("lobbyRemoting", "getSelfCoin").command, -2);
    phone.cookie = "not-hex";
    EXPECT_EQ(phone.call("lobbyRemoting", "getSelfCoin").command, -2);
    // Without the bad cookie the same device can log in, so the refused calls have not shut it
    // out.
    phone.cookie.clear();
    ASSERT_EQ(phone.login().command, 0);
    auto coins = phone.call("lobbyRemoting", "getSelfCoin");
    EXPECT_EQ(coins.command, 0);
    EXPECT_EQ(coins.message, AmfValue(int32_t(1000)));
}

TEST(LobbyLogin, TheOlderDeviceOfAnAccountIsAnsweredMinusThree) {
    TestLobby lobby;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    // Two devices use one account by logging in with the same token.
    TestDevice phone(lobby.port, "device-A"), tablet(lobby.port, "device-B");
    auto one = phone.facebookLogin("fb-token-one").as<billiard::LoginVo>();
    ASSERT_TRUE(one && one->userinfoVo);
    EXPECT_EQ(one->userinfoVo->userId, "1000001");
    EXPECT_EQ(phone.call("otherRomting", "getSelf").command, 0);
    ASSERT_TRUE(tablet.facebookLogin("fb-token-one").as<billiard::LoginVo>()->userinfoVo);
    // The code differs from the -2 of an unknown session, so the client can tell that another
    // device took over.
    EXPECT_EQ(phone.call("otherRomting", "getSelf").command, -3);
    EXPECT_EQ(tablet.call("otherRomting", "getSelf").command, 0);
    // the older device logs in again and the newer one is now the older
    ASSERT_EQ(phone.facebookLogin("fb-token-one").command, 0);
    EXPECT_EQ(tablet.call("lobbyRemoting", "getSelfCoin").command, -3);
    EXPECT_EQ(phone.call("lobbyRemoting", "getSelfCoin").command, 0);
}

TEST(LobbyLogin, SocialLogInsGoThroughTheVerifier) {
    TestLobby lobby;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice d(lobby.port, "device-S");
    struct Case {
        const char* what;
        std::string method;
        std::vector<AmfValue> args;
        std::string userId;  // empty: refused
    };
    // A default value stands for an argument that is not given. Mind the order in the cases: the
    // Facebook call takes device, caps, version, while the Weibo and QQ calls take device,
    // version, caps.
    const AmfValue none, no(false);
    const AmfValue dev("device-S"), caps("caps"), ver("1.24.1");
    // Different ways in must reach the same account: the Weibo token and the Weibo code both give
    // 4000001, and the canvas log-ins give the ids known from the mobile ones. The wrong QQ key is
    // a token that is valid for Facebook, so a credential must not count for another service.
    const Case cases[] = {
        {"facebook",
         "mobileFacebookLogin1301",
         {AmfValue("fb-token-two"), dev, caps, ver, none, none, no},
         "1000002"},
        {"facebook, wrong token",
         "mobileFacebookLogin1301",
         {AmfValue("fb-token-x"), dev, caps, ver, none, none, no},
         ""},
        {"facebook, no token", "mobileFacebookLogin1301", {none, dev, caps, ver, none, none, no}, ""},
        {"weibo token",
         "weiboLoginByAccessToken1301",
         {AmfValue("wb-token"), AmfValue("wb-uid"), dev, ver, caps, none, none, no},
         "4000001"},
        {"weibo token of another uid",
         "weiboLoginByAccessToken1301",
         {AmfValue("wb-token"), AmfValue("other"), dev, ver, caps, none, none, no},
         ""},
        {"weibo code", "weiboLoginByCode1301", {AmfValue("wb-code"), dev, ver, caps, none, none}, "4000001"},
        {"qq",
         "qqMobileLogin1501",
         {AmfValue("qq-open-id"), AmfValue("qq-open-key"), dev, ver, caps, none, none, no},
         "5000001"},
        {"qq, wrong key",
         "qqMobileLogin1501",
         {AmfValue("qq-open-id"), AmfValue("fb-token-one"), dev, ver, caps, none, none, no},
         ""},
        {"facebook canvas",
         "facebookCanvasLogin1301",
         {AmfValue("fb-token-one"), none, none, dev, AmfValue("1"), AmfValue("11"), AmfValue("3"), ver, caps,
          no},
         "1000001"},
        {"qq canvas",
         "qqCanvasLogin1501",
         {AmfValue("qq-open-id"), AmfValue("qq-open-key"), none, none, dev, ver, caps, no},
         "5000001"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since a session left by an earlier one would make a refused
        // log-in look as if it had worked.
        d.cookie.clear();
        auto a = d.call("loginRemoting", c.method, c.args);
        // A refused log-in is still answered with command 0. The refusal shows in the missing user
        // info, the empty domain and the absence of a cookie.
        ASSERT_EQ(a.command, 0) << c.what;
        auto vo = a.as<billiard::LoginVo>();
        ASSERT_TRUE(vo) << c.what;
        if (c.userId.empty()) {
            EXPECT_FALSE(vo->userinfoVo) << c.what;
            EXPECT_TRUE(vo->domain.empty()) << c.what;
            EXPECT_TRUE(d.cookie.empty()) << c.what;
            // The refusal must leave no session behind on the server either.
            EXPECT_EQ(d.call("otherRomting", "getSelf").command, -2) << c.what;
        } else {
            ASSERT_TRUE(vo->userinfoVo) << c.what;
            EXPECT_EQ(vo->userinfoVo->userId, c.userId) << c.what;
            EXPECT_EQ(d.call("otherRomting", "getSelf").command, 0) << c.what;
        }
    }
    // a log-in by code hands back the token and uid the client keeps
    d.cookie.clear();
    auto byCode =
        d.call("loginRemoting", "weiboLoginByCode1301", {AmfValue("wb-code"), dev, ver, caps, none, none})
            .as<billiard::LoginVo>();
    EXPECT_EQ(byCode->weiboAccessToken, "wb-token");
    EXPECT_EQ(byCode->weiboUid, "wb-uid");
    // no log line holds a credential
    for (const auto& line : lobby.logs())
        for (const char* secret : {"fb-token", "wb-token", "wb-code", "qq-open-key", "fb-token-x"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    const std::string calls = lobby.callLog();
    // The call log is held to more than the server's log here: the device id must not appear in it
    // either.
    for (const char* secret : {"fb-token", "wb-token", "qq-open-key", "device-S"})
        EXPECT_EQ(calls.find(secret), std::string::npos);
}

TEST(LobbyLogin, LoggingOutOfASocialAccountReturnsTheDevicesGuest) {
    TestLobby lobby;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice d(lobby.port, "device-L");
    // The guest is made first and its id kept, so that the log-out can be shown to return this
    // account and not a new guest.
    const std::string guest = d.login().as<billiard::LoginVo>()->userinfoVo->userId;
    ASSERT_EQ(d.facebookLogin("fb-token-two").as<billiard::LoginVo>()->userinfoVo->userId, "1000002");
    auto out =
        d.call("loginRemoting", "fbUserLogout", {AmfValue("device-L"), AmfValue("caps"), AmfValue("1.24.1")})
            .as<billiard::LoginVo>();
    ASSERT_TRUE(out && out->userinfoVo);
    EXPECT_EQ(out->userinfoVo->userId, guest);
    // The answer alone is not enough: the next call must run as the guest too, which shows that
    // the device's session has changed with it.
    auto self = d.call("otherRomting", "getSelf").as<billiard::UserInfoVo>();
    ASSERT_TRUE(self);
    EXPECT_EQ(self->userId, guest);
}

// The social session that logged out answers no more: a copy of its cookie is a lost session.
TEST(LobbyLogin, ALoggedOutSessionIsOver) {
    TestLobby lobby;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice d(lobby.port, "device-out");
    ASSERT_EQ(d.facebookLogin("fb-token-two").command, 0);
    TestDevice copy(lobby.port, "device-out");
    // The copy shares the session without having logged in, and the call below proves that it
    // works before the log-out.
    copy.cookie = d.cookie;
    ASSERT_EQ(copy.call("otherRomting", "getSelf").command, 0);
    d.call("loginRemoting", "fbUserLogout", {AmfValue("device-out"), AmfValue("caps"), AmfValue("1.24.1")});
    // The log-out gives the device a new cookie, so the old one can end without cutting off the
    // guest.
    EXPECT_NE(d.cookie, copy.cookie);
    EXPECT_EQ(copy.call("otherRomting", "getSelf").command, server::LobbyAnswer::NO_SESSION);
    EXPECT_EQ(d.call("otherRomting", "getSelf").command, 0);
}

// A session unused for the idle limit ends; one in use goes on.
TEST(LobbyLogin, AnIdleSessionExpires) {
    TestLobby lobby;
    // Thirty minutes, against steps of twenty below. The lobby's clock is moved by hand, so the
    // test does not wait in real time.
    lobby.options.limits.sessionIdleMs = 30 * 60 * 1000;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice busy(lobby.port, "device-busy"), idle(lobby.port, "device-idle");
    ASSERT_EQ(busy.login().command, 0);
    ASSERT_EQ(idle.login().command, 0);
    // The busy device is never unused for more than 20 minutes and stays logged in, though 80
    // minutes pass in all. Over the same 80 minutes the idle one makes no call and passes the
    // limit.
    for (int i = 0; i < 4; ++i) {
        lobby.clock.advance(20 * 60 * 1000);
        EXPECT_EQ(busy.call("otherRomting", "getSelf").command, 0) << i;
    }
    EXPECT_EQ(idle.call("otherRomting", "getSelf").command, server::LobbyAnswer::NO_SESSION);
    // Expiry ends the session and not the account, so the same device can log in again.
    ASSERT_EQ(idle.login().command, 0);
    EXPECT_EQ(idle.call("otherRomting", "getSelf").command, 0);
}

TEST(LobbyLogin, ReportsAreTakenBeforeALogIn) {
    TestLobby lobby;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice d(lobby.port, "device-R");
    // Sent without a session and over the plain path; the answer is still command 0 with the value
    // 1, not -2.
    auto err = d.call("loginRemoting", "postErr",
                      {AmfValue("stack"), AmfValue("caps"), AmfValue("1.24.1"), AmfValue(int32_t(1280)),
                       AmfValue(int32_t(720)), AmfValue(int32_t(96)), AmfValue("Linux")},
                      /*secure=*/false);
    EXPECT_EQ(err.command, 0);
    EXPECT_EQ(err.message, AmfValue(int32_t(1)));
    EXPECT_EQ(d.call("loginRemoting", "postAns2", {AmfValue("id"), AmfValue("perf")}).message,
              AmfValue(int32_t(1)));
}

// The reports that need no log-in are kept up to a bound a day: per address without a session,
// per session and device with one.
TEST(LobbyLogin, OpenReportsAreBoundedADay) {
    TestLobby lobby;
    lobby.options.limits.reportsPerDay = 3;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    auto post = [](TestDevice& d) {
        return d.call("loginRemoting", "postAns2", {AmfValue("id"), AmfValue("perf")}).command;
    };
    TestDevice anon(lobby.port, "device-anon");
    std::vector<int32_t> got;
    for (int i = 0; i < 4; ++i) got.push_back(post(anon));
    // Three reports are taken and the fourth is answered -1.
    EXPECT_EQ(got, (std::vector<int32_t>{0, 0, 0, -1}));
    // This device comes from the same address, whose count is now used up, so its reports get
    // through only if a logged-in device is counted apart.
    TestDevice in(lobby.port, "device-in");
    ASSERT_EQ(in.login().command, 0);
    got.clear();
    for (int i = 0; i < 4; ++i) got.push_back(post(in));
    EXPECT_EQ(got, (std::vector<int32_t>{0, 0, 0, -1})) << "its own count, not the address's";
    ASSERT_EQ(in.login().command, 0);
    // The new session starts with no reports of its own; the refusal comes from the device's
    // count, so logging in again does not win more.
    EXPECT_EQ(post(in), -1) << "a new session of the same device";
    // 86400000 ms is 24 hours, which moves the clock into the next day whatever time it started
    // from.
    lobby.clock.advance(86400000);
    // The new log-in makes sure that the report is counted for the device and not for the address,
    // whether or not the old session outlived the jump.
    ASSERT_EQ(in.login().command, 0);
    EXPECT_EQ(post(in), 0) << "a new day";
}

}  // namespace
