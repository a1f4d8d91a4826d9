#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "server/common/RoomTokenSigner.h"
#include "server/lobby/Account.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// A seat handed out: where the match server is, the token for it, and for a friend room its code.
struct RoomTicket {
    std::string userId;
    std::string roomType;
    std::string matchName;
    int64_t matchId = 0;  // the lobby's, never given twice
    std::string serverAddr;
    int32_t serverPort = 0;
    std::string token;
    std::string entryCode;
    std::string vfRequestId;
};

// The rooms of the lobby: seats in the online rooms of config.xml (two requests for one room type
// are paired into one match), friend rooms by six-digit code with a daily number of free
// creations, and the unfinished match that the match server marks for each player.
class RoomDesk {
  public:
    static constexpr int32_t FREE_FRIEND_ROOMS_PER_DAY = 3;
    static constexpr int32_t PAID_FRIEND_ROOM_DIAMONDS = 20;

    enum class Refusal {
        None,
        NoSuchRoom,
        FriendRoomKind,  // the friend room is reached by create and join only
        MultipleMode,    // multiple-mode online rooms are not served yet
        NotEnoughCoins,
        NotEnoughExp,
        NoUnfinishedMatch,
        NotEnoughDiamonds,
        CreationLimit,
        NoSuchCode,
        OwnRoom,
        Storage
    };
    struct Answer {
        std::optional<RoomTicket> ticket;
        Refusal refusal = Refusal::None;
        std::string limitText;  // CreationLimit: "free rooms a day,price in diamonds"
    };

    RoomDesk(LobbyDatabase& db, const LobbyConfig& config, const RoomTokenSigner& tokens,
             std::string matchHost, int32_t matchPort, const platform::Clock& wallClock)
        : _db(db),
          _config(config),
          _tokens(tokens),
          _matchHost(std::move(matchHost)),
          _matchPort(matchPort),
          _clock(wallClock) {}

    Answer enterRoom(const Account& who, const std::string& roomType);
    // A new token for the match the match server marked for the player.
    Answer returnRoom(const Account& who);
    // Pays the diamonds of a paid room on the account (the caller stores it).
    Answer createFriendRoom(Account& who, bool useDiamonds);
    Answer joinFriendRoom(const Account& who, const std::string& entryCode);
    // The friend room an invitation of the social network named.
    Answer joinByInvitation(const Account& who, const std::string& socialRequestId);
    bool recordInvitation(const std::string& userId, const std::string& socialRequestId,
                          const std::string& vfRequestId);

    static const char* refusalText(Refusal r);
    static bool isMatchName(const std::string& name);
    // The ten-character name of a match id: its room type and the id in four base-62 digits.
    static std::string matchNameOf(const std::string& roomType, int64_t matchId);

  private:
    struct NewMatch {
        int64_t id = 0;
        std::string name;
    };
    std::optional<NewMatch> newMatch(const std::string& roomType);
    int64_t matchIdOf(const std::string& matchName);
    Answer ticketFor(const Account& who, const std::string& roomType, const std::string& matchName,
                     int64_t matchId, const std::string& entryCode = {}, const std::string& vfRequestId = {});
    LobbyDatabase& _db;
    const LobbyConfig& _config;
    const RoomTokenSigner& _tokens;
    std::string _matchHost;
    int32_t _matchPort;
    const platform::Clock& _clock;
};

}  // namespace server
