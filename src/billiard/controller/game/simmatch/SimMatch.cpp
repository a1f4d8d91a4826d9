#include "billiard/controller/game/simmatch/SimMatch.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/controller/game/over/GameOverCommands.h"
#include "billiard/controller/game/over/GameOverServices.h"
#include "billiard/controller/game/robot/BeginHittingBallCommand.h"
#include "billiard/controller/game/robot/RobotCommands.h"
#include "billiard/controller/game/robot/RobotOnlineSender.h"
#include "billiard/controller/game/simrun/SimArgs.h"
#include "billiard/controller/game/simrun/SimRunScope.h"
#include "billiard/game/HeadlessTable.h"
#include "billiard/model/data/server/GameRecordVo.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/MatchSchedule.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/ShotFacts.h"
#include "billiard/model/game/TableProxy.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"
#include "billiard/model/game/time/TimeModeGameOverVo.h"
#include "billiard/vo/ShotPower.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Mediator.h"
#include "uitls/BallUtils.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;
using json = nlohmann::ordered_json;

constexpr std::uint32_t ROBOT_ROOM = 100501;  // a local room against the computer
constexpr std::uint32_t TIME_ROOM = 119806;
constexpr int BET = 100;
constexpr std::int64_t STAND_IN_THINK_MS =
    1000;  // the seat-1 stand-in strikes this long after its turn starts
constexpr std::int64_t FRAME_MS = 33;

// The stand-in services with the time mode's pots handed to the time-mode model.
class SimServices : public MatchServices {
  public:
    void timeModeGuideBallInPocket(const BallInPocketVo& vo) override {
        if (auto* tm = TimeModeGameDataProxy::proxy()) tm->guideBallInPocket(vo);
    }
    void timeModeTargetBallInPocket(const BallInPocketVo& vo) override {
        if (auto* tm = TimeModeGameDataProxy::proxy()) tm->targetBallInPocket(vo);
    }
    void logError(const std::string& tag, const std::string& message) override {
        errors.push_back(tag + ": " + message);
    }
};

json vec(const common::Vector2D& v) {
    return json{{"x", v.x}, {"y", v.y}};
}

json shotJson(const HittingBallVo& vo) {
    return json{{"isFromData", vo.isFromData},
                {"plyaerId", vo.plyaerId},
                {"power", vo.power},
                {"useAimTool", vo.useAimTool},
                {"isFreeBall", vo.isFreeBall},
                {"hitBallCount", vo.hitBallCount},
                {"guideBallPoint", vec(vo.guideBallPoint)},
                {"guideBallPosition", vec(vo.guideBallPosition)},
                {"velocity", vec(vo.velocity)},
                {"veloWithPosition", vec(vo.veloWithPosition)}};
}

// A payload that parses as a game record is written field by field; otherwise its text is kept as
// it is. The ordered JSON type keeps the keys in the order written here.
json syncJson(const SyncDatasVo& r) {
    json data;
    if (auto rec = GameRecordVo::fromAmf(r.datas)) {
        data = json{{"roomName", rec->roomName},
                    {"gameTime", rec->gameTime},
                    {"gameOver", rec->gameOver},
                    {"goldenAims", rec->goldenAims},
                    {"silverAims", rec->silverAims},
                    {"bronzeAims", rec->bronzeAims},
                    {"comboInPockets", rec->comboInPockets},
                    {"ctrHits", rec->ctrHits},
                    {"ringHits", rec->ringHits},
                    {"operDatas", rec->operDatas},
                    {"score", rec->score},
                    {"multiple", rec->multiple},
                    {"otherDatas", rec->otherDatas},
                    {"hash", rec->hash}};
    } else {
        data = r.datasText();
    }
    return json{{"type", r.dataType}, {"data", data},           {"roomType", r.roomType},
                {"isWin", r.isWin},   {"getCoins", r.getCoins}, {"hash", r.hash()}};
}

