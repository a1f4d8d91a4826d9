/*
 * Opens the offer wall in two steps: the lobby server answers with a pair of ids, then the host
 * page shows the wall with them. Each way to fail before the wall is shown goes through failed, so
 * the waiting side gets its fault notice. The page's close report starts the reward collection.
 */
#include "billiard/controller/other/TrialpayWallShowCommand.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/FacebookBuyCommand.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/ExternalUtils.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void failed(const std::string& why) {
    DebugMediator::error("TrialpayWallShowCommand: " + why);
    auto& f = F::getInstance();
    f.sendNotification(F::TRIALPAY_WALL_FAULT);
    f.sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(S::serverFailTips()));
}

}  // namespace

std::optional<std::pair<std::string, std::string>> TrialpayWallShowCommand::splitAnswer(
    const std::string& answer) {
    // The first comma divides: "12,ab" gives "12" and "ab", while in "12,ab,c" the second part is
    // "ab,c". Each part must then pass usableId, and one bad part rejects the whole answer.
    const size_t comma = answer.find(',');
    if (comma == std::string::npos) return std::nullopt;
    std::string requestId = answer.substr(0, comma);
    std::string thirdPartyId = answer.substr(comma + 1);
    if (!FacebookBuyCommand::usableId(requestId) || !FacebookBuyCommand::usableId(thirdPartyId))
        return std::nullopt;
    return std::make_pair(std::move(requestId), std::move(thirdPartyId));
}

void TrialpayWallShowCommand::execute(const platform::mvc::Notification&) {
    Remoting::startTrialpay(
        [](const RemoteValue& v) {
            // The type is tested before asString is called; any answer but a string counts as no
            // wall.
            auto ids = v.type() == RemoteValue::Type::String ? splitAnswer(v.asString()) : std::nullopt;
            if (!ids) {
                failed("the lobby server opened no wall");
                return;
            }
            // Checked before the call, because without a page no close report would come and the
            // wait would not end.
            if (!ExternalUtils::hostPage()) {
                failed("no host page to show the wall");
                return;
            }
            // The flag is held by shared pointer so that all copies of the callback see the same
            // value.
            auto closed = std::make_shared<bool>(false);
            ExternalUtils::showTrialPayWall(ids->first, ids->second, [closed](const nlohmann::json&) {
                if (*closed) return;  // one close per opening
                *closed = true;
                auto& f = F::getInstance();
                // The wait ends without regard to what the collection brings; that command reports
                // its own result.
                f.sendNotification(F::TRIALPAY_WALL_COLLECT);
                f.sendNotification(F::TRIALPAY_WALL_SUCCESS);
            });
        },
        [](const RemotingFaultValue& f) { failed("startTrialpay " + f.text()); });
}

}  // namespace billiard
