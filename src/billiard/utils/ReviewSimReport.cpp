/*
 * Replays a stored game review through the collision engine and writes the outcome as JSON text.
 * The public run makes sure the game table has its configurations, then report parses the input,
 * decodes the review, picks the clips and simulates the full shot list. Each chosen clip is
 * simulated again by itself from its own start layout. Failures inside travel as exceptions up to
 * run, which turns them into status 2 and a one-line message, so a result holds either a whole
 * report or an error.
 */
#include "billiard/utils/ReviewSimReport.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/ball/BallData.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewUtils.h"
#include "billiard/vo/VoJsonWriter.h"

namespace billiard {

namespace {

using nlohmann::json;

// Marks input that cannot be reported on; its text becomes the err of the result.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string quoted(const std::string& s) {
    // The JSON library does the quoting and escaping. It throws on text that is not valid UTF-8,
    // which run also turns into an error result.
    return json(s).dump();
}

std::string ints(const std::vector<int>& list) {
    std::string o = "[";
    for (size_t i = 0; i < list.size(); ++i) o += (i ? ", " : "") + std::to_string(list[i]);
    return o + "]";
}

// Snapshots as `orvanta-sim resim` prints them.
std::string balls(const std::vector<BallSimpleDataVo>& list, const std::string& indent) {
    if (list.empty()) return "[]";
    std::string o = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        // Items stand two spaces deeper than indent, and the closing bracket stands at indent, so
        // the caller passes the indentation of the line that holds the key.
        o += (i ? ",\n" : "\n") + indent + "  " + VoJsonWriter::ball(list[i]);
    }
    return o + "\n" + indent + "]";
}

// A replay on a table of its own with the game table's geometry.
SimRunResult resim(const std::vector<BallSimpleDataVo>& layout, const std::vector<HittingBallVo>& shots) {
    // A separate world keeps the replay from moving balls on the game table. The configurations
    // are taken from there, so they must be set before this runs.
    TableWorld world;
    world.tableConfig = gameTable().tableConfig;
    world.ballConfig = gameTable().ballConfig;
    // Its cushion constants are immutable: shared, not derived again.
    world.cushionsCache = gameTable().cushionsCache;
    return SimCollisionEngine::run(world, layout, shots);
}

// Where the shots leave the balls; the layout itself when there is no shot.
std::vector<BallSimpleDataVo> endOf(const std::vector<BallSimpleDataVo>& layout,
                                    const std::vector<HittingBallVo>& shots) {
    if (shots.empty()) return layout;
    // After a scratch the cue ball is in hand, not in the layout: the first stroke places it
    // where it was struck, as on the table.
    std::vector<BallSimpleDataVo> start = layout;
    // Ball number 0 is the cue ball. It is added to the copy only, so the printed start layout
    // still shows it missing.
    if (std::none_of(start.begin(), start.end(), [](const BallSimpleDataVo& b) { return b.number == 0; }))
        start.push_back({0, BallData::nSTATE_IN_PLAY, BallData::RENDER_TYPE_NORMAL,
                         shots.front().guideBallPosition.x, shots.front().guideBallPosition.y});
    SimRunResult r = resim(start, shots);
    if (!r.ok) throw BadInput("the simulation refuses the review: " + r.error);
    return r.balls;
}

