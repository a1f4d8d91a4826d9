// `orvanta-sim online` as the player's program: the lobby and match servers and the headless
// players all run as child processes on the scaled clock, and what both players printed is held
// against each other and against the lobby's accounts.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../orvanta-lobby/ChildProcess.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;

using Child = lobbytest::ChildProcess;

// A port nobody listens on at the moment: the lobby and the match server each name the other.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Both servers on the scaled clock, in a scratch folder of their own.
class Servers {
  public:
    // lobbyConfig: the lobby's config.xml, the shipped one when empty.
    explicit Servers(const std::string& name, std::vector<std::string> matchOptions = {},
                     std::filesystem::path lobbyConfig = {}) {
        dir = std::filesystem::temp_directory_path() /
              ("orvanta-sim-online-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::filesystem::permissions(dir / "data", std::filesystem::perms::owner_all);
        lobbyPort = freePort();
        std::vector<std::string> args = {"--port",        "0",
                                         "--lobby",       "127.0.0.1:" + std::to_string(lobbyPort),
                                         "--secret-file", (dir / "data" / "server.secret").string(),
                                         "--time-scale",  "20"};
        args.insert(args.end(), matchOptions.begin(), matchOptions.end());
        match = std::make_unique<Child>(ORVANTA_MATCH_BIN, args);
        matchPort = match->readyPort("match");
        config = std::move(lobbyConfig);
        startLobby();
        if (lobby->readyPort("lobby") != lobbyPort) lobbyPort = -1;
    }
    void startLobby() {
        const std::filesystem::path root(ORVANTA_SOURCE_DIR);
        lobby = std::make_unique<Child>(
            ORVANTA_LOBBY_BIN,
            std::vector<std::string>{"--port", std::to_string(lobbyPort), "--match",
                                     "127.0.0.1:" + std::to_string(matchPort), "--data",
                                     (dir / "data").string(), "--config",
                                     (config.empty() ? root / "assets/xml/config.xml" : config).string()});
    }
    // Killed as a crash would, then started again on its port with its data.
    bool killAndRestartLobby() {
        lobby->signal(SIGKILL);
        lobby->wait(20s);
        startLobby();
        return lobby->readyPort("lobby") == lobbyPort;
    }
    ~Servers() {
        match->signal(SIGTERM);
        lobby->signal(SIGTERM);
        match->wait(20s);
        lobby->wait(20s);
        std::filesystem::remove_all(dir);
    }
    bool ready() const { return lobbyPort > 0 && matchPort > 0; }
    std::string lobbyAddress() const { return "127.0.0.1:" + std::to_string(lobbyPort); }

    std::filesystem::path dir, config;
    int lobbyPort = -1, matchPort = -1;
    std::unique_ptr<Child> match, lobby;
};

std::unique_ptr<Child> player(const Servers& s, const std::string& device, std::vector<std::string> seat,
                              int games) {
    std::vector<std::string> args = {"online", "--lobby", s.lobbyAddress(),      "--device",
                                     device,   "--games", std::to_string(games), "--time-scale",
                                     "20"};
    args.insert(args.end(), seat.begin(), seat.end());
    return std::make_unique<Child>(ORVANTA_SIM_BIN, args);
}

// The one result object a player printed last.
json resultOf(const Child& c) {
    const std::string& o = c.out;
    auto end = o.find_last_not_of('\n');
    if (end == std::string::npos) return json();
    auto start = o.rfind('\n', end);
    return json::parse(o.substr(start == std::string::npos ? 0 : start + 1, end + 1), nullptr, false);
}

// What both sides of one match must agree on, game by game.
void expectTheSameMatch(const json& a, const json& b, int games) {
    ASSERT_TRUE(a.is_object() && b.is_object());
    ASSERT_EQ(a["games"].size(), size_t(games));
    ASSERT_EQ(b["games"].size(), size_t(games));
    EXPECT_NE(a["userId"], b["userId"]);
    for (int k = 0; k < games; ++k) {
        SCOPED_TRACE("game " + std::to_string(k + 1));
        const json &ga = a["games"][k], &gb = b["games"][k];
        EXPECT_EQ(ga["fullname"], gb["fullname"]);
        ASSERT_FALSE(ga["turns"].empty());
        ASSERT_EQ(ga["turns"].size(), gb["turns"].size());
        for (size_t i = 0; i < ga["turns"].size(); ++i) {
            const json &ta = ga["turns"][i], &tb = gb["turns"][i];
            // Hit counts run 1, 2, 3... on both sides, and each shot and rest is the same bytes.
            EXPECT_EQ(ta["hc"], int(i + 1));
            EXPECT_EQ(tb["hc"], int(i + 1));
            EXPECT_EQ(ta["shooter"], tb["shooter"]) << "hc " << i + 1;
            EXPECT_FALSE(ta["shot"].get<std::string>().empty()) << "hc " << i + 1;
            EXPECT_EQ(ta["shot"], tb["shot"]) << "hc " << i + 1;
            EXPECT_FALSE(ta["rest"].get<std::string>().empty()) << "hc " << i + 1;
            EXPECT_EQ(ta["rest"], tb["rest"]) << "hc " << i + 1;
            EXPECT_FALSE(ta["ballsStr"].get<std::string>().empty()) << "hc " << i + 1;
            EXPECT_EQ(ta["ballsStr"], tb["ballsStr"]) << "hc " << i + 1;
        }
        // One result a side, the same one, booked: the result's coins are the lobby's.
        for (const json* g : {&ga, &gb}) {
            EXPECT_TRUE((*g)["result"]["got"].get<bool>());
            EXPECT_FALSE((*g)["result"]["provisional"].get<bool>());
            EXPECT_EQ((*g)["coins"]["after"], (*g)["coins"]["server"]);
        }
        // Whether a side's own verdict came before the booked one is that side's timing.
        json ra = ga["result"], rb = gb["result"];
        ra.erase("provisionalFirst");
        rb.erase("provisionalFirst");
        EXPECT_EQ(ra, rb);
        EXPECT_EQ(ga["result"]["hitBallCount"], int(ga["turns"].size()));
        // The lobby's accounts changed once, by the stake, and the winner is one of the two.
        const std::string winner = ga["result"]["wuid"];
        const double stake = ga["result"]["winCoin"];
        for (const json* side : {&a, &b}) {
            const json& g = (*side)["games"][k];
            const double change = g["coins"]["server"].get<double>() - g["coins"]["before"].get<double>();
            EXPECT_EQ(change, (*side)["userId"] == winner ? stake : -stake);
        }
    }
}

TEST(SimOnline, TwoPlayersPlayTwoGamesInARoomAndAgreeOnEveryTurn) {
    Servers s("two");
    ASSERT_TRUE(s.ready()) << s.match->err << s.lobby->err;
    auto a = player(s, "online-two-a", {"--room", "100203"}, 2);
    auto b = player(s, "online-two-b", {"--room", "100203", "--seed", "7"}, 2);
    const int ra = a->wait(120s), rb = b->wait(120s);
    s.match->drain();
    EXPECT_EQ(ra, 0) << a->err << "\n" << s.match->err;
    EXPECT_EQ(rb, 0) << b->err;
    expectTheSameMatch(resultOf(*a), resultOf(*b), 2);
    EXPECT_TRUE(resultOf(*a)["connections"]["connects"].get<int>() >= 1);
    // Each side recorded each game and the lobby named its review.
    std::set<int> ids;
    for (const json& side : {resultOf(*a), resultOf(*b)})
        for (const json& g : side["games"]) {
            ASSERT_TRUE(g["reviewId"].is_number()) << g["fullname"];
            ids.insert(g["reviewId"].get<int>());
        }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.count(0), 0u);
}

