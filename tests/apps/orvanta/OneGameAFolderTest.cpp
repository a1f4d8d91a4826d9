// One game a data folder, seen from outside: the real program started twice on one data folder,
// offscreen, as a user who clicks the game's icon again would start it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "../orvanta-lobby/ChildProcess.h"
#include "platform/device/LaunchLinkChannel.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kProgram = std::string(ORVANTA_BIN_DIR) + "/orvanta";

// The children see this data folder; the test's own environment is put back afterwards.
class DataFolder {
  public:
    explicit DataFolder(const std::string& name)
        : _path(fs::path(ORVANTA_TEST_DATA_DIR) / "one-game" / name) {
        fs::remove_all(_path);
        fs::create_directories(_path);
        if (const char* old = std::getenv("ORVANTA_DATA_DIR")) _old = old;
        setenv("ORVANTA_DATA_DIR", _path.c_str(), 1);
    }
    ~DataFolder() {
        if (_old)
            setenv("ORVANTA_DATA_DIR", _old->c_str(), 1);
        else
            unsetenv("ORVANTA_DATA_DIR");
        fs::path lock = socket();
        fs::remove(socket());
        fs::remove(lock.replace_extension(".lock"));
        fs::remove_all(_path);
    }
    const fs::path& path() const { return _path; }
    fs::path socket() const { return platform::LaunchLinkChannel::defaultPath(_path); }

  private:
    fs::path _path;
    std::optional<std::string> _old;
};

// Whether a game answers on the socket (a connection, not just the file).
bool listening(const fs::path& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, socketPath.c_str(), sizeof(a.sun_path) - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(fd);
    return ok;
}

// A game that runs until the test ends it, once it listens for a second start.
std::unique_ptr<lobbytest::ChildProcess> startGame(const DataFolder& data) {
    auto game = std::make_unique<lobbytest::ChildProcess>(kProgram,
                                                          std::vector<std::string>{"--frames", "100000000"});
    if (!game->started()) return nullptr;
    // A live answer is the sign, not the file. The probe sends nothing and closes at once, which
    // the listener drops as an unfinished message.
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < until) {
        if (game->wait(0ms) >= 0) return nullptr;  // it ended
        game->drain();
        if (listening(data.socket())) return game;
        std::this_thread::sleep_for(50ms);
    }
    return nullptr;
}

TEST(OneGameAFolder, ASecondStartHandsOverAndEndsWhileTheFirstKeepsRunning) {
    DataFolder data("second-start");
    auto first = startGame(data);
    ASSERT_TRUE(first) << "the first game did not come up";

    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;      // on the second start's standard error
        const char* firstLog;  // on the first game's
    } cases[] = {
        {"no link", {}, "the game already runs on this data folder", "this window comes to the front"},
        {"a link", {"http://127.0.0.1:1/ad.html?trickshot=12"}, "the link went to it", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = std::chrono::steady_clock::now();
        lobbytest::ChildProcess second(kProgram, c.args);
        ASSERT_TRUE(second.started());
        const int status = second.wait(10s);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(status, 0) << second.stderrText(1s);
        EXPECT_LT(took, 5s) << "it ends without a start-up of its own";
        const std::string said = second.stderrText(1s);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // The first game runs on and took the request.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(first->wait(0ms), -1) << "the first game still runs";
        if (c.firstLog) {
            EXPECT_NE(first->stderrSoFar().find(c.firstLog), std::string::npos);
        }
    }
    EXPECT_TRUE(listening(data.socket()));
}

TEST(OneGameAFolder, AKilledGamesSocketDoesNotKeepTheNextStartOut) {
    DataFolder data("killed");
    {
        auto first = startGame(data);
        ASSERT_TRUE(first) << "the first game did not come up";
        first->signal(SIGKILL);
        first->wait(10s);
    }
    ASSERT_TRUE(fs::exists(data.socket())) << "a killed game leaves its socket file";
    ASSERT_FALSE(listening(data.socket()));
    // The next start is the game: it runs its frames and listens where the old socket was.
    lobbytest::ChildProcess next(kProgram, {"--frames", "100000000"});
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!listening(data.socket()) && next.wait(0ms) < 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(listening(data.socket())) << next.stderrSoFar();
    EXPECT_EQ(next.stderrSoFar().find("already runs"), std::string::npos);
    EXPECT_EQ(next.wait(0ms), -1) << "it runs on";
    next.signal(SIGKILL);
    next.wait(10s);
}

}  // namespace
