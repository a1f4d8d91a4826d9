/*
 * Runs SimCli in-process on JSON text and compares the returned status, out and err with what the
 * command should give. Two tests replay committed fixtures byte for byte; with
 * ORVANTA_UPDATE_FIXTURES set they first rewrite those files, and buildRackInput then plays a
 * seeded game to produce the rack input. The remaining tests feed small literal inputs covering
 * refusals, size limits, number formatting and state carried from one run to the next. Refused
 * input is expected to give status 2 with a message in err, and a successful run gives status 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SimCli.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "common/math/DetTrig.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using orvanta_sim::SimCli;

namespace {

// ORVANTA_FIXTURES replaces the whole fixtures directory, not the "sim" part: with it set to
// /tmp/f, "aim_input.json" resolves to /tmp/f/sim/aim_input.json. Without it the path is built
// into the binary from the source directory.
std::string fixture(const std::string& name) {
    const char* dir = std::getenv("ORVANTA_FIXTURES");
    return std::string(dir ? dir : ORVANTA_SOURCE_DIR "/tests/fixtures") + "/sim/" + name;
}

// Binary mode keeps line endings as stored, which the byte comparisons depend on. A file that
// cannot be opened yields an empty string rather than an error, so the fixture tests assert that
// the text they compare against is not empty.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string num(double v) {
    // Negative zero also compares equal to 0, so it is written as "0" and not "-0".
    if (v == 0) return "0";
    char buf[64];
    // Without a precision, to_chars gives the shortest text that parses back to the same double,
    // so a shot read from the fixture is exactly the one simulated here. 0.05 becomes "0.05", and
    // 64 characters are ample for that form.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string pointJson(const common::Vector2D& p) {
    return "{\"x\": " + num(p.x) + ", \"y\": " + num(p.y) + "}";
}

// Writes the input of the rack fixture: a seeded rack, a break and further shots, each aimed at
// an object ball from wherever the cue ball came to rest (ball in hand from a free spot).
std::string buildRackInput(std::uint64_t seed, int furtherShots) {
    billiard::TableWorld world;
    world.setTableConfig(std::make_shared<Table01Config>());
    world.setBallConfig(std::make_shared<Ball01Config>(0));
    common::SeededRandom rackRng(seed);
    // The rack has a generator of its own, so the number of draws it takes cannot shift the random
    // numbers used for the shots.
    BallsDataVo vo = uitls::BallUtils::init8Balls(world, nullptr, &rackRng);
    std::vector<BallSimpleDataVo> layout;
    for (auto& b : vo.balls) layout.push_back({b->number(), 1, 1, b->positionX(), b->positionY()});
    // The cue ball of the layout is placed here at a fixed spot; the one init8Balls made is only
    // released. The break below is struck from y 190.5, slightly off this resting place.
    layout.push_back({0, 1, 1, 162, 189});
    // The layout already holds plain numbers copied from these balls, so they can go back to the
    // world before the simulation uses it.
    world.releaseBallDatas(vo.balls);
    world.releaseBallData(vo.guideBall);

    // A second seed derived from the first: 2026 gives 2026 * 7919 + 1 = 16043895. The same seed
    // therefore reproduces both the rack and the shots.
    common::SeededRandom rng(seed * 7919 + 1);
    std::vector<HittingBallVo> shots;
    HittingBallVo brk;
    brk.guideBallPosition = {162, 190.5};
    brk.velocity = {1, 0};
    brk.power = 150;
    brk.guideBallPoint = {0.05, -0.3};
    shots.push_back(brk);
    // The result gives the resting positions from which the next shot is aimed.
    std::vector<BallSimpleDataVo> now = SimCollisionEngine::run(world, layout, shots).balls;
    // The break counts as one entry, so 24 further shots means looping until the list holds 25,
    // unless the early stop below comes first.
    while (static_cast<int>(shots.size()) < furtherShots + 1) {
        uitls::BallUtils::initBallsFromBallSimpleDatas(world, now);
        BallPtr cue;
        for (auto& b : world.balls)
            if (b->number() == 0) cue = b;
        // No ball 0 in the result means the cue ball went down. A new one is put near the middle
        // and then shifted by moveBallVaildPosition, which needs the other balls in the world to
        // find a free place.
        if (!cue) {
            cue = world.getBallData(0, 12);
            cue->setState(1);
            cue->setPosition(313, 193);
            world.addBalls({cue});
            uitls::BallUtils::moveBallVaildPosition(world, *cue);
        }
        BallPtr target = uitls::BallUtils::getNearestBall(world, *cue);
        HittingBallVo r;
        r.guideBallPosition = cue->positionClone();
        double ang;
        // With nothing left to aim at, the shot goes in a random direction over the full circle
        // instead.
        if (target) {
            ang = std::atan2(target->positionY() - cue->positionY(), target->positionX() - cue->positionX());
            // The aim is off by up to 0.1 radian either way: a draw of 0.75 adds 0.05. Going
            // through float drops the low bits of the angle before the direction is computed from
            // it.
            ang = static_cast<double>(static_cast<float>(ang + (rng.next() - 0.5) * 0.2));
        } else {
            ang = rng.next() * 6.283185307179586;
        }
        // Cosine and sine of one angle give a vector of length 1, which the input must have: the
        // "shot not unit" case below is refused.
        r.velocity = {common::DetTrig::cos(ang), common::DetTrig::sin(ang)};
        // For draws in [0, 1) the cast truncates to 0 to 109, so the power is a whole number from
        // 30 to 139.
        r.power = 30 + static_cast<int>(rng.next() * 110);
        // Rounded down to hundredths: a draw of 0.754 gives 25.4, then 25, then 0.25. Both parts
        // stay within half a unit of the centre, inside the spin limit. The braces fix the order
        // of the two draws, x before y, so the sequence is repeatable.
        r.guideBallPoint = {std::floor((rng.next() - 0.5) * 100) / 100,
                            std::floor((rng.next() - 0.5) * 100) / 100};
        // Turns alternate by position in the list: the first shot after the break gets 1, the next
        // 0.
        r.plyaerId = static_cast<int>(shots.size() % 2);
        // Must come after the last use of cue and target, and before the engine fills the same
        // world again.
        world.releaseAllBalls();
        shots.push_back(r);
        // Replays the whole game from the original layout each time, not just the new shot, so the
        // positions are those a replay of the finished input reaches at this point.
        now = SimCollisionEngine::run(world, layout, shots).balls;
        if (now.size() <= 3) break;
    }
    std::string o = "{\n  \"rack\": {\"seed\": " + std::to_string(seed) + "},\n  \"shots\": [";
    for (size_t i = 0; i < shots.size(); ++i) {
        const HittingBallVo& r = shots[i];
        o += i ? ",\n    " : "\n    ";
        o += "{\"plyaerId\": " + std::to_string(r.plyaerId) + ", \"power\": " + std::to_string(r.power) +
             ", \"guideBallPosition\": " + pointJson(r.guideBallPosition) +
             ", \"velocity\": " + pointJson(r.velocity) +
             ", \"guideBallPoint\": " + pointJson(r.guideBallPoint) + "}";
    }
    o += "\n  ]\n}\n";
    return o;
}

TEST(SimCliFixture, RackBreakAndShotsMatchTheCommittedOutputInBothModes) {
    const std::string inPath = fixture("rack_break_input.json");
    const std::string outPath = fixture("rack_break_expected.json");
    // Updating writes both files first and then falls through to the normal checks. The table run
    // is thus still compared with output that resim has just produced.
    if (std::getenv("ORVANTA_UPDATE_FIXTURES")) {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the next line reads it back.
        std::ofstream(inPath, std::ios::binary) << buildRackInput(2026, 24);
        auto r = SimCli::run("resim", readFile(inPath));
        ASSERT_EQ(r.status, 0) << r.err;
        std::ofstream(outPath, std::ios::binary) << r.out;
    }
    const std::string input = readFile(inPath);
    const std::string expected = readFile(outPath);
    ASSERT_FALSE(input.empty()) << inPath;
    ASSERT_FALSE(expected.empty()) << outPath;
    auto resim = SimCli::run("resim", input);
    ASSERT_EQ(resim.status, 0) << resim.err;
    EXPECT_EQ(resim.out, expected);
    auto table = SimCli::run("table", input);
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out, expected);
    // The fixture is a real game: a break, more than twenty shots, balls dropping.
    EXPECT_GE(std::count(input.begin(), input.end(), '\n'), 24);
    // Counts the balls listed in the output by their "number" key. A full set with the cue ball is
    // 16, so fewer shows that at least one dropped.
    size_t left = 0;
    for (size_t p = expected.find("\"number\""); p != std::string::npos;
         p = expected.find("\"number\"", p + 1))
        ++left;
    EXPECT_LT(left, 16u);
}

TEST(SimCliFixture, AimMatchesTheCommittedOutputAndRepeats) {
    const std::string input = readFile(fixture("aim_input.json"));
    // Only the expected output is regenerated here; aim_input.json is read and never written.
    if (std::getenv("ORVANTA_UPDATE_FIXTURES")) {
        auto r = SimCli::run("aim", input);
        ASSERT_EQ(r.status, 0) << r.err;
        std::ofstream(fixture("aim_expected.json"), std::ios::binary) << r.out;
    }
    const std::string expected = readFile(fixture("aim_expected.json"));
    ASSERT_FALSE(expected.empty());
    auto a = SimCli::run("aim", input);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, expected);
    // Keeps the fixture meaningful: a regenerated output in which no ball is aimed at would still
    // match itself, but fails here.
    EXPECT_NE(expected.find("\"aimBall\": true"), std::string::npos);
    // A second run after another prediction gives the same bytes.
    SimCli::run(
        "aim",
        R"({"balls": [{"number": 0, "positionX": 300, "positionY": 100}], "direction": {"x": 0, "y": 1}, "power": 10})");
    EXPECT_EQ(SimCli::run("aim", input).out, expected);
}

TEST(SimCli, AimRejectsBadInput) {
    const std::string balls = R"("balls": [{"number": 0, "positionX": 300, "positionY": 100}])";
    // Each entry spoils one thing in an otherwise acceptable request: no direction, a direction of
    // length 2, negative power, a zero step, spin of length 2, a string for a flag, an array for a
    // point, and no balls.
    const std::string cases[] = {
        "{" + balls + R"(, "power": 10})",
        "{" + balls + R"(, "direction": {"x": 2, "y": 0}, "power": 10})",
        "{" + balls + R"(, "direction": {"x": 1, "y": 0}, "power": -3})",
        "{" + balls + R"(, "direction": {"x": 1, "y": 0}, "power": 3, "step": 0})",
        "{" + balls + R"(, "direction": {"x": 1, "y": 0}, "power": 3, "spin": {"x": 2, "y": 0}})",
        "{" + balls + R"(, "direction": {"x": 1, "y": 0}, "power": 3, "guideStarWithTarget": "yes"})",
        "{" + balls + R"(, "direction": {"x": 1, "y": 0}, "power": 3, "cueBall": [1, 2]})",
        R"({"balls": [], "direction": {"x": 1, "y": 0}, "power": 3})",
    };
    for (const auto& c : cases) {
        auto r = SimCli::run("aim", c);
        EXPECT_EQ(r.status, 2) << c;
        EXPECT_FALSE(r.err.empty()) << c;
        // the check alone refuses it with the same words
        EXPECT_EQ(SimCli::check("aim", c).err, r.err) << c;
    }
}

TEST(SimCli, BadInputIsOneLineAndStatusTwo) {
    const std::string okShot =
        R"({"power": 50, "velocity": {"x": 1, "y": 0}, "guideBallPosition": {"x": 200, "y": 200}})";
    const std::string okBalls = R"("balls": [{"number": 0, "positionX": 200, "positionY": 200}])";
    // Each case pairs a command with one defect, and what names it in failure messages. "spin
    // outside" uses (1, 1), where each part is within 1 but the length is about 1.41.
    struct Case {
        const char* what;
        std::string command;
        std::string input;
    } cases[] = {
        {"malformed", "resim", "{\"balls\": ["},
        {"not an object", "resim", "[1, 2]"},
        {"unknown command", "fly", "{" + okBalls + ", \"shots\": [" + okShot + "]}"},
        {"no layout", "resim", "{\"shots\": [" + okShot + "]}"},
        {"both layouts", "resim", "{" + okBalls + ", \"rack\": {\"seed\": 1}, \"shots\": [" + okShot + "]}"},
        {"string number", "resim",
         R"({"balls": [{"number": "0", "positionX": 1, "positionY": 2}], "shots": [)" + okShot + "]}"},
        {"negative seed", "resim", "{\"rack\": {\"seed\": -4}, \"shots\": [" + okShot + "]}"},
        {"no shots", "table", "{" + okBalls + ", \"shots\": []}"},
        {"shot not unit", "resim",
         "{" + okBalls +
             R"(, "shots": [{"power": 50, "velocity": {"x": 3, "y": 0}, "guideBallPosition": {"x": 200, "y": 200}}]})"},
        {"power too big", "table",
         "{" + okBalls +
             R"(, "shots": [{"power": 1e12, "velocity": {"x": 1, "y": 0}, "guideBallPosition": {"x": 200, "y": 200}}]})"},
        {"spin outside", "resim",
         "{" + okBalls +
             R"(, "shots": [{"power": 5, "velocity": {"x": 1, "y": 0}, "guideBallPosition": {"x": 200, "y": 200}, "guideBallPoint": {"x": 1, "y": 1}}]})"},
        {"point not object", "resim",
         "{" + okBalls +
             R"(, "shots": [{"power": 5, "velocity": [1, 0], "guideBallPosition": {"x": 200, "y": 200}}]})"},
        {"no cue ball", "resim",
         R"({"balls": [{"number": 3, "positionX": 1, "positionY": 2}], "shots": [)" + okShot + "]}"},
        {"wrong bool", "resim",
         "{" + okBalls +
             R"(, "shots": [{"power": 5, "isFreeBall": 1, "velocity": {"x": 1, "y": 0}, "guideBallPosition": {"x": 200, "y": 200}}]})"},
    };
    for (const auto& c : cases) {
        auto r = SimCli::run(c.command, c.input);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_FALSE(r.err.empty()) << c.what;
        EXPECT_EQ(r.err.find('\n'), std::string::npos) << c.what;
        EXPECT_TRUE(r.out.empty()) << c.what;
        // check must agree with run on both status and message, so a caller can refuse input
        // without simulating it.
        const auto checked = SimCli::check(c.command, c.input);
        EXPECT_EQ(checked.status, 2) << c.what;
        EXPECT_EQ(checked.err, r.err) << c.what;
    }
    // The control for the cases above: the shared balls and shot pass unaltered, so the refusals
    // come from the part each case changes. A successful check still returns no output.
    auto fine = SimCli::run("resim", "{" + okBalls + ", \"shots\": [" + okShot + "]}");
    EXPECT_EQ(fine.status, 0) << fine.err;
    auto checked = SimCli::check("resim", "{" + okBalls + ", \"shots\": [" + okShot + "]}");
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_TRUE(checked.out.empty());
}

TEST(SimCli, PlainBallsKeepTheirLayoutNumbersRunAfterRun) {
    // Red and yellow balls share one pool whatever their number; the second run reuses the first
    // run's red ball 3 for its red ball 7.
    auto input = [](int number) {
        return R"({"balls": [{"number": 0, "positionX": 100, "positionY": 100}, {"number": )" +
               std::to_string(number) +
               R"(, "renderType": 2, "positionX": 300, "positionY": 300}], "shots": [{"power": 1, )"
               R"("velocity": {"x": 1, "y": 0}, "guideBallPosition": {"x": 100, "y": 100}}]})";
    };
    for (const char* command : {"table", "resim"}) {
        // This run only leaves a ball numbered 3 behind for reuse; the assertions concern the run
        // after it.
        ASSERT_EQ(SimCli::run(command, input(3)).status, 0) << command;
        auto r = SimCli::run(command, input(7));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("{\"number\": 7, \"state\": 1, \"renderType\": 2"), std::string::npos)
            << command << r.out;
        EXPECT_EQ(r.out, SimCli::run("resim", input(7)).out) << command;
    }
    // Ball 9 lies straight ahead of the cue ball, at (200, 100) from (100, 100) along (1, 0), so
    // it is the ball hit. The earlier aim with ball 4 of the same render type leaves a pooled ball
    // whose old number must not show.
    const std::string aimInput =
        R"({"balls": [{"number": 0, "positionX": 100, "positionY": 100}, {"number": 9, "renderType": 3, )"
        R"("positionX": 200, "positionY": 100}], "direction": {"x": 1, "y": 0}, "power": 0})";
    ASSERT_EQ(SimCli::run("aim", R"({"balls": [{"number": 0, "positionX": 100, "positionY": 100}, )"
                                 R"({"number": 4, "renderType": 3, "positionX": 300, "positionY": 300}], )"
                                 R"("direction": {"x": 1, "y": 0}, "power": 0})")
                  .status,
              0);
    auto a = SimCli::run("aim", aimInput);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("\"hitBallNumber\": 9,"), std::string::npos) << a.out;
}

// Ball 5 enters with state 2, so it must be absent both from the pocketed list and from the balls
// in the output.
TEST(SimCli, ABallAlreadyInAPocketIsNotReportedAsPocketedByTheShot) {
    const std::string input =
        R"({"balls": [{"number": 0, "positionX": 100, "positionY": 100}, )"
        R"({"number": 5, "state": 2, "positionX": 28, "positionY": 29}], "shots": [{"power": 1, )"
        R"("velocity": {"x": 1, "y": 0}, "guideBallPosition": {"x": 100, "y": 100}}]})";
    for (const char* command : {"resim", "table"}) {
        auto r = SimCli::run(command, input);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\"pocketed\": []"), std::string::npos) << command << r.out;
        EXPECT_EQ(r.out.find("\"number\": 5"), std::string::npos) << command << r.out;
    }
}

TEST(SimCli, OversizedInputsAreRefused) {
    const std::string okShot =
        R"({"power": 0, "velocity": {"x": 1, "y": 0}, "guideBallPosition": {"x": 200, "y": 200}})";
    std::string shots = okShot;
    // Starts from one shot and appends MAX_SHOTS more, which is exactly one over the limit.
    for (std::size_t i = 0; i < SimCli::MAX_SHOTS; ++i) shots += ", " + okShot;
    const std::string tooMany =
        R"({"balls": [{"number": 0, "positionX": 200, "positionY": 200}], "shots": [)" + shots + "]}";
    auto r = SimCli::run("resim", tooMany);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("shots"), std::string::npos) << r.err;
    // Whitespace alone past the limit: refused before any parsing.
    std::string huge(SimCli::MAX_INPUT_BYTES + 1, ' ');
    // An opening brace makes this look like the start of an object. The word "larger" in the
    // message then shows that the size, not the broken JSON, caused the refusal.
    huge[0] = '{';
    auto h = SimCli::run("resim", huge);
    EXPECT_EQ(h.status, 2);
    EXPECT_NE(h.err.find("larger"), std::string::npos) << h.err;
}

// The shot runs straight along y, so x must come back as 100.1 with no trailing digits. Ball 4 is
// out of its way and prints whole numbers without a decimal point.
TEST(SimCli, ShortestRoundTripNumbers) {
    auto r = SimCli::run(
        "resim",
        R"({"balls": [{"number": 0, "positionX": 100.1, "positionY": 200}, )"
        R"({"number": 4, "positionX": 600, "positionY": 300}], )"
        R"("shots": [{"power": 1, "velocity": {"x": 0, "y": -1}, "guideBallPosition": {"x": 100.1, "y": 200}}]})");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"positionX\": 100.1,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(
                  "{\"number\": 4, \"state\": 1, \"renderType\": 1, \"positionX\": 600, \"positionY\": 300}"),
              std::string::npos)
        << r.out;
}

}  // namespace
