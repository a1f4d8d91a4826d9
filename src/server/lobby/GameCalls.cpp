/*
 * Registers the game's remote methods in the call table, each with its argument rules and a small
 * handler. Handlers read the arguments already checked by the table, pass the work to the room,
 * award or rank services of the context, and wrap the result as an answer. Calls that lead into a
 * room share one helper that turns a ticket or a refusal into what the client receives.
 */
#include "server/lobby/GameCalls.h"

#include "billiard/model/data/server/OpenAppParamsVo.h"
#include "server/lobby/LobbyRecords.h"

namespace server {

namespace {

using A = ArgRule;
using platform::AmfValue;

// A ticket is tried first, then the creation limit, which has a reply of its own. Other refusals
// are logged with their reason, while the client gets a successful answer with an empty value.
LobbyAnswer ticketAnswer(LobbyContext& ctx, const LobbyCall& call, const RoomDesk::Answer& a) {
    if (a.ticket) return LobbyAnswer::ok(LobbyRecords::write(LobbyRecords::enterGame(*a.ticket)));
    if (a.refusal == RoomDesk::Refusal::CreationLimit) {
        // No address, and the limit text in the entry code: the client offers a paid room.
        billiard::ServerEnterGameVo limit;
        limit.userId = call.userId;
        limit.entryCode = a.limitText;
        return LobbyAnswer::ok(LobbyRecords::write(limit));
    }
    ctx.error(call.method + " refused for user " + call.userId + ": " + RoomDesk::refusalText(a.refusal));
    return LobbyAnswer::ok({});
}

}  // namespace

// Every method here needs a log-in, so the handlers may use the account pointer without a null
// test. They keep a pointer to the context, which must therefore outlive the table.
void GameCalls::registerAll(CallTable& t, LobbyContext& ctx) {
    const std::string d = "gameRemoting";
    const auto in = CallTable::Access::LoggedIn;
    LobbyContext* c = &ctx;
    t.add(d, "startPlayGameInviteFacebookUsers",
          {{A::text(), A::textOrNull(), A::list()}, in, [c](LobbyCall& call, Account* a) {
               const std::string request = CallArgs::text(call.args[0]);
               // The second argument may be null; then no room invitation is recorded, but the
               // invited users still are.
               if (!call.args[1].isNone())
                   c->rooms.recordInvitation(a->userId, request, CallArgs::text(call.args[1]));
               c->awards.recordInvites(a->userId, request, CallArgs::texts(call.args[2]));
               return LobbyAnswer::ok({});
           }});
    t.add(d, "postRequestIds",
          {{A::record("zdv.billards.vo.OpenAppParamsVo"), A::flag()}, in, [c](LobbyCall& call, Account* a) {
               auto p = billiard::RegServerClass::read<billiard::OpenAppParamsVo>(call.args[0]);
               // Nothing is joined when the record cannot be read, holds no request ids, or the
               // flag is true; the answer is then an empty success.
               if (!p || !p->requestIds || CallArgs::flag(call.args[1])) return LobbyAnswer::ok({});
               // The ids are tried in the order given and the first that yields a ticket wins, so
               // later ones are left untouched. Request type 2 treats an id as a friend room,
               // other types as an invitation. An id that gives no ticket is passed over without a
               // log line, and if none does the answer is empty.
               for (const auto& id : *p->requestIds) {
                   auto got = p->requestType == 2 ? c->rooms.joinFriendRoom(*a, id)
                                                  : c->rooms.joinByInvitation(*a, id);
                   if (got.ticket) return ticketAnswer(*c, call, got);
               }
               return LobbyAnswer::ok({});
           }});
    // The record is still checked for its class alias by the table, but the call changes nothing.
    t.add(d, "postInvoke",
          {{A::recordOrNull("zdv.billards.vo.OpenAppParamsVo")}, in, [](LobbyCall&, Account*) {
               return LobbyAnswer::ok({});
           }});
    t.add(d, "enterRoomByType1701", {{A::text(), A::textOrNull()}, in, [c](LobbyCall& call, Account* a) {
                                         return ticketAnswer(
                                             *c, call, c->rooms.enterRoom(*a, CallArgs::text(call.args[0])));
                                     }});
    t.add(d, "returnRoom1102", {{}, in, [c](LobbyCall& call, Account* a) {
                                    return ticketAnswer(*c, call, c->rooms.returnRoom(*a));
                                }});
    t.add(d, "createVsFriendRoom1701", {{A::flag(), A::textOrNull()}, in, [c](LobbyCall& call, Account* a) {
                                            auto got =
                                                c->rooms.createFriendRoom(*a, CallArgs::flag(call.args[0]));
                                            // The account is stored only if a room was really
                                            // created; after a refusal the dispatcher skips the
                                            // save.
                                            call.saveAccount = got.ticket.has_value();
                                            return ticketAnswer(*c, call, got);
                                        }});
    t.add(d, "joinVsFriendRoom1701",
          {{A::text(), A::textOrNull()}, in, [c](LobbyCall& call, Account* a) {
               return ticketAnswer(*c, call, c->rooms.joinFriendRoom(*a, CallArgs::text(call.args[0])));
           }});
    t.add(d, "getRankStrsByType",
          {{A::integer(), A::integer(), A::integer()}, in, [c](LobbyCall& call, Account*) {
               return LobbyAnswer::ok(LobbyRecords::texts(
                   c->ranks.rowTexts(CallArgs::integer(call.args[0]), CallArgs::integer(call.args[1]),
                                     CallArgs::integer(call.args[2]))));
           }});
    // The rows come from the session's user id, so a caller can ask only for their own positions.
    t.add(d, "getRankUserPositions", {{}, in, [c](LobbyCall&, Account* a) {
                                          return LobbyAnswer::ok(c->ranks.positionsText(a->userId));
                                      }});
    // The list holds the friends' ids as texts, and the integer before it is handed on to the rank
    // service unchanged.
    t.add(d, "getBuddysRankDetail",
          {{A::integer(), A::list()}, in, [c](LobbyCall& call, Account*) {
               return LobbyAnswer::ok(LobbyRecords::texts(
                   c->ranks.friendTexts(CallArgs::integer(call.args[0]), CallArgs::texts(call.args[1]))));
           }});
}

}  // namespace server
