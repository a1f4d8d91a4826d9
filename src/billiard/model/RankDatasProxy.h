#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/amf/RemotingClientOption.h"
#include "billiard/model/KeptSections.h"
#include "billiard/model/data/client/BuddyVo.h"
#include "billiard/model/data/client/RankItemVo.h"
#include "billiard/model/data/client/RankPositionVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The leaderboards: the player's own places, each board's rows page by page (a table of
// MAX_RANK_LIMIT slots filled on demand), and the friends' boards it builds itself. Answers go out
// as "RANK_GET_RANK_*" notifications; only one page request is out at a time. The caches live
// until clearRankDatas (the overview dialog's close).
//
// A full type is catalog x 100 + type: catalogs 1 all time, 2 week, 3 month.
class RankDatasProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "RankDatasProxy";
    static constexpr int32_t RANK_CATALOG_ALL_TIME = 1;
    static constexpr int32_t RANK_CATALOG_WEEK = 2;
    static constexpr int32_t RANK_CATALOG_MONTH = 3;
    static constexpr int32_t DEFAULT_RANK_LIMIT = 100;
    // The boards shown, in their order.
    static const std::vector<int32_t>& RANK_TYPS();

    using ResultFn = std::function<void(const RemoteValue&)>;
    using FaultFn = std::function<void(const RemotingFaultValue&)>;
    // The lobby calls and the player data the model uses; game() reaches the real ones.
    struct Env {
        std::function<void(ResultFn, FaultFn)> getRankUserPositions;
        std::function<void(int32_t fullType, int32_t start, int32_t limit, ResultFn, FaultFn)>
            getRankStrsByType;
        std::function<void(int32_t fullType, const std::vector<std::string>& friendIds, ResultFn, FaultFn)>
            getBuddysRankDetail;
        // The stored friend list; none before one was stored.
        std::function<std::optional<std::vector<BuddyVo>>()> buddys;
        std::function<UserInfoVoPtr()> self;
        std::function<void(const std::string&)> logError;
        static Env game();
    };

    using Page = std::vector<RankItemVoPtr>;  // null entries are empty slots
    using Positions = std::map<std::string, RankPositionVo>;

    RankDatasProxy();
    explicit RankDatasProxy(Env env);
    ~RankDatasProxy() override;
    // The one registered (the last one made and still alive), or null.
    static RankDatasProxy* proxy();
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }

    // ---- static rules (a plain type or a full type)
    static int32_t getRankType(int32_t fullType);
    static int32_t getRankCatalog(int32_t fullType);
    static std::string getRankName(int32_t fullType);
    static std::string getRankCatalogName(int32_t fullType);
    static std::string getRankUnit(int32_t fullType);
    static std::string getRankVal(int32_t rankType, int64_t value);
    static bool isOnlyAllTimeRank(int32_t type);
    static bool isScoreValRank(int32_t type);
    static bool isTimeValRank(int32_t type);
    static bool isRetioValRank(int32_t type);
    static bool isWinningValRank(int32_t type);

    // ---- requests
    // Ends in "RANK_GET_RANK_POSITION_FINISH" (the map) or "RANK_GET_RANK_POSITION_FAULT".
    void getAllRankDatas();
    // Ends in "RANK_GET_RANK_ON_LIST_FINISH" (a Page) or "RANK_GET_RANK_ON_LIST_FAULT"; dropped
    // while another page request is out.
    void getRankOneRankList(int32_t catalog, int32_t rankType, int32_t startIdx, int32_t limit,
                            bool isOnlyFriends);
    // "RANK_GET_RANK_MY_RESULT_FINISH" with the own place held (a RankPositionVoPtr, null when
    // none); for the friends only when one is held.
    void getUserPositionData(int32_t fullRankType, bool isOnlyFriend);
    // The paging bound: the end of the list once known, else the depth.
    int32_t getRankOneMaxLen(int32_t fullType, bool isFriends) const;
    void clearRankDatas();

    int32_t currRankType() const { return _currRankType; }
    int32_t currStart() const { return _currStart; }
    int32_t currLimit() const { return _currLimit; }
    bool isLoading() const { return _loading; }

    int32_t MAX_RANK_LIMIT() const { return _maxRankLimit; }
    // A depth of 0 or less (the attribute missing) is taken as the default 100.
    void setMAX_RANK_LIMIT(int32_t value);
    int32_t maxRankLimit() const { return _maxRankLimit; }

    // ---- answer readers (public for the tests of the row formats)
    // "fullType,value,position;...": positions from 0 become places from 1; beyond the depth
    // not placed; defaults for every shown board without a record.
    static Positions parsePositions(const std::string& text, int32_t depth);
    // "value,userId,base64(name)#base64(picture)#exp"; null for a row of fewer than two fields.
    static RankItemVoPtr parseRow(const std::string& row, int32_t rankNo);
    // Standard Base64 to bytes; none when the text is not Base64.
    static std::optional<std::string> decodeBase64(const std::string& text);

  private:
    void onRows(int32_t fullType, int32_t sentStart, int32_t sentLimit, const RemoteValue& v);
    void onFriendRows(int32_t fullType, const RemoteValue& v);
    void answerPage();
    void sendPositions(const RemoteValue& v);

    Env _env;
    KeptSections _sections;
    int32_t _maxRankLimit = DEFAULT_RANK_LIMIT;
    Positions _positions;
    Positions _friendPositions;
    std::map<std::string, std::vector<RankItemVoPtr>> _lists;
    std::map<std::string, int32_t> _listBounds;
    std::map<std::string, std::vector<RankItemVoPtr>> _friendLists;
    std::map<std::string, int32_t> _friendBounds;
    int32_t _currRankType = 0, _currStart = 0, _currLimit = 0;
    bool _currFriends = false;
    bool _loading = false;
};

}  // namespace billiard
