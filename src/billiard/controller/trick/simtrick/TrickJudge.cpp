/*
 * Replays a proposed solution on the headless table and writes down what each shot did. The rules,
 * limits, layout and shots are checked as data first; only when they give no error and there is a
 * shot are the models, commands, mediator and table set up and the virtual clock advanced.
 * JudgeMediator follows the game's notifications, drives the trick model at each turn start and
 * fills the shot entries. JudgeRun holds the process-wide scope and collects logged lines, which
 * judge drains after a step to explain a refusal.
 */
#include "billiard/controller/trick/simtrick/TrickJudge.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/game/robot/RobotCommands.h"
#include "billiard/controller/game/simrun/SimRunScope.h"
#include "billiard/game/HeadlessTable.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/ShotFacts.h"
#include "billiard/model/game/TableProxy.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/utils/GameUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;
constexpr std::int64_t FRAME_MS = 33;

// The stand-in services with every logged line kept for the result.
class JudgeServices : public MatchServices {
  public:
    void logError(const std::string& tag, const std::string& message) override {
        errors.push_back(message.empty() ? tag : tag + ": " + message);
    }
};

// The scene's part in a replay: each turn start is checked against the solution and handed to
// the model; each shot's contacts and drops are written down.
class JudgeMediator : public platform::mvc::Mediator {
  public:
    // The model, the shots and the result are held by reference, so they must outlive the
    // mediator.
    JudgeMediator(TrickShotGameDataProxy& trick, const std::vector<HittingBallVo>& shots,
                  TrickJudgeResult& out)
        : platform::mvc::Mediator("TrickJudgeMediator"), _trick(trick), _shots(shots), _out(out) {}

    // A notification has to be listed here as well as handled below, or it does not arrive.
    std::vector<std::string> listNotificationInterests() const override {
        return {F::NEXT_ROUND, F::BALL_IN_POCKET, F::TRICK_GAME_OVER, F::SAVE_HITTING_VO, F::BIG_GAME_ERROR};
    }

    void handleNotification(const platform::mvc::Notification& note) override {
        const std::string& n = note.name();
        if (n == F::NEXT_ROUND) {
            const auto* vo = note.bodyAs<NextRoundVo>();
            if (!vo) return;
            // A turn start is also the end of the shot before it, whose entry is closed as
            // "attempt went on". At the first turn no entry is open and the call does nothing.
            close(TrickShotGameDataProxy::GAME_OVER_TYPE_NONE);
            // The number of shots struck so far is the index of the coming one: 0 at the first
            // turn gives the first shot. After 2 shots of a 2-shot solution the index is past the
            // end and no entry is opened.
            const auto k = static_cast<size_t>(_trick.getTotalHittingBallCount());
            // Opened before the model hears of the turn, so the cue ball is read where the last
            // shot left it and not where the model may put it for this one.
            if (k < _shots.size()) open(k);
            _trick.startNextRound(*vo);
        } else if (n == F::BALL_IN_POCKET) {
            // Drops are kept only while a shot's entry is open.
            if (const auto* b = note.bodyAs<BallPtr>(); b && *b && _entry)
                _entry->pocketed.push_back((*b)->number());
        } else if (n == F::TRICK_GAME_OVER) {
            close(note.bodyOr<int>(TrickShotGameDataProxy::GAME_OVER_TYPE_NONE));
            _over = true;
        } else if (n == F::SAVE_HITTING_VO) {
            if (const auto* vo = note.bodyAs<HittingBallVo>()) _trick.saveHittingBallVo(*vo);
        } else if (n == F::BIG_GAME_ERROR) {
            // The shot under way is still closed into the result, so it shows how far the replay
            // came before the error.
            close(TrickShotGameDataProxy::GAME_OVER_TYPE_NONE);
            _out.errors.push_back("the table stopped the replay");
            _over = true;
        }
    }

    bool over() const { return _over; }

