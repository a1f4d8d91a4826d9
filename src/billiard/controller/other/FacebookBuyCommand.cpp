/*
 * Carries one purchase through a chain of asynchronous calls: the lobby server opens a payment,
 * the host page takes it, and the lobby server is asked to grant the diamonds. Each step starts in
 * the callback of the one before, and the callbacks share one Purchase that holds the pack, the
 * request id and whether the outcome is known. A step that fails goes to fault, which ends the
 * purchase with a single failure notification.
 */
#include "billiard/controller/other/FacebookBuyCommand.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/WallAward.h"
#include "billiard/model/data/server/ShopItemVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/ExternalUtils.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

// One purchase: its pack and the request id, shared by its callbacks.
struct Purchase {
    // A copy of the pack, so the later callbacks do not depend on the notification's body.
    ShopItemVo item;
    std::string requestId;
    // Set by the first outcome, failure or grant; from then on fault does nothing.
    bool settled = false;
};

// The first failure wins: repeated calls, or calls after a grant, neither log nor notify again.
void fault(Purchase& p, const std::string& why) {
    if (p.settled) return;
    p.settled = true;
    DebugMediator::info("FacebookBuyCommand: " + why);
    F::getInstance().sendNotification(F::FACEBOOK_BUY_FAULT);
}

std::optional<std::string> idText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    // Tested before the signed case because is_number_integer is true for unsigned numbers too,
    // and an id above the int64_t range would come out wrong there. Fractions, booleans and null
    // give no id.
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    return std::nullopt;
}

}  // namespace

bool FacebookBuyCommand::usableId(const std::string& id) {
    if (id.empty() || id.size() > kMaxIdBytes) return false;
    // The range leaves out the blank (0x20), control characters and DEL (0x7F), and every byte of
    // a multi-byte UTF-8 character.
    for (unsigned char c : id)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

std::optional<std::string> FacebookBuyCommand::confirmedPaymentId(const nlohmann::json& result,
                                                                  const std::string& requestId) {
    // The page passes its callback arguments as a list; the result object is the first.
    const nlohmann::json& r = result.is_array() && !result.empty() ? result.front() : result;
    if (!r.is_object()) return std::nullopt;
    auto status = r.find("status");
    if (status == r.end() || !status->is_string() || *status != "completed") return std::nullopt;
    auto req = r.find("request_id");
    // Ids are compared as text, so the number 123 matches "123". An id of another type gives an
    // empty optional, which equals no string and is refused.
    if (req == r.end() || idText(*req) != requestId) return std::nullopt;
    auto pay = r.find("payment_id");
    if (pay == r.end()) return std::nullopt;
    auto payment = idText(*pay);
    if (!payment || !usableId(*payment)) return std::nullopt;
    return payment;
}

void FacebookBuyCommand::execute(const platform::mvc::Notification& note) {
    // Shared ownership keeps the purchase alive after execute returns, for as long as a callback
    // still holds it.
    auto p = std::make_shared<Purchase>();
    // The pack may come as a shared pointer or as a plain value. A null pointer fails both tests
    // and ends as a fault.
    if (const auto* item = note.bodyAs<std::shared_ptr<ShopItemVo>>(); item && *item) {
        p->item = **item;
    } else if (const auto* vo = note.bodyAs<ShopItemVo>()) {
        p->item = *vo;
    } else {
        fault(*p, "no pack to pay for");
        return;
    }
    if (!usableId(p->item.productId)) {
        fault(*p, "the pack has no usable product id");
        return;
    }
    Remoting::startFacebookPay(
        p->item.productId,
        [p](const RemoteValue& v) {
            // An answer that is not a string becomes an empty id, which usableId refuses.
            std::string requestId = v.type() == RemoteValue::Type::String ? v.asString() : std::string();
            if (!usableId(requestId)) {
                fault(*p, "the lobby server opened no payment");
                return;
            }
            p->requestId = requestId;
            if (!ExternalUtils::hostPage()) {
                fault(*p, "no host page to pay through");
                return;
            }
            ExternalUtils::buyDiamondsAtFacebook(
                p->item.productId, requestId, [p](const nlohmann::json& args) {
                    if (p->settled) return;  // the page answers once per purchase; later ones are stale
                    auto payment = confirmedPaymentId(args, p->requestId);
                    if (!payment) {
                        fault(*p, "the payment was not completed for this request");
                        return;
                    }
                    Remoting::facebookBuySuccess(
                        p->requestId, *payment,
                        [p](const RemoteValue& granted) {
                            auto diamonds = WallAward::credit(granted, "facebookBuySuccess");
                            PlayerProxy* player = PlayerProxy::proxy();
                            if (!diamonds || !player) {
                                fault(*p, "the lobby server granted nothing");
                                return;
                            }
                            // Settled before the notifications go out, so a fault arriving
                            // afterwards cannot report failure for a granted purchase.
                            p->settled = true;
                            player->setDiamonds(player->getDiamonds() + *diamonds);
                            auto& f = F::getInstance();
                            f.sendNotification(
                                F::SHOW_TOP_TIPS,
                                TopTipsVo(S::fillText("gotDiamonds", S::gotDiamonds(),
                                                      {{"{val}", std::to_string(*diamonds)}})));
                            f.sendNotification(F::FACEBOOK_BUY_SUCCESS);
                        },
                        [p](const RemotingFaultValue& f) { fault(*p, "facebookBuySuccess " + f.text()); });
                });
        },
        [p](const RemotingFaultValue& f) { fault(*p, "startFacebookPay " + f.text()); });
}

}  // namespace billiard
