#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "billiard/controller/game/simmatch/SimMatch.h"

using billiard::SimMatch;
using billiard::SimMatchOptions;

namespace {

std::string fixture(const std::string& name) {
    const char* dir = std::getenv("ORVANTA_FIXTURES");
    std::ifstream in(std::string(dir ? dir : "tests/fixtures") + "/robot/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Twenty whole games from seed 1 end without a stall, each with a verdict, and the output is
// the committed one byte for byte.
TEST(SimMatchTest, TwentyGamesFromSeedOneMatchTheFixture) {
    SimMatchOptions o;
    o.seed = 1;
    o.games = 20;
    const std::string out = SimMatch::run(o);
    auto j = nlohmann::json::parse(out);
    ASSERT_EQ(j["games"].size(), 20u);
    for (const auto& g : j["games"]) {
        EXPECT_FALSE(g.contains("stalled")) << g["seed"];
        EXPECT_TRUE(g["gameOverType"].is_number()) << g["seed"];
        EXPECT_GE(g["winner"].get<int>(), 0) << g["seed"];
        EXPECT_FALSE(g["turns"].empty());
        EXPECT_EQ(g["turns"].back()["next"], -1);
        ASSERT_FALSE(g["sync"].empty()) << g["seed"];
        EXPECT_EQ(g["sync"][0]["type"], 221);
    }
    EXPECT_EQ(j["summary"]["stalled"], 0);
    const std::string expected = fixture("match_seed1_games20.json");
    ASSERT_FALSE(expected.empty()) << "fixture missing";
    EXPECT_TRUE(out == expected) << "output differs from the fixture; when the change of play is intended, rewrite it "
                                    "with: orvanta-sim match --seed 1 --games 20 > tests/fixtures/robot/match_seed1_games20.json";
}

TEST(SimMatchTest, SameSeedSameBytesOtherSeedOtherGame) {
    SimMatchOptions o;
    o.seed = 42;
    o.level = 8;
    const std::string a = SimMatch::run(o);
    EXPECT_EQ(a, SimMatch::run(o));
    o.seed = 43;
    EXPECT_NE(a, SimMatch::run(o));
}

TEST(SimMatchTest, TimeModeRunsTheClockOut) {
    SimMatchOptions o;
    o.seed = 3;
    o.mode = "time";
    auto j = nlohmann::json::parse(SimMatch::run(o));
    const auto& g = j["games"][0];
    EXPECT_FALSE(g.contains("stalled"));
    EXPECT_EQ(g["gameOverType"], 0);
    ASSERT_EQ(g["sync"].size(), 1u);
    EXPECT_EQ(g["sync"][0]["type"], 201);
    for (const auto& t : g["turns"]) EXPECT_EQ(t["shooter"], 0);
}

TEST(SimMatchTest, ArgumentErrors) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--seed", "1"}, true},
        {{"--seed", "1", "--level", "3", "--mode", "time", "--games", "2"}, true},
        {{}, false},
        {{"--seed"}, false},
        {{"--seed", "x"}, false},
        {{"--seed", "-1"}, false},
        {{"--seed", "1", "--mode", "9ball"}, false},
        {{"--seed", "1", "--games", "0"}, false},
        {{"--seed", "1", "--games", "1000"}, true},
        {{"--seed", "1", "--games", "1001"}, false},
        {{"--seed", "1", "--games", "99999999999999999999"}, false},
        {{"--seed", "99999999999999999999"}, false},
        {{"--seed", "1", "--level", "1001"}, false},
        {{"--seed", "1", "--level", "0"}, false},
        {{"--seed", "1", "--bogus", "2"}, false},
    };
    for (const auto& c : cases) {
        std::string err;
        auto o = SimMatch::parseArgs(c.args, err);
        EXPECT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args.back());
        if (!c.ok) {
            EXPECT_FALSE(err.empty());
        }
    }
}

}  // namespace