  private:
    // Starts the entry of shot k, which must be a valid index, with what has to be known before
    // the strike.
    void open(size_t k) {
        TrickJudgeShot s;
        s.shot = static_cast<int>(k);
        s.cueBallPosition = _shots[k].guideBallPosition;
        const auto& cue = gameTable().guideBall;
        const common::Vector2D rest = cue ? cue->positionClone() : common::Vector2D{};
        const auto& rules = _trick.rules();
        // Free placement concerns the first shot only. All other cases compare the coordinates
        // without tolerance, so a solution must carry the resting position with all its digits; a
        // difference in the last one makes the placement wrong.
        if (k == 0 && rules.freePlacement)
            s.placementOk = freeSpot(s.cueBallPosition, rules.kitchenLock);
        else
            s.placementOk = s.cueBallPosition.x == rest.x && s.cueBallPosition.y == rest.y;
        // Taken before the shot, since pocketing a ball may change which number is due next.
        if (rules.shootInOrder) s.requiredFirstBall = _trick.nextShotNumber();
        _entry = s;
    }

    void close(int gameOverType) {
        if (!_entry) return;
        // The first contact is read when the shot ends and before the next one begins, while the
        // current facts are still those of this shot.
        _entry->firstBallHit = ShotFacts::current().firstCollisionBallNumber();
        _entry->gameOverType = gameOverType;
        _out.shots.push_back(*_entry);
        _entry.reset();
    }

    // Inside the field (or the kitchen) by a radius, on no other ball in play.
    static bool freeSpot(const common::Vector2D& p, bool kitchen) {
        // Without the table's measures no spot can be shown to be free.
        if (!gameTable().tableConfig || !gameTable().ballConfig) return false;
        const double* r =
            kitchen ? gameTable().tableConfig->KITCHEN_RANGE : gameTable().tableConfig->TABLE_RANGE;
        const double radius = gameTable().ballConfig->RADIUS;
        // The range holds least x, greatest x, least y and greatest y. With 0 to 100 and a radius
        // of 10, a centre from 10 to 90 passes, both ends included.
        if (!(p.x - radius >= r[0] && p.x + radius <= r[1] && p.y - radius >= r[2] && p.y + radius <= r[3]))
            return false;
        for (const auto& b : gameTable().balls) {
            // The cue ball is the one being placed, so its present position cannot block it; balls
            // no longer in play cannot either.
            if (!b || b.get() == gameTable().guideBall.get() || b->state() != BallData::nSTATE_IN_PLAY)
                continue;
            const double dx = b->positionX() - p.x, dy = b->positionY() - p.y;
            // Compares squares, which saves the root. With a radius of 10 the bound is 400: an
            // offset of 12 and 16 gives exactly 400, so the balls touch and the spot is free,
            // while 12 and 15 gives 369 and is refused.
            if (dx * dx + dy * dy < 4 * radius * radius) return false;
        }
        return true;
    }

    TrickShotGameDataProxy& _trick;
    const std::vector<HittingBallVo>& _shots;
    TrickJudgeResult& _out;
    std::optional<TrickJudgeShot> _entry;
    bool _over = false;
};

std::vector<BallSimpleDataVo> ballsInPlay() {
    std::vector<BallSimpleDataVo> out;
    for (const auto& b : gameTable().balls) {
        if (!b || b->state() != BallData::nSTATE_IN_PLAY) continue;
        BallSimpleDataVo v;
        v.number = b->number();
        v.state = b->state();
        v.renderType = b->renderType();
        v.positionX = b->positionX();
        v.positionY = b->positionY();
        out.push_back(v);
    }
    return out;
}

// Warnings about a layout the reader accepted: balls over the cushions or on each other.
void layoutWarnings(const std::vector<BallSimpleDataVo>& balls, std::vector<std::string>& warnings) {
    // The table and ball data are read without a check, so they must be loaded before this is
    // called.
    const double* r = gameTable().tableConfig->TABLE_RANGE;
    const double radius = gameTable().ballConfig->RADIUS;
    for (size_t i = 0; i < balls.size(); ++i) {
        const auto& a = balls[i];
        if (a.state != BallData::nSTATE_IN_PLAY) continue;
        if (a.positionX - radius < r[0] || a.positionX + radius > r[1] || a.positionY - radius < r[2] ||
            a.positionY + radius > r[3])
            warnings.push_back("ball " + std::to_string(a.number) + " lies outside the field");
        // Starts after ball i, so an overlapping pair is reported once.
        for (size_t j = i + 1; j < balls.size(); ++j) {
            const auto& b = balls[j];
            if (b.state != BallData::nSTATE_IN_PLAY) continue;
            const double dx = a.positionX - b.positionX, dy = a.positionY - b.positionY;
            if (dx * dx + dy * dy < 4 * radius * radius)
                warnings.push_back("balls " + std::to_string(a.number) + " and " + std::to_string(b.number) +
                                   " overlap");
        }
    }
}

