/*
 * Runs the frame-rate check inside the whole main mediator and follows its report over real HTTP
 * to a server on the loopback address. Scene changes and frames move on the virtual clock, while
 * the transfer needs real time, so a test first calls play() to finish the measurement and then
 * waitForReports() to let the request through. The server's handler runs on another thread and
 * shares the list of received reports with the test under a mutex.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <pugixml.hpp>
#include <thread>

#include "billiard/configs/SC.h"
#include "billiard/controller/init/HttpUtilsTransport.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/utils/ExternalUtils.h"
#include "dialog/DialogEnv.h"
#include "platform/display/Stage.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/RecordingHostPage.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Does nothing on ready or clear; it only gives the main mediator a view and tells it whether this
// is a game scene.
class StubScene : public ISceneMediator {
  public:
    StubScene(std::string name, bool game)
        : ISceneMediator(std::move(name)), _game(game), _view(std::make_shared<platform::Sprite>()) {}
    void ready() override {}
    void clear() override {}
    platform::DisplayContainerPtr view() const override { return _view; }
    bool isGameScene() const override { return _game; }

  private:
    bool _game;
    platform::DisplayContainerPtr _view;
};

// The main mediator of the PC edition on a stage, the configured server on a loopback web server
// that records the frame-rate reports it receives.
class PcFpsReport : public DialogEnv {
  protected:
    void SetUp() override {
        MainMediator::sceneFactories()[MainMediator::LOBBY] = [] {
            return std::make_shared<StubScene>("LobbyMediator", false);
        };
        MainMediator::sceneFactories()[MainMediator::GAMEMAIN_NORMAL] = [] {
            return std::make_shared<StubScene>("NormalGameMainMediator", true);
        };
        DialogEnv::SetUp();
        // The main view must be on the stage, or the frames made by play() would not reach the
        // check.
        stage->addChild(main->view());
        // One request for each connection, so no idle kept-alive connection holds up the stop and
        // join in TearDown.
        server.set_keep_alive_max_count(1);
        // Called on a server thread, hence the lock. The fields are joined into one string in a
        // fixed order, which the tests compare as a whole or by its start.
        server.Post("/Pool/e.jsp", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(req.get_param_value("msg") + " fv=" + req.get_param_value("fv") +
                               " pv=" + req.get_param_value("pv") + " ss=" + req.get_param_value("ss"));
            res.set_content("ok", "text/plain");
        });
        // Binding comes before the listening thread starts, because the port chosen here goes into
        // the configuration below.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A development configuration: the "secure" prefix is plain HTTP on the loopback host.
        std::string xml =
            "<lobbyServer serverPrefix=\"http://\" secureServerPrefix=\"http://\"><server addr=\"127.0.0.1:" +
            std::to_string(port) + "\" lang=\"en\" cdn=\"127.0.0.1\"/></lobbyServer>";
        doc.load_string(xml.c_str());
        // The proxy is given a node that refers into doc, so doc is a member, declared before
        // servers, and outlives it.
        servers.initConfig({doc.child("lobbyServer")});
        HttpUtilsTransport::install(http);
        http.attach(*loop);
        // Fixes the version text for the expected string. The other services stay as the main
        // mediator set them up.
        main->fpsCheck().services().runtimeVersion = [] { return std::string("SDL 2.26.5"); };
        ExternalUtils::setHostPage(&page);
    }
    // Undoes the setup before the base teardown: the static page pointer, throttle flag and
    // transport are reset, and the client lets go of the loop. The thread must be joined before
    // its member is destroyed, or the program would terminate.
    void TearDown() override {
        ExternalUtils::setHostPage(nullptr);
        SC::setInThrottle(false);
        http.detach();
        HttpUtilsTransport::uninstall();
        server.stop();
        thread.join();
        DialogEnv::TearDown();
    }
    // Frames `gapMs` apart on the virtual clock for `ms` ms.
    void play(int64_t ms, int64_t gapMs = 100) {
        for (int64_t t = 0; t < ms; t += gapMs) {
            clock->advance(gapMs);
            loop->runFrame();
            stage->advanceTime(gapMs);
        }
    }
    size_t receivedCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return received.size();
    }
    // Real time for the loopback transfer to finish.
    void waitForReports(size_t n) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (receivedCount() < n && std::chrono::steady_clock::now() < until) {
            loop->runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // and the client's answer
        for (int i = 0; i < 50 && http.active(); ++i) {
            loop->runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 720);
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> received;
    pugi::xml_document doc;
    ServerConfigProxy servers;
    platform::HttpClient http;
    platform::RecordingHostPage page;
};

TEST_F(PcFpsReport, ASlowLobbyPostsTheReportToTheConfiguredWebServer) {
    send(F::CHANGE_SCENE, std::string(MainMediator::LOBBY));
    play(7500, 100);
    waitForReports(1);
    // Taken after the wait, since waitForReports() locks the same mutex, which is not recursive,
    // and the handler needs it to record the report.
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0],
              "fpsInLobby2:10 fv=SDL 2.26.5 pv=1.24.1_160423_1 ss=" + FeedbackDialogMediator::capabilities);
}

// Here the throttle reaches the check through a notification, with no scene change. Switching it
// on stops the measurement at once without marking it done, and switching it off starts a new one
// for the scene still shown.
TEST_F(PcFpsReport, ThrottleChangesStopAndRestartTheGameMeasurement) {
    send(F::CHANGE_SCENE, std::string(MainMediator::LOBBY));
    play(7500, 16);  // fast: no report, done
    send(F::CHANGE_SCENE, std::string(MainMediator::GAMEMAIN_NORMAL));
    play(3000, 100);
    ASSERT_TRUE(main->fpsCheck().measuringGame());
    SC::setInThrottle(true);  // sends "THROTTLE_CHANGE"
    EXPECT_FALSE(main->fpsCheck().measuringGame());
    EXPECT_FALSE(main->fpsCheck().gameTestDone());
    SC::setInThrottle(false);
    play(7500, 100);
    waitForReports(1);
    std::lock_guard<std::mutex> lock(mutex);
    // A single report shows that neither the fast lobby nor the interrupted game measurement
    // posted anything.
    ASSERT_EQ(received.size(), 1u);
    // Compares the start of the text; the space after 10 keeps a rate such as 100 from matching.
    EXPECT_EQ(received[0].rfind("fpsInGame2:10 ", 0), 0u) << received[0];
}

}  // namespace