// Every ball drop of the shot in the order the drops ended, the cue ball included. It is
// registered before the table: the table's count of the last drop sends the rest, and with it the
// verdict, from inside that same notification, so a listener after the table would hear the
// shot's last drop only once the turn had been judged and traced.
class SimDropLog : public platform::mvc::Mediator {
  public:
    SimDropLog() : platform::mvc::Mediator("SimMatchDropLog") {}
    std::vector<std::string> listNotificationInterests() const override { return {F::BALL_IN_POCKET}; }
    void handleNotification(const platform::mvc::Notification& note) override {
        if (const auto* b = note.bodyAs<BallPtr>(); b && *b) numbers.push_back((*b)->number());
    }
    std::vector<int> numbers;
};

// One game of the run: the table, the rules, both seats and the record of every turn.
class SimGame : public platform::mvc::Mediator {
  public:
    // The options, table, drop log and probe are held by reference, so they must outlive this
    // mediator. An empty probe is allowed and means that no turn facts are gathered.
    SimGame(const SimMatchOptions& o, bool timeMode, TableMediator& table, SimDropLog& drops,
            std::uint64_t seed, const SimTurnProbe& probe)
        : platform::mvc::Mediator("SimMatchMediator"),
          _o(o),
          _time(timeMode),
          _table(table),
          _drops(drops),
          _seed(seed),
          _probe(probe) {}

    std::vector<std::string> listNotificationInterests() const override {
        return {F::BEGIN_HITTING_BALL,
                F::START_HITTING_BALL,
                F::HITTING_BALL,
                F::BALL_MOVED_FINISH,
                F::NEXT_ROUND,
                F::GAME_OVER,
                F::ENTER_GAME_BY_TYPE,
                F::BIG_GAME_ERROR,
                F::UPDATE_TIMEMODE_GUIDE_BALL_IN_POCKET,
                F::UPDATE_TIMEMODE_TARGET_BALL_IN_POCKET};
    }