// The shipped configuration with the multiple-mode room 100903 open to new players (it wants some
// experience), beside the other files the lobby serves.
std::filesystem::path multipleRoomsForNewPlayers(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path xml = dir / "xml";
    fs::create_directories(xml);
    for (const auto& e : fs::directory_iterator(fs::path(ORVANTA_SOURCE_DIR) / "assets/xml"))
        if (e.is_regular_file()) fs::copy_file(e.path(), xml / e.path().filename());
    std::ifstream in(xml / "config.xml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string room = "roomType=\"100903\"";
    const size_t at = text.find(room), exp = text.find("exp=\"135\"", at);
    if (at == std::string::npos || exp == std::string::npos || exp - at > 120) return {};
    text.replace(exp, 9, "exp=\"0\"");
    std::ofstream(xml / "config.xml", std::ios::binary) << text;
    return xml / "config.xml";
}

TEST(SimOnline, TwoPlayersPlayAMultipleModeRoomForTheBetTimesTheMultiplier) {
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("orvanta-sim-online-multiple-config-" + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch);
    const auto config = multipleRoomsForNewPlayers(scratch);
    ASSERT_FALSE(config.empty()) << "the room 100903 of config.xml changed";
    {
        Servers s("multiple", {}, config);
        ASSERT_TRUE(s.ready()) << s.match->err << s.lobby->err;
        auto a = player(s, "online-multiple-a", {"--room", "100903"}, 1);
        auto b = player(s, "online-multiple-b", {"--room", "100903", "--seed", "3"}, 1);
        const int ra = a->wait(120s), rb = b->wait(120s);
        s.match->drain();
        EXPECT_EQ(ra, 0) << a->err << "\n" << s.match->err;
        EXPECT_EQ(rb, 0) << b->err;
        // Both agree turn by turn, and the lobby moved the stake both report.
        expectTheSameMatch(resultOf(*a), resultOf(*b), 1);
        const json result = resultOf(*a)["games"][0]["result"];
        ASSERT_TRUE(result["winCoin"].is_number_integer());
        const int stake = result["winCoin"];
        // The stake is the room's bet of 50 times a multiplier of at least 1.
        EXPECT_GE(stake, 50);
        EXPECT_EQ(stake % 50, 0);
    }
    std::filesystem::remove_all(scratch);
}

TEST(SimOnline, BadArgumentsStopItWithStatusTwo) {
    const std::vector<std::vector<std::string>> rows = {
        {"online"},
        {"online", "--device", "d", "--room", "100203"},
        {"online", "--lobby", "127.0.0.1:1", "--room", "100203"},
        {"online", "--lobby", "127.0.0.1:1", "--device", "d"},
        {"online", "--lobby", "127.0.0.1:1", "--device", "d", "--room", "100203", "--vs-friend", "create"},
        {"online", "--lobby", "127.0.0.1", "--device", "d", "--room", "100203"},
        {"online", "--lobby", "127.0.0.1:70000", "--device", "d", "--room", "100203"},
        {"online", "--lobby", "127.0.0.1:1", "--device", "d", "--room", "12"},
        {"online", "--lobby", "127.0.0.1:1", "--device", "d", "--vs-friend", "join:"},
        {"online", "--lobby", "127.0.0.1:1", "--device", "d", "--room", "100203", "--games", "0"},
        {"online", "--lobby", "127.0.0.1:1", "--device", "d", "--room", "100203", "--time-scale", "-1"},
        {"online", "--lobby", "127.0.0.1:1", "--device", "d", "--room", "100203", "--level"},
        {"online", "--lobby", "127.0.0.1:1", "--device", "d", "--room", "100203", "--colour", "red"},
    };
    for (const auto& row : rows) {
        std::string line;
        for (const auto& a : row) line += a + " ";
        Child c(ORVANTA_SIM_BIN, row);
        EXPECT_EQ(c.wait(20s), 2) << line;
        EXPECT_NE(c.err.find("usage"), std::string::npos) << line;
    }
}

TEST(SimOnline, ALobbyThatDoesNotAnswerIsAStallWithItsReason) {
    const int port = freePort();
    Child c(ORVANTA_SIM_BIN,
            {"online", "--lobby", "127.0.0.1:" + std::to_string(port), "--device", "d", "--room", "100203"});
    EXPECT_EQ(c.wait(60s), 3);
    const json r = resultOf(c);
    ASSERT_TRUE(r.is_object()) << c.out;
    EXPECT_TRUE(r["games"].empty());
    ASSERT_FALSE(r["errors"].empty());
    EXPECT_NE(r["errors"][0].get<std::string>().find("log-in"), std::string::npos);
}

}  // namespace

