/*
 * Turns a watch or share notification into a loaded review detail and hands it to the calling
 * command's callback. The body becomes text, the text a request, and the request a detail from the
 * cache or the lobby. Both commands also use the failure path here once they hold the detail.
 * Optional services are tested before each call, because an empty member is allowed.
 */
#include "billiard/controller/review/ReviewDetailGetter.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/utils/ReviewUtils.h"
#include "platform/mvc/Notification.h"

namespace billiard {

using F = VarevedGameFacade;

// A body of another type gives empty text, which parse refuses; an int of -5 becomes "-5" and is
// refused as well.
std::string ReviewDetailGetter::bodyText(const platform::mvc::Notification& note) {
    const std::any& b = note.body();
    if (const auto* s = std::any_cast<std::string>(&b)) return *s;
    if (const auto* s = std::any_cast<const char*>(&b)) return *s ? *s : "";
    if (const auto* v = std::any_cast<uint32_t>(&b)) return std::to_string(*v);
    if (const auto* v = std::any_cast<int>(&b)) return std::to_string(*v);
    return {};
}

void ReviewDetailGetter::fail(const ReviewCommandServicesPtr& svc, const std::string& why) {
    if (svc->logError) svc->logError(why);
    if (svc->send) svc->send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, {});
}

void ReviewDetailGetter::start(const ReviewCommandServicesPtr& svc, const platform::mvc::Notification& note,
                               const std::string& who, Then then) {
    auto request = ReviewRequest::parse(bodyText(note), [&](const std::string& line) {
        if (svc->logError) svc->logError(who + ": " + line);
    });
    if (!request) return;
    // Opened only after the request has been read, so a refused one leaves no wait message behind.
    if (svc->showWait) svc->showWait();
    // With a cached detail the callback runs before start returns.
    if (auto cached = svc->cachedDetail ? svc->cachedDetail(request->reviewId) : nullptr) {
        then(cached, *request);
        return;
    }
    if (!svc->fetchDetail) {
        fail(svc, who + ": no way to fetch review " + std::to_string(request->reviewId));
        return;
    }
    const ReviewRequest r = *request;
    // The answer may come after start has returned, so the callback holds copies and not the
    // references it was given.
    svc->fetchDetail(r.reviewId, [svc, r, who, then](std::shared_ptr<GameReviewFullVo> detail) {
        if (!detail) {
            fail(svc, who + ": review " + std::to_string(r.reviewId) + " was not answered");
            return;
        }
        // A detail whose texts do not read still plays what was read (logged by the reader).
        ReviewUtils::genReviewDetail(*detail);
        if (svc->cacheDetail) svc->cacheDetail(detail);
        then(detail, r);
    });
}

}  // namespace billiard
