#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// One game review as the reviews table holds it: a recorded online match (type 1) or a copy the
// player shared (type 2).
struct ReviewRow {
    int32_t id = 0;
    std::string userId;
    std::string username;
    std::string imgUrl;
    int32_t reviewType = 1;
    int32_t sourceId = 0;
    std::string oppoId, oppoUsername, oppoImgUrl;
    std::string gameDatas, specDatas, hash;
    int32_t status = 1;  // 1 recorded, 2 shared
    int32_t socialWatchCount = 0, guestWatchCount = 0, watchCount = 0;
    int64_t createdAt = 0;
};

class ReviewStore {
  public:
    // The newest recordings a player keeps; older ones make room.
    ReviewStore(LobbyDatabase& db, const platform::Clock& wallClock, int32_t keepRecords)
        : _db(db), _clock(wallClock), _keep(keepRecords > 0 ? keepRecords : 30) {}

    int32_t addRecord(const std::string& userId, const ReviewRow& r);
    // A shared copy of an own review (or of the source of an own shared copy); 0 when refused.
    int32_t share(const std::string& userId, int32_t sourceId, const std::string& gameDatas,
                  const std::string& specDatas);
    std::vector<ReviewRow> mine(const std::string& userId, int32_t reviewType, uint32_t start,
                                uint32_t count);
    int32_t count(const std::string& userId, int32_t reviewType);
    // An own review, or anybody's shared one; none otherwise. A shared one counts the watch the
    // first time this viewer sees it, if `mayCount` (the viewer's daily bound) agrees.
    std::optional<ReviewRow> show(int32_t id, const std::string& viewerId, bool viewerIsGuest,
                                  const std::function<bool()>& mayCount = {});

  private:
    std::vector<ReviewRow> rows(SqlStatement& q);
    LobbyDatabase& _db;
    const platform::Clock& _clock;
    int32_t _keep;
};

}  // namespace server
