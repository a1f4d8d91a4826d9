// Links that open the game, the host page's log-in dialog and the share panel, in the running
// game: the friend-room links against both loopback servers as child processes (a headless
// player creates the room), the dialogs drawn offscreen for their pictures.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>
#include <set>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/AndroidShareVo.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/utils/ExternalUtils.h"
#include "billiard/view/dialog/SharePanelDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "platform/device/LaunchLinkChannel.h"
#include "platform/mvc/Mediator.h"
#include "platform/sdk/UrlOpener.h"

using namespace billiard;
using F = VarevedGameFacade;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

using namespace apptest;

// The entry code is appended as the last query value, so the room code "123456" gives a link
// ending in "vsfriend=123456".
const char* kSite = "http://127.0.0.1:8080/ad.html?vsfriend=";

// Both halves share one pair of servers but have their own room, transport and game. Each compares
// the entry code of the room joined with the code the server gave out, so joining some other room
// fails the test.
TEST(Links, AFriendRoomLinkOnTheCommandLineOrFromASecondStartJoinsTheRoomTheServerNames) {
    Servers servers("vsfriend");
    ASSERT_TRUE(servers.ready());

    // The link the game was started with goes to the lobby with the first log-in.
    {
        const std::string code = servers.createRoom("creator-1");
        ASSERT_EQ(code.size(), 6u);
        auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
        AppRun run("links-command-line");
        run.options.remotingTransport = transport;
        run.options.launchArgs = {kSite + code};
        ASSERT_TRUE(run.start()) << run.why;
        // The loop is taken from the app, so this can only follow a successful start. It also has
        // to come before the first runUntil, which waits for answers from the lobby.
        transport->http.attach(run.app->loop());
        auto p = probe({F::START_GAME_JOIN_VS_FRIEND_ROOM});
        // joinedRoom is null until the probe has caught the join, so the probe is set up before
        // the loop is run any further.
        ASSERT_TRUE(runUntil(run, [&] { return joinedRoom(*p) != nullptr; })) << servers.callLog();
        EXPECT_EQ(joinedRoom(*p)->entryCode, code);
        auto* socket = ISocketProxy::proxy();
        ASSERT_TRUE(socket);
        EXPECT_TRUE(runUntil(
            run, [&] { return socket->connected(); }, 20s))
            << "on to the match server";
        // The local transport is declared before the run and so outlives it. Detaching here leaves
        // it with no tie to the loop once the app is gone.
        transport->http.detach();
    }

    // A second start hands its link to the running game, which joins the room it names.
    {
        const std::string code = servers.createRoom("creator-2");
        ASSERT_EQ(code.size(), 6u);
        auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
        AppRun run("links-second-start");
        // Another device than the first run's, whose guest now has a match to return to.
        std::ofstream(run.options.machineIdFile) << "0123456789abcdef0123456789abcdef\n";
        run.options.remotingTransport = transport;
        // The second process below is given this same path, which is how it finds the running
        // game.
        run.options.linkSocket = servers.dir / "sock" / "link.sock";
        ASSERT_TRUE(run.start()) << run.why;
        transport->http.attach(run.app->loop());
        ASSERT_TRUE(untilInteractive(run));
        // Waiting for the lobby scene first means the start-up is over when the link arrives, so
        // the join that follows comes from the link and not from the log-in.
        ASSERT_TRUE(runUntil(run, [&] { return MainMediator::currScene() == MainMediator::LOBBY; }));
        auto p = probe({F::START_GAME_JOIN_VS_FRIEND_ROOM, F::OPEN_APP_BY_OTHER_APP});

        lobbytest::ChildProcess second(std::string(ORVANTA_BIN_DIR) + "/orvanta",
                                       {"--link-socket", run.options.linkSocket.string(), kSite + code});
        int status = -1;
        ASSERT_TRUE(runUntil(
            run,
            [&] {
                // The running game lives in this process and has to take the link while the child
                // waits, so the child is polled for 1 ms at a time between turns of the loop. One
                // long wait would stall both. The status stays -1 while the child runs, and once
                // it has turned, say, from -1 to 0 the child is not asked again.
                if (status < 0) status = second.wait(1ms);
                return status >= 0;
            },
            30s));
        EXPECT_EQ(status, 0) << second.stderrText();
        ASSERT_TRUE(runUntil(run, [&] { return joinedRoom(*p) != nullptr; }))
            << servers.callLog() << "\nfailed calls: " << ::testing::PrintToString(transport->faults)
            << "\nlobby (exit status " << servers.lobby->wait(std::chrono::milliseconds(1))
            << ", -1 running): " << servers.lobby->stderrText();
        EXPECT_EQ(joinedRoom(*p)->entryCode, code);
        // The transport keeps the names of the methods called, which shows that the link's code
        // went through the lobby and was not handled by the game alone.
        EXPECT_NE(std::find(transport->methods.begin(), transport->methods.end(), "postRequestIds"),
                  transport->methods.end());

        // Links that are none of the game's are logged and change nothing.
        p->seen.clear();
        status = -1;
        // The path and the query have the same form as a good link, with a six-digit code; only
        // the host and port differ. The refusal must therefore come from the address.
        lobbytest::ChildProcess other(std::string(ORVANTA_BIN_DIR) + "/orvanta",
                                      {"--link-socket", run.options.linkSocket.string(),
                                       "http://elsewhere.example/ad.html?vsfriend=123456"});
        ASSERT_TRUE(runUntil(
            run,
            [&] {
                if (status < 0) status = other.wait(1ms);
                return status >= 0;
            },
            30s));
        EXPECT_EQ(status, 0) << "the running game took the message";
        // The probe was emptied before the child started, so a notification raised during the wait
        // counts as well as one raised in this extra time.
        run.app->advance(100);
        EXPECT_TRUE(p->seen.empty()) << "but did not act on it";
        transport->http.detach();
    }
}