namespace {

TEST(SimOnline, AFriendJoinsByTheCreatorsCodeAndBothPlayTheGame) {
    Servers s("friend");
    ASSERT_TRUE(s.ready()) << s.match->err << s.lobby->err;
    auto creator = player(s, "online-friend-a", {"--vs-friend", "create"}, 1);
    const json code = json::parse(creator->firstLine(30s), nullptr, false);
    ASSERT_TRUE(code.is_object() && code.contains("entryCode")) << creator->out << creator->err;
    const std::string entry = code["entryCode"];
    ASSERT_FALSE(entry.empty());
    auto joiner = player(s, "online-friend-b", {"--vs-friend", "join:" + entry}, 1);
    const int rc = creator->wait(120s), rj = joiner->wait(120s);
    s.match->drain();
    EXPECT_EQ(rc, 0) << creator->err << "\n" << s.match->err;
    EXPECT_EQ(rj, 0) << joiner->err;
    const json a = resultOf(*creator), b = resultOf(*joiner);
    expectTheSameMatch(a, b, 1);
    ASSERT_TRUE(a.is_object() && !a["games"].empty());
    EXPECT_EQ(a["games"][0]["fullname"].get<std::string>().substr(0, 6),
              b["games"][0]["fullname"].get<std::string>().substr(0, 6));
}

}  // namespace

