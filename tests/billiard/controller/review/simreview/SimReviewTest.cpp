// `orvanta-sim review --lobby` against a loopback lobby server: a review posted by one device is
// fetched by that device's account through the game's watch command and replayed on the headless
// table; the report is the file form's, byte for byte, plus where the replay left the balls,
// which is where the players' tables rested. Refused arguments and fetches are one line, exit 2.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../../../../apps/orvanta-lobby/ChildProcess.h"
#include "../../../../server/lobby/LobbyTestSupport.h"
#include "billiard/controller/review/simreview/SimReview.h"
#include "billiard/model/data/server/GameReviewAddVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/utils/GameUtils.h"

using namespace std::chrono_literals;
using billiard::SimReview;
using json = nlohmann::json;

namespace {

// Binary mode keeps the line ends as they are, which the byte comparison of reports relies on. A
// file that cannot be opened reads as an empty string, so the failure shows up later, in the parse
// or the comparison.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parses with exceptions on, so a missing or broken fixture ends the test with a parse error
// instead of passing an empty value along.
json fixture(const std::string& name) {
    return json::parse(readFile(std::filesystem::path(ORVANTA_SOURCE_DIR) / "tests/fixtures/review" / name));
}

std::vector<std::string> args(std::initializer_list<const char*> list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// Two argument lists are read: one with a clip id, and one in another order without it, which
// leaves clipId empty. The kept file is named by the review id alone, so 57,10300103 still maps to
// review-57.json.
TEST(SimReviewArgs, ReadTheLobbyDeviceFolderAndRequest) {
    std::string error;
    auto o = SimReview::parseArgs(
        args({"--lobby", "127.0.0.1:8080", "--device", "d-1", "--data", "/tmp/x", "--id", "57,10300103"}),
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->lobbyHost, "127.0.0.1");
    EXPECT_EQ(o->lobbyPort, 8080);
    EXPECT_EQ(o->deviceId, "d-1");
    EXPECT_EQ(o->dataDir, std::filesystem::path("/tmp/x"));
    EXPECT_EQ(o->reviewId, 57u);
    EXPECT_EQ(o->clipId, 10300103u);
    EXPECT_EQ(SimReview::reviewFile(*o), std::filesystem::path("/tmp/x/review-57.json"));
    o = SimReview::parseArgs(args({"--id", "9", "--data", "d", "--device", "x", "--lobby", "h:1"}), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->reviewId, 9u);
    EXPECT_FALSE(o->clipId);
}

// The command line is stricter than ReviewRequest::parse. There "57," opens review 57 whole, while
// here "5,", "5,x" and "5,0" are refused outright, and so is "007" with its leading zeros.
// 4294967296 is one more than a uint32_t can hold.
TEST(SimReviewArgs, RefuseWhatDoesNotRead) {
    const std::string lobby = "127.0.0.1:1";
    struct Row {
        std::vector<std::string> args;
        // A fragment of the expected message, searched for anywhere in the error, so the rest of
        // the wording may change without touching the table.
        const char* says;
    };
    const std::vector<Row> rows = {
        {{"--device", "d", "--data", "x", "--id", "1"}, "--lobby is required"},
        {{"--lobby", lobby, "--data", "x", "--id", "1"}, "--device is required"},
        {{"--lobby", lobby, "--device", "d", "--id", "1"}, "--data is required"},
        {{"--lobby", lobby, "--device", "d", "--data", "x"}, "--id is required"},
        {{"--lobby", "127.0.0.1", "--device", "d", "--data", "x", "--id", "1"}, "HOST:PORT"},
        {{"--lobby", "127.0.0.1:0", "--device", "d", "--data", "x", "--id", "1"}, "HOST:PORT"},
        {{"--lobby", ":80", "--device", "d", "--data", "x", "--id", "1"}, "HOST:PORT"},
        {{"--lobby", lobby, "--device", "", "--data", "x", "--id", "1"}, "--device needs"},
        {{"--lobby", lobby, "--device", std::string(129, 'd'), "--data", "x", "--id", "1"}, "--device needs"},
        {{"--lobby", lobby, "--device", "d", "--data", "", "--id", "1"}, "--data needs"},
        {{"--lobby", lobby, "--device", "d", "--data", "x", "--id", "0"}, "--id needs"},
        {{"--lobby", lobby, "--device", "d", "--data", "x", "--id", "-4"}, "--id needs"},
        {{"--lobby", lobby, "--device", "d", "--data", "x", "--id", "007"}, "--id needs"},
        {{"--lobby", lobby, "--device", "d", "--data", "x", "--id", "5,"}, "--id needs"},
        {{"--lobby", lobby, "--device", "d", "--data", "x", "--id", "5,x"}, "--id needs"},
        {{"--lobby", lobby, "--device", "d", "--data", "x", "--id", "5,0"}, "--id needs"},
        {{"--lobby", lobby, "--device", "d", "--data", "x", "--id", "4294967296"}, "--id needs"},
        {{"--lobby", lobby, "--device", "d", "--data", "x", "--id", "1", "--seed", "3"}, "unknown argument"},
        {{"--lobby", lobby, "--device", "d", "--data", "x", "--id"}, "missing value"},
    };
    for (const auto& row : rows) {
        std::string line, error;
        // The joined arguments serve as the failure message, since the rows have no name of their
        // own.
        for (const auto& a : row.args) line += a + " ";
        EXPECT_FALSE(SimReview::parseArgs(row.args, error)) << line;
        EXPECT_NE(error.find(row.says), std::string::npos) << line << "-> " << error;
    }
}

// A lobby in this process, one account that posted the recorded online match of the fixtures,
// and a second account.
class SimReviewLobby : public ::testing::Test {
  protected:
    // The order matters: the port is known once the lobby has started, the devices need it to
    // connect, and the post is made by a device that has logged in. A fatal failure here keeps the
    // test body from running, so the tests can count on a positive reviewId. The data folder is
    // just named here, not created.
    void SetUp() override {
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        owner = std::make_unique<lobbytest::TestDevice>(lobby.port, "sim-review-owner");
        other = std::make_unique<lobbytest::TestDevice>(lobby.port, "sim-review-other");
        ASSERT_EQ(owner->login().command, 0);
        ASSERT_EQ(other->login().command, 0);
        input = fixture("online_input.json");
        reviewId = post(*owner, input["gameDatas"], input["specDatas"]);
        ASSERT_GT(reviewId, 0);
        data = lobby.dir / "sim-data";
    }

    // Posts a review as a sync record of type 703 and returns the id found in the answer's record
    // of the same type, or 0 when there is none. Callers therefore check for a value above 0. The
    // device id is appended to the hash, so the same default hash gives different record hashes
    // for two devices.
    int32_t post(lobbytest::TestDevice& d, const std::string& gameDatas, const std::string& specDatas,
                 const std::string& hash = "h-1") {
        billiard::GameReviewAddVo review;
        review.oppoId = "2000002";
        review.oppoUsername = "B";
        review.gameDatas = gameDatas;
        review.specDatas = specDatas;
        auto a = d.call(
            "otherRomting", "postSyncDatas191",
            {lobbytest::list({lobbytest::syncRecord(703, lobbytest::write(review), hash + d.deviceId)})},
            false);
        // A non-fatal check, because gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns int32_t.
        EXPECT_EQ(a.command, 0);
        for (const auto& s : billiard::ReturnSyncDataVo::fromAmf(a.message).syncDatas)
            if (s && s->dataType == 703) return int32_t(s->datas.toNumber());
        return 0;
    }

    struct Run {
        // Stays at -1 until the child has been waited for, so a run that was never finished cannot
        // pass for exit status 0.
        int status = -1;
        std::string out, err;
    };
    // Runs the real program as a child process and collects its exit status and both streams. Port
    // 0 stands for the fixture's own lobby; another value points the program elsewhere. The data
    // folder is read at the time of the call, so a test can assign a different path first.
    Run sim(const std::string& device, const std::string& id, int port = 0) {
        lobbytest::ChildProcess c(
            ORVANTA_SIM_BIN, {"review", "--lobby", "127.0.0.1:" + std::to_string(port ? port : lobby.port),
                              "--device", device, "--data", data.string(), "--id", id});
        Run r;
        r.status = c.wait(200s);
        r.out = c.stdoutRest();
        r.err = c.stderrText();
        return r;
    }

    // Declared before the devices because members are destroyed in reverse order: the devices go
    // first, while the lobby they connect to still exists.
    lobbytest::TestLobby lobby{"sim-review"};
    // Held by pointer because they can be built only after SetUp has started the lobby and its
    // port is known.
    std::unique_ptr<lobbytest::TestDevice> owner, other;
    json input;
    int32_t reviewId = 0;
    std::filesystem::path data;
};

TEST_F(SimReviewLobby, TheOwnerReplaysTheWholeGameToWhereThePlayersTablesRested) {
    const Run r = sim("sim-review-owner", std::to_string(reviewId));
    ASSERT_EQ(r.status, 0) << r.err;
    // With exceptions off, output that is not JSON becomes a discarded value. The is_object check
    // then fails and prints what the program wrote.
    json report = json::parse(r.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << r.out;
    // The rests are keyed by shot number, and "33" is the layout the whole replay has to end in.
    // Both the replayed table and the report's own simulation are held to this one string.
    const std::string rest = fixture("online_rests.json")["33"];
    EXPECT_EQ(report["replayFinalBallsStr"], rest);
    EXPECT_EQ(report["finalBallsStr"], rest);
    // Everything else is the file form's report of the same texts, which the data folder keeps.
    const std::string kept = readFile(data / ("review-" + std::to_string(reviewId) + ".json"));
    const json keptJson = json::parse(kept, nullptr, false);
    EXPECT_EQ(keptJson["gameDatas"], input["gameDatas"]);
    EXPECT_EQ(keptJson["specDatas"], input["specDatas"]);
    // The request named no clip, so the kept file has no "clips" key at all. A request with a clip
    // writes that id there, as the next test checks.
    EXPECT_FALSE(keptJson.contains("clips"));
    // This key is the one difference from the file form's report, so with it removed the two must
    // be equal as JSON.
    report.erase("replayFinalBallsStr");
    EXPECT_EQ(report, fixture("online_expected.json"));
    const std::string expectedText =
        readFile(std::filesystem::path(ORVANTA_SOURCE_DIR) / "tests/fixtures/review/online_expected.json");
    // Equal JSON could still differ in spacing or key order, so the raw text is compared too. The
    // output is cut before the comma that introduces the extra key, and the expected file before
    // its closing brace, which leaves the same span on both sides. Were the key absent, the output
    // would keep its own closing brace and the comparison would fail.
    EXPECT_EQ(r.out.substr(0, r.out.find(",\n  \"replayFinalBallsStr\"")),
              expectedText.substr(0, expectedText.rfind("\n}")));
}

// A clip plays from its simulated start to the rest after its last shot.
TEST_F(SimReviewLobby, AClipReplaysToTheRestAfterItsLastShot) {
    const Run r = sim("sim-review-owner", std::to_string(reviewId) + ",10300104");
    ASSERT_EQ(r.status, 0) << r.err;
    const json report = json::parse(r.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << r.out;
    ASSERT_EQ(report["clips"].size(), 1u);
    const json& clip = report["clips"][0];
    EXPECT_EQ(clip["id"], 10300104);
    const json rests = fixture("online_rests.json");
    // A clip starts from the rest left by the shot before it, hence the minus one: with startShot
    // 5 the layout is the one under "4". Its end is the rest under endShot itself. The fixture has
    // to hold both keys, since reading a missing key from a const json is undefined.
    EXPECT_EQ(clip["startBallsStr"], rests[std::to_string(clip["startShot"].get<int>() - 1)]);
    EXPECT_EQ(report["replayFinalBallsStr"], rests[std::to_string(clip["endShot"].get<int>())]);
    for (const json& c : fixture("online_expected.json")["clips"]) {
        if (c["id"] == 10300104) {
            EXPECT_EQ(clip, c);
        }
    }
    // The kept file lists just the clip that was asked for, not all the clips of the review.
    EXPECT_EQ(json::parse(readFile(data / ("review-" + std::to_string(reviewId) + ".json")))["clips"],
              json::array({10300104}));
}

// Each row fails at a different point: the account's right to the review, the review's existence,
// the clip inside a review that was found, and the connection. The first two expect the same
// words, so the message does not tell a hidden review from one that does not exist.
TEST_F(SimReviewLobby, RefusedFetchesAreOneLineAndStatusTwo) {
    // A port nobody listens on.
    lobbytest::TestLobby closed("sim-review-closed");
    ASSERT_TRUE(closed.start());
    const int closedPort = closed.port;
    // Starting and stopping a second lobby yields a port number that was usable a moment ago and
    // now has no listener, without fixing a number in the test.
    closed.stop();
    struct Row {
        const char* what;
        std::string device, id;
        int port;
        const char* says;
    };
    const std::vector<Row> rows = {
        {"another account's unshared review", "sim-review-other", std::to_string(reviewId), 0, "may see"},
        {"no such review", "sim-review-owner", "999999", 0, "may see"},
        {"a clip the review lacks", "sim-review-owner", std::to_string(reviewId) + ",10300199", 0, "no clip"},
        {"no server", "sim-review-owner", std::to_string(reviewId), closedPort, "cannot log in"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Run r = sim(row.device, row.id, row.port);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        // Together these two checks mean one line: the text begins with "error: ", and its first
        // newline is also its last character. The prefix check matters for empty output too, where
        // the newline check alone would pass because both sides become npos.
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // A data folder that cannot be made: nothing is asked of the server.
    data = lobby.dir / "a-file";
    // The temporary stream is closed at the end of this statement, so an ordinary file already
    // occupies the path when the program tries to use it as a folder.
    std::ofstream(data) << "not a folder";
    const Run r = sim("sim-review-owner", std::to_string(reviewId));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot use the data folder"), std::string::npos) << r.err;
}

// A clip right after a scratch starts with the cue ball in hand: the table places it where the
// clip's first stroke was struck, and the replay ends where the re-simulation does.
TEST_F(SimReviewLobby, AClipAfterAScratchPlaysFromTheCueBallInHand) {
    // Ball 0 is the cue ball, at (100, 100), and ball 1 lies away from its path, at (500, 300).
    const std::vector<billiard::BallSimpleDataVo> layout{{1, 1, 1, 500, 300}, {0, 1, 1, 100, 100}};
    billiard::HittingBallVo scratch;
    scratch.power = 40;
    scratch.hitBallCount = 1;
    scratch.guideBallPosition = {100, 100};
    // Aims the cue ball from (100, 100) towards (28, 29). The offset is (-72, -71) with a length
    // of about 101.1, so the velocity becomes a unit vector of roughly (-0.71, -0.70), and the
    // strength of the stroke is left to power.
    const double dx = 28 - 100, dy = 29 - 100, len = std::sqrt(dx * dx + dy * dy);
    scratch.velocity = {dx / len, dy / len};
    billiard::HittingBallVo inHand;
    inHand.plyaerId = 1;
    inHand.power = 10;
    inHand.hitBallCount = 2;
    // Marks the second stroke as played with the ball in hand. Its guideBallPosition is then the
    // place where the cue ball is put down, (162, 189), and not a spot it rolled to.
    inHand.isFreeBall = true;
    inHand.guideBallPosition = {162, 189};
    inHand.velocity = {1, 0};
    // The game text is the opening layout, a colon, both strokes and a closing colon. A hash of
    // its own sets this record apart from the review the same device posted in SetUp.
    const int32_t id = post(*owner,
                            billiard::GameUtils::getBallsStr(layout) + ":" +
                                billiard::GameUtils::getHittingBallStr({scratch, inHand}) + ":",
                            "2:1:0:0:2#1#1#1:", "h-scratch");
    ASSERT_GT(id, 0);
    const Run r = sim("sim-review-owner", std::to_string(id) + ",10200102");
    ASSERT_EQ(r.status, 0) << r.err;
    const json report = json::parse(r.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << r.out;
    const json& clip = report["clips"].at(0);
    // Confirms the situation the test depends on: ball 0 is absent from the clip's start layout
    // because the first stroke potted it. If a change in the physics kept it on the table, the
    // checks below would no longer cover a ball in hand.
    for (const json& b : clip["startBalls"]) ASSERT_NE(b["number"], 0) << "the first stroke scratches";
    // The headless table and the report's simulation have to agree, both as a ball string and as
    // the clip's end layout.
    EXPECT_EQ(report["replayFinalBallsStr"], report["finalBallsStr"]);
    EXPECT_EQ(report["final"], clip["endBalls"]);
}

// Needs no lobby, because each of these argument lists is refused before a review could be
// fetched. Bad arguments end with status 2 and the usage on stderr, whereas a request for help
// ends with 0 and prints to stdout.
TEST(SimReviewProcess, BadArgumentsAndTheUsage) {
    for (const auto& row : std::vector<std::vector<std::string>>{
             {"review", "--lobby", "127.0.0.1:1"},
             {"review", "--lobby", "127.0.0.1:1", "--device", "d", "--data", "/tmp", "--id", "x"},
             {"review", "--lobby", "nowhere", "--device", "d", "--data", "/tmp", "--id", "1"}}) {
        lobbytest::ChildProcess c(ORVANTA_SIM_BIN, row);
        EXPECT_EQ(c.wait(20s), 2);
        const std::string err = c.stderrText();
        EXPECT_NE(err.find(SimReview::USAGE), std::string::npos) << err;
    }
    lobbytest::ChildProcess help(ORVANTA_SIM_BIN, {"--help"});
    EXPECT_EQ(help.wait(20s), 0);
    EXPECT_NE(help.stdoutRest().find("review --lobby HOST:PORT --device ID --data DIR --id N[,CLIP]"),
              std::string::npos);
}

}  // namespace
