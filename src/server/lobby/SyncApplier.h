#pragma once

#include <string>
#include <vector>

#include "billiard/model/data/server/SyncDatasVo.h"
#include "server/lobby/Account.h"
#include "server/lobby/LobbyContext.h"

namespace server {

// Applies the sync records that log-ins, the shop load and the queue's own post carry: the same
// effects the client applied when it queued them (bets, forfeits, local results, tasks, feed
// diamonds, tricks, cues, reviews), now on the server's record. Each (account, hash) is applied
// once; a batch posted again, because its answer was lost, is answered with the first replies and
// changes nothing.
class SyncApplier {
  public:
    static constexpr int32_t TYPE_LOCAL_GAMES = 141;
    static constexpr int32_t TYPE_TRICK_IN_GAME = 521;

    explicit SyncApplier(LobbyContext& ctx) : _ctx(ctx) {}

    // Runs inside the caller's transaction. The replies hold every processed record (with data
    // where its type answers some), after play records the local-game count, and a record 521 for
    // each in-game trick of the player not announced before. False on a
    // storage failure: the caller rolls everything back.
    bool apply(Account& a, const platform::AmfValue& records, std::vector<billiard::SyncDatasVoPtr>& replies);
    // The local games played today and the daily limit, as record 141.
    billiard::SyncDatasVoPtr localGames(const Account& a);

  private:
    billiard::SyncDatasVoPtr applyOne(Account& a, const billiard::SyncDatasVo& r, bool& countsAsPlay);
    bool countLocalGame(const Account& a);
    void result(const Account& a, const std::string& roomType, bool won, int32_t coins, int32_t gameTime,
                int32_t score);
    void task(Account& a, bool daily, const std::string& datas);
    void cues(Account& a, int32_t type, const std::string& datas);
    void skip(const Account& a, const billiard::SyncDatasVo& r, const std::string& why);
    LobbyContext& _ctx;
};

}  // namespace server
