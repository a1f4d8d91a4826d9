#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/amf/RemotingClientOption.h"
#include "billiard/model/data/server/TrickListVo.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The trick lists and the player's trick state: the server's lists by list type, page by page,
// with their totals; the player's saved and published tricks; which tricks the player played,
// finished, rated and bought the solution of (read once a run from the trick-state text); the
// played tricks' records; the ids of new in-game tricks (kept in the player's store); and the list
// a trick was last opened from. Pages go out as "TRICK_GET_LIST_SUCCESS" and
// "TRICK_GET_PLAYED_TRICK_SUCCESS" with a TrickListVo.
//
// Every cache belongs to the account it was filled for: when the player's user id changes all of
// them are dropped, and answers to calls made for the old account are ignored.
class TrickListProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "TrickListProxy";
    static constexpr const char* STORE_KEY_NEW_IDS = "TRICK_IN_GAME_NEW_IDS";
    static constexpr const char* TRICK_STATE_EDIT = "0";
    static constexpr const char* TRICK_STATE_PUBLISHED = "1";
    static constexpr const char* TRICK_STATE_PRE_PUBLISHED = "2";
    static constexpr const char* PLAY_STATE_START = "0";
    static constexpr const char* PLAY_STATE_FINISH = "1";
    static constexpr const char* BUY_REVIEW_STATE_BUYED = "2";
    static constexpr int32_t LIST_FRIENDS = -1, LIST_PRE_PUBLISHED = 0, LIST_PLAYED = 4;
    static constexpr int32_t DEFAULT_PER_PAGE = 12;
    static constexpr double DEFAULT_MIN_BETWEEN_MS = 3600000;
    static constexpr int32_t PLAYED_PER_FETCH = 10;
    static constexpr double MY_LIST_CACHED_DELAY_MS = 100;

    using ResultFn = std::function<void(const RemoteValue&)>;
    using FaultFn = std::function<void(const RemotingFaultValue&)>;
    using Records = std::vector<TrickServerInfoVoPtr>;

    // The lobby calls, the player's data, the store, the clock and timers; game() reaches the
    // running game's.
    struct Env {
        std::function<void(int32_t listType, bool flag, int32_t start, int32_t count, ResultFn, FaultFn)>
            getRankListByType;
        std::function<void(const std::vector<std::string>& friendIds, ResultFn, FaultFn)> getFriendsTricks;
        std::function<void(ResultFn, FaultFn)> getUnReviewTrickList;
        std::function<void(ResultFn, FaultFn)> getTrickRankCount;
        std::function<void(ResultFn, FaultFn)> getMyTrickList1601;
        std::function<void(ResultFn, FaultFn)> getMyTrickInfoStr1109;
        std::function<void(const std::vector<std::string>& trickIds, ResultFn, FaultFn)> getPlayedTricks;
        // A trick column list to records; the ids of gone tricks go to `goneIds` when given. None
        // when the answer is no column list.
        std::function<std::optional<Records>(const RemoteValue&, std::vector<int32_t>* goneIds)> toRecords;
        // One typed trick record (the unreviewed list's items); null when it is none.
        std::function<TrickServerInfoVoPtr(const RemoteValue&)> toRecord;

        std::function<bool()> isLogin;
        std::function<bool()> isPcVer;
        std::function<bool()> isTrickEditor;
        std::function<std::string()> userId;  // the player's own user id, empty before log-in
        // The friends' user ids; none before the friend list was fetched.
        std::function<std::optional<std::vector<std::string>>()> buddyIds;
        std::function<void()> syncBuddys;
        // The player's own store.
        std::function<RemoteValue(const std::string& key)> readStore;
        std::function<void(const std::string& key, const RemoteValue&)> writeStore;
        // The configured page size and refetch age; 0 or less keeps the current setting.
        std::function<int32_t()> configPerPage;
        std::function<double()> configMinBetween;
        std::function<double()> nowMs;  // the run's millisecond clock
        std::function<void(double ms, std::function<void()>)> delay;
        std::function<void(const std::string& text)> showTopTips;
        std::function<void(const std::string&)> logError;
        static Env game();
    };

    TrickListProxy();
    explicit TrickListProxy(Env env);
    ~TrickListProxy() override;
    // The one registered (the last one made and still alive), or null.
    static TrickListProxy* proxy();

    // ---- list types and rules
    // A trick room's list type; 0 for a room type outside the trick rooms.
    static int32_t getRankTypeByRoomName(const std::string& roomType);
    // The text "tsRankName" + list type (99 for -1); empty, with an error logged, when none.
    static std::string getTrickTypeNameByRankType(int32_t rankType);
    // The rule codes of a parsed options object: "st2"/"st3"..., "sio", "pio", "ynm", in this order.
    static std::vector<std::string> getExtraRules(const nlohmann::json& options);
    // The same of an options text; none when it is not a JSON object.
    static std::optional<std::vector<std::string>> getExtraRulesOfText(const std::string& options);
    // The second argument of the list call for a list type.
    static bool rankTypeFlag(int32_t rankType);

    // ---- server lists
    void getTrickListByRoomType(int32_t rankType, int32_t start, int32_t limit);
    int32_t getMaxLenByType(int32_t rankType);
    // Whether the totals call has answered a total for the list (else getMaxLenByType falls back
    // to the cached count).
    bool hasTotal(int32_t rankType) const { return _rankMaxCount && _rankMaxCount->count(rankType); }
    void clearPrePublish();
    int32_t currRankType() const { return _currRankType; }
    int32_t currRankStart() const { return _currRankStart; }
    int32_t currRankLimit() const { return _currRankLimit; }
    // The cached records of a list (tests and the dialogs' checks).
    const Records* cachedList(int32_t rankType) const;

    // ---- my tricks
    void getMyTrickList();
    void clearMyTrickList();
    void addDelTrickId(int32_t id);
    const std::optional<Records>& listSaved() const { return _listSaved; }
    const std::optional<Records>& listPublished() const { return _listPublished; }

    // ---- the player's trick state
    void showMyTrickRoomInfo();
    // Reads the trick-state text once; `then` runs when it has been read (at once when it was),
    // `failed` when it cannot be read now.
    void ensureTrickState(std::function<void()> then, std::function<void()> failed = {});
    bool isTrickStateRead();
    void getPlayedTrickList(int32_t start, int32_t limit);
    int32_t getPlayedCount();
    bool isTrickPlayed(int32_t id);
    void addTrickPlayed(int32_t id);
    bool isTrickFinish(int32_t id);
    void addTrickFinish(int32_t id, int32_t trickType);
    int32_t getFinishTrickRate(int32_t id);
    void addFinishTrickRate(int32_t id, int32_t rate);
    bool isTrickReviewBuyed(int32_t id);
    void addTrickReviewBuyed(int32_t id);
    // Owned tricks by state ("0", "1", "2"); empty before the text was read.
    const std::map<std::string, int32_t>& myTrickInfoMap() const { return _myTrickInfoMap; }
    const std::vector<int32_t>& playedIds() const { return _myPlayedTrickArr; }
    // Reads a trick-state text into the state; false (with the error logged) when it is broken,
    // what was read before the fault kept.
    bool readTrickStateText(const std::string& text);

    // ---- return point of a play
    void setCurrPlayRoomType(const std::string& roomType) { _currPlayRoomType = roomType; }
    const std::optional<std::string>& currPlayRoomType() const { return _currPlayRoomType; }

    // ---- new in-game tricks
    // An id announced in the answer of another account than the current one (a log-in answered
    // before its account is set) waits for that account and is stored when it is the player's.
    void addNewInGameTrick(int32_t id, const std::string& ownerUserId = {});
    void delNewInGameTrick(int32_t id);
    bool isNewInGameTrick(int32_t id);
    bool haveNewInGameTrick();
    std::vector<int32_t> newInGameTrickIds();

    // ---- settings
    void setPerPage(int32_t n);
    void setMinBetween(double ms);
    int32_t perPage() const { return _perPage; }
    double minBetween() const { return _minBetween; }

  private:
    struct ListCache {
        Records records;
        bool cached = false;
        // The last fetch answered fewer records than it asked for (or the whole list): the server
        // has no more, so a short cache needs no totals to know where the list ends.
        bool complete = false;
        uint64_t generation = 0;  // raised each time the cache is dropped
    };
    struct Fetch {
        int32_t rankType = 0;
        int32_t from = 0;
        int32_t count = 0;
        uint64_t generation = 0;
    };

    // Drops everything of the last account when the user id changed.
    void checkAccount();
    bool needLoginFirst();
    void readSettings();
    void fetchList(int32_t rankType, int32_t from, int32_t count);
    void fetchTotals();
    void onListAnswer(const Fetch& f, const RemoteValue& v, bool typedRecords);
    void onListFault(const Fetch& f, const RemotingFaultValue& fault, bool typedRecords);
    void serveList(int32_t rankType, int32_t start, int32_t limit);
    void dropList(int32_t rankType);
    void dropTotals();
    ListCache& cache(int32_t rankType) { return _rankDatas[rankType]; }
    bool isStale(int32_t rankType);
    void requestTrickState();
    void onTrickState(const RemoteValue& v);
    void fetchPlayed();
    void onPlayed(const RemoteValue& v, uint64_t generation, size_t from);
    void servePlayed();
    bool stateRead() const { return _stateRead; }
    void logError(const std::string& line) const;
    void send(const std::string& name, std::any body = {});
    // A callback that runs only while this proxy lives and the account is still the same.
    ResultFn guard(std::function<void(const RemoteValue&)> fn);
    FaultFn guardFault(std::function<void(const RemotingFaultValue&)> fn);

    std::vector<int32_t> storedNewInGameTrickIds();
    void storeNewInGameTrickIds(const std::vector<int32_t>& ids);
    // Stores the waiting ids of the current account.
    void takeWaitingNewInGameTricks();

    Env _env;
    std::map<std::string, std::vector<int32_t>> _waitingNewInGameIds;  // by announced account
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    uint64_t _accountGen = 0;
    std::optional<std::string> _accountUserId;

    int32_t _perPage = DEFAULT_PER_PAGE;
    double _minBetween = DEFAULT_MIN_BETWEEN_MS;

    std::map<int32_t, ListCache> _rankDatas;
    std::map<int32_t, double> _lastGetTimeMap;
    std::optional<std::map<int32_t, int32_t>> _rankMaxCount;
    int32_t _currRankType = 0, _currRankStart = 0, _currRankLimit = 0;
    bool _inRemotingCall = false;
    int32_t _inRemotingType = 0;
    bool _inGetCountRemoting = false;
    bool _inGetMyTrickListRemoting = false;
    bool _inGetPlayedRemoting = false;
    bool _inGetPlayedLocal = false;
    int32_t _currPlayedStart = 0, _currPlayedLimit = 0;

    std::optional<Records> _listSaved, _listPublished;
    std::set<int32_t> _delTrickIds;

    bool _stateRead = false;
    bool _inGetStateRemoting = false;
    std::vector<std::function<void()>> _stateWaiters;
    std::vector<std::function<void()>> _stateFailWaiters;
    std::map<std::string, int32_t> _myTrickInfoMap;
    std::vector<int32_t> _myPlayedTrickArr;
    std::vector<int32_t> _myFinishTrickArr;
    std::map<int32_t, int32_t> _myRatedTrickMap;
    std::vector<int32_t> _myBuyReviewTrickArr;
    std::optional<Records> _playedTrickList;
    uint64_t _playedGeneration = 0;  // raised each time the played records are dropped

    std::optional<std::string> _currPlayRoomType;
};

}  // namespace billiard
