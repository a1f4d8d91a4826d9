/*
 * Turns the stored text of a review into clip lists, ball layouts, shots and pocket entries, and
 * builds from them the records that play back a whole game or one clip. The parsing helpers throw
 * std::invalid_argument on bad text; genMyDataDetail and genReviewDetail catch it, log it and
 * return false. getReviewPlayVo works on a detail that genReviewDetail has already filled and
 * keeps the records it builds inside that detail. A clip that begins mid-game gets its opening
 * layout by simulating the shots before it.
 */
#include "billiard/utils/ReviewUtils.h"

#include <stdexcept>

#include "billiard/GameTable.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/S.h"
#include "billiard/model/game/RecordCodec.h"
#include "billiard/utils/GameUtils.h"
#include "common/utils/CategoryLogger.h"
#include "common/utils/StringUtils.h"
#include "platform/core/LogText.h"

namespace billiard {

namespace {

using C = RecordCodec;

void logError(const std::string& tag, const std::string& message) {
    common::CategoryLogger::shared().error(tag, message);
}

// A stored count: a whole decimal number that is not negative.
std::uint32_t count(const std::string& text) {
    auto v = C::parseInt(text);
    if (!v || *v < 0) throw std::invalid_argument("not a count: \"" + platform::LogText::cut(text) + "\"");
    return static_cast<std::uint32_t>(*v);
}

// Insists on exactly the expected number of parts, so clipOf can index the result without bounds
// checks. One part that is not a count rejects the whole text.
std::vector<std::uint32_t> counts(const std::string& text, char sep, size_t expected) {
    auto parts = C::split(text, sep);
    if (parts.size() != expected)
        throw std::invalid_argument("\"" + platform::LogText::cut(text) + "\" does not hold " +
                                    std::to_string(expected) + " values");
    std::vector<std::uint32_t> out;
    out.reserve(parts.size());
    for (const auto& p : parts) out.push_back(count(p));
    return out;
}

// A run of shots ("start#end#role#credited#entries") or a one-shot clip ("shot#role#credited#potted").
ReviewClipVo clipOf(const std::string& text, std::int32_t id, std::uint32_t type) {
    const bool combo = type == ReviewClipVo::TYPE_COMBO;
    // As a run, "3#5#7#4#6" gives startShot 3, endShot 5, userId 7, vaildCombo 4, totalCombo 6 and
    // hitCount 3. As a one-shot clip, "4#7#1#2" gives start and end 4, userId 7, vaildCombo 1,
    // totalCombo 2 and hitCount 1.
    auto v = counts(text, '#', combo ? 5 : 4);
    // Where the end shot stands; a one-shot clip ends where it starts.
    const size_t end = combo ? 1 : 0;
    // The counts are unsigned, so an end before the start would wrap hitCount round to a huge
    // number.
    if (v[end] < v[0]) throw std::invalid_argument("run \"" + text + "\" ends before it starts");
    ReviewClipVo c;
    c.id = id;
    c.type = type;
    c.startShot = v[0];
    c.endShot = v[end];
    c.userId = v[end + 1];
    c.vaildCombo = v[end + 2];
    c.totalCombo = v[end + 3];
    c.hitCount = c.endShot - c.startShot + 1;
    return c;
}

// The fields of a specDatas text by position. The last two hold clip lists only in a whole-game
// record; in a clip record the same places carry the clip's type and its text, which is why
// genSharedClip is given oneShots and combos.
struct SpecFields {
    std::uint32_t totalShot = 0, recordType = 0;
    bool selfWin = false, fromSO = false;
    std::string oneShots, combos;
};

SpecFields readSpecDatas(const std::string& text) {
    // Checked before the split, so an oversized text is refused without being cut into pieces.
    if (text.size() > ReviewUtils::MAX_TEXT_BYTES) throw std::invalid_argument("specDatas text over 1 MiB");
    auto f = C::split(text, ':');
    if (f.size() != 6)
        throw std::invalid_argument("specDatas text holds " + std::to_string(f.size()) + " fields");
    SpecFields s;
    s.totalShot = count(f[0]);
    s.recordType = count(f[1]);
    // Callers treat whatever is not a whole game as a clip, so an unknown type has to stop here.
    if (s.recordType != ReviewUtils::RECORD_TYPE_WHOLE_GAME && s.recordType != ReviewUtils::RECORD_TYPE_CLIP)
        throw std::invalid_argument("record type " + f[1]);
    // Unlike the counts, the two flags cannot fail: any text other than "1" reads as false.
    s.selfWin = f[2] == "1";
    s.fromSO = f[3] == "1";
    s.oneShots = f[4];
    s.combos = f[5];
    return s;
}

// The specDatas text's own fields on a list entry or a detail.
template <typename Review>
void takeSpecDatas(const SpecFields& s, Review& review) {
    review.totalShot = s.totalShot;
    review.recordType = s.recordType;
    review.selfWin = s.selfWin;
    review.fromSO = s.fromSO;
}

std::string joined(const std::vector<std::string>& items, const char* sep) {
    return C::join(items, sep);
}

}  // namespace

// Appends to list and the maps without clearing them, so callers empty them first. A bad piece
// throws after the earlier pieces have been added.
void ReviewUtils::genClipsList(const std::string& comboText, const std::string& oneShotText,
                               std::vector<ReviewClipVo>& list, ClipMap& clipMap, ClipMap* shotMap) {
    // Runs keep their stored order; each one-shot clip goes after the clips starting no later.
    auto add = [&](const std::string& text, std::uint32_t type, std::int32_t firstId) {
        if (text.empty()) return;
        auto pieces = C::split(text, '?');
        for (size_t i = 0; i < pieces.size(); ++i) {
            // Ids follow the position in the stored text, not in the finished list: the second run
            // is always 10300104, wherever the one-shot clips land.
            ReviewClipVo c = clipOf(pieces[i], firstId + static_cast<std::int32_t>(i), type);
            clipMap[std::to_string(c.id)] = c;
            // Keyed by start shot, so a later clip with the same start replaces the earlier one.
            if (shotMap) (*shotMap)[std::to_string(c.startShot)] = c;
            auto at = list.end();
            // With runs starting at shots 2 and 6, one-shot clips at 2 and 4 give the order run 2,
            // one-shot 2, one-shot 4, run 6. The scan stops at the first later start, so it relies
            // on the runs being stored in ascending order.
            if (type == CLIP_TYPE_ONE_SHOT) {
                at = list.begin();
                while (at != list.end() && at->startShot <= c.startShot) ++at;
            }
            list.insert(at, c);
        }
    };
    // Runs must go in first: they are simply appended, and the one-shot clips then find their
    // places among them.
    add(comboText, CLIP_TYPE_COMBO, _CLIP_ID_ADD_COMBO);
    add(oneShotText, CLIP_TYPE_ONE_SHOT, _CLIP_ID_ADD_ONE_SHOT);
}

ReviewClipVo ReviewUtils::genSharedClip(const std::string& typeText, const std::string& clipText) {
    const std::uint32_t type = count(typeText);
    if (type == CLIP_TYPE_COMBO || type == CLIP_TYPE_ONE_SHOT) return clipOf(clipText, SHARED_CLIP_ID, type);
    throw std::invalid_argument("clip type " + typeText);
}

// The spec fields are parsed before the entry is touched, so an error there keeps its earlier
// clips. An error in the clip texts comes after the lists were cleared and can leave them partly
// filled.
bool ReviewUtils::genMyDataDetail(GameReviewMyRecordVo& entry) {
    if (entry.specDatas.empty()) return false;
    try {
        SpecFields s = readSpecDatas(entry.specDatas);
        takeSpecDatas(s, entry);
        entry.clipsList.clear();
        entry.clipsMap.clear();
        if (s.recordType == RECORD_TYPE_WHOLE_GAME)
            genClipsList(s.combos, s.oneShots, entry.clipsList, entry.clipsMap, nullptr);
        else
            entry.clipsList.push_back(genSharedClip(s.oneShots, s.combos));
        return true;
    } catch (const std::exception& e) {
        logError("ReviewUtils_genMyRecordDetail",
                 std::to_string(entry.id) + " " + platform::LogText::cut(entry.specDatas) + " " + e.what());
        return false;
    }
}

bool ReviewUtils::genReviewDetail(GameReviewFullVo& detail) {
    if (!detail.gameDatas || !detail.specDatas) return false;
    const std::string& game = *detail.gameDatas;
    const std::string& specText = *detail.specDatas;
    try {
        if (game.size() > MAX_TEXT_BYTES) throw std::invalid_argument("game text over 1 MiB");
        SpecFields s = readSpecDatas(specText);
        takeSpecDatas(s, detail);
        // A whole game fills the clip list and both maps, the second one keyed by start shot; a
        // clip record sets only clipVo.
        if (s.recordType == RECORD_TYPE_WHOLE_GAME) {
            detail.clipsList.clear();
            detail.clipsMap.clear();
            detail.clipHitCountMap.clear();
            genClipsList(s.combos, s.oneShots, detail.clipsList, detail.clipsMap, &detail.clipHitCountMap);
        } else {
            detail.clipVo = genSharedClip(s.oneShots, s.combos);
        }

        auto f = C::split(game, ':');
        if (f.size() != 3)
            throw std::invalid_argument("game text holds " + std::to_string(f.size()) + " fields");
        auto balls = GameUtils::readBallsStr(f[0], false, false);
        if (!balls) throw std::invalid_argument("start layout does not read");
        detail.ballInitData = *balls;
        detail.hitVoInitData.clear();
        // An empty shots field, or one that begins with ';', means no shots were stored. That is
        // valid and leaves hitVoInitData empty.
        if (!f[1].empty() && f[1][0] != ';') {
            // Read into a local list first, so shots that do not read or are too many never reach
            // the detail.
            std::vector<HittingBallVo> shots;
            if (!GameUtils::getHittingVosFromStr(f[1], shots))
                throw std::invalid_argument("shots do not read");
            if (shots.size() > MAX_SHOTS)
                throw std::invalid_argument(std::to_string(shots.size()) + " shots, more than 1000");
            for (auto& h : shots) h.isFromData = true;
            detail.hitVoInitData = std::move(shots);
        }
        detail.inPocketDatasMap.clear();
        if (!f[2].empty()) {
            for (const auto& piece : C::split(f[2], ';')) {
                auto vo = InPocketVo::fromString(piece);
                if (!vo)
                    throw std::invalid_argument("pocket entry \"" + platform::LogText::cut(piece) + "\"");
                // Grouped by the entry's own hitCount as text, so several balls potted by shot 3
                // gather under "3" in stored order. genInPocketBallsStr parses these keys back
                // into numbers.
                detail.inPocketDatasMap[std::to_string(vo->hitCount)].push_back(*vo);
            }
        }
        return true;
    } catch (const std::exception& e) {
        logError("ReviewUtils_genReviewDetail", std::to_string(detail.id) + " " +
                                                    platform::LogText::cut(game) + " " +
                                                    platform::LogText::cut(specText) + " " + e.what());
        return false;
    }
}

ReviewPlayVoPtr ReviewUtils::getReviewPlayVo(const std::shared_ptr<GameReviewFullVo>& detail, bool isWhole,
                                             int clipId) {
    if (!detail) return nullptr;
    GameReviewFullVo& d = *detail;
    // Also the fallback for a clip that cannot be played. The record is built on first use and the
    // same pointer is returned afterwards.
    auto whole = [&]() -> ReviewPlayVoPtr {
        if (d.wholeGameReviewPlayVo) return d.wholeGameReviewPlayVo;
        auto vo = std::make_shared<ReviewPlayVo>();
        vo->sourceVo = detail;
        // A clip record describes itself with its own clipVo; otherwise the caption data is made
        // up here, with every shot of the game counted.
        if (d.recordType == RECORD_TYPE_WHOLE_GAME || !d.clipVo) {
            vo->clipVo.type = CLIP_TYPE_WHOLE;
            vo->clipVo.hitCount = d.totalShot;
        } else {
            vo->clipVo = *d.clipVo;
        }
        vo->ballDatas = d.ballInitData;
        vo->hitVos = d.hitVoInitData;
        d.wholeGameReviewPlayVo = vo;
        return vo;
    };
    if (isWhole) return whole();

    const std::string key = std::to_string(clipId);
    // Clips are kept under their id, so the simulation below runs once for each clip that
    // succeeds.
    if (auto it = d.reviewPlayMaps.find(key); it != d.reviewPlayMaps.end()) return it->second;
    auto clipIt = d.clipsMap.find(key);
    if (clipIt == d.clipsMap.end()) {
        logError("ReviewUtils_getReviewPlayVo", "review " + std::to_string(d.id) + " has no clip " + key);
        return whole();
    }
    const ReviewClipVo& clip = clipIt->second;
    auto vo = std::make_shared<ReviewPlayVo>();
    vo->sourceVo = detail;
    vo->clipVo = clip;
    std::vector<HittingBallVo> before;
    // Splits the shots around the clip: for shots 3 to 5, shots 1 and 2 go to before and 3 to 5 to
    // hitVos. Stopping at the first later shot relies on ascending hitBallCount.
    for (const auto& h : d.hitVoInitData) {
        if (h.hitBallCount > clip.endShot) break;
        if (h.hitBallCount >= clip.startShot)
            vo->hitVos.push_back(h);
        else
            before.push_back(h);
    }
    // A clip from the first shot, or one with no stored shots before it, starts from the game's
    // own layout and needs no simulation.
    if (clip.startShot > 1 && !before.empty()) {
        // On a table of its own with the game table's geometry.
        TableWorld replayWorld;
        replayWorld.tableConfig = gameTable().tableConfig;
        replayWorld.ballConfig = gameTable().ballConfig;
        // Its cushion constants are immutable: shared, not derived again.
        replayWorld.cushionsCache = gameTable().cushionsCache;
        SimRunResult run = SimCollisionEngine::run(replayWorld, d.ballInitData, before);
        if (!run.ok) {
            // A layout or shot the simulation refuses gives no trustworthy start: play it all.
            logError("ReviewUtils_getReviewPlayVo",
                     "review " + std::to_string(d.id) + " clip " + key + ": " + run.error);
            return whole();
        }
        vo->ballDatas = std::move(run.balls);
    } else {
        vo->ballDatas = GameUtils::cloneBallSimpleDatas(d.ballInitData);
    }
    // Stored only on success; the fallbacks above return the whole review without entering it
    // under the clip's id.
    d.reviewPlayMaps[key] = vo;
    return vo;
}

std::string ReviewUtils::genClipStr(const ReviewClipVo& clip, bool showValid) {
    std::string text;
    if (clip.type == CLIP_TYPE_COMBO)
        text = showValid ? S::strCombo2() : S::strCombo1();
    else if (clip.type == CLIP_TYPE_ONE_SHOT)
        text = showValid ? S::strOneShot2() : S::strOneShot1();
    else
        return {};
    // For the run "3#5#7#4#6" the values are 6 balls in total, 3 shots and 4 credited. Only the
    // first occurrence of each placeholder is replaced.
    text = common::StringUtils::replaceFirst(text, "{val1}", std::to_string(clip.totalCombo));
    text = common::StringUtils::replaceFirst(text, "{val2}", std::to_string(clip.hitCount));
    return common::StringUtils::replaceFirst(text, "{val3}", std::to_string(clip.vaildCombo));
}

std::string ReviewUtils::genInPocketBallsStr(const PocketMap& pocketMap, const ReviewClipVo& clip) {
    // Walks the entries, not the shot range: a forged range must not spin for billions of shots.
    std::map<std::uint32_t, const std::vector<InPocketVo>*> inClip;
    for (const auto& [shotText, entries] : pocketMap) {
        auto shot = C::parseInt(shotText);
        if (!shot || *shot < 0) continue;
        const auto n = static_cast<std::uint32_t>(*shot);
        if (n >= clip.startShot && n <= clip.endShot) inClip[n] = &entries;
    }
    std::vector<std::string> out;
    for (const auto& [shot, entries] : inClip)
        for (const auto& e : *entries) out.push_back(e.toString());
    return joined(out, ";");
}

}  // namespace billiard
