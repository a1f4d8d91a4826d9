#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/client/BuddyVo.h"
#include "billiard/model/data/server/TrickServerInfoVo.h"

namespace billiard {

// The friend-list and user-id operations of the social log-ins, and the readers of the trick forms
// the lobby server answers with (column lists, single rows, byte forms of layouts and shots).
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

    // --- tricks ---
    static constexpr int kTrickColumns = 14;
    static constexpr int kMaxTrickLayoutBalls = 16;

    // A trick column list (14 parallel columns, one value per trick in each) to records. A trick
    // without a user name is gone: no record, and its id is appended to deleteIds when given. An
    // absent or empty answer is the empty list; a malformed one (not 14 equal columns, a number
    // column holding something else) is logged and also gives the empty list.
    static std::vector<TrickServerInfoVo> trickTransferStringListToVoList(
        const RemoteValue& datas, std::vector<int32_t>* deleteIds = nullptr);
    // The 14 values of one trick; none for an absent, gone or malformed row (logged unless absent).
    static std::optional<TrickServerInfoVo> trickTransferStringListToVo(const RemoteValue& datas);
    // Layout bytes (N, N numbers, N render types, two big-endian doubles a ball) to a balls
    // string without states. None, logged, unless N is 1 to 16 and all N balls' bytes are there;
    // bytes past them are ignored.
    static std::optional<std::string> trickTransferBallBinToStr(const std::vector<uint8_t>& bytes);
    // Shot bytes (N, N shooters, N unsigned powers, eight doubles a shot) to a shots string
    // without free-ball and turn fields. None, logged, unless N is above 0 and all N shots' bytes
    // are there; bytes past them are ignored.
    static std::optional<std::string> trickTransferShotBinToStr(const std::vector<uint8_t>& bytes);
    // The generated title of a trick; none for a type other than 1 to 3.
    static std::optional<std::string> genTrickshotTitle(int trickType, int shotLimit, int allBalls,
                                                        int redBalls, int yellowBalls);
    // The title from the server's "all,numbered,yellow" counts (a missing count is 0).
    static std::optional<std::string> genTrickshotTitle(int trickType, int shotLimit,
                                                        const std::string& trickShotTitle);
};

}  // namespace billiard
