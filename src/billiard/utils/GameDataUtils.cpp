/*
 * Turns what the log-ins and the lobby server send into game records. A friend list goes through
 * buddysOf, which cleans it entry by entry, and processFacebookFriends then hands the result to
 * the player. Trick answers arrive as loosely typed remote values: the list and single-row readers
 * check the shape first, then share trickOf for the column kinds and the generated title. Layout
 * and shot buffers share byteForm, which writes them as three parts split by semicolons. Malformed
 * input ends in a log line and an empty result, not an exception thrown here.
 */
#include "billiard/utils/GameDataUtils.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/game/RecordCodec.h"
#include "billiard/model/player/PlayerProxy.h"
#include "platform/sdk/SocialUserId.h"

namespace billiard {

std::optional<std::string> GameDataUtils::encoderUserId(const std::optional<std::string>& socialId,
                                                        int loginType) {
    if (!socialId) return std::nullopt;
    return platform::SocialUserId::encode(*socialId, loginType);
}

// The limit counts bytes, not characters: 32 two-byte letters already reach 64. The loop variable
// is unsigned so that UTF-8 bytes from 0x80 up are not read as negative and taken for control
// characters.
bool GameDataUtils::isUsableName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::optional<std::vector<BuddyVo>> GameDataUtils::buddysOf(
    const nlohmann::json& result, const std::string& imgPrefix, const std::string& imgPostfix,
    const std::function<void(const std::string&)>& logError) {
    // None and an empty list mean different things to the caller: {"data": []} gives an empty
    // list, while an answer without a "data" array gives none.
    if (!result.is_object()) return std::nullopt;
    auto data = result.find("data");
    if (data == result.end() || !data->is_array()) return std::nullopt;
    auto err = [&](const std::string& line) {
        if (logError) logError(line);
    };
    std::vector<BuddyVo> out;
    size_t index = 0;
    for (const auto& entry : *data) {
        // The cap counts accepted friends, not entries looked at, so skipped entries use up no
        // place.
        if (out.size() >= kMaxFriends) {
            err("processFacebookFriends: the list holds more than " + std::to_string(kMaxFriends) +
                " friends; the rest are dropped");
            break;
        }
        // Counted for skipped entries too, so the number in a log line is the entry's zero-based
        // place in the "data" list.
        const size_t at = index++;
        const auto* id = entry.is_object() && entry.contains("id") ? &entry["id"] : nullptr;
        const auto* name = entry.is_object() && entry.contains("name") ? &entry["name"] : nullptr;
        std::string idText;
        if (id && id->is_string()) idText = id->get<std::string>();
        // The parser stores a non-negative whole number as unsigned. A negative or fractional id
        // therefore leaves idText empty and is refused by the next check.
        if (id && id->is_number_unsigned()) idText = std::to_string(id->get<uint64_t>());
        // The digits-only rule also protects the picture address below, which is built by plain
        // joining without escaping.
        if (idText.empty() || idText.size() > kMaxSocialIdBytes ||
            idText.find_first_not_of("0123456789") != std::string::npos) {
            err("processFacebookFriends: entry " + std::to_string(at) + " has no usable id and is skipped");
            continue;
        }
        if (!name || !name->is_string() || !isUsableName(name->get<std::string>())) {
            err("processFacebookFriends: entry " + std::to_string(at) + " has no usable name and is skipped");
            continue;
        }
        BuddyVo b;
        b.origionUserId = idText;
        b.username = name->get<std::string>();
        // Log-in type 1 is fixed here because the list comes from Facebook. If no game id can be
        // made, the friend is kept with an empty userId.
        b.userId = encoderUserId(idText, 1).value_or("");
        b.imgUrl = imgPrefix + idText + imgPostfix;
        out.push_back(std::move(b));
    }
    return out;
}

void GameDataUtils::processFacebookFriends(const nlohmann::json& result) {
    auto* config = ConfigProxy::proxy();
    auto buddys = buddysOf(result, config ? config->fbImgPrefix() : std::string(),
                           config ? config->fbImgPostfix() : std::string(),
                           [](const std::string& line) { ModelLog::error(line); });
    // Only a missing list stops here. An answer with zero friends goes on and passes an empty list
    // to the player.
    if (!buddys) {
        ModelLog::info("processFacebookFriends: the answer holds no friend list; the stored one stays");
        return;
    }
    auto* player = PlayerProxy::proxy();
    if (!player) return;
    std::vector<BuddyEntry> entries;
    entries.reserve(buddys->size());
    // The entry is keyed by the game's user id, not by the social id, which stays in
    // origionUserId.
    for (auto& b : *buddys) entries.push_back(BuddyEntry{b.userId, b});
    player->setBuddys(std::move(entries));
}

// ---------------- tricks ----------------

namespace {

using C = RecordCodec;

void trickError(const std::string& line) {
    ModelLog::error("GameDataUtils: " + line);
}

// A whole number in int32 range, as the server sends integer columns (AMF integers, or doubles
// for values past 28 bits).
std::optional<int32_t> intOf(const RemoteValue& v) {
    if (v.type() == RemoteValue::Type::Integer) return v.asInt();
    if (v.type() != RemoteValue::Type::Double) return std::nullopt;
    const double d = v.asDouble();
    // The range is tested before the cast because converting a double outside int32 range is
    // undefined. 12.0 is accepted as 12; 12.5, NaN and 3000000000.0 give none.
    if (!std::isfinite(d) || d != std::floor(d) || d < INT32_MIN || d > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(d);
}

std::optional<double> secondsOf(const RemoteValue& v) {
    // Unlike intOf this accepts fractions, since a time may carry parts of a second.
    if (!v.isNumber()) return std::nullopt;
    const double d = v.toNumber();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Text columns: a text as it is, a whole number in decimal, nothing for no value.
std::optional<std::string> textOf(const RemoteValue& v) {
    // The order matters little for texts, but a number must be whole: 7 becomes "7", 7.5 gives
    // none. No value becomes an empty text, so an absent text column does not spoil the row.
    if (v.type() == RemoteValue::Type::String) return v.asString();
    if (auto i = intOf(v)) return std::to_string(*i);
    if (v.isNone()) return std::string();
    return std::nullopt;
}

// One trick from its 14 values; none, with the reason, when a value has the wrong kind.
std::optional<TrickServerInfoVo> trickOf(const std::vector<const RemoteValue*>& v, std::string& why) {
    // These checks run before the record is filled, which is what makes the unchecked dereferences
    // of intOf and textOf further down valid. A column added below must be added to one of these
    // two lists as well.
    static constexpr int kIntColumns[] = {0, 2, 3, 4, 5, 6, 7, 9, 12};
    for (int k : kIntColumns) {
        if (!intOf(*v[static_cast<size_t>(k)])) {
            why = "column " + std::to_string(k) + " holds no whole number";
            return std::nullopt;
        }
    }
    static constexpr int kTextColumns[] = {1, 10, 11, 13};
    for (int k : kTextColumns) {
        if (!textOf(*v[static_cast<size_t>(k)])) {
            why = "column " + std::to_string(k) + " holds no text";
            return std::nullopt;
        }
    }
    auto seconds = secondsOf(*v[8]);
    // An absent time is allowed and leaves updatedAt at its default; a value of another kind
    // refuses the row.
    if (!seconds && !v[8]->isNone()) {
        why = "column 8 holds no time";
        return std::nullopt;
    }
    TrickServerInfoVo t;
    t.id = *intOf(*v[0]);
    t.username = *textOf(*v[1]);
    t.state = *intOf(*v[2]);
    t.challenge = *intOf(*v[3]);
    t.finish = *intOf(*v[4]);
    t.rate = *intOf(*v[5]);
    t.rateCount = *intOf(*v[6]);
    t.reviewType = *intOf(*v[7]);
    // Seconds become milliseconds: 1.5 is stored as 1500.
    if (seconds) t.updatedAt = *seconds * 1000.0;
    t.trickType = *intOf(*v[9]);
    t.userId = *textOf(*v[10]);
    t.trickShotTitle = *textOf(*v[11]);
    t.shotLimit = *intOf(*v[12]);
    t.options = *textOf(*v[13]);
    // Needs the type, shot limit and counts text set above. A type without a generated title
    // leaves trickTitle empty instead of refusing the trick.
    t.trickTitle = GameDataUtils::genTrickshotTitle(t.trickType, t.shotLimit, t.trickShotTitle).value_or("");
    return t;
}

// Reads N, N signed bytes and N more bytes (signed or not), then exactly `recordBytes` bytes a
// record as hexadecimal; none with the reason when the buffer is too short or N is out of range.
std::optional<std::string> byteForm(const std::vector<uint8_t>& bytes, bool secondSigned, size_t recordBytes,
                                    int maxCount, std::string& why) {
    if (bytes.empty()) {
        why = "no bytes";
        return std::nullopt;
    }
    // The count is a signed byte, so 0xFF reads as -1 and is refused below rather than taken as
    // 255.
    const int n = static_cast<int8_t>(bytes[0]);
    if (n <= 0 || n > maxCount) {
        why = "count " + std::to_string(n) + " out of range";
        return std::nullopt;
    }
    const size_t count = static_cast<size_t>(n);
    // One count byte, two bytes per item for the number lists, then the records. Two balls of 16
    // bytes need 1 + 4 + 32 = 37 bytes; one shot of 64 bytes needs 1 + 2 + 64 = 67.
    const size_t need = 1 + 2 * count + recordBytes * count;
    if (bytes.size() < need) {
        why = std::to_string(bytes.size()) + " bytes, " + std::to_string(need) + " needed";
        return std::nullopt;
    }
    std::vector<int> first, second;
    for (size_t i = 0; i < count; ++i) {
        first.push_back(static_cast<int8_t>(bytes[1 + i]));
        const uint8_t b = bytes[1 + count + i];
        // The same byte 0xC8 is -56 when signed and 200 when not, so the caller must choose the
        // form its data uses.
        second.push_back(secondSigned ? static_cast<int>(static_cast<int8_t>(b)) : static_cast<int>(b));
    }
    std::string hex;
    hex.reserve(2 * recordBytes * count);
    // Stops at need, not at the end of the buffer, which is how surplus bytes are left out.
    for (size_t at = 1 + 2 * count; at < need; ++at) C::appendByte(hex, bytes[at]);
    return C::joinInts(first) + ";" + C::joinInts(second) + ";" + hex;
}

// Replaces the first occurrence only; a text without the key stays unchanged.
void replaceFirst(std::string& text, const std::string& key, int value) {
    auto at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), std::to_string(value));
}

}  // namespace

std::vector<TrickServerInfoVo> GameDataUtils::trickTransferStringListToVoList(
    const RemoteValue& datas, std::vector<int32_t>* deleteIds) {
    std::vector<TrickServerInfoVo> out;
    if (datas.isNone()) return out;
    auto columns = remoteListItems(datas);
    if (columns.empty()) return out;
    if (columns.size() != static_cast<size_t>(kTrickColumns)) {
        trickError("trick list has " + std::to_string(columns.size()) + " columns, not 14; shown empty");
        return out;
    }
    std::vector<std::vector<RemoteValue>> cols;
    for (const auto& c : columns) cols.push_back(remoteListItems(c));
    const size_t rows = cols[0].size();
    // The row loop below uses one index for the 14 columns, so unequal lengths would read past the
    // end of a shorter one.
    for (size_t k = 1; k < cols.size(); ++k) {
        if (cols[k].size() != rows) {
            trickError("trick list column " + std::to_string(k) + " has " + std::to_string(cols[k].size()) +
                       " values, column 0 " + std::to_string(rows) + "; shown empty");
            return out;
        }
    }
    // Collected apart from deleteIds, so a malformed row further down returns without having
    // changed the caller's list.
    std::vector<int32_t> gone;
    for (size_t i = 0; i < rows; ++i) {
        // A missing user name marks a deleted trick. Only its id is read then; the other columns
        // of that row are not checked.
        if (cols[1][i].isNone()) {
            auto id = intOf(cols[0][i]);
            if (!id) {
                trickError("trick list row " + std::to_string(i) + " has no id; shown empty");
                return {};
            }
            gone.push_back(*id);
            continue;
        }
        std::vector<const RemoteValue*> values;
        // The pointers refer into cols, which must not be resized while trickOf reads them.
        for (auto& c : cols) values.push_back(&c[i]);
        std::string why;
        auto t = trickOf(values, why);
        if (!t) {
            trickError("trick list row " + std::to_string(i) + ": " + why + "; shown empty");
            return {};
        }
        out.push_back(std::move(*t));
    }
    // Reached only after the last row was read without error. The ids are added behind what the
    // caller already had there.
    if (deleteIds) deleteIds->insert(deleteIds->end(), gone.begin(), gone.end());
    return out;
}

std::optional<TrickServerInfoVo> GameDataUtils::trickTransferStringListToVo(const RemoteValue& datas) {
    if (datas.isNone()) return std::nullopt;
    auto items = remoteListItems(datas);
    if (items.size() != static_cast<size_t>(kTrickColumns)) {
        trickError("trick row has " + std::to_string(items.size()) + " values, not 14");
        return std::nullopt;
    }
    // Tested before trickOf, because textOf would accept the missing name as an empty text and
    // make a record of a deleted trick.
    if (items[1].isNone()) {
        trickError("trick row without a user name: the trick is gone");
        return std::nullopt;
    }
    std::vector<const RemoteValue*> values;
    for (auto& v : items) values.push_back(&v);
    std::string why;
    auto t = trickOf(values, why);
    if (!t) trickError("trick row: " + why);
    return t;
}

std::optional<std::string> GameDataUtils::trickTransferBallBinToStr(const std::vector<uint8_t>& bytes) {
    std::string why;
    // 16 bytes a ball are its two doubles, and the second number list is read as signed.
    auto s = byteForm(bytes, true, 16, kMaxTrickLayoutBalls, why);
    if (!s) trickError("trick layout bytes refused: " + why);
    return s;
}

std::optional<std::string> GameDataUtils::trickTransferShotBinToStr(const std::vector<uint8_t>& bytes) {
    std::string why;
    // 64 bytes a shot are its eight doubles. INT8_MAX is the highest count a signed byte can hold,
    // so in effect only zero and negative counts are refused.
    auto s = byteForm(bytes, false, 64, INT8_MAX, why);
    if (!s) trickError("trick shot bytes refused: " + why);
    return s;
}

std::optional<std::string> GameDataUtils::genTrickshotTitle(int trickType, int shotLimit, int allBalls,
                                                            int redBalls, int yellowBalls) {
    std::string text;
    int val1 = 0;
    switch (trickType) {
        case 1:
            text = S::trickTitleOneBall();
            val1 = yellowBalls;
            break;
        case 2:
            text = S::trickTitleAllBalls();
            val1 = allBalls;
            break;
        case 3:
            text = S::trickTitleAllRedBalls();
            // A red count of 0 is taken as not given and derived: 9 balls with 2 yellow ones give
            // 7.
            val1 = redBalls == 0 ? allBalls - yellowBalls : redBalls;
            break;
        default:
            return std::nullopt;
    }
    replaceFirst(text, "{val1}", val1);
    replaceFirst(text, "{val2}", shotLimit);
    return text;
}

std::optional<std::string> GameDataUtils::genTrickshotTitle(int trickType, int shotLimit,
                                                            const std::string& trickShotTitle) {
    auto counts = C::split(trickShotTitle, ',');
    // The counts stand in the order all, red, yellow. "9,0,2" with type 3 gives 9 - 2 = 7 for
    // {val1}; "9" alone gives 9, 0 and 0.
    auto count = [&](size_t i) { return i < counts.size() ? C::parseIntOr0(counts[i]) : 0; };
    return genTrickshotTitle(trickType, shotLimit, count(0), count(1), count(2));
}

}  // namespace billiard