    // START_HITTING_BALL or HITTING_BALL opens a turn, BALL_MOVED_FINISH reads its outcome, and
    // NEXT_ROUND, GAME_OVER or an error closes it. Closing resets _turn, so a second closing
    // notification for the same turn finds nothing to do.
    void handleNotification(const platform::mvc::Notification& note) override {
        const std::string& n = note.name();
        auto* game = AbstractGameDataProxy::proxy();
        if (n == F::BEGIN_HITTING_BALL) {
            _turnStartMs = nowMs();
            if (game && (_time || game->currPlayer() == 0)) standInTurn();
        } else if (n == F::START_HITTING_BALL || n == F::HITTING_BALL) {
            // Either name opens the turn, and while one is open the other is ignored, so a stroke
            // that raises both is recorded once.
            if (!game || _turn) return;
            Turn t;
            t.turn = game->getTotalHittingBallCount();
            t.shooter = static_cast<int>(game->currPlayer());
            t.ballInHand = game->currRoundIsFreeBall();
            t.chooseMs = nowMs() - _turnStartMs;
            // The layout belongs to the moment of the stroke, as the balls move afterwards. It is
            // taken only when a probe will read it.
            if (_probe && !_time) uitls::BallUtils::genCurrBallSimpleVos(gameTable(), &t.facts.layout);
            _turn = t;
            // Both pot lists start empty at the stroke, so the outcome holds the drops of this
            // shot alone.
            _timePots.clear();
            _drops.numbers.clear();
            _chooseMs.push_back(t.chooseMs);
        } else if (n == F::BALL_MOVED_FINISH) {
            if (game && _turn) fillOutcome(*game);
            // The 8-ball branch of GAME_OVER notes the result but leaves the turn open. When that
            // was noted before this point, the turn closes here with the game-over type as its
            // verdict.
            if (_over && _turn) finishTurn(_overType, -1, false);
        } else if (n == F::NEXT_ROUND) {
            const auto* vo = note.bodyAs<NextRoundVo>();
            if (!vo || !game) return;
            // Close the turn before the model moves on: a record that is not filled yet still has
            // to read the current shot, faults and groups from it. Verdict -1 means that the game
            // goes on.
            if (_turn) finishTurn(-1, vo->nextRoundUserId == "1" ? 1 : 0, vo->nextRoundIsFreeBall);
            if (_time) {
                if (auto* tm = TimeModeGameDataProxy::proxy()) tm->moveFinish();
            } else {
                game->startNextRound(*vo);
            }
        } else if (n == F::GAME_OVER) {
            // The first game over stands; a later one cannot change the type or the winner.
            if (_over) return;
            if (const auto* vo = note.bodyAs<GameOverVo>()) {
                _over = true;
                _overType = vo->gameOverType;
                _winner = vo->winPlayerId == "1" ? 1 : 0;
            } else if (note.bodyAs<TimeModeGameOverVo>()) {
                _over = true;
                _overType = 0;
                _winner = 0;
                // The clock can run out during a shot: that shot ends here, its pots unscored.
                if (_turn && game) {
                    fillOutcome(*game);
                    finishTurn(0, -1, false);
                }
            }
        } else if (n == F::ENTER_GAME_BY_TYPE) {
            // The 8 went down on the break: the rack is laid again and the game goes on.
            if (_turn) finishTurn(100, -1, false);
            // The turns played so far are kept, so the result holds those of every rack and this
            // count tells how often the balls were laid again.
            ++_reRacks;
            // Laying the rack clears the game data, so it waits for a timer of zero delay instead
            // of running inside the notification that asked for it.
            platform::MainLoop::instance().timers().setTimeout(0, [this] { startRack(); });
        } else if (n == F::BIG_GAME_ERROR) {
            // An error counts as an end: -2 serves as both type and verdict, no seat wins, and the
            // loop in playOne stops after its current step.
            _error = true;
            _over = true;
            _overType = -2;
            _winner = -1;
            if (_turn) finishTurn(-2, -1, false);
        } else if (n == F::UPDATE_TIMEMODE_GUIDE_BALL_IN_POCKET ||
                   n == F::UPDATE_TIMEMODE_TARGET_BALL_IN_POCKET) {
            // The time mode files no pots with the 8-ball model; its own reports give the order.
            if (const auto* vo = note.bodyAs<BallInPocketVo>()) _timePots.push_back(vo->number);
        }
    }

    // Serves the first rack and each re-rack. The old game data goes first, then the mode's own
    // data and level are set, the balls are laid and the start is announced; the time mode's game
    // starts last.
    void startRack() {
        auto* normal = NormalGameDataProxy::registered();
        auto* tm = TimeModeGameDataProxy::registered();
        AbstractGameDataProxy::clearGameData();
        if (_time) {
            TimeModeGameDataProxy::initGameData(EnterGameVo::forRoom(TIME_ROOM, true, 0));
        } else {
            NormalGameDataProxy::initGameData(EnterGameVo::forRoom(ROBOT_ROOM, true, BET));
            if (normal) normal->setRobotLevel(_o.level);
        }
        auto layout = uitls::BallUtils::init8Balls(gameTable(), nullptr);
        if (auto* table = TableProxy::tableProxy())
            table->initBalls(static_cast<int>(layout.balls.size()), layout.balls, layout.guideBall);
        // Reset before the announcement: a game over raised from there on would otherwise be
        // ignored as a second one.
        _over = false;
        facade()->sendNotification(F::START_PLAY_GAME);
        if (_time && tm) tm->startGame();
    }

    bool over() const { return _over; }
    bool error() const { return _error; }
    int turns() const { return static_cast<int>(_turns.size()); }

