/*
 * Exercises the HTTP transport with real sockets on the local machine. In the fixture, the client
 * queues calls, the transport posts them as AMF packets to a scripted lobby, and answers come back
 * to the callbacks while the test polls. Network waits use real time, whereas the client's
 * time-out follows a virtual clock that moves only when a test advances it. The later tests drive
 * the transport without a client, to look at kept connections, resending and the key under which a
 * host is known.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../../platform/net/ClosingServer.h"
#include "RecordingLobby.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "platform/core/Timers.h"
#include "platform/net/HttpClient.h"

using namespace billiard;
using billiard::testing::RecordingLobby;

namespace {

// The transport and timers are handed to the client, so they are declared before it and destroyed
// after it. The lobby is a server of its own that records requests and replies by the script in
// force.
class TransportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RemotingClient::Hooks hooks;
        hooks.commVoFail = [this](int32_t c) { log.push_back("COMM_VO_FAIL " + std::to_string(c)); };
        hooks.markOnline = [this] { log.push_back("online"); };
        hooks.logAmf = [this](const std::string& s) { lines.push_back(s); };
        hooks.logError = [this](const std::string& s) { lines.push_back(s); };
        // Built directly rather than through create(), so a test can put further clients on the
        // same transport.
        client =
            std::make_unique<RemotingClient>(lobby.plainUrl(), lobby.secureUrl(), transport, timers, hooks);
    }

    RemotingClientOption option(const std::string& method, std::vector<RemoteValue> params = {}) {
        RemotingClientOption o;
        o.destination = "otherRomting";
        o.method = method;
        // An empty list leaves the option's arguments unset instead of sending an empty list.
        if (!params.empty()) o.params = std::move(params);
        o.resultFunc = [this, method](const RemoteValue& v) {
            log.push_back(method + " result " + remoteValueText(v));
        };
        o.faultFunc = [this, method](const RemotingFaultValue& f) {
            log.push_back(method + " fault " + f.text());
            // A fault that comes from an envelope's code has no report, so just faults of kind
            // Report are kept for closer checks.
            if (f.kind == RemotingFaultValue::Kind::Report) reports.push_back(f.report);
        };
        return o;
    }

    // Runs the network phase until the condition holds (at most 10 s of real time).
    template <class Pred>
    bool waitFor(Pred done) {
        // The steady clock bounds the wait in real time. The virtual clock stands still meanwhile,
        // so waiting on a slow machine cannot cause a client time-out.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            transport->poll();
            // Runs timers that are due without any passing of virtual time.
            timers.runDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Keeps polling for the whole span, for tests that must show that something does not happen.
    // waitFor() cannot do that, since it returns as soon as its condition holds.
    void settle(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            transport->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    RecordingLobby lobby;
    platform::VirtualClock clock;
    platform::TimerService timers{clock};
    std::shared_ptr<AmfHttpRemotingTransport> transport = std::make_shared<AmfHttpRemotingTransport>();
    std::unique_ptr<RemotingClient> client;
    std::vector<std::string> log;
    std::vector<std::string> lines;
    std::vector<RemotingFault> reports;
};

}  // namespace

TEST_F(TransportTest, ACallIsOnePostOfAnAmfPacketAndItsEnvelopeComesBack) {
    lobby.script([](const RecordingLobby::Received&) {
        RecordingLobby::Reply r;
        r.body = RecordingLobby::envelope(0, RemoteValue(int32_t(1250)));
        return r;
    });
    client->callRemoting(option("getSelfCoin", {RemoteValue(std::string("a")), RemoteValue(int32_t(3))}));
    // The script replies on the server's side, but the result reaches the log through polling, so
    // the wait is on the log and not on the request.
    ASSERT_TRUE(waitFor([&] { return !log.empty(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"getSelfCoin result 1250"}));
    auto got = lobby.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].decoded) << got[0].decodeError;
    EXPECT_EQ(got[0].path, RecordingLobby::SECURE_PATH);
    EXPECT_EQ(got[0].contentType, "application/x-amf");
    EXPECT_EQ(got[0].message.destination, "otherRomting");
    EXPECT_EQ(got[0].message.operation, "getSelfCoin");
    // Compares values and not texts: the string and the integer must arrive with their types and
    // in their order.
    EXPECT_EQ(got[0].message.body,
              (std::vector<RemoteValue>{RemoteValue(std::string("a")), RemoteValue(int32_t(3))}));
    EXPECT_EQ(got[0].message.messageId.size(), 36u);
    // A finished call must leave the transport's own list as well as the client's queue.
    EXPECT_EQ(transport->inFlight(), 0u);
}

TEST_F(TransportTest, CallsGoOutOneAtATimeFirstInFirstOut) {
    lobby.script([](const RecordingLobby::Received& r) {
        RecordingLobby::Reply reply;
        // Only a is held back. If b were sent too early it would be answered at once and spoil
        // both the count and the order.
        reply.hold = r.message.operation == "a";
        reply.body = RecordingLobby::envelope(0, RemoteValue(r.message.operation));
        return reply;
    });
    client->callRemoting(option("a"));
    client->callRemoting(option("b"));
    client->callRemoting(option("c"));
    ASSERT_TRUE(waitFor([&] { return lobby.count() == 1; }));
    // Gives a wrongly sent b time to arrive; a check made at once could pass by luck.
    settle(50);
    EXPECT_EQ(lobby.count(), 1u);  // b waits for a's answer
    lobby.release();
    ASSERT_TRUE(waitFor([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"a result a", "b result b", "c result c"}));
    // The order of arrival is checked apart from the order of the callbacks, since the two could
    // differ.
    std::vector<std::string> order;
    for (const auto& r : lobby.received()) order.push_back(r.message.operation);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TransportTest, EnvelopeCodesAndBareAnswers) {
    struct Case {
        const char* name;
        RemoteValue body;
        std::vector<std::string> expect;
    };
    // Here the bodies are really encoded and decoded. Codes below zero end as faults after the two
    // hook lines. Text, a number or an object under another class alias is no envelope, so the
    // result callback gets "commVo is null" in place of the value.
    const Case cases[] = {
        {"no session",
         RecordingLobby::envelope(-2, RemoteValue()),
         {"COMM_VO_FAIL -2", "online", "m fault -2"}},
        {"elsewhere",
         RecordingLobby::envelope(-3, RemoteValue()),
         {"COMM_VO_FAIL -3", "online", "m fault -3"}},
        {"ok without message", RecordingLobby::envelope(0, RemoteValue()), {"m result null"}},
        {"bare text", RemoteValue(std::string("hello")), {"m result commVo is null"}},
        {"bare number", RemoteValue(int32_t(5)), {"m result commVo is null"}},
        {"another alias",
         RemoteValue(platform::makeAmfObject("zdv.billards.vo.commVo")),
         {"m result commVo is null"}},
    };
    for (const Case& c : cases) {
        log.clear();
        RemoteValue body = c.body;
        lobby.script([body](const RecordingLobby::Received&) {
            RecordingLobby::Reply r;
            r.body = body;
            return r;
        });
        client->callRemoting(option("m"));
        // Waits for as many lines as the case expects, because a negative code writes three and a
        // result one.
        ASSERT_TRUE(waitFor([&] { return log.size() == c.expect.size(); })) << c.name;
        EXPECT_EQ(log, c.expect) << c.name;
    }
}

// Each answer that is not a usable envelope ends in the caller's fault callback with a report.
TEST_F(TransportTest, BadAnswersBecomeFaultReports) {
    // Builds a good packet for a given response address, which the cases below then cut short or
    // send to the wrong address.
    auto okBytes = [](const std::string& uri) {
        return RecordingLobby::answerBytes(uri, RecordingLobby::envelope(0, RemoteValue(int32_t(1))));
    };
    // The details are compared as a part of the report's text, so wording around them may change.
    struct Case {
        const char* name;
        std::function<RecordingLobby::Reply(const RecordingLobby::Received&)> reply;
        std::string type;
        int status;
        std::string details;  // part of the report's details
    };
    const std::vector<Case> cases = {
        {"status 500",
         [](const RecordingLobby::Received&) {
             RecordingLobby::Reply r;
             r.status = 500;
             return r;
         },
         "httpStatus", 500, "HTTP status 500"},
        {"redirect not followed",
         [](const RecordingLobby::Received&) {
             RecordingLobby::Reply r;
             r.status = 302;
             // The .invalid domain is reserved and never resolves, so following the redirect would
             // give a transfer error instead of status 302.
             r.headers = {{"Location", "http://elsewhere.invalid/amf"}};
             return r;
         },
         "httpStatus", 302, "HTTP status 302"},
        {"error message",
         [](const RecordingLobby::Received&) {
             RecordingLobby::Reply r;
             // The HTTP status is 200 here; the failure is inside the packet. The report joins
             // code and text as "Server.ResourceUnavailable: No destination".
             platform::AmfErrorMessage e;
             e.faultCode = "Server.ResourceUnavailable";
             e.faultString = "No destination";
             r.error = e;
             return r;
         },
         "fault", 200, "Server.ResourceUnavailable: No destination"},
        {"empty body",
         [](const RecordingLobby::Received&) {
             RecordingLobby::Reply r;
             r.raw = "";
             return r;
         },
         "fault", 200, "no AMF packet"},
        {"not AMF",
         [](const RecordingLobby::Received&) {
             RecordingLobby::Reply r;
             r.raw = "<html>502 Bad Gateway</html>";
             return r;
         },
         "fault", 200, "no AMF packet"},
        {"cut answer",
         [okBytes](const RecordingLobby::Received& q) {
             RecordingLobby::Reply r;
             std::string b = okBytes(q.responseUri);
             // Dropping the last three bytes leaves a packet that starts well and ends too early;
             // it must be refused as a whole, not read in part.
             r.raw = b.substr(0, b.size() - 3);
             return r;
         },
         "fault", 200, "no AMF packet"},
        {"bad reference",
         [](const RecordingLobby::Received& q) {
             RecordingLobby::Reply r;
             // an acknowledge whose body refers to an object that was never sent
             std::string b = RecordingLobby::answerBytes(q.responseUri, RemoteValue(std::string("@@")));
             // The text "@@" marks a place that is easy to find in the finished bytes. Four bytes
             // are replaced by four, so the rest of the packet keeps its position. If the mark
             // were not found, replace() would throw.
             const size_t at = b.find("\x06\x05@@");
             b.replace(at, 4, std::string("\x0A\x32\x01\x01", 4));
             r.raw = b;
             return r;
         },
         "fault", 200, "no AMF packet"},
        {"answer to another call",
         [okBytes](const RecordingLobby::Received&) {
             RecordingLobby::Reply r;
             // The packet itself is in order, but it is addressed to a response name this call
             // does not have, so it must not be taken as its answer.
             r.raw = okBytes("/999");
             return r;
         },
         "fault", 200, "not this call's"},
        {"ten MiB",
         [](const RecordingLobby::Received&) {
             RecordingLobby::Reply r;
             // 10 << 20 is 10485760 bytes. Going over the size limit counts as a failed transfer,
             // so the report has status 0 although the server replied.
             r.raw = std::string(10u << 20, 'x');
             return r;
         },
         "ioError", 0, "larger than the limit"},
    };
    for (const Case& c : cases) {
        log.clear();
        reports.clear();
        lobby.script(c.reply);
        // The same client serves all the cases, so each call also shows that the fault before it
        // released the queue.
        client->callRemoting(option("m"));
        ASSERT_TRUE(waitFor([&] { return !log.empty(); })) << c.name;
        // The report is stored in the same callback as the log line, so it is there once the log
        // is no longer empty.
        ASSERT_EQ(reports.size(), 1u) << c.name << ": " << log[0];
        EXPECT_EQ(reports[0].type, c.type) << c.name;
        EXPECT_EQ(reports[0].statusCode, c.status) << c.name;
        EXPECT_NE(reports[0].details.find(c.details), std::string::npos)
            << c.name << ": " << reports[0].details;
    }
    // the queue went on after each
    EXPECT_FALSE(client->inCall());
}

TEST_F(TransportTest, NoServerIsATransferFaultWithStatusZero) {
    RemotingClient::Hooks none;
    // Port 1 on the local machine is expected to have no listener, so connecting fails. The
    // option's callbacks still write to the fixture's log, whichever client makes the call.
    RemotingClient closed("http://127.0.0.1:1/Pool/mb/amf", "http://127.0.0.1:1/Pool/mb/amfsecure", transport,
                          timers, none);
    closed.callRemoting(option("m"));
    ASSERT_TRUE(waitFor([&] { return !log.empty(); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, "ioError");
    // Zero because no HTTP answer came at all.
    EXPECT_EQ(reports[0].statusCode, 0);
}

TEST_F(TransportTest, TheTimeOutCancelsTheTransferAndALateAnswerIsIgnored) {
    lobby.script([](const RecordingLobby::Received& r) {
        RecordingLobby::Reply reply;
        reply.hold = r.message.operation == "slow";
        // Every reply carries the text "late", so the last check of this test shows the answer to
        // "next" itself and not one left over from "slow".
        reply.body = RecordingLobby::envelope(0, RemoteValue(std::string("late")));
        return reply;
    });
    client->callRemoting(option("slow"));
    // The request must have reached the server first, so that the time-out strikes a transfer that
    // is really open.
    ASSERT_TRUE(waitFor([&] { return lobby.count() == 1; }));
    clock.advance(RemotingClient::CALL_TIME_OUT_MS - 1);
    timers.runDue();
    EXPECT_TRUE(log.empty());
    clock.advance(1);
    timers.runDue();
    EXPECT_EQ(log, (std::vector<std::string>{"slow fault [FaultEvent type=timeOut status=0]"}));
    // The transfer is gone before the server lets its answer out.
    EXPECT_EQ(transport->inFlight(), 0u);
    lobby.release();
    settle(100);
    EXPECT_EQ(log.size(), 1u);  // the answer that came after is dropped

    client->callRemoting(option("next"));
    ASSERT_TRUE(waitFor([&] { return log.size() == 2; }));
    EXPECT_EQ(log.back(), "next result late");
}

TEST_F(TransportTest, TheSessionCookieReturnsToItsHostAndIsNeverLogged) {
    lobby.script([](const RecordingLobby::Received& r) {
        RecordingLobby::Reply reply;
        // The cookie is set only for a request that came without one, so the second request shows
        // what the transport kept.
        if (r.cookie.empty()) reply.headers = {{"Set-Cookie", "JSESSIONID=s3ss10n-v4lue; Path=/; HttpOnly"}};
        return reply;
    });
    client->callRemoting(option("first"));
    client->callRemoting(option("second"));
    // How these calls end does not matter here; each writes one line, and the count tells when
    // they are done.
    ASSERT_TRUE(waitFor([&] { return log.size() == 2; }));
    auto got = lobby.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].cookie, "");
    // The name and value go back, while Path and HttpOnly are instructions to the receiver and are
    // not sent.
    EXPECT_EQ(got[1].cookie, "JSESSIONID=s3ss10n-v4lue");
    EXPECT_TRUE(transport->hasSession(lobby.secureUrl()));
    EXPECT_TRUE(transport->hasSession(lobby.plainUrl()));  // per host, whichever path

    // another host gets none of it
    RecordingLobby other;
    RemotingClient::Hooks none;
    // It shares the transport, and with it the stored sessions, so it is the transport that has to
    // keep the hosts apart.
    RemotingClient second(other.plainUrl(), other.secureUrl(), transport, timers, none);
    second.callRemoting(option("third"));
    ASSERT_TRUE(waitFor([&] { return log.size() == 3; }));
    ASSERT_EQ(other.received().size(), 1u);
    EXPECT_EQ(other.received()[0].cookie, "");

    // a server that ends the session
    lobby.script([](const RecordingLobby::Received&) {
        RecordingLobby::Reply reply;
        // Max-Age=0 tells the receiver to drop the cookie at once, after which the host has no
        // session.
        reply.headers = {{"Set-Cookie", "JSESSIONID=; Max-Age=0"}};
        return reply;
    });
    client->callRemoting(option("logout"));
    ASSERT_TRUE(waitFor([&] { return log.size() == 4; }));
    EXPECT_FALSE(transport->hasSession(lobby.secureUrl()));
    // Looks for the start of the cookie's value in everything the client logged during the test.
    for (const auto& l : lines) EXPECT_EQ(l.find("s3ss10n"), std::string::npos) << l;
}

TEST_F(TransportTest, ACancelledCallNeverAnswers) {
    lobby.script([](const RecordingLobby::Received&) {
        RecordingLobby::Reply reply;
        reply.hold = true;
        return reply;
    });
    std::vector<std::string> got;
    // Goes to the transport without the client, whose own handling of late answers could otherwise
    // hide a callback that should not run.
    auto id = transport->send(
        lobby.secureUrl(), "lobbyRemoting", "getSelfCoin", {},
        [&](RemotingAnswer) { got.push_back("result"); }, [&](RemotingFault) { got.push_back("fault"); });
    // A zero handle would mean that nothing was sent, and the rest would prove nothing.
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(waitFor([&] { return lobby.count() == 1; }));
    transport->cancel(id);
    // Cancelling a call that is already gone must do nothing.
    transport->cancel(id);
    EXPECT_EQ(transport->inFlight(), 0u);
    // The held reply is let out after the cancel, and the polling that follows gives it a chance
    // to arrive.
    lobby.release();
    settle(100);
    EXPECT_TRUE(got.empty());
}

namespace {

// One call to a stub that echoes (no remoting packet, so every answered call is a fault too): its
// fault, or none when it was answered as a packet or timed out here.
std::optional<RemotingFault> faultOfCall(AmfHttpRemotingTransport& transport, const std::string& url,
                                         const std::string& method) {
    std::optional<RemotingFault> fault;
    bool done = false;
    transport.send(
        url, "trickshotRemoting", method, {}, [&](RemotingAnswer) { done = true; },
        [&](RemotingFault f) {
            fault = f;
            done = true;
        });
    // Polls by itself since there is no fixture here, and no client whose timer would end the
    // call.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until) {
        transport.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fault;
}

}  // namespace

// The lobby closes the kept connection the moment the second call arrives. A call the server may
// have applied (a trick play costs a heart) fails as a transfer fault and is never sent again; a
// read goes out once more on a new connection and gets its answer.
TEST(AmfHttpRemotingTransportKeptConnection, ACallLostWithItsConnectionIsSentAgainOnlyWhenSafe) {
    struct Case {
        const char* method;
        bool resent;
    };
    for (const Case& c : {Case{"playTrickshot1502", false}, Case{"getUnReviewTrickList", true}}) {
        SCOPED_TRACE(c.method);
        // The rule is false for the second request on the first connection, which is where the
        // server drops it. Later connections are kept.
        nettest::ClosingServer server([](int connection, int n) { return !(connection == 1 && n == 2); });
        ASSERT_GT(server.port, 0);
        const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/Pool/mb/amf";
        AmfHttpRemotingTransport transport;
        // Returns the call's fault, which is set for an echoed answer too, so the details have to
        // tell an echo from a loss.
        auto call = [&](const std::string& method) { return faultOfCall(transport, url, method); };
        // The echo is no remoting packet, but the connection stays kept for the next call.
        ASSERT_TRUE(call("getTrickRankCount"));
        const auto second = call(c.method);
        ASSERT_TRUE(second);  // the echo again, or the lost connection
        // A call that was sent again ends with the fault for the echo, not with the text for a
        // lost connection.
        const bool lost = second->details.find(platform::HttpClient::LOST_CONNECTION) != std::string::npos;
        EXPECT_EQ(lost, !c.resent) << second->details;
        // The first call makes one request and the second makes one or, when repeated, two: 1 + 1
        // = 2 or 1 + 2 = 3. The last call below adds one to either.
        EXPECT_EQ(server.requests().size(), c.resent ? 3u : 2u);
        EXPECT_EQ(server.connections(), 2);
        ASSERT_TRUE(call("getTrickRankCount"));  // the next call: on the new connection
        EXPECT_EQ(server.requests().size(), c.resent ? 4u : 3u);
    }
}

// A server that closes connections idle for a second, and says so in its Keep-Alive answers,
// closes one the moment a call arrives on it after that wait. A call after nearly that long goes
// out on a new connection instead, so even a call never sent twice gets its answer.
TEST(AmfHttpRemotingTransportKeptConnection, ACallAfterTheAnnouncedIdleWaitGoesOnANewConnection) {
    // The rule is always true, so the idle time set below is the one reason for this server to
    // close a connection.
    nettest::ClosingServer server([](int, int) { return true; });
    ASSERT_GT(server.port, 0);
    server.idleCloseMs = 1000;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/Pool/mb/amf";
    AmfHttpRemotingTransport::Options o;
    // With no method allowed to be repeated, an answer to the late call cannot come from a second
    // attempt; the new connection must have been chosen beforehand.
    o.resendable.clear();
    AmfHttpRemotingTransport transport(o);
    auto call = [&] { return faultOfCall(transport, url, "enterRoomByType1701"); };
    // An empty optional means that no fault came within the wait, and that counts as unanswered.
    auto answered = [](const std::optional<RemotingFault>& f) {
        // The echo is no remoting packet: answered, but a fault all the same.
        return f && f->details.find(platform::HttpClient::LOST_CONNECTION) == std::string::npos;
    };
    EXPECT_TRUE(answered(call()));
    EXPECT_TRUE(answered(call()));
    EXPECT_EQ(server.connections(), 1) << "calls in a row share the connection";
    // 1100 ms is past the announced 1000 ms, so a request on the old connection would be lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const auto late = call();
    EXPECT_TRUE(answered(late)) << (late ? late->details : "");
    EXPECT_EQ(server.connections(), 2);
    // Three calls made three requests, so none was sent twice.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST(AmfHttpRemotingTransportHosts, HostKeys) {
    // Scheme and path are dropped and the host is put in lower case, so the plain and secure paths
    // of one server share a key. The port stays unless it is the scheme's own.
    EXPECT_EQ(AmfHttpRemotingTransport::hostKey("https://Lobby.Example:8443/Pool/mb/amfsecure"),
              "lobby.example:8443");
    EXPECT_EQ(AmfHttpRemotingTransport::hostKey("http://127.0.0.1:8080/Pool/mb/amf"), "127.0.0.1:8080");
    EXPECT_EQ(AmfHttpRemotingTransport::hostKey("https://h:443/x"),
              "h");  // the scheme's own port is no other host
    EXPECT_EQ(AmfHttpRemotingTransport::hostKey("http://user@h/x"), "");  // no session for a disguised host
    // Text that is no URL gives an empty key instead of an error.
    EXPECT_EQ(AmfHttpRemotingTransport::hostKey("nothing"), "");
}
