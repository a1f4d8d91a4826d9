/*
 * Checks how the lobby's room calls look at the transport and how their outcomes get back to the
 * caller. Each Remoting function goes through the static client to a scripted transport that
 * records destination, method, arguments and endpoint. Some calls get the client's version text as
 * an added last argument, which the client asks for through a callback. The client, the version
 * and the HTTPS flag are static, so the fixture sets them before each test and puts them back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "billiard/amf/Remoting.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/configs/CC.h"
#include "platform/core/Timers.h"

using namespace billiard;

namespace {

inline RemotingClient::ClientValues versionOnly() {
    RemotingClient::ClientValues v;
    // A function rather than a text: SetUp() hands it over before the version is set, so it has to
    // be asked when a call is made.
    v.clientVersion = [] { return CC::clientFullVerStr(); };
    return v;
}

struct RoomCalls : ::testing::Test {
    platform::VirtualClock clock;
    platform::TimerService timers{clock};
    std::shared_ptr<ScriptedRemotingTransport> server = std::make_shared<ScriptedRemotingTransport>();

    void SetUp() override {
        RemotingClient::destroy();
        RemotingClient::create("http://h/amf", "https://h/amf", server, timers)
            .setClientValues(versionOnly());
        RemotingClient::setUseHttpsAll(false);  // after the first accepted log-in
        CC::setClientVerStr("android_22_3_160324_150411_en_150411_1");
    }
    // The flag and the version outlive the client, so both are put back here or later tests would
    // start with this fixture's values.
    void TearDown() override {
        RemotingClient::setUseHttpsAll(true);
        CC::setClientVerStr("");
        RemotingClient::destroy();
    }
    // Joins the arguments with a bar after each, so a call without arguments gives an empty text.
    static std::string args(const ScriptedRemotingTransport::Call& c) {
        std::string out;
        for (const auto& v : c.params) out += remoteValueText(v) + "|";
        return out;
    }
};

}  // namespace

// The lobby's five room calls: destination, method, arguments in wire order, endpoint (every call
// is on the secure one, whatever the server's flag says).
TEST_F(RoomCalls, WireForms) {
    // Every call is answered before the next is made; otherwise the others would wait in the queue
    // and the count below would stay at 1.
    Remoting::enterRoomByType1701("100203", nullptr, nullptr);
    server->answerPending(RemoteValue());
    Remoting::returnRoom1102(nullptr, nullptr);
    server->answerPending(RemoteValue());
    Remoting::createVsFriendRoom1701(true, nullptr, nullptr);
    server->answerPending(RemoteValue());
    Remoting::joinVsFriendRoom1701("123456", nullptr, nullptr);
    server->answerPending(RemoteValue());
    Remoting::isAdminUser(nullptr);
    server->answerPending(RemoteValue());
    ASSERT_EQ(server->count(), 5u);

    // Ends in a bar to match args(): the first row becomes "100203|" followed by the version and
    // its bar.
    const std::string ver = "android_22_3_160324_150411_en_150411_1|";
    struct Row {
        const char* destination;
        const char* method;
        std::string args;
        const char* endpoint;
    } rows[] = {
        {"gameRemoting", "enterRoomByType1701", "100203|" + ver, "https://h/amf"},
        {"gameRemoting", "returnRoom1102", "", "https://h/amf"},
        {"gameRemoting", "createVsFriendRoom1701", "true|" + ver, "https://h/amf"},
        {"gameRemoting", "joinVsFriendRoom1701", "123456|" + ver, "https://h/amf"},
        {"adminRemoting", "isAdminUser", "", "https://h/amf"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].method);
        EXPECT_EQ(server->call(i).destination, rows[i].destination);
        EXPECT_EQ(server->call(i).method, rows[i].method);
        EXPECT_EQ(args(server->call(i)), rows[i].args);
        EXPECT_EQ(server->call(i).endpointUrl, rows[i].endpoint);
    }
}

TEST_F(RoomCalls, AnswersAndFaultsReachTheirCallers) {
    std::string got;
    Remoting::enterRoomByType1701(
        "100203", [&](const RemoteValue& v) { got = "result " + remoteValueText(v); },
        [&](const RemotingFaultValue& f) { got = "fault " + f.text(); });
    server->answerPending(RemoteValue(std::string("room")));
    EXPECT_EQ(got, "result room");
    Remoting::createVsFriendRoom1701(
        false, [&](const RemoteValue&) { got = "result"; },
        [&](const RemotingFaultValue& f) { got = f.isSessionRenewal() ? "renewal" : "fault"; });
    // Code -2 ends in the fault callback, where isSessionRenewal() tells it from other faults.
    server->answerPending(RemoteValue(), -2);
    EXPECT_EQ(got, "renewal");
    // Without a fault callback a failed role query leaves no trace but the client's own log.
    Remoting::isAdminUser([&](const RemoteValue&) { got = "roles"; });
    server->faultPending(500);
    // The text from the call before is still there, so the result callback was not run for the
    // failed query.
    EXPECT_EQ(got, "renewal");
}
