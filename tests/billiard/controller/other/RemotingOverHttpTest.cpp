// The lobby calls of the game's commands and wiring, through the real transport to an in-test
// lobby server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../amf/http/RecordingLobby.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/controller/other/KeepAmfAliveCommand.h"
#include "billiard/controller/other/PlayerWiring.h"
#include "common/utils/CategoryLogger.h"
#include "platform/core/Timers.h"

using namespace billiard;
using billiard::testing::RecordingLobby;
using F = VarevedGameFacade;

namespace {

// Puts a RemotingClient on the HTTP transport, pointed at the in-test lobby, and copies each
// traced log line into trace. A test sends its calls, runs drain, and then reads what the lobby
// and the log recorded.
class RemotingOverHttp : public ::testing::Test {
  protected:
    void SetUp() override {
        F::getInstance().clear();
        // The client is shared by the whole process, so an earlier one is removed before create
        // binds this fixture's addresses, transport and timers.
        RemotingClient::destroy();
        auto& log = common::CategoryLogger::shared();
        log.clearDebugTxt();
        log.setShowDebugInfo(true);
        // The sink captures this fixture. TearDown has to remove it, or a later log line would
        // write into a destroyed vector.
        log.setTraceSink([this](const std::string& l) { trace.push_back(l); });
        RemotingClient& rc = RemotingClient::create(lobby.plainUrl(), lobby.secureUrl(), transport, timers,
                                                    PlayerWiring::remotingHooks());
        RemotingClient::ClientValues v;
        // These values are easy to recognise on purpose: the log test below searches for the same
        // strings.
        v.deviceId = [] { return std::string("dev-uuid-9f3e"); };
        v.clientVersion = [] { return std::string("1.24.1_vtest"); };
        v.capabilities = [] { return std::string("os=Linux&renderer=CAPSX"); };
        rc.setClientValues(v);
    }
    void TearDown() override {
        // Done here, while the transport, timers and lobby it was given still exist; the members
        // are destroyed after TearDown.
        RemotingClient::destroy();
        auto& log = common::CategoryLogger::shared();
        log.setTraceSink(nullptr);
        log.setShowDebugInfo(false);
        log.clearDebugTxt();
        F::getInstance().clear();
    }
    // Pumps until the lobby has counted the calls and the client has none running or queued. The
    // count alone would stop too early, because a request can be counted before the client has
    // handled its answer. False means ten seconds passed first.
    bool drain(size_t calls) {
        // The limit uses real time, since the loop never advances the virtual clock and a limit on
        // that clock would not expire.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (lobby.count() < calls || RemotingClient::rc()->inCall() || RemotingClient::rc()->queued()) {
            if (std::chrono::steady_clock::now() > until) return false;
            transport->poll();
            timers.runDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    RecordingLobby lobby;
    platform::VirtualClock clock;
    // Built from clock, so clock must stay declared above it.
    platform::TimerService timers{clock};
    std::shared_ptr<AmfHttpRemotingTransport> transport = std::make_shared<AmfHttpRemotingTransport>();
    std::vector<std::string> trace;
};

}  // namespace

TEST_F(RemotingOverHttp, EachOpponentCountDownQueuesOneKeepAliveCall) {
    F::getInstance().registerCommand<KeepAmfAliveCommand>(F::START_SHOW_OPPO_COUNT_DOWN);
    // Both constants hold the same text, so the count-down notification is itself the keep-alive
    // one and a single registration serves both.
    EXPECT_STREQ(F::KEEP_AMF_ALIVE, F::START_SHOW_OPPO_COUNT_DOWN);
    // Held by shared_ptr so that copies of the handler share one counter. It runs 1, 2, 3 over the
    // three requests, which gives the codes 0, -2, 0.
    auto n = std::make_shared<int>(0);
    lobby.script([n](const RecordingLobby::Received&) {
        RecordingLobby::Reply reply;
        // the second keep-alive finds the session gone
        reply.body = RecordingLobby::envelope(++*n == 2 ? -2 : 0, RemoteValue(int32_t(900)));
        return reply;
    });
    // All three are sent before the first poll. Three arrivals show that waiting calls are neither
    // merged nor dropped, and that the failed second one does not hold up the third.
    for (int i = 0; i < 3; ++i) F::getInstance().sendNotification(F::START_SHOW_OPPO_COUNT_DOWN);
    ASSERT_TRUE(drain(3));
    auto got = lobby.received();
    ASSERT_EQ(got.size(), 3u);
    for (const auto& r : got) {
        EXPECT_EQ(r.message.destination, "lobbyRemoting");
        EXPECT_EQ(r.message.operation, "getSelfCoin");
        EXPECT_TRUE(r.message.body.empty());
    }
    bool logged = false;
    for (const auto& l : trace)
        logged |= l.find("onKeepAmfTimer onGetSelfCoinFault : -2") != std::string::npos;
    EXPECT_TRUE(logged);
}

// The social log-ins carry tokens, open keys and device ids: whatever happens to the call, none
// of its argument values reaches a log line or the kept text.
TEST_F(RemotingOverHttp, AFailedSocialLogInLeavesNoArgumentValueInTheLogs) {
    // Each operation ends in its own way: an HTTP status of 500, a result code of -1, an AMF error
    // message, and a success whose callback throws.
    lobby.script([](const RecordingLobby::Received& r) {
        RecordingLobby::Reply reply;
        if (r.message.operation == "mobileFacebookLogin1301") reply.status = 500;
        if (r.message.operation == "qqMobileLogin1501")
            reply.body = RecordingLobby::envelope(-1, RemoteValue());
        if (r.message.operation == "weiboLoginByCode1301") {
            platform::AmfErrorMessage e;
            e.faultCode = "Server.Processing";
            e.faultString = "bad credential";
            reply.error = e;
        }
        if (r.message.operation == "weiboLoginByAccessToken1301")
            reply.body =
                RecordingLobby::envelope(0, RemoteValue(platform::makeAmfObject("zdv.billards.vo.LoginVo")));
        return reply;
    });
    std::vector<std::string> faults;
    auto fault = [&](const RemotingFaultValue& f) { faults.push_back(f.text()); };
    // a result callback that fails is logged as well
    auto throwing = [](const RemoteValue&) { throw std::runtime_error("no user in the answer"); };
    Remoting::mobileFacebookLogin1301("FB-ACCESS-TOKEN-7731", RemoteValue(), RemoteValue(), false, nullptr,
                                      fault);
    Remoting::qqMobileLogin1501("QQ-OPEN-ID-4411", "QQ-OPEN-KEY-9902", RemoteValue(), RemoteValue(), true,
                                nullptr, fault);
    Remoting::weiboLoginByCode1301("WEIBO-CODE-5520", RemoteValue(), RemoteValue(), nullptr, fault);
    Remoting::weiboLoginByAccessToken1301("WEIBO-TOKEN-6631", "4006631", RemoteValue(), RemoteValue(), false,
                                          throwing, fault);
    ASSERT_TRUE(drain(4));
    // Three, not four: the log-in by access token is answered with code 0, and the exception from
    // its result callback is not turned into a fault.
    EXPECT_EQ(faults.size(), 3u);
    // With an empty trace the searches below would pass without having looked at anything.
    ASSERT_FALSE(trace.empty());
    const std::string kept = common::CategoryLogger::shared().debugTxt();
    EXPECT_NE(kept.find("mobileFacebookLogin1301"), std::string::npos);  // the calls themselves are logged
    EXPECT_NE(kept.find("RemotingClient.onResult"), std::string::npos);
    // The list joins the arguments of the four calls with the client values from SetUp, so both
    // sources are searched for.
    for (const char* secret :
         {"FB-ACCESS-TOKEN-7731", "QQ-OPEN-ID-4411", "QQ-OPEN-KEY-9902", "WEIBO-CODE-5520",
          "WEIBO-TOKEN-6631", "4006631", "dev-uuid-9f3e", "CAPSX", "1.24.1_vtest"}) {
        // The kept text and the traced lines are collected separately, so each is searched.
        EXPECT_EQ(kept.find(secret), std::string::npos) << secret;
        for (const auto& l : trace) EXPECT_EQ(l.find(secret), std::string::npos) << secret << " in " << l;
    }
}
