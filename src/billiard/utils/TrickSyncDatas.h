#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "billiard/model/data/server/SyncDatasVo.h"

namespace billiard {

// The trick sync records a trick attempt queues, made ready for `PlayerProxy::addSyncDatas`
// (which applies their local effect and posts them).
class TrickSyncDatas {
  public:
    // 504: a player's first finish of a trick, with the finishing attempt's shots string; a
    // random hash of its own.
    static SyncDatasVoPtr finish(int32_t trickId, int32_t trickType, const std::string& shotsStr);
    // 505: the player's rating (1 to 5) of a trick; the hash is that of the trick and the player,
    // so one player keeps one rating a trick. Null for a rating outside 1 to 5.
    static SyncDatasVoPtr rate(int32_t trickId, int32_t rate, const std::string& userId);
    // 507: the aim tools used in an attempt or an editor visit, counts in the order golden,
    // silver, bronze: "id;4,n;5,n;6,n" with only the kinds used. Null when none was used.
    static SyncDatasVoPtr aimToolsAtOver(int32_t trickId, const std::array<int, 3>& used);
};

}  // namespace billiard