    // A stalled game gets a null type and winner -1, whatever was noted before. The keys reRacks
    // and stalled appear only when they apply, so a reader must treat both as optional.
    json result(bool stalled, const std::vector<SyncDatasVoPtr>& sync) const {
        json g;
        g["seed"] = _seed;
        g["breaker"] = _breaker;
        g["turns"] = _turns;
        g["gameOverType"] = stalled ? json(nullptr) : json(_overType);
        g["winner"] = stalled ? -1 : _winner;
        json s = json::array();
        for (const auto& r : sync)
            if (r) s.push_back(syncJson(*r));
        g["sync"] = s;
        if (_reRacks) g["reRacks"] = _reRacks;
        if (stalled) g["stalled"] = true;
        return g;
    }

    int pots() const { return _pots; }
    int fouls() const { return _fouls; }
    const std::vector<std::int64_t>& chooseMs() const { return _chooseMs; }

  private:
    // The record is built in two steps: fillOutcome writes the body and sets filled, then
    // finishTurn adds the verdict and the next shooter. The layout, shot and pots in facts are
    // gathered only for a probe in an 8-ball game.
    struct Turn {
        int turn = 0, shooter = 0;
        bool ballInHand = false;
        std::int64_t chooseMs = 0;
        json body;
        bool filled = false;
        SimTurnFacts facts;
    };

    static std::int64_t nowMs() { return platform::MainLoop::instance().nowMs(); }

    // The stand-in player: the computer's search, played through the local controls' path: the
    // cue ball dragged for ball in hand, an aim point, the spin, the power and the release.
    void standInTurn() {
        auto* facade = this->facade();
        const int hitAt =
            AbstractGameDataProxy::proxy() ? AbstractGameDataProxy::proxy()->getTotalHittingBallCount() : 0;
        // hitAt ties the shot to the turn that asked for it: if the hit count moves on or the game
        // ends during the wait, the timer does nothing.
        platform::MainLoop::instance().timers().setTimeout(STAND_IN_THINK_MS, [this, facade, hitAt] {
            auto* game = AbstractGameDataProxy::proxy();
            if (!game || !facade || _over || game->getTotalHittingBallCount() != hitAt) return;
            SimMatch::playSearchedShot(*facade, _table, _o.level);
        });
    }

    // Reads the outcome once per turn. Both the balls' finish and a closing notification may lead
    // here, and without the filled check the pots and fouls would be counted twice.
    void fillOutcome(AbstractGameDataProxy& game) {
        if (!_turn || _turn->filled) return;
        auto& t = *_turn;
        // The first shooter recorded counts as the breaker of the whole game; a re-rack does not
        // change it.
        if (_breaker < 0) _breaker = t.shooter;
        json b;
        b["turn"] = t.turn;
        b["shooter"] = t.shooter;
        const auto& shot = game.getCurrHittingBallVo();
        b["shot"] = shot ? shotJson(*shot) : json(nullptr);
        b["ballInHand"] = t.ballInHand;
        b["firstBall"] = ShotFacts::current().firstCollisionBallNumber();
        b["cushions"] = ShotFacts::current().collisionLineCount();
        json pocketed = json::array();
        const std::vector<int>& numbers = _time ? _timePots : _drops.numbers;
        for (int number : numbers) {
            pocketed.push_back(number);
            // The cue ball, number 0, is listed among the pocketed balls but does not count as a
            // pot.
            if (number != 0) ++_pots;
        }
        b["pocketed"] = pocketed;
        json groups = json::array({-1, -1});
        if (auto* normal = dynamic_cast<NormalGameDataProxy*>(&game); normal && normal->isClose8Ball()) {
            auto close = normal->getCloseData();
            // close[0] names the role that holds group 0: a value of 1 gives groups [1, 0]. The
            // pair stays [-1, -1] until isClose8Ball holds, and throughout the time mode.
            for (int role = 0; role < 2; ++role) groups[static_cast<size_t>(role)] = close[0] == role ? 0 : 1;
        }
        b["groups"] = groups;
        const std::uint32_t faults = game.faultType();
        b["faults"] = faults;
        // A fault value of exactly 4 is not counted as a foul, but 4 together with another bit is:
        // 5 adds one.
        if (faults != 0 && faults != 4) ++_fouls;
        t.body = b;
        t.filled = true;
        if (_probe && !_time) {
            t.facts.shot = shot;
            t.facts.filed = game.getCurrRoundInPocketNumberArrayCollection();
            t.facts.cueBallPocketed = (faults & 1u) != 0;
        }
    }

