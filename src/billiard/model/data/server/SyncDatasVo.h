#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

// One sync record: something the player did that the lobby server must learn about.
class SyncDatasVo {
  public:
    static constexpr const char* ALIAS = "zdv.billards.vo.SyncDatasVo";

    int32_t dataType = 0;
    RemoteValue datas;  // text, int, date or a typed record
    bool isWin = false;
    std::string roomType;
    int32_t getCoins = 0;

    const std::string& hash() const { return _hash; }
    void setHash(std::string h) { _hash = std::move(h); }
    bool hasHash() const { return !_hash.empty(); }

    // The account that queued the record; empty for records stored before accounts were told
    // apart. Kept in the local store only, never sent to the server.
    std::string ownerUserId;

    // MD5 hex of user name, ms since start, wall clock ms and a random number in [0, 1).
    void initHash(const std::string& username, int64_t msSinceStart, int64_t wallMs, double random);
    // The same with the running clocks and a fresh random number.
    void initHash(const std::string& username);
    // The same with the own user name of the player data (empty before it exists).
    void initHash();
    // Where initHash() takes the own user name from; the player data installs itself.
    static void setUsernameSource(std::function<std::string()> source);

    // The AMF form. The owner goes along only into the local store, never to the server.
    RemoteValue toAmf(bool withOwner) const;
    // Null unless the value is a typed sync record.
    static std::shared_ptr<SyncDatasVo> fromAmf(const RemoteValue& v);

    // The data as text or int, when it is one.
    std::string datasText() const;
    bool datasIsText() const;

  private:
    std::string _hash;
};

using SyncDatasVoPtr = std::shared_ptr<SyncDatasVo>;

// The answer of the queue's own post: the user record (absent: not accepted) and the processed
// records.
struct ReturnSyncDataVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.ReturnSyncDataVo";
    UserInfoVoPtr userinfoVo;
    std::vector<SyncDatasVoPtr> syncDatas;

    // Reads the two fields of any answer that carries them (also LoginVo and ShopWithCuesVo);
    // elements of the list that are not sync records are left out.
    static ReturnSyncDataVo fromAmf(const RemoteValue& v);
};

// Wall clock in ms since 1970 and a random number in [0, 1), shared by the hash makers.
int64_t wallClockMs();
double randomUnit();

}  // namespace billiard
