/*
 * Turns one JSON text into a verdict in JSON. The layout and the shots are brought from whichever
 * form was given to the stored strings, which TrickJudge then judges. Two kinds of failure are
 * kept apart: malformed input throws BadInput and ends as status 2 without output, while byte
 * forms that do not decode become errors inside an ordinary verdict with status 0.
 */
#include "billiard/controller/trick/simtrick/SimTrick.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "billiard/controller/trick/simtrick/TrickJudge.h"
#include "billiard/model/game/RecordCodec.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/vo/VoJsonReader.h"

namespace billiard {

namespace {

using json = nlohmann::ordered_json;

// Malformed input: one line and status 2.
using BadInput = VoJsonReader::Error;

// Numbers are taken as read, with no finiteness check of their own.
const VoJsonReader reader(false);

const json& field(const json& obj, const char* name, const std::string& where) {
    return VoJsonReader::field(obj, name, where);
}

int integer(const json& v, const std::string& what) {
    return VoJsonReader::integer(v, what);
}

// The reference points into the parsed document, so it must not outlive the root it was read from.
const std::string& text(const json& v, const std::string& what) {
    if (!v.is_string()) throw BadInput(what + " must be a text");
    return v.get_ref<const std::string&>();
}

// Exactly one of the names, or none when none is required.
const char* oneOf(const json& root, std::initializer_list<const char*> names, bool required) {
    const char* found = nullptr;
    std::string list;
    for (const char* n : names) {
        // The list grows as the names are visited, so the "one of" message for a missing form
        // holds all of them. With "ballStr" and "layoutBytes" both given, the search stops at the
        // second and the message names just these two.
        list += std::string(list.empty() ? "" : ", ") + "\"" + n + "\"";
        if (!root.contains(n)) continue;
        if (found) throw BadInput(std::string("give only one of ") + list);
        found = n;
    }
    if (!found && required) throw BadInput("give one of " + list);
    return found;
}

// Layout or shots from the given form as the stored string; none with `error` set when the
// content is refused (that is a verdict, not malformed input).
std::optional<std::string> layoutText(const json& root, std::string& error) {
    // The form is required, so the pointer is not null and the key exists; indexing a const JSON
    // object with an absent key would be undefined behaviour.
    const char* form = oneOf(root, {"ballStr", "layoutBytes", "balls"}, true);
    const json& v = root[form];
    // Passed on unread: whether the text is a proper layout is decided by the judge's reader and
    // shows up as a verdict error.
    if (std::string(form) == "ballStr") return text(v, "ballStr");
    if (std::string(form) == "layoutBytes") {
        auto bytes = RecordCodec::bytesFromHex(text(v, "layoutBytes"));
        if (!bytes) {
            error = "layoutBytes is not hexadecimal";
            return std::nullopt;
        }
        auto s = GameDataUtils::trickTransferBallBinToStr(*bytes);
        if (!s)
            error =
                "layoutBytes refused: a positive count of at most 16 balls and all their bytes are needed";
        return s;
    }
    if (!v.is_array()) throw BadInput("\"balls\" must be a list");
    // Tested before the entries are converted, so an oversized list is turned down without reading
    // it.
    if (v.size() > 64) throw BadInput("\"balls\" holds more than 64 entries");
    return GameUtils::getBallsStr(reader.balls(v));
}

std::optional<std::string> shotsText(const json& root, std::string& error) {
    const char* form = oneOf(root, {"shots", "shotsStr", "shotBytes"}, false);
    // No solution is an empty text, not an empty optional. The optional without a value means
    // refused bytes, and run would then report an error instead of judging the layout alone.
    if (!form) return std::string();
    const json& v = root[form];
    if (std::string(form) == "shotsStr") return text(v, "shotsStr");
    if (std::string(form) == "shotBytes") {
        auto bytes = RecordCodec::bytesFromHex(text(v, "shotBytes"));
        if (!bytes) {
            error = "shotBytes is not hexadecimal";
            return std::nullopt;
        }
        auto s = GameDataUtils::trickTransferShotBinToStr(*bytes);
        if (!s) error = "shotBytes refused: a positive count and all the shots' bytes are needed";
        return s;
    }
    if (!v.is_array()) throw BadInput("\"shots\" must be a list");
    if (v.size() > SimTrick::MAX_SHOTS)
        throw BadInput("more than " + std::to_string(SimTrick::MAX_SHOTS) + " shots");
    std::vector<HittingBallVo> shots;
    for (size_t i = 0; i < v.size(); ++i) {
        const json& s = v[i];
        // Names the entry in the messages, so a bad power in the third shot is reported under
        // "shots[2].power".
        const std::string where = "shots[" + std::to_string(i) + "]";
        if (!s.is_object()) throw BadInput(where + " must be an object");
        HittingBallVo r;
        r.power = integer(field(s, "power", where), where + ".power");
        reader.shotAim(s, where, r);
        // The input carries no shot number; the place in the list supplies it, counted from 0.
        r.hitBallCount = static_cast<std::uint32_t>(i);
        shots.push_back(r);
    }
    // An empty list means the same as leaving the solution out.
    if (shots.empty()) return std::string();
    return GameUtils::getHittingBallStr(shots);
}

json pointJson(const common::Vector2D& p) {
    return json{{"x", p.x}, {"y", p.y}};
}

json ballsJson(const std::vector<BallSimpleDataVo>& balls) {
    json out = json::array();
    for (const auto& b : balls)
        out.push_back(json{{"number", b.number},
                           {"state", b.state},
                           {"renderType", b.renderType},
                           {"positionX", b.positionX},
                           {"positionY", b.positionY}});
    return out;
}

// ordered_json writes the keys in the order they are set here, so moving a line changes the
// printed text that runs are compared by.
json verdictJson(const TrickJudgeResult& r) {
    json o;
    o["valid"] = r.valid();
    o["errors"] = r.errors;
    o["warnings"] = r.warnings;
    o["rules"] = json{{"legacy", r.rules.legacy},           {"freePlacement", r.rules.freePlacement},
                      {"kitchenLock", r.rules.kitchenLock}, {"numberedFirst", r.rules.numberedFirst},
                      {"yellowFirst", r.rules.yellowFirst}, {"shootInOrder", r.rules.shootInOrder},
                      {"potInOrder", r.rules.potInOrder},   {"yellowNotMoved", r.rules.yellowNotMoved}};
    o["ruleCodes"] = r.ruleCodes;
    o["targetCount"] = r.targetCount;
    o["balls"] = ballsJson(r.balls);
    o["ballStr"] = r.ballStr;
    // A shot with no required first ball still gets that key, with null as its value, so the
    // entries of different tricks have the same shape.
    json shots = json::array();
    for (const auto& s : r.shots)
        shots.push_back(
            json{{"shot", s.shot},
                 {"cueBallPosition", pointJson(s.cueBallPosition)},
                 {"placementOk", s.placementOk},
                 {"firstBallHit", s.firstBallHit},
                 {"requiredFirstBall", s.requiredFirstBall ? json(*s.requiredFirstBall) : json(nullptr)},
                 {"pocketed", s.pocketed},
                 {"gameOverType", s.gameOverType}});
    o["shots"] = shots;
    o["gameOverType"] = r.gameOverType;
    o["solved"] = r.solved;
    o["shotsUsed"] = r.shotsUsed;
    o["unplayedShots"] = r.unplayedShots;
    o["final"] = ballsJson(r.final);
    o["shotsStr"] = r.shotsStr;
    return o;
}

}  // namespace

// Exceptions derived from std::exception end here as status 2. The output is filled by the last
// statement of the try block, so it stays empty whenever something throws.
SimTrick::Result SimTrick::run(const std::string& input) {
    Result res;
    try {
        if (input.size() > MAX_INPUT_BYTES)
            throw BadInput("input larger than " + std::to_string(MAX_INPUT_BYTES) + " bytes");
        // Parsing with exceptions off gives a discarded value on bad text, which lets the message
        // below replace the library's own.
        json root = json::parse(input, nullptr, false);
        if (root.is_discarded()) throw BadInput("malformed JSON");
        if (!root.is_object()) throw BadInput("the input must be a JSON object");
        // Only the kind of value is checked here, not its range. A trickType of 5 passes and comes
        // back with status 0 and "trickType must be 1, 2 or 3" among the verdict's errors.
        const int trickType = integer(field(root, "trickType", "input"), "trickType");
        const int shotLimit = integer(field(root, "shotLimit", "input"), "shotLimit");
        const std::string options =
            root.contains("options") ? text(root["options"], "options") : std::string();
        // Each form has its own error text and both are read before either is acted on, so a
        // refused layout does not hide refused shots.
        std::string layoutError, shotsError;
        auto layout = layoutText(root, layoutError);
        auto shots = shotsText(root, shotsError);
        TrickJudgeResult verdict;
        if (layout && shots) {
            verdict = TrickJudge::judge(trickType, shotLimit, options, *layout, *shots);
        } else {
            // Refused byte forms: the rest is still read and checked, nothing is played.
            verdict = TrickJudge::judge(trickType, shotLimit, options, layout.value_or(""), "");
            if (!layout) {
                auto& e = verdict.errors;
                // The judge was handed a substitute for the layout, so its own complaint about it
                // would mislead. Lines that begin with "layout refused" are dropped and the reason
                // from the decoding takes their place.
                e.erase(std::remove_if(
                            e.begin(), e.end(),
                            [](const std::string& line) { return line.rfind("layout refused", 0) == 0; }),
                        e.end());
                e.push_back(layoutError);
            }
            if (!shots) verdict.errors.push_back(shotsError);
            verdict.solved = false;
        }
        res.out = verdictJson(verdict).dump() + "\n";
    } catch (const BadInput& e) {
        res.status = 2;
        res.err = e.what();
    } catch (const std::exception& e) {
        res.status = 2;
        res.err = std::string("bad input: ") + e.what();
    }
    // An exception's text may hold line breaks, while the error is promised as one line.
    for (char& c : res.err)
        if (c == '\n' || c == '\r') c = ' ';
    return res;
}

}  // namespace billiard
