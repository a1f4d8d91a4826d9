#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/client/BuddyVo.h"

namespace billiard {

// The friend-list and user-id operations of the social log-ins.
class GameDataUtils {
  public:
    static constexpr size_t kMaxFriends = 5000;
    static constexpr size_t kMaxSocialIdBytes = 32;
    static constexpr size_t kMaxNameBytes = 64;

    // The game's user id of a social account: the log-in type's prefix ("000", "100", "200",
    // "300", "400") and the id's digits through the table the lobby server shares. None without
    // an id or for a type outside 0 to 4.
    static std::optional<std::string> encoderUserId(const std::optional<std::string>& socialId,
                                                    int loginType);

    // The friends of a graph answer ({"data": [{"id", "name"}, ...]}), in its order; none when it
    // holds no "data" list. Entries without a digits-only id or a usable name are logged and
    // skipped; past kMaxFriends the rest are dropped.
    static std::optional<std::vector<BuddyVo>> buddysOf(
        const nlohmann::json& result, const std::string& imgPrefix, const std::string& imgPostfix,
        const std::function<void(const std::string&)>& logError);
    // Fills the player's friend list from a graph answer; an answer without a list leaves the
    // stored list as it was.
    static void processFacebookFriends(const nlohmann::json& result);
    // A display name worth showing: 1 to 64 bytes of UTF-8 text without control characters.
    static bool isUsableName(const std::string& name);
};

}  // namespace billiard
