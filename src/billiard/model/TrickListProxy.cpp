/*
 * Keeps the client's view of trick lists: server lists paged into a cache per list type, the
 * player's own tricks, the sets of played, finished, rated and review-bought tricks, and the
 * stored ids of new in-game tricks. Calls go out through the function table in Env, answers come
 * back through guarded callbacks that fill the caches, and results leave as facade notifications
 * rather than return values. List, own-trick and trick-state requests start with checkAccount,
 * which empties the account's data when the user id changes. The played list depends on the trick
 * state, so a request for it waits until that text has been read.
 */
#include "billiard/model/TrickListProxy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/data/client/TrickRules.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "common/utils/FieldText.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

// Not an owner: it points at the instance built last and is null before the first one and after
// that one is destroyed.
TrickListProxy* g_proxy = nullptr;

// Fields split at each separator, empty ones kept.
const auto split = &ConfigXml::split;

std::optional<int32_t> readInt(const std::string& text) {
    return common::wholeNumber<int32_t>(text);
}

bool contains(const std::vector<int32_t>& list, int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Keeps the order of first insertion. That order matters for the played ids, because fetchPlayed
// uses positions in that list to choose what to ask for next.
void addAbsent(std::vector<int32_t>& list, int32_t v) {
    if (!contains(list, v)) list.push_back(v);
}

// Ties a list type to the room code that opens it and to the flag sent with getRankListByType.
struct RankTypeRow {
    int32_t rankType;
    const char* roomType;
    bool flag;
};
// Lookups run in both directions. A room code without a row falls back to LIST_PRE_PUBLISHED and a
// list type without a row gets the flag true, so a new type that needs false must have a row here.
constexpr RankTypeRow RANK_TYPES[] = {{-1, "209801", true},
                                      {0, "200701", true},
                                      {1, "200101", true},
                                      {2, "200201", true},
                                      {3, "200301", false}};

}  // namespace

// ---------------------------------------------------------------- the running game's services

TrickListProxy::Env TrickListProxy::Env::game() {
    // Each function looks its service up when called instead of capturing it, so this table can be
    // built before the other proxies exist. A proxy that is absent yields a neutral value: not
    // logged in, an empty user id, a setting of 0.
    Env e;
    e.getRankListByType = [](int32_t t, bool flag, int32_t s, int32_t n, ResultFn r, FaultFn f) {
        Remoting::getRankListByType(t, flag, s, n, std::move(r), std::move(f));
    };
    e.getFriendsTricks = [](const std::vector<std::string>& ids, ResultFn r, FaultFn f) {
        Remoting::getTrickFriendsTricks(ids, std::move(r), std::move(f));
    };
    e.getUnReviewTrickList = [](ResultFn r, FaultFn f) {
        Remoting::getUnReviewTrickList(std::move(r), std::move(f));
    };
    e.getTrickRankCount = [](ResultFn r, FaultFn f) {
        Remoting::getTrickRankCount(std::move(r), std::move(f));
    };
    e.getMyTrickList1601 = [](ResultFn r, FaultFn f) {
        Remoting::getMyTrickList1601(std::move(r), std::move(f));
    };
    e.getMyTrickInfoStr1109 = [](ResultFn r, FaultFn f) {
        Remoting::getMyTrickInfoStr1109(std::move(r), std::move(f));
    };
    e.getPlayedTricks = [](const std::vector<std::string>& ids, ResultFn r, FaultFn f) {
        Remoting::getPlayedTrickList(ids, std::move(r), std::move(f));
    };
    e.isLogin = [] {
        auto* c = ConfigProxy::proxy();
        return c && c->isLogin();
    };
    e.isPcVer = [] { return CC::IS_PC_VER(); };
    e.isTrickEditor = [] {
        auto* p = PlayerProxy::proxy();
        return p && p->isTrickEditor();
    };
    e.userId = [] {
        auto* p = PlayerProxy::proxy();
        auto self = p ? p->self() : nullptr;
        return self ? self->userId : std::string();
    };
    // An empty optional and an empty list mean different things to fetchList: the first says the
    // buddies are not known yet and starts a sync, the second says there are none and leads to a
    // tip and an empty page.
    e.buddyIds = []() -> std::optional<std::vector<std::string>> {
        auto* p = PlayerProxy::proxy();
        return p ? p->getBuddyIds() : std::nullopt;
    };
    e.syncBuddys = [] {
        if (auto* p = PlayerProxy::proxy()) p->syncBuddys();
    };
    e.readStore = [](const std::string& key) {
        auto* so = SOProxy::proxy();
        return so ? so->getUserConfigFromSO(key) : RemoteValue();
    };
    e.writeStore = [](const std::string& key, const RemoteValue& v) {
        if (auto* so = SOProxy::proxy()) so->setUserConfigToSO(key, v);
    };
    e.configPerPage = [] {
        auto* r = RoomsConfigProxy::proxy();
        return r ? r->trickPerPage() : 0;
    };
    e.configMinBetween = [] {
        auto* r = RoomsConfigProxy::proxy();
        return r ? static_cast<double>(r->trickMinBetween()) : 0.0;
    };
    e.nowMs = [] { return static_cast<double>(platform::MainLoop::instance().nowMs()); };
    e.delay = [](double ms, std::function<void()> fn) { common::TimerUtils::delay(ms, std::move(fn)); };
    e.showTopTips = [](const std::string& text) {
        F::getInstance().sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(text));
    };
    return e;
}

TrickListProxy::TrickListProxy() : TrickListProxy(Env::game()) {}

