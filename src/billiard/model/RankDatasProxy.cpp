/*
 * Fetches leaderboard rows and the player's own places from the server, holds them per board and
 * answers the views through notifications. A board's key is its full type, catalog times 100 plus
 * rank type. getRankOneRankList records the wanted page and either answers it from the held table
 * or sends a request; onRows or onFriendRows stores the reply, and answerPage cuts the page out.
 * One page request runs at a time, guarded by _loading. The friends' board takes the player's own
 * value from the places that getAllRankDatas brought in, and held data stays until clearRankDatas.
 */
#include "billiard/model/RankDatasProxy.h"

#include <algorithm>
#include <charconv>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/player/PlayerProxy.h"
#include "common/utils/FieldText.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

RankDatasProxy* g_proxy = nullptr;

// Fields split at each separator, empty ones kept.
const auto split = &ConfigXml::split;

// A decimal integer; anything unreadable is 0.
int64_t readInt(const std::string& text) {
    return common::wholeNumber<int64_t>(text).value_or(0);
}

// The clamp holds an oversized number at the nearest limit where a plain cast would change its
// value: 3000000000 reads as 2147483647.
int32_t readInt32(const std::string& text) {
    return static_cast<int32_t>(std::clamp<int64_t>(readInt(text), INT32_MIN, INT32_MAX));
}

// The value field, read as a 32-bit unsigned as the board sends it.
uint32_t readUint32(const std::string& text) {
    return static_cast<uint32_t>(std::clamp<int64_t>(readInt(text), 0, UINT32_MAX));
}

