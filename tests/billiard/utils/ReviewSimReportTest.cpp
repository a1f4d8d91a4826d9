/*
 * Checks ReviewSimReport::run, which turns a stored review, given as JSON text, into a status, an
 * error text and a report text. Two tests compare whole reports byte for byte with fixture files
 * and then look into the parsed report; the others alter a stored input or build a two-stroke game
 * in memory. The first test's input can be rebuilt from a rack game by simulating its shots and
 * writing the outcome in the review text format. That building works on the shared
 * billiard::gameTable(), so the table and ball configs are set before balls are racked or
 * simulated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/game/RecordStrings.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewSimReport.h"
#include "billiard/utils/ReviewUtils.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;

namespace {

// The "/tests/fixtures" suffix is joined to the source directory at compile time and so belongs to
// the fallback alone: ORVANTA_FIXTURES has to name the fixtures directory itself.
std::string fixture(const std::string& name) {
    const char* dir = std::getenv("ORVANTA_FIXTURES");
    return std::string(dir ? dir : ORVANTA_SOURCE_DIR "/tests/fixtures") + "/" + name;
}

// Binary mode keeps line ends as stored, which the byte comparisons rely on. A file that cannot be
// opened gives an empty string and no error, hence the emptiness checks in the tests.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A stored review of the committed rack game: its layout and shots, numbered as turns with turn
// 7 timed out, the pocket entries the re-simulation gives and clips on the shots that potted.
std::string buildReviewInput() {
    billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
    billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>(0));
    const auto rack = nlohmann::json::parse(readFile(fixture("sim/rack_break_input.json")));
    common::SeededRandom rackRng(rack["rack"]["seed"].get<std::uint64_t>());
    // The generator is seeded from the rack file, so rebuilding the input racks the balls by the
    // same random sequence.
    BallsDataVo vo = uitls::BallUtils::init8Balls(billiard::gameTable(), nullptr, &rackRng);
    std::vector<BallSimpleDataVo> layout;
    for (auto& b : vo.balls) layout.push_back({b->number(), 1, 1, b->positionX(), b->positionY()});
    // The cue ball is held apart in vo.guideBall, so it is not among the balls copied above and is
    // added here as number 0 at its own spot.
    layout.push_back({0, 1, 1, 162, 189});
    // Released only now, because the loop above still reads numbers and positions from these
    // balls.
    billiard::gameTable().releaseBallDatas(vo.balls);
    billiard::gameTable().releaseBallData(vo.guideBall);

    std::vector<HittingBallVo> shots;
    unsigned number = 0;
    for (const auto& s : rack["shots"]) {
        HittingBallVo h;
        h.plyaerId = s["plyaerId"].get<int>();
        h.power = s["power"].get<int>();
        h.guideBallPosition = {s["guideBallPosition"]["x"].get<double>(),
                               s["guideBallPosition"]["y"].get<double>()};
        h.velocity = {s["velocity"]["x"].get<double>(), s["velocity"]["y"].get<double>()};
        h.guideBallPoint = {s["guideBallPoint"]["x"].get<double>(), s["guideBallPoint"]["y"].get<double>()};
        // The number after 6 is 8, which leaves turn 7 without a stroke. From there on a stroke's
        // number is its index plus 2: shots[5] is 6, shots[6] is 8.
        number += number == 6 ? 2 : 1;
        h.hitBallCount = number;
        shots.push_back(h);
    }
    SimRunResult run = SimCollisionEngine::run(billiard::gameTable(), layout, shots);
    // EXPECT and not ASSERT, since a fatal gtest assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(run.ok) << run.error;
    std::vector<std::string> pockets, oneShots, combos;
    for (size_t i = 0; i < shots.size(); ++i) {
        int potted = 0;
        for (int n : run.shots[i].pocketed) {
            // Ball 0 is the cue ball: a scratch gets no pocket entry and does not count towards a
            // one-shot clip.
            if (n == 0) continue;
            pockets.push_back(
                InPocketVo::textOf(n, 0, static_cast<int>(shots[i].hitBallCount), shots[i].plyaerId));
            ++potted;
        }
        // A clip takes at least two object balls on one stroke. All of them are written as
        // counted, so the last two values are equal: three balls give "...#3#3".
        if (potted >= 2)
            oneShots.push_back(RecordStrings::oneShotClipText(static_cast<int>(shots[i].hitBallCount),
                                                              shots[i].plyaerId, potted, potted));
    }
    // A run late in the game, so that its start layout is simulated.
    combos.push_back(RecordStrings::comboClipText(static_cast<int>(shots[18].hitBallCount),
                                                  static_cast<int>(shots[20].hitBallCount), 0, 2, 2));
    auto join = [](const std::vector<std::string>& v, const char* sep) {
        std::string o;
        // The separator goes before every entry but the first, so there is no trailing one, and an
        // empty list gives an empty field.
        for (size_t i = 0; i < v.size(); ++i) o += (i ? sep : "") + v[i];
        return o;
    };
    nlohmann::json in;
    in["gameDatas"] =
        GameUtils::getBallsStr(layout) + ":" + GameUtils::getHittingBallStr(shots) + ":" + join(pockets, ";");
    // The total is the number of the last stroke, not the count of strokes, so the timed-out turn
    // is included. Then come record type, win flag and restore flag, and the two clip lists.
    in["specDatas"] = std::to_string(number) + ":1:1:0:" + join(oneShots, "?") + ":" + join(combos, "?");
    return in.dump(2) + "\n";
}

TEST(ReviewSimReportFixture, StoredReviewMatchesTheCommittedReport) {
    const std::string inPath = fixture("review/review_input.json");
    const std::string outPath = fixture("review/review_expected.json");
    // Any value of the variable, even an empty one, rewrites both fixtures. The test then goes on
    // to compare against the files it has just written.
    if (std::getenv("ORVANTA_UPDATE_FIXTURES")) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the next line reads it back.
        std::ofstream(inPath, std::ios::binary) << buildReviewInput();
        auto r = ReviewSimReport::run(readFile(inPath));
        // Stops before the expected file is opened for writing, so a failed run leaves the old
        // report in place.
        ASSERT_EQ(r.status, 0) << r.err;
        std::ofstream(outPath, std::ios::binary) << r.out;
    }
    const std::string input = readFile(inPath);
    const std::string expected = readFile(outPath);
    ASSERT_FALSE(input.empty()) << inPath;
    ASSERT_FALSE(expected.empty()) << outPath;
    auto r = ReviewSimReport::run(input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    // A second run, after the clip layouts were simulated once, gives the same bytes.
    EXPECT_EQ(ReviewSimReport::run(input).out, expected);

    const auto report = nlohmann::json::parse(r.out);
    EXPECT_TRUE(report["pocketsAgree"].get<bool>());
    EXPECT_EQ(report["recordType"], 1);
    EXPECT_GE(report["shots"].size(), 20u);
    ASSERT_FALSE(report["clips"].empty());
    const auto& run = report["clips"].front();
    EXPECT_EQ(run["type"], 103);
    // The id ReviewUtils gives to the first entry of the combo list, here the run that
    // buildReviewInput adds.
    EXPECT_EQ(run["id"], 10300103);
    EXPECT_GT(run["startShot"].get<int>(), 1);
    // The clip's start is where the earlier shots leave the balls: fewer balls than the rack.
    EXPECT_LT(run["startBalls"].size(), report["startBalls"].size());
    // Rebuilds the layout from the report's "final" list and writes it as text again, so the list
    // and the text form cannot drift apart.
    EXPECT_EQ(report["finalBallsStr"].get<std::string>(), GameUtils::getBallsStr([&] {
                  std::vector<BallSimpleDataVo> v;
                  for (const auto& b : report["final"])
                      v.push_back({b["number"].get<int>(), b["state"].get<int>(), b["renderType"].get<int>(),
                                   b["positionX"].get<double>(), b["positionY"].get<double>()});
                  return v;
              }()));
}

// A review two `orvanta-sim online` clients recorded over the loopback servers, with the balls
// texts one of them printed at each rest: the re-simulation ends where the live table ended and
// each clip starts where the live table rested before its first shot.
TEST(ReviewSimReportFixture, OnlineReviewReplaysTheLiveTable) {
    const std::string input = readFile(fixture("review/online_input.json"));
    const std::string expected = readFile(fixture("review/online_expected.json"));
    // An object whose keys are shot numbers written as text, each holding the balls text after
    // that shot. It is const, so operator[] may only be asked for keys that exist.
    const auto rests = nlohmann::json::parse(readFile(fixture("review/online_rests.json")));
    ASSERT_FALSE(input.empty());
    auto r = ReviewSimReport::run(input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    const auto report = nlohmann::json::parse(r.out);
    EXPECT_TRUE(report["pocketsAgree"].get<bool>());
    const std::string last = std::to_string(report["shots"].back()["hitBallCount"].get<int>());
    EXPECT_EQ(report["finalBallsStr"], rests[last]);
    ASSERT_FALSE(report["clips"].empty());
    for (const auto& clip : report["clips"]) {
        // A clip starting at shot 9 is compared with the rest stored under "8".
        const std::string before = std::to_string(clip["startShot"].get<int>() - 1);
        EXPECT_EQ(clip["startBallsStr"], rests[before]) << clip["id"];
    }
}

TEST(ReviewSimReportTest, AskedClipsAndBadInput) {
    const std::string input = readFile(fixture("review/review_input.json"));
    auto in = nlohmann::json::parse(input);
    // The braces make a JSON array with one id, not a bare number. The report then holds that clip
    // alone instead of all of them.
    in["clips"] = {10300103};
    auto one = ReviewSimReport::run(in.dump());
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(nlohmann::json::parse(one.out)["clips"].size(), 1u);

    struct Case {
        std::string input;
        const char* error;
    };
    // Both helpers parse the input afresh on each call, so a case differs from the good input in
    // one key and cases do not affect each other.
    auto without = [&](const char* key) {
        auto j = nlohmann::json::parse(input);
        j.erase(key);
        return j.dump();
    };
    auto with = [&](const char* key, nlohmann::json v) {
        auto j = nlohmann::json::parse(input);
        j[key] = v;
        return j.dump();
    };
    // The rows go from broken JSON over a wrong top-level type and missing or mistyped keys to
    // texts that are strings but cannot be read, such as record type 9. The last two separate a
    // "clips" value that is no list from a proper list naming an unknown clip.
    const Case cases[] = {
        {"{", "malformed JSON"},
        {"[]", "must be a JSON object"},
        {without("gameDatas"), "\"gameDatas\" must be a text"},
        {with("specDatas", 3), "\"specDatas\" must be a text"},
        {with("specDatas", "1:9:0:0::"), "do not read"},
        {with("gameDatas", "x:y:z"), "do not read"},
        {with("clips", "10300103"), "list of clip ids"},
        {with("clips", nlohmann::json::array({99})), "no clip 99"},
    };
    for (const auto& c : cases) {
        auto r = ReviewSimReport::run(c.input);
        // A refusal has status 2, a message on a single line and no output at all, so no partial
        // report can be taken for a result.
        EXPECT_EQ(r.status, 2) << c.input.substr(0, 40);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
}

// A clip that starts right after a scratch: its start layout holds no cue ball (it is in hand),
// and its first stroke places the cue ball where it was struck, as the table does.
TEST(ReviewSimReportTest, AClipAfterAScratchStartsWithTheCueBallInHand) {
    billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
    billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>(0));
    const std::vector<BallSimpleDataVo> layout{{1, 1, 1, 500, 300}, {0, 1, 1, 100, 100}};
    HittingBallVo scratch;
    scratch.plyaerId = 0;
    scratch.power = 40;
    scratch.hitBallCount = 1;
    scratch.guideBallPosition = {100, 100};
    // Aims from (100, 100) at (28, 29), away from the object ball. The difference (-72, -71) has a
    // length of about 101.1, giving a direction of about (-0.71, -0.70); the strength is in power.
    const double dx = 28 - 100, dy = 29 - 100, len = std::sqrt(dx * dx + dy * dy);
    scratch.velocity = {dx / len, dy / len};
    HittingBallVo inHand;
    inHand.plyaerId = 1;
    inHand.power = 10;
    inHand.hitBallCount = 2;
    inHand.isFreeBall = true;
    inHand.guideBallPosition = {162, 189};
    inHand.velocity = {1, 0};
    // The text ends in ":" because the pocket field has to be there even when it is empty.
    nlohmann::json input{{"gameDatas", GameUtils::getBallsStr(layout) + ":" +
                                           GameUtils::getHittingBallStr({scratch, inHand}) + ":"},
                         {"specDatas", "2:1:0:0:2#1#1#1:"},
                         {"clips", {10200102}}};
    auto r = ReviewSimReport::run(input.dump());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto report = nlohmann::json::parse(r.out);
    const auto& clip = report["clips"].at(0);
    for (const auto& b : clip["startBalls"]) ASSERT_NE(b["number"], 0) << "the first stroke scratches";
    bool cueAtRest = false;
    for (const auto& b : clip["endBalls"]) cueAtRest = cueAtRest || b["number"] == 0;
    EXPECT_TRUE(cueAtRest);
    // The clip ends where the whole game does: its one stroke is the game's last.
    EXPECT_EQ(clip["endBalls"], report["final"]);
}

}  // namespace
