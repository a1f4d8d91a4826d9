#pragma once

#include <functional>
#include <memory>
#include <string>

#include "billiard/controller/review/ReviewCommandServices.h"
#include "billiard/controller/review/ReviewRequest.h"

namespace platform::mvc {
class Notification;
}

namespace billiard {

// The common start of the watch and share commands: read the request text, open the wait
// message, take the detail from the full-review cache or fetch it (read and cached). A request
// that does not read is logged and does nothing: a forged link must not end a running match. An
// empty, failed or timed-out fetch closes every dialog and returns to the lobby.
class ReviewDetailGetter {
  public:
    using Then = std::function<void(const std::shared_ptr<GameReviewFullVo>&, const ReviewRequest&)>;

    static void start(const ReviewCommandServicesPtr& svc, const platform::mvc::Notification& note,
                      const std::string& who, Then then);
    // Ends a command that cannot go on: back to the lobby, which also closes the wait message.
    static void fail(const ReviewCommandServicesPtr& svc, const std::string& why);
    // The request text of a notification body (text, or a number for a bare id).
    static std::string bodyText(const platform::mvc::Notification& note);
};

}  // namespace billiard