// Counts the balls a trick asks for. Type 1 has one target whatever the layout holds. Type 2
// counts the balls in play except the cue ball, and other types only those of normal render type.
// A cue ball, three normal balls and one of another render type give 4 for type 2 and 3 for type
// 3.
int targetsOf(int trickType, const std::vector<BallSimpleDataVo>& balls) {
    if (trickType == 1) return 1;
    int all = 0, numbered = 0;
    for (const auto& b : balls) {
        if (b.state != BallData::nSTATE_IN_PLAY ||
            (b.number == 0 && b.renderType == BallData::RENDER_TYPE_NORMAL))
            continue;
        ++all;
        if (b.renderType == BallData::RENDER_TYPE_NORMAL) ++numbered;
    }
    return trickType == 2 ? all : numbered;
}

// The judge's services over the process-wide pieces one run takes over.
class JudgeRun {
  public:
    JudgeRun() : _scope(_svc, [this](const std::string& line) { _svc.errors.push_back(line); }) {
        _svc.echoErrors = false;
        _svc.gameOverFlag = false;
        for (const auto& [type, room] : _svc.trickRooms) _svc.rooms[room] = {4, 4, 2, 2};
    }
    // The scope's log callback holds this object's address, so a copy would leave it writing to
    // the wrong one.
    JudgeRun(const JudgeRun&) = delete;
    JudgeRun& operator=(const JudgeRun&) = delete;

    static VarevedGameFacade& facade() { return VarevedGameFacade::getInstance(); }
    platform::MainLoop& loop() { return _scope.loop(); }
    platform::VirtualClock& clock() { return _scope.clock(); }
    JudgeServices& services() { return _svc; }
    // The lines logged since the last call.
    std::vector<std::string> takeErrors() {
        auto out = std::move(_svc.errors);
        // A moved-from vector has no guaranteed content, so it is emptied outright before new
        // lines are added.
        _svc.errors.clear();
        return out;
    }

  private:
    // Must stay declared before the scope, which is built on it and logs into it; members are
    // destroyed in reverse order, so the services are still there while the scope winds down.
    JudgeServices _svc;
    SimRunScope _scope;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "; ") + l;
    return s;
}

}  // namespace

// Goes through the stored strings so that both overloads meet the same readers and checks.
TrickJudgeResult TrickJudge::judge(const TrickJudgeInput& input) {
    return judge(input.trickType, input.shotLimit, input.options, GameUtils::getBallsStr(input.layout),
                 input.shots.empty() ? std::string() : GameUtils::getHittingBallStr(input.shots));
}

