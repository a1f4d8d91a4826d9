// Links that open the game, the host page's log-in dialog and the share panel, in the running
// game: the friend-room links against both loopback servers as child processes (a headless
// player creates the room), the dialogs drawn offscreen for their pictures.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>
#include <set>

#include "../orvanta-lobby/ChildProcess.h"
#include "AppTestEnv.h"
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

// Hears the notifications of the names given.
class Probe : public platform::mvc::Mediator {
  public:
    explicit Probe(std::vector<std::string> names) : Mediator("LinkTestProbe"), _names(std::move(names)) {}
    std::vector<std::string> listNotificationInterests() const override { return _names; }
    void handleNotification(const platform::mvc::Notification& n) override {
        seen.push_back(n.name());
        bodies.push_back(n.body());
    }
    std::vector<std::string> seen;
    std::vector<std::any> bodies;

  private:
    std::vector<std::string> _names;
};

std::shared_ptr<Probe> probe(std::vector<std::string> names) {
    auto p = std::make_shared<Probe>(std::move(names));
    VarevedGameFacade::getInstance().registerMediator(p);
    return p;
}

int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// The game's lobby calls over HTTP, to the test's lobby server whatever host the configuration
// names.
class ToTestLobby final : public RemotingTransport {
  public:
    explicit ToTestLobby(int port) : _base("http://127.0.0.1:" + std::to_string(port)) {}
    CallId send(const std::string& url, const std::string& destination, const std::string& method,
                const std::vector<RemoteValue>& params, std::function<void(RemotingAnswer)> onResult,
                std::function<void(RemotingFault)> onFault) override {
        const auto scheme = url.find("://");
        const auto path = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
        const std::string target = _base + (path == std::string::npos ? std::string() : url.substr(path));
        methods.push_back(method);
        return http.send(target, destination, method, params, std::move(onResult), std::move(onFault));
    }
    void cancel(CallId id) override { http.cancel(id); }
    AmfHttpRemotingTransport http;
    std::vector<std::string> methods;

  private:
    std::string _base;
};

// Both loopback servers in a scratch folder, and the friend rooms' creators.
struct Servers {
    explicit Servers(const std::string& name) {
        dir = fs::temp_directory_path() / ("orvanta-links-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::permissions(dir / "data", fs::perms::owner_all);
        lobbyPort = freePort();
        match = std::make_unique<lobbytest::ChildProcess>(
            ORVANTA_MATCH_BIN,
            std::vector<std::string>{"--port", "0", "--lobby", "127.0.0.1:" + std::to_string(lobbyPort),
                                     "--secret-file", (dir / "data" / "server.secret").string()});
        const json m = json::parse(match->firstLine(20s), nullptr, false);
        matchPort = m.is_object() ? m.value("port", -1) : -1;
        const fs::path root(ORVANTA_SOURCE_DIR);
        lobby = std::make_unique<lobbytest::ChildProcess>(
            ORVANTA_LOBBY_BIN, std::vector<std::string>{"--port", std::to_string(lobbyPort), "--match",
                                                        "127.0.0.1:" + std::to_string(matchPort), "--data",
                                                        (dir / "data").string(), "--config",
                                                        (root / "assets/xml/config.xml").string(),
                                                        "--call-log", (dir / "calls.log").string()});
        const json l = json::parse(lobby->firstLine(20s), nullptr, false);
        if (!l.is_object() || l.value("port", -1) != lobbyPort) lobbyPort = -1;
    }
    ~Servers() {
        creators.clear();
        for (auto* c : {match.get(), lobby.get()}) {
            c->signal(SIGTERM);
            c->wait(20s);
        }
        fs::remove_all(dir);
    }
    bool ready() const { return lobbyPort > 0 && matchPort > 0; }
    // A headless player's new friend room; its entry code.
    std::string createRoom(const std::string& device) {
        auto c = std::make_unique<lobbytest::ChildProcess>(
            ORVANTA_SIM_BIN,
            std::vector<std::string>{"online", "--lobby", "127.0.0.1:" + std::to_string(lobbyPort),
                                     "--device", device, "--vs-friend", "create", "--games", "1"});
        const json j = json::parse(c->firstLine(30s), nullptr, false);
        creators.push_back(std::move(c));
        return j.is_object() ? j.value("entryCode", "") : "";
    }
    std::string callLog() const { return readAll(dir / "calls.log"); }

    fs::path dir;
    int lobbyPort = -1, matchPort = -1;
    std::unique_ptr<lobbytest::ChildProcess> match, lobby;
    std::vector<std::unique_ptr<lobbytest::ChildProcess>> creators;
};

// Frames on the virtual clock with real time beside them, for the servers' answers.
template <class Pred>
bool runUntil(AppRun& run, Pred done, std::chrono::seconds within = 60s) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (!done() && std::chrono::steady_clock::now() < until) {
        run.app->advance(16);
        std::this_thread::sleep_for(2ms);
    }
    return done();
}

