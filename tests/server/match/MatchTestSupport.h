#pragma once

// A match hall on a virtual clock with scripted peers: each peer is a connection id whose frames
// the test writes and whose answers it reads back with the game's own parsers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "billiard/model/socket/wire/FrameReader.h"
#include "billiard/model/socket/wire/HitCount.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "platform/core/Clock.h"
#include "server/common/RoomTokenSigner.h"
#include "server/lobby/LobbyConfig.h"
#include "server/match/CueRecords.h"
#include "server/match/LobbyLink.h"
#include "server/match/MatchHall.h"
#include "server/match/MatchRoom.h"
#include "server/match/MatchTable.h"
#include "server/match/TimerQueue.h"

namespace server::test {

using billiard::MessageCode;
using billiard::SocketMessage;
using billiard::SocketUtils;
using Bytes = std::vector<std::uint8_t>;
using nlohmann::json;

inline const LobbyConfig& shippedConfig() {
    static const LobbyConfig config = [] {
        std::string error;
        auto c = LobbyConfig::load(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/config.xml", &error);
        if (!c) ADD_FAILURE() << error;
        return c ? *c : LobbyConfig{};
    }();
    return config;
}

// The lobby's side door as a script: answers at once (or holds the answers), books results like
// the lobby does (once per match and game), and can fail a number of bookings first.
struct FakeLobby : LobbyLink {
    std::vector<json> posts;
    std::deque<int> failBookings;  // statuses answered to the next result posts
    bool hold = false;
    std::vector<std::pair<json, Done>> held;
    std::map<std::string, int64_t> coins;
    std::map<std::string, json> booked;  // "match/game" -> answer
    bool robotAllowed = true;            // the answer to "robot"

    int64_t coinOf(const std::string& user) {
        auto it = coins.find(user);
        return it == coins.end() ? (coins[user] = 1000) : it->second;
    }
    void answer(const json& j, const Done& done) {
        if (j.value("op", "") == "robot") {
            done(200, json{{"ok", robotAllowed}}.dump());
            return;
        }
        if (j.value("op", "") != "result") {
            done(200, R"({"ok":true})");
            return;
        }
        if (!failBookings.empty()) {
            const int status = failBookings.front();
            failBookings.pop_front();
            done(status, "");
            return;
        }
        const std::string key = j.value("matchKey", j["matchName"].get<std::string>()) + "/" +
                                std::to_string(j["gameNo"].get<int>());
        if (booked.count(key)) {
            done(200, booked[key].dump());
            return;
        }
        const std::string w = j["winnerId"], l = j["loserId"], computer = j.value("computerId", "");
        // The computer has no account; without the mark its id is an unknown user.
        if ((w == MatchRoom::ROBOT_USER_ID || l == MatchRoom::ROBOT_USER_ID) && computer.empty()) {
            done(404, R"({"error":"no such user"})");
            return;
        }
        const int64_t c = j["winCoin"].get<int64_t>();
        json players = json::array();
        for (const auto& [who, change] : {std::pair{w, c}, std::pair{l, -c}}) {
            if (who == computer) continue;
            coins[who] = coinOf(who) + change;
            players.push_back(
                {{"userId", who}, {"coin", coins[who]}, {"diamonds", 5}, {"aimTools", {1, 2, 3}}});
        }
        json a = {{"booked", true}, {"players", players}};
        booked[key] = a;
        done(200, a.dump());
    }
    void post(const std::string& body, Done done) override {
        json j = json::parse(body);
        posts.push_back(j);
        if (hold) {
            held.emplace_back(j, std::move(done));
            return;
        }
        answer(j, done);
    }
    void release() {
        auto h = std::move(held);
        held.clear();
        for (auto& [j, d] : h) answer(j, d);
    }
    int count(const std::string& op) const {
        int n = 0;
        for (const json& p : posts) n += p.value("op", "") == op;
        return n;
    }
};

// What the hall sent on each connection, cut into frames by the client's reader.
struct Recorder : MatchOutbox {
    struct Conn {
        std::string greeting;
        bool greeted = false;
        bool closed = false;
        bool aborted = false;
        billiard::FrameReader reader{billiard::FrameReader::Accept::OddCodes};
        std::deque<SocketMessage> inbox;
        size_t bytes = 0;
    };
    std::map<ConnectionId, Conn> conns;

    void send(ConnectionId id, std::vector<std::uint8_t> b) override {
        Conn& c = conns[id];
        ASSERT_FALSE(c.closed) << "bytes after the close on " << id;
        c.bytes += b.size();
        if (!c.greeted) {
            c.greeted = true;
            c.greeting.assign(b.begin(), b.end());
            return;
        }
        auto r = c.reader.feed(b);
        ASSERT_FALSE(r.fault) << "the server sent an even code";
        for (auto& f : r.frames) c.inbox.push_back(std::move(f));
    }
    void close(ConnectionId id) override { conns[id].closed = true; }
    void abort(ConnectionId id) override {
        conns[id].aborted = true;
        conns[id].closed = true;
    }
};

inline std::string text(const SocketMessage& m) {
    return m.msg ? std::string(m.msg->begin(), m.msg->end()) : std::string();
}

inline json bodyJson(const SocketMessage& m) {
    return json::parse(text(m), nullptr, false);
}

class HallTest : public ::testing::Test {
  protected:
    platform::VirtualClock clock{0};
    platform::VirtualClock wall{1'800'000'000'000};
    TimerQueue timers{clock};
    ServerSecretKey key{};
    RoomTokenSigner tokens{key, wall};
    FakeLobby lobby;
    Recorder out;
    std::unique_ptr<CueRecords> cues = std::make_unique<CueRecords>(shippedConfig());
    MatchOptions options;
    std::unique_ptr<MatchHall> hall;
    std::vector<std::string> logLines;
    ConnectionId nextId = 1;
    bool withLobby = true;

    HallTest() {
        for (size_t i = 0; i < key.size(); ++i) key[i] = std::uint8_t(i * 7 + 1);
    }

    void make() {
        MatchHall::Services s{clock,
                              timers,
                              out,
                              tokens,
                              shippedConfig(),
                              withLobby ? &lobby : nullptr,
                              cues.get(),
                              [this](const std::string& l) { logLines.push_back(l); },
                              42};
        hall = std::make_unique<MatchHall>(s, options);
    }
    void SetUp() override { make(); }
    void TearDown() override { hall.reset(); }

    void advance(int64_t ms, int64_t step = 50) {
        for (int64_t t = 0; t < ms; t += step) {
            clock.advance(std::min(step, ms - t));
            timers.runDue();
        }
    }
    ConnectionId connect() {
        const ConnectionId id = nextId++;
        hall->opened(id);
        return id;
    }
    void raw(ConnectionId id, const Bytes& bytes) { hall->received(id, bytes.data(), bytes.size()); }
    std::string token(const std::string& user, const std::string& roomType = "100203",
                      const std::string& match = "1002030001", int64_t matchId = 0) {
        auto t = tokens.issue(user, roomType, match, matchId);
        EXPECT_TRUE(t);
        return t ? *t : "";
    }
    Bytes loginFrame(const std::string& user, const std::string& tok, const std::string& fullname = "") {
        json j = {{"token", tok}, {"userId", user}, {"needResp", true}, {"chatVer", 1}};
        if (!fullname.empty()) j["fullname"] = fullname;
        return SocketUtils::genMsgObj(MessageCode::R_VAILD_TOKEN, j);
    }
    ConnectionId login(const std::string& user, const std::string& roomType = "100203",
                       const std::string& match = "1002030001", const std::string& fullname = "") {
        const ConnectionId id = connect();
        raw(id, loginFrame(user, token(user, roomType, match), fullname));
        return id;
    }
    std::vector<SocketMessage> take(ConnectionId id) {
        auto& in = out.conns[id].inbox;
        std::vector<SocketMessage> v(in.begin(), in.end());
        in.clear();
        return v;
    }
    std::vector<int> codes(ConnectionId id) {
        std::vector<int> c;
        for (const auto& m : take(id)) c.push_back(m.code);
        return c;
    }
    // The first frame of that code, dropping the ones before it; none (and nothing dropped) when
    // it is not there.
    std::optional<SocketMessage> find(ConnectionId id, int code) {
        auto& in = out.conns[id].inbox;
        for (size_t i = 0; i < in.size(); ++i)
            if (in[i].code == code) {
                SocketMessage m = in[i];
                in.erase(in.begin(), in.begin() + long(i) + 1);
                return m;
            }
        return std::nullopt;
    }
    bool closedWith(ConnectionId id, int errCode) {
        auto& c = out.conns[id];
        if (!c.closed) return false;
        for (const auto& m : c.inbox)
            if (m.code == MessageCode::S_DISCONNECT_BY_SERVER)
                return bodyJson(m).value("errCode", 0) == errCode;
        return false;
    }
    bool closed(ConnectionId id) { return out.conns[id].closed; }

    // ---- the game as a client plays it
    struct Start {
        billiard::StartGameVo vo;
        int code = 0;
    };
    // Reads the two halves of an S 1 (or S 3) from what the connection got.
    std::optional<billiard::StartGameVo> readStart(ConnectionId id, int code = MessageCode::S_START_GAME) {
        std::optional<SocketMessage> a = find(id, code), b = find(id, code);
        if (!a || !b || !a->msg || !b->msg) return std::nullopt;
        const Bytes& p = (*a->msg)[0] == SocketUtils::PLAYERS_PART ? *a->msg : *b->msg;
        const Bytes& q = (*a->msg)[0] == SocketUtils::PLAYERS_PART ? *b->msg : *a->msg;
        std::string why;
        auto vo = SocketUtils::genStartGameDataV2(p, q, &why);
        EXPECT_TRUE(vo) << why;
        return vo;
    }

  public:
    // Also for tests that talk to the server over TCP.
    static billiard::ServerHittingBallVo shotAt(int hc,
                                                const std::vector<billiard::BallSimpleDataVo>& balls) {
        billiard::ServerHittingBallVo s;
        s.ballHittingCount = hc;
        s.power = 50;
        s.velocityX = 1;
        s.velocityY = 0;
        for (const auto& b : balls)
            if (b.number == 0) {
                s.guideBallPositionX = b.positionX;
                s.guideBallPositionY = b.positionY;
            }
        return s;
    }
    static Bytes shotFrame(const billiard::ServerHittingBallVo& s, int code = MessageCode::R_HITTING_BALL) {
        return SocketUtils::genMsgByteArray(code, SocketUtils::genHitBallByteArray(s));
    }
    static Bytes reportFrame(int hc, const std::vector<billiard::BallSimpleDataVo>& balls, int fault = 0,
                             int gameOverType = -1, std::vector<int> pocketed = {},
                             std::optional<std::vector<std::string>> side = std::nullopt, int combo = 0,
                             std::optional<std::string> counters = std::nullopt) {
        billiard::BallMoveFinishVo vo;
        vo.currHittingCount = hc;
        vo.faultCode = fault;
        vo.gameOverType = gameOverType;
        vo.inPocketBalls = std::move(pocketed);
        vo.ballSide = std::move(side);
        vo.ballCounts = 0;
        vo.comboBall = combo;
        vo.operDatas = std::move(counters);
        return SocketUtils::genMsgByteArray(
            MessageCode::R_BALL_MOVE_FINISH,
            SocketUtils::genBallMoveFinishByteArray(vo, SocketUtils::genBallsByteArry(balls)));
    }

  protected:
};

// What a device says it saw, when it does not say what the room played: each field set here
// replaces the honest one.
struct Lie {
    std::optional<int> fault, gameOverType;
    std::optional<std::vector<int>> pocketed;
    std::optional<std::vector<billiard::BallSimpleDataVo>> balls;
};

// The room's table as a test follows it, so the test knows what every stroke does: the same
// stepper and referee the room plays with. Seats are 0 and 1 by `ids`.
struct TableFollower {
    explicit TableFollower(std::array<std::string, 2> seats) : ids(std::move(seats)) {}
    RackMaker geometry{1};  // the table's geometry, installed as the server installs it
    std::array<std::string, 2> ids;
    MatchTable table;
    int hc = 1;
    int shooter = 0;
    bool freeBall = false;
    std::array<std::vector<int>, 2> fouls;

    void rack(const billiard::StartGameVo& s) {
        table.rack(s.balls);
        hc = s.nextRoundVo->hittingBallCount;
        shooter = s.nextRoundVo->nextRoundUserId == ids[0] ? 0 : 1;
        freeBall = false;
        fouls = {};
    }
    MatchTable::Played predict(const billiard::ServerHittingBallVo& s) const {
        return table.play(MatchTable::stroke(s), shooter, hc, freeBall, fouls[size_t(shooter)]);
    }
    static int typeOf(const MatchTable::Played& p) {
        return p.ballOut ? -2 : p.judgement.needResetGame ? 100 : p.judgement.verdict.value_or(-1);
    }
    // The report of a device that saw what the room played, or what `lie` says.
    Bytes report(const MatchTable::Played& p, const Lie& lie = {}) const {
        std::optional<std::vector<std::string>> side;
        if (p.groups.closed())
            side = std::vector<std::string>{ids[size_t(p.groups.owner[0])], ids[size_t(p.groups.owner[1])]};
        return HallTest::reportFrame(
            hc, lie.balls.value_or(p.balls), lie.fault.value_or(int(p.judgement.faultMask)),
            lie.gameOverType.value_or(typeOf(p)), lie.pocketed.value_or(p.pots), side);
    }
    // The stroke was played and the room's next turn is `next` (none: the game ended).
    void after(const MatchTable::Played& p, const std::optional<billiard::NextRoundVo>& next) {
        table.adopt(p);
        fouls[size_t(shooter)] = p.judgement.fouls;
        if (next) turnFromRoom(*next);
    }
    // A turn the room started: the finished shooter's fouls, the next shooter, ball in hand.
    void turnFromRoom(const billiard::NextRoundVo& next) {
        fouls[size_t(shooter)] = next.fouls.value_or(std::vector<int>{});
        hc = next.hittingBallCount;
        shooter = next.nextRoundUserId == ids[0] ? 0 : 1;
        freeBall = next.nextRoundIsFreeBall;
    }
    // Where the cue ball is struck from: where it lies, or with ball in hand a free spot.
    common::Vector2D cueSpot() const {
        billiard::HittingBallVo h;
        h.velocity = {1, 0};
        for (const auto& c : table.balls())
            if (c.number == 0 && c.state == 1) {
                h.guideBallPosition = {c.positionX, c.positionY};
                if (!freeBall || table.check(h, true).empty()) return h.guideBallPosition;
            }
        for (double x = -300; x <= 300; x += 25)
            for (double y = -120; y <= 120; y += 20) {
                h.guideBallPosition = {x, y};
                if (table.check(h, true).empty()) return h.guideBallPosition;
            }
        ADD_FAILURE() << "no free spot for the cue ball";
        return {};
    }
    billiard::ServerHittingBallVo strokeAt(common::Vector2D from, double dx, double dy, int power) const {
        billiard::ServerHittingBallVo s;
        const double len = std::sqrt(dx * dx + dy * dy);
        s.ballHittingCount = hc;
        s.power = power;
        s.velocityX = dx / len;
        s.velocityY = dy / len;
        s.guideBallPositionX = from.x;
        s.guideBallPositionY = from.y;
        return s;
    }
    // A stroke without a foul that leaves the game going, preferably one that pots nothing (so
    // the table stays full); else one that at least does not end the game.
    billiard::ServerHittingBallVo legalStroke() const {
        const common::Vector2D from = cueSpot();
        std::optional<billiard::ServerHittingBallVo> potting, fallback;
        for (const auto& t : table.balls()) {
            if (t.number == 0 || t.state != 1) continue;
            for (int power : {30, 60}) {
                auto s = strokeAt(from, t.positionX - from.x, t.positionY - from.y, power);
                const MatchTable::Played p = predict(s);
                if (!p.refused.empty() || p.ballOut || p.judgement.verdict || p.judgement.needResetGame)
                    continue;
                if ((p.judgement.faultMask & ~4u) == 0 && p.pots.empty()) return s;
                if ((p.judgement.faultMask & ~4u) == 0 && !potting) potting = s;
                if (!fallback) fallback = s;
            }
        }
        return potting.value_or(fallback.value_or(strokeAt(from, 1, 0, 50)));
    }
    // A stroke that touches no ball: fault 2, ball in hand for the other.
    billiard::ServerHittingBallVo missStroke() const {
        const common::Vector2D from = cueSpot();
        for (int power : {3, 6, 10})
            for (int deg = 0; deg < 360; deg += 5) {
                const double r = deg * 3.14159265358979 / 180;
                auto s = strokeAt(from, std::cos(r), std::sin(r), power);
                const MatchTable::Played p = predict(s);
                if (p.refused.empty() && p.firstBall < 0 && p.pots.empty() && !(p.potFaults & 1u)) return s;
            }
        ADD_FAILURE() << "no stroke misses every ball";
        return strokeAt(from, 1, 0, 1);
    }
};

// Two players in a room (100203 unless told: bet 50, win 3 and lose 1 experience), a game started.
class TurnTest : public HallTest {
  protected:
    ConnectionId a = 0, b = 0;
    std::vector<billiard::BallSimpleDataVo> balls;
    std::string fullname;
    int hc = 1;
    TableFollower follow{{"200001", "200002"}};

    void start(const std::string& roomType = "100203") {
        a = login("200001", roomType, roomType + "0001");
        b = login("200002", roomType, roomType + "0001");
        auto sa = readStart(a);
        ASSERT_TRUE(sa);
        ASSERT_TRUE(readStart(b));
        restart(*sa);
        firstMultiples = sa->nextRoundVo->multiples;
        take(a);
        take(b);
    }
    void restart(const billiard::StartGameVo& s) {
        balls = s.balls;
        fullname = s.fullname;
        shooterId = s.nextRoundVo->nextRoundUserId;
        hc = s.nextRoundVo->hittingBallCount;
        follow.rack(s);
    }
    std::string shooterId;
    std::optional<std::vector<int>> firstMultiples;  // the first turn's multiplier, when it has one
    ConnectionId shooter() const { return shooterId == "200001" ? a : b; }
    ConnectionId waiter() const { return shooterId == "200001" ? b : a; }
    std::string waiterId() const { return shooterId == "200001" ? "200002" : "200001"; }
    billiard::ServerHittingBallVo legalStroke() const { return follow.legalStroke(); }
    billiard::ServerHittingBallVo missStroke() const { return follow.missStroke(); }

    // The shooter strikes; both report the rest honestly (or as `lieA` and `lieB` say). Returns
    // the S 21 both got, if any.
    std::optional<billiard::NextRoundVo> turn(
        std::optional<billiard::ServerHittingBallVo> stroke = std::nullopt, const Lie& lieA = {},
        const Lie& lieB = {}) {
        advance(500);  // aiming takes its time; no client sends a turn's frames in one instant
        const billiard::ServerHittingBallVo s = stroke.value_or(legalStroke());
        const MatchTable::Played p = follow.predict(s);
        EXPECT_EQ(p.refused, "") << "at " << hc;
        raw(shooter(), shotFrame(s));
        EXPECT_TRUE(find(waiter(), MessageCode::S_HITTING_BALL)) << "at " << hc;
        EXPECT_TRUE(find(shooter(), MessageCode::S_HITTING_BALL)) << "at " << hc;
        raw(a, follow.report(p, lieA));
        raw(b, follow.report(p, lieB));
        std::optional<billiard::NextRoundVo> vo;
        auto na = find(a, MessageCode::S_NEXT_ROUND);
        auto nb = find(b, MessageCode::S_NEXT_ROUND);
        if (na && nb) {
            EXPECT_EQ(text(*na), text(*nb));
            std::string why;
            vo = SocketUtils::genNextRoundVo(*na->msg, &why);
            EXPECT_TRUE(vo) << why;
            if (vo) {
                EXPECT_EQ(vo->sourceHash, vo->targetHash);
            }
        }
        follow.after(p, vo);
        balls = follow.table.balls();
        if (vo) {
            hc = vo->hittingBallCount;
            shooterId = vo->nextRoundUserId;
        }
        return vo;
    }
    // Both miss every ball in turn until the breaker's third foul ends the game; the breaker
    // loses. Returns the loser.
    std::string foulOut() {
        const std::string loser = shooterId;
        for (int i = 0; i < 4; ++i)
            if (!turn(missStroke())) {
                ADD_FAILURE() << "the game ended early";
                return loser;
            }
        EXPECT_FALSE(turn(missStroke()));
        return loser;
    }
    std::optional<billiard::GameOverVo> result(ConnectionId id) {
        auto m = find(id, MessageCode::S_GAME_OVER);
        if (!m || !m->msg) return std::nullopt;
        std::string why;
        auto vo = SocketUtils::genGameOverVo(*m->msg, &why);
        EXPECT_TRUE(vo) << why;
        return vo;
    }
};

}  // namespace server::test
