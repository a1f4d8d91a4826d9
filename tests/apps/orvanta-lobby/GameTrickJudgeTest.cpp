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

namespace {

nlohmann::json devTricks() {
    std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/apps/orvanta-lobby/dev-tricks.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

}  // namespace

// The development server's tricks come with stored solutions (bought, watched and replayed in
// `make run`): each must be one the lobby's own judge accepts, or a watched solution plays a
// failure and a later edit of the file goes unnoticed.
TEST(GameTrickJudge, EverySeededSolutionSolvesItsTrick) {
    const auto seeded = devTricks();
    ASSERT_TRUE(seeded.is_object() && seeded.contains("tricks")) << "dev-tricks.json does not read";
    lobbyapp::GameTrickJudge judge;
    int judged = 0;
    for (const auto& t : seeded["tricks"]) {
        const std::string shots = t.value("shotsStr", "");
        if (shots.empty()) continue;
        SCOPED_TRACE(t.value("key", "?"));
        server::TrickSolutionJudge::Trick trick;
        trick.trickType = t.value("trickType", 0);
        trick.shotLimit = t.value("shotLimit", 0);
        trick.options = t.value("options", "");
        trick.ballsStr = t.value("ballsStr", "");
        EXPECT_TRUE(judge.solves(trick, shots));
        ++judged;
    }
    EXPECT_GE(judged, 8) << "every kind of seeded trick carries a solution";
}