std::string groupThousands(uint64_t v) {
    std::string digits = std::to_string(v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 has six left at i =
        // 1 and three at i = 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string twoDigits(uint64_t v) {
    return v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}

bool contains(std::initializer_list<int32_t> list, int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

std::string key(int32_t fullType) {
    return std::to_string(fullType);
}

void logFault(const std::string& what, const RemotingFaultValue& f) {
    ModelLog::error("RankDatasProxy: " + what + " failed: " + f.text());
}

}  // namespace

const std::vector<int32_t>& RankDatasProxy::RANK_TYPS() {
    // parsePositions makes an entry for each of these types when the server's answer leaves one
    // out.
    static const std::vector<int32_t> types = {1, 2, 4, 6, 7, 8};
    return types;
}

// logError is left unset here; the constructor supplies it.
RankDatasProxy::Env RankDatasProxy::Env::game() {
    Env e;
    e.getRankUserPositions = [](ResultFn r, FaultFn f) {
        Remoting::getRankUserPositions(std::move(r), std::move(f));
    };
    e.getRankStrsByType = [](int32_t t, int32_t s, int32_t l, ResultFn r, FaultFn f) {
        Remoting::getRankStrsByType(t, s, l, std::move(r), std::move(f));
    };
    e.getBuddysRankDetail = [](int32_t t, const std::vector<std::string>& ids, ResultFn r, FaultFn f) {
        Remoting::getBuddysRankDetail(t, ids, std::move(r), std::move(f));
    };
    e.buddys = []() -> std::optional<std::vector<BuddyVo>> {
        auto* p = PlayerProxy::proxy();
        if (!p) return std::nullopt;
        auto list = p->getBuddys();
        if (!list) return std::nullopt;
        std::vector<BuddyVo> out;
        out.reserve(list->size());
        for (const auto& b : *list) {
            // The pointer form of any_cast gives null on another type instead of throwing. Such a
            // buddy keeps just the user id and so still gets a row on the friends' board.
            if (const auto* vo = std::any_cast<BuddyVo>(&b.vo)) {
                out.push_back(*vo);
            } else {
                BuddyVo v;
                v.userId = b.userId;
                out.push_back(std::move(v));
            }
        }
        return out;
    };
    e.self = []() -> UserInfoVoPtr {
        auto* p = PlayerProxy::proxy();
        return p ? p->self() : nullptr;
    };
    return e;
}

RankDatasProxy::RankDatasProxy() : RankDatasProxy(Env::game()) {}

RankDatasProxy::RankDatasProxy(Env env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {
    // The answer readers call logError without testing it, so it must be set by the time
    // construction ends.
    if (!_env.logError) _env.logError = [](const std::string& line) { ModelLog::error(line); };
    g_proxy = this;
}

RankDatasProxy::~RankDatasProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

RankDatasProxy* RankDatasProxy::proxy() {
    return g_proxy;
}

// ---------------------------------------------------------------- static rules

int32_t RankDatasProxy::getRankType(int32_t fullType) {
    // 206 splits into type 6 and catalog 2. A bare type such as 6 passes through unchanged, so the
    // rules below accept either form; getRankCatalog gives -1 for it.
    return fullType > 100 ? fullType % 100 : fullType;
}

int32_t RankDatasProxy::getRankCatalog(int32_t fullType) {
    return fullType > 100 ? fullType / 100 : -1;
}

std::string RankDatasProxy::getRankName(int32_t fullType) {
    // The catalog plays no part in the name: 106, 206 and 306 all look up "rankName106". A missing
    // text gives an empty name.
    return S::getByName("rankName" + std::to_string(100 + getRankType(fullType))).value_or("");
}

std::string RankDatasProxy::getRankCatalogName(int32_t fullType) {
    switch (getRankCatalog(fullType)) {
        case RANK_CATALOG_ALL_TIME:
            return CC::LANG() == "en" ? S::rankAllTime() : std::string();
        case RANK_CATALOG_WEEK:
            return S::rankWeek();
        case RANK_CATALOG_MONTH:
            return S::rankMonth();
        default:
            return {};
    }
}

std::string RankDatasProxy::getRankUnit(int32_t fullType) {
    const int32_t t = getRankType(fullType);
    // Time and ratio values carry their format in getRankVal's text, so they get no unit; types
    // matched by none of these tests fall through to coins.
    if (isTimeValRank(t) || isRetioValRank(t)) return {};
    if (isScoreValRank(t)) return S::rankUnitScore();
    if (isWinningValRank(t)) return S::rankUnitWin();
    return S::shopGCoin();
}

// Formats by type: for type 7 the value 125 becomes "02:05", for type 8 the value is in tenths, so
// 505 becomes "50.5%" and 500 "50%", and others get thousands separators. Minutes are not wrapped
// into hours.
std::string RankDatasProxy::getRankVal(int32_t rankType, int64_t value) {
    const int32_t t = getRankType(rankType);
    const std::string sign = value < 0 ? "-" : "";
    // Adding one before the negation keeps the smallest int64_t from overflowing, as its magnitude
    // does not fit the signed type.
    const uint64_t v = value < 0 ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
    if (isTimeValRank(t)) return sign + twoDigits(v / 60) + ":" + twoDigits(v % 60);
    if (isRetioValRank(t)) {
        std::string s = sign + std::to_string(v / 10);
        if (v % 10) s += "." + std::to_string(v % 10);
        return s + "%";
    }
    return sign + groupThousands(v);
}

bool RankDatasProxy::isOnlyAllTimeRank(int32_t type) {
    // For this type parsePositions fills in 101 alone, without 201 and 301.
    return contains({1}, getRankType(type));
}
bool RankDatasProxy::isScoreValRank(int32_t type) {
    return contains({6}, getRankType(type));
}
bool RankDatasProxy::isTimeValRank(int32_t type) {
    return contains({7}, getRankType(type));
}
bool RankDatasProxy::isRetioValRank(int32_t type) {
    return contains({8}, getRankType(type));
}
bool RankDatasProxy::isWinningValRank(int32_t type) {
    return contains({4, 5}, getRankType(type));
}

// The depth must be positive, since onRows sizes its tables with it. Tables already built keep
// their old size until clearRankDatas.
void RankDatasProxy::setMAX_RANK_LIMIT(int32_t value) {
    if (value <= 0) {
        ModelLog::error("RankDatasProxy: leaderboard depth " + std::to_string(value) + " taken as " +
                        std::to_string(DEFAULT_RANK_LIMIT));
        value = DEFAULT_RANK_LIMIT;
    }
    _maxRankLimit = value;
}

// ---------------------------------------------------------------- answer readers

RankDatasProxy::Positions RankDatasProxy::parsePositions(const std::string& text, int32_t depth) {
    // Reads records of "type,value,place" separated by ';', with the place counted from 0. At a
    // depth of 100, "206,1500,4" becomes board 206 with value 1500 and position 5.
    Positions out;
    if (!text.empty()) {
        for (const std::string& record : split(text, ';')) {
            if (record.empty()) continue;
            auto f = split(record, ',');
            RankPositionVo vo;
            vo.fullRankType = readInt32(f[0]);
            vo.value = f.size() > 1 ? readInt32(f[1]) : 0;
            int32_t pos = f.size() > 2 ? readInt32(f[2]) : 0;
            // A place past the depth (from 1) is not placed.
            if (pos >= depth) pos = -1;
            // Shifts to places counted from 1 and lets negatives, meaning not placed, through
            // unchanged. At a depth of 100, place 99 becomes 100 and place 100 has become -1
            // above.
            vo.position = pos >= 0 ? pos + 1 : pos;
            // A type that appears twice keeps its last record.
            out[f[0]] = vo;
        }
    }
    // Boards missing from the answer get value 0 and position -1, so a later lookup finds an entry
    // for an unranked player too.
    for (int32_t type : RANK_TYPS()) {
        std::vector<int32_t> fulls = {100 + type};
        if (!isOnlyAllTimeRank(type)) fulls.insert(fulls.end(), {200 + type, 300 + type});
        for (int32_t full : fulls)
            if (!out.count(key(full))) out[key(full)] = RankPositionVo{full, 0, -1, false};
    }
    return out;
}

// Strict decoding: a length that is not a multiple of four, a foreign character, a line break or
// misplaced padding gives nullopt, while empty text gives an empty string. "QUI=" holds 16, 20, 8
// and one pad, which makes 0x414200 and, with the last byte dropped, "AB".
std::optional<std::string> RankDatasProxy::decodeBase64(const std::string& text) {
    auto val = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=') {
                // Padding only at the very end, in the last two places.
                if (i + 4 != text.size() || k < 2) return std::nullopt;
                v[k] = 0;
                ++pad;
            } else {
                // Once a '=' was seen, only further '=' may follow, so "QQ=A" is refused.
                if (pad) return std::nullopt;
                v[k] = val(c);
                if (v[k] < 0) return std::nullopt;
            }
        }
        const uint32_t n = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
        out += char(n >> 16 & 0xFF);
        if (pad < 2) out += char(n >> 8 & 0xFF);
        if (pad < 1) out += char(n & 0xFF);
    }
    return out;
}