TrickListProxy::TrickListProxy(Env env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {
    g_proxy = this;
}

TrickListProxy::~TrickListProxy() {
    *_alive = false;
    // Compared first, so that destroying an older instance does not unregister a newer one.
    if (g_proxy == this) g_proxy = nullptr;
}

TrickListProxy* TrickListProxy::proxy() {
    return g_proxy;
}

void TrickListProxy::logError(const std::string& line) const {
    if (_env.logError)
        _env.logError("TrickListProxy: " + line);
    else
        ModelLog::error("TrickListProxy: " + line);
}

void TrickListProxy::send(const std::string& name, std::any body) {
    sendNotification(name, std::move(body));
}

// Wraps an answer handler so that it runs only while this object lives and the account is the one
// that made the call. A dropped answer does not clear its in-flight flag either, which is why
// checkAccount resets those flags itself.
TrickListProxy::ResultFn TrickListProxy::guard(std::function<void(const RemoteValue&)> fn) {
    std::weak_ptr<bool> alive = _alive;
    const uint64_t gen = _accountGen;
    return [this, alive, gen, fn = std::move(fn)](const RemoteValue& v) {
        auto a = alive.lock();
        // The alive test has to come first: reading _accountGen goes through this, which may
        // already be destroyed.
        if (!a || !*a || gen != _accountGen) return;
        fn(v);
    };
}

TrickListProxy::FaultFn TrickListProxy::guardFault(std::function<void(const RemotingFaultValue&)> fn) {
    std::weak_ptr<bool> alive = _alive;
    const uint64_t gen = _accountGen;
    return [this, alive, gen, fn = std::move(fn)](const RemotingFaultValue& f) {
        auto a = alive.lock();
        if (!a || !*a || gen != _accountGen) return;
        fn(f);
    };
}

// The first call just records the user id. Later calls compare with it, so going from an empty id
// to a logged-in one counts as a change and empties the caches too. _waitingNewInGameIds is left
// alone because it is keyed by user id.
void TrickListProxy::checkAccount() {
    const std::string uid = _env.userId ? _env.userId() : std::string();
    if (!_accountUserId) {
        _accountUserId = uid;
        return;
    }
    if (*_accountUserId == uid) return;
    // Another account: nothing cached for the last one may show, and its answers still on the way
    // are ignored (the guards compare the account generation).
    _accountUserId = uid;
    ++_accountGen;
    // The entries are emptied in place, not erased, so their generation numbers go on rising and
    // an old number cannot come up again.
    for (auto& [type, c] : _rankDatas) {
        c.records.clear();
        c.cached = false;
        c.complete = false;
        ++c.generation;
    }
    _lastGetTimeMap.clear();
    _rankMaxCount.reset();
    // The answers that would have cleared these flags are now dropped by the guards. Left set,
    // they would block the new account's requests.
    _inRemotingCall = _inGetCountRemoting = _inGetMyTrickListRemoting = false;
    _inGetPlayedRemoting = _inGetPlayedLocal = _inGetStateRemoting = false;
    _listSaved.reset();
    _listPublished.reset();
    _delTrickIds.clear();
    _stateRead = false;
    _myTrickInfoMap.clear();
    _myPlayedTrickArr.clear();
    _myFinishTrickArr.clear();
    _myRatedTrickMap.clear();
    _myBuyReviewTrickArr.clear();
    _playedTrickList.reset();
    ++_playedGeneration;
    // Moved out before running, because a callback may call ensureTrickState and add to the same
    // vector. The success callbacks are discarded: the state they waited for belonged to the other
    // account.
    auto failed = std::move(_stateFailWaiters);
    _stateWaiters.clear();
    _stateFailWaiters.clear();
    for (auto& fn : failed)
        if (fn) fn();
}

// True tells the caller to stop, with the log-in request already sent. The PC version goes on
// without a log-in.
bool TrickListProxy::needLoginFirst() {
    const bool login = _env.isLogin && _env.isLogin();
    const bool pc = _env.isPcVer && _env.isPcVer();
    if (login || pc) return false;
    send(F::MOBILE_LOGIN);
    return true;
}

// ---------------------------------------------------------------- list types and rules

int32_t TrickListProxy::getRankTypeByRoomName(const std::string& roomType) {
    for (const auto& r : RANK_TYPES)
        if (roomType == r.roomType) return r.rankType;
    return LIST_PRE_PUBLISHED;
}

bool TrickListProxy::rankTypeFlag(int32_t rankType) {
    for (const auto& r : RANK_TYPES)
        if (r.rankType == rankType) return r.flag;
    return true;
}

// The friends list reads the text numbered 99 and other types use their own number, so type 2
// looks up "tsRankName2". Without a text the name is empty and the miss is logged.
std::string TrickListProxy::getTrickTypeNameByRankType(int32_t rankType) {
    const std::string name = "tsRankName" + std::to_string(rankType == LIST_FRIENDS ? 99 : rankType);
    auto text = S::getByName(name);
    if (!text) {
        ModelLog::error("TrickListProxy: no text " + name + " for list type " + std::to_string(rankType));
        return {};
    }
    return *text;
}

std::vector<std::string> TrickListProxy::getExtraRules(const nlohmann::json& o) {
    // The one reader of the options, shared with play.
    return TrickRules::ruleCodesOf(o);
}

std::optional<std::vector<std::string>> TrickListProxy::getExtraRulesOfText(const std::string& options) {
    // With exceptions switched off, broken JSON comes back as a discarded value. An empty optional
    // therefore means the text is no JSON object, which differs from an object that yields no rule
    // codes.
    auto o = nlohmann::json::parse(options, nullptr, false);
    if (o.is_discarded() || !o.is_object()) return std::nullopt;
    return getExtraRules(o);
}

// ---------------------------------------------------------------- server lists

bool TrickListProxy::isStale(int32_t rankType) {
    // A list that was never requested is stale, and so is one whose age equals _minBetween
    // exactly. The stamp is taken when the request is made, not when the answer arrives.
    auto it = _lastGetTimeMap.find(rankType);
    if (it == _lastGetTimeMap.end()) return true;
    const double now = _env.nowMs ? _env.nowMs() : 0;
    return now - it->second >= _minBetween;
}

// Raising the generation is what exposes an answer still on its way: a first page asked from 0
// would otherwise match the emptied cache, whose size is 0 as well.
void TrickListProxy::dropList(int32_t rankType) {
    auto& c = cache(rankType);
    c.records.clear();
    c.cached = false;
    c.complete = false;
    ++c.generation;
}

void TrickListProxy::dropTotals() {
    _rankMaxCount.reset();
}

// Null means no answer has been cached yet. A list the server answered as empty gives a pointer to
// an empty vector.
const TrickListProxy::Records* TrickListProxy::cachedList(int32_t rankType) const {
    auto it = _rankDatas.find(rankType);
    return it != _rankDatas.end() && it->second.cached ? &it->second.records : nullptr;
}

// Runs with each list request, so a positive value from the configuration replaces one given
// through setPerPage or setMinBetween, while 0 leaves the present value in place.
void TrickListProxy::readSettings() {
    // The catalogue leaves 0 for an attribute it does not have.
    if (_env.configPerPage)
        if (const int32_t n = _env.configPerPage(); n > 0) _perPage = n;
    if (_env.configMinBetween)
        if (const double ms = _env.configMinBetween(); ms > 0) _minBetween = ms;
}

// Chooses between refetching from the top, fetching the next page and serving from the cache. The
// request is kept in the _curr fields because an answer is served for the latest request, which
// may not be the one that started the call.
void TrickListProxy::getTrickListByRoomType(int32_t rankType, int32_t start, int32_t limit) {
    checkAccount();
    if (needLoginFirst()) return;
    readSettings();
    _currRankType = rankType;
    _currRankStart = start;
    _currRankLimit = limit;
    // A refetch starts at 0 and has to reach the requested page again. With a page size of 20,
    // start 0 asks for 20 records and start 40 asks for 60.
    const int32_t refetch = start < _perPage ? _perPage : start + _perPage;
    if (isStale(rankType)) {
        // Stamped before the fetch, so that when onListAnswer comes back through this method the
        // list is not taken as stale and dropped again.
        _lastGetTimeMap[rankType] = _env.nowMs ? _env.nowMs() : 0;
        dropList(rankType);
        dropTotals();
        fetchList(rankType, 0, refetch);
        return;
    }
    const ListCache& c = cache(rankType);
    if (!c.cached) {
        fetchList(rankType, 0, _perPage);
        return;
    }
    // The friends' list arrives whole, so whatever range is asked for can be cut from the cache.
    if (rankType == LIST_FRIENDS) {
        serveList(rankType, start, limit);
        return;
    }
    // With 20 cached, a total of 50 and a request for 20 records from 20, the cache is short of 40
    // and the next page is fetched from 20. A request from 60 lies beyond that total, so it gets
    // an empty page without a call.
    const auto count = static_cast<int32_t>(c.records.size());
    const int32_t total = getMaxLenByType(rankType);
    // Without its total (dropped with every refetch and by clearPrePublish) a cache that may
    // have more on the server is no end of the list: fetch on from it, which asks the totals again.
    const bool totalKnown = hasTotal(rankType);
    // getMaxLenByType falls back to the cache size when there is no total, which would make count
    // >= total true by itself. It therefore counts as the end only with a real total or a cache
    // marked complete.
    if (count >= start + limit || (count >= total && (totalKnown || c.complete))) {
        serveList(rankType, start, limit);
    } else if (total > start || !totalKnown) {
        fetchList(rankType, count, _perPage);
    } else {
        serveList(rankType, start, limit);
    }
}

// Prefers the server's total, then the number of cached records, which may be just the pages
// loaded so far. -1 means nothing is known about the list.
int32_t TrickListProxy::getMaxLenByType(int32_t rankType) {
    checkAccount();
    if (_rankMaxCount) {
        auto it = _rankMaxCount->find(rankType);
        if (it != _rankMaxCount->end()) return it->second;
    }
    if (const Records* r = cachedList(rankType)) return static_cast<int32_t>(r->size());
    return -1;
}

// Erasing the time stamp makes the next request see the list as stale, so it refetches as far as
// the requested page instead of one page from the top.
void TrickListProxy::clearPrePublish() {
    dropList(LIST_PRE_PUBLISHED);
    _lastGetTimeMap.erase(LIST_PRE_PUBLISHED);
    dropTotals();
}

void TrickListProxy::fetchList(int32_t rankType, int32_t from, int32_t count) {
    // One list call runs at a time, whatever its type. A request made meanwhile is not queued: it
    // stays in the _curr fields, and onListAnswer serves or fetches it when the running call
    // answers.
    if (_inRemotingCall) return;
    _inRemotingCall = true;
    _inRemotingType = rankType;
    // Remembers the position and the generation at sending time. onListAnswer compares both with
    // the cache before it appends.
    const Fetch f{rankType, from, count, cache(rankType).generation};
    const bool editor = _env.isTrickEditor && _env.isTrickEditor();
    // Editors get the unreviewed tricks for this type, in one answer without paging. For other
    // players the type goes on to the branches below.
    if (rankType == LIST_PRE_PUBLISHED && editor) {
        if (_env.getUnReviewTrickList)
            _env.getUnReviewTrickList(
                guard([this, f](const RemoteValue& v) { onListAnswer(f, v, true); }),
                guardFault([this, f](const RemotingFaultValue& e) { onListFault(f, e, true); }));
    } else if (rankType >= 0 && rankType <= 3) {
        if (_env.getRankListByType)
            _env.getRankListByType(
                rankType, rankTypeFlag(rankType), from, count,
                guard([this, f](const RemoteValue& v) { onListAnswer(f, v, false); }),
                guardFault([this, f](const RemotingFaultValue& e) { onListFault(f, e, false); }));
    } else if (rankType == LIST_FRIENDS) {
        auto ids = _env.buddyIds ? _env.buddyIds() : std::nullopt;
        if (!ids) {
            // No call was made, so the flag must be released here or later list requests would be
            // blocked. No page is sent either: the list has to be requested again once the buddies
            // are known.
            _inRemotingCall = false;
            if (_env.syncBuddys) _env.syncBuddys();
        } else if (ids->empty()) {
            _inRemotingCall = false;
            if (_env.showTopTips) _env.showTopTips(S::topTipsNotFriendsPlay());
            serveList(_currRankType, _currRankStart, _currRankLimit);
        } else if (_env.getFriendsTricks) {
            _env.getFriendsTricks(
                *ids, guard([this, f](const RemoteValue& v) { onListAnswer(f, v, false); }),
                guardFault([this, f](const RemotingFaultValue& e) { onListFault(f, e, false); }));
        }
    } else {
        // Not a server list: an empty page, never a call.
        _inRemotingCall = false;
        logError("list type " + std::to_string(rankType) + " is no server list");
        serveList(_currRankType, _currRankStart, _currRankLimit);
        return;
    }
    // A stale list drops the totals, so its refetch brings them along. The second test keeps
    // several list calls from asking for them at once.
    if (!_rankMaxCount && !_inGetCountRemoting) fetchTotals();
}

void TrickListProxy::fetchTotals() {
    if (!_env.getTrickRankCount) return;
    _inGetCountRemoting = true;
    _env.getTrickRankCount(
        guard([this](const RemoteValue& v) {
            _inGetCountRemoting = false;
            // The totals stay unset, so the next fetchList asks for them again.
            if (v.isNone()) return;
            std::map<int32_t, int32_t> totals;
            const auto items = remoteListItems(v);
            for (size_t i = 0; i < items.size(); ++i) {
                if (!items[i].isNumber()) {
                    logError("a list total that is no number: " + remoteValueText(items[i]));
                    continue;
                }
                // The position in the answer is the list type: 12, 30, 5 gives type 0 a total of
                // 12, type 1 30 and type 2 5. An entry that is no number is skipped without
                // shifting those after it.
                totals[static_cast<int32_t>(i)] = static_cast<int32_t>(items[i].toNumber());
            }
            // An editor's pre-published list holds the unreviewed tricks, so its own size replaces
            // the server's figure. onListAnswer does the same when the list arrives after the
            // totals, so the order of the two answers does not matter.
            const bool editor = _env.isTrickEditor && _env.isTrickEditor();
            if (editor)
                if (const Records* r = cachedList(LIST_PRE_PUBLISHED))
                    totals[LIST_PRE_PUBLISHED] = static_cast<int32_t>(r->size());
            _rankMaxCount = std::move(totals);
            send(F::TRICK_GET_RANK_COUNT_SUCCESS);
        }),
        guardFault([this](const RemotingFaultValue&) { _inGetCountRemoting = false; }));
}

void TrickListProxy::onListAnswer(const Fetch& f, const RemoteValue& v, bool typedRecords) {
    // Released first, because several paths below end in fetchList, which returns at once while
    // the flag is set.
    _inRemotingCall = false;
    ListCache& c = cache(f.rankType);
    const auto have = static_cast<int32_t>(c.records.size());
    // An answer for a cache that was dropped (or grew) since the call would land at the wrong
    // position: drop it and fetch what the current request needs again.
    if (f.generation != c.generation || f.from != have) {
        logError("dropped a stale page of list " + std::to_string(f.rankType) + " from " +
                 std::to_string(f.from));
        // fetchList is called directly because getTrickListByRoomType would load just one page for
        // an uncached list. With a page size of 20, a request from 40 needs the first 60 records.
        if (_currRankType == f.rankType && !cache(f.rankType).cached) {
            const int32_t refetch = _currRankStart < _perPage ? _perPage : _currRankStart + _perPage;
            fetchList(f.rankType, 0, refetch);
        } else {
            getTrickListByRoomType(_currRankType, _currRankStart, _currRankLimit);
        }
        return;
    }
    Records records;
    // Unreviewed tricks are converted one by one, so a broken entry is logged and skipped while
    // the others are kept. The other lists are converted as a whole.
    if (typedRecords) {
        for (const auto& item : remoteListItems(v)) {
            auto r = _env.toRecord ? _env.toRecord(item) : nullptr;
            if (r)
                records.push_back(std::move(r));
            else
                logError("an unreviewed trick that is no trick record");
        }
    } else {
        auto read = _env.toRecords ? _env.toRecords(v, nullptr) : std::nullopt;
        if (!read)
            logError("list " + std::to_string(f.rankType) + " answered no trick column list");
        else
            for (auto& r : *read)
                if (r) records.push_back(std::move(r));
    }
    // Outside the whole lists, fewer records than asked for mark the end: 13 for a request of 20
    // set complete, and later requests are served without the total being known.
    const auto added = static_cast<int32_t>(records.size());
    c.records.insert(c.records.end(), records.begin(), records.end());
    c.cached = true;
    // The unreviewed and the friends' lists come whole.
    c.complete = typedRecords || f.rankType == LIST_FRIENDS || added < f.count;
    if (_currRankType == f.rankType) {
        serveList(_currRankType, _currRankStart, _currRankLimit);
    } else {
        // The request made meanwhile is for another list, which this answer does not hold: an
        // empty page would show it as empty for good, so it is served (or fetched) now.
        getTrickListByRoomType(_currRankType, _currRankStart, _currRankLimit);
    }
    // Totals that arrived before this list do not hold its size yet, so it is entered now and
    // announced again.
    if (typedRecords && _rankMaxCount) {
        (*_rankMaxCount)[LIST_PRE_PUBLISHED] = added;
        send(F::TRICK_GET_RANK_COUNT_SUCCESS);
    }
}

// The flag is released for every fault, so the next request can go out. A failed unreviewed list
// and a session renewal end silently; other faults are logged and announced with the list type.
void TrickListProxy::onListFault(const Fetch& f, const RemotingFaultValue& fault, bool typedRecords) {
    _inRemotingCall = false;
    if (typedRecords) return;
    if (fault.isSessionRenewal()) return;
    logError("list " + std::to_string(f.rankType) + " failed: " + fault.text());
    send(F::TRICK_GET_LIST_FAULT, f.rankType);
}

// Cuts the page from the cache, shortened at its end: with 25 records, start 20 and limit 10 give
// the last 5. A start outside the list still sends the success notification, without records, and
// a negative limit counts as 0.
void TrickListProxy::serveList(int32_t rankType, int32_t start, int32_t limit) {
    TrickListVo vo;
    vo.rankType = rankType;
    vo.start = start;
    vo.limit = limit;
    if (const Records* r = cachedList(rankType); r && start >= 0 && static_cast<int32_t>(r->size()) > start) {
        const size_t from = static_cast<size_t>(start);
        const size_t to = std::min(r->size(), from + static_cast<size_t>(std::max(0, limit)));
        vo.datas = Records(r->begin() + static_cast<std::ptrdiff_t>(from),
                           r->begin() + static_cast<std::ptrdiff_t>(to));
    }
    send(F::TRICK_GET_LIST_SUCCESS, vo);
}

// ---------------------------------------------------------------- my tricks

void TrickListProxy::getMyTrickList() {
    checkAccount();
    if (needLoginFirst()) return;
    // Both lists are filled by the same answer, so having both means the cache can be used. The
    // notification carries no records; its receivers have to read the lists from here.
    if (_listSaved && _listPublished) {
        std::weak_ptr<bool> alive = _alive;
        auto answer = [this, alive] {
            if (auto a = alive.lock(); a && *a) send(F::TRICK_GET_MY_LIST_SUCCESS);
        };
        if (_env.delay)
            _env.delay(MY_LIST_CACHED_DELAY_MS, answer);
        else
            answer();
        return;
    }
    // A call already running will announce the lists for this caller too.
    if (_inGetMyTrickListRemoting || !_env.getMyTrickList1601) return;
    _inGetMyTrickListRemoting = true;
    _env.getMyTrickList1601(
        guard([this](const RemoteValue& v) {
            _inGetMyTrickListRemoting = false;
            auto read = _env.toRecords ? _env.toRecords(v, nullptr) : std::nullopt;
            if (!read) logError("my tricks answered no trick column list");
            Records saved, published;
            for (auto& r : read ? *read : Records{}) {
                if (!r) continue;
                // States 0 and 100 go to the saved list, 1, 2, 101 and 102 to the published one,
                // and other states to neither. The check against _delTrickIds keeps a trick
                // deleted here from reappearing when an answer still contains it.
                if ((r->state == 0 || r->state == 100) && !_delTrickIds.count(r->id))
                    saved.push_back(r);
                else if (r->state == 1 || r->state == 2 || r->state == 101 || r->state == 102)
                    published.push_back(r);
            }
            _listSaved = std::move(saved);
            _listPublished = std::move(published);
            send(F::TRICK_GET_MY_LIST_SUCCESS);
        }),
        guardFault([this](const RemotingFaultValue& f) {
            _inGetMyTrickListRemoting = false;
            if (f.isSessionRenewal()) return;
            logError("my tricks failed: " + f.text());
            send(F::TRICK_GET_MY_LIST_FAULT);
        }));
}

// Both lists go together, so the next getMyTrickList asks the server.
void TrickListProxy::clearMyTrickList() {
    _listSaved.reset();
    _listPublished.reset();
}

// Removes the trick from the present list and remembers its id for later answers. The remembered
// ids outlast clearMyTrickList and are emptied when the account changes.
void TrickListProxy::addDelTrickId(int32_t id) {
    checkAccount();
    if (id <= 0) return;
    _delTrickIds.insert(id);
    if (_listSaved)
        _listSaved->erase(std::remove_if(_listSaved->begin(), _listSaved->end(),
                                         [id](const TrickServerInfoVoPtr& r) { return r && r->id == id; }),
                          _listSaved->end());
}

// ---------------------------------------------------------------- the trick state

bool TrickListProxy::readTrickStateText(const std::string& text) {
    // Set before parsing, so the state counts as read even if an entry is broken: what came before
    // that entry stays. The text has two parts around '&': "count,state" pairs, then played tricks
    // with at least five fields, of which id, play state, rate and review state are used. Entries
    // are separated by ';'.
    _stateRead = true;
    // The three states start at 0 so that one the text does not mention reads as none.
    _myTrickInfoMap = {{TRICK_STATE_EDIT, 0}, {TRICK_STATE_PUBLISHED, 0}, {TRICK_STATE_PRE_PUBLISHED, 0}};
    _myPlayedTrickArr.clear();
    _myFinishTrickArr.clear();
    _myRatedTrickMap.clear();
    _myBuyReviewTrickArr.clear();
    const size_t amp = text.find('&');
    const std::string owned = text.substr(0, amp);
    const std::string played = amp == std::string::npos ? std::string() : text.substr(amp + 1);
    auto fail = [&](const std::string& entry) {
        logError("broken trick-state entry \"" + entry + "\"; the rest is not read");
        return false;
    };
    if (!owned.empty()) {
        for (const auto& entry : split(owned, ';')) {
            auto f = split(entry, ',');
            if (f.size() < 2) return fail(entry);
            auto count = readInt(f[0]);
            auto state = readInt(f[1]);
            if (!count || !state) return fail(entry);
            // For "4,1;2,0" the map holds 4 under "1" and 2 under "0". If a state is named twice
            // the later count stays.
            _myTrickInfoMap[std::to_string(*state)] = *count;
        }
    }
    if (!played.empty()) {
        for (const auto& entry : split(played, ';')) {
            auto f = split(entry, ',');
            if (f.size() < 5) return fail(entry);
            auto id = readInt(f[0]);
            auto rate = readInt(f[3]);
            if (!id || !rate) return fail(entry);
            // A repeated id must not be stored twice, since fetchPlayed relies on one position per
            // trick.
            addAbsent(_myPlayedTrickArr, *id);
            if (f[2] == PLAY_STATE_FINISH) addAbsent(_myFinishTrickArr, *id);
            // Unlike the counts above, a repeated id keeps its first rate, because emplace does
            // not overwrite.
            _myRatedTrickMap.emplace(*id, *rate);
            if (f[4] == BUY_REVIEW_STATE_BUYED) addAbsent(_myBuyReviewTrickArr, *id);
        }
    }
    return true;
}

void TrickListProxy::requestTrickState() {
    // Without a log-in the server has no account to answer for: asked again after one.
    if (!(_env.isLogin && _env.isLogin())) {
        // Waiting callers are told at once that it failed instead of being kept until a log-in
        // that may not come.
        auto failed = std::move(_stateFailWaiters);
        _stateWaiters.clear();
        _stateFailWaiters.clear();
        for (auto& fn : failed)
            if (fn) fn();
        return;
    }
    // With a call already running, the waiting callbacks stay queued and are settled by its
    // answer.
    if (_inGetStateRemoting || !_env.getMyTrickInfoStr1109) return;
    _inGetStateRemoting = true;
    _env.getMyTrickInfoStr1109(guard([this](const RemoteValue& v) {
                                   // Released before the answer is handled, so a callback run from
                                   // there can start a new request.
                                   _inGetStateRemoting = false;
                                   onTrickState(v);
                               }),
                               guardFault([this](const RemotingFaultValue& f) {
                                   // Silent: the lobby asks again at its next showing.
                                   (void)f;
                                   _inGetStateRemoting = false;
                                   auto failed = std::move(_stateFailWaiters);
                                   _stateWaiters.clear();
                                   _stateFailWaiters.clear();
                                   for (auto& fn : failed)
                                       if (fn) fn();
                               }));
}

void TrickListProxy::onTrickState(const RemoteValue& v) {
    // Anything but text leaves the state unread, so a later call asks again. The waiting callers
    // get their failure callback.
    if (v.type() != RemoteValue::Type::String) {
        if (!v.isNone()) logError("the trick state is no text: " + remoteValueText(v));
        auto failed = std::move(_stateFailWaiters);
        _stateWaiters.clear();
        _stateFailWaiters.clear();
        for (auto& fn : failed)
            if (fn) fn();
        return;
    }
    // Has to come first: showMyTrickRoomInfo and getPlayedTrickList test whether the state is read
    // and would otherwise request it again.
    readTrickStateText(v.asString());
    showMyTrickRoomInfo();
    // Takes up the page request that getPlayedTrickList left pending while the state was unread.
    if (_inGetPlayedLocal) getPlayedTrickList(_currPlayedStart, _currPlayedLimit);
    auto waiters = std::move(_stateWaiters);
    _stateWaiters.clear();
    _stateFailWaiters.clear();
    for (auto& fn : waiters)
        if (fn) fn();
}

void TrickListProxy::showMyTrickRoomInfo() {
    checkAccount();
    if (stateRead()) {
        // The lobby shows both kinds as one number: 4 published and 2 pre-published give 6.
        send(F::LOBBY_UPDATE_TRICK_ROOM_INFO,
             _myTrickInfoMap[TRICK_STATE_PUBLISHED] + _myTrickInfoMap[TRICK_STATE_PRE_PUBLISHED]);
    } else {
        requestTrickState();
    }
}

// Settles each caller through one of its two callbacks. If the state is already read, then runs
// before this returns; without a log-in, failed does, and an account change while waiting also
// ends in failed.
void TrickListProxy::ensureTrickState(std::function<void()> then, std::function<void()> failed) {
    checkAccount();
    if (stateRead()) {
        if (then) then();
        return;
    }
    _stateWaiters.push_back(std::move(then));
    _stateFailWaiters.push_back(std::move(failed));
    requestTrickState();
}

bool TrickListProxy::isTrickStateRead() {
    checkAccount();
    return stateRead();
}

void TrickListProxy::getPlayedTrickList(int32_t start, int32_t limit) {
    checkAccount();
    _currPlayedStart = start;
    _currPlayedLimit = limit;
    // Marks the page as still owed. It stays set while the state or the records are on their way,
    // and servePlayed clears it.
    _inGetPlayedLocal = true;
    if (!stateRead()) {
        requestTrickState();
        return;
    }
    if (_myPlayedTrickArr.empty()) {
        _playedTrickList = Records{};
        servePlayed();
        return;
    }
    if (!_playedTrickList) {
        fetchPlayed();
        return;
    }
    // Serves when the page is covered or when every played id has its record. With 35 ids and 20
    // records, a request for 10 from 20 fetches; with 25 ids and 25 records it gets the last 5.
    const auto have = static_cast<int32_t>(_playedTrickList->size());
    if (have >= start + limit || have >= static_cast<int32_t>(_myPlayedTrickArr.size()))
        servePlayed();
    else
        fetchPlayed();
}

void TrickListProxy::fetchPlayed() {
    if (_inGetPlayedRemoting || !_env.getPlayedTricks) return;
    _inGetPlayedRemoting = true;
    // The number of records loaded is also the position of the next id to ask for. This holds only
    // while records and ids correspond one to one from the front, so whatever changes the id list
    // must keep that or drop the records.
    const size_t from = _playedTrickList ? _playedTrickList->size() : 0;
    std::vector<std::string> ids;
    for (size_t i = from; i < _myPlayedTrickArr.size() && ids.size() < static_cast<size_t>(PLAYED_PER_FETCH);
         ++i)
        ids.push_back(std::to_string(_myPlayedTrickArr[i]));
    const uint64_t gen = _playedGeneration;
    _env.getPlayedTricks(ids, guard([this, gen, from](const RemoteValue& v) { onPlayed(v, gen, from); }),
                         guardFault([this](const RemotingFaultValue& f) {
                             _inGetPlayedRemoting = false;
                             logError("the played tricks failed: " + f.text());
                             send(F::TRICK_GET_PLAYED_TRICK_FAIL);
                         }));
}

void TrickListProxy::onPlayed(const RemoteValue& v, uint64_t generation, size_t from) {
    _inGetPlayedRemoting = false;
    // If the record count differs from the one at sending time, the answer would be appended at
    // the wrong place.
    const size_t have = _playedTrickList ? _playedTrickList->size() : 0;
    if (generation != _playedGeneration || from != have) {
        // The played records were dropped (a new play) while this answer was on its way.
        if (_inGetPlayedLocal) getPlayedTrickList(_currPlayedStart, _currPlayedLimit);
        return;
    }
    std::vector<int32_t> gone;
    auto read = _env.toRecords ? _env.toRecords(v, &gone) : std::nullopt;
    if (!read) logError("the played tricks answered no trick column list");
    if (!_playedTrickList) _playedTrickList = Records{};
    size_t added = 0;
    for (auto& r : read ? *read : Records{})
        if (r) {
            _playedTrickList->push_back(r);
            ++added;
        }
    if (!gone.empty()) {
        // Keeps positions matched: for ids 7, 8, 9 with records for 7 and 9 and 8 reported gone,
        // the ids become 7, 9 and the next fetch starts at position 2.
        _myPlayedTrickArr.erase(std::remove_if(_myPlayedTrickArr.begin(), _myPlayedTrickArr.end(),
                                               [&](int32_t id) { return contains(gone, id); }),
                                _myPlayedTrickArr.end());
        // The played count has just changed, and this is the notification that also announces new
        // list totals.
        send(F::TRICK_GET_RANK_COUNT_SUCCESS);
    }
    const auto cached = static_cast<int32_t>(_playedTrickList->size());
    const auto ids = static_cast<int32_t>(_myPlayedTrickArr.size());
    const int32_t end = _currPlayedStart + _currPlayedLimit;
    // An answer that brought nothing and named nothing gone would ask for the same ids for ever.
    const bool progress = added > 0 || !gone.empty();
    if (cached >= end) {
        servePlayed();
    } else if (ids > end && ids > cached && progress) {
        fetchPlayed();
    } else {
        if (!progress) logError("the played tricks answer brought no record; not asked again");
        servePlayed();
    }
}

// Uses the latest requested range, which may have moved on while records were loading. A range
// outside the list gives an empty page, still sent as a success.
void TrickListProxy::servePlayed() {
    _inGetPlayedLocal = false;
    TrickListVo vo;
    vo.rankType = LIST_PLAYED;
    vo.start = _currPlayedStart;
    vo.limit = _currPlayedLimit;
    vo.datas = Records{};
    if (_playedTrickList && _currPlayedStart >= 0 &&
        static_cast<int32_t>(_playedTrickList->size()) > _currPlayedStart) {
        const auto& r = *_playedTrickList;
        const size_t from = static_cast<size_t>(_currPlayedStart);
        const size_t to = std::min(r.size(), from + static_cast<size_t>(std::max(0, _currPlayedLimit)));
        vo.datas = Records(r.begin() + static_cast<std::ptrdiff_t>(from),
                           r.begin() + static_cast<std::ptrdiff_t>(to));
    }
    send(F::TRICK_GET_PLAYED_TRICK_SUCCESS, vo);
}

// Counts the ids, not the records loaded so far. It is 0 while the trick state is unread, so
// isTrickStateRead is needed to tell that from no played tricks.
int32_t TrickListProxy::getPlayedCount() {
    checkAccount();
    return static_cast<int32_t>(_myPlayedTrickArr.size());
}

bool TrickListProxy::isTrickPlayed(int32_t id) {
    checkAccount();
    return contains(_myPlayedTrickArr, id);
}

void TrickListProxy::addTrickPlayed(int32_t id) {
    checkAccount();
    // Before the state is read there is nothing to add to: reading the text replaces the whole
    // list.
    if (!stateRead() || contains(_myPlayedTrickArr, id)) return;
    // The new trick goes to the front, which shifts every position. The loaded records no longer
    // match the ids, so they are dropped, and the raised generation turns away an answer still on
    // its way.
    _myPlayedTrickArr.insert(_myPlayedTrickArr.begin(), id);
    _playedTrickList.reset();
    ++_playedGeneration;
}

bool TrickListProxy::isTrickFinish(int32_t id) {
    checkAccount();
    return contains(_myFinishTrickArr, id);
}

void TrickListProxy::addTrickFinish(int32_t id, int32_t trickType) {
    (void)trickType;
    checkAccount();
    if (stateRead()) addAbsent(_myFinishTrickArr, id);
}

int32_t TrickListProxy::getFinishTrickRate(int32_t id) {
    checkAccount();
    auto it = _myRatedTrickMap.find(id);
    // 0 stands for no rating.
    return it == _myRatedTrickMap.end() ? 0 : it->second;
}

void TrickListProxy::addFinishTrickRate(int32_t id, int32_t rate) {
    checkAccount();
    // A new rating replaces the old one, while 0 or less is ignored and so cannot erase it.
    if (stateRead() && rate > 0) _myRatedTrickMap[id] = rate;
}

bool TrickListProxy::isTrickReviewBuyed(int32_t id) {
    checkAccount();
    return contains(_myBuyReviewTrickArr, id);
}

void TrickListProxy::addTrickReviewBuyed(int32_t id) {
    checkAccount();
    if (stateRead()) addAbsent(_myBuyReviewTrickArr, id);
}

// ---------------------------------------------------------------- new in-game tricks

std::vector<int32_t> TrickListProxy::newInGameTrickIds() {
    // Ids announced for this user before the log-in are merged into the store first, so the result
    // includes them.
    takeWaitingNewInGameTricks();
    return storedNewInGameTrickIds();
}

std::vector<int32_t> TrickListProxy::storedNewInGameTrickIds() {
    // Read from the store at each call with no copy kept here, so the answer follows the account
    // whose store is open.
    RemoteValue v = _env.readStore ? _env.readStore(STORE_KEY_NEW_IDS) : RemoteValue();
    std::vector<int32_t> ids;
    if (v.isNone()) return ids;
    if (v.type() != RemoteValue::Type::Array) {
        logError("the stored new in-game trick ids are no list; taken as none");
        return ids;
    }
    for (const auto& item : remoteListItems(v)) {
        // NAN stands in for entries that are no number. The negated range test rejects it, along
        // with 0 and values above INT32_MAX, and it must precede the cast because converting an
        // out-of-range double is undefined. 2.5 passes the range but fails the floor comparison.
        const double d = item.isNumber() ? item.toNumber() : NAN;
        if (!(d >= 1 && d <= INT32_MAX) || d != std::floor(d)) {
            logError("a stored new in-game trick id that is no trick id: " + remoteValueText(item));
            continue;
        }
        // Copies left by older stores count once.
        addAbsent(ids, static_cast<int32_t>(d));
    }
    return ids;
}

namespace {
RemoteValue idList(const std::vector<int32_t>& ids) {
    std::vector<RemoteValue> items;
    for (int32_t id : ids) items.emplace_back(id);
    return makeRemoteList(std::move(items));
}
}  // namespace

void TrickListProxy::storeNewInGameTrickIds(const std::vector<int32_t>& ids) {
    if (_env.writeStore) _env.writeStore(STORE_KEY_NEW_IDS, idList(ids));
}

void TrickListProxy::takeWaitingNewInGameTricks() {
    // Reads through storedNewInGameTrickIds below, because newInGameTrickIds calls this method and
    // would recurse.
    if (_waitingNewInGameIds.empty()) return;
    const std::string uid = _env.userId ? _env.userId() : std::string();
    auto it = uid.empty() ? _waitingNewInGameIds.end() : _waitingNewInGameIds.find(uid);
    if (it == _waitingNewInGameIds.end()) return;
    // Announced before the account was set, so no list of it predates them: nothing to drop.
    auto ids = storedNewInGameTrickIds();
    const size_t before = ids.size();
    for (int32_t id : it->second) addAbsent(ids, id);
    _waitingNewInGameIds.erase(it);
    // Written only if an id was really added, which spares the store a needless write.
    if (ids.size() != before) storeNewInGameTrickIds(ids);
}

void TrickListProxy::addNewInGameTrick(int32_t id, const std::string& ownerUserId) {
    checkAccount();
    const std::string uid = _env.userId ? _env.userId() : std::string();
    // A trick for another user must not enter this user's store, so it waits in memory under its
    // owner's id. An empty owner means the current user.
    if (!ownerUserId.empty() && ownerUserId != uid) {
        addAbsent(_waitingNewInGameIds[ownerUserId], id);
        return;
    }
    auto ids = newInGameTrickIds();
    // Only when absent: a second announcement of the id must not outlive the player's opening.
    if (!contains(ids, id)) {
        ids.push_back(id);
        storeNewInGameTrickIds(ids);
    }
    // The cached own tricks predate this one, so the next getMyTrickList has to fetch them again.
    clearMyTrickList();
}

void TrickListProxy::delNewInGameTrick(int32_t id) {
    auto ids = newInGameTrickIds();
    auto it = std::find(ids.begin(), ids.end(), id);
    // An unknown id leaves the store unwritten.
    if (it == ids.end()) return;
    ids.erase(it);
    storeNewInGameTrickIds(ids);
}

bool TrickListProxy::isNewInGameTrick(int32_t id) {
    return contains(newInGameTrickIds(), id);
}

bool TrickListProxy::haveNewInGameTrick() {
    return !newInGameTrickIds().empty();
}

// ---------------------------------------------------------------- settings

void TrickListProxy::setPerPage(int32_t n) {
    if (n <= 0) {
        logError("a page size of " + std::to_string(n) + " is no size; kept " + std::to_string(_perPage));
        return;
    }
    _perPage = n;
}

void TrickListProxy::setMinBetween(double ms) {
    // Written as a negation so that NaN is refused too. 0 is accepted and makes every list request
    // refetch, since an age of 0 already reaches the limit.
    if (!(ms >= 0)) {
        logError("a refetch age that is no age; kept the last one");
        return;
    }
    _minBetween = ms;
}

}  // namespace billiard
