/*
 * Registers the call through which a client hands in a store receipt, and turns the desk's verdict
 * into the answer record. A refusal is still an ok answer, with the reason only logged and the
 * status inside the record.
 */
#include "server/lobby/ReceiptCalls.h"

#include "billiard/model/data/server/IapVo.h"
#include "server/lobby/LobbyRecords.h"

namespace server {

void ReceiptCalls::registerAll(CallTable& t, LobbyContext& ctx, ReceiptDesk& desk) {
    using A = ArgRule;
    // The handler keeps these pointers, so the context and the desk must outlive the table.
    LobbyContext* c = &ctx;
    ReceiptDesk* d = &desk;
    // The second argument, the store's product detail, is the client's and decides nothing.
    t.add("shopRomting", "validGooglePlayReceipt",
          {{A::text(), A::textOrNull()}, CallTable::Access::LoggedIn, [c, d](LobbyCall& call, Account* a) {
               auto v = d->redeem(*a, CallArgs::text(call.args[0]), c->now());
               if (v.status != ReceiptDesk::ACCEPTED)
                   c->error("validGooglePlayReceipt for " + a->userId + ": " + std::to_string(v.status) +
                            ", " + v.reason);
               billiard::IapVo vo;
               vo.type = "1";
               vo.status = v.status;
               vo.productId = v.productId;
               vo.val = v.diamonds;
               // redeem() raised the diamonds only in memory; this flag asks for the account to be
               // stored along with the credit row.
               if (v.status == ReceiptDesk::ACCEPTED) call.saveAccount = true;
               return LobbyAnswer::ok(LobbyRecords::write(vo));
           }});
}

}  // namespace server