std::string clipJson(const std::shared_ptr<GameReviewFullVo>& detail, const ReviewClipVo& asked, bool whole) {
    ReviewPlayVoPtr play = ReviewUtils::getReviewPlayVo(detail, whole, asked.id);
    if (!play) throw BadInput("no play record for clip " + std::to_string(asked.id));
    // The printed fields come from the clip in the play record, not from the one asked for, which
    // supplies just the id.
    const ReviewClipVo& c = play->clipVo;
    std::string o =
        "    {\"id\": " + std::to_string(c.id) + ", \"type\": " + std::to_string(c.type) +
        ", \"userId\": " + std::to_string(c.userId) + ", \"startShot\": " + std::to_string(c.startShot) +
        ", \"endShot\": " + std::to_string(c.endShot) + ", \"vaildCombo\": " + std::to_string(c.vaildCombo) +
        ", \"totalCombo\": " + std::to_string(c.totalCombo) +
        ", \"hitCount\": " + std::to_string(c.hitCount) + ", \"text\": " + quoted(c.toString()) + ",\n";
    o += "     \"startBalls\": " + balls(play->ballDatas, "     ") + ",\n";
    o += "     \"startBallsStr\": " + quoted(GameUtils::getBallsStr(play->ballDatas)) + ",\n";
    // The end is simulated from this clip's own start layout and shots, not cut out of the full
    // run.
    o += "     \"endBalls\": " + balls(endOf(play->ballDatas, play->hitVos), "     ") + "}";
    return o;
}