// The tag ends up in the run's name and the picture names, so two rows with the same tag would
// write over each other's pictures.
const struct Screen {
    orvanta::Edition edition;
    const char* lang;
    const char* tag;
} kPcScreens[] = {{orvanta::Edition::Pc, "en-GB", "pc_en"},
                  {orvanta::Edition::Pc, "zh_CN.UTF-8", "pc_zh-CN"}};

// Counts distinct colours on a grid of every seventh pixel, as a cheap sign that something was
// drawn. The mask drops the low four bits of each channel, so 0x123456 and 0x113355 both count as
// 0x103050 and slight shading does not raise the number. An empty image gives 0.
size_t colours(const platform::PixelImage& img) {
    std::set<uint32_t> seen;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) seen.insert(img.pixel(x, y) & 0xF0F0F0);
    return seen.size();
}

// The PC edition in a host page that cannot answer: the page's log-in state is unknown, so the
// log-in dialog asks the person to log in; a page that says the app is not allowed asks for that.
TEST(HostPage, TheLogInStateDialog) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    for (const Screen& s : kPcScreens) {
        SCOPED_TRACE(s.tag);
        AppRun run(std::string("host-page-") + s.tag);
        run.options.systemLanguage = s.lang;
        run.options.hostPageNetwork = "http://127.0.0.1:" + std::to_string(freePort());
        platform::RecordingUrlOpener browser;
        run.options.urlOpener = &browser;
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(untilInteractive(run));
        ASSERT_TRUE(ExternalUtils::registered()) << "the PC start-up registers the page's callbacks";
        // This holds the function, not its result: each info() asks again, and the null test in
        // the wait covers the time before the dialog exists.
        auto info = SystemInfoDialogMedaitor::mediator;
        ASSERT_TRUE(runUntil(
            run, [&] { return info() && info()->isShow(); }, 30s))
            << "the page's answer opens the dialog";
        EXPECT_EQ(info()->shownText(), S::needLoginToFacebook());
        EXPECT_EQ(info()->view()->okBt()->label(), S::btLogin());
        run.app->advance(300);
        EXPECT_FALSE(run.app->screenshot(std::string("host_page_login_state_") + s.tag).empty());
        EXPECT_GT(colours(run.app->frame()), 20u);

        // The callback is called directly in the page's place, with the state first and null
        // second. The dialog already open must change its text and button.
        ExternalUtils::onCheckLoginStateCB(json::array({"not_authorized", nullptr}));
        run.app->advance(100);
        EXPECT_EQ(info()->shownText(), S::needFacebookAuth());
        EXPECT_EQ(info()->view()->okBt()->label(), S::btAuth());
        EXPECT_FALSE(run.app->screenshot(std::string("host_page_authorize_") + s.tag).empty());

        // Its button asks the page to log in; a page that gives no token leaves the dialog open.
        auto calls = probe({F::CALL_HOST_PAGE});
        ASSERT_TRUE(tapOn(info()->view()->okBt()));
        run.app->advance(100);
        ASSERT_EQ(calls->seen.size(), 1u);
        // The condition is never true, so this runs the loop for the full two seconds to give the
        // failed page time to have an effect. The false result is expected and ignored.
        runUntil(
            run, [] { return false; }, 2s);
        EXPECT_TRUE(info()->isShow());
        EXPECT_TRUE(browser.opened.empty()) << "a page that cannot load is never handed to the browser";
    }
}

