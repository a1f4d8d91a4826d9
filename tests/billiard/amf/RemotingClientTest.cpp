/*
 * Drives the remoting client against a scripted transport and a virtual clock, so that no network
 * or real time is involved. A call handed to callRemoting waits in a queue; the client passes one
 * at a time to the transport, and an answer, fault, time-out or cancel ends it and lets the next
 * one out. The tests play the server by answering calls by index, in the order in which the
 * transport accepted them, and then compare the log that the callbacks and hooks wrote. The client
 * is a single static instance, so the fixture destroys it before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "billiard/amf/Remoting.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "platform/core/Timers.h"

using namespace billiard;

namespace {

// Holds what one client needs. The timers are built on the clock, so the clock must stay declared
// before them. Time stands still until a test calls tick().
struct ClientFixture : ::testing::Test {
    platform::VirtualClock clock;
    platform::TimerService timers{clock};
    std::shared_ptr<ScriptedRemotingTransport> server = std::make_shared<ScriptedRemotingTransport>();
    std::vector<std::string> log;
    RemotingClient* rc = nullptr;

    void SetUp() override {
        // create() hands back an existing client and ignores its arguments, so one left by another
        // test would keep its old transport, timers and hooks.
        RemotingClient::destroy();
        RemotingClient::Hooks hooks;
        hooks.commVoFail = [this](int32_t c) { log.push_back("COMM_VO_FAIL " + std::to_string(c)); };
        hooks.markOnline = [this] { log.push_back("online"); };
        hooks.logError = [this](const std::string& s) { errors.push_back(s); };
        rc = &RemotingClient::create("http://h/amf", "https://h/amf", server, timers, hooks);
    }
    // The hooks capture this fixture, and the client lives in static storage; it must go before
    // the fixture does.
    void TearDown() override { RemotingClient::destroy(); }

    // Builds a call whose callbacks write its method name and outcome to the log, so the order
    // between calls can be read from one list.
    RemotingClientOption option(const std::string& method, bool secure = false) {
        RemotingClientOption o;
        o.destination = "otherRomting";
        o.method = method;
        o.inSecure = secure;
        o.resultFunc = [this, method](const RemoteValue& v) {
            log.push_back(method + " result " + remoteValueText(v));
        };
        o.faultFunc = [this, method](const RemotingFaultValue& f) {
            log.push_back(method + " fault " + f.text());
        };
        return o;
    }
    // Moving the clock runs nothing by itself; the due timers fire in runDue(). With 0 it runs
    // what was put off to the next round.
    void tick(int64_t ms) {
        clock.advance(ms);
        timers.runDue();
    }
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(ClientFixture, CallsGoOutOneAtATimeInOrder) {
    rc->callRemoting(option("a"));
    rc->callRemoting(option("b"));
    rc->callRemoting(option("c"));
    ASSERT_EQ(server->count(), 1u);
    EXPECT_TRUE(server->answer(0, RemoteValue(std::string("x"))));
    ASSERT_EQ(server->count(), 2u);
    EXPECT_EQ(server->call(1).method, "b");
    server->fault(1, 503);
    ASSERT_EQ(server->count(), 3u);
    // The clock has not moved since c went out, so one step of the full time-out is exactly enough
    // to end it.
    tick(RemotingClient::CALL_TIME_OUT_MS);
    EXPECT_TRUE(server->call(2).cancelled);
    EXPECT_FALSE(rc->inCall());
    EXPECT_EQ(log, (std::vector<std::string>{"a result x", "b fault [FaultEvent type=fault status=503]",
                                             "c fault [FaultEvent type=timeOut status=0]"}));
}

TEST_F(ClientFixture, TimedOutCallIgnoresItsLateAnswerAndTheNextStartsAtOnce) {
    rc->callRemoting(option("slow"));
    rc->callRemoting(option("next"));
    // One millisecond short of the limit the first call is still open and holds the second back;
    // the next millisecond ends it.
    tick(RemotingClient::CALL_TIME_OUT_MS - 1);
    EXPECT_EQ(server->count(), 1u);  // not yet
    tick(1);
    ASSERT_EQ(server->count(), 2u);
    // The transport was told to drop it; even a late delivery must do nothing.
    auto late = server->call(0).onResult;
    // Calling the stored callback directly goes around whatever the transport does with cancelled
    // calls, so the client's own check is what is tested. The log must still hold just the
    // time-out.
    late(RemotingAnswer{true, 0, RemoteValue(std::string("late"))});
    EXPECT_EQ(log, (std::vector<std::string>{"slow fault [FaultEvent type=timeOut status=0]"}));
    server->answer(1, RemoteValue(7));
    EXPECT_EQ(log.back(), "next result 7");
}

// How the envelope's code reaches the callbacks.
TEST_F(ClientFixture, EnvelopeCodesAndBareAnswers) {
    struct Case {
        int32_t command;
        bool envelope;
        RemoteValue message;
        std::vector<std::string> expected;
    };
    // A negative code is announced first, then the client is marked online, then the caller's
    // fault callback gets the code as text. Zero and positive codes are results: 3 with "p" gives
    // "m result p". An answer without envelope also goes to the result callback, but its content
    // is replaced by "commVo is null".
    std::vector<Case> cases = {
        {-2, true, RemoteValue(), {"COMM_VO_FAIL -2", "online", "m fault -2"}},
        {-5, true, RemoteValue(), {"COMM_VO_FAIL -5", "online", "m fault -5"}},
        {0, true, RemoteValue(), {"m result null"}},
        {3, true, RemoteValue(std::string("p")), {"m result p"}},
        {0, false, RemoteValue(std::string("raw")), {"m result commVo is null"}},
    };
    // Each round sends one call and ends it before the next, so the case index is also the call's
    // index at the transport.
    for (size_t i = 0; i < cases.size(); ++i) {
        log.clear();
        rc->callRemoting(option("m"));
        const Case& c = cases[i];
        if (c.envelope)
            server->answer(i, c.message, c.command);
        else
            server->answerBare(i, c.message);
        EXPECT_EQ(log, c.expected) << "case " << i;
    }
}

TEST_F(ClientFixture, FaultCallbackThatThrowsOnTheCodeIsCalledAgainWithNothing) {
    std::vector<std::string> got;
    RemotingClientOption o = option("m");
    o.faultFunc = [&](const RemotingFaultValue& f) {
        got.push_back(f.text());
        // Thrown on both calls: first for "-1", then for "null". Just one error is logged for the
        // two, and the call queued behind still goes out.
        throw std::runtime_error("boom");
    };
    rc->callRemoting(std::move(o));
    rc->callRemoting(option("after"));
    server->answer(0, RemoteValue(), -1);
    EXPECT_EQ(got, (std::vector<std::string>{"-1", "null"}));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(server->count(), 2u);  // the queue never stalls
}

TEST_F(ClientFixture, StartOfACallIsLoggedWithItsArguments) {
    std::vector<std::string> amf;
    RemotingClient::Hooks hooks;
    // The hooks are replaced as a set, and this one alone is filled in: the log line is written
    // when the call starts, before an answer exists.
    hooks.logAmf = [&](const std::string& s) { amf.push_back(s); };
    rc->setHooks(hooks);
    RemotingClientOption o = option("getUserDetailVo");
    o.params = std::vector<RemoteValue>{RemoteValue(std::string("100")), RemoteValue(2)};
    rc->callRemoting(std::move(o));
    ASSERT_EQ(amf.size(), 1u);
    EXPECT_EQ(amf[0],
              "RemotingClient startCallRemoting true getUserDetailVo otherRomting 100,2!!!!!!!!!!!!!!!!!!!!");
}

// The server's useHttpsAll no longer moves the session, sync, purchases and awards to plain HTTP.
TEST_F(ClientFixture, SecureEndpointChoice) {
    rc->callRemoting(option("a"));
    server->answerPending(RemoteValue());
    // The flag itself does change, as the next check shows, but a call not marked secure goes to
    // the secure endpoint all the same.
    RemotingClient::setUseHttpsAll(false);
    EXPECT_FALSE(RemotingClient::useHttpsAll());
    rc->callRemoting(option("plain"));
    server->answerPending(RemoteValue());
    rc->callRemoting(option("secure", true));
    server->answerPending(RemoteValue());
    EXPECT_EQ(server->call(0).endpointUrl, "https://h/amf");  // everything secure before log-in
    EXPECT_EQ(server->call(1).endpointUrl, "https://h/amf");  // and after
    EXPECT_EQ(server->call(2).endpointUrl, "https://h/amf");
}

TEST_F(ClientFixture, CancelWithdrawsQueuedAndDropsInFlight) {
    auto a = rc->callRemoting(option("a"));
    auto b = rc->callRemoting(option("b"));
    rc->callRemoting(option("c"));
    // b is withdrawn while it still waits. In the other order, ending a would send b out at once,
    // and b would reach the transport. As it is, the transport sees a and c, and neither a nor b
    // calls back.
    rc->cancel(b);
    rc->cancel(a);
    ASSERT_EQ(server->count(), 2u);
    EXPECT_TRUE(server->call(0).cancelled);
    EXPECT_EQ(server->call(1).method, "c");
    rc->cancel(a);  // finished handles are ignored
    rc->cancel(999);
    server->answerPending(RemoteValue(1));
    EXPECT_EQ(log, (std::vector<std::string>{"c result 1"}));
}

TEST_F(ClientFixture, RefusedSendIsReportedLaterAndDoesNotStall) {
    // A refused call is not counted by the transport, which is why b has index 0 below.
    server->refuseNext = 1;
    rc->callRemoting(option("a"));
    rc->callRemoting(option("b"));
    EXPECT_TRUE(log.empty());  // never inside callRemoting
    // The fault was put off to a timer with no delay, so the caller has its handle back before its
    // callback runs. The same round sends b.
    tick(0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "a fault [FaultEvent type=ioError status=0]");
    ASSERT_EQ(server->count(), 1u);
    EXPECT_EQ(server->call(0).method, "b");
}

TEST_F(ClientFixture, OnlyTheFirstCreationCountsAndEndpointsFollowTheHost) {
    auto other = std::make_shared<ScriptedRemotingTransport>();
    // The second creation returns the first client, and the other transport is never used: the
    // call below arrives at the fixture's server.
    RemotingClient& again = RemotingClient::create("http://x", "https://x", other, timers);
    EXPECT_EQ(&again, rc);
    // The new addresses count for calls sent from now on, without a new client.
    rc->setEndPoint("http://h2/amf", "https://h2/amf");
    rc->callRemoting(option("a"));
    EXPECT_EQ(server->call(0).endpointUrl, "https://h2/amf");
}

TEST_F(ClientFixture, CallbackMayQueueACallThatWaitsItsTurn) {
    RemotingClientOption o = option("first");
    // Runs while the client is still handling the first answer. The new call joins the end of the
    // queue, behind "second", which was waiting already, so the sending order is first, second,
    // fromCallback.
    o.resultFunc = [this](const RemoteValue&) {
        rc->callRemoting(option("fromCallback"));
        log.push_back("queued while handling");
    };
    rc->callRemoting(std::move(o));
    rc->callRemoting(option("second"));
    server->answer(0, RemoteValue());
    ASSERT_EQ(server->count(), 2u);
    EXPECT_EQ(server->call(1).method, "second");
    server->answer(1, RemoteValue());
    EXPECT_EQ(server->call(2).method, "fromCallback");
}

// The call table's wire form: destination, method, argument order, secure flag.
TEST_F(ClientFixture, RemotingTableWireForms) {
    RemotingClient::setUseHttpsAll(false);
    // The two values travel as one argument that is a list, so the transport sees one parameter
    // with the text "1,2". Null callbacks are accepted.
    Remoting::postSyncDatas({RemoteValue(1), RemoteValue(2)}, nullptr, nullptr);
    server->answerPending(RemoteValue());
    Remoting::facebookUserLogout("dev", "caps", "1.24.1", nullptr, nullptr);
    server->answerPending(RemoteValue());
    Remoting::postBallMoveBigError1175(1, RemoteValue(), 0, RemoteValue(std::string("d")), RemoteValue(),
                                       RemoteValue(), 22, 3, "caps", nullptr, nullptr);
    server->answerPending(RemoteValue());
    Remoting::getSelf(nullptr);
    server->answerPending(RemoteValue());

    EXPECT_EQ(server->call(0).destination, "otherRomting");
    EXPECT_EQ(server->call(0).method, "postSyncDatas191");
    ASSERT_EQ(server->call(0).params.size(), 1u);
    EXPECT_EQ(remoteValueText(server->call(0).params[0]), "1,2");

    EXPECT_EQ(server->call(1).destination, "loginRemoting");
    EXPECT_EQ(server->call(1).method, "fbUserLogout");
    EXPECT_EQ(server->call(1).endpointUrl, "https://h/amf");
    ASSERT_EQ(server->call(1).params.size(), 3u);
    EXPECT_EQ(remoteValueText(server->call(1).params[2]), "1.24.1");

    const auto& err = server->call(2).params;
    ASSERT_EQ(err.size(), 9u);
    std::string joined;
    // A bar closes each argument because a list's own text uses commas; nulls stay visible as
    // "null", so a shifted argument would show.
    for (const auto& v : err) joined += remoteValueText(v) + "|";
    EXPECT_EQ(joined, "1|null|0|d|null|null|22|3|caps|");
    EXPECT_EQ(server->call(2).endpointUrl, "https://h/amf");

    EXPECT_EQ(server->call(3).method, "getSelf");
    EXPECT_TRUE(server->call(3).params.empty());
}

TEST(RemotingWithoutClient, CallFailsToItsCaller) {
    RemotingClient::destroy();
    bool failed = false;
    // The fault callback has run by the time this returns, unlike a refused send, which is
    // reported by a timer. The handle 0 says that no call was made.
    EXPECT_EQ(Remoting::checkUserHeart(nullptr, [&](const RemotingFaultValue&) { failed = true; }), 0u);
    EXPECT_TRUE(failed);
}

TEST(RemotingClientOption, TextForm) {
    RemotingClientOption o;
    o.destination = "otherRomting";
    o.method = "getUserDetailVo";
    o.params = std::vector<RemoteValue>{RemoteValue(std::string("100")), RemoteValue(5), RemoteValue(true)};
    EXPECT_EQ(o.toString(), "{RemotingClientOption : getUserDetailVo : otherRomting : 100,5,true}");
}

TEST_F(ClientFixture, ACallWithoutCallbacksIsConsumedSilentlyButANegativeCodeIsAnnounced) {
    RemotingClientOption o;
    o.destination = "lobbyRemoting";
    o.method = "startInviteUsers";
    // With no callback to run, the call must still end and free the queue: the second copy is
    // answered as call 1. Its code -3 reaches the hooks though nobody asked for the fault.
    rc->callRemoting(o);
    rc->callRemoting(o);
    server->answer(0, RemoteValue(std::string("ignored")));
    server->answer(1, RemoteValue(), -3);
    EXPECT_EQ(log, (std::vector<std::string>{"COMM_VO_FAIL -3", "online"}));
    EXPECT_FALSE(rc->inCall());
}

// Arguments marked hidden (log-ins, secure and payment calls) never reach a line: the start of
// the call, its fault, a failing callback.
TEST_F(ClientFixture, HiddenArgumentsShowAsStars) {
    std::vector<std::string> lines;
    RemotingClient::Hooks hooks;
    // Both hooks write to one list so that the order of start, fault and error lines can be
    // checked.
    hooks.logAmf = [&](const std::string& s) { lines.push_back(s); };
    hooks.logError = [&](const std::string& s) { lines.push_back(s); };
    rc->setHooks(hooks);
    RemotingClientOption a = option("qqMobileLogin1501");
    a.params =
        std::vector<RemoteValue>{RemoteValue(std::string("OPEN-ID-1")), RemoteValue(std::string("KEY-2"))};
    a.hideParams = true;
    // Copied after hideParams was set, so b hides its arguments too.
    RemotingClientOption b = a;
    b.method = "validGooglePlayReceipt";
    b.resultFunc = [](const RemoteValue&) { throw std::runtime_error("bad receipt answer"); };
    rc->callRemoting(a);
    rc->callRemoting(b);
    server->fault(0, 502);
    server->answer(1, RemoteValue(std::string("x")));
    // The four lines are the start of a, its fault, the start of b and the error from b's throwing
    // callback.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "RemotingClient startCallRemoting true qqMobileLogin1501 otherRomting ***!!!!!!!!!!!!!!!!!!!!");
    EXPECT_EQ(lines[1],
              "Remoting onFault {RemotingClientOption : qqMobileLogin1501 : otherRomting : ***} 502");
    EXPECT_NE(
        lines[3].find("RemotingClient.onResult validGooglePlayReceipt otherRomting *** bad receipt answer"),
        std::string::npos)
        << lines[3];
    // Searches all the lines, including the start of b, which is not compared above.
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("OPEN-ID-1"), std::string::npos) << l;
        EXPECT_EQ(l.find("KEY-2"), std::string::npos) << l;
    }
    EXPECT_EQ(a.toString(), "{RemotingClientOption : qqMobileLogin1501 : otherRomting : ***}");
    a.params.reset();
    EXPECT_EQ(a.paramsText(), "");  // no arguments: nothing to hide
}
