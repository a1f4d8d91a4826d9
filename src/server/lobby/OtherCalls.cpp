/*
 * Registers the handlers of one call group in the CallTable: each entry pairs a call name with
 * argument rules, an access level and a lambda that the table runs later. A handler reads the
 * checked arguments, works on the caller's Account or the database, and returns a LobbyAnswer.
 * Changes to the caller's account are not stored here; the handler sets call.saveAccount to ask
 * for that, so a new handler that alters the account must set it too. Player records go out
 * through LobbyRecords, built after the change so that the answer shows the new state.
 */
#include "server/lobby/OtherCalls.h"

#include "billiard/model/data/server/AddInfoVo.h"
#include "billiard/model/data/server/BuyAtShopVo.h"
#include "billiard/model/data/server/UserDetailVo.h"
#include "server/lobby/LobbyRecords.h"

namespace server {

namespace {

using A = ArgRule;
using platform::AmfValue;

// Builds one player's details from the stored account plus sums over game_results. The same query
// runs once for each period, and the Period table says where its four numbers go.
std::shared_ptr<billiard::UserDetailVo> detailOf(LobbyContext& ctx, const Account& a) {
    auto d = std::make_shared<billiard::UserDetailVo>();
    d->userId = a.userId;
    d->coin = a.coin;
    d->exp = a.exp;
    const int64_t now = ctx.now();
    struct Period {
        int64_t since;
        int32_t *winCoins, *lostCoins, *wins, *losses;
    };
    // The periods are rolling windows that end now, not calendar weeks or months; a start of 0
    // takes in the whole history. The LL suffix matters: 30 * 86400000 is 2,592,000,000, more than
    // a 32-bit int can hold.
    const Period periods[] = {
        {0, &d->winCoins, &d->lostCoins, &d->winCount, &d->lostCount},
        {now - 7 * 86400000LL, &d->weekWinCoins, &d->weekLostCoins, &d->weekWinCount, &d->weekLostCount},
        {now - 30 * 86400000LL, &d->monthWinCoins, &d->monthLostCoins, &d->monthWinCount, &d->monthLostCount},
    };
    for (const auto& p : periods) {
        // A SUM over no rows is NULL, which COALESCE turns into 0 for a player without games. Lost
        // coins are stored as negative amounts and summed with the sign turned. For example, a win
        // of 200, a loss of -150 and a loss of 0 give 200 won, 150 lost, 1 win and 2 losses. Room
        // types that begin with 11 are left out of every figure.
        auto q = ctx.db.prepare(
            "SELECT COALESCE(SUM(CASE WHEN won = 1 THEN coins ELSE 0 END), 0), "
            "COALESCE(SUM(CASE WHEN won = 0 AND coins < 0 THEN -coins ELSE 0 END), 0), "
            "COALESCE(SUM(won), 0), COALESCE(SUM(1 - won), 0) FROM game_results "
            "WHERE user_id = ?1 AND at >= ?2 AND room_type NOT LIKE '11%'");
        q.bind(1, a.userId).bind(2, p.since);
        if (q.step()) {
            *p.winCoins = Account::add(0, q.integer(0));
            *p.lostCoins = Account::add(0, q.integer(1));
            *p.wins = Account::add(0, q.integer(2));
            *p.losses = Account::add(0, q.integer(3));
        }
    }
    return d;
}

}  // namespace

// The handlers keep plain pointers to ctx and sync, so both must outlive the table's use of these
// entries.
void OtherCalls::registerAll(CallTable& t, LobbyContext& ctx, SyncApplier& sync) {
    const std::string d = "otherRomting";
    // Handlers with this access use the account pointer without a null check and rely on the table
    // to supply one. The Open entries leave that pointer unnamed and take only call.userId.
    const auto in = CallTable::Access::LoggedIn;
    LobbyContext* c = &ctx;
    SyncApplier* s = &sync;
    auto self = [c](const Account& a) { return LobbyRecords::write(LobbyRecords::userInfo(a, c->now())); };

    t.add(d, "postSyncDatas191", {{A::list()}, in, [c, s](LobbyCall& call, Account* a) {
                                      billiard::ReturnSyncDataVo vo;
                                      // apply works directly on the caller's account and fills
                                      // vo.syncDatas. When it fails, the handler leaves before
                                      // saveAccount is set.
                                      if (!s->apply(*a, call.args[0], vo.syncDatas))
                                          return LobbyAnswer::fail(LobbyAnswer::FAULT);
                                      call.saveAccount = true;
                                      vo.userinfoVo = LobbyRecords::userInfo(*a, c->now());
                                      return LobbyAnswer::ok(LobbyRecords::write(vo));
                                  }});
    t.add(d, "postFeedback",
          {{A::integer(), A::textOrNull(), A::textOrNull(), A::textOrNull(), A::bytesOrNull()},
           CallTable::Access::Open,
           [c](LobbyCall& call, Account*) {
               // This call is open without a log-in, so mayReport decides first and a refused
               // report writes no row.
               if (!c->mayReport(call)) return LobbyAnswer::fail(LobbyAnswer::FAULT);
               auto q = c->db.prepare(
                   "INSERT INTO reports (user_id, kind, code, text, client_ver, image, at) "
                   "VALUES (?1, 'feedback', ?2, ?3, ?4, ?5, ?6)");
               q.bind(1, call.userId)
                   .bind(2, CallArgs::integer(call.args[0]))
                   .bind(3, CallArgs::text(call.args[1]));
               q.bind(4, CallArgs::text(call.args[2])).bind(6, c->now());
               // Feedback without a picture stores NULL in the image column rather than an empty
               // blob.
               if (call.args[4].isNone())
                   q.bindNull(5);
               else
                   q.bindBlob(5, CallArgs::bytes(call.args[4]));
               return q.run() ? LobbyAnswer::ok(1) : LobbyAnswer::fail(LobbyAnswer::FAULT);
           },
           MAX_FEEDBACK_JPEG});
    t.add(
        d, "postBallMoveBigError1175",
        {{A::integer(), A::textOrNull(), A::integer(), A::textOrNull(), A::textOrNull(), A::textOrNull(),
          A::integer(), A::integer(), A::textOrNull()},
         CallTable::Access::Open,
         [c](LobbyCall& call, Account*) {
             if (!c->mayReport(call)) return LobbyAnswer::fail(LobbyAnswer::FAULT);
             // These five arguments share the one text column, joined in order by a bar: "a", 7,
             // "b", "c", "d" become "a|7|b|c|d". The first argument goes into the code column
             // instead.
             const std::string text = CallArgs::text(call.args[1]) + "|" +
                                      std::to_string(CallArgs::integer(call.args[2])) + "|" +
                                      CallArgs::text(call.args[3]) + "|" + CallArgs::text(call.args[4]) +
                                      "|" + CallArgs::text(call.args[5]);
             auto q = c->db.prepare(
                 "INSERT INTO reports (user_id, kind, code, text, at) VALUES (?1, 'move error', ?2, ?3, ?4)");
             q.bind(1, call.userId).bind(2, CallArgs::integer(call.args[0])).bind(3, text).bind(4, c->now());
             return q.run() ? LobbyAnswer::ok(1) : LobbyAnswer::fail(LobbyAnswer::FAULT);
         }});
    // Answers how many merges the social account has used, with the full limit standing for no
    // merge left. That limit is also the answer for a guest caller, a device without a guest id,
    // or a guest that was merged before.
    t.add(d, "canMerge",
          {{}, in, [c](LobbyCall& call, Account* a) {
               const int32_t limit = c->config.mergeLimit;
               auto guest = c->accounts.guestIdOfDevice(call.deviceId);
               if (a->isGuest() || !guest) return LobbyAnswer::ok(limit);
               auto done = c->db.prepare("SELECT 1 FROM merges WHERE guest_user_id = ?1");
               done.bind(1, *guest);
               if (done.step()) return LobbyAnswer::ok(limit);
               auto merged = c->db.prepare("SELECT COUNT(*) FROM merges WHERE social_user_id = ?1");
               merged.bind(1, a->userId);
               // The count is capped while still 64 bits wide and only then narrowed. With a limit
               // of 3, one merge answers 1 and five answer 3.
               return LobbyAnswer::ok(merged.step() ? int32_t(std::min<int64_t>(merged.integer(0), limit))
                                                    : limit);
           }});
    t.add(d, "mergeUser",
          {{}, in, [c, self](LobbyCall& call, Account* a) {
               // The guest account of the session's device, merged once, into at most the merge
               // limit of social accounts' merges.
               auto guestId = c->accounts.guestIdOfDevice(call.deviceId);
               auto guest = guestId ? c->accounts.load(*guestId) : std::nullopt;
               // A guest caller is turned away because it could be the very account loaded here,
               // and merging two copies of one account would count its coins twice. Refusals
               // answer an empty value, not a fault.
               if (a->isGuest() || !guest) return LobbyAnswer::ok({});
               auto same = c->db.prepare("SELECT 1 FROM merges WHERE guest_user_id = ?1");
               same.bind(1, guest->userId);
               auto count = c->db.prepare("SELECT COUNT(*) FROM merges WHERE social_user_id = ?1");
               count.bind(1, a->userId);
               const int64_t merges = count.step() ? count.integer(0) : 0;
               // With a limit of 3, accounts with 0 to 2 merges pass and the fourth merge is
               // refused.
               if (same.step() || merges >= c->config.mergeLimit) return LobbyAnswer::ok({});
               // The guest's progress joins the social account; the guest keeps nothing twice.
               a->coin = Account::add(a->coin, guest->coin);
               a->diamond = Account::add(a->diamond, guest->diamond);
               for (int k = 0; k < 3; ++k) a->aimTools[k] = Account::add(a->aimTools[k], guest->aimTools[k]);
               // Experience is not added up: the higher value wins, so 500 and 800 give 800.
               a->exp = std::max(a->exp, guest->exp);
               guest->coin = guest->diamond = 0;
               guest->aimTools[0] = guest->aimTools[1] = guest->aimTools[2] = 0;
               auto mark = c->db.prepare(
                   "INSERT INTO merges (guest_user_id, social_user_id, at) VALUES (?1, ?2, ?3)");
               mark.bind(1, guest->userId).bind(2, a->userId).bind(3, c->now());
               // The guest is saved here because saveAccount speaks only for the caller's account.
               // That flag is set after both writes succeed, so the coins are not kept on the
               // social side when either fails.
               if (!mark.run() || !c->accounts.save(*guest)) return LobbyAnswer::fail(LobbyAnswer::FAULT);
               call.saveAccount = true;
               return LobbyAnswer::ok(self(*a));
           }});
    t.add(d, "buyShopItemNew",
          {{A::record("zdv.billards.vo.BuyAtShopVo"), A::textOrNull()}, in, [c](LobbyCall& call, Account* a) {
               auto req = billiard::RegServerClass::read<billiard::BuyAtShopVo>(call.args[0]);
               billiard::BuyAtShopVo answer;
               if (!req) return LobbyAnswer::fail(LobbyAnswer::FAULT);
               int32_t used[3] = {0, 0, 0};
               // Counts the client left out stay 0, entries after the third are ignored and the
               // rest are held to 0..1000: [-5, 20, 5000] becomes 0, 20, 1000.
               for (size_t k = 0; k < 3 && k < req->usedAimTools.size(); ++k)
                   used[k] = std::clamp(req->usedAimTools[k], 0, 1000);
               auto p = c->shop.buy(*a, req->productId, req->moneyType, used);
               answer.status = p.status;
               answer.productId = req->productId;
               answer.moneyType = req->moneyType;
               // Status 0 is the one outcome that is saved and reports an amount and count. The
               // balances below are filled in either way, so the client also gets its current
               // figures after a refused purchase.
               if (p.status == 0) {
                   call.saveAccount = true;
                   answer.moneyVal = p.moneyVal;
                   answer.buyCount = p.buyCount;
               }
               answer.diamonds = a->diamond;
               answer.goldenCoin = a->coin;
               answer.aimTools = {a->aimTools[0], a->aimTools[1], a->aimTools[2]};
               answer.userinfoVo = LobbyRecords::userInfo(*a, c->now());
               return LobbyAnswer::ok(LobbyRecords::write(answer));
           }});
    t.add(d, "getUserDetailVo",
          {{A::text()}, in, [c](LobbyCall& call, Account*) {
               // The id comes from the argument, so this can show another player's details; an
               // unknown id answers an empty value.
               auto who = c->accounts.load(CallArgs::text(call.args[0]));
               return LobbyAnswer::ok(who ? LobbyRecords::write(detailOf(*c, *who)) : AmfValue());
           }});
    t.add(d, "checkUserHeart", {{}, in, [self](LobbyCall& call, Account* a) {
                                    call.saveAccount = true;  // hearts that came back with time are kept
                                    return LobbyAnswer::ok(self(*a));
                                }});
    t.add(d, "checkLevelUpAward", {{}, in, [c](LobbyCall& call, Account* a) {
                                       billiard::AddInfoVo vo;
                                       // Without a due award, addInfo keeps its default and
                                       // nothing is saved, but the player record is still
                                       // answered.
                                       if (auto award = c->awards.levelUp(*a)) {
                                           vo.addInfo = *award;
                                           call.saveAccount = true;
                                       }
                                       vo.userinfoVo = LobbyRecords::userInfo(*a, c->now());
                                       return LobbyAnswer::ok(LobbyRecords::write(vo));
                                   }});
    // Gives the same record as checkUserHeart but does not ask for the account to be stored.
    t.add(d, "getSelf", {{}, in, [self](LobbyCall&, Account* a) { return LobbyAnswer::ok(self(*a)); }});
}

}  // namespace server
