// orvanta-lobby as a separate process: its ready line, remote calls to it, its options and its
// stop on SIGTERM.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "../../server/lobby/LobbyTestSupport.h"
#include "ChildProcess.h"
#include "billiard/model/data/server/LoginVo.h"

namespace {

using platform::AmfValue;

// orvanta-lobby itself.
class Child : public lobbytest::ChildProcess {
  public:
    explicit Child(std::vector<std::string> args) : ChildProcess(ORVANTA_LOBBY_BIN, std::move(args)) {}
};

std::vector<std::string> serverArgs(const std::filesystem::path& dir, const std::string& port = "0") {
    const std::filesystem::path root(ORVANTA_SOURCE_DIR);
    return {"--port",         port,
            "--data",         (dir / "data").string(),
            "--config",       (root / "assets/xml/config.xml").string(),
            "--dev-accounts", (root / "apps/orvanta-lobby/dev-accounts.json").string(),
            "--call-log",     (dir / "calls.log").string()};
}

TEST(LobbyProcess, ReportsReadyServesCallsAndStopsOnSigterm) {
    auto dir = lobbytest::scratchDir("process");
    Child lobby(serverArgs(dir));
    ASSERT_TRUE(lobby.started());
    const std::string ready = lobby.firstLine(std::chrono::seconds(20));
    auto j = nlohmann::json::parse(ready, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << ready << lobby.stderrText();
    EXPECT_EQ(j["lobby"], "ready");
    const int port = j["port"].get<int>();
    ASSERT_GT(port, 0);

    lobbytest::TestDevice phone(port, "process-device");
    auto guest = phone.login().as<billiard::LoginVo>();
    ASSERT_TRUE(guest && guest->userinfoVo);
    EXPECT_EQ(guest->userinfoVo->userId.front(), '2');
    EXPECT_EQ(phone.call("lobbyRemoting", "getSelfCoin").message, AmfValue(int32_t(1000)));
    auto social = phone.facebookLogin("dev-facebook-token-1").as<billiard::LoginVo>();
    ASSERT_TRUE(social && social->userinfoVo);
    EXPECT_EQ(social->userinfoVo->userId, "1000001");
    EXPECT_EQ(server::CallArgs::texts(phone.call("adminRemoting", "isAdminUser").message),
              std::vector<std::string>{"trickEditor"});

    lobby.signal(SIGTERM);
    EXPECT_EQ(lobby.wait(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "lobby.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "server.secret"));
    std::ifstream log(dir / "calls.log");
    int lines = 0;
    for (std::string line; std::getline(log, line);) ++lines;
    EXPECT_EQ(lines, 4);
    std::filesystem::remove_all(dir);
}

TEST(LobbyProcess, HelpNamesTheOptionsAndBadOnesStopIt) {
    Child help({"--help"});
    EXPECT_EQ(help.wait(std::chrono::seconds(20)), 0);
    const std::string usage = help.stdoutRest();
    for (const char* o :
         {"--bind", "--port", "--data", "--config", "--match", "--secret-file", "--dev-accounts",
          "--call-log", "--providers", "--weibo-app", "--store-license", "--help"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
    Child bad({"--port", "eighty"});
    EXPECT_EQ(bad.wait(std::chrono::seconds(20)), 2);
    EXPECT_NE(bad.stderrText().find("--port"), std::string::npos);
    Child noConfig({"--port", "0", "--config", "/nonexistent/config.xml"});
    EXPECT_EQ(noConfig.wait(std::chrono::seconds(20)), 1);
    EXPECT_NE(noConfig.stderrText().find("/nonexistent/config.xml"), std::string::npos);
}

TEST(LobbyProcess, APortInUseIsReportedNotServed) {
    auto dir = lobbytest::scratchDir("port");
    Child first(serverArgs(dir));
    auto j = nlohmann::json::parse(first.firstLine(std::chrono::seconds(20)), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    Child second(serverArgs(dir / "second", std::to_string(j["port"].get<int>())));
    EXPECT_EQ(second.wait(std::chrono::seconds(20)), 1);
    EXPECT_NE(second.stderrText().find("cannot listen"), std::string::npos);
    first.signal(SIGINT);
    EXPECT_EQ(first.wait(std::chrono::seconds(20)), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
