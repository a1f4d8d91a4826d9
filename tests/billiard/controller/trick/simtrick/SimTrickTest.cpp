/*
 * Runs tricks from JSON text to JSON verdict through SimTrick::run, and once through TrickJudge
 * directly. Three outcomes must be kept apart: malformed input gives status 2, a line in err and
 * no output; well-formed but refused content gives status 0 with valid false and errors; a judged
 * trick has valid true, and solved tells how its shots ended. Many tests take the straightPot
 * trick and change a part of it, so a different verdict comes from that change. Others compare
 * with or read stored fixture files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "billiard/controller/trick/simtrick/SimTrick.h"
#include "billiard/controller/trick/simtrick/TrickJudge.h"
#include "billiard/utils/GameUtils.h"

using billiard::SimTrick;
using billiard::TrickJudge;
using json = nlohmann::json;

namespace {

// Reads in binary mode, so the comparison by bytes sees the line ends as they are stored. The
// folder comes from an environment variable, or else is tests/fixtures under the working
// directory. A missing file gives an empty string and no error, so callers have to check for that.
std::string fixture(const std::string& name) {
    const char* dir = std::getenv("ORVANTA_FIXTURES");
    std::ifstream in(std::string(dir ? dir : "tests/fixtures") + "/trick/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// For input that must be well-formed: a status other than 0 fails the test and prints err. The
// null json returned then makes a later get<bool>() throw, so the first failure shown is the one
// to read.
json verdict(const std::string& input) {
    auto r = SimTrick::run(input);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? json::parse(r.out) : json();
}

// A small trick: cue ball below ball 1, which lies straight below the top middle pocket.
json straightPot(int power = 70) {
    // y falls towards the top: the cue ball at 250 is struck with velocity (0, -1) at ball 1, 130
    // units away at 120. A braced list becomes a JSON object only when each element is a pair led
    // by a string, else an array, so the single shot needs its extra braces. options is JSON text
    // inside a string, not a nested object.
    return json{{"trickType", 2},
                {"shotLimit", 1},
                {"options", R"({"gb":2,"st":1,"sio":0,"pio":0,"ynm":0})"},
                {"balls",
                 {{{"number", 0}, {"renderType", 1}, {"positionX", 344}, {"positionY", 250}},
                  {{"number", 1}, {"renderType", 1}, {"positionX", 344}, {"positionY", 120}}}},
                {"shots",
                 {{{"plyaerId", 0},
                   {"power", power},
                   {"guideBallPosition", {{"x", 344}, {"y", 250}}},
                   {"velocity", {{"x", 0}, {"y", -1}}},
                   {"guideBallPoint", {{"x", 0}, {"y", 0}}}}}}};
}

}  // namespace

// Each trick type and placement, pot in order, a legacy trick and two failures, played on the
// game's table: the verdicts are the committed ones byte for byte.
TEST(SimTrickTest, FixtureTricksGiveTheCommittedVerdicts) {
    // The solved tricks end with gameOverType 2, the failures with 15 and 12. A failed trick is
    // still valid, since valid speaks of the input and solved of the play.
    struct Case {
        const char* name;
        bool solved;
        int gameOverType;
    };
    const Case cases[] = {
        {"one_ball_fixed", true, 2},   {"all_balls_free", true, 2},
        {"numbered_kitchen", true, 2}, {"in_order_fixed", true, 2},
        {"legacy_free", true, 2},      {"fifteen_balls", true, 2},
        {"wrong_order", false, 15},    {"kitchen_placement_broken", false, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = fixture(std::string(c.name) + "_input.json");
        const std::string expected = fixture(std::string(c.name) + "_expected.json");
        // An empty input would give status 2 below, which looks like a fault of the simulator and
        // not like a missing file.
        ASSERT_FALSE(input.empty()) << "fixture missing";
        auto r = SimTrick::run(input);
        ASSERT_EQ(r.status, 0) << r.err;
        auto v = json::parse(r.out);
        EXPECT_TRUE(v["valid"].get<bool>());
        EXPECT_EQ(v["solved"], c.solved);
        EXPECT_EQ(v["gameOverType"], c.gameOverType);
        // Compares the raw text, so the order of keys and the format of numbers count as well as
        // the values. With EXPECT_TRUE a mismatch prints the message below and not both texts.
        EXPECT_TRUE(r.out == expected)
            << "output differs from the fixture; when the change of play is intended, "
               "rewrite it with: orvanta-sim trick tests/fixtures/trick/"
            << c.name << "_input.json > tests/fixtures/trick/" << c.name << "_expected.json";
    }
}

// The shot field numbers shots from 0, while shotsUsed is a count. targetCount leaves the cue ball
// out, and final lists what is still on the table: just the cue ball, as ball 1 was potted.
TEST(SimTrickTest, AStraightPotIsSolvedAndEveryFieldIsThere) {
    auto v = verdict(straightPot().dump());
    EXPECT_TRUE(v["valid"].get<bool>());
    EXPECT_TRUE(v["solved"].get<bool>());
    EXPECT_EQ(v["targetCount"], 1);
    EXPECT_EQ(v["shotsUsed"], 1);
    EXPECT_EQ(v["unplayedShots"], 0);
    ASSERT_EQ(v["shots"].size(), 1u);
    const auto& s = v["shots"][0];
    EXPECT_EQ(s["shot"], 0);
    EXPECT_TRUE(s["placementOk"].get<bool>());
    EXPECT_EQ(s["firstBallHit"], 1);
    EXPECT_TRUE(s["requiredFirstBall"].is_null());
    EXPECT_EQ(s["pocketed"], json::array({1}));
    EXPECT_EQ(s["gameOverType"], 2);
    ASSERT_EQ(v["final"].size(), 1u);
    EXPECT_EQ(v["final"][0]["number"], 0);
    for (const char* key : {"errors", "warnings", "rules", "ruleCodes", "balls", "ballStr", "shotsStr"})
        EXPECT_TRUE(v.contains(key)) << key;
    EXPECT_FALSE(v["rules"]["freePlacement"].get<bool>());
    // The same input gives the same bytes.
    EXPECT_EQ(SimTrick::run(straightPot().dump()).out, SimTrick::run(straightPot().dump()).out);
}

// gb decides where the cue ball may be put: 2 keeps it on its layout spot, 1 allows the field as
// long as it is clear of cushion and balls, 3 the kitchen. Under 3 even the layout's own spot
// (344, 250) is refused. At (344, 140) it is 20 units from ball 1, which is too close.
TEST(SimTrickTest, PlacementFollowsTheOptions) {
    struct Case {
        const char* options;
        double x, y;
        bool ok;
    };
    const Case cases[] = {
        {R"({"gb":2})", 344, 250, true},   // exactly the layout's
        {R"({"gb":2})", 344, 251, false},  // fixed, moved by one unit
        {R"({"gb":1})", 344, 251, true},   // free in the field
        {R"({"gb":1})", 344, 335, false},  // over the cushion
        {R"({"gb":1})", 344, 140, false},  // on ball 1
        {R"({"gb":3})", 344, 250, false},  // outside the kitchen
        {R"({"gb":3})", 208, 250, true},   // on the kitchen line, a radius inside
        {R"({"gb":3})", 209, 250, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        auto in = straightPot();
        in["options"] = c.options;
        in["shots"][0]["guideBallPosition"] = {{"x", c.x}, {"y", c.y}};
        auto v = verdict(in.dump());
        ASSERT_EQ(v["shots"].size(), 1u);
        EXPECT_EQ(v["shots"][0]["placementOk"], c.ok);
        // An allowed placement is not required to solve the trick: from x 208 the shot goes
        // straight up, and ball 1 at x 344 is not on its line.
        if (!c.ok) {
            EXPECT_FALSE(v["solved"].get<bool>());
        }
    }
}

TEST(SimTrickTest, RefusedContentIsAnErrorAndNothingIsPlayed) {
    // Applies the change to a new straightPot and returns the text, so no case sees the change of
    // another.
    auto with = [](auto change) {
        auto in = straightPot();
        change(in);
        return in.dump();
    };
    struct Case {
        const char* name;
        std::string input;
    };
    const Case cases[] = {
        {"trick type 4", with([](json& j) { j["trickType"] = 4; })},
        {"shot limit 0", with([](json& j) { j["shotLimit"] = 0; })},
        {"two cue balls", with([](json& j) { j["balls"][1]["number"] = 0; })},
        {"no target", with([](json& j) { j["balls"].erase(1); })},
        {"power 200", with([](json& j) { j["shots"][0]["power"] = 200; })},
        {"short layout bytes", with([](json& j) {
             // Names two balls but has 5 bytes where 1 + 18 * 2 = 37 are needed. balls is erased
             // first, because a layout given twice is malformed input with status 2 and not
             // refused content.
             j.erase("balls");
             j["layoutBytes"] = "0200010101";
         })},
        {"negative count", with([](json& j) {
             j.erase("balls");
             // As a signed byte ff is a count of -1.
             j["layoutBytes"] = "ff";
         })},
        {"short shot bytes", with([](json& j) {
             j.erase("shots");
             // One shot of power 0x46, which is 70, but with 3 bytes instead of 67.
             j["shotBytes"] = "010046";
         })},
        {"layout bytes not hexadecimal", with([](json& j) {
             j.erase("balls");
             j["layoutBytes"] = "zz";
         })},
        {"refused shots string", with([](json& j) {
             j.erase("shots");
             j["shotsStr"] = "0;50;00";
         })},
        {"refused balls string", with([](json& j) {
             j.erase("balls");
             j["ballStr"] = "0;1;";
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // verdict also demands status 0: the refusal is told in the verdict's errors, not in err.
        auto v = verdict(c.input);
        EXPECT_FALSE(v["valid"].get<bool>());
        EXPECT_FALSE(v["errors"].empty());
        EXPECT_FALSE(v["solved"].get<bool>());
        EXPECT_TRUE(v["shots"].empty());
        EXPECT_EQ(v["shotsUsed"], 0);
    }
}

// A warning leaves valid true, and the shots are still played. The expected words must be in the
// first warning, as the others are not looked at.
TEST(SimTrickTest, WarningsDoNotStopTheJudge) {
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        const char* words;
    };
    const Case cases[] = {
        {"options not JSON", [](json& j) { j["options"] = "gb=2"; }, "not JSON"},
        {"overlapping balls",
         [](json& j) {
             // The two balls are 10 units apart, less than a ball's width, and far from the shot's
             // line at x 344. They leave out renderType, which the input may do.
             j["balls"].push_back({{"number", 2}, {"positionX", 600}, {"positionY", 100}});
             j["balls"].push_back({{"number", 3}, {"positionX", 610}, {"positionY", 100}});
         },
         "overlap"},
        {"ball over the cushion",
         [](json& j) {
             j["balls"].push_back({{"number", 2}, {"positionX", 600}, {"positionY", 40}});
         },
         "outside the field"},
        {"shot limit above the targets", [](json& j) { j["shotLimit"] = 3; }, "above"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = straightPot();
        c.change(in);
        auto v = verdict(in.dump());
        EXPECT_TRUE(v["valid"].get<bool>());
        ASSERT_FALSE(v["warnings"].empty());
        EXPECT_NE(v["warnings"][0].get<std::string>().find(c.words), std::string::npos) << v["warnings"];
        EXPECT_FALSE(v["shots"].empty());
    }
}

TEST(SimTrickTest, ShotsLeftOverOrRunningOutAreReported) {
    // Without shots: checked, nothing played, not solved.
    auto none = straightPot();
    // Shots may be missing, a layout may not. The verdict then ends with gameOverType 1, as it
    // does below when the shots run out.
    none.erase("shots");
    auto v = verdict(none.dump());
    EXPECT_TRUE(v["valid"].get<bool>());
    EXPECT_FALSE(v["solved"].get<bool>());
    EXPECT_TRUE(v["shots"].empty());
    EXPECT_EQ(v["gameOverType"], 1);

    // A second shot after the finish is never played.
    auto extra = straightPot();
    extra["shotLimit"] = 2;
    // The first shot pots the one target, so its copy is counted in unplayedShots and not in
    // shotsUsed.
    extra["shots"].push_back(extra["shots"][0]);
    v = verdict(extra.dump());
    EXPECT_TRUE(v["solved"].get<bool>());
    EXPECT_EQ(v["shotsUsed"], 1);
    EXPECT_EQ(v["unplayedShots"], 1);

    // Too soft to reach the ball, with shots to spare: the replay ends when its shots run out.
    auto soft = straightPot(3);
    soft["shotLimit"] = 1;
    // A second target, so that the limit of 2 is not above the number of targets and the trick
    // still has a shot to spare after the soft one.
    soft["balls"].push_back({{"number", 2}, {"positionX", 600}, {"positionY", 300}});
    soft["shotLimit"] = 2;
    v = verdict(soft.dump());
    EXPECT_FALSE(v["solved"].get<bool>());
    EXPECT_EQ(v["gameOverType"], 1);
    EXPECT_EQ(v["shotsUsed"], 1);
    EXPECT_EQ(v["unplayedShots"], 0);
}

// These inputs fail before there is a trick to judge: text that is no JSON object, fields that are
// missing or of the wrong type, a layout given twice or not at all. err must hold no line break,
// not even at its end.
TEST(SimTrickTest, MalformedInputIsOneLineAndStatusTwo) {
    auto both = straightPot();
    both["ballStr"] = "0;1;";
    auto noLayout = straightPot();
    noLayout.erase("balls");
    auto textType = straightPot();
    textType["trickType"] = "2";
    auto badShot = straightPot();
    badShot["shots"][0]["velocity"] = 1;
    const std::string cases[] = {
        "", "{", "[1]", "{\"trickType\":2}", both.dump(), noLayout.dump(), textType.dump(), badShot.dump()};
    for (const auto& input : cases) {
        auto r = SimTrick::run(input);
        EXPECT_EQ(r.status, 2) << input;
        EXPECT_FALSE(r.err.empty()) << input;
        EXPECT_EQ(r.err.find('\n'), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
}

// Fills the judge's own records by hand, so the judging is checked without SimTrick's reading of
// the input.
TEST(SimTrickTest, TheJudgeTakesRecordsAsTheGameKeepsThem) {
    const std::string input = fixture("all_balls_free_input.json");
    ASSERT_FALSE(input.empty());
    auto in = json::parse(input);
    billiard::TrickJudgeInput t;
    t.trickType = in["trickType"];
    t.shotLimit = in["shotLimit"];
    t.options = in["options"];
    for (const auto& b : in["balls"]) {
        billiard::BallSimpleDataVo s;
        s.number = b["number"];
        s.renderType = b["renderType"];
        s.state = 1;
        s.positionX = b["positionX"];
        s.positionY = b["positionY"];
        t.layout.push_back(s);
    }
    for (const auto& s : in["shots"]) {
        billiard::HittingBallVo h;
        // Power, position and direction are copied; the other fields of the shot keep their
        // defaults.
        h.power = s["power"];
        h.guideBallPosition = {s["guideBallPosition"]["x"], s["guideBallPosition"]["y"]};
        h.velocity = {s["velocity"]["x"], s["velocity"]["y"]};
        t.shots.push_back(h);
    }
    auto r = TrickJudge::judge(t);
    EXPECT_TRUE(r.solved);
    EXPECT_EQ(r.shotsUsed, 3);
    // Its own struck shots judge the same.
    auto again = TrickJudge::judge(t.trickType, t.shotLimit, t.options, r.ballStr, r.shotsStr);
    EXPECT_TRUE(again.solved);
    EXPECT_EQ(again.shotsStr, r.shotsStr);
}
