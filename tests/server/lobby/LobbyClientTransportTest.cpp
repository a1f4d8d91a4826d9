// The game's own remote-call client and HTTP transport against the loopback lobby: log-ins,
// sessions, sync batches, rooms and purchases as the game makes them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LobbyTestSupport.h"
#include "billiard/amf/Remoting.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/model/data/server/BuyAtShopVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "platform/core/Timers.h"

namespace {

using billiard::AmfHttpRemotingTransport;
using billiard::Remoting;
using billiard::RemotingClient;
using billiard::RemotingFaultValue;
using lobbytest::TestLobby;
using platform::AmfValue;

// The outcome of one call through the client.
struct Outcome {
    // Set by either callback, and the condition on which wait ends. Until then the other members
    // mean nothing; afterwards fault tells whether value or faultValue was filled.
    bool done = false;
    bool fault = false;
    AmfValue value;
    RemotingFaultValue faultValue;
};

// Runs a lobby on a local port and points the process-wide client at it, which the static Remoting
// functions use. A test starts a call with an Outcome and then calls wait, which drives the
// transport until a callback has filled it.
struct ClientFixture : ::testing::Test {
    void SetUp() override {
        // The lobby must be up first, because its port goes into the base address of both service
        // paths.
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        base = "http://127.0.0.1:" + std::to_string(lobby.port);
        RemotingClient::Hooks hooks;
        // The hooks keep what the client reports, so that tests can compare the failure codes and
        // search the lines for credentials.
        hooks.commVoFail = [this](int32_t code) { commVoFails.push_back(code); };
        hooks.logAmf = [this](const std::string& l) { clientLines.push_back(l); };
        hooks.logError = [this](const std::string& l) { clientLines.push_back(l); };
        RemotingClient::create(base + server::LobbyServer::PLAIN_PATH,
                               base + server::LobbyServer::SECURE_PATH, transport, timers, hooks)
            .setClientValues(values("client-device"));
    }
    // The hooks hold a pointer to this fixture and the client uses its timers, so the client must
    // go before the members are destroyed. TearDown runs before that.
    void TearDown() override { RemotingClient::destroy(); }

    // Takes the device id as a parameter so that a second client can pose as another device. The
    // id is captured by copy and outlives the argument.
    static RemotingClient::ClientValues values(const std::string& device) {
        RemotingClient::ClientValues v;
        v.deviceId = [device] { return device; };
        v.clientVersion = [] { return std::string("1.24.1"); };
        v.capabilities = [] { return std::string("caps"); };
        v.osCode = [] { return std::string("1"); };
        v.deviceType = [] { return std::string("22"); };
        return v;
    }

    // The outcome is captured by reference, so it must stay alive until the call has ended. This
    // is why each test waits in the scope that declares it.
    Remoting::ResultFn onResult(Outcome& o) {
        return [&o](const AmfValue& v) {
            o.done = true;
            o.value = v;
        };
    }
    Remoting::FaultFn onFault(Outcome& o) {
        return [&o](const RemotingFaultValue& f) {
            o.done = true;
            o.fault = true;
            o.faultValue = f;
        };
    }
    // The network phase until the call ended (at most 10 s).
    bool wait(Outcome& o, AmfHttpRemotingTransport& t) {
        // The limit is measured on the real steady clock, since the fixture's own clock is virtual
        // and would not end the loop. Polling and timers share the test's thread, so done needs no
        // lock.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!o.done && std::chrono::steady_clock::now() < until) {
            t.poll();
            timers.runDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return o.done;
    }
    bool wait(Outcome& o) { return wait(o, *transport); }

    // Always logs in with the same device id, which is what lets a second call find the first
    // guest again.
    Outcome guestLogin(AmfValue records = AmfValue()) {
        Outcome o;
        Remoting::didLogin1301("client-device", "caps", "1.24.1", records, AmfValue(), false, onResult(o),
                               onFault(o));
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(wait(o));
        return o;
    }

