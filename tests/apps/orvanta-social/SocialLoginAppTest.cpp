// The phone edition's social log-ins in the running game, against the loopback lobby server
// checking credentials with the providers' stand-in (both child processes), the test browser
// playing the person at the browser: each network's log-in gives its "100", "400" or "500" user
// and the lobby shows the network's name.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "AppTestEnv.h"
#include "ChildProcess.h"
#include "TestBrowser.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/fui/comp/lobby/Userinfo.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "billiard/view/social/FacebookMediator.h"
#include "platform/ui/Label.h"

using namespace billiard;
using lobbytest::ChildProcess;
using testsupport::TestBrowser;
using F = VarevedGameFacade;

namespace {

// Goes into the game's configuration as appKey and to the lobby server as --weibo-app; the two
// must be the same.
const char* kWeiboApp = "orvantae2e";

// Waits up to 20 seconds for the child's first output line. Text that is not JSON becomes an empty
// object instead of an exception, so the caller's contains() check fails and prints the child's
// stderr.
nlohmann::json readyLine(ChildProcess& child) {
    auto j = nlohmann::json::parse(child.firstLine(std::chrono::seconds(20)), nullptr, false);
    return j.is_discarded() ? nlohmann::json::object() : j;
}

// The search resumes after the inserted text, so a replacement containing the searched text is not
// replaced again: "a" to "aa" turns "aba" into "aabaa". The searched text must not be empty.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Starts a chain in which each part needs the previous one's ports: the providers, then a package
// copy configured for them, then the lobby server, then the game. The app uses browser by address
// to open pages, so a test can answer them.
struct SocialRun : ::testing::Test {
    std::unique_ptr<ChildProcess> stand, lobby;
    std::unique_ptr<PackageCopy> package;
    std::unique_ptr<AppRun> run;
    TestBrowser browser;
    int socialPort = 0, weiboPort = 0, lobbyPort = 0;

