/*
 * Checks how the remoting client is set up and how the start-up services send the device report
 * through it. The fixture builds the client on a scripted transport, which records each call and
 * holds it until the test answers. The client is shared by the whole process, so it is destroyed
 * before and after every test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/controller/init/ShellStartServices.h"
#include "billiard/controller/init/StartupContext.h"
#include "billiard/utils/GameUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"

using namespace billiard;

namespace {

class RemotingWiring : public ::testing::Test {
  protected:
    void SetUp() override {
        // Initialising keeps a client that already exists, so one left by an earlier test would
        // still hold that test's transport and values.
        RemotingClient::destroy();
        RemotingClient::ClientValues v;
        v.clientVersion = [] { return std::string("1.24.1"); };
        v.capabilities = [] { return std::string("caps"); };
        // no server configuration here: the client starts without endpoints
        GameUtils::initRemoting(loop, server, {}, v)
            .setEndPoint("https://lobby/amf", "https://lobby/amfsecure");
    }
    void TearDown() override { RemotingClient::destroy(); }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    platform::MainLoop loop{clock};
    std::shared_ptr<ScriptedRemotingTransport> server = std::make_shared<ScriptedRemotingTransport>();
};

}  // namespace

TEST_F(RemotingWiring, TheClientIsMadeOnceWithTheGivenTransport) {
    RemotingClient* first = RemotingClient::rc();
    ASSERT_TRUE(first);
    auto other = std::make_shared<ScriptedRemotingTransport>();
    // The second call returns the existing client and ignores its arguments. The version stays
    // 1.24.1 although the new values carry no version function.
    EXPECT_EQ(&GameUtils::initRemoting(loop, other, {}, {}), first);
    EXPECT_EQ(first->clientVersion(), "1.24.1");
}

// Both steps of the device report go out as secure calls, and the server's integer answer is
// what the start-up steps receive.
TEST_F(RemotingWiring, TheDeviceReportStepsAreTheSecureCalls) {
    StartupContext ctx;
    ctx.screenWidth = 1280;
    ctx.screenHeight = 720;
    ctx.dpi = 96;
    ctx.osName = "Linux";
    // The services take the screen size and system name from this context, so it is filled in
    // before the first report.
    ShellStartServices services(&ctx);
    std::vector<std::optional<int>> got;
    services.postAns1("report-1", [&](std::optional<int> v) { got.push_back(v); });
    ASSERT_EQ(server->count(), 1u);
    const auto& ans1 = server->call(0);
    EXPECT_EQ(ans1.destination, "loginRemoting");
    EXPECT_EQ(ans1.method, "postAns1");
    ASSERT_EQ(ans1.params.size(), 16u);
    EXPECT_EQ(ans1.params[0].asString(), "report-1");
    // Parameters 1 and 6 come from the client values given in SetUp, the screen and system entries
    // from the context.
    EXPECT_EQ(ans1.params[1].asString(), "1.24.1");
    EXPECT_EQ(ans1.params[2].asInt(), 1280);
    EXPECT_EQ(ans1.params[5].asString(), "Linux");
    EXPECT_EQ(ans1.params[6].asString(), "caps");
    server->answerPending(RemoteValue(int32_t(1)));

    services.postAns2("report-1", "12,2,0.5:1", [&](std::optional<int> v) { got.push_back(v); });
    ASSERT_EQ(server->count(), 2u);
    EXPECT_EQ(server->call(1).method, "postAns2");
    EXPECT_EQ(server->call(1).params[1].asString(), "12,2,0.5:1");
    // A text answer where an integer is expected reaches the callback as nullopt, so the step
    // still gets its reply.
    server->answerPending(RemoteValue(std::string("odd")));
    EXPECT_EQ(got, (std::vector<std::optional<int>>{1, std::nullopt}));
}
