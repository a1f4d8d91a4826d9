// orvanta-lobby as a separate process: its ready line, remote calls to it, its options and its
// stop on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "../../server/lobby/LobbyTestSupport.h"
#include "billiard/model/data/server/LoginVo.h"

extern char** environ;

namespace {

using platform::AmfValue;

// A child process with its standard output and error read through pipes.
class Child {
  public:
    explicit Child(std::vector<std::string> args) {
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        args.insert(args.begin(), ORVANTA_LOBBY_BIN);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, ORVANTA_LOBBY_BIN, &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        _out = out[0];
        _err = err[0];
    }
    ~Child() {
        if (_pid > 0 && !_exited) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        ::close(_out);
        ::close(_err);
    }
    bool started() const { return _pid > 0; }

    // The first line of standard output, waiting at most the given time.
    std::string firstLine(std::chrono::milliseconds within) {
        std::string line;
        auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{_out, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char c;
            if (::read(_out, &c, 1) != 1) break;
            if (c == '\n') return line;
            line.push_back(c);
        }
        return line;
    }
    // What the pipe holds until it closes, waiting at most a few seconds for a child that runs on.
    std::string allOf(int fd) {
        std::string text;
        char buf[4096];
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, size_t(n));
        }
        return text;
    }
    std::string stdoutRest() { return allOf(_out); }
    std::string stderrText() { return allOf(_err); }

    void signal(int sig) { ::kill(_pid, sig); }
    // The exit status, or -1 when it did not exit in time.
    int wait(std::chrono::milliseconds within) {
        auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

  private:
    pid_t _pid = -1;
    int _out = -1, _err = -1;
    bool _exited = false;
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
    for (const char* o : {"--bind", "--port", "--data", "--config", "--match", "--secret-file",
                          "--dev-accounts", "--call-log"})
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
