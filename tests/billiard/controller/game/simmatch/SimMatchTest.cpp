/*
 * Plays whole simulated games from a seed and checks the JSON text they produce. Options go into
 * SimMatch::run, which returns the text or writes it to a stream while handing per-turn facts to a
 * callback; the tests parse the text and compare it with a stored fixture, with those facts and
 * with a physics replay of each shot. Further tests cover repeatability for one seed, the time
 * mode and the bounds of the command-line arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/game/simmatch/SimMatch.h"

using billiard::SimMatch;
using billiard::SimMatchOptions;
using billiard::SimTurnFacts;

namespace {

// Reads in binary mode so that line endings survive for the byte comparison. A file that cannot be
// opened gives an empty string rather than an error, so callers must check for that. Without the
// environment variable the path is relative to the working directory.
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
        // The closing turn names no next shooter, which is written as -1.
        EXPECT_EQ(g["turns"].back()["next"], -1);
        ASSERT_FALSE(g["sync"].empty()) << g["seed"];
        EXPECT_EQ(g["sync"][0]["type"], 221);
    }
    EXPECT_EQ(j["summary"]["stalled"], 0);
    const std::string expected = fixture("match_seed1_games20.json");
    ASSERT_FALSE(expected.empty()) << "fixture missing";
    EXPECT_TRUE(out == expected)
        << "output differs from the fixture; when the change of play is intended, rewrite it "
           "with: orvanta-sim match --seed 1 --games 20 > tests/fixtures/robot/match_seed1_games20.json";
}

// Every turn's `pocketed` is every ball that dropped on that shot: the object balls the game filed,
// in the game's order, the cue ball exactly when the game saw the scratch, and the balls a replay
// of the recorded shot from the table as it was struck sends down. The last drop of a shot ends
// the shot, so a trace that hears it after the rest loses it.
TEST(SimMatchTest, EveryTurnListsTheDropsTheGameFiledAndTheReplayMakes) {
    SimMatchOptions o;
    o.seed = 1000;
    o.games = 200;
    // Keyed by seed and position in the turn list. The lookup below uses the array index i for
    // this, not the turn number printed in the JSON.
    std::map<std::pair<std::uint64_t, std::size_t>, SimTurnFacts> facts;
    std::ostringstream out;
    SimMatch::run(o, out, [&facts](const SimTurnFacts& f) { facts[{f.seed, f.turnIndex}] = f; });
    const auto j = nlohmann::json::parse(out.str());
    ASSERT_EQ(j["games"].size(), 200u);

    // The replay takes its geometry from the shared table, so both configurations must be in place
    // before the first call to the engine.
    billiard::gameTable().setTableConfig(std::make_shared<billiard::Table01Config>());
    billiard::gameTable().setBallConfig(std::make_shared<billiard::Ball01Config>());
    std::size_t turns = 0, drops = 0, scratches = 0;
    for (const auto& g : j["games"]) {
        const auto seed = g["seed"].get<std::uint64_t>();
        for (std::size_t i = 0; i < g["turns"].size(); ++i) {
            const auto& t = g["turns"][i];
            const auto it = facts.find({seed, i});
            ASSERT_NE(it, facts.end()) << "seed " << seed << " turn " << t["turn"];
            const SimTurnFacts& f = it->second;
            const auto listed = t["pocketed"].get<std::vector<int>>();
            std::vector<int> objects;
            std::copy_if(listed.begin(), listed.end(), std::back_inserter(objects),
                         [](int b) { return b != 0; });
            const auto cues = std::count(listed.begin(), listed.end(), 0);
            const std::string where = "seed " + std::to_string(seed) + " turn " + t["turn"].dump();
            // Compared unsorted on purpose: the order of the filed balls is part of the check. The
            // cue ball, number 0, was taken out first because it is counted separately.
            EXPECT_EQ(objects, f.filed) << where;
            EXPECT_EQ(cues, f.cueBallPocketed ? 1 : 0) << where;
            // Bit 0 of the fault mask must be set exactly when the cue ball dropped.
            EXPECT_EQ((t["faults"].get<int>() & 1) != 0, cues == 1) << where;
            ASSERT_TRUE(f.shot) << where;
            const auto replay = billiard::SimCollisionEngine::run(billiard::gameTable(), f.layout, {*f.shot});
            ASSERT_TRUE(replay.ok) << where << ": " << replay.error;
            // Both lists are sorted because this step compares which balls dropped, not their
            // order. Unlike the filed list, the listed balls here still include the cue ball.
            auto replayed = replay.shots.at(0).pocketed;
            auto sorted = listed;
            std::sort(replayed.begin(), replayed.end());
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, replayed) << where;
            ++turns;
            drops += listed.size();
            scratches += static_cast<std::size_t>(cues);
        }
    }
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    // Each turn has already found its facts, so equal counts show that no facts were reported for
    // a turn missing from the JSON.
    EXPECT_EQ(turns, facts.size());
    // Guards against a run in which the checks above pass on empty lists. The division is whole:
    // 100 turns need at least 34 drops.
    EXPECT_GT(drops, turns / 3) << "the games pot";
    EXPECT_GT(scratches, 0u) << "some scratch";
}

TEST(SimMatchTest, SameSeedSameBytesOtherSeedOtherGame) {
    SimMatchOptions o;
    o.seed = 42;
    o.level = 8;
    const std::string a = SimMatch::run(o);
    EXPECT_EQ(a, SimMatch::run(o));
    // The level stays at 8, so a difference can come from the seed alone.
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
    // A timed game leaves one sync entry, and role 0 takes each of its turns.
    ASSERT_EQ(g["sync"].size(), 1u);
    EXPECT_EQ(g["sync"][0]["type"], 201);
    for (const auto& t : g["turns"]) EXPECT_EQ(t["shooter"], 0);
}

TEST(SimMatchTest, ArgumentErrors) {
    // The pairs around a limit matter most: 1000 games pass and 1001 fail, level 0 and level 1001
    // both fail. The twenty-digit number is larger than an unsigned 64-bit integer can hold, so it
    // must be refused and not wrapped.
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
        // A refusal must also explain itself, since the caller gets no options back.
        if (!c.ok) {
            EXPECT_FALSE(err.empty());
        }
    }
}

}  // namespace