std::shared_ptr<ServerEnterGameVo> joinedRoom(const Probe& p) {
    for (size_t i = 0; i < p.seen.size(); ++i) {
        if (p.seen[i] != F::START_GAME_JOIN_VS_FRIEND_ROOM) continue;
        if (auto* vo = std::any_cast<std::shared_ptr<ServerEnterGameVo>>(&p.bodies[i])) return *vo;
    }
    return nullptr;
}

const char* kSite = "http://127.0.0.1:8080/ad.html?vsfriend=";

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
        transport->http.attach(run.app->loop());
        auto p = probe({F::START_GAME_JOIN_VS_FRIEND_ROOM});
        ASSERT_TRUE(runUntil(run, [&] { return joinedRoom(*p) != nullptr; })) << servers.callLog();
        EXPECT_EQ(joinedRoom(*p)->entryCode, code);
        auto* socket = ISocketProxy::proxy();
        ASSERT_TRUE(socket);
        EXPECT_TRUE(runUntil(
            run, [&] { return socket->connected(); }, 20s))
            << "on to the match server";
        transport->http.detach();
    }

    // A second start hands its link to the running game, which joins the room it names.
    {
        const std::string code = servers.createRoom("creator-2");
        ASSERT_EQ(code.size(), 6u);
        auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
        AppRun run("links-second-start");
        run.options.remotingTransport = transport;
        run.options.linkSocket = servers.dir / "sock" / "link.sock";
        ASSERT_TRUE(run.start()) << run.why;
        transport->http.attach(run.app->loop());
        ASSERT_TRUE(run.app->runUntilInteractive());
        ASSERT_TRUE(runUntil(run, [&] { return MainMediator::currScene() == MainMediator::LOBBY; }));
        auto p = probe({F::START_GAME_JOIN_VS_FRIEND_ROOM, F::OPEN_APP_BY_OTHER_APP});

        lobbytest::ChildProcess second(std::string(ORVANTA_BIN_DIR) + "/orvanta",
                                       {"--link-socket", run.options.linkSocket.string(), kSite + code});
        int status = -1;
        ASSERT_TRUE(runUntil(
            run, [&] { return (status = second.wait(1ms)) >= 0; }, 30s));
        EXPECT_EQ(status, 0) << second.stderrText();
        ASSERT_TRUE(runUntil(run, [&] { return joinedRoom(*p) != nullptr; })) << servers.callLog();
        EXPECT_EQ(joinedRoom(*p)->entryCode, code);
        EXPECT_NE(std::find(transport->methods.begin(), transport->methods.end(), "postRequestIds"),
                  transport->methods.end());

        // Links that are none of the game's are logged and change nothing.
        p->seen.clear();
        lobbytest::ChildProcess other(std::string(ORVANTA_BIN_DIR) + "/orvanta",
                                      {"--link-socket", run.options.linkSocket.string(),
                                       "http://elsewhere.example/ad.html?vsfriend=123456"});
        ASSERT_TRUE(runUntil(
            run, [&] { return (status = other.wait(1ms)) >= 0; }, 30s));
        EXPECT_EQ(status, 0) << "the running game took the message";
        run.app->advance(100);
        EXPECT_TRUE(p->seen.empty()) << "but did not act on it";
        transport->http.detach();
    }
}

const struct Screen {
    orvanta::Edition edition;
    const char* lang;
    const char* tag;
} kPcScreens[] = {{orvanta::Edition::Pc, "en-GB", "pc_en"},
                  {orvanta::Edition::Pc, "zh_CN.UTF-8", "pc_zh-CN"}};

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
        ASSERT_TRUE(run.app->runUntilInteractive());
        ASSERT_TRUE(ExternalUtils::registered()) << "the PC start-up registers the page's callbacks";
        auto info = SystemInfoDialogMedaitor::mediator;
        ASSERT_TRUE(runUntil(
            run, [&] { return info() && info()->isShow(); }, 30s))
            << "the page's answer opens the dialog";
        EXPECT_EQ(info()->shownText(), S::needLoginToFacebook());
        EXPECT_EQ(info()->view()->okBt()->label(), S::btLogin());
        run.app->advance(300);
        EXPECT_FALSE(run.app->screenshot(std::string("host_page_login_state_") + s.tag).empty());
        EXPECT_GT(colours(run.app->frame()), 20u);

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
        ASSERT_TRUE(run.app->runUntilInteractive());
        ASSERT_TRUE(runUntil(run, [&] { return MainMediator::currScene() == MainMediator::LOBBY; }));
        run.app->advance(500);
        auto shot = std::make_shared<platform::PixelImage>(run.app->frame());
        ASSERT_FALSE(shot->empty());
        const std::string message =
            S::androidShareTitleChalleng() + " http://127.0.0.1:8080/ad.html?vsfriend=123456";
        VarevedGameFacade::getInstance().sendNotification(
            F::START_ANDROID_SHARE, AndroidShareVo{S::androidShareTitleChalleng(), message, shot});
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
        EXPECT_EQ(std::any_cast<std::string>(copies->bodies[0]), message);
        ASSERT_TRUE(tapOn(panel->view()->exit1Bt()));
        run.app->advance(50);
        EXPECT_FALSE(panel->isShow());
    }
}

}  // namespace