    TestLobby lobby;
    std::string base;
    platform::VirtualClock clock;
    // Holds a reference to clock, so clock must be declared before it.
    platform::TimerService timers{clock};
    // Made with the fixture and not in SetUp, so that a derived fixture can replace it before the
    // client receives it.
    std::shared_ptr<AmfHttpRemotingTransport> transport = std::make_shared<AmfHttpRemotingTransport>();
    std::vector<int32_t> commVoFails;
    std::vector<std::string> clientLines;
};

TEST_F(ClientFixture, AGuestIsMadeAndFoundAgainAndTheSessionFollowsTheCookie) {
    // Without a session the call ends as a fault with code -2, and the commVoFail hook is told
    // exactly once.
    Outcome before;
    Remoting::getSelfCoin(onResult(before), onFault(before));
    ASSERT_TRUE(wait(before));
    ASSERT_TRUE(before.fault);
    EXPECT_TRUE(before.faultValue.isCode(-2));
    EXPECT_EQ(commVoFails, std::vector<int32_t>{-2});

    auto first = guestLogin();
    ASSERT_FALSE(first.fault);
    auto vo = billiard::RegServerClass::read<billiard::LoginVo>(first.value);
    ASSERT_TRUE(vo && vo->userinfoVo);
    EXPECT_EQ(vo->userinfoVo->userId.front(), '2');
    EXPECT_TRUE(transport->hasSession(base + server::LobbyServer::SECURE_PATH));

    Outcome coins;
    Remoting::getSelfCoin(onResult(coins), onFault(coins));
    ASSERT_TRUE(wait(coins));
    EXPECT_FALSE(coins.fault);
    EXPECT_EQ(coins.value, AmfValue(int32_t(1000)));

    // The second log-in from the same device must give the same user id and not a new guest.
    auto again = billiard::RegServerClass::read<billiard::LoginVo>(guestLogin().value);
    EXPECT_EQ(again->userinfoVo->userId, vo->userinfoVo->userId);
}

TEST_F(ClientFixture, TheOlderDeviceIsToldMinusThree) {
    Outcome mine;
    Remoting::mobileFacebookLogin1301("fb-token-two", AmfValue(), AmfValue(), false, onResult(mine),
                                      onFault(mine));
    ASSERT_TRUE(wait(mine));
    ASSERT_TRUE(billiard::RegServerClass::read<billiard::LoginVo>(mine.value)->userinfoVo);

    // The same account on a second device with its own client and cookie.
    auto otherTransport = std::make_shared<AmfHttpRemotingTransport>();
    // The static Remoting functions reach only the shared client, so this device gets a client of
    // its own, and its call is spelled out as an option. The parameters must keep the order the
    // server expects: token, device, capabilities, version, two nulls and the flag.
    RemotingClient other(base + server::LobbyServer::PLAIN_PATH, base + server::LobbyServer::SECURE_PATH,
                         otherTransport, timers);
    other.setClientValues(values("second-device"));
    Outcome theirs;
    billiard::RemotingClientOption login;
    login.destination = "loginRemoting";
    login.method = "mobileFacebookLogin1301";
    login.params = std::vector<AmfValue>{AmfValue("fb-token-two"),
                                         AmfValue("second-device"),
                                         AmfValue("caps"),
                                         AmfValue("1.24.1"),
                                         AmfValue(),
                                         AmfValue(),
                                         AmfValue(false)};
    login.inSecure = true;
    login.resultFunc = onResult(theirs);
    login.faultFunc = onFault(theirs);
    other.callRemoting(login);
    // Only the second transport is polled here, as this answer can arrive nowhere else.
    ASSERT_TRUE(wait(theirs, *otherTransport));
    ASSERT_FALSE(theirs.fault);

    Outcome after;
    Remoting::getSelfCoin(onResult(after), onFault(after));
    ASSERT_TRUE(wait(after));
    ASSERT_TRUE(after.fault);
    // The later log-in took over the account, so the first device gets -3, which differs from the
    // -2 of a client that never logged in.
    EXPECT_TRUE(after.faultValue.isCode(-3));
    EXPECT_EQ(commVoFails, std::vector<int32_t>{-3});
}

TEST_F(ClientFixture, ABatchPostedAgainChangesCoinsOnce) {
    ASSERT_FALSE(guestLogin().fault);
    // Both rounds send this one record with the same hash, and by that the lobby recognises it.
    std::vector<AmfValue> batch = {lobbytest::syncRecord(121, AmfValue(), "client-play", "100101")};
    int32_t coins[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        Outcome o;
        Remoting::postSyncDatas(batch, onResult(o), onFault(o));
        ASSERT_TRUE(wait(o));
        ASSERT_FALSE(o.fault);
        auto r = billiard::ReturnSyncDataVo::fromAmf(o.value);
        ASSERT_TRUE(r.userinfoVo);
        coins[i] = r.userinfoVo->coin;
        ASSERT_FALSE(r.syncDatas.empty());
        EXPECT_EQ(r.syncDatas.front()->hash(), "client-play");
    }
    // A new guest has 1000 coins and the record costs 25, which leaves 975. Had the second posting
    // been booked again, the balance would be 950. The record is still returned both times.
    EXPECT_EQ(coins[0], 975);
    EXPECT_EQ(coins[1], 975);
}

TEST_F(ClientFixture, RoomsAndPurchasesAsTheGameCallsThem) {
    ASSERT_FALSE(guestLogin().fault);
    Outcome seat;
    Remoting::enterRoomByType1701("100203", onResult(seat), onFault(seat));
    ASSERT_TRUE(wait(seat));
    auto vo = billiard::RegServerClass::read<billiard::ServerEnterGameVo>(seat.value);
    ASSERT_TRUE(vo);
    // The seat token is checked with the lobby's own verifier, so it must be one the server itself
    // accepts.
    EXPECT_TRUE(lobby.server->tokens().verify(vo->token).ok());

    std::string lastCode;
    for (int i = 0; i < 4; ++i) {
        Outcome room;
        Remoting::createVsFriendRoom1701(false, onResult(room), onFault(room));
        ASSERT_TRUE(wait(room));
        lastCode = billiard::RegServerClass::read<billiard::ServerEnterGameVo>(room.value)->entryCode;
    }
    EXPECT_EQ(lastCode, "3,20");

    // 1000 coins for the 10 diamonds a new player has; the second time the diamonds are gone.
    for (bool expectBought : {true, false}) {
        billiard::BuyAtShopVo req;
        req.productId = "G1000";
        req.moneyType = 1;
        Outcome bought;
        Remoting::buyShopItemNew(lobbytest::write(req), "1.24.1", onResult(bought), onFault(bought));
        ASSERT_TRUE(wait(bought));
        auto answer = billiard::RegServerClass::read<billiard::BuyAtShopVo>(bought.value);
        ASSERT_TRUE(answer && answer->userinfoVo);
        // The refused purchase is no fault: it is answered with a status other than 0 and still
        // brings the user record. The balance is 1000 + 1000 = 2000 after the first round and must
        // be the same after the second.
        EXPECT_EQ(answer->status == 0, expectBought);
        EXPECT_EQ(answer->userinfoVo->coin, 2000);
        EXPECT_EQ(answer->userinfoVo->diamond, 0);
    }
}

TEST_F(ClientFixture, AFailedSocialLogInLeavesNoCredentialInAnyLine) {
    Outcome o;
    Remoting::mobileFacebookLogin1301("secret-token-nobody-has", AmfValue(), AmfValue(), false, onResult(o),
                                      onFault(o));
    ASSERT_TRUE(wait(o));
    ASSERT_FALSE(o.fault);
    auto vo = billiard::RegServerClass::read<billiard::LoginVo>(o.value);
    ASSERT_TRUE(vo);
    // A token nobody has is answered with a LoginVo without a user, not with a fault, so callers
    // must look at userinfoVo before they use it.
    EXPECT_FALSE(vo->userinfoVo);
    // The token could leak in three places, and each is searched: the client's lines, the lobby's
    // log and its call log.
    for (const auto& line : clientLines)
        EXPECT_EQ(line.find("secret-token-nobody-has"), std::string::npos) << line;
    for (const auto& line : lobby.logs())
        EXPECT_EQ(line.find("secret-token-nobody-has"), std::string::npos) << line;
    EXPECT_EQ(lobby.callLog().find("secret-token-nobody-has"), std::string::npos);
}

}  // namespace

