#pragma once

namespace platform {
class ClassAliasRegistry;
}

namespace billiard {

// Registers the player's typed records (UserInfoVo, SyncDatasVo, GameRecordVo, ReturnSyncDataVo,
// UserDetailVo, DailyAwardVo, LoginVo) under their class aliases with the fields the servers
// know. Dates travel as AMF dates; the sync record's local owner stays out.
class PlayerRecordAliases {
  public:
    static void registerAll(platform::ClassAliasRegistry& registry);
};

}  // namespace billiard
