// orvanta-lobby as a separate process: its ready line, remote calls to it, its options and its
// stop on SIGTERM.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "../../server/lobby/LobbyTestSupport.h"
#include "ChildProcess.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "server/common/InternalCallSigner.h"
#include "server/common/ServerSecret.h"
#include "server/common/SystemWallClock.h"
#include "server/lobby/MatchBook.h"

namespace {

using platform::AmfValue;

// orvanta-lobby itself.
class Child : public lobbytest::ChildProcess {
  public:
    // ORVANTA_LOBBY_BIN is a macro set by the build, so a test names just the arguments and runs
    // the program of its own build tree.
    explicit Child(std::vector<std::string> args) : ChildProcess(ORVANTA_LOBBY_BIN, std::move(args)) {}
};

// Port "0" lets the system pick a free port, so tests can run side by side; the real number is
// then read from the ready line. Everything the server writes goes under dir, with the call log
// beside the data directory, so removing dir clears both. The configuration and the development
// accounts come from the source tree.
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
    // The last argument turns exceptions off: text that is no JSON gives a discarded value, and
    // the assertion below can then show the line together with what the child logged.
    auto j = nlohmann::json::parse(ready, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << ready << lobby.stderrText();
    EXPECT_EQ(j["lobby"], "ready");
    const int port = j["port"].get<int>();
    ASSERT_GT(port, 0);

    lobbytest::TestDevice phone(port, "process-device");
    auto guest = phone.login().as<billiard::LoginVo>();
    ASSERT_TRUE(guest && guest->userinfoVo);
    // Guest ids start with '2', which tells them apart from the social account checked below.
    EXPECT_EQ(guest->userinfoVo->userId.front(), '2');
    // 1000 is a new guest's opening balance; the coin sums of the kill test further down start
    // from it too.
    EXPECT_EQ(phone.call("lobbyRemoting", "getSelfCoin").message, AmfValue(int32_t(1000)));
    auto social = phone.facebookLogin("dev-facebook-token-1").as<billiard::LoginVo>();
    ASSERT_TRUE(social && social->userinfoVo);
    EXPECT_EQ(social->userinfoVo->userId, "1000001");
    EXPECT_EQ(server::CallArgs::texts(phone.call("adminRemoting", "isAdminUser").message),
              std::vector<std::string>{"trickEditor"});

    lobby.signal(SIGTERM);
    // Exit code 0 means the program handled the signal and ended by itself. A death by signal
    // would show as 128 plus the signal number, as in the kill test.
    EXPECT_EQ(lobby.wait(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "lobby.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "server.secret"));
    std::ifstream log(dir / "calls.log");
    int lines = 0;
    for (std::string line; std::getline(log, line);) ++lines;
    // One line for each of the four calls above: guest log-in, getSelfCoin, Facebook log-in and
    // isAdminUser. A call added to this test changes the number. The log is read after the exit,
    // when nothing more can be written to it.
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
    // The exit codes tell two failures apart: 2 for a command line that cannot be used, and 1, as
    // in the next case, for well-formed options with which the server cannot start.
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
    // The second server gets a directory of its own, so the port is the one thing the two share
    // and the failure can come from nothing else.
    Child second(serverArgs(dir / "second", std::to_string(j["port"].get<int>())));
    EXPECT_EQ(second.wait(std::chrono::seconds(20)), 1);
    EXPECT_NE(second.stderrText().find("cannot listen"), std::string::npos);
    // SIGINT is used here in place of SIGTERM and must lead to the same orderly exit with 0.
    first.signal(SIGINT);
    EXPECT_EQ(first.wait(std::chrono::seconds(20)), 0);
    std::filesystem::remove_all(dir);
}

// What the lobby answered is on disk when it is killed: results booked by the match server and
// the coins they moved are there after a restart on the same data, and a booking sent again is
// known. (Commits are not synced one by one; the system keeps them across the process's death.)
TEST(LobbyProcess, BookedResultsAndCoinsOutliveAKill) {
    auto dir = lobbytest::scratchDir("kill");
    // Held by pointer because the test replaces the process with a second one on the same
    // directory halfway through.
    auto lobby = std::make_unique<Child>(serverArgs(dir));
    int port = lobby->readyPort("lobby");
    ASSERT_GT(port, 0) << lobby->stderrText();
    lobbytest::TestDevice winner(port, "kill-winner"), loser(port, "kill-loser");
    // Logs the device in and gives its user id, or an empty string when the answer has no user.
    // The log-in matters as well as the id: the coin calls further down are made by devices that
    // went through here.
    auto idOf = [](lobbytest::TestDevice& d) {
        auto vo = d.login().as<billiard::LoginVo>();
        return vo && vo->userinfoVo ? vo->userinfoVo->userId : std::string();
    };
    const std::string w = idOf(winner), l = idOf(loser);
    ASSERT_FALSE(w.empty());
    ASSERT_FALSE(l.empty());

    constexpr int kStake = 5;
    // The secret is read from the lobby's own data directory once the lobby is ready, so the test
    // signs with the key the lobby checks against, as a match server would.
    auto secret = server::ServerSecret::load(dir / "data" / "server.secret");
    ASSERT_TRUE(secret);
    server::SystemWallClock clock;
    server::InternalCallSigner signer(*secret, clock);
    // Books one game as won by w and lost by l. The port is a parameter because the restarted
    // lobby listens on another one. The match name stays the same, so gameNo alone tells one
    // booking from the next.
    auto book = [&](int p, int gameNo) {
        const std::string body = nlohmann::json{
            {"op", "result"}, {"matchName", "1002030077"}, {"gameNo", gameNo}, {"winnerId", w},
            {"loserId", l},   {"winCoin", kStake},         {"winExp", 1},      {"lostExp", 1},
            {"gameTime", 60}}.dump();
        // The body is turned into text once, and that same string is both signed and posted; a
        // signature over other bytes would not match the request.
        const auto s = signer.sign("POST", server::MatchBook::PATH, body);
        httplib::Client http("127.0.0.1", p);
        auto r = http.Post(server::MatchBook::PATH,
                           {{server::InternalCallSigner::TIME_HEADER, s.time},
                            {server::InternalCallSigner::SIGNATURE_HEADER, s.signature}},
                           body, "application/json");
        return r && r->status == 200 ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
    };
    constexpr int kGames = 120;
    // The default false makes an answer without "booked" fail. 120 games at 5 coins move 600, so
    // the winner goes from 1000 to 1600 and the loser to 400, which stays above zero.
    for (int g = 1; g <= kGames; ++g) ASSERT_TRUE(book(port, g).value("booked", false)) << g;
    ASSERT_EQ(winner.call("lobbyRemoting", "getSelfCoin").message, AmfValue(int32_t(1000 + kStake * kGames)));

    // SIGKILL cannot be caught, so no shutdown code gets to run and what the restart finds was
    // written before. The expected status is 128 + 9 = 137.
    lobby->signal(SIGKILL);
    EXPECT_EQ(lobby->wait(std::chrono::seconds(20)), 128 + SIGKILL);
    // The same directory brings back the same database and secret, so the signer made above still
    // works. The old process has been waited for, so the two do not overlap on the files.
    lobby = std::make_unique<Child>(serverArgs(dir));
    port = lobby->readyPort("lobby");
    ASSERT_GT(port, 0) << lobby->stderrText();

    // The device names are those used before the kill, which is what must lead back to the same
    // two accounts.
    lobbytest::TestDevice winnerAgain(port, "kill-winner"), loserAgain(port, "kill-loser");
    EXPECT_EQ(idOf(winnerAgain), w);
    EXPECT_EQ(winnerAgain.call("lobbyRemoting", "getSelfCoin").message,
              AmfValue(int32_t(1000 + kStake * kGames)));
    EXPECT_EQ(idOf(loserAgain), l);
    EXPECT_EQ(loserAgain.call("lobbyRemoting", "getSelfCoin").message,
              AmfValue(int32_t(1000 - kStake * kGames)));
    // Each booking gave the winner 1 experience point, so the total equals the number of games,
    // 120.
    EXPECT_EQ(winnerAgain.call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->exp, kGames);
    const auto again = book(port, kGames);
    // Game 120 was booked before the kill, so it must be known now. The default is true here, the
    // reverse of the bookings above, so that an answer without the field fails too. Game 121 is
    // new and shows that booking still works.
    EXPECT_FALSE(again.value("booked", true)) << again.dump();
    EXPECT_TRUE(book(port, kGames + 1).value("booked", false));

    lobby->signal(SIGTERM);
    EXPECT_EQ(lobby->wait(std::chrono::seconds(20)), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
