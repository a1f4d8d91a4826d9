#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "billiard/model/data/client/RoomVo.h"
#include "billiard/model/data/server/TrickRoomInfoVo.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// What the room catalogue asks of the rest of the game. Every member may be left empty: texts then
// come from the loaded language file, errors go to the model log, a player without records has no
// wins, a shop name list is the configuration's, and a notice goes out as "SHOW_TOP_TIPS".
struct RoomsEnv {
    std::function<std::string(const std::string& getterName)> text;
    std::function<void(const std::string& line)> logError;
    // The player's wins in a local room (the local room records).
    std::function<int32_t(const std::string& roomType)> localWins;
    // The fourth part of the log-in correction: the default cue's record.
    std::function<void(const std::string& cueRecord)> updateDefaultCueFromServer;
    // Shop item names by item type - 1.
    std::function<std::vector<std::string>()> shopItemNames;
    // The upgrade message dialog of an unsupported room kind (its OK button opens the store).
    std::function<void(const std::string& text)> showUpgradeDialog;
    std::function<void(const std::string& text)> showTopTips;
};

// The room catalogue: the online, local (computer, friend on one device, time mode), trick-shot
// and other rooms read from the configuration and corrected at every log-in, the six-digit room
// type tests, the computer's tables and level-ups per local room, and the trick-shot information
// of the log-in answer. Room records are shared, so a correction reaches every holder.
class RoomsConfigProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "RoomsConfigProxy";

    // Digits 1-2: the game type; digits 3-4: the kind.
    static constexpr const char* _PRIFIX_8BALL = "10";
    static constexpr const char* _PRIFIX_TIME_MODE_ = "11";
    static constexpr const char* _PRIFIX_TRICKSHOT = "20";
    static constexpr const char* _PRIFIX_REVIEW = "30";
    static constexpr const char* _ONLINE_VS_FRIEND_TYPE = "80";
    static constexpr const char* _ROOM_TYPE_TIME_MODE = "98";
    static constexpr const char* _ROOM_TYPE_LOCAL_VS_FRIEND = "99";
    static constexpr const char* _TRICK_ROOM_TYPE_PRE_PUBLISH = "97";
    static constexpr const char* _TRICK_ROOM_TYPE_FRIEND_CREATED = "98";
    static constexpr const char* _TRICK_ROOM_TYPE_MY = "99";
    static constexpr std::uint32_t GAME_REVIEW_ROOM_TYPE = 300101;

    // Bounds of the aim-line lengths (ball radii) and the power and spin levels.
    static constexpr int32_t MAX_LENGTH = 500;
    static constexpr int32_t MAX_LEVEL = 10;

    explicit RoomsConfigProxy(RoomsEnv env = {});
    ~RoomsConfigProxy() override;
    // The one registered (the last one made and still alive), or null.
    static RoomsConfigProxy* proxy();
    RoomsEnv& env() { return _env; }

    // ---- the configuration, once at start-up in this order
    void initOnlineRooms(const std::vector<pugi::xml_node>& onlineRooms);
    // Once per run; also sets the initial currencies and the coin minimum (the bet of the first
    // local room) of the client settings, which the store defaults need.
    void initLocalRooms(const std::vector<pugi::xml_node>& localRooms);
    // The list settings every time, the rooms once per run.
    void initTrickShotRooms(const std::vector<pugi::xml_node>& trickShotRooms);
    void initOtherRooms(const std::vector<pugi::xml_node>& otherRooms);
    void setInitRoomType(int32_t type) { _initRoomType = type; }
    void initRobotConfig(const std::vector<pugi::xml_node>& robotCofing);

    // ---- every log-in
    // "online#local#trick#cue": entries "type,guide,target,spin,power" joined by ";".
    void setRoomConfigFromServer(const std::string& roomConfigs);
    void setTrickRoomInfoVo(const TrickRoomInfoVo& info);
    void setIsSupportOnlineRooms(bool value) { _supportOnline = value; }

    // ---- room type tests
    static bool isOnlineVsFriendRoom(const std::string& roomType);
    static bool isLocalVsFriendRoom(const std::string& roomType);
    static bool isTimeModeRoom(const std::string& roomType);
    static bool isTrickFriendCreated(const std::string& roomType);
    static bool isTrickMy(const std::string& roomType);
    static bool isTrickRoom(const std::string& roomType);
    static bool isReviewRoom(const std::string& roomType);
    // Exactly six decimal digits.
    static bool isRoomType(const std::string& text);
    // One of the configured online room types.
    bool isOnlineRoom(const std::string& roomType) const;
    static int32_t getTrickTypeByRoomType(const std::string& roomType);
    std::string getTrickTypeNameByType(int32_t type) const;

    // ---- lookups (none, -1, 0 or false for a type in no list)
    // Online, local, trick and other rooms, in that order.
    RoomVoPtr getRoomVoByRoomType(const std::string& roomType) const;
    RoomVoPtr getOnlineRoomVoByRoomType(const std::string& roomType) const;
    // The online room, else the local one; -1 when neither has the type.
    int32_t getBetByRoomType(const std::string& roomType) const;
    int32_t getBetByRoomType(std::uint32_t roomType) const {
        return getBetByRoomType(std::to_string(roomType));
    }
    int32_t getMinCoinByRoomType(const std::string& roomType) const;
    int32_t getMinCoinByRoomType(std::uint32_t roomType) const {
        return getMinCoinByRoomType(std::to_string(roomType));
    }
    bool isLocalRoomByRoomType(const std::string& roomType) const {
        return getRobotRoomIdxByRoomType(roomType) >= 0;
    }
    int getRobotRoomIdxByRoomType(const std::string& roomType) const;
    // The first local room whose digits 3-4 are that two-digit text.
    RoomVoPtr getRobotRoomVoByRoomMidType(const std::string& mid) const;
    bool isLocalMulitRoom(const std::string& roomType) const;
    int32_t getSyncTypeByRoomType(const std::string& roomType) const;
    // The computer's level in a local room: its robotLevel (1 when absent), raised by one for every
    // level-up count of wins there, at most the level-up limit; a count of 0 never raises it.
    int32_t getLocalRobotType(const std::string& roomType) const;
    // The online room whose minimum exp is that value.
    RoomVoPtr getRoomTypeByExp(int32_t exp) const;
    std::optional<std::string> getTrickRoomTypeByType(int32_t trickType) const;
    int32_t getReviewPriceByType(int32_t type) const;

    // ---- lists and settings
    const std::vector<RoomVoPtr>& onlineRoomList() const { return _online; }
    const std::vector<RoomVoPtr>& robotRoomList() const { return _local; }
    const std::vector<RoomVoPtr>& trickRoomList() const { return _trick; }
    const std::vector<RoomVoPtr>& otherRoomList() const { return _other; }
    const std::vector<std::string>& onlineRoomTypes() const { return _onlineTypes; }
    RoomVoPtr onlineVsFriendRoomVo() const { return _onlineVsFriend; }
    int32_t INIT_ROOM_TYPE() const { return _initRoomType; }
    int32_t mergeLimit() const { return _mergeLimit; }
    // "golden,silver,bronze" of the first-run aim tools.
    const std::string& initAimTools() const { return _initAimTools; }
    int32_t trickPerPage() const { return _trickPerPage; }
    int32_t trickMinBetween() const { return _trickMinBetween; }
    const std::vector<int32_t>& levelUpCounts() const { return _levelUpCounts; }
    const std::vector<int32_t>& levelUpLimits() const { return _levelUpLimits; }
    const std::string& robotLevelText(const std::string& roomType) const;

    // The computer's tables: rows by level - 1, lists by shot type.
    const std::vector<std::vector<int32_t>>& robotTypeJam() const { return _robotTypeJam; }
    const std::vector<int32_t>& robotAimJam() const { return _robotAimJam; }
    const std::vector<int32_t>& robotTypePoint() const { return _robotTypePoint; }
    const std::vector<int32_t>& robotAimTools() const { return _robotAimTools; }

    // ---- trick-shot information
    const std::vector<int32_t>& reviewPriceVal() const { return _reviewPriceVal; }
    // Rows of (shop item type, count, value); rows 0 to 2 are the tiers, row 3 each further finish.
    const std::vector<std::vector<int32_t>>& finishAwards() const { return _finishAwards; }
    int32_t finishLimit() const { return _finishLimit; }
    const std::string& finishTips() const { return _finishTips; }
    const std::optional<std::string>& prePublishTips() const { return _prePublishTips; }
    const std::optional<std::string>& prePublishAwardTips() const { return _prePublishAwardTips; }
    const std::optional<std::string>& trickPublishSuccessShareTips() const { return _publishShareTips; }
    const std::vector<std::string>& prePublishRule() const { return _prePublishRule; }

    // Whether this client may use the online (trick-shot) rooms; when not, optionally the upgrade
    // dialog or, without it, a top notice.
    bool isSupportOnlineRoom(bool showDialog = false, bool showTopTips = false);
    bool isSupportTrickshotRoom(bool showDialog = false, bool showTopTips = false);

  private:
    struct LocalExtra {
        std::string robotLevel;
        int32_t syncType = 0;
    };
    std::string text(const std::string& name) const;
    void logError(const std::string& line) const;
    std::string shopName(int32_t itemType) const;
    bool supportCheck(bool flag, const std::string& tab, bool showDialog, bool showTopTips);
    // One room row; none (logged) when its type is not six digits or a number is unreadable.
    RoomVoPtr readRoom(const pugi::xml_node& node, const char* typeAttr, const std::vector<const char*>& ints,
                       const char* section) const;
    void correctRooms(const std::vector<RoomVoPtr>& rooms, const std::string& part, const char* section);

    RoomsEnv _env;
    std::vector<RoomVoPtr> _online, _local, _trick, _other;
    std::vector<std::string> _onlineTypes;
    RoomVoPtr _onlineVsFriend;
    std::map<std::string, LocalExtra> _localExtras;
    bool _localRead = false;
    bool _trickRead = false;
    int32_t _initRoomType = 0;
    int32_t _mergeLimit = 5;
    std::string _initAimTools;
    int32_t _trickPerPage = 0;
    int32_t _trickMinBetween = 0;
    std::vector<int32_t> _levelUpCounts, _levelUpLimits;
    std::vector<std::vector<int32_t>> _robotTypeJam;
    std::vector<int32_t> _robotAimJam, _robotTypePoint, _robotAimTools;
    bool _supportOnline = true;
    bool _supportTrick = true;
    std::vector<int32_t> _reviewPriceVal;
    std::map<int32_t, int32_t> _reviewPrices;
    std::vector<std::vector<int32_t>> _finishAwards;
    int32_t _finishLimit = 0;
    std::string _finishTips;
    std::vector<std::string> _prePublishRule;
    std::optional<std::string> _prePublishTips, _prePublishAwardTips, _publishShareTips;
};

}  // namespace billiard