// Reads "value,user,name#picture#exp", with name and picture in Base64. "1500,42,QUI=##7" gives
// value 1500, user 42, name "AB", no picture and exp 7. Two fields are enough for a row; a row
// without a comma gives null.
RankItemVoPtr RankDatasProxy::parseRow(const std::string& row, int32_t rankNo) {
    const size_t c1 = row.find(',');
    if (c1 == std::string::npos) return nullptr;
    const size_t c2 = row.find(',', c1 + 1);
    auto item = std::make_shared<RankItemVo>();
    item->rankNo = rankNo;
    item->rankVal = readUint32(row.substr(0, c1));
    item->userId = row.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    if (c2 == std::string::npos) return item;
    // Base64 uses neither ',' nor '#', so these separators cannot cut through an encoded name or
    // picture.
    auto parts = split(row.substr(c2 + 1), '#');
    if (auto name = decodeBase64(parts[0])) {
        item->username = *name;
    } else {
        ModelLog::error("RankDatasProxy: a leaderboard name is not Base64, shown empty (user " +
                        item->userId + ")");
    }
    if (parts.size() > 1 && !parts[1].empty()) {
        // An unreadable picture is left out without a log line, unlike the name, and the row is
        // still used.
        if (auto pic = decodeBase64(parts[1]); pic && !pic->empty()) item->imgUrl = *pic;
    }
    if (parts.size() > 2) item->exp = readInt32(parts[2]);
    return item;
}

