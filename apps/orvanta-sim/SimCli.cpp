/*
 * Runs one command, `resim`, `table` or `aim`, on a JSON text and gives back either an output text
 * or a status with one line of error. `run` wraps the work in `guarded`, has `readInput` parse and
 * check the whole input, and then hands it to the simulation engine, to `playOnTable` or to `aim`.
 * Both ways of playing shots yield the same result type, which `writeResult` turns into JSON, so
 * their outputs can be compared. The table passed along is shared state: its geometry must be set
 * before a layout is read, and its balls are released once their values are copied out.
 */
#include "SimCli.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "billiard/ball/PoolDatas.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"
#include "billiard/vo/ShotPower.h"
#include "billiard/vo/VoJsonReader.h"
#include "billiard/vo/VoJsonWriter.h"
#include "common/math/Math2.h"
#include "common/math/NumberText.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

namespace orvanta_sim {

using billiard::BallData;
using billiard::BallPtr;
using billiard::BallSimpleDataVo;
using billiard::HittingBallVo;
using billiard::PoolDatas;
using billiard::ShotReport;
using billiard::SimCollisionEngine;
using billiard::TableWorld;
using nlohmann::json;

namespace {

// Input problems travel as this inside the tool and leave it as one line and status 2.
using BadInput = billiard::VoJsonReader::Error;

// Numbers of the input must be finite.
const billiard::VoJsonReader reader(true);

std::string num(double v) {
    return common::NumberText::format(v);
}

// `where` names the enclosing part of the input for the error text, as in "shots[3]".
const json& field(const json& obj, const char* name, const std::string& where) {
    return billiard::VoJsonReader::field(obj, name, where);
}

double number(const json& v, const std::string& what) {
    return reader.number(v, what);
}

std::int32_t integer(const json& v, const std::string& what) {
    return billiard::VoJsonReader::integer(v, what);
}

common::Vector2D point(const json& v, const std::string& what) {
    return reader.point(v, what);
}

// Must come before `readLayout` and `aim`: a rack is built from the world it is given, and an
// added cue ball takes its radius from `ballConfig`.
void ensureGeometry(TableWorld& world) {
    world.setTableConfig(std::make_shared<billiard::Table01Config>());
    world.setBallConfig(std::make_shared<billiard::Ball01Config>(0));
}

// Yields plain values from either source, so the callers need not know whether the balls were
// listed or racked. The world is used only for a rack.
std::vector<BallSimpleDataVo> readLayout(const json& root, TableWorld& world) {
    const bool hasBalls = root.contains("balls");
    const bool hasRack = root.contains("rack");
    // Equal flags mean both keys are there or neither is; both cases are refused, so neither
    // source silently wins.
    if (hasBalls == hasRack) throw BadInput("give either \"balls\" or \"rack\"");
    std::vector<BallSimpleDataVo> out;
    if (hasRack) {
        const json& rack = root["rack"];
        if (!rack.is_object()) throw BadInput("\"rack\" must be an object");
        const json& seed = field(rack, "seed", "rack");
        // The JSON library marks a whole number without a minus sign as unsigned, so 7 passes
        // while -7 and 7.0 are refused.
        if (!seed.is_number_unsigned()) throw BadInput("rack.seed must be a non-negative integer");
        common::SeededRandom rng(seed.get<std::uint64_t>());
        billiard::BallsDataVo vo = uitls::BallUtils::init8Balls(world, nullptr, &rng);
        std::vector<BallPtr> all = vo.balls;
        // The guide ball is handed over apart from the others, so it is appended here and ends the
        // layout.
        all.push_back(vo.guideBall);
        for (const BallPtr& b : all) {
            BallSimpleDataVo s;
            s.number = b->number();
            s.state = b->state();
            s.renderType = b->renderType();
            s.positionX = b->positionX();
            s.positionY = b->positionY();
            out.push_back(s);
        }
        // These balls served only to read the values above; playing or aiming later builds its own
        // from the returned layout.
        world.releaseBallDatas(all);
        return out;
    }
    // A hand-written layout means balls on the table unless it says otherwise.
    return reader.balls(root["balls"]);
}

// One bad shot refuses the whole input, and the message carries its index counted from 0. Optional
// keys that are absent leave the defaults of `HittingBallVo` in place.
std::vector<HittingBallVo> readShots(const json& root) {
    const json& shots = field(root, "shots", "input");
    if (!shots.is_array()) throw BadInput("\"shots\" must be a list");
    // A whole game is a few hundred shots; far more is not a replay but a way to keep us busy.
    if (shots.size() > SimCli::MAX_SHOTS)
        throw BadInput("more than " + std::to_string(SimCli::MAX_SHOTS) + " shots");
    std::vector<HittingBallVo> out;
    for (size_t i = 0; i < shots.size(); ++i) {
        const json& s = shots[i];
        const std::string where = "shots[" + std::to_string(i) + "]";
        if (!s.is_object()) throw BadInput(where + " must be an object");
        HittingBallVo r;
        const double power = number(field(s, "power", where), where + ".power");
        // Checked on the double, before `toInt`, so the conversion sees only values from 0 to the
        // maximum. A NaN would pass both comparisons; it is the reader's demand for finite numbers
        // that stops it.
        if (power < 0 || power > SimCollisionEngine::MAX_SHOT_POWER)
            throw BadInput(where + ": power out of range");
        r.power = common::Math2::toInt(power);
        reader.shotAim(s, where, r);
        if (s.contains("useAimTool")) r.useAimTool = integer(s["useAimTool"], where + ".useAimTool");
        if (s.contains("isFreeBall")) {
            if (!s["isFreeBall"].is_boolean()) throw BadInput(where + ".isFreeBall must be true or false");
            r.isFreeBall = s["isFreeBall"].get<bool>();
        }
        if (s.contains("isFromData")) {
            if (!s["isFromData"].is_boolean()) throw BadInput(where + ".isFromData must be true or false");
            r.isFromData = s["isFromData"].get<bool>();
        }
        if (s.contains("hitBallCount")) {
            const std::int32_t c = integer(s["hitBallCount"], where + ".hitBallCount");
            // Without this test the cast below would turn -1 into 4294967295.
            if (c < 0) throw BadInput(where + ".hitBallCount must not be negative");
            r.hitBallCount = static_cast<std::uint32_t>(c);
        }
        // Comes last because it judges the finished shot, with its optional fields filled in. An
        // empty string means accepted.
        if (std::string e = SimCollisionEngine::validateShot(r); !e.empty()) throw BadInput(where + ": " + e);
        out.push_back(r);
    }
    if (out.empty()) throw BadInput("\"shots\" is empty");
    return out;
}

// The live table's loop: one step per tick, a captured ball drops in the tick that captured it,
// the shot is over when a step reports that nothing moved.
billiard::SimRunResult playOnTable(TableWorld& world, const std::vector<BallSimpleDataVo>& layout,
                                   const std::vector<HittingBallVo>& shots) {
    using billiard::CollisionEngine;
    billiard::SimRunResult result;
    uitls::BallUtils::initBallsFromBallSimpleDatas(world, layout);
    BallPtr cue;
    // Pairs the two lists by index: `world.balls` must hold the layout's balls in the layout's
    // order.
    for (size_t i = 0; i < layout.size(); ++i) {
        // Plain red and yellow balls come from a shared pool under any number; keep the layout's.
        world.balls[i]->setNumber(layout[i].number);
        world.balls[i]->setState(layout[i].state);
        // Dropped before the first shot; left in this state, the ball would be found by the tick
        // loop and listed as pocketed by a shot that never touched it.
        if (layout[i].state == BallData::nSTATE_IN_POCKET) world.balls[i]->dropPocket();
        // The shot loop needs this pointer, so the layout must contain a ball numbered 0.
        if (layout[i].number == 0) cue = world.balls[i];
    }
    for (const HittingBallVo& r : shots) {
        ShotReport report;
        // The first hit and the cushion count are read from the book after the shot, so what the
        // previous shot left must go first.
        world.book.clear();
        for (const BallPtr& b : world.balls)
            if (b->state() == BallData::nSTATE_IN_PLAY) b->clearCollisionPoints();
        // A cue ball pocketed by an earlier shot, or by the layout itself, returns to play before
        // it is struck.
        if (cue->state() != BallData::nSTATE_IN_PLAY) cue->setState(BallData::nSTATE_IN_PLAY);
        CollisionEngine::strikeCueBall(world, *cue, r, billiard::playedPower(r.power));
        bool going = true;
        while (going) {
            // Tested before the tick, so a shot runs at most the maximum number of steps. With a
            // maximum of 3, ticks 1 to 3 run and the fourth pass sets `capped`; a shot that comes
            // to rest on tick 3 leaves the loop uncapped. A capped shot is still settled and
            // reported below.
            if (report.steps >= SimCollisionEngine::MAX_STEPS_PER_SHOT) {
                report.capped = true;
                break;
            }
            going = CollisionEngine::runTick(world, PoolDatas::timerStep);
            // The tick that reports no movement counts too, so a shot has at least one step.
            ++report.steps;
            for (const BallPtr& b : world.balls) {
                if (b->state() == BallData::nSTATE_IN_POCKET) {
                    // Listed in the order the balls fall; those captured in the same tick follow
                    // the order of `world.balls`.
                    report.pocketed.push_back(b->number());
                    b->dropPocket();
                }
            }
        }
        // After a capped shot balls may still be rolling; stopping them lets the next shot start
        // from rest.
        for (const BallPtr& b : world.balls) {
            b->setLast_position();
            b->stopMoving();
        }
        // Catches balls whose resting place lies in a pocket although no tick marked them as
        // captured. They follow the balls already listed for this shot.
        for (const BallPtr& b : world.balls) {
            if (b->state() == BallData::nSTATE_IN_PLAY && uitls::BallUtils::isBallInPocket(world, *b)) {
                report.pocketed.push_back(b->number());
                b->dropPocket();
            }
        }
        // -1 stands for no ball hit, since 0 is already the cue ball's number.
        report.firstBallHit = world.book.firstCollisionBall ? world.book.firstCollisionBall->number() : -1;
        report.cushionContacts = world.book.collisionLineCount;
        result.shots.push_back(std::move(report));
    }
    // Copies the balls still in play by value, which has to happen before `releaseAllBalls`.
    // Pocketed balls do not appear in the final list.
    for (const BallPtr& b : world.balls) {
        if (b->state() != BallData::nSTATE_IN_PLAY) continue;
        BallSimpleDataVo v;
        v.number = b->number();
        v.renderType = b->renderType();
        v.positionX = b->positionX();
        v.positionY = b->positionY();
        v.state = BallData::nSTATE_IN_PLAY;
        result.balls.push_back(v);
    }
    world.releaseAllBalls();
    result.ok = true;
    return result;
}

// Built by hand, with each separator written before an element, and the first one getting no
// comma: pocketed balls 3 and 5 give `[3, 5]`, none gives `[]`.
std::string writeResult(const billiard::SimRunResult& r) {
    std::string o = "{\n  \"shots\": [";
    for (size_t i = 0; i < r.shots.size(); ++i) {
        const ShotReport& s = r.shots[i];
        o += i ? ",\n    " : "\n    ";
        o += "{\"steps\": " + std::to_string(s.steps) +
             ", \"firstBallHit\": " + std::to_string(s.firstBallHit) +
             ", \"cushionContacts\": " + std::to_string(s.cushionContacts) + ", \"pocketed\": [";
        for (size_t k = 0; k < s.pocketed.size(); ++k) o += (k ? ", " : "") + std::to_string(s.pocketed[k]);
        o += "], \"capped\": ";
        o += s.capped ? "true}" : "false}";
    }
    o += "\n  ],\n  \"balls\": [";
    for (size_t i = 0; i < r.balls.size(); ++i) {
        o += (i ? ",\n    " : "\n    ") + billiard::VoJsonWriter::ball(r.balls[i]);
    }
    o += "\n  ]\n}\n";
    return o;
}

// The points of an aim prediction, under the names the output gives them.
const std::pair<const char*, common::Vector2D billiard::AimPrediction::*> kAimPoints[] = {
    {"startP", &billiard::AimPrediction::startP},
    {"endP", &billiard::AimPrediction::endP},
    {"guideBallVeloPos", &billiard::AimPrediction::guideBallVeloPos},
    {"guideBallSecendVeloPos", &billiard::AimPrediction::guideBallSecendVeloPos},
    {"targetBallPos", &billiard::AimPrediction::targetBallPos},
    {"targetBallVeloPos", &billiard::AimPrediction::targetBallVeloPos},
    {"targetHitPos", &billiard::AimPrediction::targetHitPos},
    {"targetHitVeloPos", &billiard::AimPrediction::targetHitVeloPos},
    {"secendTargetBallPos", &billiard::AimPrediction::secendTargetBallPos},
    {"secendTargetBallVeloPos", &billiard::AimPrediction::secendTargetBallVeloPos},
    {"thirdTargetBallPos", &billiard::AimPrediction::thirdTargetBallPos},
    {"thirdTargetBallVeloPos", &billiard::AimPrediction::thirdTargetBallVeloPos},
};

// A missing key counts as false; a value of another type, such as 1 or "true", is refused rather
// than converted.
bool flag(const json& root, const char* name) {
    if (!root.contains(name)) return false;
    if (!root[name].is_boolean()) throw BadInput(std::string("\"") + name + "\" must be true or false");
    return root[name].get<bool>();
}

std::string pointOut(const common::Vector2D& p) {
    return "{\"x\": " + num(p.x) + ", \"y\": " + num(p.y) + "}";
}

// What an aim prediction is asked for, read and checked before the table is touched.
struct AimInput {
    std::vector<BallSimpleDataVo> layout;
    common::Vector2D dir, spin;
    double power = 0, step = 0;
    bool g = false, t = false;
    // When set, it overrides the position the layout gives to ball 0.
    std::optional<common::Vector2D> cueBall;
};

// This path does not go through `validateLayout`, so the ball count and the cue ball's render type
// are checked here.
AimInput readAim(const json& root, TableWorld& world) {
    AimInput in;
    std::vector<BallSimpleDataVo>& layout = in.layout;
    layout = readLayout(root, world);
    if (layout.size() > SimCollisionEngine::SLOT_COUNT) throw BadInput("more than 16 balls");
    for (const BallSimpleDataVo& b : layout)
        if (b.number == 0 && b.renderType != BallData::RENDER_TYPE_NORMAL)
            throw BadInput("the cue ball must have renderType 1");
    in.dir = point(field(root, "direction", "input"), "direction");
    // Written as a negated comparison so that a NaN is refused as well. The direction (0.6, 0.8)
    // has length 1 and passes; (1, 1) has length 1.414 and is refused.
    if (!(std::fabs(in.dir.length() - 1) <= 1e-6)) throw BadInput("direction is not a unit vector");
    in.power = number(field(root, "power", "input"), "power");
    if (in.power < 0 || in.power > SimCollisionEngine::MAX_SHOT_POWER) throw BadInput("power out of range");
    in.spin = root.contains("spin") ? point(root["spin"], "spin") : common::Vector2D();
    // Compares the squared length, with a small margin for rounding at the rim: (0.8, 0.7) gives
    // 0.64 + 0.49 = 1.13 and is refused.
    if (!(in.spin.modulo2() <= 1 + 1e-9)) throw BadInput("spin point outside the unit disc");
    in.step = root.contains("step") ? number(root["step"], "step") : PoolDatas::timerMileSec;
    if (!(in.step >= 0.001 && in.step <= 1)) throw BadInput("step must lie within 0.001 .. 1 seconds");
    in.g = flag(root, "guideStarWithTarget");
    in.t = flag(root, "targetBallStarAngle");
    if (root.contains("cueBall")) in.cueBall = point(root["cueBall"], "cueBall");
    // An empty layout is accepted when `cueBall` is given, because `aim` then adds the ball
    // itself.
    if (!in.cueBall && layout.empty()) throw BadInput("give \"cueBall\" or a ball 0");
    return in;
}

// One aim prediction on the given layout; the cue ball is the layout's ball 0, or is added.
std::string aim(TableWorld& world, const AimInput& in) {
    using billiard::CueEngine;
    const std::vector<BallSimpleDataVo>& layout = in.layout;
    uitls::BallUtils::initBallsFromBallSimpleDatas(world, layout);
    BallPtr cue;
    for (size_t i = 0; i < layout.size(); ++i) {
        world.balls[i]->setNumber(layout[i].number);
        world.balls[i]->setState(layout[i].state);
        if (layout[i].number == 0) cue = world.balls[i];
    }
    // No ball 0 in the layout: one is taken from the world, put among its balls and made its guide
    // ball.
    if (!cue) {
        cue = world.getBallData(0, world.ballConfig->RADIUS);
        world.addBalls({cue});
        world.guideBall = cue;
    }
    if (in.cueBall) cue->setPositionWithPoint(*in.cueBall);
    // Holds even if the layout marks ball 0 as pocketed, so there is a ball to aim with.
    cue->setState(BallData::nSTATE_IN_PLAY);
    // Only the unit direction goes in as velocity; the power is passed to `updateAim` separately.
    cue->setVelocityWithPoint(in.dir);
    cue->wReset();
    CueEngine::updateAim(world, *cue, in.spin, common::Math2::toInt(in.power), in.step, in.g, in.t);
    // The output below reads `world.aim` and none of the balls, so they can be released first.
    world.releaseAllBalls();

    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    const std::pair<const char*, bool> flags[] = {
        {"isHitting", world.aim.isHitting},
        {"gbAngle", world.aim.gbAngle},
        {"firstHitBall", world.aim.firstHitBall},
        {"aimBall", world.aim.aimBall},
        {"targetBallWithStar", world.aim.targetBallWithStar},
        {"hasGuideBallSecondVelo", world.aim.hasGuideBallSecondVelo},
        {"hasSecondBall", world.aim.hasSecondBall},
        {"hasThirdBall", world.aim.hasThirdBall},
        {"hasTargetHitVelo", world.aim.hasTargetHitVelo},
    };
    std::string o = "{\n";
    // Every flag line may end in a comma because the hit ball's number follows; the points come
    // last, so only their final line goes without.
    for (const auto& f : flags) o += std::string("  \"") + f.first + "\": " + b(f.second) + ",\n";
    o += "  \"hitBallNumber\": " + std::to_string(world.aim.hitBallNumber) + ",\n";
    o += "  \"hitBallRenderType\": " + std::to_string(world.aim.hitBallRenderType) + ",\n";
    const auto& points = kAimPoints;
    for (size_t i = 0; i < std::size(points); ++i) {
        // The subscript and `.second` bind tighter than `.*`, so this takes the member pointer
        // from the table and applies it to `world.aim`.
        o += std::string("  \"") + points[i].first + "\": " + pointOut(world.aim.*points[i].second);
        o += i + 1 < std::size(points) ? ",\n" : "\n";
    }
    o += "}\n";
    return o;
}

}  // namespace

namespace {

// The input of one run, read and checked.
struct SimInput {
    // Filled for the `aim` command alone; the other two commands use `layout` and `shots` instead.
    AimInput aim;
    std::vector<BallSimpleDataVo> layout;
    std::vector<HittingBallVo> shots;
};

SimInput readInput(const std::string& command, const std::string& input, TableWorld& world) {
    // Refusing other names here is what lets `run` treat anything but `aim` and `resim` as
    // `table`.
    if (command != "resim" && command != "table" && command != "aim")
        throw BadInput("unknown command \"" + command + "\"");
    // Measured before parsing, so an oversized text costs no parse.
    if (input.size() > SimCli::MAX_INPUT_BYTES)
        throw BadInput("input larger than " + std::to_string(SimCli::MAX_INPUT_BYTES) + " bytes");
    json root;
    try {
        root = json::parse(input);
    } catch (const json::exception& e) {
        throw BadInput(std::string("malformed JSON: ") + e.what());
    }
    if (!root.is_object()) throw BadInput("the input must be a JSON object");
    ensureGeometry(world);
    SimInput in;
    if (command == "aim") {
        in.aim = readAim(root, world);
        return in;
    }
    in.layout = readLayout(root, world);
    // The layout is judged before the shots are read, so with faults in both the layout's error is
    // the one reported.
    if (std::string e = SimCollisionEngine::validateLayout(in.layout); !e.empty()) throw BadInput(e);
    in.shots = readShots(root);
    return in;
}

// Runs `body`, turning a refused input into status 2 and one line of error.
template <class Body>
SimCliResult guarded(Body&& body) {
    // `body` assigns the output only once its text is complete, so a refused input leaves no
    // partial output behind.
    SimCliResult out;
    try {
        body(out);
    } catch (const BadInput& e) {
        out.status = 2;
        out.err = e.what();
    } catch (const std::exception& e) {
        // Other standard exceptions get the same status, with a prefix to tell them from the
        // tool's own messages.
        out.status = 2;
        out.err = std::string("bad input: ") + e.what();
    }
    // One line only.
    for (char& c : out.err)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace

SimCliResult SimCli::run(const std::string& command, const std::string& input) {
    return guarded([&](SimCliResult& out) {
        // Every run of the tool plays on a table of its own, so none leaves anything to the next.
        TableWorld world;
        SimInput in = readInput(command, input, world);
        if (command == "aim") {
            out.out = aim(world, in.aim);
            return;
        }
        billiard::SimRunResult r = command == "resim" ? SimCollisionEngine::run(world, in.layout, in.shots)
                                                      : playOnTable(world, in.layout, in.shots);
        // A refusal by the engine joins the route of bad input and ends as status 2 too.
        if (!r.ok) throw BadInput(r.error);
        out.out = writeResult(r);
    });
}

// Reads and checks as `run` does, including building a rack, but plays nothing and leaves the
// output unset. An input accepted here can still be refused by `run` if the engine reports an
// error while playing.
SimCliResult SimCli::check(const std::string& command, const std::string& input) {
    return guarded([&](SimCliResult&) {
        TableWorld world;
        readInput(command, input, world);
    });
}

}  // namespace orvanta_sim
