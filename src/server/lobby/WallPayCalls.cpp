/*
 * Registers the calls through which a player gets diamonds by a social-network payment or by an
 * offer wall. A payment takes two calls: the first opens a request for a pack, the second names
 * that request and the finished payment, which is checked with the payment service before the
 * account is credited. The walls only pay out what the desk holds for the player. A refusal is
 * still an ok answer, with an empty text or 0.
 */
#include "server/lobby/WallPayCalls.h"

#include "platform/sdk/SocialUserId.h"

namespace server {

namespace {

using A = ArgRule;

// The game's id of a social-network account (the network's id through the game's table); empty
// for other accounts.
std::string facebookIdOf(LobbyContext& ctx, const std::string& userId) {
    auto q =
        ctx.db.prepare("SELECT network_id FROM social_accounts WHERE network = 'facebook' AND user_id = ?1");
    q.bind(1, userId);
    return q.step() ? q.text(0) : std::string();
}

// Shared by both walls. The account is marked for saving only when its balance changed, and the
// answer is the amount added, not the new balance.
LobbyAnswer collect(LobbyCall& call, Account* a, WallPayDesk& desk, const char* wall) {
    const int64_t diamonds = desk.collect(a->userId, wall);
    if (diamonds <= 0) return LobbyAnswer::ok(0);
    a->diamond = Account::add(a->diamond, diamonds);
    call.saveAccount = true;
    return LobbyAnswer::ok(static_cast<int32_t>(diamonds));
}

}  // namespace

// The handlers keep plain pointers to the context, the desk and the payment checker, so these must
// outlive the table. The checker may be null; purchases are then refused.
void WallPayCalls::registerAll(CallTable& t, LobbyContext& ctx, WallPayDesk& desk, PaymentChecker* payments) {
    const std::string shop = "shopRomting";
    const auto in = CallTable::Access::LoggedIn;
    LobbyContext* c = &ctx;
    WallPayDesk* w = &desk;

    t.add(shop, "startFacebookPay",
          {{A::text()}, in, [c, w](LobbyCall& call, Account* a) {
               const std::string productId = CallArgs::text(call.args[0]);
               if (facebookIdOf(*c, a->userId).empty()) {
                   c->error("startFacebookPay refused for user " + a->userId +
                            ": not a social-network account");
                   return LobbyAnswer::ok("");
               }
               auto requestId = w->openPayment(a->userId, productId);
               if (!requestId) {
                   c->error("startFacebookPay refused for user " + a->userId + ": no such pack");
                   return LobbyAnswer::ok("");
               }
               return LobbyAnswer::ok(*requestId);
           }});
    t.add(shop, "facebookBuySuccess",
          {{A::text(), A::text()}, in, [c, w, payments](LobbyCall& call, Account* a) {
               const std::string requestId = CallArgs::text(call.args[0]);
               const std::string paymentId = CallArgs::text(call.args[1]);
               auto refused = [&](const std::string& why) {
                   c->error("facebookBuySuccess refused for user " + a->userId + ": " + why);
                   return LobbyAnswer::ok(0);
               };
               auto open = w->payment(requestId);
               // The request must belong to the caller, so one player cannot cash in a request
               // that another opened.
               if (!open || open->userId != a->userId) return refused("no such payment request");
               if (open->credited) return refused("the payment was credited already");
               if (!payments) return refused("no payment service to confirm with");
               auto paid = payments->lookUp(paymentId);
               if (!paid) return refused("the payment service does not know the payment");
               const std::string account = facebookIdOf(*c, a->userId);
               // The payment carries the network's own id, while the account table holds the
               // game's encoded form, so the buyer is encoded before the two are compared.
               const auto buyer = platform::SocialUserId::encode(paid->buyerId, 1);
               // The status alone is not enough: request, product and buyer must match too, or a
               // completed payment for something else could be used here.
               if (paid->status != "completed" || paid->requestId != requestId ||
                   paid->productId != open->productId || account.empty() || paid->buyerId.empty() || !buyer ||
                   *buyer != account)
                   return refused("the payment is not this request's completed payment");
               // Marking comes before the diamonds are added. If the request is already marked,
               // the call ends here and the balance stays as it was.
               if (!w->markCredited(requestId, paymentId)) return refused("the payment was credited already");
               // The amount comes from the opened request, not from anything the client sent.
               a->diamond = Account::add(a->diamond, open->value);
               call.saveAccount = true;
               return LobbyAnswer::ok(open->value);
           }});
    t.add(shop, "startTrialpay", {{}, in, [c, w](LobbyCall&, Account* a) {
                                      // The web wall is for social-network accounts, as the payment is.
                                      if (facebookIdOf(*c, a->userId).empty()) return LobbyAnswer::ok("");
                                      auto opening = w->openWebWall(a->userId);
                                      if (!opening) {
                                          c->error("startTrialpay failed for user " + a->userId);
                                          return LobbyAnswer::ok("");
                                      }
                                      return LobbyAnswer::ok(*opening);
                                  }});
    t.add(shop, "collectTrialpayReward",
          {{}, in, [w](LobbyCall& call, Account* a) { return collect(call, a, *w, WallPayDesk::WALL_WEB); }});
    t.add("otherRomting", "getOfferWallDiamonds", {{}, in, [w](LobbyCall& call, Account* a) {
                                                       return collect(call, a, *w, WallPayDesk::WALL_MOBILE);
                                                   }});
}

}  // namespace server