TrickJudgeResult TrickJudge::judge(int trickType, int shotLimit, const std::string& options,
                                   const std::string& ballStr, const std::string& shotsStr) {
    static std::mutex oneAtATime;
    // Locked before the run is built and so released after it is torn down; the next caller cannot
    // meet half-removed global state.
    std::lock_guard<std::mutex> lock(oneAtATime);
    TrickJudgeResult out;
    JudgeRun run;

    out.rules = TrickRules::forPlay(options);
    out.ruleCodes = TrickRules::ruleCodes(options);
    if (!out.rules.readable)
        out.warnings.push_back("options: " + out.rules.error + "; no extra rule applies");
    // Errors are gathered instead of returned at once, so one call reports the bad type, limit,
    // layout and shots together.
    if (trickType < 1 || trickType > 3) out.errors.push_back("trickType must be 1, 2 or 3");
    if (shotLimit < 1) out.errors.push_back("shotLimit must be 1 or more");

    auto layout = GameUtils::readBallsStr(ballStr, out.rules.renumbers(trickType), true);
    if (!layout) {
        out.errors.push_back("layout refused: " + joined(run.takeErrors()));
    } else {
        out.balls = *layout;
        // Written back from the balls as laid, so it can differ from the given string when the
        // reader renumbered them.
        out.ballStr = GameUtils::getBallsStr(*layout);
        out.targetCount = targetsOf(trickType, *layout);
        layoutWarnings(*layout, out.warnings);
        if (out.targetCount == 0 && trickType >= 1 && trickType <= 3) out.errors.push_back("no target ball");
        // Only a warning, and the trick is still played: type 1 with a limit of 3 reports "shot
        // limit 3 above the 1 target balls".
        if (shotLimit > out.targetCount && out.targetCount > 0)
            out.warnings.push_back("shot limit " + std::to_string(shotLimit) + " above the " +
                                   std::to_string(out.targetCount) + " target balls");
    }
    std::vector<HittingBallVo> shots;
    if (!shotsStr.empty() && !GameUtils::getHittingVosFromStr(shotsStr, shots))
        out.errors.push_back("shots refused: " + joined(run.takeErrors()));
    // Drops what the readers logged about strings they accepted, so that a failed start below is
    // explained by its own lines alone.
    run.takeErrors();
    // A trick without a solution stops here too: its layout has been checked, and the final balls
    // are the layout itself.
    if (!out.valid() || shots.empty()) {
        out.unplayedShots = static_cast<int>(shots.size());
        if (layout) out.final = *layout;
        return out;
    }

    auto& facade = JudgeRun::facade();
    auto trick = std::make_shared<TrickShotGameDataProxy>();
    facade.registerProxy(trick);
    facade.registerProxy(std::make_shared<AimToolsProxy>());
    facade.registerProxy(std::make_shared<TableProxy>());
    facade.registerProxy(std::make_shared<LocalGameRecordProxy>());
    registerMatchCommands(facade);
    registerRobotCommands(facade);
    {
        // Ahead of the table, so that a shot's last drop is written down before the table hears
        // of it and ends the shot.
        auto judge = std::make_shared<JudgeMediator>(*trick, shots, out);
        facade.registerMediator(judge);
        // Works on the run's loop and facade, so it has to be gone before the run is; the
        // enclosing block sees to that.
        HeadlessTable headless(run.loop(), facade);

        TrickServerInfoVo record;
        record.trickType = trickType;
        record.shotLimit = shotLimit;
        record.options = options;
        record.ballStr = ballStr;
        record.shotsStr = shotsStr;
        if (!TrickShotGameDataProxy::initGameData(record, true)) {
            out.errors.push_back("the trick cannot start: " + joined(run.takeErrors()));
            return out;
        }
        run.takeErrors();
        facade.sendNotification(F::START_PLAY_GAME);
        bool stalled = false;
        // Virtual time moves only through these advances. The end mark is looked at between them,
        // not inside one.
        while (!judge->over()) {
            run.loop().advance(1000, FRAME_MS);
            // Tested before the end mark is read again, so a replay that ends in the very advance
            // that reaches the limit still counts as stalled.
            if (run.clock().nowMs() >= MAX_RUN_MS) {
                stalled = true;
                break;
            }
        }
        if (stalled) out.errors.push_back("the replay did not end");
        out.gameOverType = trick->gameOverType();
        out.shotsUsed = trick->getTotalHittingBallCount();
        // Shots left over when the attempt ended early: 5 given and 3 struck leave 2. It never
        // goes below 0.
        out.unplayedShots = std::max(0, static_cast<int>(shots.size()) - out.shotsUsed);
        // Read from the live table, so it must come before the block ends.
        out.final = ballsInPlay();
        out.shotsStr = GameUtils::getHittingBallStr(trick->hittingBallVos());
        // A finish alone is not enough: the replay must not have stalled or run out of shots, and
        // each placement must hold. The test for an empty list is needed because all_of is true
        // for one.
        out.solved =
            !stalled && !trick->replayRanOut() &&
            out.gameOverType == TrickShotGameDataProxy::GAME_OVER_TYPE_FINISH && !out.shots.empty() &&
            std::all_of(out.shots.begin(), out.shots.end(), [](const auto& s) { return s.placementOk; });
        // The mediator refers to locals that are destroyed before the run, so the facade must not
        // keep it beyond this point.
        facade.removeMediator(judge->getMediatorName());
    }
    return out;
}

}  // namespace billiard
