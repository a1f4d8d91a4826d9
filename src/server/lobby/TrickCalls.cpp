/*
 * Registers the "trickshotRemoting" calls for listing, playing, watching, editing and copying
 * tricks, and works out what watching a solution costs. Each entry in registerAll joins a name,
 * its argument rules, the logged-in requirement and a handler that reads the arguments, asks the
 * trick store and shapes the answer. The handlers keep a plain pointer to the context, so it must
 * outlive the call table. Those that take hearts or coins set call.saveAccount. A refusal is an
 * ordinary ok answer with an empty or zero value, not an error.
 */
#include "server/lobby/TrickCalls.h"

#include <algorithm>
#include <string>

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

// Walks rows of the form "type,price" separated by semicolons. With "1,50;2,80" and type 2, the
// first row ends at position 4, the search goes on from 5 and "2,80" gives 80. A type without a
// row gives nullopt, which watchPrice takes as not for sale. std::stoi throws on text that is no
// number, so both fields of a row must be numeric.
std::optional<int32_t> TrickCalls::solutionPrice(int32_t reviewType) {
    const std::string config = REVIEW_PRICE_CONFIG;
    size_t from = 0;
    while (from < config.size()) {
        size_t end = config.find(';', from);
        // Lets the last row do without a semicolon; from then moves past the end and the loop
        // stops.
        if (end == std::string::npos) end = config.size();
        const std::string row = config.substr(from, end - from);
        const size_t comma = row.find(',');
        if (comma != std::string::npos && std::stoi(row.substr(0, comma)) == reviewType)
            return std::stoi(row.substr(comma + 1));
        from = end + 1;
    }
    return std::nullopt;
}

// Only decides; the caller takes the coins. The free cases come first, so an author, editor or
// earlier buyer may watch even if the type has no price. For others, at a price of 100, a balance
// of 100 gives {true, 100} and 99 gives {false, 0}.
TrickCalls::WatchPrice TrickCalls::watchPrice(bool isAuthor, bool isEditor, bool bought, int32_t reviewType,
                                              int64_t coins) {
    if (isAuthor || isEditor || bought) return {true, 0};
    const auto price = solutionPrice(reviewType);
    if (!price || coins < *price) return {false, 0};
    return {true, *price};
}

void TrickCalls::registerAll(CallTable& t, LobbyContext& ctx) {
    const std::string d = "trickshotRemoting";
    const auto in = CallTable::Access::LoggedIn;
    LobbyContext* c = &ctx;

    t.add(d, "getRankListByType",
          {{A::integer(), A::flag(), A::integer(), A::integer()}, in, [c](LobbyCall& call, Account*) {
               const int32_t type = CallArgs::integer(call.args[0]);
               // A type outside 0 to 3 is answered with empty columns and does not reach the
               // store.
               if (type < 0 || type > 3) return LobbyAnswer::ok(LobbyRecords::trickColumns({}));
               return LobbyAnswer::ok(LobbyRecords::trickColumns(
                   c->tricks.list(type, CallArgs::flag(call.args[1]), CallArgs::integer(call.args[2]),
                                  CallArgs::integer(call.args[3]))));
           }});
    t.add(d, "getUnReviewTrickList",
          {{}, in, [c](LobbyCall&, Account* a) {
               std::vector<AmfValue> out;
               // Anyone who is not an editor gets an empty list, the same answer an editor sees
               // when nothing waits.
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
                                         // strtol stops at the first character it cannot use, so
                                         // the check on end refuses "12x". An empty text would
                                         // pass that check and is tested on its own. The upper
                                         // bound matters where long is wider than 32 bits. Ids
                                         // that fail are left out and the others are still looked
                                         // up.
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
                   // The layout is decoded before play is called, and both must succeed before a
                   // heart is taken. A trick whose layout cannot be read therefore costs nothing
                   // and records no play.
                   if (auto layout = TrickStore::layoutBytes(row->ballsStr);
                       layout && c->tricks.play(a->userId, row->id)) {
                       // Must come before the decrement: only the loss of a heart from a full set
                       // starts the recovery time, and a later loss must not move it.
                       if (a->heart >= c->config.maxHeartFor(a->exp)) a->recoverHeartAt = c->now();
                       --a->heart;
                       call.saveAccount = true;
                       vo.datas = *layout;
                   }
               }
               // Filled in after a refusal too, so the client learns its heart count either way;
               // only a successful play sets datas.
               vo.heart = a->heart;
               if (a->recoverHeartAt) vo.recoverHeartAt = double(*a->recoverHeartAt);
               return LobbyAnswer::ok(LobbyRecords::write(vo));
           }});
    t.add(d, "watchReview1109", {{A::integer()}, in, [c](LobbyCall& call, Account* a) {
                                     auto row = c->tricks.find(CallArgs::integer(call.args[0]));
                                     if (!row) return LobbyAnswer::ok({});
                                     // Decoded before the price is worked out, so no coins are
                                     // taken for a solution that cannot be sent.
                                     auto shots = TrickStore::shotBytes(row->shotsStr);
                                     if (!shots) return LobbyAnswer::ok({});
                                     // Priced from the server's own records, never the client's word.
                                     const auto price =
                                         watchPrice(row->userId == a->userId, isEditor(*c, *a),
                                                    c->tricks.solutionBought(a->userId, row->id),
                                                    row->reviewType, a->coin);
                                     if (!price.allowed) return LobbyAnswer::ok({});
                                     // Authors, editors and earlier buyers have a charge of 0 and
                                     // cause no save. Otherwise watchPrice has already compared
                                     // the balance, so 300 coins at a price of 100 become 200, and
                                     // the purchase mark makes the next viewing free.
                                     if (price.charge > 0) {
                                         a->coin -= price.charge;
                                         call.saveAccount = true;
                                         c->tricks.markSolutionBought(a->userId, row->id);
                                     }
                                     return LobbyAnswer::ok(LobbyRecords::bytes(*shots));
                                 }});
    t.add(d, "setEditorState",
          {{A::integer(), A::integer(), A::integer()}, in, [c](LobbyCall& call, Account* a) {
               // The role is asked for again on each call. Without it the answer is 0, the same as
               // when the store refuses the change.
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
                                              // With no shots stored, the member is left out
                                              // instead of being sent as an empty text.
                                              if (!row->shotsStr.empty())
                                                  o->dynamicMembers.emplace_back("shotsStr", row->shotsStr);
                                              return LobbyAnswer::ok(AmfValue(o));
                                          }});
    t.add(
        d, "copyInGameTrickshot",
        {{A::integer()}, in, [c](LobbyCall& call, Account* a) {
             auto copy = c->tricks.copyInGame(a->userId, CallArgs::integer(call.args[0]));
             // The two parts are joined by a comma, so 42 and "abc" give "42,abc"; a copy that was
             // not made gives an empty string.
             return LobbyAnswer::ok(copy ? std::to_string(copy->first) + "," + copy->second : std::string());
         }});
}

}  // namespace server
