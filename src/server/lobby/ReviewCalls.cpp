/*
 * Registers the review calls and maps rows of the review store to the records the client reads.
 * The lists and counts cover the logged-in player's own rows, with type 1 for recordings and 2 for
 * shared copies. The detail call can also reach other players' shared reviews and may count a
 * watch. Ownership and visibility are decided in the store; the handlers convert arguments, supply
 * the watch quota and build the answers.
 */
#include "server/lobby/ReviewCalls.h"

#include "billiard/model/data/server/GameReviewFullVo.h"
#include "billiard/model/data/server/GameReviewMySharedVo.h"
#include "server/lobby/LobbyRecords.h"

namespace server {

namespace {

using A = ArgRule;
using platform::AmfValue;

// Fills the fields that both lists have in common; the shared record is passed here as its base
// type. The game data is left out, so a list stays small and the detail call delivers it for one
// review.
void fillRecord(billiard::GameReviewMyRecordVo& v, const ReviewRow& r) {
    v.id = uint32_t(r.id);
    v.oppoId = r.oppoId;
    v.oppoUsername = r.oppoUsername;
    v.oppoImgUrl = r.oppoImgUrl;
    v.specDatas = r.specDatas;
    v.status = r.status;
    v.createdAt = double(r.createdAt);
}

}  // namespace

void ReviewCalls::registerAll(CallTable& t, LobbyContext& ctx) {
    const std::string d = "gameReviewRemoting";
    const auto in = CallTable::Access::LoggedIn;
    // The handlers keep this pointer after registerAll() returns, so the context must outlive the
    // table.
    LobbyContext* c = &ctx;

    t.add(d, "getMyRecordVos",
          {{A::uinteger(), A::uinteger()}, in, [c](LobbyCall& call, Account* a) {
               std::vector<AmfValue> out;
               // The arguments are the rows to skip and the rows wanted; the store caps the latter
               // at 100, so a longer list takes several calls.
               for (const auto& r : c->reviews.mine(a->userId, 1, CallArgs::uinteger(call.args[0]),
                                                    CallArgs::uinteger(call.args[1]))) {
                   billiard::GameReviewMyRecordVo v;
                   fillRecord(v, r);
                   out.push_back(LobbyRecords::write(v));
               }
               return LobbyAnswer::ok(LobbyRecords::list(std::move(out)));
           }});
    // Counts all recordings of the player, without the cap of the list call, so a client can work
    // out its pages.
    t.add(d, "countMyRecordVos",
          {{}, in, [c](LobbyCall&, Account* a) { return LobbyAnswer::ok(c->reviews.count(a->userId, 1)); }});
    t.add(d, "getMySharedVos",
          {{A::uinteger(), A::uinteger()}, in, [c](LobbyCall& call, Account* a) {
               std::vector<AmfValue> out;
               // Type 2 selects the shared copies, the only rows whose watches the store counts;
               // hence the extra fields below.
               for (const auto& r : c->reviews.mine(a->userId, 2, CallArgs::uinteger(call.args[0]),
                                                    CallArgs::uinteger(call.args[1]))) {
                   billiard::GameReviewMySharedVo v;
                   fillRecord(v, r);
                   v.sourceId = uint32_t(r.sourceId);
                   v.socialWatchCount = uint32_t(r.socialWatchCount);
                   v.guestWatchCount = uint32_t(r.guestWatchCount);
                   v.watchCount = uint32_t(r.watchCount);
                   out.push_back(LobbyRecords::write(v));
               }
               return LobbyAnswer::ok(LobbyRecords::list(std::move(out)));
           }});
    t.add(d, "countMyShared",
          {{}, in, [c](LobbyCall&, Account* a) { return LobbyAnswer::ok(c->reviews.count(a->userId, 2)); }});
    t.add(d, "getRecordDetailToShow",
          {{A::uinteger()}, in, [c](LobbyCall& call, Account* a) {
               const uint32_t id = CallArgs::uinteger(call.args[0]);
               // A device raises a bounded number of watch counts a day.
               auto mayCount = [c, &call] {
                   return c->quota().take("watch", {"device:" + call.deviceId}, c->limits.watchesPerDay);
               };
               // The call carries an unsigned id but the store uses int32_t. A value above
               // INT32_MAX would turn into another number in the cast, so it is treated as not
               // found.
               auto r = id <= uint32_t(INT32_MAX)
                            ? c->reviews.show(int32_t(id), a->userId, a->isGuest(), mayCount)
                            : std::nullopt;
               // An unknown id and another player's unshared recording get the same empty answer,
               // so the caller cannot tell which it was.
               if (!r) return LobbyAnswer::ok({});
               billiard::GameReviewFullVo v;
               v.id = uint32_t(r->id);
               v.userId = r->userId;
               v.username = r->username;
               v.imgUrl = r->imgUrl;
               v.oppoId = r->oppoId;
               v.oppoUsername = r->oppoUsername;
               v.oppoImgUrl = r->oppoImgUrl;
               v.reviewType = r->reviewType;
               v.status = r->status;
               v.sourceId = r->sourceId;
               v.socialWatchCount = uint32_t(r->socialWatchCount);
               v.guestWatchCount = uint32_t(r->guestWatchCount);
               v.watchCount = uint32_t(r->watchCount);
               v.createdAt = double(r->createdAt);
               v.specDatas = r->specDatas;
               v.gameDatas = r->gameDatas;
               // Shared copies are stored without a hash; for them the record's field keeps its
               // default.
               if (!r->hash.empty()) v.hash = r->hash;
               return LobbyAnswer::ok(LobbyRecords::write(v));
           }});
    t.add(d, "addShareGameReview",
          {{A::uinteger(), A::text(), A::text()}, in, [c](LobbyCall& call, Account* a) {
               const uint32_t source = CallArgs::uinteger(call.args[0]);
               // A source id out of range gives 0, the same answer as a refusal by the store.
               int32_t id = source <= uint32_t(INT32_MAX)
                                ? c->reviews.share(a->userId, int32_t(source), CallArgs::text(call.args[1]),
                                                   CallArgs::text(call.args[2]))
                                : 0;
               return LobbyAnswer::ok(id);
           }});
}

}  // namespace server
