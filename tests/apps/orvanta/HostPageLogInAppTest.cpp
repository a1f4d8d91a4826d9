// The PC edition in the social network stand-in's host page, end to end: the providers' stand-in
// in the test, the loopback lobby (checking credentials with it) and match servers as child
// processes, and the person at the browser played by the test.
#include <gtest/gtest.h>

#include <future>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "ProviderServer.h"
#include "TestBrowser.h"
#include "billiard/configs/S.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"

using namespace billiard;
using namespace apptest;

namespace {

TEST(HostPageLogIn, ThePagesLogInLogsInToTheLobbyWithTheSocialAccount) {
    std::string error;
    auto stand = providers::ProviderServer::startEmbedded({}, {}, &error);
    ASSERT_TRUE(stand) << error;
    Servers servers("host-page", {"--providers", stand->socialBase() + "," + stand->weiboBase()});
    ASSERT_TRUE(servers.ready());

    testsupport::TestBrowser browser;
    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("host-page-log-in");
    run.options.remotingTransport = transport;
    run.options.hostPageNetwork = stand->socialBase();
    run.options.urlOpener = &browser;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    auto* player = PlayerProxy::proxy();
    ASSERT_TRUE(runUntil(run, [&] { return player->self() && player->self()->userId.rfind("2", 0) == 0; }))
        << "the device's guest first";

    // Nobody is signed in at the page: the log-in dialog, whose button opens the page's log-in.
    auto info = SystemInfoDialogMedaitor::mediator;
    ASSERT_TRUE(runUntil(
        run, [&] { return info() && info()->isShow(); }, 30s));
    EXPECT_EQ(info()->shownText(), S::needLoginToFacebook());
    auto person = std::async(std::launch::async, [&] {
        auto address = browser.waitForOpen(std::chrono::seconds(30));
        return address ? browser.consent(*address, "alice").status : -1;
    });
    ASSERT_TRUE(tapOn(info()->view()->okBt()));
    ASSERT_TRUE(runUntil(
        run, [&] { return person.wait_for(0s) == std::future_status::ready; }, 40s));
    EXPECT_GT(person.get(), 0);
    ASSERT_TRUE(runUntil(run, [&] {
        return player->self() && PlayerProxy::isFacebook(player->self()->userId);
    })) << servers.callLog();
    EXPECT_NE(std::find(transport->methods.begin(), transport->methods.end(), "facebookCanvasLogin1301"),
              transport->methods.end());
    EXPECT_FALSE(info()->isShow()) << "the page's answer closed the dialog";
    // The token is in no log line.
    EXPECT_EQ(servers.callLog().find("EAA"), std::string::npos);
    transport->http.detach();
}

}  // namespace
