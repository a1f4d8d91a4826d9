// orvanta-lobby started with seeded players answers the leaderboard calls from them.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "../../server/lobby/LobbyTestSupport.h"
#include "ChildProcess.h"
#include "server/lobby/CallArgs.h"

namespace {

using platform::AmfValue;

// The data directory is new, so the boards can be filled from the 30 seeded players and not from
// earlier runs.
TEST(LobbySeedProcess, SeededPlayersFillTheBoards) {
    auto dir = lobbytest::scratchDir("seed-process");
    const std::filesystem::path root(ORVANTA_SOURCE_DIR);
    lobbytest::ChildProcess lobby(ORVANTA_LOBBY_BIN,
                                  {"--port", "0", "--data", (dir / "data").string(), "--config",
                                   (root / "assets/xml/config.xml").string(), "--seed-players", "30"});
    const std::string ready = lobby.firstLine(std::chrono::seconds(20));
    auto j = nlohmann::json::parse(ready, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << ready << lobby.stderrText();
    const int port = j["port"].get<int>();
    lobbytest::TestDevice phone(port, "seed-device");
    // The log-in comes first because the leaderboard calls are made as this user; command 0 marks
    // a call answered without a fault.
    ASSERT_EQ(phone.login().command, 0);
    auto places = phone.call("gameRemoting", "getRankUserPositions");
    ASSERT_EQ(places.command, 0) << places.faultString;
    ASSERT_TRUE(places.message.type() == AmfValue::Type::String);
    // Just the number of separators is checked, not the places between them, so the test does not
    // depend on how the seeded scores turn out.
    EXPECT_EQ(std::count(places.message.asString().begin(), places.message.asString().end(), ';'), 15);
    auto wins = phone.call("gameRemoting", "getRankStrsByType",
                           {AmfValue(int32_t(104)), AmfValue(int32_t(0)), AmfValue(int32_t(100))});
    ASSERT_EQ(wins.command, 0);
    const auto rows = server::CallArgs::texts(wins.message);
    // The range leaves room for seeded players who do not appear on this board; the upper bound is
    // the number given to --seed-players.
    EXPECT_GE(rows.size(), 10u);
    EXPECT_LE(rows.size(), 30u);
    lobby.signal(SIGTERM);
    EXPECT_EQ(lobby.wait(std::chrono::seconds(20)), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