// The share sheet's panel on the phone: the text, the picture and the copy button.
TEST(SharePanel, ShowsTheTextThePictureAndCopies) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const Screen screens[] = {{orvanta::Edition::Phone, "en-GB", "phone_en"},
                              {orvanta::Edition::Phone, "zh_CN.UTF-8", "phone_zh-CN"}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.tag);
        AppRun run(std::string("share-panel-") + s.tag);
        run.options.edition = s.edition;
        run.options.systemLanguage = s.lang;
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(untilInteractive(run));
        ASSERT_TRUE(runUntil(run, [&] { return MainMediator::currScene() == MainMediator::LOBBY; }));
        run.app->advance(500);
        // The frame is copied before the panel opens, so the shared picture shows the lobby
        // without the panel.
        auto shot = std::make_shared<platform::PixelImage>(run.app->frame());
        ASSERT_FALSE(shot->empty());
        const std::string message =
            S::androidShareTitleChalleng() + " http://127.0.0.1:8080/ad.html?vsfriend=123456";
        VarevedGameFacade::getInstance().sendNotification(
            F::START_ANDROID_SHARE, AndroidShareVo{S::androidShareTitleChalleng(), message, shot});
        // The loop is not run between the notification and these checks, so the panel has to be
        // showing by the time sendNotification returns. Opening it later would fail here.
        auto panel = SharePanelDialogMediator::mediator();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->isShow());
        EXPECT_EQ(panel->view()->messageLab()->text(), message);
        EXPECT_TRUE(panel->view()->hasPicture()) << "the JPEG written for the share, read back";
        EXPECT_TRUE(fs::exists(run.options.dataDir / "documents" / "image_for_share.jpg"));
        run.app->advance(300);
        EXPECT_FALSE(run.app->screenshot(std::string("share_panel_") + s.tag).empty());

        auto copies = probe({F::COPY_TEXT_TO_CLIPBOARD});
        ASSERT_TRUE(tapOn(panel->view()->copyBt()));
        ASSERT_EQ(copies->seen.size(), 1u);
        // The count asserted above makes index 0 valid. The cast needs the body to be exactly a
        // std::string; a const char* would throw std::bad_any_cast.
        EXPECT_EQ(std::any_cast<std::string>(copies->bodies[0]), message);
        ASSERT_TRUE(tapOn(panel->view()->exit1Bt()));
        // Unlike the opening, the closing is given a little time before it is checked.
        run.app->advance(50);
        EXPECT_FALSE(panel->isShow());
    }
}

}  // namespace
