/*
 * Copies the lobby's stored accounts, room tickets and tricks into the records and AMF values that
 * clients read. The functions keep no state and change nothing they are given; the caller passes
 * in the time. Single records are filled field by field, while trick lists go out as bare values
 * whose meaning lies in their position. Both trick list forms take their values from rowValues, so
 * its order is the one place that defines them.
 */
#include "server/lobby/LobbyRecords.h"

#include "billiard/model/data/server/RecordFields.h"
#include "server/lobby/AccountStore.h"

namespace server {

using platform::AmfValue;

// Optional account fields are copied only when they are set; otherwise the record keeps its own
// default. Times go out as doubles, which hold millisecond times of this size exactly.
std::shared_ptr<billiard::UserInfoVo> LobbyRecords::userInfo(const Account& a, int64_t nowMs) {
    auto u = std::make_shared<billiard::UserInfoVo>();
    u->userId = a.userId;
    u->username = a.username;
    u->userSource = a.userSource;
    u->coin = a.coin;
    u->diamond = a.diamond;
    u->aimTools = {a.aimTools[0], a.aimTools[1], a.aimTools[2]};
    u->cueDatas = a.cueDatasText();
    u->normalTaskId = a.normalTaskId;
    u->normalTaskVal = a.normalTaskVal;
    u->dailyTaskId = a.dailyTaskId;
    u->dailyTaskVal = a.dailyTaskVal;
    u->dailyTaskDate = double(nowMs);
    // The day number plus one, times the 86400000 ms of a day, is the moment the next day starts.
    // If dayOf gives 100 and 82800000 ms of that day have passed, 3600000 ms remain and the client
    // gets 3600 seconds. The division drops a part of a second.
    const int64_t dayEnd = (AccountStore::dayOf(nowMs) + 1) * 86400000;
    u->dailyTaskLastTime = int32_t((dayEnd - nowMs) / 1000);
    // The three match fields go out together or not at all, so a client never gets a destination
    // without its end point and name.
    if (a.matchDest && a.matchEp && a.matchName) {
        u->dest = *a.matchDest;
        u->messageEp = *a.matchEp;
        u->fullname = *a.matchName;
    }
    u->imgUrl = a.imgUrl;
    if (a.collectDailyAt) u->collectDailyAt = double(*a.collectDailyAt);
    u->setCueId(a.cueId);
    u->chatVer = a.chatVer;
    u->exp = a.exp;
    u->heart = a.heart;
    if (a.recoverHeartAt) u->recoverHeartAt = double(*a.recoverHeartAt);
    return u;
}

std::shared_ptr<billiard::ServerEnterGameVo> LobbyRecords::enterGame(const RoomTicket& t) {
    auto e = std::make_shared<billiard::ServerEnterGameVo>();
    e->userId = t.userId;
    e->endPoint = t.serverAddr + ":" + std::to_string(t.serverPort);
    e->roomDest = t.matchName;
    e->entryCode = t.entryCode;
    e->vfRequestId = t.vfRequestId;
    e->serverAddr = t.serverAddr;
    e->serverPort = t.serverPort;
    e->token = t.token;
    return e;
}

billiard::TrickServerInfoVo LobbyRecords::trickInfo(const TrickRow& t) {
    billiard::TrickServerInfoVo v;
    v.id = t.id;
    v.trickType = t.trickType;
    v.trickTitle = t.trickTitle;
    v.trickShotTitle = t.trickShotTitle;
    v.shotLimit = t.shotLimit;
    v.reviewType = t.reviewType;
    v.options = t.options;
    v.state = t.state;
    v.challenge = t.challenge;
    v.finish = t.finish;
    v.username = t.username;
    v.userId = t.userId;
    v.rate = t.rate;
    v.rateCount = t.rateCount;
    // This record carries the full milliseconds, while rowValues sends whole seconds.
    v.updatedAt = double(t.updatedAt);
    return v;
}

// The items are taken by value and moved on, so a caller that is done with its vector should move
// it in.
AmfValue LobbyRecords::list(std::vector<AmfValue> items) {
    return billiard::recordvalue::collection(std::move(items));
}

AmfValue LobbyRecords::texts(const std::vector<std::string>& items) {
    std::vector<AmfValue> v;
    v.reserve(items.size());
    for (const auto& s : items) v.emplace_back(s);
    return list(std::move(v));
}

AmfValue LobbyRecords::bytes(const std::vector<uint8_t>& b) {
    auto out = std::make_shared<platform::AmfByteArray>();
    out->bytes = b;
    return AmfValue(out);
}

namespace {

// The position of a value is its meaning to the reader, so a new order changes every trick list.
// updatedAt is cut to seconds before it becomes a double: 1700000000123 goes out as 1700000000.
std::vector<AmfValue> rowValues(const TrickRow& t) {
    // An empty user id marks a gone trick, whose name is sent as null. A trick with an owner but
    // no name shows the user id instead.
    const bool gone = t.userId.empty();
    return {AmfValue(t.id),
            gone ? AmfValue() : AmfValue(t.username.empty() ? t.userId : t.username),
            AmfValue(t.state),
            AmfValue(t.challenge),
            AmfValue(t.finish),
            AmfValue(t.rate),
            AmfValue(t.rateCount),
            AmfValue(t.reviewType),
            AmfValue(double(t.updatedAt / 1000)),
            AmfValue(t.trickType),
            AmfValue(t.userId),
            AmfValue(t.trickShotTitle),
            AmfValue(t.shotLimit),
            AmfValue(t.options)};
}

}  // namespace

// Turns rows into columns: tricks with the ids 7 and 9 give a first column of 7, 9. The rows keep
// their order in every column, so index i is the same trick throughout. Without rows the answer
// still holds 14 columns, each empty.
AmfValue LobbyRecords::trickColumns(const std::vector<TrickRow>& rows) {
    // This count and the loop below must match the number of values in rowValues; a larger one
    // would read past the end of values.
    std::vector<std::vector<AmfValue>> columns(14);
    for (const auto& r : rows) {
        auto values = rowValues(r);
        for (size_t k = 0; k < 14; ++k) columns[k].push_back(values[k]);
    }
    std::vector<AmfValue> out;
    for (auto& c : columns) out.push_back(list(std::move(c)));
    return list(std::move(out));
}

AmfValue LobbyRecords::trickRow(const TrickRow& row) {
    return list(rowValues(row));
}

}  // namespace server