    void SetUp() override {
        if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
        const fs::path dir = fs::path(ORVANTA_TEST_DATA_DIR) / "social-e2e";
        // Both child processes keep their data under this directory; clearing it stops accounts or
        // consents of an earlier run from changing the result.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Port 0 lets the system pick free ports. The actual ones are known only from the ready
        // line, which is why the configuration is written afterwards.
        stand = std::make_unique<ChildProcess>(
            ORVANTA_PROVIDERS_BIN,
            std::vector<std::string>{"--social-port", "0", "--weibo-port", "0", "--store-port", "0",
                                     "--wall-port", "0", "--data", (dir / "providers").string()});
        auto ready = readyLine(*stand);
        ASSERT_TRUE(ready.contains("social")) << stand->stderrText();
        socialPort = ready["social"].get<int>();
        weiboPort = ready["weibo"].get<int>();

        // The game's configuration, pointed at these programs' ports.
        package = std::make_unique<PackageCopy>("social-e2e");
        const std::string social = "localhost:" + std::to_string(socialPort);
        const std::string weibo = "localhost:" + std::to_string(weiboPort);
        // Kept in memory because it is written twice: once for the lobby server to start with, and
        // again when that server's port is known.
        std::string config = readAll(package->xml("config.xml"));
        config = replaceAll(config, "localhost:8091", social);
        config = replaceAll(config, "localhost:8092", weibo);
        config = replaceAll(config, "appKey=\"\"", std::string("appKey=\"") + kWeiboApp + "\"");
        std::string mobile = replaceAll(readAll(package->xml("mobile_config.xml")), "localhost:8091", social);
        // The ids a deployment fills in.
        mobile = replaceAll(mobile, "client_id=&", "client_id=orvantae2e&");
        mobile = replaceAll(mobile, "app_id=&", "app_id=orvantae2e&");
        mobile = replaceAll(mobile, "<facebook appid=\"\"", "<facebook appid=\"orvantae2e\"");
        mobile = replaceAll(mobile, "<qq appid=\"\"", "<qq appid=\"101010\"");
        package->write(package->xml("mobile_config.xml"), mobile);
        package->write(package->xml("config.xml"), config);  // the lobby's port follows below

        // Reads config.xml by path, so the file has to be written before this process starts.
        lobby = std::make_unique<ChildProcess>(
            ORVANTA_LOBBY_BIN,
            std::vector<std::string>{"--port", "0", "--data", (dir / "lobby").string(), "--config",
                                     package->xml("config.xml").string(), "--providers",
                                     "http://127.0.0.1:" + std::to_string(socialPort) +
                                         ",http://127.0.0.1:" + std::to_string(weiboPort),
                                     "--weibo-app", kWeiboApp});
        ready = readyLine(*lobby);
        ASSERT_TRUE(ready.contains("port")) << lobby->stderrText();
        lobbyPort = ready["port"].get<int>();
        config = replaceAll(config, "127.0.0.1:8080", "127.0.0.1:" + std::to_string(lobbyPort));
        config = replaceAll(config, "localhost:8080", "localhost:" + std::to_string(lobbyPort));
        package->write(package->xml("config.xml"), config);

        run = std::make_unique<AppRun>("social-e2e");
        run->options.edition = orvanta::Edition::Phone;
        run->options.packageDir = package->dir;
        run->options.lobbyOverHttp = true;
        run->options.urlOpener = &browser;
        run->options.socialNetworkBase = "http://" + social;
        run->options.weiboServiceBase = "http://" + weibo;
        // Every category's lines reach the trace, so the check below sees them all.
        DebugMediator::setShowDebugInfo(true);
        ASSERT_TRUE(run->start()) << run->why;
    }
    void TearDown() override {
        // Runs even when SetUp skipped or failed part-way, hence the test for run. The game stops
        // first, while its servers are still there, then the lobby goes before the providers it
        // calls.
        DebugMediator::setShowDebugInfo(false);
        if (run) run->stop();
        lobby.reset();
        stand.reset();
    }
    // Frames paced to real time, for the sockets, until pred holds.
    template <class Pred>
    bool until(Pred pred, int seconds = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        RealTimeFrames frames(*run->app);
        while (!pred() && std::chrono::steady_clock::now() < end) frames.step();
        // Asked once more after the loop, so a condition met by the last frame before the deadline
        // still counts.
        return pred();
    }
    // Empty until the player proxy and the own record exist, so it can be polled from the first
    // frame on.
    static std::string selfId() {
        auto* p = PlayerProxy::proxy();
        auto self = p ? p->self() : nullptr;
        return self ? self->userId : std::string();
    }
    static std::string selfName() {
        auto* p = PlayerProxy::proxy();
        auto self = p ? p->self() : nullptr;
        return self ? self->username : std::string();
    }
    static std::string lobbyName() {
        auto* lobby = LobbyMediator::mediator();
        // Any of these may be null while the scene is being built; an empty name then simply keeps
        // the caller waiting.
        if (!lobby || !lobby->uiLobby() || !lobby->uiLobby()->userInfo()) return {};
        auto* lab = lobby->uiLobby()->userInfo()->usernameLab();
        return lab ? lab->text() : std::string();
    }
    // Asks for a log-in and plays the person at the browser choosing user; true once the own
    // record's id begins with prefix.
    bool logInAs(const std::string& note, const std::string& user, const std::string& prefix,
                 const std::string& name, bool page) {
        // The own name is forgotten first, so only this log-in's answer brings it back.
        if (auto self = PlayerProxy::proxy() ? PlayerProxy::proxy()->self() : nullptr) self->username.clear();
        // Runs on another thread because waitForOpen blocks, while this thread has to step the
        // frames that lead to the page being opened. Without a page it returns at once.
        auto answered = std::async(std::launch::async, [&, page] {
            if (!page) return TestBrowser::Page{};
            auto address = browser.waitForOpen(std::chrono::seconds(30));
            return address ? browser.consent(*address, user) : TestBrowser::Page{};
        });
        F::getInstance().sendNotification(note);
        const bool ok = until([&] {
            // rfind with position 0 is a starts-with test: "1007" matches "100". The prefix alone
            // would not do for a second log-in on the same network, since the id already has it;
            // the cleared name has to return too.
            return selfId().rfind(prefix, 0) == 0 && selfName() == name && ConfigProxy::proxy()->isLogin();
        });
        // The task refers to user and browser, so it must end before this function does. If no
        // page was ever opened, this waits out the rest of its 30 seconds.
        answered.wait();
        return ok;
    }
};

TEST_F(SocialRun, EachNetworksLogInGivesItsUserAndTheLobbyShowsTheSocialName) {
    ASSERT_TRUE(until([&] { return run->app->interactive(); }, 60)) << "start-up";
    // The game first logs in by device, giving an id that starts with "2". Waiting for it keeps
    // that answer from arriving during the first network's log-in.
    ASSERT_TRUE(until([&] { return selfId().rfind("2", 0) == 0 && ConfigProxy::proxy()->isLogin(); }))
        << "the device log-in: " << selfId();

    struct Case {
        const char* note;
        const char* user;
        const char* prefix;
        const char* name;
        bool page;  // the person at the browser answers a page (else the network remembers them)
    };
    // Order matters: the second row expects no page because alice gave her consent to the same
    // network in the first.
    const Case cases[] = {
        {F::M_FACEBOOK_LOGIN, "alice", "100", "Alice Archer", true},
        {F::START_FACEBOOK_LOGIN_BY_WEBVIEW, "alice", "100", "Alice Archer", false},
        {F::START_WEIBO_LOGIN, "carol", "400", "Carol Chen", true},
        {F::START_QQ_LOGIN, "tom", "500", "Tom Turner", true},
    };
    std::vector<std::string> credentials;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // One network at a time: the last one's stored credential would choose the log-in.
        auto* tokens = AccessTokenProxy::proxy();
        ASSERT_TRUE(tokens);
        tokens->clearFacebookAccessToken();
        tokens->clearWeibokAccessToken();
        tokens->clearWeiboCode();
        tokens->clearQQAccessToken();
        ASSERT_TRUE(logInAs(c.note, c.user, c.prefix, c.name, c.page)) << selfId() << " " << selfName();
        EXPECT_TRUE(until([&] { return lobbyName() == c.name; }, 10)) << lobbyName();
        // Gathered inside the loop, as the next case clears the tokens.
        for (const std::string& s :
             {tokens->facebookAccessToken(), tokens->weibokAccessToken(), tokens->qqOpenKey()})
            if (!s.empty()) credentials.push_back(s);
    }
    // Without this the search below would pass trivially if no credential had been collected.
    ASSERT_GE(credentials.size(), 3u);
    for (const auto& line : run->app->trace().errors())
        for (const auto& s : credentials)
            EXPECT_EQ(line.find(s), std::string::npos) << "a credential in: " << line;
}

}  // namespace