// ---------------------------------------------------------------- own places

void RankDatasProxy::getAllRankDatas() {
    if (!_env.getRankUserPositions) {
        sendNotification(F::RANK_GET_RANK_POSITION_FAULT);
        return;
    }
    // The callbacks capture this, so the proxy has to be alive when the answer arrives; the same
    // holds for the page requests.
    _env.getRankUserPositions([this](const RemoteValue& v) { sendPositions(v); },
                              [this](const RemotingFaultValue& f) {
                                  // -2: the log-in is being renewed; the overview asks again after it.
                                  if (f.isSessionRenewal()) return;
                                  logFault("getRankUserPositions", f);
                                  sendNotification(F::RANK_GET_RANK_POSITION_FAULT);
                              });
}

void RankDatasProxy::sendPositions(const RemoteValue& v) {
    // A reply of another type leaves the places held so far untouched.
    if (v.type() != RemoteValue::Type::String) {
        _env.logError("RankDatasProxy: the own places answer holds no text");
        sendNotification(F::RANK_GET_RANK_POSITION_FAULT);
        return;
    }
    _positions = parsePositions(v.asString(), _maxRankLimit);
    sendNotification(F::RANK_GET_RANK_POSITION_FINISH, _positions);
}

void RankDatasProxy::getUserPositionData(int32_t fullRankType, bool isOnlyFriend) {
    const Positions& from = isOnlyFriend ? _friendPositions : _positions;
    auto it = from.find(key(fullRankType));
    // Nothing is sent for a friends' board that is not loaded yet, because onFriendRows sends this
    // notification itself once the rows arrive.
    if (isOnlyFriend && it == from.end()) return;
    // Receivers get a copy, so changing it does not alter the held place; an own board without an
    // entry is answered with null.
    RankPositionVoPtr vo = it == from.end() ? nullptr : std::make_shared<RankPositionVo>(it->second);
    sendNotification(F::RANK_GET_RANK_MY_RESULT_FINISH, vo);
}

// ---------------------------------------------------------------- pages