namespace {

// The lobby closes connections idle for a second, and the client is told so by its Keep-Alive
// answers. No call is sent twice here, so a call that went out on a connection the server was
// closing would fail: none may, whatever the pause before it, and each reaches the server once.
struct ShortIdleLobby : ClientFixture {
    // The idle time and the transport must be set before the base SetUp, which starts the lobby
    // with these options and hands the transport to the client.
    void SetUp() override {
        lobby.options.http.idle = std::chrono::milliseconds(1000);
        AmfHttpRemotingTransport::Options o;
        // With this list empty the transport repeats no call by itself, so a lost connection shows
        // up as a fault instead of being hidden by a second attempt.
        o.resendable.clear();
        transport = std::make_shared<AmfHttpRemotingTransport>(o);
        ClientFixture::SetUp();
    }
};

TEST_F(ShortIdleLobby, AFirstCallAfterAPauseNeverMeetsAClosingConnection) {
    ASSERT_FALSE(guestLogin().fault);
    // The values crowd around the 1000 ms limit, where client and server might disagree on whether
    // the connection is still open, with some clearly before and after it.
    const int pauses[] = {200, 450, 700, 960, 990, 1000, 1010, 1040, 1500, 2200};
    for (int ms : pauses) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        Outcome coins;
        Remoting::getSelfCoin(onResult(coins), onFault(coins));
        ASSERT_TRUE(wait(coins)) << ms;
        EXPECT_FALSE(coins.fault) << "after " << ms << " ms: " << coins.faultValue.text();
    }
    const std::string log = lobby.callLog();
    size_t calls = 0;
    // Counts the name in the call log, stepping one character past each hit to find the next. Ten
    // pauses must give ten entries: a repeated call would make eleven, and a lost one nine.
    for (size_t at = log.find("getSelfCoin"); at != std::string::npos; at = log.find("getSelfCoin", at + 1))
        ++calls;
    EXPECT_EQ(calls, std::size(pauses)) << "each call reached the server once";
}

}  // namespace
