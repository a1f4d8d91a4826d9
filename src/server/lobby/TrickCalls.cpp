#include "server/lobby/TrickCalls.h"

#include <algorithm>

#include "billiard/model/data/server/TrickPlayVo.h"
#include "server/lobby/LobbyRecords.h"

namespace server {

namespace {

using A = ArgRule;
using platform::AmfValue;

bool isEditor(LobbyContext& c, const Account& a) {
    auto roles = c.accounts.roles(a.userId);
    return std::find(roles.begin(), roles.end(), TrickCalls::EDITOR_ROLE) != roles.end();
}

}  // namespace

int32_t TrickCalls::solutionPrice(int32_t reviewType) {
    static const int32_t prices[] = {0, 100, 200, 500, 1000};
    return reviewType >= 1 && reviewType <= 4 ? prices[reviewType] : 0;
}

void TrickCalls::registerAll(CallTable& t, LobbyContext& ctx) {
    const std::string d = "trickshotRemoting";
    const auto in = CallTable::Access::LoggedIn;
    LobbyContext* c = &ctx;

    t.add(d, "getRankListByType",
          {{A::integer(), A::flag(), A::integer(), A::integer()}, in, [c](LobbyCall& call, Account*) {
               const int32_t type = CallArgs::integer(call.args[0]);
               if (type < 0 || type > 3) return LobbyAnswer::ok(LobbyRecords::trickColumns({}));
               return LobbyAnswer::ok(LobbyRecords::trickColumns(
                   c->tricks.list(type, CallArgs::flag(call.args[1]), CallArgs::integer(call.args[2]),
                                  CallArgs::integer(call.args[3]))));
           }});
    t.add(d, "getUnReviewTrickList",
          {{}, in, [c](LobbyCall&, Account* a) {
               std::vector<AmfValue> out;
               if (isEditor(*c, *a))
                   for (const auto& row : c->tricks.unreviewed())
                       out.push_back(LobbyRecords::write(LobbyRecords::trickInfo(row)));
               return LobbyAnswer::ok(LobbyRecords::list(std::move(out)));
           }});
    t.add(d, "getFriendsTricks", {{A::list()}, in, [c](LobbyCall& call, Account*) {
                                      return LobbyAnswer::ok(LobbyRecords::trickColumns(
                                          c->tricks.byAuthors(CallArgs::texts(call.args[0]), 100)));
                                  }});
    t.add(d, "getTrickRankCount", {{}, in, [c](LobbyCall&, Account*) {
                                       std::vector<AmfValue> out;
                                       for (int32_t n : c->tricks.listTotals()) out.emplace_back(n);
                                       return LobbyAnswer::ok(LobbyRecords::list(std::move(out)));
                                   }});
    t.add(d, "getMyTrickList1601",
          {{}, in, [c](LobbyCall&, Account* a) {
               return LobbyAnswer::ok(LobbyRecords::trickColumns(c->tricks.own(a->userId)));
           }});
    t.add(d, "getMyTrickInfoStr1109",
          {{}, in, [c](LobbyCall&, Account* a) { return LobbyAnswer::ok(c->tricks.infoText(a->userId)); }});
    t.add(d, "getPlayedTricks", {{A::list()}, in, [c](LobbyCall& call, Account*) {
                                     std::vector<int32_t> ids;
                                     for (const auto& text : CallArgs::texts(call.args[0])) {
                                         char* end = nullptr;
                                         long v = std::strtol(text.c_str(), &end, 10);
                                         if (!text.empty() && end && *end == '\0' && v > 0 && v <= INT32_MAX)
                                             ids.push_back(int32_t(v));
                                     }
                                     return LobbyAnswer::ok(LobbyRecords::trickColumns(c->tricks.byIds(ids)));
                                 }});
    t.add(d, "getTrickServerInfoById1109",
          {{A::integer()}, in, [c](LobbyCall& call, Account*) {
               auto row = c->tricks.find(CallArgs::integer(call.args[0]));
               return LobbyAnswer::ok(row ? LobbyRecords::trickRow(*row) : AmfValue());
           }});
    t.add(d, "playTrickshot1502",
          {{A::integer(), A::integer(), A::flag()}, in, [c](LobbyCall& call, Account* a) {
               billiard::TrickPlayVo vo;
               auto row = c->tricks.find(CallArgs::integer(call.args[0]));
               // Every play costs a heart; without one the play is refused with the hearts left.
               if (row && a->heart > 0) {
                   if (auto layout = TrickStore::layoutBytes(row->ballsStr);
                       layout && c->tricks.play(a->userId, row->id)) {
                       if (a->heart >= c->config.maxHeartFor(a->exp)) a->recoverHeartAt = c->now();
                       --a->heart;
                       call.saveAccount = true;
                       vo.datas = *layout;
                   }
               }
               vo.heart = a->heart;
               if (a->recoverHeartAt) vo.recoverHeartAt = double(*a->recoverHeartAt);
               return LobbyAnswer::ok(LobbyRecords::write(vo));
           }});
    t.add(d, "watchReview1109", {{A::integer()}, in, [c](LobbyCall& call, Account* a) {
                                     auto row = c->tricks.find(CallArgs::integer(call.args[0]));
                                     if (!row) return LobbyAnswer::ok({});
                                     auto shots = TrickStore::shotBytes(row->shotsStr);
                                     if (!shots) return LobbyAnswer::ok({});
                                     // The author, an editor and a player who bought it before watch free.
                                     const bool free = row->userId == a->userId || isEditor(*c, *a) ||
                                                       c->tricks.solutionBought(a->userId, row->id);
                                     if (!free) {
                                         const int32_t price = solutionPrice(row->reviewType);
                                         if (a->coin < price) return LobbyAnswer::ok({});
                                         a->coin -= price;
                                         call.saveAccount = true;
                                         c->tricks.markSolutionBought(a->userId, row->id);
                                     }
                                     return LobbyAnswer::ok(LobbyRecords::bytes(*shots));
                                 }});
    t.add(d, "setEditorState",
          {{A::integer(), A::integer(), A::integer()}, in, [c](LobbyCall& call, Account* a) {
               if (!isEditor(*c, *a)) return LobbyAnswer::ok(0);
               bool ok =
                   c->tricks.setEditorState(CallArgs::integer(call.args[0]), CallArgs::integer(call.args[1]),
                                            CallArgs::integer(call.args[2]));
               return LobbyAnswer::ok(ok ? 1 : 0);
           }});
    t.add(d, "getBallStrShotsStrToEdit", {{A::integer()}, in, [c](LobbyCall& call, Account* a) {
                                              auto row = c->tricks.find(CallArgs::integer(call.args[0]));
                                              // Only the author edits a trick's layout.
                                              if (!row || row->userId != a->userId)
                                                  return LobbyAnswer::ok({});
                                              auto o = platform::makeAmfObject();
                                              o->dynamic = true;
                                              o->dynamicMembers.emplace_back("ballsStr", row->ballsStr);
                                              if (!row->shotsStr.empty())
                                                  o->dynamicMembers.emplace_back("shotsStr", row->shotsStr);
                                              return LobbyAnswer::ok(AmfValue(o));
                                          }});
    t.add(
        d, "copyInGameTrickshot",
        {{A::integer()}, in, [c](LobbyCall& call, Account* a) {
             auto copy = c->tricks.copyInGame(a->userId, CallArgs::integer(call.args[0]));
             return LobbyAnswer::ok(copy ? std::to_string(copy->first) + "," + copy->second : std::string());
         }});
}

}  // namespace server