void RankDatasProxy::getRankOneRankList(int32_t catalog, int32_t rankType, int32_t startIdx, int32_t limit,
                                        bool isOnlyFriends) {
    // The _curr fields describe the one running request and answerPage reads them when the reply
    // comes, so a second call must not overwrite them. It is dropped without any notification.
    if (_loading) return;
    _loading = true;
    // Catalog 2 and type 6 give board 206, which getRankCatalog and getRankType split again.
    _currRankType = catalog * 100 + rankType;
    _currStart = std::max(0, startIdx);
    _currLimit = std::max(0, limit);
    _currFriends = isOnlyFriends;
    const int32_t full = _currRankType;
    const std::string k = key(full);

    if (isOnlyFriends) {
        // The friends' board arrives whole, so once it is held further pages need no request.
        if (_friendLists.count(k)) {
            // Cleared before the notification goes out, so a receiver that asks for the next page
            // from its handler is not turned away by the guard.
            _loading = false;
            answerPage();
            return;
        }
        std::vector<std::string> ids;
        // Without a buddy list the request still goes out, with no ids, and the board then holds
        // just the own row.
        if (_env.buddys)
            if (auto list = _env.buddys())
                for (const auto& b : *list) ids.push_back(b.userId);
        if (!_env.getBuddysRankDetail) {
            _loading = false;
            sendNotification(F::RANK_GET_RANK_ON_LIST_FAULT);
            return;
        }
        _env.getBuddysRankDetail(
            full, ids, [this, full](const RemoteValue& v) { onFriendRows(full, v); },
            [this](const RemotingFaultValue& f) {
                _loading = false;
                logFault("getBuddysRankDetail", f);
                sendNotification(F::RANK_GET_RANK_ON_LIST_FAULT);
            });
        return;
    }

    auto it = _lists.find(k);
    const bool held = it != _lists.end();
    // Past the table's end there is nothing to fetch.
    if (_currStart >= _maxRankLimit ||
        (held && size_t(_currStart) < it->second.size() && it->second[size_t(_currStart)])) {
        _loading = false;
        answerPage();
        return;
    }
    // The first request of a board fills it from the first place down to the page's end.
    const int32_t sentStart = held ? _currStart : 0;
    // The page is cut at the depth. With a depth of 100, a first request for start 20 and limit 10
    // asks for 30 rows from 0, while start 95 on a held board asks for 5 rows from 95.
    const int32_t end = std::min(_currStart + _currLimit, _maxRankLimit);
    const int32_t sentLimit = std::max(0, end - sentStart);
    if (!_env.getRankStrsByType) {
        _loading = false;
        sendNotification(F::RANK_GET_RANK_ON_LIST_FAULT);
        return;
    }
    _env.getRankStrsByType(
        full, sentStart, sentLimit,
        [this, full, sentStart, sentLimit](const RemoteValue& v) { onRows(full, sentStart, sentLimit, v); },
        [this](const RemotingFaultValue& f) {
            _loading = false;
            logFault("getRankStrsByType", f);
            sendNotification(F::RANK_GET_RANK_ON_LIST_FAULT);
        });
}

void RankDatasProxy::onRows(int32_t fullType, int32_t sentStart, int32_t sentLimit, const RemoteValue& v) {
    _loading = false;
    const std::string k = key(fullType);
    auto& table = _lists[k];
    // The table has a slot for every place down to the depth, with null marking a row not
    // received. getRankOneRankList tests such a slot to decide whether to fetch.
    if (table.empty()) table.assign(size_t(_maxRankLimit), nullptr);
    const std::vector<RemoteValue> rows = remoteListItems(v);
    size_t ignored = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The slot follows from the row's position in the answer, so a skipped row leaves a gap
        // and the rows after it keep their rank, which is slot + 1.
        const int64_t slot = int64_t(sentStart) + int64_t(i);
        if (slot >= int64_t(table.size())) {
            ++ignored;
            continue;
        }
        if (rows[i].type() != RemoteValue::Type::String) continue;
        auto item = parseRow(rows[i].asString(), int32_t(slot + 1));
        if (!item) {
            _env.logError("RankDatasProxy: a leaderboard row of " + k +
                          " has fewer than two fields, skipped");
            continue;
        }
        table[size_t(slot)] = item;
    }
    if (ignored)
        _env.logError("RankDatasProxy: " + std::to_string(ignored) + " rows of " + k +
                      " past the leaderboard depth ignored");
    // A short answer ends the list at the rows received; a later page past that end moves it no further.
    if (int64_t(rows.size()) < sentLimit) {
        const int32_t end =
            int32_t(std::min<int64_t>(int64_t(sentStart) + int64_t(rows.size()), _maxRankLimit));
        auto held = _listBounds.find(k);
        _listBounds[k] = held == _listBounds.end() ? end : std::min(held->second, end);
    }
    answerPage();
}

