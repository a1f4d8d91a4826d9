#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "server/common/InternalCallSigner.h"

namespace server {

// A payment as the social network's payment service records it.
struct CheckedPayment {
    std::string paymentId;
    std::string status;     // "completed" once paid
    std::string requestId;  // what the payment was opened with
    std::string productId;
    std::string buyerId;  // the payer's network id
};

// Looks a payment up with the payment service; none when it is unknown or cannot be asked.
class PaymentChecker {
  public:
    virtual ~PaymentChecker() = default;
    virtual std::optional<CheckedPayment> lookUp(const std::string& paymentId) = 0;
};

// Against the social network's stand-in (orvanta-providers): GET /payments/<id>, signed with the
// secret shared with the wall and payment services. Blocking; call it from a request thread.
class ProviderPaymentChecker final : public PaymentChecker {
  public:
    static constexpr const char* PATH_PREFIX = "/payments/";
    struct Settings {
        std::string socialBase = "http://localhost:8091";
        int timeoutSec = 5;
        std::function<void(const std::string&)> log;  // none: standard error
    };
    ProviderPaymentChecker(Settings settings, const ServerSecretKey& secret,
                           const platform::Clock& wallClock);
    std::optional<CheckedPayment> lookUp(const std::string& paymentId) override;

  private:
    void log(const std::string& line) const;
    Settings _s;
    InternalCallSigner _signer;
};

}  // namespace server
