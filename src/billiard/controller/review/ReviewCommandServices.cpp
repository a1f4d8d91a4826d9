/*
 * Builds the set of functions through which the review commands reach the models, the remote
 * client and the facade. Proxies are looked up at each call, and a missing one gives null, false,
 * an empty string or no action. The two remote calls hand their outcome to a done callback, with a
 * fault delivered as an empty value, so the caller has one path for both ends.
 */
#include "billiard/controller/review/ReviewCommandServices.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/ReviewMySharedProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/game/ReviewWatchGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "common/utils/DateTimeUtils.h"

namespace billiard {

std::shared_ptr<ReviewCommandServices> ReviewCommandServices::game() {
    auto s = std::make_shared<ReviewCommandServices>();
    s->cachedDetail = [](uint32_t id) -> std::shared_ptr<GameReviewFullVo> {
        auto* records = ReviewMyRecordProxy::proxy();
        return records ? records->getFullVo(id) : nullptr;
    };
    s->cacheDetail = [](const std::shared_ptr<GameReviewFullVo>& detail) {
        if (auto* records = ReviewMyRecordProxy::proxy()) records->addFullVo(detail);
    };
    s->markRecordShared = [](uint32_t id) {
        auto* records = ReviewMyRecordProxy::proxy();
        // The status is written straight into the record the proxy holds, so its other readers see
        // it; an unknown id changes nothing.
        if (auto entry = records ? records->getMyRecordById(id) : nullptr) entry->status = 2;
    };
    s->hasShared = [](uint32_t id) {
        auto* shared = ReviewMySharedProxy::proxy();
        return shared && shared->getMySharedById(id) != nullptr;
    };
    s->addShared = [](const std::shared_ptr<GameReviewMySharedVo>& entry) {
        if (auto* shared = ReviewMySharedProxy::proxy()) shared->addNewVo(entry);
    };
    s->fetchDetail = [](uint32_t id, std::function<void(std::shared_ptr<GameReviewFullVo>)> done) {
        // The client answers once: a result, a fault or its time-out.
        auto once = std::make_shared<std::function<void(std::shared_ptr<GameReviewFullVo>)>>(std::move(done));
        Remoting::getRecordDetailToShow(
            id,
            [once](const RemoteValue& v) {
                // The result and fault handlers share one holder for done. exchange empties it
                // before the call runs, so a further answer, even one arriving from inside done,
                // finds nothing to call. An empty done is accepted too.
                if (*once) std::exchange(*once, nullptr)(RegServerClass::read<GameReviewFullVo>(v));
            },
            [once](const RemotingFaultValue&) {
                // Null tells the caller that no detail came.
                if (*once) std::exchange(*once, nullptr)(nullptr);
            });
    };
    s->addShare = [](uint32_t sourceId, const std::string& gameDatas, const std::string& specDatas,
                     std::function<void(std::optional<uint32_t>)> done) {
        // The same one-time holder as in fetchDetail, shared by both handlers below.
        auto once = std::make_shared<std::function<void(std::optional<uint32_t>)>>(std::move(done));
        Remoting::addShareGameReview(
            sourceId, gameDatas, specDatas,
            [once](const RemoteValue& v) {
                if (!*once) return;
                std::optional<uint32_t> id;
                if (v.isNumber()) {
                    const double n = v.toNumber();
                    // The range is tested before the cast, which would be undefined for negative
                    // or huge values; NaN fails the first comparison. The round trip then rejects
                    // fractions: 7.5 becomes 7, which differs, while 7 passes. 4294967295 is the
                    // largest uint32_t, and 0 is not accepted as an id.
                    if (n >= 1 && n <= 4294967295.0 && n == static_cast<double>(static_cast<uint64_t>(n)))
                        id = static_cast<uint32_t>(n);
                }
                // done runs for an unusable answer as well, with no id, just as after a fault, so
                // the caller is not left waiting.
                std::exchange(*once, nullptr)(id);
            },
            [once](const RemotingFaultValue&) {
                if (*once) std::exchange(*once, nullptr)(std::nullopt);
            });
    };
    s->initWatchGame = [](const EnterGameVo& vo) { return ReviewWatchGameDataProxy::initGameData(vo); };
    // The body is moved into the notification to spare a copy.
    s->send = [](const std::string& name, std::any body) {
        VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
    };
    s->self = []() -> UserInfoVoPtr {
        auto* p = PlayerProxy::proxy();
        return p ? p->self() : nullptr;
    };
    s->isSocialUser = [] {
        auto* p = PlayerProxy::proxy();
        return p && p->isSocialUser();
    };
    s->edition = [] {
        // The PC test comes before the iOS one, and Android is what remains.
        if (CC::IS_PC_VER()) return Edition::Pc;
        return CC::IS_IOS_VER() ? Edition::Ios : Edition::Android;
    };
    s->reviewOpenUrl = [] {
        auto* server = ServerConfigProxy::proxy();
        return server ? server->getReviewtOpenUrl() : std::string();
    };
    s->feedConfig = [](int32_t id) -> std::shared_ptr<PostFeedVo> {
        auto* config = ConfigProxy::proxy();
        return config ? config->getFeedConfigById(id) : nullptr;
    };
    // Milliseconds, widened to double; present-day values are far below 2^53 and stay exact.
    s->now = [] { return static_cast<double>(common::DateTimeUtils::nowMs()); };
    return s;
}

}  // namespace billiard