    // A verdict sent from inside the table's own handling can arrive before this mediator hears
    // that the balls have stopped, so an outcome not yet read is read here first. A next of -1
    // means that no following shooter is recorded.
    void finishTurn(int verdict, int next, bool nextBallInHand) {
        if (!_turn) return;
        if (!_turn->filled) {
            if (auto* game = AbstractGameDataProxy::proxy()) fillOutcome(*game);
        }
        json b = _turn->body;
        b["verdict"] = verdict;
        b["next"] = next;
        b["nextBallInHand"] = nextBallInHand;
        _turns.push_back(b);
        if (_probe && !_time) {
            _turn->facts.seed = _seed;
            // Taken after the push, so it is this turn's own index in the game's turns array: 0
            // for the first.
            _turn->facts.turnIndex = _turns.size() - 1;
            _probe(_turn->facts);
        }
        // Until this reset the next stroke would be ignored, because a turn still counts as open.
        _turn.reset();
    }

    const SimMatchOptions& _o;
    bool _time;
    TableMediator& _table;
    std::optional<Turn> _turn;
    json _turns = json::array();
    std::int64_t _turnStartMs = 0;
    std::vector<std::int64_t> _chooseMs;
    // -1 until the first outcome is read.
    int _breaker = -1;
    bool _over = false;
    bool _error = false;
    int _overType = -1;
    int _winner = -1;
    int _reRacks = 0;
    int _pots = 0;
    int _fouls = 0;
    // Numbers reported during the current time-mode shot, in the order the reports came.
    std::vector<int> _timePots;
    SimDropLog& _drops;
    std::uint64_t _seed;
    const SimTurnProbe& _probe;
};

// What one game leaves behind: its JSON, and the plain numbers that run adds up for the summary.
struct GameResult {
    json game;
    int turns = 0, pots = 0, fouls = 0;
    std::vector<std::int64_t> chooseMs;
    bool stalled = false;
};