std::string report(const std::string& input, const std::optional<std::string>& replayFinal) {
    // Checked before parsing, so oversized input costs no parse. It leaves room for two texts of
    // the maximum size and 4096 bytes for the rest.
    if (input.size() > 2 * ReviewUtils::MAX_TEXT_BYTES + 4096) throw BadInput("input over 2 MiB");
    json root;
    try {
        root = json::parse(input);
    } catch (const json::exception& e) {
        throw BadInput(std::string("malformed JSON: ") + e.what());
    }
    if (!root.is_object()) throw BadInput("the input must be a JSON object");
    auto text = [&](const char* name) {
        auto it = root.find(name);
        if (it == root.end() || !it->is_string())
            throw BadInput(std::string("\"") + name + "\" must be a text");
        return it->get<std::string>();
    };
    auto detail = std::make_shared<GameReviewFullVo>();
    detail->gameDatas = text("gameDatas");
    detail->specDatas = text("specDatas");
    // Fills the record type, clips, layout and shots from the two texts; what follows reads them
    // from detail.
    if (!ReviewUtils::genReviewDetail(*detail)) throw BadInput("the review texts do not read");

    std::vector<ReviewClipVo> clips;
    const bool wholeRecord = detail->recordType == ReviewUtils::RECORD_TYPE_WHOLE_GAME;
    // Without "clips" the review's own clips are reported, while an empty list asks for none. An
    // id given twice is reported twice, in the order asked.
    if (auto it = root.find("clips"); it != root.end()) {
        if (!it->is_array()) throw BadInput("\"clips\" must be a list of clip ids");
        for (const auto& id : *it) {
            if (!id.is_number_integer()) throw BadInput("a clip id must be an integer");
            // clipsMap is keyed by the decimal text of the id, so the integer 3 is looked up as
            // "3".
            const auto key = std::to_string(id.get<std::int64_t>());
            if (wholeRecord) {
                auto c = detail->clipsMap.find(key);
                if (c == detail->clipsMap.end()) throw BadInput("the review has no clip " + key);
                clips.push_back(c->second);
            } else if (detail->clipVo && key == std::to_string(ReviewUtils::SHARED_CLIP_ID)) {
                clips.push_back(*detail->clipVo);
            } else {
                throw BadInput("the review has no clip " + key);
            }
        }
    } else if (wholeRecord) {
        clips = detail->clipsList;
    } else if (detail->clipVo) {
        clips.push_back(*detail->clipVo);
    }

    const auto& layout = detail->ballInitData;
    const auto& shots = detail->hitVoInitData;
    SimRunResult run;
    if (!shots.empty()) {
        run = resim(layout, shots);
        if (!run.ok) throw BadInput("the simulation refuses the review: " + run.error);
    } else {
        // Without shots the engine is not called and the final layout is the starting one.
        // run.shots stays empty, and the shot loop below does not touch it.
        run.balls = layout;
    }

    std::string o = "{\n";
    o += "  \"totalShot\": " + std::to_string(detail->totalShot) + ",\n";
    o += "  \"recordType\": " + std::to_string(detail->recordType) + ",\n";
    o += std::string("  \"selfWin\": ") + (detail->selfWin ? "true" : "false") + ",\n";
    o += std::string("  \"fromSO\": ") + (detail->fromSO ? "true" : "false") + ",\n";
    o += "  \"startBalls\": " + balls(layout, "  ") + ",\n";
    o += "  \"shots\": [";
    std::vector<int> simulated, recorded;
    for (size_t i = 0; i < shots.size(); ++i) {
        const HittingBallVo& h = shots[i];
        std::vector<int> pots;
        // A potted cue ball is left out of this list, and so out of the comparison with the
        // record.
        for (int n : run.shots[i].pocketed)
            if (n != 0) pots.push_back(n);
        std::vector<int> kept;
        // Recorded pots are found by the shot's hitBallCount, not by its place in the list. A shot
        // without an entry counts as having potted nothing.
        if (auto it = detail->inPocketDatasMap.find(std::to_string(h.hitBallCount));
            it != detail->inPocketDatasMap.end())
            for (const auto& e : it->second) kept.push_back(static_cast<int>(e.ballNumber));
        simulated.insert(simulated.end(), pots.begin(), pots.end());
        recorded.insert(recorded.end(), kept.begin(), kept.end());
        o += i ? ",\n    " : "\n    ";
        o += "{\"hitBallCount\": " + std::to_string(h.hitBallCount) +
             ", \"plyaerId\": " + std::to_string(h.plyaerId) +
             ", \"isFreeBall\": " + (h.isFreeBall ? "true" : "false") +
             ", \"firstBallHit\": " + std::to_string(run.shots[i].firstBallHit) +
             ", \"pocketed\": " + ints(pots) + ", \"recordedPocketed\": " + ints(kept) + "}";
    }
    o += shots.empty() ? "],\n" : "\n  ],\n";
    // Compares the joined sequences, not shot by shot: 3 then 5 in two shots agrees with 3 and 5
    // recorded under one. Order counts, so 5 then 3 does not agree. Without shots both are empty
    // and the answer is true.
    o += std::string("  \"pocketsAgree\": ") + (simulated == recorded ? "true" : "false") + ",\n";
    o += "  \"clips\": [";
    for (size_t i = 0; i < clips.size(); ++i)
        o += (i ? ",\n" : "\n") + clipJson(detail, clips[i], !wholeRecord);
    o += clips.empty() ? "],\n" : "\n  ],\n";
    o += "  \"final\": " + balls(run.balls, "  ") + ",\n";
    o += "  \"finalBallsStr\": " + quoted(GameUtils::getBallsStr(run.balls));
    if (replayFinal) o += ",\n  \"replayFinalBallsStr\": " + quoted(*replayFinal);
    o += "\n}\n";
    return o;
}

}  // namespace

ReviewSimReport::Result ReviewSimReport::run(const std::string& input) {
    return run(input, std::nullopt);
}

ReviewSimReport::Result ReviewSimReport::run(const std::string& input,
                                             const std::optional<std::string>& replayFinalBallsStr) {
    Result r;
    try {
        // Configurations already on the table are kept; defaults are set only where none exist.
        // This changes the shared game table and has to come before report, whose replays read
        // both.
        if (!gameTable().tableConfig) gameTable().setTableConfig(std::make_shared<Table01Config>());
        if (!gameTable().ballConfig) gameTable().setBallConfig(std::make_shared<Ball01Config>(0));
        r.out = report(input, replayFinalBallsStr);
    } catch (const std::exception& e) {
        r.status = 2;
        r.out.clear();
        r.err = e.what();
    }
    // Line breaks become spaces so the message stays on one line, whatever text the exception
    // carried.
    for (char& c : r.err)
        if (c == '\n' || c == '\r') c = ' ';
    return r;
}

}  // namespace billiard
