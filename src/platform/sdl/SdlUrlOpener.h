#pragma once

#include "platform/sdk/UrlOpener.h"

namespace platform {

// The system browser through SDL. Only http and https addresses are handed on.
class SdlUrlOpener final : public UrlOpener {
  public:
    bool openUrl(const std::string& address) override;
};

}  // namespace platform
