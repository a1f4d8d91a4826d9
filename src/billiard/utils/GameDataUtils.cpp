#include "billiard/utils/GameDataUtils.h"

#include <nlohmann/json.hpp>

#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/player/PlayerProxy.h"
#include "platform/sdk/SocialUserId.h"

namespace billiard {

std::optional<std::string> GameDataUtils::encoderUserId(const std::optional<std::string>& socialId,
                                                        int loginType) {
    if (!socialId) return std::nullopt;
    return platform::SocialUserId::encode(*socialId, loginType);
}

bool GameDataUtils::isUsableName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::optional<std::vector<BuddyVo>> GameDataUtils::buddysOf(
    const nlohmann::json& result, const std::string& imgPrefix, const std::string& imgPostfix,
    const std::function<void(const std::string&)>& logError) {
    if (!result.is_object()) return std::nullopt;
    auto data = result.find("data");
    if (data == result.end() || !data->is_array()) return std::nullopt;
    auto err = [&](const std::string& line) {
        if (logError) logError(line);
    };
    std::vector<BuddyVo> out;
    size_t index = 0;
    for (const auto& entry : *data) {
        if (out.size() >= kMaxFriends) {
            err("processFacebookFriends: the list holds more than " + std::to_string(kMaxFriends) +
                " friends; the rest are dropped");
            break;
        }
        const size_t at = index++;
        const auto* id = entry.is_object() && entry.contains("id") ? &entry["id"] : nullptr;
        const auto* name = entry.is_object() && entry.contains("name") ? &entry["name"] : nullptr;
        std::string idText;
        if (id && id->is_string()) idText = id->get<std::string>();
        if (id && id->is_number_unsigned()) idText = std::to_string(id->get<uint64_t>());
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
    if (!buddys) {
        ModelLog::info("processFacebookFriends: the answer holds no friend list; the stored one stays");
        return;
    }
    auto* player = PlayerProxy::proxy();
    if (!player) return;
    std::vector<BuddyEntry> entries;
    entries.reserve(buddys->size());
    for (auto& b : *buddys) entries.push_back(BuddyEntry{b.userId, b});
    player->setBuddys(std::move(entries));
}

}  // namespace billiard