namespace {

// A lone player gets the computer in the second seat; this client strikes the computer's shots
// too, as the game does, and the hit counts still run on without a gap.
TEST(SimOnline, ALonePlayerPlaysTheComputerToTheEnd) {
    Servers s("computer", {"--robot-after-ms", "1000"});
    ASSERT_TRUE(s.ready()) << s.match->err << s.lobby->err;
    auto p = player(s, "online-computer", {"--room", "100203"}, 1);
    const int rc = p->wait(120s);
    s.match->drain();
    ASSERT_EQ(rc, 0) << p->err << "\n" << s.match->err;
    const json r = resultOf(*p);
    ASSERT_TRUE(r.is_object()) << p->out;
    ASSERT_EQ(r["games"].size(), 1u);
    const json& g = r["games"][0];
    ASSERT_FALSE(g["turns"].empty());
    bool computerShot = false;
    for (size_t i = 0; i < g["turns"].size(); ++i) {
        const json& t = g["turns"][i];
        EXPECT_EQ(t["hc"], int(i + 1));
        EXPECT_FALSE(t["shot"].get<std::string>().empty()) << "hc " << i + 1;
        EXPECT_FALSE(t["rest"].get<std::string>().empty()) << "hc " << i + 1;
        if (t["shooter"] == "1") computerShot = true;
    }
    EXPECT_TRUE(computerShot);
    EXPECT_TRUE(g["result"]["got"].get<bool>());
    EXPECT_FALSE(g["result"]["provisional"].get<bool>());
    EXPECT_EQ(g["result"]["hitBallCount"], int(g["turns"].size()));
    // The lobby booked it: the person's account moved by the stake, and the result says so.
    const double stake = g["result"]["winCoin"];
    EXPECT_GT(stake, 0);
    EXPECT_EQ(g["coins"]["after"], g["coins"]["server"]);
    const double change = g["coins"]["server"].get<double>() - g["coins"]["before"].get<double>();
    EXPECT_EQ(change, g["result"]["wuid"] == r["userId"] ? stake : -stake);
    EXPECT_EQ(s.match->err.find("was not booked"), std::string::npos) << s.match->err;
}

}  // namespace