void RankDatasProxy::onFriendRows(int32_t fullType, const RemoteValue& v) {
    _loading = false;
    const std::string k = key(fullType);
    std::vector<RankItemVoPtr> list;
    // Every buddy gets a row first and the answer only adds values to them, so buddies the server
    // leaves out still appear.
    if (_env.buddys)
        if (auto buddys = _env.buddys())
            for (const auto& b : *buddys) {
                auto item = std::make_shared<RankItemVo>();
                item->rankNo = -1;
                item->userId = b.userId;
                item->username = b.username;
                if (!b.imgUrl.empty()) item->imgUrl = b.imgUrl;
                list.push_back(item);
            }
    for (const RemoteValue& row : remoteListItems(v)) {
        if (row.type() != RemoteValue::Type::String) continue;
        auto f = split(row.asString(), ',');
        if (f.size() < 2) {
            _env.logError("RankDatasProxy: a friends' row of " + k + " has fewer than two fields, skipped");
            continue;
        }
        // Friends' rows are "value,user"; a user who is not among the buddies matches nothing and
        // is ignored.
        for (auto& item : list)
            if (item->userId == f[1]) item->rankVal = readUint32(f[0]);
    }
    // The own row; with no own place held its value is 0.
    int32_t ownValue = 0;
    // The finished board is held, so own places that arrive later do not change this row until
    // clearRankDatas.
    if (auto it = _positions.find(k); it != _positions.end()) ownValue = it->second.value;
    auto own = std::make_shared<RankItemVo>();
    if (auto self = _env.self ? _env.self() : nullptr) {
        own->userId = self->userId;
        own->username = self->username;
        if (!self->imgUrl.empty()) own->imgUrl = self->imgUrl;
    }
    // A negative value must become 0 before the cast: -1 would turn into 4294967295 and sort
    // first.
    own->rankVal = static_cast<uint32_t>(std::max(0, ownValue));
    list.push_back(own);
    // The sort is stable and the own row was added last, so on a tie the player stands behind the
    // friends. Friends with 50 and 30 and an own value of 50 put the player second.
    std::stable_sort(list.begin(), list.end(),
                     [](const RankItemVoPtr& a, const RankItemVoPtr& b) { return a->rankVal > b->rankVal; });
    int32_t ownPlace = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->rankNo = int32_t(i + 1);
        // Compares pointers, not user ids, so the own row is found even when no self record filled
        // in its id.
        if (list[i] == own) ownPlace = int32_t(i + 1);
    }
    _friendLists[k] = list;
    _friendBounds[k] = int32_t(list.size());
    RankPositionVo mine{fullType, ownValue, ownPlace, true};
    _friendPositions[k] = mine;
    sendNotification(F::RANK_GET_RANK_MY_RESULT_FINISH, std::make_shared<RankPositionVo>(mine));
    answerPage();
}

// Answers with the page last asked for, so the reply handlers must store their rows first. Slots
// without a row go out as null, and receivers have to test for that. With no table held, or a
// start past its end, the page is empty.
void RankDatasProxy::answerPage() {
    const std::string k = key(_currRankType);
    Page page;
    const std::vector<RankItemVoPtr>* held = nullptr;
    if (_currFriends) {
        if (auto it = _friendLists.find(k); it != _friendLists.end()) held = &it->second;
    } else if (auto it = _lists.find(k); it != _lists.end()) {
        held = &it->second;
    }
    if (held) {
        for (size_t i = size_t(_currStart); i < held->size() && page.size() < size_t(_currLimit); ++i)
            page.push_back((*held)[i]);
    }
    sendNotification(F::RANK_GET_RANK_ON_LIST_FINISH, page);
}

int32_t RankDatasProxy::getRankOneMaxLen(int32_t fullType, bool isFriends) const {
    const auto& bounds = isFriends ? _friendBounds : _listBounds;
    auto it = bounds.find(key(fullType));
    // Until a short answer or a friends' reply has set a bound, the full depth is taken as the
    // length.
    return it == bounds.end() ? _maxRankLimit : it->second;
}

// _loading and the _curr fields stay as they are, so a request still running completes normally
// and fills its board again.
void RankDatasProxy::clearRankDatas() {
    _positions.clear();
    _friendPositions.clear();
    _lists.clear();
    _listBounds.clear();
    _friendLists.clear();
    _friendBounds.clear();
}

}  // namespace billiard
