#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/mvc/Command.h"

namespace billiard {

// "FACEBOOK_BUY_START" (PC edition): pays for a diamond pack through the host page's payment
// dialog. The lobby server opens the payment and gives its request id; the page's result counts
// only when completed for that same request, and the lobby server then checks the payment itself
// before it grants the diamonds. Ends with "FACEBOOK_BUY_SUCCESS" or "FACEBOOK_BUY_FAULT".
class FacebookBuyCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr size_t kMaxIdBytes = 64;
    void execute(const platform::mvc::Notification& note) override;

    // The payment id of a page result that confirms the purchase of requestId; none otherwise.
    static std::optional<std::string> confirmedPaymentId(const nlohmann::json& result,
                                                         const std::string& requestId);
    // An id from the server or the page that may go on: 1..64 printable characters, no blanks.
    static bool usableId(const std::string& id);
};

}  // namespace billiard