namespace {

// The server drops the first account's connection once at hit count 3, while the balls move or
// while its shot is awaited: that player connects again and picks the game up, and both sides
// still agree on every turn and the result. A snapshot of a shot in flight restarts the game from
// the turn's layout and plays the shot again once the balls rest, so the rest is the same bytes.
TEST(SimOnline, APlayerDroppedMidGameComesBackAndTheMatchStillAgrees) {
    for (const char* when : {"shot", "turn"}) {
        SCOPED_TRACE(when);
        Servers s(std::string("drop-") + when, {"--test-drop", std::string("2000001@3:") + when});
        ASSERT_TRUE(s.ready()) << s.match->err << s.lobby->err;
        auto a = player(s, std::string("online-drop-a-") + when, {"--room", "100203"}, 1);
        auto b = player(s, std::string("online-drop-b-") + when, {"--room", "100203", "--seed", "3"}, 1);
        const int ra = a->wait(120s), rb = b->wait(120s);
        s.match->drain();
        EXPECT_EQ(ra, 0) << a->err << "\n" << s.match->err;
        EXPECT_EQ(rb, 0) << b->err;
        const json ja = resultOf(*a), jb = resultOf(*b);
        expectTheSameMatch(ja, jb, 1);
        ASSERT_TRUE(ja.is_object() && jb.is_object());
        const bool aDropped = ja["userId"] == "2000001";
        const json& dropped = aDropped ? ja : jb;
        EXPECT_GE(dropped["connections"]["connects"].get<int>(), 2);
        EXPECT_NE(s.match->err.find("test drop of 2000001 at 3"), std::string::npos) << s.match->err;
        if (std::string(when) != "shot") continue;
        // The turn whose stroke was rolling starts again from its layout: the dropped player's
        // restored record counts it once, and its review replays to where both tables rested.
        // (Dropped between a rest and its own turn start, a player's record lacks that shot's
        // pots and the restore is refused: that game is then rightly not recorded.)
        for (const json* side : {&ja, &jb}) ASSERT_TRUE((*side)["games"][0]["reviewId"].is_number());
        const std::string device = std::string("online-drop-") + (aDropped ? "a-" : "b-") + when;
        Child review(ORVANTA_SIM_BIN, {"review", "--lobby", s.lobbyAddress(), "--device", device, "--data",
                                       (s.dir / "review").string(), "--id",
                                       std::to_string(dropped["games"][0]["reviewId"].get<int>())});
        ASSERT_EQ(review.wait(60s), 0) << review.err;
        const json r = json::parse(review.stdoutRest(), nullptr, false);
        ASSERT_TRUE(r.is_object()) << review.out;
        EXPECT_TRUE(r["fromSO"].get<bool>());
        EXPECT_TRUE(r["pocketsAgree"].get<bool>());
        EXPECT_EQ(r["totalShot"], dropped["games"][0]["turns"].size());
        EXPECT_EQ(r["shots"].size(), dropped["games"][0]["turns"].size()) << "each stroke once";
        const std::string last = dropped["games"][0]["turns"].back()["ballsStr"];
        EXPECT_EQ(r["finalBallsStr"], last);
        EXPECT_EQ(r["replayFinalBallsStr"], last);
    }
}

}  // namespace

namespace {

// The server holds each result for 5000 ms of its clock: both players first show their own
// verdict as provisional (3000 ms after the rest), then the booked result replaces it, and they
// play on into the second game.
TEST(SimOnline, AHeldResultComesAfterTheProvisionalVerdictAndReplacesIt) {
    Servers s("held", {"--test-delay-gameover-ms", "5000"});
    ASSERT_TRUE(s.ready()) << s.match->err << s.lobby->err;
    auto a = player(s, "online-held-a", {"--room", "100203"}, 2);
    auto b = player(s, "online-held-b", {"--room", "100203", "--seed", "5"}, 2);
    const int ra = a->wait(150s), rb = b->wait(150s);
    s.match->drain();
    EXPECT_EQ(ra, 0) << a->err << "\n" << s.match->err;
    EXPECT_EQ(rb, 0) << b->err;
    const json ja = resultOf(*a), jb = resultOf(*b);
    expectTheSameMatch(ja, jb, 2);
    ASSERT_TRUE(ja.is_object() && jb.is_object());
    for (const json* side : {&ja, &jb})
        for (const json& g : (*side)["games"]) EXPECT_TRUE(g["result"]["provisionalFirst"].get<bool>());
}

}  // namespace