// Builds one game from nothing, steps virtual time until it ends or stalls, and copies the result
// out before the services go. The services and the scope are declared first, so they outlive the
// local proxies and mediators in the block below.
GameResult playOne(const SimMatchOptions& o, std::uint64_t seed, const SimTurnProbe& probe) {
    const bool timeMode = o.mode == "time";
    SimServices svc;
    svc.echoErrors = false;
    svc.gameOverFlag = false;
    svc.rooms[std::to_string(ROBOT_ROOM)] = {4, 4, 2, 2};
    svc.rooms[std::to_string(TIME_ROOM)] = {4, 4, 2, 2};
    svc.aimTools = {0, 0, 0};
    SimRunScope scope(svc, nullptr, seed);
    auto& loop = scope.loop();
    auto& facade = VarevedGameFacade::getInstance();
    GameOverServices gs;
    // The wall time is fixed by the seed, so whatever is stamped with it repeats from run to run:
    // seed 7 gives 1700000000007.
    gs.fixedWallMs = 1700000000000 + static_cast<std::int64_t>(seed);
    gs.bets[std::to_string(ROBOT_ROOM)] = BET;
    // Installed by address while gs lives in this function, so the pointer has to be withdrawn
    // before returning.
    GameOverServices::install(&gs);

    {
        auto normal = std::make_shared<NormalGameDataProxy>();
        auto tools = std::make_shared<AimToolsProxy>();
        auto table = std::make_shared<TableProxy>();
        auto records = std::make_shared<LocalGameRecordProxy>();
        auto tmConfig = std::make_shared<TimeModeConfigProxy>();
        tmConfig->initShipped();
        tmConfig->setClock([] { return 1700000000000.0; });
        // The model gets a plain pointer to the configuration, which must therefore live as long
        // as the model does.
        auto tm = std::make_shared<TimeModeGameDataProxy>(tmConfig.get());
        facade.registerProxy(normal);
        facade.registerProxy(tools);
        facade.registerProxy(table);
        facade.registerProxy(records);
        facade.registerProxy(tmConfig);
        facade.registerProxy(tm);
        registerMatchCommands(facade);
        registerRobotCommands(facade);
        registerGameOverCommands(facade);
        auto drops = std::make_shared<SimDropLog>();
        facade.registerMediator(drops);
        // The table with null views: no screen, the views' timing kept.
        HeadlessTable headless(loop, facade);
        auto sim = std::make_shared<SimGame>(o, timeMode, headless.table(), *drops, seed, probe);
        // Registered after the table and the drop log, so the log already holds a drop when the
        // outcome is read from it.
        facade.registerMediator(sim);

        sim->startRack();
        bool stalled = false;
        while (!sim->over()) {
            // Each step is one virtual second in frames of 33 ms. The limits are checked between
            // steps, so a game can run up to a second past one before it stops as stalled.
            loop.advance(1000, FRAME_MS);
            if (sim->turns() >= SimMatch::MAX_TURNS || scope.nowMs() >= SimMatch::MAX_GAME_MS) {
                stalled = true;
                break;
            }
        }
        // Let the game over's own steps finish (the rating dialog's delay and the like).
        loop.advance(4000, 100);

        GameResult r;
        r.stalled = stalled;
        // Read after the extra seconds, so records queued by those late steps are in the sync list
        // too.
        r.game = sim->result(stalled, gs.queued);
        r.turns = sim->turns();
        r.pots = sim->pots();
        r.fouls = sim->fouls();
        r.chooseMs = sim->chooseMs();

        // Timers still pending and the installed pointer are cleared while the services exist; the
        // returned result holds its own copies.
        RobotOnlineSender::cancelAll();
        GameOverServices::install(nullptr);
        return r;
    }
}

}  // namespace

// Arguments come as pairs of name and value, and the index steps over the value inside the loop.
// The missing value is checked before the name, so an unknown name at the very end is reported as
// lacking its value. Any failure returns nothing.
std::optional<SimMatchOptions> SimMatch::parseArgs(const std::vector<std::string>& args, std::string& error) {
    SimMatchOptions o;
    // Tells whether a seed was given at all, which the number in the options cannot show when it
    // equals the default.
    bool haveSeed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) {
            error = "missing value after " + a;
            return std::nullopt;
        }
        const std::string& v = args[++i];
        // The shared reader sees each pair first: a refused value ends the parsing, a taken one is
        // done, and only the remaining pairs reach the mode check below.
        const auto playArg = SimArgs::readPlay(a, v, o.seed, o.level, o.games, MAX_GAMES, error);
        if (playArg == SimArgs::Read::Refused) return std::nullopt;
        if (playArg == SimArgs::Read::Taken) {
            haveSeed = haveSeed || a == "--seed";
            continue;
        }
        if (a == "--mode") {
            if (v != "8ball" && v != "time") {
                error = "--mode is 8ball or time";
                return std::nullopt;
            }
            o.mode = v;
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    if (!haveSeed) {
        error = "--seed is required";
        return std::nullopt;
    }
    return o;
}

