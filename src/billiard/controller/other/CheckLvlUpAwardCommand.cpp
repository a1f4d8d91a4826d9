/*
 * Asks the server for a level-up award and shows it. The answer first updates the player record,
 * then its award text goes through announce, which parses it with parseAddInfo, works out the
 * level from the experience, fills the share feed and builds the text with message. The dialog
 * offers play and share when a room is found for the level, and share alone otherwise.
 */
#include "billiard/controller/other/CheckLvlUpAwardCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/data/server/AddInfoVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

// Replaces one occurrence only; a text without the placeholder comes back unchanged.
std::string replaceFirst(std::string s, const std::string& from, const std::string& to) {
    const size_t p = s.find(from);
    if (p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

// Item types count from 1 while the name list counts from 0, so type 1 reads names[0]. Type 0, a
// negative type or one past the end gives an empty name.
std::string itemName(int32_t type) {
    const auto& names = CC::SHOP_ITEM_NAMES();
    return type >= 1 && static_cast<size_t>(type) <= names.size() ? names[static_cast<size_t>(type - 1)] : "";
}

}  // namespace

// Cuts the text at its first three commas and takes the rest as the fourth number: "1,500,3,2"
// gives {1, 500, 3, 2}. "1,2,3" fails because the third comma is missing, and "1,2,3,4,5" fails
// because the last part "4,5" holds a comma.
std::optional<std::array<int32_t, 4>> CheckLvlUpAwardCommand::parseAddInfo(const std::string& text) {
    std::array<int32_t, 4> v{};
    size_t start = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t end = i < 3 ? text.find(',', start) : text.size();
        if (end == std::string::npos) return std::nullopt;
        const std::string part = text.substr(start, end - start);
        // INT32_MAX has ten digits, so a longer part cannot be a valid plain number. The limit
        // also keeps stoll below from overflowing.
        if (part.empty() || part.size() > 10) return std::nullopt;
        for (size_t k = part[0] == '-' ? 1 : 0; k < part.size(); ++k)
            if (part[k] < '0' || part[k] > '9') return std::nullopt;
        // A lone minus sign passes the digit loop, which starts behind it, and would make stoll
        // throw.
        if (part == "-") return std::nullopt;
        const long long n = std::stoll(part);
        if (n < 0 || n > INT32_MAX) return std::nullopt;
        v[i] = static_cast<int32_t>(n);
        start = end + 1;
    }
    return v;
}

std::string CheckLvlUpAwardCommand::message(int32_t level, const std::array<int32_t, 4>& items,
                                            bool withRoom) {
    // The items alternate type and count, and the text names the count first: {1, 500, 3, 2} puts
    // "500" with the name of type 1 at {val2} and "2" with the name of type 3 at {val3}.
    std::string text = replaceFirst(S::lvlUpAward(), "{val1}", std::to_string(level));
    text = replaceFirst(text, "{val2}", std::to_string(items[1]) + " " + itemName(items[0]));
    text = replaceFirst(text, "{val3}", std::to_string(items[3]) + " " + itemName(items[2]));
    if (withRoom) text += S::levelUpAndUpRoom();
    return text;
}

void CheckLvlUpAwardCommand::announce(const std::string& addInfo, int32_t exp) {
    auto items = parseAddInfo(addInfo);
    if (!items) {
        DebugMediator::error("checkLevelUpAward: unreadable award text", addInfo);
        return;
    }
    auto* config = ConfigProxy::proxy();
    const int32_t level = config ? config->getUserLevelByExp(exp) : 1;
    std::shared_ptr<PostFeedVo> feed = config ? config->getFeedConfigById(5) : nullptr;
    if (feed) {
        // Both texts are built from the stored templates, not from the current fields, so {val} is
        // still there to replace even if the record was filled for an earlier level.
        feed->name = feed->nameOrigion.value_or("");
        feed->description = common::StringUtils::replaceAll(feed->descriptionOrigion.value_or(""), "{val}",
                                                            std::to_string(level));
    }
    auto* rooms = RoomsConfigProxy::proxy();
    // Looks the room up by the experience that belongs to the level itself, not by the player's
    // own total. Without a config proxy there is no room and the level stays 1.
    RoomVoPtr room = rooms && config ? rooms->getRoomTypeByExp(config->getUserExpByLevel(level)) : nullptr;
    const std::string text = message(level, *items, room != nullptr);
    if (room) {
        // The main button enters the room, so sharing moves to the third note; in the other branch
        // sharing takes the main button.
        NoteVo note(F::ENTER_GAME_BY_TYPE, room);
        note.note3Str = F::START_SHARE_TXT;
        note.note3Obj = feed;
        note.note3BtTxt = S::btShare();
        DialogUtils::showSystemInfo(text, true, true, std::nullopt, false, S::btClose(), S::btPlay(), note,
                                    true, true);
    } else {
        DialogUtils::showSystemInfo(text, true, true, std::nullopt, false, S::btClose(), S::btShare(),
                                    NoteVo(F::START_SHARE_TXT, feed), true, true);
    }
}

void CheckLvlUpAwardCommand::execute(const platform::mvc::Notification&) {
    Remoting::checkLevelUpAward(
        [](const RemoteValue& v) {
            auto vo = RegServerClass::read<AddInfoVo>(v);
            if (!vo || !vo->userinfoVo) return;
            auto* player = PlayerProxy::proxy();
            // The record is adopted before the award is looked at, so an answer without an award
            // still refreshes the player.
            if (player) player->setSelf(vo->userinfoVo);
            if (vo->addInfo.isNone()) return;
            if (vo->addInfo.type() != RemoteValue::Type::String) {
                DebugMediator::error("checkLevelUpAward: the award is not a text");
                return;
            }
            // Prefers the player's record as it stands after the update and falls back to the
            // answer's own when no proxy or record is there.
            const int32_t exp = player && player->self() ? player->self()->exp : vo->userinfoVo->exp;
            announce(vo->addInfo.asString(), exp);
        },
        [](const RemotingFaultValue& f) { DebugMediator::error("checkLevelUpAward fault", f.text()); });
}

}  // namespace billiard