namespace {

bool anyErrorWith(const json& result, const std::string& text) {
    if (!result.is_object() || !result["errors"].is_array()) return false;
    for (const json& e : result["errors"])
        if (e.is_string() && e.get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

// The match server goes away in the middle of the first of two games: each player's connection
// tries again, gives up and the game would be back in the lobby, so the run ends there with what
// it has, the reason in its errors, rather than waiting for turns that never come.
TEST(SimOnline, ARoomThatEndsBeforeItsGamesEndsTheRunAtOnceWithWhatItHas) {
    Servers s("gone");
    ASSERT_TRUE(s.ready()) << s.match->err << s.lobby->err;
    auto a = player(s, "online-gone-a", {"--room", "100203"}, 2);
    auto b = player(s, "online-gone-b", {"--room", "100203", "--seed", "9"}, 2);
    // Seated and playing (a first game takes far longer than this at the servers' pace).
    std::this_thread::sleep_for(4s);
    s.match->signal(SIGKILL);
    // Well inside the 60 s a run without progress waits before it calls itself stalled.
    const int ra = a->wait(40s), rb = b->wait(40s);
    EXPECT_EQ(ra, 3) << a->err;
    EXPECT_EQ(rb, 3) << b->err;
    for (const Child* c : {a.get(), b.get()}) {
        const json r = resultOf(*c);
        ASSERT_TRUE(r.is_object()) << c->out;
        EXPECT_TRUE(anyErrorWith(r, "the room ended before game 1 was over")) << r.dump();
        EXPECT_FALSE(anyErrorWith(r, "no progress")) << r.dump();
        EXPECT_LE(r["games"].size(), 1u);
    }
}

// One side wants one game, the other two: the room is released at the first game over, and the
// side that wanted more ends at once with what it has instead of waiting for a stall. Neither side
// finds the room's stake missing from its catalogue.
TEST(SimOnline, ARoomReleasedAtGameOverEndsTheRunAtOnce) {
    Servers s("released");
    ASSERT_TRUE(s.ready()) << s.match->err << s.lobby->err;
    auto a = player(s, "online-released-a", {"--room", "100203"}, 2);
    auto b = player(s, "online-released-b", {"--room", "100203", "--seed", "5"}, 1);
    const int rb = b->wait(120s);
    const auto released = std::chrono::steady_clock::now();
    const int ra = a->wait(120s);
    EXPECT_LT(std::chrono::steady_clock::now() - released, 30s) << "well inside the 60 s of a stall";
    EXPECT_EQ(rb, 0) << b->err;
    EXPECT_EQ(ra, 3) << a->err;
    const json r = resultOf(*a);
    ASSERT_TRUE(r.is_object()) << a->out;
    EXPECT_EQ(r["games"].size(), 1u);
    EXPECT_TRUE(anyErrorWith(r, "the room ended before game 2 was over")) << r.dump();
    EXPECT_FALSE(anyErrorWith(r, "no progress")) << r.dump();
    for (const json& side : {r, resultOf(*b)})
        EXPECT_FALSE(anyErrorWith(side, "stake correction")) << side.dump();
}

// The lobby is killed while two pairs play and comes back on its port: the games go on, and every
// game is booked once with the stake moving from loser to winner.
TEST(SimOnline, ALobbyKilledDuringPlayCostsNoGameAndNoCoin) {
    Servers s("lobbykill");
    ASSERT_TRUE(s.ready()) << s.match->err << s.lobby->err;
    std::vector<std::unique_ptr<Child>> players;
    for (int pair = 0; pair < 2; ++pair)
        for (const char* side : {"a", "b"})
            players.push_back(
                player(s, "online-lobbykill-" + std::to_string(pair) + side,
                       {"--room", "100203", "--seed", std::to_string(pair * 2 + (side[0] - 'a'))}, 2));
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(s.killAndRestartLobby()) << s.lobby->err;
    for (auto& p : players) {
        EXPECT_EQ(p->wait(180s), 0) << p->err;
        const json r = resultOf(*p);
        ASSERT_TRUE(r.is_object()) << p->out;
        ASSERT_EQ(r["games"].size(), 2u) << r.dump();
        for (const json& g : r["games"]) {
            const double stake = g["result"]["winCoin"],
                         change = g["coins"]["server"].get<double>() - g["coins"]["before"].get<double>();
            EXPECT_EQ(change, g["result"]["wuid"] == r["userId"] ? stake : -stake) << g["fullname"];
        }
    }
}

}  // namespace