// Writes each game as soon as it ends, so only one game's JSON is held at a time while the totals
// for the summary add up.
void SimMatch::run(const SimMatchOptions& o, std::ostream& out, const SimTurnProbe& probe) {
    long long turns = 0, pots = 0, fouls = 0, shots = 0, chooseSum = 0, chooseMax = 0;
    int stalled = 0;
    // The bytes of {"games": [...], "summary": {...}} dumped whole, a game at a time.
    out << "{\"games\":[";
    for (int k = 0; k < o.games; ++k) {
        // With seed 10 and three games the seeds are 10, 11 and 12, so a single game can be run
        // again alone from its own seed.
        const std::uint64_t seed = o.seed + static_cast<std::uint64_t>(k);
        GameResult r = playOne(o, seed, probe);
        if (k) out << ',';
        out << r.game.dump();
        turns += r.turns;
        pots += r.pots;
        fouls += r.fouls;
        for (auto ms : r.chooseMs) {
            // Counts the strokes begun, one per measured choosing time; this is the divisor of
            // both per-shot averages.
            ++shots;
            chooseSum += ms;
            chooseMax = std::max<long long>(chooseMax, ms);
        }
        if (r.stalled) ++stalled;
    }
    json summary;
    summary["games"] = o.games;
    summary["mode"] = o.mode;
    summary["level"] = o.level;
    // With no games or no shots the averages are written as 0.0 instead of dividing by zero.
    summary["turnsPerGame"] = o.games ? static_cast<double>(turns) / o.games : 0.0;
    summary["potsPerShot"] = shots ? static_cast<double>(pots) / static_cast<double>(shots) : 0.0;
    summary["foulsPerGame"] = o.games ? static_cast<double>(fouls) / o.games : 0.0;
    // Virtual milliseconds from a turn's start to its stroke (the search and the aiming show).
    summary["chooseShotMeanMs"] = shots ? static_cast<double>(chooseSum) / static_cast<double>(shots) : 0.0;
    summary["chooseShotMaxMs"] = chooseMax;
    summary["stalled"] = stalled;
    out << "],\"summary\":" << summary.dump() << "}\n";
    out.flush();
}

std::string SimMatch::run(const SimMatchOptions& o) {
    std::ostringstream out;
    run(o, out);
    return out.str();
}

// Searches at the given level and then acts the shot out step by step. The cue ball is placed
// first because the aim point is measured from it; the spin and power follow, and the release
// comes last because it strikes with what was set.
void SimMatch::playSearchedShot(platform::mvc::Facade& facade, TableMediator& table, int level) {
    auto* game = AbstractGameDataProxy::proxy();
    if (!game) return;
    BeginHittingBallCommand cmd;
    // A cue of power 4 gives the search a limit of 4 * 5 + 100 = 120.
    cmd.setMaxPowForSearch(MatchServices::current().defaultCue().power * 5 + 100);
    cmd.setLevelForSearch(level);
    HittingBallVo shot = cmd.hittingBall();
    shot.power = playedPower(shot.power);
    auto& cue = table.world().guideBall;
    // Without a cue ball nothing is sent and the turn stays unplayed.
    if (!cue) return;
    // The ball is moved only with ball in hand and only when the search chose another spot. Its
    // last position is updated as well, and the end of the move is announced as after a drag.
    if (game->currRoundIsFreeBall() && !(shot.guideBallPosition == cue->positionClone())) {
        cue->setPositionWithPoint(shot.guideBallPosition);
        cue->setLast_position();
        facade.sendNotification(F::MOVE_GUIDE_BALL_END);
    }
    // The control takes a point, not a direction, so the velocity is added to the ball's position:
    // a ball at (100, 50) with velocity (30, -10) aims at (130, 40).
    facade.sendNotification(
        F::UPDATE_CUE_VELOCITY_WITH_POSITION,
        common::Vector2D{cue->positionX() + shot.velocity.x, cue->positionY() + shot.velocity.y});
    facade.sendNotification(F::UPDATE_GUIDE_ANGLE, shot.guideBallPoint);
    // The cast drops any fraction of the power, so 57.8 is sent as 57.
    facade.sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, static_cast<int>(shot.power));
    table.operEvtStartHitBall();
}

}  // namespace billiard
