// orvanta-providers as a separate process: its ready line, a page served, its options and its
// stop on SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "TestBrowser.h"

extern char** environ;

namespace {

// The program with its standard output and error read through pipes.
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
        args.insert(args.begin(), ORVANTA_PROVIDERS_BIN);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, ORVANTA_PROVIDERS_BIN, &actions, nullptr, argv.data(), environ) != 0)
            _pid = -1;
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

std::filesystem::path scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("orvanta-providers-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(ProvidersProcess, ReportsReadyServesSignedInConsentAndStopsOnSigterm) {
    const auto dir = scratch("process");
    Child providers({"--social-port", "0", "--weibo-port", "0", "--store-port", "0", "--wall-port", "0",
                     "--data", dir.string(), "--signed-in", "bob"});
    ASSERT_TRUE(providers.started());
    const std::string ready = providers.firstLine(std::chrono::seconds(20));
    auto j = nlohmann::json::parse(ready, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << ready << providers.stderrText();
    EXPECT_EQ(j["providers"], "ready");
    const int social = j["social"].get<int>(), weibo = j["weibo"].get<int>();
    ASSERT_GT(social, 0);
    ASSERT_GT(weibo, 0);
    EXPECT_NE(social, weibo);

    // Signed in with consent: the log-in page answers at once.
    testsupport::TestBrowser browser;
    auto page = browser.get(
        "http://127.0.0.1:" + std::to_string(social) +
        "/dialog/oauth?client_id=app&response_type=token&redirect_uri=http%3A%2F%2F127.0.0.1%3A9%2Fr");
    EXPECT_EQ(page.status, 302);
    EXPECT_NE(page.location.find("access_token="), std::string::npos) << page.location;
    page = browser.get(
        "http://127.0.0.1:" + std::to_string(weibo) +
        "/oauth2/authorize?client_id=wb&response_type=code&redirect_uri=http%3A%2F%2F127.0.0.1%3A9%2Fr");
    EXPECT_EQ(page.status, 302);
    EXPECT_NE(page.location.find("code="), std::string::npos) << page.location;

    providers.signal(SIGTERM);
    EXPECT_EQ(providers.wait(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "providers.sqlite"));
    std::filesystem::remove_all(dir);
}

TEST(ProvidersProcess, HelpNamesTheOptionsAndBadOnesStopIt) {
    Child help({"--help"});
    EXPECT_EQ(help.wait(std::chrono::seconds(20)), 0);
    const std::string usage = help.stdoutRest();
    for (const char* o : {"--social-port", "--weibo-port", "--store-port", "--data", "--signed-in", "--help"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
    Child bad({"--social-port", "eighty"});
    EXPECT_EQ(bad.wait(std::chrono::seconds(20)), 2);
    EXPECT_NE(bad.stderrText().find("--social-port"), std::string::npos);
    const auto dir = scratch("nobody");
    Child nobody({"--social-port", "0", "--weibo-port", "0", "--store-port", "0", "--wall-port", "0",
                  "--data", dir.string(), "--signed-in", "mallory"});
    EXPECT_EQ(nobody.wait(std::chrono::seconds(20)), 1);
    EXPECT_NE(nobody.stderrText().find("mallory"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ProvidersProcess, APortInUseIsReportedNotServed) {
    const auto dir = scratch("port");
    Child first({"--social-port", "0", "--weibo-port", "0", "--store-port", "0", "--wall-port", "0", "--data",
                 (dir / "a").string()});
    auto j = nlohmann::json::parse(first.firstLine(std::chrono::seconds(20)), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    Child second({"--social-port", std::to_string(j["social"].get<int>()), "--weibo-port", "0",
                  "--store-port", "0", "--wall-port", "0", "--data", (dir / "b").string()});
    EXPECT_EQ(second.wait(std::chrono::seconds(20)), 1);
    EXPECT_NE(second.stderrText().find("cannot listen"), std::string::npos);
    first.signal(SIGINT);
    EXPECT_EQ(first.wait(std::chrono::seconds(20)), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
