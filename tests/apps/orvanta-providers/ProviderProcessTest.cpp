// orvanta-providers as a separate process: its ready line, a page served, its options and its
// stop on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "../orvanta-lobby/ChildProcess.h"
#include "TestBrowser.h"

namespace {

// The program as a child process.
class Child : public lobbytest::ChildProcess {
  public:
    explicit Child(std::vector<std::string> args) : ChildProcess(ORVANTA_PROVIDERS_BIN, std::move(args)) {}
};

// The process id keeps runs side by side apart. Leftovers are removed but the directory is not
// made: the program has to create it.
std::filesystem::path scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("orvanta-providers-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(ProvidersProcess, ReportsReadyServesSignedInConsentAndStopsOnSigterm) {
    const auto dir = scratch("process");
    // Port 0 lets the system pick a free port; the ports really used are read from the ready line.
    Child providers({"--social-port", "0", "--weibo-port", "0", "--store-port", "0", "--wall-port", "0",
                     "--data", dir.string(), "--signed-in", "bob"});
    ASSERT_TRUE(providers.started());
    const std::string ready = providers.firstLine(std::chrono::seconds(20));
    // With exceptions off, a bad line gives a discarded value, so the assertion below can print it
    // with the program's stderr.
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
    // Exit code 0 shows that the program handled the signal and ended by itself.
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
    // The exit code tells the kinds of failure apart: 2 for a command line that cannot be read, 1
    // for a start that fails, as with the unknown user below or a port in use.
    EXPECT_EQ(bad.wait(std::chrono::seconds(20)), 2);
    EXPECT_NE(bad.stderrText().find("--social-port"), std::string::npos);
    const auto dir = scratch("nobody");
    // The option itself is well formed; it is the name that matches no user, so this fails at the
    // start and not in reading the command line.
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
    // Takes over the first program's social port but has its own data directory and free ports
    // otherwise, so the port is the one thing they fight over.
    Child second({"--social-port", std::to_string(j["social"].get<int>()), "--weibo-port", "0",
                  "--store-port", "0", "--wall-port", "0", "--data", (dir / "b").string()});
    EXPECT_EQ(second.wait(std::chrono::seconds(20)), 1);
    EXPECT_NE(second.stderrText().find("cannot listen"), std::string::npos);
    // Ctrl-C's signal has to end the program as cleanly as SIGTERM does.
    first.signal(SIGINT);
    EXPECT_EQ(first.wait(std::chrono::seconds(20)), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
