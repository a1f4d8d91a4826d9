#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameTrickJudge.h"
#include "billiard/controller/trick/simtrick/SimTrick.h"

namespace {

// A committed trick with its solution, as the lobby stores them: the balls and shots strings the
// judge printed.
struct Stored {
    server::TrickSolutionJudge::Trick trick;
    std::string shotsStr;
};

Stored stored(const std::string& name) {
    const char* dir = std::getenv("ORVANTA_FIXTURES");
    std::ifstream in(std::string(dir ? dir : "tests/fixtures") + "/trick/" + name + "_input.json");
    std::stringstream ss;
    ss << in.rdbuf();
    auto input = nlohmann::json::parse(ss.str());
    auto verdict = nlohmann::json::parse(billiard::SimTrick::run(ss.str()).out);
    Stored s;
    s.trick.trickType = input["trickType"];
    s.trick.shotLimit = input["shotLimit"];
    s.trick.options = input["options"];
    s.trick.ballsStr = verdict["ballStr"];
    s.shotsStr = verdict["shotsStr"];
    return s;
}

TEST(GameTrickJudge, SolvingShotsPassAndOthersDoNot) {
    lobbyapp::GameTrickJudge judge;
    auto s = stored("all_balls_free");
    EXPECT_TRUE(judge.solves(s.trick, s.shotsStr));
    EXPECT_FALSE(judge.solves(s.trick, ""));
    EXPECT_FALSE(judge.solves(s.trick, "not shots"));
    auto tighter = s.trick;
    tighter.shotLimit = 2;
    EXPECT_FALSE(judge.solves(tighter, s.shotsStr));
    auto broken = s.trick;
    broken.ballsStr = "0;1;";
    EXPECT_FALSE(judge.solves(broken, s.shotsStr));
}

}  // namespace
